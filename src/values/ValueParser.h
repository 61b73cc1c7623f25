#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "values/Parsed.h"
#include "values/ValueDataType.h"

// Text typed for a value type into the little-endian bytes to write (the table's typed write).
namespace SimpleTypeConverter {

inline constexpr std::string_view LengthOutOfRangeText = "The length must be between 0 and 1048576";

// Numbers through their parsers with the type's full range; the hex types read hex digits as the
// bit pattern of their width ("FFFE" is -2 as Int16Hex); Bits through EightBits (its low 8 bits,
// "Could not convert <text> to 8 Bits" on failure); ByteArray through ParseByteArray; String as
// ASCII and UnicodeString as UTF-16LE, cut or NUL-padded to exactly `length` characters. Pointer
// and unknown types give no bytes and no error. On error the bytes are empty.
Parsed<std::vector<uint8_t>> ParseValueDataType(ValueDataType type, std::string_view text, int64_t length);

// The same; kept as the editor's entry point (the hex types already read hex without a prefix).
Parsed<std::vector<uint8_t>> ParseValueDataTypeEditorSafe(ValueDataType type, std::string_view text,
                                                          int64_t length);

} // namespace SimpleTypeConverter
