/*
 * Checks the byte side of the value conversions: how many bytes a type takes, what text its bytes
 * show, how values become little endian bytes and return, and how bits and encoded text are
 * handled. Inputs are written as hex text, turned into bytes by one helper, converted, and reduced
 * to display text by another, so tables can compare plain strings. Two readers are covered with
 * different length rules: one works on a table entry that has room for a terminator, the other on
 * scan results of exactly the given length. Impossible reads are expected to give an empty
 * optional, not an exception.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/BitFields.h"
#include "values/ByteForms.h"
#include "values/EightBits.h"
#include "values/HexStrings.h"
#include "values/TextEncoding.h"
#include "values/ValueDisplay.h"
#include "values/ValueSize.h"

namespace {

using VT = ValueDataType;

// Use it with well-formed hex only, since the result is dereferenced without a check. Empty text
// gives no bytes.
std::vector<uint8_t> Hex(std::string_view text)
{
    return *ValueConverter::HexStringToByteArray(text);
}

// The text a cell shows for the display object; "<out of range>" when the conversion refused.
std::string Shown(const std::optional<DisplayValue>& v)
{
    // Keeps a refusal apart from a value that is present but shows empty text, which several rows
    // expect.
    return v ? DisplayText(*v) : "<out of range>";
}

TEST(ValueSize, FixedAndVariableTypes)
{
    struct Case
    {
        VT type;
        int64_t length;
        // Matters to Pointer alone in these rows, where it brings the size from 8 down to 4.
        bool is32;
        int64_t size;
    };
    // Variable types add one byte to their data: String 5 gives 5 + 1 = 6 and UnicodeString 5
    // gives 5 * 2 + 1 = 11. Fixed types ignore the length, so Int32 with -5 is still 4. Type
    // numbers outside the known range count as one byte, and a refused length gives 0.
    const Case cases[] = {
        {VT::ByteHex, 0, false, 1},      {VT::SByte, 9, false, 1},       {VT::Int16Hex, 0, false, 2},
        {VT::UInt16, 0, false, 2},       {VT::Int32, 0, false, 4},       {VT::Float, 0, false, 4},
        {VT::Int64Hex, 0, false, 8},     {VT::Double, 0, false, 8},      {VT::Bits, 0, false, 1},
        {VT::ByteArray, 3, false, 4},    {VT::String, 5, false, 6},      {VT::UnicodeString, 5, false, 11},
        {VT::Pointer, 0, false, 8},      {VT::Pointer, 0, true, 4},      {static_cast<VT>(19), 0, false, 1},
        {static_cast<VT>(-1), 7, false, 1},
        // Lengths a damaged table file could carry are refused instead of overflowing.
        {VT::String, -5, false, 0},      {VT::UnicodeString, int64_t{1} << 40, false, 0},
        {VT::ByteArray, StaticHelpers::MaxValueLength, false, StaticHelpers::MaxValueLength + 1},
        {VT::Int32, -5, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaticHelpers::DataTypeToMemorySize(c.type, c.length, c.is32), c.size)
            << static_cast<int>(c.type) << " length " << c.length;
}

TEST(ByteToValue, EveryTypeShowsItsText)
{
    struct Case
    {
        const char* bytes;
        VT type;
        // -1 means that no length is given and the bytes are used as they are. With 3, the fourth
        // byte of the ByteArray row is left out.
        int64_t length;
        bool is32;
        const char* text;
    };
    // Hex types show the raw bits without a sign or leading zeros, so 0A is "A". Too few bytes are
    // treated in two ways: Int16 and Double refuse, while Pointer shows "0", with the needed count
    // being eight bytes, or four when is32 is set.
    const Case cases[] = {
        {"0A", VT::ByteHex, -1, false, "A"},
        {"FF", VT::ByteHex, -1, false, "FF"},
        {"FF", VT::Byte, -1, false, "255"},
        {"FF", VT::SByte, -1, false, "-1"},
        {"41", VT::Byte, -1, false, "65"}, // a number, never the character 'A'
        {"FE FF", VT::Int16Hex, -1, false, "FFFE"},
        {"FE FF", VT::Int16, -1, false, "-2"},
        {"FE FF", VT::UInt16, -1, false, "65534"},
        {"FE FF FF FF", VT::Int32Hex, -1, false, "FFFFFFFE"},
        {"FE FF FF FF", VT::Int32, -1, false, "-2"},
        {"FE FF FF FF", VT::UInt32, -1, false, "4294967294"},
        {"10 00 00 00 00 00 00 00", VT::Int64Hex, -1, false, "10"},
        {"FF FF FF FF FF FF FF FF", VT::Int64, -1, false, "-1"},
        {"FF FF FF FF FF FF FF FF", VT::UInt64, -1, false, "18446744073709551615"},
        {"00 00 C0 3F", VT::Float, -1, false, "1.5"},
        {"CD CC CC 3D", VT::Float, -1, false, "0.1"},
        {"9A 99 99 99 99 99 B9 3F", VT::Double, -1, false, "0.1"},
        {"01 02", VT::Bits, -1, false, ""},
        {"0A 1B 2C", VT::ByteArray, -1, false, "0A 1B 2C"},
        {"0A 1B 2C 00", VT::ByteArray, 3, false, "0A 1B 2C"},
        {"78 56 34 12 00 00 00 00", VT::Pointer, -1, false, "P-> 0x12345678"},
        {"FE FF FF FF FF FF FF FF", VT::Pointer, -1, false, "P-> 0xFFFFFFFFFFFFFFFE"},
        {"FE FF FF FF", VT::Pointer, -1, true, "P-> 0xFFFFFFFE"},
        {"78 56", VT::Pointer, -1, false, "0"},
        {"78 56 34", VT::Pointer, -1, true, "0"},
        {"FE", VT::Int16, -1, false, "<out of range>"},
        {"FE FF FF", VT::Double, -1, false, "<out of range>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(ValueConverter::ByteToValue(Hex(c.bytes), c.type, 0, c.length, c.is32)), c.text)
            << c.bytes << " as " << static_cast<int>(c.type);
}

// Display text cannot reveal which type the variant holds, so these checks look at the alternative
// itself. A byte, for instance, must be held as uint8_t.
TEST(ByteToValue, NumbersKeepTheirWidthAndSignedness)
{
    auto v = ValueConverter::ByteToValue(Hex("FE FF"), VT::Int16);
    ASSERT_TRUE(v);
    ASSERT_TRUE(std::holds_alternative<int16_t>(*v));
    EXPECT_EQ(std::get<int16_t>(*v), -2);
    // One byte is too short for a pointer, and the zero that stands in for it is an int32_t, not
    // an address.
    auto p = ValueConverter::ByteToValue(Hex("01"), VT::Pointer);
    ASSERT_TRUE(p && std::holds_alternative<int32_t>(*p));
    auto b = ValueConverter::ByteToValue(Hex("FF"), VT::Byte);
    ASSERT_TRUE(b && std::holds_alternative<uint8_t>(*b));
}

TEST(ByteToValue, TextsEndAtTheirTerminatorAndReplaceBrokenSequences)
{
    struct Case
    {
        const char* bytes;
        VT type;
        int64_t length;
        std::string text;
    };
    // Each broken sequence becomes U+FFFD and reading goes on behind it: in C3 28 the second byte
    // does not continue the first, so it still shows as "(". ED A0 80 would encode a surrogate,
    // which UTF-8 forbids, and gives three replacements. INT64_MAX / 2 + 1 is 2^62, whose doubling
    // into bytes would overflow, so the length has to be limited before it is multiplied.
    const Case cases[] = {
        // The entry reads Length + 1 bytes; the terminator is not shown.
        {"61 62 00", VT::String, -1, "ab"},
        {"61 62 63", VT::String, 2, "ab"},
        {"C3 A9 74 C3 A9 00", VT::String, -1, "\xC3\xA9t\xC3\xA9"},
        {"C3 28", VT::String, -1, "\xEF\xBF\xBD("},
        {"E2 82", VT::String, -1, "\xEF\xBF\xBD"},
        {"ED A0 80", VT::String, -1, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"F0 9F 98 80", VT::String, -1, "\xF0\x9F\x98\x80"},
        {"61 00 62 00", VT::UnicodeString, -1, "ab"},
        // Length * 2 + 1 bytes: the odd byte is terminator room, not a broken character.
        {"61 00 62 00 00", VT::UnicodeString, -1, "ab"},
        {"61 00 62 00 63 00", VT::UnicodeString, 2, "ab"},
        {"3D D8 00 DE", VT::UnicodeString, -1, "\xF0\x9F\x98\x80"},
        {"3D D8 61 00", VT::UnicodeString, -1, "\xEF\xBF\xBD" "a"},
        // A Length beyond the bytes read shows what was read.
        {"61 62", VT::String, INT64_MAX, "ab"},
        {"61 00 62 00", VT::UnicodeString, INT64_MAX, "ab"},
        {"61 00 62 00", VT::UnicodeString, INT64_MAX / 2 + 1, "ab"},
        {"", VT::String, -1, ""},
        {"", VT::Int32, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(ValueConverter::ByteToValue(Hex(c.bytes), c.type, 0, c.length)), c.text) << c.bytes;
}

TEST(GetValueFromByteArray, ScanResultsShowExactlyLengthBytes)
{
    struct Case
    {
        const char* bytes;
        VT type;
        int64_t offset;
        // Counted in bytes even for UnicodeString: 3 covers one whole character and half of the
        // next, which shows as U+FFFD.
        int64_t length;
        std::string text;
    };
    // An offset must lie inside the array: 2 in a two-byte array is refused, as is -1. A length
    // that is too long is cut for texts and byte arrays, but a number that does not fit shows
    // nothing. A negative length gives empty text.
    const Case cases[] = {
        {"41 42 43 00", VT::String, 0, 3, "ABC"},
        {"C3", VT::String, 0, 1, "?"},
        {"0A 1B 2C 00", VT::ByteArray, 0, 3, "0A 1B 2C"},
        {"0A 1B 2C", VT::ByteArray, 1, 9, "1B 2C"}, // length cut to the array
        {"61 00 62", VT::UnicodeString, 0, 3, "a\xEF\xBF\xBD"},
        {"FE FF", VT::Int16Hex, 0, 2, "FFFE"},
        {"00 FE FF", VT::Int16, 1, 2, "-2"},
        {"00 00 C0 3F", VT::Float, 0, 4, "1.5"},
        {"78 56 34 12 00 00 00 00", VT::Pointer, 0, 8, ""},
        {"01", VT::Bits, 0, 1, ""},
        {"01 02", VT::Int32, 0, 2, ""},    // does not fit: no value, no read past the array
        {"01 02", VT::Int16, 1, 2, ""},
        {"", VT::Int32, 0, 4, "0"},
        {"41 42", VT::String, 2, 2, "<out of range>"},
        {"41 42", VT::String, -1, 2, "<out of range>"},
        {"41 42", VT::String, 0, -3, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = Hex(c.bytes);
        EXPECT_EQ(Shown(StaticHelpers::GetValueFromByteArray(&data, c.type, c.offset, c.length)), c.text)
            << c.bytes << " offset " << c.offset;
    }
    // A null array shows nothing, while an empty one gives zero.
    EXPECT_EQ(Shown(StaticHelpers::GetValueFromByteArray(nullptr, VT::Int32, 0, 4)), "");
    std::vector<uint8_t> empty;
    auto zero = StaticHelpers::GetValueFromByteArray(&empty, VT::String, 0, 4);
    // The zero for an empty array is an int32_t even when a String was asked for.
    ASSERT_TRUE(zero && std::holds_alternative<int32_t>(*zero));
}

TEST(ByteForms, LittleEndianBytesAndReadersBack)
{
    EXPECT_EQ(ValueConverter::ToBytes(int32_t{-2}), Hex("FE FF FF FF"));
    // A missing value is written as zeros over the full width of its type, so the byte count does
    // not depend on whether a value is present.
    EXPECT_EQ(ValueConverter::ToBytes(std::optional<float>{}), Hex("00 00 00 00"));
    EXPECT_EQ(ValueConverter::ToBytes(std::optional<double>{}), Hex("00 00 00 00 00 00 00 00"));
    EXPECT_EQ(ValueConverter::ToBytes(std::optional<float>{1.5f}), Hex("00 00 C0 3F"));
    EXPECT_EQ(ValueConverter::ToBytes(1.0), Hex("00 00 00 00 00 00 F0 3F"));
    EXPECT_EQ(ValueConverter::ToBytes(uint16_t{0x1234}), Hex("34 12"));
    EXPECT_EQ(ValueConverter::ToBytes(int8_t{-1}), Hex("FF"));
    EXPECT_EQ(ValueConverter::ToNullableBytes(int16_t{-2}).ToText(), "FE FF");

    // Nine bytes with the number starting at index 1, so the readers must honour the index. Eight
    // bytes from index 1 end exactly at the last byte; from index 2 they would need a tenth.
    const std::vector<uint8_t> d = Hex("00 78 56 34 12 00 00 00 00");
    EXPECT_EQ(ValueConverter::ToInt32(d, 1), 0x12345678);
    EXPECT_EQ(ValueConverter::ToInt64(d, 1), 0x12345678);
    EXPECT_EQ(ValueConverter::ToInt16(d, 7), 0);
    EXPECT_FALSE(ValueConverter::ToInt64(d, 2));  // one byte short
    EXPECT_FALSE(ValueConverter::ToSbyte(d, 9));  // index past the end
    // Index plus four would wrap around to 3 and seem to lie inside the array, so the bounds check
    // must not rely on that sum.
    EXPECT_FALSE(ValueConverter::ToInt32(d, SIZE_MAX));
    // A count of 0 means everything from the index to the end. The count is in bytes, so 2 gives a
    // single UTF-16 character in the next check.
    EXPECT_EQ(ValueConverter::ToUtf8(Hex("61 62 63"), 1, 0), "bc");
    EXPECT_EQ(ValueConverter::ToUnicode(Hex("61 00 62 00"), 0, 2), "a");
    EXPECT_FALSE(ValueConverter::ToUtf8(Hex("61"), 2, 1));

    EXPECT_EQ(ValueConverter::ToUInt64(int64_t{-1}), UINT64_MAX);
    // These conversions carry the bit pattern over and do not round: a numeric conversion would
    // turn 2.5 into 2 and lose the fraction on the way back. Likewise 0x3FC00000 is the bit
    // pattern of 1.5f.
    EXPECT_EQ(ValueConverter::ToDouble(ValueConverter::ToInt64(2.5)), 2.5);
    EXPECT_EQ(ValueConverter::ToFloat(int64_t{0x3FC00000}), 1.5f);
}

// Bytes made from a value show that value's text again.
TEST(ByteForms, RoundTripThroughTheDisplay)
{
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(int16_t{-12345}), VT::Int16)), "-12345");
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(uint32_t{4000000000u}), VT::UInt32)),
              "4000000000");
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(INT64_MIN), VT::Int64)),
              "-9223372036854775808");
    // The hex form shows the bits of the negative number, so no minus sign appears, unlike the
    // decimal form above.
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(INT64_MIN), VT::Int64Hex)),
              "8000000000000000");
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(0.1f), VT::Float)), "0.1");
    EXPECT_EQ(Shown(ValueConverter::ByteToValue(ValueConverter::ToBytes(-1e300), VT::Double)), "-1E+300");
}

TEST(EightBits, BinaryTextUpToTenCharacters)
{
    struct Case
    {
        const char* text;
        std::optional<int32_t> data;
        std::string_view error;
    };
    // The limit of ten characters includes the plus sign, so "+111111111" holds nine ones and
    // gives 511. Ten ones give 1023, more than eight bits can hold, and the parsed number keeps
    // them all.
    const Case cases[] = {
        {"101", 5, {}},
        {"+11", 3, {}},
        {"0", 0, {}},
        {"1111111111", 1023, {}},
        {"+111111111", 511, {}},
        {"11111111111", std::nullopt, EightBits::TooLongText},
        {"12", std::nullopt, EightBits::NotBinaryText},
        {"", std::nullopt, EightBits::NotBinaryText},
        {"+", std::nullopt, EightBits::NotBinaryText},
        {"-1", std::nullopt, EightBits::NotBinaryText},
        {" 1", std::nullopt, EightBits::NotBinaryText},
    };
    for (const Case& c : cases) {
        auto r = EightBits::Parse(c.text);
        // Data must be empty in the failing rows, so a rejected text cannot be mistaken for a
        // parsed 0.
        EXPECT_EQ(r.value.Data, c.data) << c.text;
        EXPECT_EQ(r.error.value_or(""), c.error) << c.text;
    }
}

TEST(BitFields, ReadAndReplaceBitsWithinThirtyTwo)
{
    using ValueConverter::IntegerBitsToInteger;
    using ValueConverter::IntToBitDecimal;
    // The arguments are value, first bit and bit count: 0xF0 from bit 4 over four bits is 15.
    EXPECT_EQ(IntToBitDecimal(0xF0, 4, 4), 15);
    // The full width is an edge case, because shifting a 32-bit number by 32 to build the mask is
    // undefined in C++.
    EXPECT_EQ(IntToBitDecimal(-1, 0, 32), -1);
    // The top bit reads as 1, not -1, so the sign must not spread into the result.
    EXPECT_EQ(IntToBitDecimal(INT32_MIN, 31, 1), 1);
    EXPECT_EQ(IntToBitDecimal(0xF0, 40, 0), 0); // nothing to read
    EXPECT_EQ(IntToBitDecimal(1, 31, 2), std::nullopt);
    EXPECT_EQ(IntToBitDecimal(1, -1, 2), std::nullopt);
    // First bit plus count would overflow int32_t here, so the range check has to work without
    // that overflow.
    EXPECT_EQ(IntToBitDecimal(1, INT32_MAX, INT32_MAX), std::nullopt);

    EXPECT_EQ(IntegerBitsToInteger(0, 3, 8, 2), 0x300);
    // The old bits are cleared before the new ones go in: writing 0 over bits 4 to 7 of all ones
    // leaves 0xFFFFFF0F. Merging with OR alone would leave the value unchanged.
    EXPECT_EQ(IntegerBitsToInteger(-1, 0, 4, 4), static_cast<int32_t>(0xFFFFFF0F));
    EXPECT_EQ(IntegerBitsToInteger(0, 0xFF, 0, 4), 0xF); // only `length` bits of the new value
    EXPECT_EQ(IntegerBitsToInteger(0, 1, 31, 1), INT32_MIN);
    EXPECT_EQ(IntegerBitsToInteger(7, 1, 30, 0), 7);
    EXPECT_EQ(IntegerBitsToInteger(0, 1, 31, 2), std::nullopt);

    EXPECT_EQ(ValueConverter::BitsToInt({true, false, true}), 5);
    // More than 32 bits give 0, not a truncated number.
    EXPECT_EQ(ValueConverter::BitsToInt(std::vector<bool>(33, true)), 0);
    // The bytes are joined little endian into 0x0205 and written without leading zeros. An empty
    // array gives empty text, but a single byte is refused.
    EXPECT_EQ(ValueConverter::ByteArrayToBitsString(Hex("05 02"), 0), "1000000101");
    EXPECT_EQ(ValueConverter::ByteArrayToBitsString({}, 0), "");
    EXPECT_EQ(ValueConverter::ByteArrayToBitsString(Hex("05"), 0), std::nullopt);
}

TEST(TextEncoding, EncodersForTheTextTypes)
{
    // The last character takes two bytes in UTF-8 but is replaced by a single question mark, so
    // the replacement works on characters, not on bytes.
    EXPECT_EQ(TextEncoding::EncodeAscii("ab\xC3\xA9"), Hex("61 62 3F"));
    EXPECT_EQ(TextEncoding::EncodeUtf16Le("a\xC3\xA9"), Hex("61 00 E9 00"));
    // A character above U+FFFF becomes a surrogate pair, high half first, with each half little
    // endian: D83D DE00 is stored as 3D D8 00 DE.
    EXPECT_EQ(TextEncoding::EncodeUtf16Le("\xF0\x9F\x98\x80"), Hex("3D D8 00 DE"));
    EXPECT_EQ(TextEncoding::DecodeUtf16Le(TextEncoding::EncodeUtf16Le("x\xE2\x82\xAC")), "x\xE2\x82\xAC");
}

} // namespace
