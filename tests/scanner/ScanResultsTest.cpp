/*
 * Tests how scan hits are counted, shown, stored and passed between threads. The HitStore tests
 * build HitChunk objects from offsets relative to a base address plus the bytes found there, read
 * both back, and finally hand many chunks to a store that must order them. The queue test is the
 * one that starts threads of its own. No test depends on state left by another, so they may run in
 * any order.
 */
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scanner/FoundText.h"
#include "scanner/HitStore.h"
#include "scanner/ScanProgress.h"
#include "scanner/ScanResult.h"
#include "scanner/ScannerQueue.h"

TEST(FoundText, GroupsDigitsAndShowsTheLimitFirst)
{
    // The first argument is the number of hits, the second the display limit. A count equal to the
    // limit is still shown plainly; above it the limit comes first and the real count follows in
    // brackets, so 60000 gives "50,000 (60,000)".
    EXPECT_EQ(FoundText::Format(0, 50000), "0");
    EXPECT_EQ(FoundText::Format(1234, 50000), "1,234");
    EXPECT_EQ(FoundText::Format(50000, 50000), "50,000");
    EXPECT_EQ(FoundText::Format(60000, 50000), "50,000 (60,000)");
    // Five billion does not fit in 32 bits, so this row fails if the count is narrowed on the way.
    EXPECT_EQ(FoundText::Format(5000000000ull, 50000), "50,000 (5,000,000,000)");
}

TEST(ScanProgress, PercentTimeTextAndReset)
{
    ScanProgress p;
    EXPECT_EQ(p.TotalScanResultsString(), "0");
    // Each row is a done/total pair and the percentage it must give, applied in turn to one
    // object. 16 of 32 is 50, but a finished 32 of 32 falls back to 0 rather than staying at 100.
    // A total of 0 must give 0, not the result of a division by zero.
    const std::pair<std::pair<double, double>, double> cases[] = {
        {{16, 32}, 50}, {{32, 32}, 0}, {{5, 0}, 0}, {{1, 4}, 25}};
    for (const auto& [in, out] : cases) {
        p.UpdateProgress(in.first, in.second);
        EXPECT_DOUBLE_EQ(p.Progress(), out);
    }
    using namespace std::chrono;
    // Hours are dropped from the text, not carried into the minutes: 1h 2m 3s 4ms reads "02m 03s
    // 004ms". The padding is two digits for minutes and seconds and three for milliseconds.
    p.SetScanTime(hours(1) + minutes(2) + seconds(3) + milliseconds(4));
    EXPECT_EQ(p.FormattedScanTime(), "02m 03s 004ms");
    p.SetScanTime(seconds(3) + milliseconds(4));
    EXPECT_EQ(p.FormattedScanTime(), "00m 03s 004ms");
    p.SetIsBusy(true);
    p.Reset();
    // Reset does not restore the starting text: a new object shows "0", a reset one shows nothing.
    EXPECT_EQ(p.TotalScanResultsString(), "");
    EXPECT_FALSE(p.IsBusy());
    EXPECT_EQ(p.ScanTime().count(), 0);
}

namespace {

std::vector<uint32_t> OffsetsOf(const HitChunk& c)
{
    std::vector<uint32_t> out;
    c.Offsets(out);
    return out;
}

} // namespace

