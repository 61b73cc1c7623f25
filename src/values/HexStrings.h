#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "values/BytePattern.h"

// Bytes and byte patterns as text: pairs of upper-case hex digits, "??" for a wildcard.
namespace ValueConverter {

inline constexpr std::string_view InvalidHexCharacterText = "Invalid Hex Character";

// "0A 1B 2C", or "0A1B2C" with `noWhitespaces`; empty bytes give "".
std::string ByteArrayToHexString(std::span<const uint8_t> data, bool noWhitespaces = false);
// "?? ?? ??", one pair per byte.
std::string ByteArrayToWildcardString(std::span<const uint8_t> data);
// "??" for a wildcard, else the byte's two digits.
std::string NullableByteToString(const BytePattern& pattern, size_t index);
// "48 8B ?? 05".
std::string NullableByteArrayToHexString(const BytePattern& pattern);

// Pairs of hex digits; blanks (U+0020 only) are ignored and "?" reads as the nibble 0, so "??" is
// the byte 00. Odd digit count or any other character gives nullopt; "" gives empty bytes.
std::optional<std::vector<uint8_t>> HexStringToByteArray(std::string_view s);
std::optional<std::string> HexStringToByteArrayVerifier(std::string_view s);

// Pairs of hex digits or wildcards ("??", or "?" with a hex digit, which makes the whole byte a
// wildcard); blanks (U+0020 only) are ignored. Fewer than 2 characters, odd count, or any other
// character (a mistyped pair is an error, not a wildcard) gives nullopt; blanks only give an
// empty pattern.
std::optional<BytePattern> HexStringToNullableByteArray(std::string_view s);
std::optional<std::string> HexStringToNullableByteArrayVerifier(std::string_view s);

// 0..15 for 0-9, a-f, A-F; -1 for any other character.
int TryParseHexChar(char32_t c);

// Hex digits only (no prefix, sign or blank), at least one, at most 64 bits without the leading
// zeros; nullopt otherwise.
std::optional<uint64_t> HexDigitsToNumber(std::string_view s);

} // namespace ValueConverter
