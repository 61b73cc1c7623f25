/*
 * Reads quoted character and string literals from UTF-8 text and builds typed lists from
 * comma-separated text. The in-place parsers take an index, skip blanks, decode escapes through
 * one shared reader and leave the index just after the literal, so the list reader can go on from
 * there. The overloads without an index run them from position 0 and then insist that only blanks
 * remain. Number and boolean lists take another path: they are split at commas first, and each
 * piece goes to its own value parser. Failures travel back as error text, and the first one ends
 * the parse.
 */
#include "values/LiteralParsers.h"

#include "process/StringResources.h"
#include "values/TextEncoding.h"
#include "values/WhiteSpace.h"

namespace SimpleTypeConverter {

namespace {

namespace SR = StringResources;

// Decodes into a copy of the index, so the first character that is not a blank stays unread for
// the caller.
void SkipWhite(std::string_view s, size_t& index)
{
    while (index < s.size()) {
        size_t next = index;
        if (!IsUnicodeWhiteSpace(TextEncoding::NextCodePoint(s, next)))
            break;
        index = next;
    }
}

// `count` (or, when `atMost`, 1..count) hex digits at `index`; nullopt when too few.
std::optional<char32_t> HexDigits(std::string_view s, size_t& index, int count, bool atMost)
{
    char32_t value = 0;
    int read = 0;
    while (read < count && index < s.size()) {
        const int digit = TryParseHexChar(static_cast<unsigned char>(s[index]));
        if (digit < 0)
            break;
        // Callers ask for 8 digits at most, which just fills the 32 bits of char32_t, so the sum
        // cannot overflow.
        value = value * 16 + static_cast<char32_t>(digit);
        ++index;
        ++read;
    }
    // On failure the index has already moved past the digits that were read; callers give up then
    // and do not resume from it.
    if (read == 0 || (!atMost && read < count))
        return std::nullopt;
    return value;
}

// Unknown lets the caller name the offending letter in its message, while Incomplete gives the
// general "invalid literal" error.
enum class Escape { Ok, Unknown, Incomplete };

// The escape after a backslash; `index` is at the escape letter. `longU` allows \U + 8 digits.
Escape ReadEscape(std::string_view s, size_t& index, bool longU, char32_t& out, char& letter)
{
    // Reads without a bounds check, so the caller must make sure that a character follows the
    // backslash.
    letter = s[index++];
    switch (letter) {
    case '"': case '\'': case '\\': out = static_cast<char32_t>(letter); return Escape::Ok;
    case '0': out = 0; return Escape::Ok;
    case 'a': out = 0x07; return Escape::Ok;
    case 'b': out = 0x08; return Escape::Ok;
    case 'f': out = 0x0C; return Escape::Ok;
    case 'n': out = 0x0A; return Escape::Ok;
    case 'r': out = 0x0D; return Escape::Ok;
    case 't': out = 0x09; return Escape::Ok;
    case 'v': out = 0x0B; return Escape::Ok;
    case 'u':
    case 'x': {
        auto v = HexDigits(s, index, 4, letter == 'x');
        if (!v)
            return Escape::Incomplete;
        out = *v;
        return Escape::Ok;
    }
    case 'U':
        if (longU) {
            auto v = HexDigits(s, index, 8, false);
            // 0x10FFFF is the last Unicode code point; a larger value is refused like a missing
            // digit.
            if (!v || *v >= 0x110000)
                return Escape::Incomplete;
            out = *v;
            return Escape::Ok;
        }
        return Escape::Unknown;
    default:
        return Escape::Unknown;
    }
}

// Stores one UTF-16 unit low byte first, the order DecodeUtf16Le expects: 0x0041 becomes 41 00.
void AppendUnit(std::vector<uint8_t>& units, char32_t u)
{
    units.push_back(static_cast<uint8_t>(u & 0xFF));
    units.push_back(static_cast<uint8_t>((u >> 8) & 0xFF));
}

template <class T>
Parsed<std::vector<T>> Failed(std::optional<std::string> error)
{
    // Elements read before the failure are dropped, so a failed list comes back empty.
    return {{}, std::move(error)};
}

} // namespace

Parsed<char32_t> ParseChar(std::string_view s, size_t& index)
{
    const Parsed<char32_t> invalid{0, std::string(SR::InvalidChar)};
    SkipWhite(s, index);
    if (index >= s.size() || s[index] != '\'')
        return invalid;
    ++index;
    if (index >= s.size())
        return invalid;
    // Takes a whole code point, not a byte, so a character of several UTF-8 bytes still counts as
    // one.
    char32_t c = TextEncoding::NextCodePoint(s, index);
    if (c == '\\') {
        if (index >= s.size())
            return invalid;
        char letter = 0;
        // \U is switched off here and so ends up as an unknown escape. On success c is overwritten
        // with the decoded value.
        switch (ReadEscape(s, index, false, c, letter)) {
        case Escape::Ok: break;
        case Escape::Unknown: return {0, SR::Format(SR::InvalidEscapeSequence, std::string(1, letter))};
        case Escape::Incomplete: return invalid;
        }
    }
    // The closing apostrophe must follow at once, so 'ab' fails. The text '' fails too, because
    // its second apostrophe was taken as the character.
    if (index >= s.size() || s[index] != '\'')
        return invalid;
    ++index;
    return {c, std::nullopt};
}

Parsed<char32_t> ParseChar(std::string_view s)
{
    size_t index = 0;
    auto r = ParseChar(s, index);
    SkipWhite(s, index);
    // Tests the leftover text only after a success, so that a more precise error, such as an
    // unknown escape, is not replaced.
    if (r.ok() && index != s.size())
        return {0, std::string(SR::InvalidChar)};
    return r;
}

Parsed<std::optional<std::string>> ParseString(std::string_view s, bool canHaveNull, size_t& index)
{
    const Parsed<std::optional<std::string>> invalid{
        std::nullopt, std::string(canHaveNull ? SR::InvalidString1 : SR::InvalidString2)};
    SkipWhite(s, index);
    // Only the four letters are matched here. For "nullx" the x is left over and is refused by the
    // whole-text overload or by the list's comma check.
    if (canHaveNull && s.substr(index).starts_with("null")) {
        index += 4;
        return {std::nullopt, std::nullopt};
    }
    // The index is never past the end here, so the subtraction cannot wrap around. Two characters
    // are the least a literal can have, its two quotes.
    if (s.size() - index < 2 || s[index] != '"')
        return invalid;
    ++index;
    std::vector<uint8_t> units;
    while (index < s.size()) {
        char32_t c = TextEncoding::NextCodePoint(s, index);
        // Tested before the escape is decoded, so a quote written as \" is added to the text and
        // does not end it.
        if (c == '"')
            return {TextEncoding::DecodeUtf16Le(units), std::nullopt};
        if (c == '\\') {
            if (index >= s.size())
                return invalid;
            char letter = 0;
            switch (ReadEscape(s, index, true, c, letter)) {
            case Escape::Ok: break;
            case Escape::Unknown:
                return {std::nullopt, SR::Format(SR::InvalidEscapeSequence2, std::string(1, letter))};
            case Escape::Incomplete: return invalid;
            }
        }
        // Splits a code point above 0xFFFF into a surrogate pair. U+1F600 minus 0x10000 is 0xF600;
        // its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
            AppendUnit(units, 0xD800 + ((c - 0x10000) >> 10));
            AppendUnit(units, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUnit(units, c);
        }
    }
    // Reached when the text runs out before a closing quote.
    return invalid;
}

Parsed<std::optional<std::string>> ParseString(std::string_view s, bool canHaveNull)
{
    size_t index = 0;
    auto r = ParseString(s, canHaveNull, index);
    SkipWhite(s, index);
    // As with characters, leftover text turns a success into the general error, which depends on
    // whether null was allowed.
    if (r.ok() && index != s.size())
        return {std::nullopt, std::string(canHaveNull ? SR::InvalidString1 : SR::InvalidString2)};
    return r;
}

// The lambdas hand over the text alone, so each element gets the range of the parser's
// one-argument call.
Parsed<std::vector<bool>> ParseBooleanList(std::string_view s) { return ParseList<bool>(s, [](auto p) { return ParseBoolean(p); }); }
Parsed<std::vector<uint8_t>> ParseByteList(std::string_view s) { return ParseList<uint8_t>(s, [](auto p) { return ParseByte(p); }); }
Parsed<std::vector<uint16_t>> ParseUInt16List(std::string_view s) { return ParseList<uint16_t>(s, [](auto p) { return ParseUInt16(p); }); }
Parsed<std::vector<uint32_t>> ParseUInt32List(std::string_view s) { return ParseList<uint32_t>(s, [](auto p) { return ParseUInt32(p); }); }
Parsed<std::vector<uint64_t>> ParseUInt64List(std::string_view s) { return ParseList<uint64_t>(s, [](auto p) { return ParseUInt64(p); }); }
Parsed<std::vector<int8_t>> ParseSByteList(std::string_view s) { return ParseList<int8_t>(s, [](auto p) { return ParseSByte(p); }); }
Parsed<std::vector<int16_t>> ParseInt16List(std::string_view s) { return ParseList<int16_t>(s, [](auto p) { return ParseInt16(p); }); }
Parsed<std::vector<int32_t>> ParseInt32List(std::string_view s) { return ParseList<int32_t>(s, [](auto p) { return ParseInt32(p); }); }
Parsed<std::vector<int64_t>> ParseInt64List(std::string_view s) { return ParseList<int64_t>(s, [](auto p) { return ParseInt64(p); }); }
// The comma separates elements here, although ParseSingle alone reads it as a decimal point: "1,5"
// gives 1 and 5, not 1.5.
Parsed<std::vector<float>> ParseSingleList(std::string_view s) { return ParseList<float>(s, [](auto p) { return ParseSingle(p); }); }
Parsed<std::vector<double>> ParseDoubleList(std::string_view s) { return ParseList<double>(s, [](auto p) { return ParseDouble(p); }); }

namespace {

// Literals read in place, separated by commas.
template <class T, class F>
Parsed<std::vector<T>> ParseLiteralList(std::string_view s, F parseAt)
{
    // The text cannot be split at commas beforehand, since a literal may hold one, as in "a,b".
    // Text of blanks alone skips the loop and gives an empty list.
    std::string_view text = TrimUnicode(s);
    std::vector<T> list;
    size_t index = 0;
    while (index < text.size()) {
        // A successful parser must move the index forward, or the loop would not end.
        auto element = parseAt(text, index);
        if (!element.ok())
            return Failed<T>(element.error);
        list.push_back(element.value);
        SkipWhite(text, index);
        if (index >= text.size())
            break;
        if (text[index] != ',')
            return Failed<T>(std::string(SR::InvalidListValue2));
        ++index;
        if (index >= text.size()) {
            // Run at the end of the text just for its error, so the message fits the element type.
            auto last = parseAt(text, index); // a trailing comma still needs an element
            return Failed<T>(last.error);
        }
    }
    return {std::move(list), std::nullopt};
}

} // namespace

Parsed<std::vector<char32_t>> ParseCharList(std::string_view s)
{
    return ParseLiteralList<char32_t>(s, [](std::string_view t, size_t& i) { return ParseChar(t, i); });
}

Parsed<std::vector<std::optional<std::string>>> ParseStringList(std::string_view s, bool canHaveNull)
{
    return ParseLiteralList<std::optional<std::string>>(
        s, [canHaveNull](std::string_view t, size_t& i) { return ParseString(t, canHaveNull, i); });
}

} // namespace SimpleTypeConverter
