/*
 * Converts bytes and byte patterns to hex text and back. The writers share AppendPair; the readers
 * drop blanks, require an even length and go through the text two characters at a time with
 * TryParseHexChar. The two readers differ on "?": HexStringToByteArray takes it as a zero nibble,
 * HexStringToNullableByteArray makes the whole byte a wildcard.
 */
#include "values/HexStrings.h"

#include <charconv>

#include "values/StringUtils.h"

namespace ValueConverter {

namespace {

constexpr char HexAlphabet[] = "0123456789ABCDEF";

void AppendPair(std::string& out, uint8_t b)
{
    out += HexAlphabet[b >> 4];
    out += HexAlphabet[b & 0xF];
}

} // namespace

int TryParseHexChar(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

std::optional<uint64_t> HexDigitsToNumber(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    for (char c : s) {
        if (TryParseHexChar(static_cast<unsigned char>(c)) < 0)
            return std::nullopt;
    }
    uint64_t value = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
    // A number above 64 bits makes from_chars report an error, so "1" followed by 16 zeros is
    // refused.
    if (ec != std::errc{} || p != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::string ByteArrayToHexString(std::span<const uint8_t> data, bool noWhitespaces)
{
    std::string out;
    // Room for two digits and a blank per byte.
    out.reserve(data.size() * 3);
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && !noWhitespaces)
            out += ' ';
        AppendPair(out, data[i]);
    }
    return out;
}

std::string ByteArrayToWildcardString(std::span<const uint8_t> data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); ++i)
        out += i > 0 ? " ??" : "??";
    return out;
}

std::string NullableByteToString(const BytePattern& pattern, size_t index)
{
    // The mask decides, because a wildcard's stored value is 0 and would print as "00". `index`
    // must be below pattern.size().
    if (pattern.IsWildcard(index))
        return "??";
    std::string out;
    AppendPair(out, pattern.value[index]);
    return out;
}

std::string NullableByteArrayToHexString(const BytePattern& pattern)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += NullableByteToString(pattern, i);
    }
    return out;
}

std::optional<std::vector<uint8_t>> HexStringToByteArray(std::string_view s)
{
    const std::string text = StringUtils::WithoutChar(s, ' ');
    // An even length also keeps text[i + 1] in range below.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        // "?F" gives 0F and "4?" gives 40.
        const int high = text[i] == '?' ? 0 : TryParseHexChar(static_cast<unsigned char>(text[i]));
        const int low = text[i + 1] == '?' ? 0 : TryParseHexChar(static_cast<unsigned char>(text[i + 1]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

// The result is the error message, so nullopt means that the text is valid.
std::optional<std::string> HexStringToByteArrayVerifier(std::string_view s)
{
    if (HexStringToByteArray(s))
        return std::nullopt;
    return std::string(InvalidHexCharacterText);
}

std::optional<BytePattern> HexStringToNullableByteArray(std::string_view s)
{
    // Measured before blanks are removed: one blank is refused, two blanks pass and give an empty
    // pattern.
    if (s.size() < 2)
        return std::nullopt;
    const std::string text = StringUtils::WithoutChar(s, ' ');
    if (text.size() % 2 != 0)
        return std::nullopt;
    BytePattern pattern;
    pattern.value.reserve(text.size() / 2);
    pattern.mask.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const char a = text[i], b = text[i + 1];
        const int high = TryParseHexChar(static_cast<unsigned char>(a));
        const int low = TryParseHexChar(static_cast<unsigned char>(b));
        // The mask works on whole bytes here, so "4?" becomes a full wildcard and the 4 is lost.
        // "?G" fails this test and the next one, and so refuses the whole text.
        if ((a == '?' || high >= 0) && (b == '?' || low >= 0) && (a == '?' || b == '?'))
            pattern.PushWildcard();
        else if (high >= 0 && low >= 0)
            pattern.PushByte(static_cast<uint8_t>(high * 16 + low));
        else
            return std::nullopt;
    }
    return pattern;
}

// As with the other verifier, nullopt means valid; a text under two characters gets the message
// too.
std::optional<std::string> HexStringToNullableByteArrayVerifier(std::string_view s)
{
    if (HexStringToNullableByteArray(s))
        return std::nullopt;
    return std::string(InvalidHexCharacterText);
}

} // namespace ValueConverter
