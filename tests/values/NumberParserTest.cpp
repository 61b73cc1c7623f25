/*
 * Fixes the grammar, results and exact error messages of the SimpleTypeConverter parsers for
 * integers, floating point numbers, booleans and byte strings. A parser returns a Parsed holding a
 * value and an optional error, and Outcome folds both into one string so that a table column can
 * expect either. Integer texts are run through a narrow and a 64-bit parser side by side, which
 * separates errors of grammar from errors of range. The final test chains the parsers and so
 * depends on all of them refusing what does not fit.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "values/SimpleTypeConverter.h"

namespace {

namespace STC = SimpleTypeConverter;

constexpr const char* NotUnsigned = "The value is not an unsigned hexadecimal or decimal integer";
constexpr const char* NotInteger = "The value is not a hexadecimal or decimal integer";
constexpr const char* NonNegative = "Only non-negative integers are allowed";

// "value" or the error text, so one column holds both outcomes.
template <class T>
std::string Outcome(const Parsed<T>& r)
{
    // The value is printed along with the error so that the tests also check what is left in it
    // after a failure.
    if (r.error)
        return "error: " + *r.error + " value " + std::to_string(r.value);
    return std::to_string(r.value);
}

// Builds the string Outcome gives for a failed parse that left the value at 0, so the two must
// keep the same wording.
std::string Err(const char* text)
{
    return std::string("error: ") + text + " value 0";
}

TEST(UnsignedParsers, GrammarAndMessages)
{
    struct Case
    {
        const char* text;
        std::string byteResult;
        std::string uint64Result;
    };
    // Underscores are skipped, even right after the prefix, and blanks are trimmed at the ends but
    // not inside. A minus is accepted for zero alone. 2^64 - 1 is a valid number that is out of
    // range for a byte, whereas 2^64 no longer fits 64 bits and gets the grammar message. Leading
    // zeros do not count towards that overflow.
    const Case cases[] = {
        {"1_000", Err("Value must be between 0 and 255 (0xFF) inclusive"), "1000"},
        {"0x_FF", "255", "255"},
        {"&hff", "255", "255"},
        {"0XFF", "255", "255"},
        {"  42\t", "42", "42"},
        {"\xC2\xA0" "7\xE3\x80\x80", "7", "7"}, // Unicode blanks are trimmed
        {"$FF", Err(NotUnsigned), Err(NotUnsigned)},
        {"-5", Err(NonNegative), Err(NonNegative)},
        {"-0", "0", "0"},
        {"-000", "0", "0"},
        {"+7", "7", "7"},
        {"256", Err("Value must be between 0 and 255 (0xFF) inclusive"), "256"},
        {"0x", Err(NotUnsigned), Err(NotUnsigned)},
        {"0x 1F", Err(NotUnsigned), Err(NotUnsigned)},
        {"0x1F ", "31", "31"},
        {"", Err(NotUnsigned), Err(NotUnsigned)},
        {"+", Err(NotUnsigned), Err(NotUnsigned)},
        {"+ 5", Err(NotUnsigned), Err(NotUnsigned)},
        {"1.0", Err(NotUnsigned), Err(NotUnsigned)},
        {"12abc", Err(NotUnsigned), Err(NotUnsigned)},
        {"18446744073709551615", Err("Value must be between 0 and 255 (0xFF) inclusive"), "18446744073709551615"},
        {"18446744073709551616", Err(NotUnsigned), Err(NotUnsigned)},
        {"0x10000000000000000", Err(NotUnsigned), Err(NotUnsigned)},
        {"0x00000000000000000FF", "255", "255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Outcome(STC::ParseByte(c.text)), c.byteResult) << c.text;
        EXPECT_EQ(Outcome(STC::ParseUInt64(c.text)), c.uint64Result) << c.text;
    }
}

TEST(SignedParsers, GrammarAndMessages)
{
    struct Case
    {
        const char* text;
        std::string int16Result;
        std::string int64Result;
    };
    const std::string range16 = Err("Value must be between -32768 (-0x8000) and 32767 (0x7FFF) inclusive");
    // Unlike the unsigned parsers these accept "$". The double signs fit a minus being taken off
    // and the rest read by the unsigned rules: "+5" and "-0" pass there, "-5" does not. Hex is a
    // magnitude, not a bit pattern, so "0xFFFF" is 65535 and not -1.
    const Case cases[] = {
        {"$FF", "255", "255"},
        {"-$10", "-16", "-16"},
        {"&H7fff", "32767", "32767"},
        {"1_000", "1000", "1000"},
        {"- 5", Err(NotInteger), Err(NotInteger)},
        {"-+5", "-5", "-5"},
        {"--0", "0", "0"},
        {"--5", Err(NotInteger), Err(NotInteger)},
        {"0x", Err(NotInteger), Err(NotInteger)},
        {"0x 1F", Err(NotInteger), Err(NotInteger)},
        {"40000", range16, "40000"},
        {"-40000", range16, "-40000"},
        {"-0x8000", "-32768", "-32768"},
        {"0x8000", range16, "32768"},
        {"0xFFFF", range16, "65535"},
        {"9223372036854775807", range16, "9223372036854775807"},
        {"9223372036854775808", Err("The value is too big"), Err("The value is too big")},
        {"-9223372036854775808", range16, "-9223372036854775808"},
        {"-9223372036854775809", Err("The value is too small"), Err("The value is too small")},
        {"0x8000000000000000", Err("The value is too big"), Err("The value is too big")},
        {"-0x8000000000000000", range16, "-9223372036854775808"},
        {"18446744073709551616", Err(NotInteger), Err(NotInteger)},
        {"abc", Err(NotInteger), Err(NotInteger)},
        {"", Err(NotInteger), Err(NotInteger)},
    };
    // Three limits apply in turn. 40000 is fine for 64 bits but out of the 16-bit range; 2^63 fits
    // unsigned 64 bits but not signed ones and is "too big" for both parsers; 2^64 fits neither
    // and counts as no integer. With a minus, 2^63 is exactly the smallest Int64 and is accepted
    // there.
    for (const Case& c : cases) {
        EXPECT_EQ(Outcome(STC::ParseInt16(c.text)), c.int16Result) << c.text;
        EXPECT_EQ(Outcome(STC::ParseInt64(c.text)), c.int64Result) << c.text;
    }
}

// The range message shows the bounds in the parser's own width.
TEST(IntegerParsers, RangeMessagePerWidth)
{
    EXPECT_EQ(STC::ParseByte("256").error, "Value must be between 0 and 255 (0xFF) inclusive");
    EXPECT_EQ(STC::ParseUInt16("65536").error, "Value must be between 0 and 65535 (0xFFFF) inclusive");
    EXPECT_EQ(STC::ParseUInt32("4294967296").error, "Value must be between 0 and 4294967295 (0xFFFFFFFF) inclusive");
    EXPECT_EQ(STC::ParseSByte("128").error, "Value must be between -128 (-0x80) and 127 (0x7F) inclusive");
    // Read as 255, not as the bit pattern of -1, hence out of range.
    EXPECT_EQ(STC::ParseSByte("$FF").error, "Value must be between -128 (-0x80) and 127 (0x7F) inclusive");
    EXPECT_EQ(STC::ParseInt32("-2147483649").error,
              "Value must be between -2147483648 (-0x80000000) and 2147483647 (0x7FFFFFFF) inclusive");
    // Bounds passed by the caller replace those of the type, in the check and in the message.
    EXPECT_EQ(STC::ParseUInt16("7", 10, 20).error, "Value must be between 10 (0xA) and 20 (0x14) inclusive");
    EXPECT_EQ(STC::ParseInt32("30", 0, 20).error, "Value must be between 0 and 20 (0x14) inclusive");
    // The hex of a negative bound is its two's complement in the parser's width with a minus in
    // front: 65536 - 5 = 65531, which is FFFB. For the smallest value of a type this equals the
    // magnitude, as in -0x8000.
    EXPECT_EQ(STC::ParseInt16("-6", -5, 5).error, "Value must be between -5 (-0xFFFB) and 5 (0x5) inclusive");

    // The Try forms keep the number read when only the range failed; the others give 0.
    auto kept = STC::TryParseUnsigned("300", 0, 255);
    // The number survives next to the error, so code that uses the Try forms must look at the
    // error before trusting the value.
    EXPECT_EQ(kept.value, 300u);
    EXPECT_TRUE(kept.error);
    EXPECT_EQ(STC::TryParseSigned("-300", -128, 127, 1).value, -300);
    EXPECT_EQ(STC::ParseUnsigned("300", 0, 255).value, 0u);
    EXPECT_EQ(STC::ParseSigned("-300", -128, 127, 1).value, 0);
}

TEST(IntegerParsers, HexOnlyAndBitPatternForms)
{
    // Digits without a prefix are taken as hex, so "10" is 16; a prefix and a sign are still
    // allowed.
    EXPECT_EQ(Outcome(STC::ParseHexInt16("10")), "16");
    EXPECT_EQ(Outcome(STC::ParseHexInt16("-0x10")), "-16");
    EXPECT_EQ(Outcome(STC::ParseHexInt32("$7FFFFFFF")), "2147483647");
    EXPECT_EQ(Outcome(STC::ParseHexInt64("G")), Err(NotInteger));
    // These forms keep the signed range: 8000 is 32768, one above the Int16 maximum, and is
    // refused instead of wrapping to -32768.
    EXPECT_EQ(Outcome(STC::ParseHexInt16("8000")),
              Err("Value must be between -32768 (-0x8000) and 32767 (0x7FFF) inclusive"));

    // A hex value type reads back what it shows: FFFE is -2 in 16 bits.
    struct Case
    {
        const char* text;
        int width;
        std::string result;
    };
    // The width is in bytes and the result is the unsigned pattern, so "FFFE" gives 65534 and
    // turning it into -2 is left to the caller. The upper bound is 2^(8 * width) - 1: for two
    // bytes 65535, so "10000", which is 65536, fails. A minus is refused because the sign is
    // already part of the bits.
    const Case cases[] = {
        {"FFFE", 2, "65534"},
        {" fffe ", 2, "65534"},
        {"0xFFFE", 2, "65534"},
        {"&HFF", 1, "255"},
        {"10", 4, "16"},
        {"FFFFFFFFFFFFFFFF", 8, "18446744073709551615"},
        {"10000", 2, Err("Value must be between 0 and 65535 (0xFFFF) inclusive")},
        {"100", 1, Err("Value must be between 0 and 255 (0xFF) inclusive")},
        {"-1", 2, Err(NonNegative)},
        {"FG", 2, Err(NotUnsigned)},
        {"", 4, Err(NotUnsigned)},
        {"F F", 2, Err(NotUnsigned)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(STC::ParseHexBits(c.text, c.width)), c.result) << c.text;
}

std::string FloatOutcome(const Parsed<double>& r)
{
    if (r.error)
        return "error";
    // Handled before printing because the C library may write a NaN with a sign, and its spelling
    // is not the same everywhere.
    if (std::isnan(r.value))
        return "NaN";
    char buf[64];
    // Seventeen significant digits tell any two doubles apart, so a result off by the smallest
    // step would show. That is also why 0.1 is expected as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", r.value);
    return buf;
}

TEST(FloatParsers, DoubleGrammar)
{
    struct Case
    {
        const char* text;
        const char* result;
    };
    // A comma is a decimal point, not a thousands separator, so "1,000.5" has two points and
    // fails. Parentheses or a trailing minus negate, but not together with another sign. A blank
    // may come before a trailing minus, though not after a leading one or inside parentheses.
    // Exponents out of range are no error: they end in infinity or 0, even when the exponent
    // itself is too long for an integer.
    const Case cases[] = {
        {"1,5", "1.5"},
        {" -Infinity ", "-inf"},
        {"infinity", "inf"},
        {"+Infinity", "inf"},
        {"nan", "NaN"},
        {"-NaN", "NaN"},
        {"inf", "error"},
        {"(2.5)", "-2.5"},
        {"( 2.5)", "error"},
        {"(-2.5)", "error"},
        {"(2.5", "error"},
        {"2.5-", "-2.5"},
        {"2.5 -", "-2.5"},
        {"-2.5-", "error"},
        {"- 2.5", "error"},
        {"+2.5", "2.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {".", "error"},
        {"1e", "error"},
        {"1e+", "error"},
        {"1e5", "100000"},
        {"1E-2", "0.01"},
        {"0x10", "error"},
        {"1_0", "error"},
        {"1,000.5", "error"},
        {"abc", "error"},
        {"", "error"},
        {"  ", "error"},
        {"1e-400", "0"},
        {"1e400", "inf"},
        {"1e99999999999999999999", "inf"},
        {"0.1", "0.10000000000000001"},
        {"  12.25\t", "12.25"},
        {"9007199254740993", "9007199254740992"}, // correctly rounded to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatOutcome(STC::ParseDouble(c.text)), c.result) << c.text;
    // The explicit length matters: five characters and two NULs. Built from a plain literal, the
    // view would end at the first NUL and the case would test nothing new.
    EXPECT_EQ(STC::ParseDouble(std::string_view("12.25\0\0", 7)).value, 12.25); // trailing NULs are ignored

    auto negZero = STC::ParseDouble("-0");
    ASSERT_TRUE(negZero.ok());
    // -0.0 compares equal to 0.0, so the sign bit has to be checked directly.
    EXPECT_TRUE(std::signbit(negZero.value));
    EXPECT_EQ(STC::ParseDouble("x").error, "Value must be a 64-bit floating point number");
    // The Try forms return an optional and give no error text.
    EXPECT_FALSE(STC::TryParseDouble("1e"));
    EXPECT_EQ(STC::TryParseDouble("2,5"), 2.5);
}

TEST(FloatParsers, SingleIsReadAsSingle)
{
    EXPECT_EQ(STC::ParseSingle("1,5").value, 1.5f);
    auto bad = STC::ParseSingle("abc");
    EXPECT_EQ(bad.value, 0.0f);
    EXPECT_EQ(bad.error, "Value must be a 32-bit floating point number");
    // Beyond the float range the result is infinity with the sign kept, although a double could
    // hold 1e50.
    EXPECT_EQ(STC::ParseSingle("1e50").value, std::numeric_limits<float>::infinity());
    EXPECT_EQ(STC::ParseSingle("-1e50").value, -std::numeric_limits<float>::infinity());
    // The smallest positive float is about 1.4e-45; 1e-46 is less than half of it and rounds to 0,
    // while the next text rounds to that smallest value.
    EXPECT_EQ(STC::ParseSingle("1e-46").value, 0.0f);
    EXPECT_EQ(STC::ParseSingle("1.4e-45").value, std::numeric_limits<float>::denorm_min());
    // Read as double and then narrowed this would round twice and land one step off.
    EXPECT_EQ(STC::ParseSingle("1.00000005960464477550").value, 1.00000011920928955078125f);
    EXPECT_EQ(STC::TryParseSingle("0,1"), 0.1f);
    // Hex floating point, which strtof would accept, is not part of the grammar.
    EXPECT_FALSE(STC::TryParseSingle("0x1p3"));
}

TEST(OtherParsers, BooleanBytesAndHexChar)
{
    EXPECT_EQ(Outcome(STC::ParseBoolean(" true ")), "1");
    EXPECT_EQ(Outcome(STC::ParseBoolean("FALSE")), "0");
    // Length 6 covers "True" and two NULs, which are ignored as they are for numbers.
    EXPECT_EQ(Outcome(STC::ParseBoolean(std::string_view("True\0\0", 6))), "1");
    EXPECT_EQ(Outcome(STC::ParseBoolean("yes")), Err("Value must be a boolean value (True or False)"));
    EXPECT_EQ(Outcome(STC::ParseBoolean("")), Err("Value must be a boolean value (True or False)"));

    struct Case
    {
        const char* text;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Tabs and line breaks are skipped here, including U+2028, the three bytes before "3d";
    // HexStringToByteArray refuses a tab. "0x10" has an even length, so it fails because of the x
    // and not the count. Empty text is a valid array of no bytes.
    const Case cases[] = {
        {"0a 1B\n2c", {0x0A, 0x1B, 0x2C}, nullptr},
        {"0a\t1B\r\n2c\xE2\x80\xA8" "3d", {0x0A, 0x1B, 0x2C, 0x3D}, nullptr},
        {"ABC", {}, "A hex string must contain an even number of hex digits"},
        {"0G", {}, "A hex string must contain only hex digits: 0-9 and A-F"},
        {"??", {}, "A hex string must contain only hex digits: 0-9 and A-F"},
        {"0x10", {}, "A hex string must contain only hex digits: 0-9 and A-F"},
        {"", {}, nullptr},
    };
    for (const Case& c : cases) {
        auto r = STC::ParseByteArray(c.text);
        EXPECT_EQ(r.value, c.bytes) << c.text;
        // A null in the table means no error is expected; both sides become empty text for the
        // comparison.
        EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.text;
    }

    // The result is the digit's value from 0 to 15, with -1 for a character that is no hex digit.
    EXPECT_EQ(STC::TryParseHexChar('g'), -1);
    EXPECT_EQ(STC::TryParseHexChar('F'), 15);
    EXPECT_EQ(STC::TryParseHexChar('f'), 15);
    EXPECT_EQ(STC::TryParseHexChar('9'), 9);
    EXPECT_EQ(STC::TryParseHexChar(U'\uFF11'), -1); // a full-width digit is no hex digit
}

// The automatic type choice of the scanner tries the parsers in this order.
TEST(IntegerParsers, AutoTypeOrderFindsTheSmallestType)
{
    // The first parser that accepts the text wins, so the order is the rule. Float must come last
    // because it accepts whole numbers too and would otherwise take "200".
    auto pick = [](const char* text) -> std::string {
        if (STC::ParseByte(text).ok()) return "Byte";
        if (STC::ParseSByte(text).ok()) return "SByte";
        if (STC::ParseInt16(text).ok()) return "Int16";
        if (STC::ParseUInt16(text).ok()) return "UInt16";
        if (STC::ParseInt32(text).ok()) return "Int32";
        if (STC::ParseUInt32(text).ok()) return "UInt32";
        if (STC::ParseInt64(text).ok()) return "Int64";
        if (STC::ParseUInt64(text).ok()) return "UInt64";
        if (STC::ParseSingle(text).ok()) return "Float";
        return "none";
    };
    // 200 would also fit Int16, but Byte is asked first. -5 fails Byte for its sign and stops at
    // SByte; 300 is too big for both and becomes Int16.
    EXPECT_EQ(pick("200"), "Byte");
    EXPECT_EQ(pick("-5"), "SByte");
    EXPECT_EQ(pick("300"), "Int16");
    // 40000 is above 32767 but within 65535. 3000000000 likewise passes the Int32 maximum of
    // 2147483647 and still fits UInt32.
    EXPECT_EQ(pick("40000"), "UInt16");
    EXPECT_EQ(pick("3000000000"), "UInt32");
    EXPECT_EQ(pick("1,5"), "Float");
}

} // namespace
