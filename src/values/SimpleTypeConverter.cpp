/*
 * Converts user text into integers, floating-point numbers, booleans and bytes, with an error text
 * on failure. Integer parsers share a path: trim, drop underscores, detect a hex prefix, read a
 * 64-bit magnitude, check the range, then narrow to the caller's type. The integer functions named
 * Try keep an out-of-range number beside its error, while their counterparts reset it to 0.
 * Floating-point text is scanned by the common grammar and rebuilt in a plain form before the C
 * library converts it, so the process locale has no say.
 */
#include "values/SimpleTypeConverter.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <locale.h>

#include "process/StringResources.h"
#include "values/HexStrings.h"
#include "values/HexText.h"
#include "values/NumberGrammar.h"
#include "values/StringUtils.h"
#include "values/TextEncoding.h"
#include "values/WhiteSpace.h"

namespace SimpleTypeConverter {

namespace {

namespace SR = StringResources;

// One placeholder argument: its decimal text for {n} and its hex text for {n:X}.
struct Arg
{
    std::string dec;
    std::string hex;
};

// Fills "{n}" and "{n:X}" by hand: the decimal and hex forms of one argument differ in width
// handling (a minimum shows "-32768" but "8000"), which one formatter argument cannot express.
std::string Fill(std::string_view message, std::initializer_list<Arg> args)
{
    std::string out;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '{') {
            size_t close = message.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inside = message.substr(i + 1, close - i - 1);
                // The length test makes sure that something stands before the ":X", so a bare
                // "{:X}" is not taken for a hex placeholder.
                const bool hex = inside.size() > 2 && inside.substr(inside.size() - 2) == ":X";
                if (hex)
                    inside.remove_suffix(2);
                size_t index = 0;
                auto [p, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
                // The inside must be a number to its last character and name an existing argument;
                // otherwise the brace is copied as ordinary text.
                if (ec == std::errc{} && p == inside.data() + inside.size() && index < args.size()) {
                    const Arg& a = args.begin()[index];
                    out += hex ? a.hex : a.dec;
                    // Stops on the closing brace, and the loop's own step then moves past it.
                    i = close;
                    continue;
                }
            }
        }
        out += message[i];
    }
    return out;
}

Arg UnsignedArg(uint64_t v)
{
    return {ToDecimalText(v), ToHexText(v)};
}

// A signed value shown in decimal, and in hex as two's complement of `width` bytes.
Arg SignedArg(int64_t v, int width)
{
    std::string hex;
    // The cast cuts the value to the type's width before formatting: -128 in one byte gives 80,
    // not a row of F digits ending in 80.
    switch (width) {
    case 1: hex = ToHexText(static_cast<int8_t>(v)); break;
    case 2: hex = ToHexText(static_cast<int16_t>(v)); break;
    case 4: hex = ToHexText(static_cast<int32_t>(v)); break;
    default: hex = ToHexText(v); break;
    }
    return {ToDecimalText(v), std::move(hex)};
}

// Underscores may stand anywhere, since nothing checks their position: "1_000" and "10__00" both
// become "1000".
std::string RemoveUnderscores(std::string_view s)
{
    return StringUtils::WithoutChar(s, '_');
}

// The unsigned grammar's answer to a text that is no number.
std::string NotUnsignedError(std::string_view text)
{
    // A leading minus gets its own message, so the user learns about the sign and not just that
    // the text is no number.
    return std::string(!text.empty() && text.front() == '-' ? SR::InvalidUnsignedInteger1
                                                            : SR::InvalidUnsignedInteger2);
}

// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// Decimal integer text: blanks around, one leading sign, digits; "-" only before zero.
std::optional<uint64_t> ReadDecimalUnsigned(std::string_view s)
{
    auto number = NumberGrammar::Scan(s, NumberGrammar::Integer);
    if (!number)
        return std::nullopt;
    auto value = NumberGrammar::ToUInt64(*number);
    // The scanner reports the sign separately, so "-0" passes as 0 while "-5" is refused.
    if (!value || (number->negative && *value != 0))
        return std::nullopt;
    return value;
}

bool HasWhiteAtAnEnd(std::string_view s)
{
    // Used on what follows a minus sign, where the trimming of the whole text did not reach.
    return !s.empty() && TrimUnicode(s).size() != s.size();
}