TEST(HitStore, EachChunkTakesItsSmallestFormAndGivesTheHitsBack)
{
    constexpr uint32_t span = 512000;
    std::vector<uint8_t> piece(span);
    for (uint32_t i = 0; i < span; i += 4) {
        // A different value at every aligned position, so no two hits in a chunk are equal unless
        // a case overwrites them. The largest, 511996 * 7 = 3583972, fits an int32_t.
        const int32_t v = static_cast<int32_t>(i * 7);
        std::memcpy(piece.data() + i, &v, 4);
    }
    // sameValue tells the loop to overwrite the hits' bytes with zeros; bitmap and uniform are the
    // forms the chunk is expected to choose.
    struct Case {
        const char* name;
        std::vector<uint32_t> offsets;
        bool sameValue, bitmap, uniform;
    };
    std::vector<uint32_t> every, sparse;
    for (uint32_t i = 0; i < span; i += 4)
        every.push_back(i);
    // This gives 512000 / 4096 = 125 hits among 128000 possible positions. One bit per position
    // would cost 16000 bytes, far more than a list of 125 offsets, so no bitmap is expected.
    for (uint32_t i = 0; i < span; i += 4096)
        sparse.push_back(i);
    // A single hit counts as uniform because there is no other value to differ from. Its offset
    // 511996 is the last position where four bytes still fit in the span.
    const Case cases[] = {
        {"sparse, differing", sparse, false, false, false},
        {"dense, differing", every, false, true, false},
        {"dense, one value", every, true, true, true},
        {"one hit", {511996}, false, false, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the zeros written for one case out of the next.
        std::vector<uint8_t> data = piece;
        if (c.sameValue)
            for (const uint32_t o : c.offsets)
                std::memset(data.data() + o, 0, 4);
        const HitChunk chunk = HitChunk::FromPiece(0x10000, span, 4, 4, c.offsets, data.data());
        EXPECT_EQ(chunk.IsBitmap(), c.bitmap) << c.name;
        EXPECT_EQ(chunk.IsUniform(), c.uniform) << c.name;
        // This has to be an ASSERT: the loop below indexes the chunk by the expected count, which
        // is only valid if the chunk holds that many hits.
        ASSERT_EQ(OffsetsOf(chunk), c.offsets) << c.name;
        // Value takes the index of a hit, not its offset. A uniform chunk must answer for every
        // index as well.
        for (uint32_t i = 0; i < c.offsets.size(); ++i)
            ASSERT_EQ(std::memcmp(chunk.Value(i), data.data() + c.offsets[i], 4), 0) << c.name << " hit " << i;
    }
}

TEST(HitStore, RunsOfHitsGiveTheSameChunkAsHitByHit)
{
    // Runs of consecutive positions are built whole: holes and differing values at a run's or
    // the chunk's ends, runs across bitmap bytes, and overlapping pattern hits.
    constexpr uint32_t span = 4096;
    struct Case {
        const char* name;
        // step is the distance between possible positions and size the length of a value. With
        // step 1 and size 5, neighbouring hits share four bytes.
        uint32_t step, size;
        std::vector<uint32_t> offsets;
        // These are indexes into offsets, not byte offsets: 1023 is the last of the 4096 / 4 =
        // 1024 positions.
        std::vector<uint32_t> differ; // hits whose value differs from the others
    };
    // The end is exclusive: range(12, 100, 4) runs from 12 to 96 and has 22 entries. Index 21 is
    // therefore the end of the first short run.
    auto range = [](uint32_t from, uint32_t to, uint32_t step) {
        std::vector<uint32_t> v;
        for (uint32_t i = from; i < to; i += step)
            v.push_back(i);
        return v;
    };
    std::vector<uint32_t> every = range(0, span, 4), holes = every, runs = range(12, 100, 4);
    holes.erase(holes.begin());
    holes.pop_back();
    // The first offset is already gone, so index 500 is offset 2004, a hole well inside the chunk.
    holes.erase(holes.begin() + 500);
    // These 75 offsets take indexes 22 to 96, which is why range(22, 97, 1) marks this whole run
    // as differing. The lone 4092 added afterwards is index 97, the last position of the chunk.
    for (const uint32_t o : range(2000, 2300, 4))
        runs.push_back(o);
    runs.push_back(4092);
    const Case cases[] = {
        {"every position", 4, 4, every, {}},
        {"every position, first differs", 4, 4, every, {0}},
        {"every position, last differs", 4, 4, every, {1023}},
        {"holes at both ends and inside", 4, 4, holes, {}},
        {"short runs, one differs at a run's end", 4, 4, runs, {21}},
        {"short runs, a whole run differs", 4, 4, runs, range(22, 97, 1)},
        {"Int64 every position, last differs", 8, 8, range(0, span, 8), {511}},
        {"overlapping pattern hits", 1, 5, range(100, 300, 1), {}},
        {"overlapping pattern hits, one differs", 1, 5, range(100, 300, 1), {150}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> piece(span + 8, 0x5A);
        // Only the last byte of a value is changed, so a comparison that stops short of the full
        // size would miss it. In the overlapping case, hit 150 starts at 250 and its changed byte
        // 254 also belongs to the hits at 251 to 254.
        for (const uint32_t k : c.differ)
            piece[c.offsets[k] + c.size - 1] = 0x11;
        std::vector<uint8_t> values;
        // Values are packed one after another in hit order, so hit i starts at i * size.
        // Overlapping hits get their shared bytes copied once per hit.
        for (const uint32_t o : c.offsets)
            values.insert(values.end(), piece.begin() + o, piece.begin() + o + c.size);
        const HitChunk fromPiece = HitChunk::FromPiece(0x20000, span, c.step, c.size, c.offsets, piece.data());
        const HitChunk fromValues = HitChunk::FromValues(0x20000, span, c.step, c.size, c.offsets, values.data());
        // Overlapping hits share bytes: a differing byte there may make the neighbours differ too.
        const bool uniform = c.differ.empty();
        const HitChunk fromUniform = HitChunk::FromUniform(0x20000, span, c.step, c.size, c.offsets, values.data());
        for (const HitChunk* chunk : {&fromPiece, &fromValues, &fromUniform}) {
            // A uniform chunk cannot give back differing values, so that way of building is
            // checked only where all hits are equal.
            if (chunk == &fromUniform && !uniform)
                continue;
            EXPECT_EQ(chunk->IsUniform(), uniform) << c.name;
            ASSERT_EQ(OffsetsOf(*chunk), c.offsets) << c.name;
            for (uint32_t i = 0; i < c.offsets.size(); ++i)
                ASSERT_EQ(std::memcmp(chunk->Value(i), values.data() + i * c.size, c.size), 0)
                    << c.name << " hit " << i;
        }
    }
}

TEST(HitStore, OrdersChunksByAddressAndStaysSmall)
{
    // 10,000,000 Int32 hits of differing values, 1 in 4 elements of 512000-byte pieces.
    HitStore store(ValueDataType::Int32, 4, 4);
    std::vector<HitChunk> chunks;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 512000; i += 16)
        offsets.push_back(i);
    std::vector<uint8_t> piece(512000);
    // The bytes vary along the piece so that the hits of a chunk differ and the values must really
    // be stored; a uniform chunk would make the memory limit below too easy.
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<uint8_t>(i * 31 + 7);
    // There are 512000 / 16 = 32000 hits per piece, so 10,000,000 / 32000 + 1 = 313 pieces, or
    // 10,016,000 hits.
    const size_t pieces = 10'000'000 / offsets.size() + 1;
    // Chunks are added from the highest address down, so the store has to sort them.
    for (size_t k = pieces; k-- > 0;)
        chunks.push_back(HitChunk::FromPiece(0x100000000ull + k * 512000, 512000, 4, 4, offsets, piece.data()));
    // A chunk without hits, at the lowest address of all. It must be dropped: the count stays at
    // pieces, and the first hit is not looked for here.
    chunks.push_back(HitChunk::FromPiece(0x1000, 4096, 4, 4, {}, piece.data()));
    store.SetChunks(std::move(chunks));
    EXPECT_EQ(store.ChunkCount(), pieces);
    EXPECT_EQ(store.Count(), pieces * offsets.size());
    // Twelve bytes is what a plain 64-bit address and a four-byte value would take per hit.
    EXPECT_LE(static_cast<double>(store.MemoryBytes()) / static_cast<double>(store.Count()), 12.0);

    const auto first = store.First(3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].Address, 0x100000000ull);
    EXPECT_EQ(first[1].Address, 0x100000000ull + 16);
    EXPECT_EQ(first[2].Value, (std::vector<uint8_t>(piece.begin() + 32, piece.begin() + 36)));
    for (size_t i = 1; i < store.ChunkCount(); ++i)
        ASSERT_LT(store.Chunk(i - 1).Base(), store.Chunk(i).Base());
}

