#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Small text helpers: pointer text, NOP fillers, random label names, truncation.
namespace StringUtils {

// "P-> " + ("0x" when includePrefix) + the 32-bit value in upper-case hex (two's complement).
std::string ToPointer(int32_t value, bool includePrefix);
// The same for a 64-bit value in `formatSpecifier`: "X" upper-case hex, "x" lower-case hex,
// anything else decimal.
std::string ToPointer(int64_t value, std::string_view formatSpecifier, bool includePrefix);

// "0A 1B 2C"; empty bytes give "".
std::string ByteArrayToHexString(std::span<const uint8_t> bytes);
// "90 90 90", one per byte; empty bytes give "".
std::string ByteArrayToNopHexString(std::span<const uint8_t> bytes);

// `length` letters a-z / digits 1-9 (never 0), drawn from one process-wide generator.
std::string RandomString(int length);
std::string RandomNumber(int length);

// "" when the expression evaluates to an address other than 0, else `text` + " is an invalid address".
std::string StringAddressValidation(std::string_view text);

// At least 3 characters, at least 3 of them letters, all below U+0080.
bool ValidReferenceString(std::string_view data);
// Cut to `length` characters with "..." after (or before, for the reverse form).
std::string TruncateWithElipsis(std::string_view s, int length);
std::string TruncateWithElipsisReverse(std::string_view s, int length);
// The characters from startPos up to, not including, endPos (clamped to the text).
std::string SliceUntil(std::string_view s, int startPos, int endPos);
// `s` with every `c` removed.
std::string WithoutChar(std::string_view s, char c);

} // namespace StringUtils
