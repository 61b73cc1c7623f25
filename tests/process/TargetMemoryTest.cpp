#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestTarget.h"
#include "process/TargetMemory.h"

namespace {

class TargetMemoryTest : public ::testing::Test
{
protected:
    TestTarget target;
    std::shared_ptr<TargetMemory> memory = TargetMemory::Open(target.Pid(), false);
};

// One planted value of each fixed-size type: reading gives the planted value, writing a new one
// is what the target then reports, and reading it back gives it again.
struct TypedCase {
    const char* name;
    std::function<void(const TargetMemory&, uint64_t)> checkPlanted;
    std::function<bool(const TargetMemory&, uint64_t)> writeNew;
    std::string reportedAfterWrite;
};

template <class T>
TypedCase Case(const char* name, T planted, T next, std::string reported)
{
    return {name,
            [planted](const TargetMemory& m, uint64_t a) {
                T value{};
                ASSERT_TRUE(m.ReadValue(a, value));
                EXPECT_EQ(value, planted);
            },
            [next](const TargetMemory& m, uint64_t a) {
                if (!m.WriteValue(a, next))
                    return false;
                T back{};
                return m.ReadValue(a, back) && back == next;
            },
            std::move(reported)};
}

TEST_F(TargetMemoryTest, ReadsAndWritesEveryFixedSizeType)
{
    ASSERT_NE(memory, nullptr);
    const TypedCase cases[] = {
        Case<uint8_t>("u8", Planted::U8, 0x12, "18"),
        Case<int8_t>("i8", Planted::I8, -100, "-100"),
        Case<uint16_t>("u16", Planted::U16, 65535, "65535"),
        Case<int16_t>("i16", Planted::I16, -32768, "-32768"),
        Case<uint32_t>("u32", Planted::U32, 4000000000u, "4000000000"),
        Case<int32_t>("i32", Planted::I32, 987654, "987654"),
        Case<uint64_t>("u64", Planted::U64, 18446744073709551615ull, "18446744073709551615"),
        Case<int64_t>("i64", Planted::I64, -9000000000000000000ll, "-9000000000000000000"),
        Case<float>("f32", Planted::F32, -0.125f, "-0.125"),
        Case<double>("f64", Planted::F64, 1e300, "1.0000000000000001e+300"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t address = target.Address(c.name);
        c.checkPlanted(*memory, address);
        EXPECT_TRUE(c.writeNew(*memory, address));
        EXPECT_EQ(target.Get(c.name), c.reportedAfterWrite);
    }
}

TEST_F(TargetMemoryTest, PointersFollowTheTargetWidth)
{
    ASSERT_NE(memory, nullptr);
    const uint64_t ptr = target.Address("ptr");
    EXPECT_EQ(memory->ReadPointer(ptr), target.Address("i32"));
    // The offset is added to the address, also when negative.
    EXPECT_EQ(memory->ReadPointer(ptr + 8, -8), target.Address("i32"));

    // A 32-bit target reads 4 bytes, widened without sign extension.
    target.Poke(target.Address("bytes"), {0x00, 0x00, 0x00, 0xF7, 0x11, 0x22, 0x33, 0x44});
    TargetMemory narrow(::dup(memory->Descriptor()), true);
    EXPECT_EQ(narrow.ReadPointer(target.Address("bytes")), 0xF7000000u);
    EXPECT_EQ(memory->ReadPointer(target.Address("bytes")), 0x44332211F7000000u);

    const uint64_t unmapped = target.Map(4096, "rw-");
    target.Unmap(unmapped, 4096);
    EXPECT_EQ(memory->ReadPointer(unmapped), 0u);
}

TEST_F(TargetMemoryTest, ByteArraysAndBoundaries)
{
    ASSERT_NE(memory, nullptr);
    std::vector<uint8_t> buf(Planted::BufSize);
    ASSERT_TRUE(memory->Read(target.Address("buf"), buf));
    for (unsigned i = 0; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], Planted::BufByte(i)) << i;

    const std::vector<uint8_t> written = {1, 2, 3, 4, 5};
    EXPECT_TRUE(memory->Write(target.Address("bytes") + 3, written));
    EXPECT_EQ(target.Peek(target.Address("bytes") + 2, 7), (std::vector<uint8_t>{2, 1, 2, 3, 4, 5, 8}));

    // Zero bytes: nothing to transfer, which succeeds.
    EXPECT_TRUE(memory->Read(target.Address("buf"), std::span<uint8_t>()));
    EXPECT_TRUE(memory->Write(target.Address("buf"), std::span<const uint8_t>()));

    // Two pages of which the second is gone: the whole read fails and zero-fills, the bulk read
    // learns how much was there.
    const uint64_t pages = target.Map(8192, "rw-");
    target.Poke(pages + 4092, {9, 9, 9, 9});
    target.Unmap(pages + 4096, 4096);
    std::vector<uint8_t> straddle(16, 0xEE);
    EXPECT_FALSE(memory->Read(pages + 4088, straddle));
    EXPECT_EQ(straddle, std::vector<uint8_t>(16, 0));
    std::vector<uint8_t> some(16, 0xEE);
    EXPECT_EQ(memory->ReadSome(pages + 4088, some), 8);
    EXPECT_EQ(some[4], 9);
    EXPECT_FALSE(memory->Write(pages + 4092, std::vector<uint8_t>(8, 1)));

    // Unmapped and unreachable addresses.
    std::vector<uint8_t> four(4, 0xEE);
    EXPECT_FALSE(memory->Read(pages + 4096, four));
    EXPECT_EQ(four, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(memory->ReadSome(pages + 4096, four), -1);
    EXPECT_FALSE(memory->Write(pages + 4096, four));
    EXPECT_FALSE(memory->Read(0xFFFFFFFFFF600000ull, four));
    EXPECT_FALSE(memory->Read(0xFFFFFFFFFFFFFFFEull, four));
}

TEST_F(TargetMemoryTest, ProtectionOfThePageDoesNotStopTheMemoryFile)
{
    ASSERT_NE(memory, nullptr);
    // /proc/<pid>/mem writes through read-only pages (the kernel forces access), as a memory
    // editor needs for code; the target's own view shows the change.
    const uint64_t page = target.Map(4096, "r--");
    const std::vector<uint8_t> bytes = {0xC3, 0x90};
    EXPECT_TRUE(memory->Write(page, bytes));
    EXPECT_EQ(target.Peek(page, 2), bytes);
}

TEST(TargetMemoryLifetime, AnEndedTargetFailsEveryAccess)
{
    TestTarget target;
    auto memory = TargetMemory::Open(target.Pid(), false);
    ASSERT_NE(memory, nullptr);
    const uint64_t address = target.Address("i32");
    int32_t value = 0;
    ASSERT_TRUE(memory->ReadValue(address, value));
    target.Kill();
    // The kernel then transfers 0 bytes without an error: that must not read as zeros.
    std::vector<uint8_t> four(4, 0xEE);
    EXPECT_FALSE(memory->Read(address, four));
    EXPECT_EQ(memory->ReadSome(address, four), 0);
    EXPECT_FALSE(memory->ReadValue(address, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(memory->WriteValue(address, int32_t{5}));
}

TEST(TargetMemoryLifetime, DescriptorIsCloseOnExecAndClosesWithTheLastHolder)
{
    TestTarget target;
    int error = 0;
    auto memory = TargetMemory::Open(target.Pid(), false, &error);
    ASSERT_NE(memory, nullptr);
    const int fd = memory->Descriptor();
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    auto worker = memory; // a worker still using the old attach
    memory.reset();
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    worker.reset();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);

    EXPECT_EQ(TargetMemory::Open(999999999, false, &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

} // namespace
