/*
 * Turns numbers, booleans, characters, strings and byte arrays into display text. Integers come
 * out in decimal or hex, by the caller's choice or, without one, by lookup in a table of round
 * numbers that is built once and shared. Characters and strings go through one escaping routine
 * that differs only in the quote it protects, and floating-point values are left to the formatter.
 */
#include "values/NumberText.h"

#include <set>

#include "values/FloatFormatter.h"
#include "values/HexText.h"
#include "values/TextEncoding.h"

namespace SimpleTypeConverter {

namespace {

// Holds the values shown in decimal when the caller states no preference, kept apart by signedness
// because 10^19 fits only the unsigned type.
struct RoundNumbers
{
    std::set<int64_t> signedSet;
    std::set<uint64_t> unsignedSet;

    RoundNumbers()
    {
        for (uint64_t n = 0; n <= 20; ++n)
            Add(n);
        for (uint64_t p = 10;; p *= 10) {
            Add(p - 1);
            Add(p);
            Add(p + 1);
            // Stops after 10^19, since the next multiplication would wrap around and the loop
            // would go on with wrong values.
            if (p > UINT64_MAX / 10)
                break;
        }
    }

    void Add(uint64_t n)
    {
        unsignedSet.insert(n);
        if (n <= static_cast<uint64_t>(INT64_MAX))
            signedSet.insert(static_cast<int64_t>(n));
        // The bound is 2^63 itself because INT64_MIN has that magnitude. Negating in unsigned
        // arithmetic avoids signed overflow.
        if (n <= uint64_t{1} << 63)
            signedSet.insert(static_cast<int64_t>(uint64_t{0} - n));
    }
};

const RoundNumbers& Round()
{
    // Built on the first call; C++ makes this initialisation happen once even with several
    // threads.
    static const RoundNumbers numbers;
    return numbers;
}

void AppendEscaped(std::string& out, char32_t c, char32_t quote)
{
    switch (c) {
    case 0x07: out += "\\a"; return;
    case 0x08: out += "\\b"; return;
    case 0x0C: out += "\\f"; return;
    case 0x0A: out += "\\n"; return;
    case 0x0D: out += "\\r"; return;
    case 0x09: out += "\\t"; return;
    case 0x0B: out += "\\v"; return;
    case '\\': out += "\\\\"; return;
    // The parser takes just one character after the backslash, so a digit behind this escape is
    // not swallowed.
    case 0: out += "\\0"; return;
    default: break;
    }
    // Only the surrounding quote needs a backslash: an apostrophe stays plain inside a string
    // literal.
    if (c == quote) {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        std::string hex = ToHexText(static_cast<uint16_t>(c));
        out += "\\u" + std::string(4 - hex.size(), '0') + hex;
    } else {
        TextEncoding::AppendUtf8(out, c);
    }
}

} // namespace

std::string ToString(int64_t value, bool toHex, int64_t, int64_t, std::optional<bool> useDecimal)
{
    const bool decimal = useDecimal ? (*useDecimal || (value >= -9 && value <= 9 && !toHex))
                                    : Round().signedSet.count(value) != 0;
    if (decimal)
        return ToDecimalText(value);
    // The magnitude is computed unsigned since that of INT64_MIN does not fit int64_t. For
    // example, -50 gives "-0x32".
    if (value < 0)
        return "-0x" + ToHexText(uint64_t{0} - static_cast<uint64_t>(value));
    return "0x" + ToHexText(value);
}

std::string ToString(uint64_t value, bool toHex, uint64_t, uint64_t, std::optional<bool> useDecimal)
{
    const bool decimal = useDecimal ? (*useDecimal || (value <= 9 && !toHex)) : Round().unsignedSet.count(value) != 0;
    return decimal ? ToDecimalText(value) : "0x" + ToHexText(value);
}

std::string ToString(int64_t value)
{
    // Without a preference the table decides: 99 is next to a power of ten and stays "99", while
    // 98 becomes "0x62".
    return ToString(value, false, INT64_MIN, INT64_MAX, std::nullopt);
}

std::string ToString(int64_t value, bool useHex)
{
    return ToString(value, useHex, INT64_MIN, INT64_MAX, std::nullopt);
}

std::string ToString(uint64_t value)
{
    return ToString(value, false, 0, UINT64_MAX, std::nullopt);
}

std::string ToString(uint64_t value, bool useHex)
{
    return ToString(value, useHex, 0, UINT64_MAX, std::nullopt);
}

std::string ToString(float value)
{
    return FormatSingle(value);
}

std::string ToString(double value)
{
    return FormatDouble(value);
}

std::string ToString(bool value)
{
    return value ? "True" : "False";
}

std::string ToCharLiteral(char32_t value)
{
    std::string out = "'";
    AppendEscaped(out, value, U'\'');
    return out + "'";
}

std::string ToStringLiteral(const std::optional<std::string_view>& value, bool canHaveNull)
{
    // A missing text has no quotes around its result, which keeps it apart from an empty text,
    // shown as two quotes.
    if (!value)
        return canHaveNull ? "null" : "";
    std::string out = "\"";
    // NextCodePoint moves the position, so the loop has no step of its own.
    for (size_t pos = 0; pos < value->size();)
        AppendEscaped(out, TextEncoding::NextCodePoint(*value, pos), U'"');
    return out + "\"";
}

std::string ByteArrayToString(const std::vector<uint8_t>& value, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(value.size() * 2);
    for (uint8_t b : value) {
        // The high half comes first, so 0x1F gives "1f" and ParseByteArray can read it back.
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

} // namespace SimpleTypeConverter
