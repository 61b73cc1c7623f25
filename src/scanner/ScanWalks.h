#pragma once

#include "scanner/ScanComparers.h"

// The vector walks, one namespace per instruction set, each built for its own target, so that
// no instruction of a wider set leaks into a narrower walk. They do not apply the exponent filter.

namespace ScanWalksSse42 {
size_t First(CompareType type, ScanOption option, const uint8_t* data, size_t length,
             const RawValue& first, const RawValue& second, uint32_t* out);
size_t Next(CompareType type, RescanOption option, const uint8_t* now, const uint8_t* old,
            size_t length, const RawValue& first, const RawValue& second, uint32_t* out);
} // namespace ScanWalksSse42

namespace ScanWalksAvx2 {
size_t First(CompareType type, ScanOption option, const uint8_t* data, size_t length,
             const RawValue& first, const RawValue& second, uint32_t* out);
size_t Next(CompareType type, RescanOption option, const uint8_t* now, const uint8_t* old,
            size_t length, const RawValue& first, const RawValue& second, uint32_t* out);
} // namespace ScanWalksAvx2
