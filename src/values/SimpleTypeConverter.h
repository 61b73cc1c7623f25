#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/Parsed.h"

// Text typed by a user or a script into numbers, booleans and bytes, with the exact error texts
// the user sees. Every parser answers with a value and an error text (absent on success); on
// error the value is 0 (false, empty bytes), except that the Try forms of the integer parsers
// keep the number read when only the range check failed. No parser throws, whatever the text.
namespace SimpleTypeConverter {

// Integers: Unicode blanks at both ends and every "_" are removed first. Unsigned: "0x"/"&H"
// followed by hex digits only, or decimal with an optional sign ("-" only before zero).
Parsed<uint64_t> TryParseUnsigned(std::string_view s, uint64_t min, uint64_t max);
Parsed<uint64_t> ParseUnsigned(std::string_view s, uint64_t min, uint64_t max);
Parsed<uint8_t> ParseByte(std::string_view s, uint8_t min = 0, uint8_t max = UINT8_MAX);
Parsed<uint16_t> ParseUInt16(std::string_view s, uint16_t min = 0, uint16_t max = UINT16_MAX);
Parsed<uint32_t> ParseUInt32(std::string_view s, uint32_t min = 0, uint32_t max = UINT32_MAX);
Parsed<uint64_t> ParseUInt64(std::string_view s, uint64_t min = 0, uint64_t max = UINT64_MAX);

// Signed: one leading "-", then "0x"/"&H"/"$" hex digits (a positive magnitude) or the unsigned
// decimal grammar. `minWidth` is the caller's width in bytes; the range message shows the
// minimum's hex in it ("-32768 (-0x8000)").
Parsed<int64_t> TryParseSigned(std::string_view s, int64_t min, int64_t max, int minWidth = 8);
Parsed<int64_t> ParseSigned(std::string_view s, int64_t min, int64_t max, int minWidth = 8);
Parsed<int8_t> ParseSByte(std::string_view s, int8_t min = INT8_MIN, int8_t max = INT8_MAX);
Parsed<int16_t> ParseInt16(std::string_view s, int16_t min = INT16_MIN, int16_t max = INT16_MAX);
Parsed<int32_t> ParseInt32(std::string_view s, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
Parsed<int64_t> ParseInt64(std::string_view s, int64_t min = INT64_MIN, int64_t max = INT64_MAX);

// As the signed parsers, but the digits are always hexadecimal, with or without a prefix.
Parsed<int64_t> TryParseHexSigned(std::string_view s, int64_t min, int64_t max, int minWidth = 8);
Parsed<int64_t> ParseHexSigned(std::string_view s, int64_t min, int64_t max, int minWidth = 8);
Parsed<int16_t> ParseHexInt16(std::string_view s, int16_t min = INT16_MIN, int16_t max = INT16_MAX);
Parsed<int32_t> ParseHexInt32(std::string_view s, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
Parsed<int64_t> ParseHexInt64(std::string_view s, int64_t min = INT64_MIN, int64_t max = INT64_MAX);

// The text of a hexadecimal value type: hex digits (optional "0x", "&H" or "$" prefix, "_"
// allowed) giving the bit pattern of a value `widthBytes` wide, so "FFFE" is -2 as Int16Hex.
// Errors use the unsigned texts with the range 0..2^(8*widthBytes)-1.
Parsed<uint64_t> ParseHexBits(std::string_view s, int widthBytes);

// Floats: every "," becomes "."; then blanks, a leading or trailing sign, parentheses for a
// negative number, a decimal point and an exponent are allowed, or the words "Infinity",
// "-Infinity", "+Infinity", "NaN", "+NaN", "-NaN" in any case. Too large gives infinity.
Parsed<float> ParseSingle(std::string_view s);
Parsed<double> ParseDouble(std::string_view s);
std::optional<float> TryParseSingle(std::string_view s);
std::optional<double> TryParseDouble(std::string_view s);

// "True" or "False" in any case, blanks and NULs around allowed.
Parsed<bool> ParseBoolean(std::string_view s);

// Pairs of hex digits; blanks, TAB, CR, LF, U+0085, U+2028 and U+2029 are ignored.
Parsed<std::vector<uint8_t>> ParseByteArray(std::string_view s);

// 0..15 for 0-9, a-f, A-F; -1 otherwise.
int TryParseHexChar(char32_t c);

} // namespace SimpleTypeConverter
