/*
 * Checks two steps of reading memory for a pattern scan: splitting an address range into pieces,
 * and handing on the bytes of a range that could be read. The first test is pure address
 * arithmetic on PlanChunks. The second gives ReadReadableStretches a read function over this
 * process's own pages and compares the stretches it reports with the known page layout.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "scanner/aob/ChunkedRegionReader.h"

namespace {

TEST(ChunkedRegionReader, PlansPiecesWithPatternOverlap)
{
    constexpr uint64_t C = AobChunkSize;
    struct Case
    {
        const char* name;
        uint64_t start, end, overlap, readLimit;
        std::vector<RegionChunk> expected;
    };
    // The expected triples are own start, own end and read end. With overlap 3, the first of two
    // pieces owns 0 to C but reads to C + 3, so a four-byte match starting at C - 1 is seen whole.
    // A read limit of 0 leaves the read capped at the end of the range.
    const std::vector<Case> cases{
        {"small region, one piece", 0x1000, 0x2000, 3, 0, {{0x1000, 0x2000, 0x2000}}},
        {"exactly one chunk", 0, C, 3, 0, {{0, C, C}}},
        {"one byte more", 0, C + 1, 3, 0, {{0, C, C + 1}, {C, C + 1, C + 1}}},
        {"two chunks, overlap into the second", 0, 2 * C, 3, 0, {{0, C, C + 3}, {C, 2 * C, 2 * C}}},
        {"one-byte pattern needs no overlap", 0, 2 * C, 0, 0, {{0, C, C}, {C, 2 * C, 2 * C}}},
        {"reads on past end up to the limit", 0, C, 5, C + 2, {{0, C, C + 2}}},
        {"empty", 10, 10, 3, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanChunks(c.start, c.end, c.overlap, C, c.readLimit), c.expected) << c.name;

    // A large extent is covered without gap or double ownership.
    const uint64_t start = 0x7F0000000000ull, end = start + (3ull << 30) + 17;
    const auto chunks = PlanChunks(start, end, 7);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().OwnStart, start);
    EXPECT_EQ(chunks.back().OwnEnd, end);
    // Equality rules out gaps and shared bytes alike, so a match start belongs to one piece.
    for (size_t i = 1; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].OwnStart, chunks[i - 1].OwnEnd);
        EXPECT_LE(chunks[i].ReadEnd, end);
    }
}

// Bytes are read through this process's own /proc/<pid>/mem; page 3 of 5 maps an empty file, so
// the kernel cannot read it, while a PROT_NONE page stays readable through the mem file.
TEST(ChunkedRegionReader, HandsOnOnlyBytesThatWereRead)
{
    const uint64_t page = sysconf(_SC_PAGESIZE);
    auto* b = static_cast<uint8_t*>(
        mmap(nullptr, 5 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(b, MAP_FAILED);
    // 7 is odd, so the values repeat only after 256 bytes and a small shift shows up as wrong
    // bytes.
    for (uint64_t i = 0; i < 5 * page; ++i)
        b[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(mprotect(b + page, page, PROT_NONE), 0);
    const int empty = memfd_create("empty", MFD_CLOEXEC);
    ASSERT_GE(empty, 0);
    ASSERT_NE(mmap(b + 3 * page, page, PROT_READ, MAP_PRIVATE | MAP_FIXED, empty, 0), MAP_FAILED);
    const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(mem, 0);
    size_t calls = 0;
    ReadMemoryFn read = [&](uint64_t address, uint8_t* buf, size_t count) -> size_t {
        ++calls;
        const ssize_t n = pread(mem, buf, count, static_cast<off_t>(address));
        // A failed read returns -1, which would become a huge count if cast to size_t.
        return n > 0 ? static_cast<size_t>(n) : 0;
    };
    const uint64_t base = reinterpret_cast<uint64_t>(b);
    std::vector<uint8_t> buffer;
    std::vector<std::pair<uint64_t, uint64_t>> stretches;
    bool bytesRight = true;
    ReadReadableStretches(read, base + 10, base + 5 * page - 3, buffer,
                          [&](uint64_t a, std::span<const uint8_t> bytes) {
                              for (size_t i = 0; i < bytes.size(); ++i)
                                  bytesRight = bytesRight && bytes[i] == static_cast<uint8_t>((a - base + i) * 7);
                              stretches.emplace_back(a - base, a - base + bytes.size());
                          });
    const std::vector<std::pair<uint64_t, uint64_t>> expected{{10, 3 * page}, {4 * page, 5 * page - 3}};
    EXPECT_EQ(stretches, expected);
    EXPECT_TRUE(bytesRight);
    // One read for each stretch; going page by page would take more.
    EXPECT_EQ(calls, 2u);
    close(mem);
    close(empty);
    munmap(b, 5 * page);
}

}  // namespace
