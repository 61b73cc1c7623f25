#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scanner/CompareType.h"
#include "scanner/ScanOption.h"

// The value comparers of first and next scans over byte buffers. Three walks with one meaning:
// scalar, 128-bit (SSE4.2) and 256-bit (AVX2); the engine uses the best the processor offers.
// Elements sit at multiples of the element size from the buffer's start; hits come out as
// ascending byte offsets. The exponent filter runs after the test, on passing values only.

enum class SimdLevel : uint8_t { Scalar, Sse42, Avx2 };

// Little-endian bytes of a first or second value, read as the compare type's width.
using RawValue = std::array<uint8_t, 8>;

template <class T>
T RawAs(const RawValue& raw)
{
    T v;
    std::memcpy(&v, raw.data(), sizeof(T));
    return v;
}

template <class T>
RawValue ToRaw(T value)
{
    RawValue raw{};
    std::memcpy(raw.data(), &value, sizeof(T));
    return raw;
}

namespace ScanComparers {

// The widest walk this processor runs (checked once).
SimdLevel DetectedLevel();
bool IsSupported(SimdLevel level);
const char* LevelName(SimdLevel level);

// Offsets of the elements of data[0, length) that pass the first-scan option; out must hold
// length / ElementSize(type) entries. Returns how many were written.
size_t FirstScan(SimdLevel level, CompareType type, ScanOption option, bool noExponents,
                 const uint8_t* data, size_t length, const RawValue& first, const RawValue& second,
                 uint32_t* out);

// The next-scan option over a buffer read now against its snapshot of the same length.
size_t NextScanRegion(SimdLevel level, CompareType type, RescanOption option, bool noExponents,
                      const uint8_t* now, const uint8_t* old, size_t length, const RawValue& first,
                      const RawValue& second, uint32_t* out);

// The next-scan option for one element read now against its kept value.
bool NextScanValue(CompareType type, RescanOption option, bool noExponents, const uint8_t* now,
                   const uint8_t* old, const RawValue& first, const RawValue& second);

// Drops the offsets whose floating value has an exponent in its text; returns the new count.
size_t DropExponents(CompareType type, const uint8_t* data, uint32_t* offsets, size_t count);

} // namespace ScanComparers
