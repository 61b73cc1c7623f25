#include "scanner/ExponentFilter.h"

#include <charconv>
#include <cmath>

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

// The general form switches to an exponent when the exponent reaches the type's digit
// count (9 for float, 17 for double) or falls below -4.
template <class T>
bool HasExponentOf(T value, int maxDigits, T fixedBelow, T exponentFrom)
{
    if (!std::isfinite(value) || value == 0)
        return false;
    const T a = std::fabs(value);
    if (a >= T(2e-4) && a < fixedBelow)
        return false;
    if (a < T(5e-5) || a >= exponentFrom)
        return true;
    const int e = ShortestExponent(value);
    return e >= maxDigits || e <= -5;
}

} // namespace

namespace ExponentFilter {

bool HasExponent(float value) { return HasExponentOf<float>(value, 9, 5e8f, 2e9f); }
bool HasExponent(double value) { return HasExponentOf<double>(value, 17, 5e16, 2e17); }

} // namespace ExponentFilter
