#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestTarget.h"
#include "process/LinuxApi.h"
#include "process/MemoryEngine.h"
#include "values/StringUtils.h"

namespace {

using VT = ValueDataType;

// The table's typed write into the running target, checked through the target's own view.
TEST(TypedWrite, ParsesByTypeAndWritesIntoTheTarget)
{
    TestTarget target;
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    auto write = [&](const char* name, VT type, const char* text, int64_t length = 0) {
        return LinuxApi::Write(target.Address(name), type, text, length).value_or("ok");
    };

    EXPECT_EQ(write("u8", VT::Byte, "300"), "Value must be between 0 and 255 (0xFF) inclusive");
    EXPECT_EQ(target.Get("u8"), std::to_string(Planted::U8)); // nothing written
    EXPECT_EQ(write("u8", VT::Byte, "0x7F"), "ok");
    EXPECT_EQ(target.Get("u8"), "127");
    EXPECT_EQ(write("u8", VT::Bits, "101"), "ok");
    EXPECT_EQ(target.Get("u8"), "5");
    EXPECT_EQ(write("u8", VT::Bits, "12"), "Could not convert 12 to 8 Bits");

    EXPECT_EQ(write("i32", VT::Int32Hex, "10"), "ok"); // hex types read hex, as they are shown
    EXPECT_EQ(target.Get("i32"), "16");
    EXPECT_EQ(write("i32", VT::Int32, "-2"), "ok");
    EXPECT_EQ(target.Get("i32"), "-2");
    EXPECT_EQ(write("i16", VT::Int16Hex, "FFFE"), "ok");
    EXPECT_EQ(target.Get("i16"), "-2");
    EXPECT_EQ(write("i64", VT::Int64, "9223372036854775808"), "The value is too big");
    EXPECT_EQ(write("f32", VT::Float, "1,5"), "ok");
    EXPECT_EQ(target.Get("f32"), "1.5");
    EXPECT_EQ(write("f64", VT::Double, "-0.25"), "ok");
    EXPECT_EQ(target.Get("f64"), "-0.25");
    EXPECT_EQ(write("bytes", VT::ByteArray, "AA BB"), "ok");
    EXPECT_EQ(target.Peek(target.Address("bytes"), 3), (std::vector<uint8_t>{0xAA, 0xBB, 0x02}));

    // Texts fill exactly the entry's length: padded with NULs, never written past it.
    const uint64_t str = target.Address("str");
    EXPECT_EQ(write("str", VT::String, "abc", 5), "ok");
    EXPECT_EQ(target.Peek(str, 6), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, ' '}));
    EXPECT_EQ(write("str", VT::String, "WXYZW", 2), "ok");
    EXPECT_EQ(target.Peek(str, 3), (std::vector<uint8_t>{'W', 'X', 'c'}));
    EXPECT_EQ(write("wstr", VT::UnicodeString, "ab", 3), "ok");
    EXPECT_EQ(target.Peek(target.Address("wstr"), 8), (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0, 'l', 0}));

    const std::vector<uint8_t> before = target.Peek(target.Address("u64"), 8);
    EXPECT_EQ(write("u64", VT::Pointer, "123"), "ok");
    EXPECT_EQ(target.Peek(target.Address("u64"), 8), before);

    // A parsed value that cannot be written is reported, not taken for success.
    EXPECT_EQ(LinuxApi::Write(0x10, VT::Int32, "5", 0), std::string(LinuxApi::WriteFailedMessage));
}

// The address input dialog's verifier, against the program's hub.
TEST(StringAddressValidation, NonZeroAddressesAreValid)
{
    TestTarget target;
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    EXPECT_EQ(StringUtils::StringAddressValidation("$process+10"), "");
    EXPECT_EQ(StringUtils::StringAddressValidation("zz"), "zz is an invalid address");
    EXPECT_EQ(StringUtils::StringAddressValidation("5-10"), "5-10 is an invalid address");
    EXPECT_EQ(StringUtils::StringAddressValidation(""), " is an invalid address");
}

} // namespace
