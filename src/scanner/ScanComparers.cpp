/*
 * Tests the elements of a byte buffer against a scan option and writes the byte offsets of those
 * that pass. FirstScan and NextScanRegion choose a walk by SIMD level, then run the exponent
 * filter over the offsets it wrote, while NextScanValue makes both tests on a single element. The
 * scalar walks ask ScanConditions about each element; the vector walks are called with the same
 * buffers and values. Nothing is kept between calls except the detected processor level.
 */
#include "scanner/ScanComparers.h"

#include <type_traits>

#include "scanner/ExponentFilter.h"
#include "scanner/ScanConditions.h"
#include "scanner/ScanWalks.h"

namespace {

// Elements are copied out with memcpy, so data needs no alignment for T. Trailing bytes that do
// not fill an element are ignored: with 10 bytes and a 4-byte T, only offsets 0 and 4 are tested.
template <class T>
size_t ScalarFirst(ScanOption option, const uint8_t* data, size_t length, T f, T s, uint32_t* out)
{
    size_t count = 0;
    for (size_t i = 0; i + sizeof(T) <= length; i += sizeof(T)) {
        T v;
        std::memcpy(&v, data + i, sizeof(T));
        if (ScanConditions::FirstPass<T>(option, v, f, s))
            out[count++] = static_cast<uint32_t>(i);
    }
    return count;
}

template <class T>
size_t ScalarNext(RescanOption option, const uint8_t* now, const uint8_t* old, size_t length, T s, T b,
                  uint32_t* out)
{
    size_t count = 0;
    for (size_t i = 0; i + sizeof(T) <= length; i += sizeof(T)) {
        T n, o;
        std::memcpy(&n, now + i, sizeof(T));
        std::memcpy(&o, old + i, sizeof(T));
        if (ScanConditions::NextPass<T>(option, n, o, s, b))
            out[count++] = static_cast<uint32_t>(i);
    }
    return count;
}

template <class T>
bool HasExponentAt(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return ExponentFilter::HasExponent(v);
}

} // namespace

namespace ScanComparers {

SimdLevel DetectedLevel()
{
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return SimdLevel::Avx2;
        if (__builtin_cpu_supports("sse4.2"))
            return SimdLevel::Sse42;
        return SimdLevel::Scalar;
    }();
    return level;
}

// Relies on SimdLevel being declared from narrowest to widest; a new level has to keep that order.
bool IsSupported(SimdLevel level) { return static_cast<int>(level) <= static_cast<int>(DetectedLevel()); }

const char* LevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar: return "scalar";
    case SimdLevel::Sse42: return "sse4.2";
    case SimdLevel::Avx2: return "avx2";
    }
    return "?";
}

size_t DropExponents(CompareType type, const uint8_t* data, uint32_t* offsets, size_t count)
{
    if (!IsFloating(type))
        return count;
    // Compacts in place: kept never passes i, so no offset is overwritten before it is read, and
    // the order stays ascending. Offsets 0, 4, 8 with a drop at 4 become 0, 8 and the result is 2.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + offsets[i];
        const bool drop = type == CompareType::F32 ? HasExponentAt<float>(p) : HasExponentAt<double>(p);
        if (!drop)
            offsets[kept++] = offsets[i];
    }
    return kept;
}

size_t FirstScan(SimdLevel level, CompareType type, ScanOption option, bool noExponents, const uint8_t* data,
                 size_t length, const RawValue& first, const RawValue& second, uint32_t* out)
{
    size_t count = 0;
    // A level above the processor's would run instructions it does not have, so it is lowered to
    // the detected one. A lower level is kept as asked.
    if (!IsSupported(level))
        level = DetectedLevel();
    switch (level) {
    case SimdLevel::Avx2: count = ScanWalksAvx2::First(type, option, data, length, first, second, out); break;
    case SimdLevel::Sse42: count = ScanWalksSse42::First(type, option, data, length, first, second, out); break;
    case SimdLevel::Scalar:
        count = WithNumberType(type, size_t{0}, [&](auto tag) {
            using T = decltype(tag);
            return ScalarFirst<T>(option, data, length, RawAs<T>(first), RawAs<T>(second), out);
        });
        break;
    }
    return noExponents ? DropExponents(type, data, out, count) : count;
}

size_t NextScanRegion(SimdLevel level, CompareType type, RescanOption option, bool noExponents,
                      const uint8_t* now, const uint8_t* old, size_t length, const RawValue& first,
                      const RawValue& second, uint32_t* out)
{
    size_t count = 0;
    if (!IsSupported(level))
        level = DetectedLevel();
    switch (level) {
    case SimdLevel::Avx2: count = ScanWalksAvx2::Next(type, option, now, old, length, first, second, out); break;
    case SimdLevel::Sse42: count = ScanWalksSse42::Next(type, option, now, old, length, first, second, out); break;
    case SimdLevel::Scalar:
        count = WithNumberType(type, size_t{0}, [&](auto tag) {
            using T = decltype(tag);
            return ScalarNext<T>(option, now, old, length, RawAs<T>(first), RawAs<T>(second), out);
        });
        break;
    }
    // The filter looks at the value read now; an exponent in the old value does not drop the hit.
    return noExponents ? DropExponents(type, now, out, count) : count;
}

bool NextScanValue(CompareType type, RescanOption option, bool noExponents, const uint8_t* now,
                   const uint8_t* old, const RawValue& first, const RawValue& second)
{
    return WithNumberType(type, false, [&](auto tag) {
        using T = decltype(tag);
        T n, o;
        std::memcpy(&n, now, sizeof(T));
        std::memcpy(&o, old, sizeof(T));
        if (!ScanConditions::NextPass<T>(option, n, o, RawAs<T>(first), RawAs<T>(second)))
            return false;
        // Settled at compile time, so integer types never reach the exponent filter.
        if constexpr (std::is_floating_point_v<T>)
            return !(noExponents && ExponentFilter::HasExponent(n));
        return true;
    });
}

} // namespace ScanComparers
