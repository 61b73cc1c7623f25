/*
 * Writes texts as typed values into a live target through LinuxApi::Write and compares the
 * returned error and the bytes held afterwards. An empty optional means that no error was
 * reported. The planted bytes are put back before each row, so rows do not depend on each other
 * and a rejected text must leave memory as it was.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestTarget.h"
#include "process/LinuxApi.h"

namespace {

// Each case writes a text as a value type over the planted 16 bytes (0x00..0x0F) and checks the
// answer and the bytes the target then holds.
TEST(TypedWrite, ParsesByTypeAndWritesTheBytes)
{
    TestTarget target;
    const auto memory = TargetMemory::Open(target.Pid(), false);
    ASSERT_NE(memory, nullptr);
    const uint64_t at = target.Address("bytes");
    const std::vector<uint8_t> planted = target.Peek(at, 16);

    struct Case {
        ValueDataType type;
        const char* text;
        // The field length in characters for the text rows; the other rows pass 0.
        int length;
        std::optional<std::string> error;
        // An empty list covers rejected texts and also Pointer, which reports no error yet changes
        // nothing.
        std::vector<uint8_t> written; // the leading bytes afterwards (empty: unchanged)
    };
    // Numbers are stored with the low byte first, so the float 1, 0x3F800000, reads 00 00 80 3F.
    // Text is cut or zero-padded to its length: "abc" at length 5 fills five bytes, and the sixth
    // is still the planted 5. UnicodeString uses two bytes per character, so length 5 covers ten
    // bytes and the planted 10 follows. That extra byte in the expectation catches a write that
    // runs too far.
    const Case cases[] = {
        {ValueDataType::Byte, "200", 0, std::nullopt, {200}},
        {ValueDataType::ByteHex, "0xFF", 0, std::nullopt, {0xFF}},
        {ValueDataType::Byte, "300", 0, "Value must be between 0 and 255 (0xFF) inclusive", {}},
        {ValueDataType::SByte, "-2", 0, std::nullopt, {0xFE}},
        {ValueDataType::Int16, "-2", 0, std::nullopt, {0xFE, 0xFF}},
        {ValueDataType::UInt16, "65535", 0, std::nullopt, {0xFF, 0xFF}},
        {ValueDataType::Int32Hex, "10", 0, std::nullopt, {0x10, 0, 0, 0}},
        {ValueDataType::Int32Hex, "0x10", 0, std::nullopt, {0x10, 0, 0, 0}},
        {ValueDataType::Int32, "-1", 0, std::nullopt, {0xFF, 0xFF, 0xFF, 0xFF}},
        {ValueDataType::UInt32, "4294967295", 0, std::nullopt, {0xFF, 0xFF, 0xFF, 0xFF}},
        {ValueDataType::Int64, "-2", 0, std::nullopt, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ValueDataType::UInt64, "1", 0, std::nullopt, {1, 0, 0, 0, 0, 0, 0, 0}},
        {ValueDataType::Float, "1", 0, std::nullopt, {0, 0, 0x80, 0x3F}},
        {ValueDataType::Double, "-2", 0, std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {ValueDataType::Bits, "101", 0, std::nullopt, {5}},
        {ValueDataType::Bits, "12", 0, "Could not convert 12 to 8 Bits", {}},
        {ValueDataType::ByteArray, "AA BB", 0, std::nullopt, {0xAA, 0xBB}},
        {ValueDataType::String, "abc", 5, std::nullopt, {0x61, 0x62, 0x63, 0, 0, 5}},
        {ValueDataType::String, "abcdef", 3, std::nullopt, {0x61, 0x62, 0x63, 3}},
        {ValueDataType::UnicodeString, "abc", 5, std::nullopt, {0x61, 0, 0x62, 0, 0x63, 0, 0, 0, 0, 0, 10}},
        {ValueDataType::Pointer, "1234", 0, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(static_cast<int>(c.type)));
        target.Poke(at, planted);
        EXPECT_EQ(LinuxApi::Write(*memory, at, c.type, c.text, c.length), c.error);
        const auto now = target.Peek(at, 16);
        if (c.written.empty()) {
            EXPECT_EQ(now, planted);
        } else {
            EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.begin() + static_cast<long>(c.written.size())), c.written);
        }
    }

    // A value that parses but cannot be written is an error, not a success.
    const uint64_t gone = target.Map(4096, "rw-");
    // Mapping and then unmapping a page gives an address that is known to be unmapped, so the text
    // parses and just the transfer fails.
    target.Unmap(gone, 4096);
    EXPECT_EQ(LinuxApi::Write(*memory, gone, ValueDataType::Int32, "5", 0), std::string(LinuxApi::WriteFailedMessage));
}

} // namespace