TEST(ScannerQueue, ManyProducersAndConsumersGetEveryItemOnceInOrderPerProducer)
{
    ScannerQueue<int64_t> q;
    constexpr int producers = 8, perProducer = 100000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&q, p] {
            // The producer goes into the upper 32 bits and the running number into the lower ones,
            // so producer 2 with number 5 is 0x200000005. Shifting right by 32 gives the producer
            // back.
            for (int i = 0; i < perProducer; ++i)
                q.Enqueue(static_cast<int64_t>(p) << 32 | i);
        });
    std::vector<std::vector<int64_t>> seen(producers);
    std::atomic<int> taken{0};
    std::mutex seenMutex;
    std::vector<std::thread> consumers;
    for (int c = 0; c < producers; ++c)
        consumers.emplace_back([&] {
            std::vector<int64_t> mine;
            int64_t item;
            // A failed TryDequeue means only that the queue is empty at that moment, since
            // producers may still be running. Consumers therefore stop on the shared count of
            // taken items.
            while (taken.load() < producers * perProducer) {
                if (q.TryDequeue(item)) {
                    mine.push_back(item);
                    ++taken;
                }
            }
            // Items are collected locally and merged under the lock once, so the lock does not
            // serialise the consumers while they compete for the queue.
            std::lock_guard lock(seenMutex);
            for (const int64_t v : mine)
                seen[v >> 32].push_back(v);
        });
    for (auto& t : threads)
        t.join();
    for (auto& t : consumers)
        t.join();
    EXPECT_EQ(q.Count(), 0u);
    // The consumers' batches are joined in whatever order they finish, so order means nothing
    // here. The full count with no duplicates shows that each item arrived exactly once.
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(perProducer));
        std::set<int64_t> unique(s.begin(), s.end());
        EXPECT_EQ(unique.size(), s.size());
    }
    // FIFO per producer, seen from one consumer.
    for (int i = 0; i < 100; ++i)
        q.Enqueue(i);
    // The snapshot must be a copy that takes nothing out: it keeps 100 items after the next
    // Enqueue, and the loop below still dequeues 0 to 100.
    const std::vector<int64_t> snapshot = q.ToArray();
    q.Enqueue(100);
    EXPECT_EQ(snapshot.size(), 100u);
    int64_t item = -1;
    for (int i = 0; i <= 100; ++i) {
        ASSERT_TRUE(q.TryDequeue(item));
        EXPECT_EQ(item, i);
    }
    EXPECT_FALSE(q.TryDequeue(item));
    std::vector<int64_t> small(2);
    q.Enqueue(1);
    q.Enqueue(2);
    q.Enqueue(3);
    // Three items do not fit into two places, and CopyTo must throw rather than copy a part.
    EXPECT_THROW(q.CopyTo(small, 0), std::invalid_argument);
    q.Clear();
    EXPECT_EQ(q.Count(), 0u);
    q.Enqueue(5);
    EXPECT_EQ(q.Count(), 1u);
}

