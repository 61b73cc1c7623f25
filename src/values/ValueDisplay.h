#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "values/DisplayValue.h"
#include "values/ValueDataType.h"

namespace ValueConverter {

// The display object of the bytes of a table entry, read from `index`. Hex types give upper-case
// hex text, plain numbers the number, ByteArray "0A 1B 2C", String UTF-8 and UnicodeString
// UTF-16LE text (each ending at its first NUL), Pointer "P-> 0x" + hex; Bits gives no value.
// `length` >= 0 limits the variable-size types to the entry's Length (bytes, or characters for
// UnicodeString); -1 takes every byte from `index`. An empty span gives "". A fixed-size value
// that does not fit gives nullopt (out of range); a Pointer that does not fit gives the int32 0.
std::optional<DisplayValue> ByteToValue(std::span<const uint8_t> data, ValueDataType type, size_t index = 0,
                                        int64_t length = -1, bool targetIs32Bit = false);

} // namespace ValueConverter

namespace StaticHelpers {

// The display object of a scan result's bytes: as ByteToValue, except that String decodes ASCII
// ("?" above 0x7F) and the variable-size types take exactly `length` bytes (cut to the array);
// Pointer and Bits give no value. A missing array (null) gives ""; an empty array with length 0
// the int32 0; an offset outside the array nullopt (out of range). A fixed-size value that does
// not fit after `offset` gives no value.
std::optional<DisplayValue> GetValueFromByteArray(const std::vector<uint8_t>* data, ValueDataType type,
                                                  int64_t offset, int64_t length);

} // namespace StaticHelpers
