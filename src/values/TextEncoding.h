#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversions between target bytes and our UTF-8 text. Invalid sequences become U+FFFD
// (one per maximal ill-formed subpart), so the result is always valid UTF-8.
namespace TextEncoding {

std::string DecodeUtf8(std::span<const uint8_t> bytes);
// A lone surrogate, and a lone final byte, become U+FFFD.
std::string DecodeUtf16Le(std::span<const uint8_t> bytes);
// One character per byte; bytes above 0x7F become "?".
std::string DecodeAscii(std::span<const uint8_t> bytes);

// One byte per character of the UTF-8 text; characters outside ASCII become "?".
std::vector<uint8_t> EncodeAscii(std::string_view utf8);
// Two bytes per UTF-16 unit (characters above U+FFFF take a surrogate pair).
std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8);

// Reads one code point at `pos` of UTF-8 text and advances `pos`; ill-formed input gives U+FFFD.
char32_t NextCodePoint(std::string_view utf8, size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace TextEncoding
