#include "scanner/ExponentFilter.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// The decimal exponent of the shortest digits that read back to value.
template <class T>
int ShortestExponent(T value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
    const char* e = buf;
    while (e < res.ptr && *e != 'e')
        ++e;
    int exponent = 0;
    if (e < res.ptr) {
        const char* digits = e + 1;
        if (digits < res.ptr && *digits == '+')
            ++digits;
        std::from_chars(digits, res.ptr, exponent);
    }
    return exponent;
}

// The smallest positive value whose shortest exponent is at least e (positive values order like
// their bit patterns, and the shortest exponent never falls as the magnitude grows).
template <class T>
T FirstWithExponent(int e)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits lo = 1, hi = std::bit_cast<Bits>(std::numeric_limits<T>::max());
    while (lo < hi) {
        const Bits mid = lo + (hi - lo) / 2;
        if (ShortestExponent(std::bit_cast<T>(mid)) >= e)
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::bit_cast<T>(lo);
}

// The general form writes an exponent when the decimal exponent reaches the type's digit count
// (9 for float, 17 for double) or falls below -4. Both turning points are found once.
template <class T>
struct Thresholds {
    T fixedFrom;    // smallest magnitude written without exponent
    T exponentFrom; // smallest large magnitude written with one
};

template <class T>
const Thresholds<T>& ThresholdsOf()
{
    static const Thresholds<T> t{FirstWithExponent<T>(-4), FirstWithExponent<T>(sizeof(T) == 4 ? 9 : 17)};
    return t;
}

template <class T>
bool HasExponentOf(T value)
{
    if (!std::isfinite(value) || value == 0)
        return false;
    const T a = std::fabs(value);
    const Thresholds<T>& t = ThresholdsOf<T>();
    return a < t.fixedFrom || a >= t.exponentFrom;
}

} // namespace

namespace ExponentFilter {

bool HasExponent(float value) { return HasExponentOf(value); }
bool HasExponent(double value) { return HasExponentOf(value); }

} // namespace ExponentFilter