// Integer text after trimming and "_" removal; `hexOnly` reads plain digits as hex too.
Parsed<int64_t> ReadSigned(std::string_view s, int64_t min, int64_t max, int minWidth, bool hexOnly)
{
    Parsed<int64_t> result;
    // Trimming comes first, so a blank hidden behind an underscore, as in "5 _", survives as a
    // trailing blank and is refused below.
    std::string text = RemoveUnderscores(TrimUnicode(s));
    std::string_view rest = text;
    bool negative = false;
    // The minus is taken off here so that hex works with it too: "-0x10" gives -16.
    if (!rest.empty() && rest.front() == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    std::optional<uint64_t> magnitude;
    // The decimal scanner would skip blanks by itself and accept "- 5", so they are ruled out
    // before any reader runs.
    if (!HasWhiteAtAnEnd(rest)) {
        if (StartsWithNoCase(rest, "0x") || StartsWithNoCase(rest, "&h"))
            magnitude = ValueConverter::HexDigitsToNumber(rest.substr(2));
        else if (!rest.empty() && rest.front() == '$')
            magnitude = ValueConverter::HexDigitsToNumber(rest.substr(1));
        else
            magnitude = hexOnly ? ValueConverter::HexDigitsToNumber(rest) : ReadDecimalUnsigned(rest);
    }
    // Covers text that is no number as well as decimal text needing more than 64 bits; value stays
    // 0 in both cases.
    if (!magnitude) {
        result.error = std::string(SR::InvalidInteger1);
        return result;
    }
    // 2^63 is the magnitude of INT64_MIN, so a negative number may reach it and a positive one
    // must stay one below.
    constexpr uint64_t limit = uint64_t{1} << 63;
    if (negative) {
        if (*magnitude > limit) {
            result.error = std::string(SR::InvalidInteger2);
            return result;
        }
        // Subtracting in unsigned arithmetic lets a magnitude of 2^63 become INT64_MIN without
        // signed overflow.
        result.value = static_cast<int64_t>(uint64_t{0} - *magnitude);
    } else {
        if (*magnitude > limit - 1) {
            result.error = std::string(SR::InvalidInteger3);
            return result;
        }
        result.value = static_cast<int64_t>(*magnitude);
    }
    // The value is left in the result beside the error, which is what sets the Try functions apart
    // from the plain ones.
    if (result.value < min || result.value > max) {
        // With a minimum other than 0, its hex form is cut to the caller's width, so -32768 in two
        // bytes appears as 8000. The third argument holds a minus sign only for a negative
        // minimum.
        if (min != 0)
            result.error = Fill(SR::InvalidInteger5, {SignedArg(min, minWidth), SignedArg(max, 8),
                                                      Arg{min < 0 ? "-" : "", min < 0 ? "-" : ""}});
        else
            result.error = Fill(SR::InvalidInteger4, {SignedArg(min, 8), SignedArg(max, 8)});
    }
    return result;
}

// The width wrappers' answer: the value in the caller's width, 0 on error.
template <class T, class Wide>
Parsed<T> Narrow(const Parsed<Wide>& wide)
{
    // The cast below relies on the range check already made with limits of type T, so a successful
    // value loses no bits.
    if (!wide.ok())
        return {T{}, wide.error};
    return {static_cast<T>(wide.value), std::nullopt};
}

template <class Wide>
Parsed<Wide> ZeroOnError(Parsed<Wide> r)
{
    // An out-of-range number is still in the result at this point and must not reach callers of
    // the plain functions.
    if (!r.ok())
        r.value = 0;
    return r;
}

locale_t CLocale()
{
    // Created once and kept for the life of the process, so callers must not free it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Lowers ASCII letters only, independent of locale, which is enough for the fixed words
    // compared here.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Parses the float grammar; T is float or double, converted directly so there is no double rounding.
template <class T>
std::optional<T> ReadFloat(std::string_view s)
{
    std::string text(s);
    // Either character works as the decimal point, so "1,5" is 1.5 and "1,000" is 1, not a
    // thousand. Two of them, as in "1,000.5", make the text invalid.
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    if (auto number = NumberGrammar::Scan(text, NumberGrammar::Any)) {
        // A normalised text only: strtod itself would also take "inf", "nan" and hex floats.
        std::string normal = number->negative ? "-" : "";
        // The number is rebuilt without a decimal point: "-12.50" becomes "-1250e-2". Zero keeps
        // its sign, so "-0" gives negative zero.
        normal += number->digits.empty() ? "0" : number->digits;
        normal += 'e';
        normal += std::to_string(number->digits.empty() ? 0 : number->exponent);
        // A number too large for T is not an error: the C library returns infinity for "1e999".
        if constexpr (std::is_same_v<T, float>)
            return strtof_l(normal.c_str(), nullptr, CLocale());
        else
            return strtod_l(normal.c_str(), nullptr, CLocale());
    }
    // The words hold no digits, so the scanner has refused them and they are matched here, with
    // blanks around them allowed.
    std::string_view word = TrimUnicode(text);
    if (EqualsNoCase(word, "Infinity") || EqualsNoCase(word, "+Infinity"))
        return std::numeric_limits<T>::infinity();
    if (EqualsNoCase(word, "-Infinity"))
        return -std::numeric_limits<T>::infinity();
    if (EqualsNoCase(word, "NaN") || EqualsNoCase(word, "+NaN") || EqualsNoCase(word, "-NaN"))
        return std::numeric_limits<T>::quiet_NaN();
    return std::nullopt;
}

} // namespace

int TryParseHexChar(char32_t c)
{
    return ValueConverter::TryParseHexChar(c);
}

Parsed<uint64_t> TryParseUnsigned(std::string_view s, uint64_t min, uint64_t max)
{
    Parsed<uint64_t> result;
    std::string text = RemoveUnderscores(TrimUnicode(s));
    std::optional<uint64_t> value;
    // "$" is not a hex prefix for unsigned text, unlike in ReadSigned; the decimal reader refuses
    // it.
    if (StartsWithNoCase(text, "0x") || StartsWithNoCase(text, "&h"))
        value = ValueConverter::HexDigitsToNumber(std::string_view(text).substr(2));
    else
        value = ReadDecimalUnsigned(text);
    if (!value) {
        result.error = NotUnsignedError(text);
        return result;
    }
    // Set before the range check, so a caller can still see the number that was out of range.
    result.value = *value;
    if (*value < min || *value > max) {
        // The message depends on whether the lower limit is 0; both limits are handed over either
        // way.
        if (min != 0)
            result.error = Fill(SR::InvalidUnsignedInteger4, {UnsignedArg(min), UnsignedArg(max)});
        else
            result.error = Fill(SR::InvalidUnsignedInteger3, {UnsignedArg(min), UnsignedArg(max)});
    }
    return result;
}

Parsed<uint64_t> ParseUnsigned(std::string_view s, uint64_t min, uint64_t max)
{
    // Same parsing and errors as TryParseUnsigned, but a failure always carries 0.
    return ZeroOnError(TryParseUnsigned(s, min, max));
}

Parsed<uint8_t> ParseByte(std::string_view s, uint8_t min, uint8_t max)
{
    // The byte limits widen to 64 bits for the check, so "300" gives a range error and not the
    // wrapped value 44.
    return Narrow<uint8_t>(ParseUnsigned(s, min, max));
}

Parsed<uint16_t> ParseUInt16(std::string_view s, uint16_t min, uint16_t max)
{
    return Narrow<uint16_t>(ParseUnsigned(s, min, max));
}

Parsed<uint32_t> ParseUInt32(std::string_view s, uint32_t min, uint32_t max)
{
    return Narrow<uint32_t>(ParseUnsigned(s, min, max));
}

Parsed<uint64_t> ParseUInt64(std::string_view s, uint64_t min, uint64_t max)
{
    return ParseUnsigned(s, min, max);
}

Parsed<int64_t> TryParseSigned(std::string_view s, int64_t min, int64_t max, int minWidth)
{
    // minWidth, in bytes, affects only how the minimum looks in hex in the error text, not what is
    // accepted.
    return ReadSigned(s, min, max, minWidth, false);
}

Parsed<int64_t> ParseSigned(std::string_view s, int64_t min, int64_t max, int minWidth)
{
    return ZeroOnError(TryParseSigned(s, min, max, minWidth));
}

Parsed<int8_t> ParseSByte(std::string_view s, int8_t min, int8_t max)
{
    return Narrow<int8_t>(ParseSigned(s, min, max, 1));
}

Parsed<int16_t> ParseInt16(std::string_view s, int16_t min, int16_t max)
{
    return Narrow<int16_t>(ParseSigned(s, min, max, 2));
}

Parsed<int32_t> ParseInt32(std::string_view s, int32_t min, int32_t max)
{
    return Narrow<int32_t>(ParseSigned(s, min, max, 4));
}

Parsed<int64_t> ParseInt64(std::string_view s, int64_t min, int64_t max)
{
    return ParseSigned(s, min, max, 8);
}

Parsed<int64_t> TryParseHexSigned(std::string_view s, int64_t min, int64_t max, int minWidth)
{
    // Digits without a prefix are hex here, so "10" gives 16 and "-10" gives -16; a prefix is
    // still allowed.
    return ReadSigned(s, min, max, minWidth, true);
}

Parsed<int64_t> ParseHexSigned(std::string_view s, int64_t min, int64_t max, int minWidth)
{
    return ZeroOnError(TryParseHexSigned(s, min, max, minWidth));
}

Parsed<int16_t> ParseHexInt16(std::string_view s, int16_t min, int16_t max)
{
    // The limits apply to the signed value, so "FFFF" is 65535 and out of range for the full
    // int16_t range, not -1. ParseHexBits accepts it as a two-byte pattern.
    return Narrow<int16_t>(ParseHexSigned(s, min, max, 2));
}

Parsed<int32_t> ParseHexInt32(std::string_view s, int32_t min, int32_t max)
{
    return Narrow<int32_t>(ParseHexSigned(s, min, max, 4));
}

Parsed<int64_t> ParseHexInt64(std::string_view s, int64_t min, int64_t max)
{
    return ParseHexSigned(s, min, max, 8);
}

Parsed<uint64_t> ParseHexBits(std::string_view s, int widthBytes)
{
    Parsed<uint64_t> result;
    std::string text = RemoveUnderscores(TrimUnicode(s));
    // The prefix is cut from a view only, because the error below needs the whole text to see a
    // leading minus.
    std::string_view digits = text;
    if (StartsWithNoCase(digits, "0x") || StartsWithNoCase(digits, "&h"))
        digits.remove_prefix(2);
    else if (!digits.empty() && digits.front() == '$')
        digits.remove_prefix(1);
    auto value = ValueConverter::HexDigitsToNumber(digits);
    if (!value) {
        result.error = NotUnsignedError(text);
        return result;
    }
    // Shifting a 64-bit value by 64 is undefined in C++, so eight bytes are handled apart. Two
    // bytes give 0xFFFF.
    const uint64_t max = widthBytes >= 8 ? UINT64_MAX : (uint64_t{1} << (8 * widthBytes)) - 1;
    if (*value > max) {
        result.error = Fill(SR::InvalidUnsignedInteger3, {UnsignedArg(0), UnsignedArg(max)});
        // The value is not stored yet, so a pattern that is too wide leaves 0 in the result.
        return result;
    }
    result.value = *value;
    return result;
}

std::optional<float> TryParseSingle(std::string_view s)
{
    // Gives no error text; ParseSingle runs the same reader and adds the message.
    return ReadFloat<float>(s);
}

std::optional<double> TryParseDouble(std::string_view s)
{
    return ReadFloat<double>(s);
}

Parsed<float> ParseSingle(std::string_view s)
{
    // The condition tests whether a value is present, so a parsed 0 counts as success.
    if (auto v = ReadFloat<float>(s))
        return {*v, std::nullopt};
    return {0.0f, std::string(SR::InvalidSingle)};
}

Parsed<double> ParseDouble(std::string_view s)
{
    if (auto v = ReadFloat<double>(s))
        return {*v, std::nullopt};
    return {0.0, std::string(SR::InvalidDouble)};
}

Parsed<bool> ParseBoolean(std::string_view s)
{
    // Blanks and NULs at either end, repeatedly, as the runtime's boolean parser does.
    std::string_view t = s;
    // One pass is not enough when blanks and NULs alternate: a blank behind a leading NUL comes to
    // light only after the NUL is gone. The loop ends once a pass removes nothing.
    for (;;) {
        std::string_view trimmed = TrimUnicode(t);
        while (!trimmed.empty() && trimmed.front() == '\0')
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && trimmed.back() == '\0')
            trimmed.remove_suffix(1);
        if (trimmed.size() == t.size())
            break;
        t = trimmed;
    }
    // Only the two words count, in any letter case; numbers such as "1" are refused.
    if (EqualsNoCase(t, "True"))
        return {true, std::nullopt};
    if (EqualsNoCase(t, "False"))
        return {false, std::nullopt};
    return {false, std::string(SR::InvalidBoolean)};
}

