/*
 * Checks the text side of the value conversions: typed text turned into bytes, numbers and
 * characters turned into text, literals and lists parsed, and decimals kept with their scale. The
 * parsers return a value together with an optional error, and the tests compare whichever of the
 * two matters for the input. Byte results are first flattened into one string, so a single
 * expected column can hold both bytes and exact error texts. The tests share no state and can run
 * in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/DecimalNumber.h"
#include "values/HexStrings.h"
#include "values/LiteralParsers.h"
#include "values/NumberText.h"
#include "values/ValueParser.h"

namespace {

namespace STC = SimpleTypeConverter;
using VT = ValueDataType;

// Bytes as "0A 1B", or "error: <text>".
std::string Written(const Parsed<std::vector<uint8_t>>& r)
{
    // The error wins, so the value of a failed parse is not looked at. A success without bytes
    // gives an empty string, which is how the Pointer row below differs from a failure.
    return r.error ? "error: " + *r.error : ValueConverter::ByteArrayToHexString(r.value);
}

// Numbers come out little endian: Int16 "-2" is 0xFFFE and gives FE FF. The hex types read bare
// digits as hex, so Int32Hex "10" is 16, while Byte needs the 0x prefix for the same reading.
TEST(ParseValueDataType, TextToBytesForEveryType)
{
    struct Case
    {
        VT type;
        const char* text;
        // Counts text units, not bytes: 5 gives five bytes for String but ten for UnicodeString.
        // Rows of the other types pass 0.
        int64_t length;
        std::string result;
    };
    // In the surrogate row 'a' takes one UTF-16 unit and the emoji two, so a length of 2 has room
    // for only half the emoji and the second unit is zero instead. For Bits, ten ones are 1023, of
    // which 0xFF remains. Lengths outside the limits are errors and are not clamped.
    const Case cases[] = {
        {VT::ByteHex, "FF", 0, "FF"},
        {VT::ByteHex, "100", 0, "error: Value must be between 0 and 255 (0xFF) inclusive"},
        {VT::Byte, "300", 0, "error: Value must be between 0 and 255 (0xFF) inclusive"},
        {VT::Byte, "0x10", 0, "10"},
        {VT::SByte, "-1", 0, "FF"},
        {VT::Int16Hex, "FFFE", 0, "FE FF"}, // reads back what the table shows
        {VT::Int16Hex, "0xFFFE", 0, "FE FF"},
        {VT::Int16, "-2", 0, "FE FF"},
        {VT::Int16, "40000", 0, "error: Value must be between -32768 (-0x8000) and 32767 (0x7FFF) inclusive"},
        {VT::UInt16, "65535", 0, "FF FF"},
        {VT::Int32Hex, "10", 0, "10 00 00 00"},
        {VT::Int32Hex, "0x10", 0, "10 00 00 00"},
        {VT::Int32, "-2", 0, "FE FF FF FF"},
        {VT::UInt32, "4294967295", 0, "FF FF FF FF"},
        {VT::Int64Hex, "8000000000000000", 0, "00 00 00 00 00 00 00 80"},
        {VT::Int64, "-1", 0, "FF FF FF FF FF FF FF FF"},
        {VT::UInt64, "1", 0, "01 00 00 00 00 00 00 00"},
        {VT::Float, "1,5", 0, "00 00 C0 3F"},
        {VT::Float, "x", 0, "error: Value must be a 32-bit floating point number"},
        {VT::Double, "1", 0, "00 00 00 00 00 00 F0 3F"},
        {VT::Bits, "101", 0, "05"},
        {VT::Bits, "1111111111", 0, "FF"}, // the low eight bits
        {VT::Bits, "12", 0, "error: Could not convert 12 to 8 Bits"},
        {VT::ByteArray, "0a 1b", 0, "0A 1B"},
        {VT::ByteArray, "0a 1", 0, "error: A hex string must contain an even number of hex digits"},
        {VT::String, "abc", 5, "61 62 63 00 00"},
        {VT::String, "abcdef", 3, "61 62 63"}, // never past the entry's length
        {VT::String, "\xC3\xA9", 2, "3F 00"},
        {VT::UnicodeString, "abc", 5, "61 00 62 00 63 00 00 00 00 00"},
        {VT::UnicodeString, "abcdef", 2, "61 00 62 00"},
        {VT::UnicodeString, "a\xF0\x9F\x98\x80", 2, "61 00 00 00"}, // no half surrogate pair at the cut
        {VT::String, "abc", -1, "error: The length must be between 0 and 1048576"},
        {VT::UnicodeString, "abc", int64_t{1} << 40, "error: The length must be between 0 and 1048576"},
        {VT::Pointer, "123", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(STC::ParseValueDataType(c.type, c.text, c.length)), c.result)
            << static_cast<int>(c.type) << " " << c.text;
    // FFFE is 65534, above the signed 16-bit maximum, yet it is the hex form of -2 and must be
    // accepted by this variant too.
    EXPECT_EQ(Written(STC::ParseValueDataTypeEditorSafe(VT::Int16Hex, "FFFE", 0)), "FE FF");
}

// The default notation favours decimal for round values and for those next to them: 999 and 1001
// stay decimal, while 21 becomes 0x15.
TEST(NumberText, DecimalForRoundNumbersHexOtherwise)
{
    EXPECT_EQ(STC::ToString(int64_t{20}), "20");
    EXPECT_EQ(STC::ToString(int64_t{21}), "0x15");
    EXPECT_EQ(STC::ToString(int64_t{999}), "999");
    EXPECT_EQ(STC::ToString(int64_t{1001}), "1001");
    EXPECT_EQ(STC::ToString(int64_t{-1000}), "-1000");
    EXPECT_EQ(STC::ToString(int64_t{-21}), "-0x15");
    // The sign stands before the prefix and the digits are those of the magnitude. Here the
    // magnitude is 2^63, which int64_t cannot hold, so negating the value in its own type would
    // overflow.
    EXPECT_EQ(STC::ToString(INT64_MIN), "-0x8000000000000000");
    EXPECT_EQ(STC::ToString(uint64_t{10000000000000000000u}), "10000000000000000000");
    EXPECT_EQ(STC::ToString(uint64_t{10000000000000000001u}), "10000000000000000001");
    EXPECT_EQ(STC::ToString(UINT64_MAX), "0xFFFFFFFFFFFFFFFF");
    // With the last argument false, the second decides how 5 is written: "5" or "0x5". The same
    // settings turn 20 into hex although the default call keeps it decimal, and the last two flags
    // set to true keep 21 decimal.
    EXPECT_EQ(STC::ToString(int64_t{5}, false, 0, 0, false), "5");
    EXPECT_EQ(STC::ToString(int64_t{5}, true, 0, 0, false), "0x5");
    EXPECT_EQ(STC::ToString(int64_t{20}, false, 0, 0, false), "0x14");
    EXPECT_EQ(STC::ToString(int64_t{21}, true, 0, 0, true), "21");
    EXPECT_EQ(STC::ToString(uint64_t{9}, false, 0, 0, false), "9");
    // A float has to be formatted at its own precision; widened to double first, it would read
    // 0.10000000149011612.
    EXPECT_EQ(STC::ToString(0.1f), "0.1");
    EXPECT_EQ(STC::ToString(1e17), "1E+17");
    EXPECT_EQ(STC::ToString(true), "True");
    EXPECT_EQ(STC::ToCharLiteral(U'a'), "'a'");
    EXPECT_EQ(STC::ToCharLiteral(U'\n'), "'\\n'");
    EXPECT_EQ(STC::ToCharLiteral(U'\''), "'\\''");
    EXPECT_EQ(STC::ToCharLiteral(U'\x01'), "'\\u0001'");
    EXPECT_EQ(STC::ToStringLiteral(std::string_view("a\"b\\"), false), "\"a\\\"b\\\\\"");
    // The flag decides how an absent string is written: as the word null, or as nothing at all.
    EXPECT_EQ(STC::ToStringLiteral(std::nullopt, true), "null");
    EXPECT_EQ(STC::ToStringLiteral(std::nullopt, false), "");
    EXPECT_EQ(STC::ToString(std::vector<int64_t>{1, 2}, [](int64_t v) { return STC::ToString(v); }), "1, 2");
    EXPECT_EQ(STC::ByteArrayToString({0xAB, 0x01}, false), "ab01");
    EXPECT_EQ(STC::ByteArrayToString({0xAB, 0x01}, true), "AB01");
}

TEST(LiteralParsers, CharactersAndStrings)
{
    struct CharCase
    {
        const char* text;
        // Zero in the failing rows, so they also check that no half-parsed character is left in
        // the value.
        char32_t value;
        const char* error;
    };
    const CharCase chars[] = {
        {"'a'", U'a', nullptr},
        {"  '\\n' ", U'\n', nullptr},
        {"'\\x41'", U'A', nullptr},
        {"'\\u00e9'", 0xE9, nullptr},
        {"'\xC3\xA9'", 0xE9, nullptr},
        {"'\\q'", 0, "Unknown character escape sequence: q"},
        {"'\\u12'", 0, "A character must be enclosed in single quotes (')"},
        {"'ab'", 0, "A character must be enclosed in single quotes (')"},
        {"a", 0, "A character must be enclosed in single quotes (')"},
        {"'a' x", 0, "A character must be enclosed in single quotes (')"},
        {"'", 0, "A character must be enclosed in single quotes (')"},
    };
    for (const CharCase& c : chars) {
        auto r = STC::ParseChar(c.text);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.text;
    }

    EXPECT_EQ(STC::ParseString("\"a\\tb\"", false).value, "a\tb");
    EXPECT_EQ(STC::ParseString("\"\\U0001F600\"", false).value, "\xF0\x9F\x98\x80");
    // The two escapes are halves of one character and must be joined into U+1F600 before encoding.
    // Encoded separately they would give six bytes of invalid UTF-8 instead of these four.
    EXPECT_EQ(STC::ParseString("\"\\uD83D\\uDE00\"", false).value, "\xF0\x9F\x98\x80");
    // One above U+10FFFF, the last Unicode code point.
    EXPECT_EQ(STC::ParseString("\"\\U00110000\"", false).error, "A string must be enclosed in double quotes (\")");
    EXPECT_EQ(STC::ParseString("\"\\k\"", true).error, "Unknown string escape sequence: k");
    EXPECT_EQ(STC::ParseString("\"open", true).error,
              "A string must contain the value 'null' or must be enclosed in double quotes (\")");
    // The bare word null succeeds with no value, which differs from an empty string. It is
    // accepted only when the flag allows it, as the last check shows.
    auto null = STC::ParseString(" null ", true);
    EXPECT_TRUE(null.ok());
    EXPECT_FALSE(null.value.has_value());
    EXPECT_FALSE(STC::ParseString("null", false).ok());
}

TEST(LiteralParsers, Lists)
{
    EXPECT_EQ(STC::ParseInt32List(" 1, -2 ,0x10").value, (std::vector<int32_t>{1, -2, 16}));
    // Empty text is an empty list, whereas an empty place between two commas is an error.
    EXPECT_EQ(STC::ParseInt32List("").value, std::vector<int32_t>{});
    EXPECT_EQ(STC::ParseInt32List("1,,2").error, "Value in list can't be empty");
    EXPECT_EQ(STC::ParseByteList("1, 300").error, "Value must be between 0 and 255 (0xFF) inclusive");
    EXPECT_EQ(STC::ParseBooleanList("true,False").value, (std::vector<bool>{true, false}));
    EXPECT_EQ(STC::ParseDoubleList("1.5, 2").value, (std::vector<double>{1.5, 2}));
    EXPECT_EQ(STC::ParseCharList("'a', 'b'").value, (std::vector<char32_t>{U'a', U'b'}));
    EXPECT_EQ(STC::ParseCharList("'a' 'b'").error, "List elements must be separated with commas");
    EXPECT_EQ(STC::ParseCharList("'a',").error, "A character must be enclosed in single quotes (')");
    // The comma inside the quotes belongs to the element, so the list cannot simply be cut at
    // commas before its strings are parsed.
    auto strings = STC::ParseStringList("\"x,y\", null", true);
    ASSERT_TRUE(strings.ok());
    // Must stop the test on a wrong size, since the lines after it index both elements.
    ASSERT_EQ(strings.value.size(), 2u);
    EXPECT_EQ(strings.value[0], "x,y");
    EXPECT_FALSE(strings.value[1].has_value());
}

TEST(DecimalNumber, ParsesWithScaleAndRounding)
{
    struct Case
    {
        const char* text;
        const char* result;
    };
    // The scale holds 28 places. In the two half-to-even rows the 29th digit is an exact 5:
    // ...678|5 stays at the even 8, and ...677|5 rises to 8. The largest value is 2^96 - 1, so one
    // more is an error, while the same digits with a decimal point still fit.
    const Case cases[] = {
        {"12.50", "12.50"},
        {" -1,234.5 ", "-1234.5"},
        {"5-", "-5"},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        {"0.12345678901234567890123456785", "0.1234567890123456789012345678"}, // half to even
        {"0.12345678901234567890123456775", "0.1234567890123456789012345678"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
        {"79228162514264337593543950336", "error"},
        {"1e5", "error"},
        {"abc", "error"},
        {"-0", "0"},
        // Far more places than the scale holds, with few digits: rounds to zero.
        {"0.0000000000000000000000000000000000000000009865", "0.0000000000000000000000000000"},
        {"0.00000000000000000000000000005", "0.0000000000000000000000000000"},
        {"0.00000000000000000000000000006", "0.0000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        auto r = STC::ParseDecimal(c.text);
        // The value is formatted only after a successful parse; the exact error text is checked
        // once, after the loop.
        EXPECT_EQ(r.ok() ? r.value.ToString() : "error", c.result) << c.text;
    }
    EXPECT_EQ(STC::ParseDecimal("x").error, "Value must be a Decimal");
}

} // namespace
