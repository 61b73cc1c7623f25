#pragma once

#include <cstdint>

#include "values/ValueDataType.h"

namespace StaticHelpers {

// The largest Length a variable-size value may carry; longer ones (a damaged table file) are refused.
inline constexpr int64_t MaxValueLength = 1 << 20;

// Bytes of target memory a value of `type` occupies. Bits, ByteArray and String take length + 1,
// UnicodeString length * 2 + 1, Pointer 4 on a 32-bit target and 8 otherwise; a number outside the
// enumeration takes 1. A length outside 0..MaxValueLength gives 0: nothing is to be read.
int64_t DataTypeToMemorySize(ValueDataType type, int64_t length, bool targetIs32Bit = false);

} // namespace StaticHelpers