Parsed<std::vector<uint8_t>> ParseByteArray(std::string_view s)
{
    std::vector<char32_t> chars;
    for (size_t pos = 0; pos < s.size();) {
        const char32_t c = TextEncoding::NextCodePoint(s, pos);
        // Blanks and line breaks are dropped wherever they stand, even between the two digits of a
        // byte: "1F 2 0" gives 1F 20.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x85 || c == 0x2028 || c == 0x2029)
            continue;
        chars.push_back(c);
    }
    // Checked before the digits themselves, so "1G2" reports the odd length and not the wrong
    // character. Empty text passes and gives no bytes.
    if (chars.size() % 2 != 0)
        return {{}, std::string(SR::InvalidHexStringSize)};
    std::vector<uint8_t> bytes;
    bytes.reserve(chars.size() / 2);
    for (size_t i = 0; i < chars.size(); i += 2) {
        // Works on whole code points, so a character outside ASCII is not cut down to a byte that
        // might look like a digit.
        const int high = TryParseHexChar(chars[i]);
        const int low = TryParseHexChar(chars[i + 1]);
        if (high < 0 || low < 0)
            return {{}, std::string(SR::InvalidHexCharacter)};
        // The first digit is the high half: "1F" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return {std::move(bytes), std::nullopt};
}

} // namespace SimpleTypeConverter