TEST(ScanResult, TextsOfEachKindOfHit)
{
    struct Case {
        InternalScanResultNew hit;
        const char *address, *value;
    };
    // Bytes are in memory order, lowest first. The Hex types still show decimal text, signed for
    // Int16Hex (FE FF is -2) and unsigned for ByteHex (C8 is 200). The last field is the length in
    // bytes for texts and byte arrays, so the two UTF-16 characters "ab" have 4; it is 0 for the
    // fixed-size types.
    const Case cases[] = {
        {{0xABC, {0xFF, 0, 0, 0}, ValueDataType::Int32Hex, 0}, "ABC", "255"},
        {{0x1000, {0xFE, 0xFF}, ValueDataType::Int16Hex, 0}, "1000", "-2"},
        {{0x10, {0xC8}, ValueDataType::ByteHex, 0}, "10", "200"},
        {{0x7FFE0000, {0x8B, 0x45}, ValueDataType::ByteArray, 2}, "7FFE0000", "8B 45"},
        {{0x20, {'a', 'b', 'c'}, ValueDataType::String, 3}, "20", "abc"},
        {{0x30, {'a', 0, 'b', 0}, ValueDataType::UnicodeString, 4}, "30", "ab"},
        {{0x40, {0, 0, 0xC0, 0x3F}, ValueDataType::Float, 0}, "40", "1.5"},
        {{0x50, {5, 0, 0, 0}, ValueDataType::Bits, 0}, "50", "5"},
    };
    for (const Case& c : cases) {
        const ScanResult r(c.hit);
        EXPECT_EQ(r.AddressHex().toStdString(), c.address);
        EXPECT_EQ(r.Value().toStdString(), c.value) << c.address;
        // A new result starts with its previous value equal to its value, so it does not count as
        // changed.
        EXPECT_EQ(r.PreviousValue(), r.Value());
        EXPECT_FALSE(r.HasValueChanged());
    }
}
