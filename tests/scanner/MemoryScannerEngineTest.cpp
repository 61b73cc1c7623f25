/*
 * Runs memory scans against a live helper process and checks which addresses, counts, values and
 * error messages come out. The fixture attaches a hub to that process, maps regions in it, narrows
 * the scan bounds to them and plants known bytes. Each scan then goes through the same blocking
 * run, whether it is a first scan or a next one; the engine decides which from its own state, so a
 * test that wants a fresh first scan calls ResetScan before it. Results are read back after the
 * scan has ended. Many offsets sit around multiples of 512000, the chunk size at whose edges hits
 * could be lost or doubled.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestTarget.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "scanner/MemoryScannerEngine.h"

namespace {

const uint64_t kPage = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));

// Copies the object representation, so the bytes have the host's order and exactly the width of T.
// Callers name T where a literal would deduce another type: Bytes<int16_t>(-1234) gives two bytes,
// while a plain -1234 would give the four of an int.
template <class T>
std::vector<uint8_t> Bytes(T value)
{
    std::vector<uint8_t> b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

// A target with regions made for the test, each between unreadable guard pages so that scan
// bounds select exactly it, and the scanner engine of an attach to it.
class ScanFixture : public ::testing::Test
{
protected:
    // The engine comes from the hub after the attach, and a new attach yields another one. A fatal
    // failure here keeps the test body from running, so tests can use engine without a null check.
    void SetUp() override
    {
        hub = std::make_unique<MemoryEngine>("/nonexistent/tarvok-test-keyboard");
        ASSERT_TRUE(hub->Attach(target.Pid()));
        engine = hub->MemoryScanner();
        ASSERT_NE(engine, nullptr);
    }

    // Readable-writable pages of the given sizes, one guard page before, between and after;
    // filled with fill. Returns their addresses; the bounds cover all of them.
    std::vector<uint64_t> Regions(const std::vector<uint64_t>& sizes, uint8_t fill = 0x11)
    {
        // One leading guard plus one after each region. Two regions of one page give 5 pages in
        // total, with the regions starting at pages 1 and 3.
        uint64_t total = kPage;
        for (const uint64_t s : sizes)
            total += s + kPage;
        // Everything is mapped without access first and the regions are opened one by one, so
        // whatever stays closed is a guard. Sizes must be whole pages, as protection works by
        // page.
        const uint64_t base = target.Map(total, "---");
        std::vector<uint64_t> starts;
        uint64_t at = base + kPage;
        for (const uint64_t s : sizes) {
            target.Protect(at, s, "rw-");
            // A fill of 0 sends no command: the pages stay as mapped, and the tests that pass 0
            // count on reading zeros there. It also spares writing the whole of a very large
            // region.
            if (fill)
                target.Command("fill " + TestTarget::Hex(at) + " " + std::to_string(s) + " " +
                               TestTarget::Hex(std::vector<uint8_t>{fill}));
            starts.push_back(at);
            at += s + kPage;
        }
        // From inside the first guard: a neighbour that ends where the guard starts would count.
        Bounds(base + 1, base + total);
        return starts;
    }

    // Regions calls this for its own mapping, so a test that wants other bounds must set them
    // after Regions.
    void Bounds(uint64_t start, uint64_t end)
    {
        engine->Settings().StartAddress().SetValue(start);
        engine->Settings().EndAddress().SetValue(end);
    }

    void Plant(uint64_t address, const std::vector<uint8_t>& bytes) { target.Poke(address, bytes); }

    // Does not reset anything itself. After an earlier scan it needs ResetScan first, otherwise
    // the engine would treat the run as a next scan.
    void First(ValueDataType type, ScanOption option, const QString& value, const QString& second = "0")
    {
        engine->Settings().SetValueType(type);
        engine->Settings().SetScanOption(option);
        engine->Settings().SetFirstValue(value);
        engine->Settings().SetSecondValue(second);
        Run();
    }

    // Leaves the value type alone, so a next scan uses the type of the first one unless the test
    // changes the setting in between. The value matters to options such as IncreasedBy or
    // ExactValue.
    void Next(RescanOption option, const QString& value = "0", const QString& second = "0")
    {
        engine->Settings().SetRescanOption(option);
        engine->Settings().SetFirstValue(value);
        engine->Settings().SetSecondValue(second);
        Run();
    }

    // Blocks until the scan has ended, so callers can read results straight away. A failing ASSERT
    // leaves just this helper, not the calling test, which goes on with its own checks. A scan
    // that ends with a scan error still passes here; tests look at the log or LastError for that.
    void Run()
    {
        ASSERT_TRUE(engine->CanScan());
        engine->NewScan();
        ASSERT_TRUE(engine->WaitForScan(60000));
    }

    // Keeps the engine's order, and the tests compare whole vectors, so they also check that hits
    // come in ascending address order. The list is capped at the display limit; for larger scans
    // the total in Progress is the number to check.
    std::vector<uint64_t> Addresses() const
    {
        std::vector<uint64_t> out;
        for (const ScanResult& r : engine->Results())
            out.push_back(static_cast<uint64_t>(r.Address()));
        return out;
    }

    // The text carries thousands separators, as in 3,072, and shows two counts when not all hits
    // are listed.
    std::string Found() const { return engine->Progress().TotalScanResultsString().toStdString(); }

    // The argument is a Logger Count() taken earlier, used as a character offset into the log
    // text, so errors logged before it cannot satisfy a search. An offset beyond the end would
    // make substr throw.
    std::string LogSince(int before) const { return Logger::BindableLog().Text().substr(static_cast<size_t>(before)); }

    // Members are destroyed in reverse order, so the engine reference and the hub go before the
    // target process they work on.
    TestTarget target;
    std::unique_ptr<MemoryEngine> hub;
    std::shared_ptr<MemoryScannerEngine> engine;
};

} // namespace

TEST_F(ScanFixture, ExactInt32FindsThePlantedAlignedAddressesOnEveryWalk)
{
    // 4 MiB: eight full chunks and a tail of 98304 bytes; then one chunk and a tail of 4096.
    const auto r = Regions({4 * 1024 * 1024, 516096});
    const uint32_t v = 0x5EED1234;
    // First and second element, the last of chunk one, the first and last of chunk two, and the
    // last of the region: 4194304 - 4 = 4194300. A loop that stops one vector or one element early
    // at an edge misses one of them.
    const std::vector<uint64_t> offsets = {0, 4, 511996, 512000, 1023996, 4194300};
    std::vector<uint64_t> expected;
    for (const uint64_t o : offsets) {
        Plant(r[0] + o, Bytes(v));
        expected.push_back(r[0] + o);
    }
    Plant(r[0] + 2049, Bytes(v)); // unaligned decoy
    for (const uint64_t o : {uint64_t{511996}, uint64_t{512000}, uint64_t{516092}}) {
        Plant(r[1] + o, Bytes(v));
        expected.push_back(r[1] + o);
    }
    for (const SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse42, SimdLevel::Avx2}) {
        if (!ScanComparers::IsSupported(level))
            continue;
        // Each level starts from a clean state, which is why the number of scans is 1 on every
        // pass. All levels must give the same nine hits: six in the first region and three in the
        // second.
        engine->ResetScan();
        engine->SetComparerLevel(level);
        bool doneSeen = false;
        // The handler checks that results are already published and the busy state cleared when
        // the event fires. It captures doneSeen by reference, a local of this pass, so it must be
        // disconnected before the pass ends.
        auto conn = QObject::connect(engine.get(), &MemoryScannerEngine::ScanDoneEvent, [&] {
            doneSeen = true;
            EXPECT_FALSE(engine->Progress().IsBusy());
            EXPECT_EQ(engine->Results().size(), expected.size());
        });
        // 0x5EED1234 written in decimal.
        First(ValueDataType::Int32, ScanOption::ExactValue, "1592594996");
        QObject::disconnect(conn);
        EXPECT_TRUE(doneSeen);
        EXPECT_EQ(Addresses(), expected) << ScanComparers::LevelName(level);
        EXPECT_EQ(Found(), "9");
        EXPECT_EQ(engine->Settings().NumberOfScans(), 1);
        ASSERT_FALSE(engine->Results().empty());
        EXPECT_EQ(engine->Results()[0].Value(), "1592594996");
        EXPECT_EQ(engine->Results()[0].AddressHex().toStdString(), TestTarget::Hex(expected[0]));
    }
}

TEST_F(ScanFixture, NextScansKeepExactlyTheValuesTheTargetChanged)
{
    const auto r = Regions({3 * kPage});
    // One hit on each of three pages, at offsets that are multiples of 4 so that an aligned Int32
    // scan reaches them.
    const uint64_t a = r[0] + 16, b = r[0] + kPage + 40, c = r[0] + 2 * kPage + 400;
    for (const uint64_t x : {a, b, c})
        Plant(x, Bytes<int32_t>(100));
    First(ValueDataType::Int32, ScanOption::ExactValue, "100");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{a, b, c}));

    // A where of 0 means that nothing is planted before the step, so the scan meets the memory as
    // the step before left it.
    struct Step {
        uint64_t where;
        int32_t value;
        RescanOption option;
        std::vector<uint64_t> kept;
    };
    // Steps build on each other and cannot be reordered, as each scan both filters the hits and
    // stores the values it read. For address a these go 100, 100, 150, 150, 140, 145; the last
    // step then compares 145 with 145, finds no change and drops the final hit.
    const Step steps[] = {
        {b, 101, RescanOption::Unchanged, {a, c}},
        {a, 150, RescanOption::Increased, {a}},     // compares with the values of the scan before
        {0, 0, RescanOption::Unchanged, {a}},       // the kept value is now 150
        {a, 140, RescanOption::Decreased, {a}},
        {a, 145, RescanOption::IncreasedBy, {a}},   // 140 + 5
        {0, 0, RescanOption::Changed, {}},
    };
    for (const Step& s : steps) {
        if (s.where)
            Plant(s.where, Bytes(s.value));
        // The 5 goes along with every option; the expected result rests on it just for
        // IncreasedBy.
        Next(s.option, "5");
        EXPECT_EQ(Addresses(), s.kept) << static_cast<int>(s.option);
    }
    EXPECT_EQ(Found(), "0");
    Next(RescanOption::Unchanged); // a next scan over no hits
    EXPECT_EQ(Found(), "0");
}

TEST_F(ScanFixture, UnknownValueCountsTheSnapshotAndTheNextScanFindsTheChanges)
{
    const auto r = Regions({8192, 4096}, 0);
    First(ValueDataType::Int32, ScanOption::UnknownValue, "0");
    // 8192 + 4096 = 12288 bytes, or 3072 Int32 elements. An unknown first scan counts them but
    // lists no results, since what it keeps is a snapshot of the memory.
    EXPECT_EQ(Found(), "3,072");
    EXPECT_TRUE(engine->Results().empty());
    ASSERT_NE(engine->Snapshot(), nullptr);

    // The first element, one on the second page, the last element of the first region, and one in
    // the second region.
    const std::vector<uint64_t> changed = {r[0], r[0] + 4100, r[0] + 8188, r[1] + 64};
    for (const uint64_t x : changed)
        Plant(x, Bytes<int32_t>(7));
    Next(RescanOption::Changed);
    EXPECT_EQ(Addresses(), changed);
    // The first next scan turns the snapshot into a list of hits with values, and the snapshot is
    // released.
    EXPECT_EQ(engine->Snapshot(), nullptr);
    Plant(changed[1], Bytes<int32_t>(9));
    Next(RescanOption::Unchanged);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{changed[0], changed[2], changed[3]}));

    // The type is kept from the first scan on, also while only a snapshot exists.
    engine->ResetScan();
    First(ValueDataType::Int32, ScanOption::UnknownValue, "0");
    engine->Settings().SetValueType(ValueDataType::Int16);
    // The refused scan must leave the snapshot intact. That is proved below: after the type is set
    // back, the change from 9 to 10 is still found against the same snapshot.
    Next(RescanOption::Changed);
    EXPECT_EQ(engine->LastError(), "The value type differs from the one the scan started with; reset the scan first");
    EXPECT_NE(engine->Snapshot(), nullptr);
    engine->Settings().SetValueType(ValueDataType::Int32);
    Plant(changed[1], Bytes<int32_t>(10));
    Next(RescanOption::Changed);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{changed[1]}));
}

TEST_F(ScanFixture, UnreadableBytesAreNeverCompared)
{
    // A private mapping of three pages over a one-page file: the map lists it readable, but only
    // its first page can be read. And three pages whose middle page is made unreadable.
    const uint64_t file = std::stoull(target.Command("mapfile 3 1"), nullptr, 16);
    Bounds(file + 1, file + 3 * kPage);
    First(ValueDataType::Int32, ScanOption::ExactValue, "0");
    // One page of elements, 1024 with 4096-byte pages. The two pages beyond the end of the file
    // add nothing, not even as zeros, which would be hits here.
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(kPage / 4));
    for (const uint64_t a : Addresses())
        ASSERT_LT(a, file + kPage);
    engine->ResetScan();
    First(ValueDataType::Byte, ScanOption::UnknownValue, "0");
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(kPage));
    // Bytes that could not be read must not pass as unchanged either, so the count stays at one
    // page.
    Next(RescanOption::Unchanged);
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(kPage));

    engine->ResetScan();
    const auto r = Regions({3 * kPage}, 0);
    target.Protect(r[0] + kPage, kPage, "---");
    First(ValueDataType::Int64, ScanOption::ExactValue, "0");
    // The two outer pages hold 2 * 4096 / 8 = 1024 elements with 4096-byte pages. The closed
    // middle page splits the region, and addresses after it must not shift.
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(2 * kPage / 8));
    for (const uint64_t a : Addresses())
        ASSERT_TRUE(a < r[0] + kPage || a >= r[0] + 2 * kPage);
    // Every element is a hit here; a value that changes leaves, and so do values that can no
    // longer be read (protecting a page is not enough: the memory file still reads it).
    Plant(r[0] + 8, Bytes<int64_t>(5));
    Next(RescanOption::Unchanged);
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(2 * kPage / 8 - 1));
    // The element at offset 8 has left, so the second hit is now the one at offset 16.
    EXPECT_EQ(Addresses()[1], r[0] + 16);
    target.Unmap(r[0], kPage);
    Next(RescanOption::Unchanged);
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(kPage / 8));
    EXPECT_EQ(Addresses()[0], r[0] + 2 * kPage);
}

TEST_F(ScanFixture, ChunksWhereEveryElementIsAHitKeepTheirFirstAndLastValues)
{
    // Zeros over two full chunks and a tail: every Int32 is a hit of an exact 0. Values change
    // at the first and last element of each chunk, where whole-chunk work would slip.
    const uint64_t size = 2 * 512000 + kPage;
    const auto r = Regions({size}, 0);
    // First and last element of both full chunks, then the last element of the tail.
    const std::vector<uint64_t> edges = {r[0], r[0] + 511996, r[0] + 512000, r[0] + 1023996, r[0] + size - 4};
    // 1028096 / 4 = 257024 hits with 4096-byte pages, far above the display limit. The checks
    // therefore use the total and the start of the address list.
    const auto all = static_cast<int64_t>(size / 4);
    auto plantEdges = [&](int32_t v) {
        for (const uint64_t a : edges)
            Plant(a, Bytes<int32_t>(v));
    };

    First(ValueDataType::Int32, ScanOption::ExactValue, "0");
    ASSERT_EQ(engine->Progress().TotalScanResultsNumber, all);
    plantEdges(5);
    Next(RescanOption::Changed);
    EXPECT_EQ(Addresses(), edges);

    // Through a store whose dense chunks hold differing values at their ends.
    engine->ResetScan();
    plantEdges(0);
    First(ValueDataType::Int32, ScanOption::ExactValue, "0");
    plantEdges(5);
    // Both 0 and 5 are below 10, so every element stays a hit while the stored values now differ
    // at the edges.
    Next(RescanOption::SmallerThan, "10");
    ASSERT_EQ(engine->Progress().TotalScanResultsNumber, all);
    EXPECT_EQ(Addresses()[0], edges[0]);
    Plant(edges[0], Bytes<int32_t>(0));
    Plant(edges[1], Bytes<int32_t>(7));
    Plant(edges[3], Bytes<int32_t>(0));
    // Three edges differ from their stored 5, so three hits go. The first of them was the region's
    // first element, which moves the first hit to offset 4. Edges 2 and 4 still hold 5 and are
    // what the exact scan below finds.
    Next(RescanOption::Unchanged);
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, all - 3);
    EXPECT_EQ(Addresses()[0], r[0] + 4);
    Next(RescanOption::ExactValue, "5");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{edges[2], edges[4]}));
}

TEST_F(ScanFixture, ShowsAtMostTheLimitAndBothCounts)
{
    const auto r = Regions({60 * kPage});
    // Puts the value at 60000 places 4 bytes apart, 240000 bytes in all, which fit in the 60
    // pages.
    target.Command("plant " + TestTarget::Hex(r[0]) + " 4 60000 " + TestTarget::Hex(Bytes<int32_t>(7)));
    First(ValueDataType::Int32, ScanOption::ExactValue, "7");
    EXPECT_EQ(engine->Results().size(), 50000u);
    EXPECT_EQ(Found(), "50,000 (60,000)");
    EXPECT_EQ(engine->Progress().TotalScanResultsNumber, 60000);
    EXPECT_EQ(engine->Results().back().Address(), static_cast<int64_t>(r[0] + 49999 * 4));
    // Less than the 4 bytes of a value alone, so dense hits cannot each be stored with an address
    // and a value.
    EXPECT_LE(engine->InternalResults()->MemoryBytes(), 60000u * 2);
}

TEST_F(ScanFixture, RegionPreferencesAndBounds)
{
    const auto r = Regions({kPage, kPage});
    Plant(r[0] + 8, Bytes<int16_t>(-1234));
    Plant(r[1] + 8, Bytes<int16_t>(-1234));
    target.Protect(r[1], kPage, "r--");
    // No preference is set before this scan, so it shows the default: the read-only region is left
    // out.
    First(ValueDataType::Int16, ScanOption::ExactValue, "-1234");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0] + 8}));
    engine->ResetScan();
    engine->Settings().SetWriteable(ScanRegionPreference::DontCare);
    First(ValueDataType::Int16, ScanOption::ExactValue, "-1234");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0] + 8, r[1] + 8}));
    engine->ResetScan();
    engine->Settings().SetWriteable(ScanRegionPreference::Exclude);
    First(ValueDataType::Int16, ScanOption::ExactValue, "-1234");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[1] + 8}));
    // A region that straddles the end bound is scanned whole.
    engine->ResetScan();
    engine->Settings().SetWriteable(ScanRegionPreference::Include);
    // The bounds cover 4 bytes, yet the hit at offset 8 is expected: bounds select regions and do
    // not trim them.
    Bounds(r[0], r[0] + 4);
    First(ValueDataType::Int16, ScanOption::ExactValue, "-1234");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0] + 8}));
}

TEST_F(ScanFixture, FailedScansAreLoggedAndLeaveTheHitsAsTheyWere)
{
    const auto r = Regions({kPage});
    Plant(r[0], Bytes<int32_t>(42));
    int before = Logger::BindableLog().Count();
    // 256 is one more than a Byte can hold. The failed scan still counts as the first, so the next
    // call runs as a next scan.
    First(ValueDataType::Byte, ScanOption::ExactValue, "256");
    EXPECT_NE(LogSince(before).find("Scan error: '"), std::string::npos);
    EXPECT_EQ(Found(), "0");
    EXPECT_EQ(engine->Settings().NumberOfScans(), 1);
    Next(RescanOption::Changed); // next-scan mode, over no hits
    EXPECT_EQ(Found(), "0");

    struct Case {
        ValueDataType type;
        ScanOption option;
        const char* value;
        const char* message;
    };
    const Case firsts[] = {
        {ValueDataType::ByteArray, ScanOption::UnknownValue, "AA BB",
         "An unknown initial value can only be scanned for number types"},
        {ValueDataType::Pointer, ScanOption::UnknownValue, "0",
         "An unknown initial value can only be scanned for number types"},
        {ValueDataType::Float, ScanOption::ExactValue, "abc", "Value must be a 32-bit floating point number"},
        {ValueDataType::ByteArray, ScanOption::ExactValue, "?? ??", ""},
    };
    for (const Case& c : firsts) {
        engine->ResetScan();
        // Taken anew for each case, so a message from the case before cannot make this one pass.
        before = Logger::BindableLog().Count();
        First(c.type, c.option, c.value);
        EXPECT_NE(LogSince(before).find("Scan error: '" + std::string(c.message)), std::string::npos) << c.value;
        EXPECT_FALSE(engine->Progress().IsBusy());
    }

    // After a first scan: another type, and the text types, are refused without touching the hits.
    engine->ResetScan();
    First(ValueDataType::Int32, ScanOption::ExactValue, "42");
    ASSERT_EQ(Addresses(), (std::vector<uint64_t>{r[0]}));
    engine->Settings().SetValueType(ValueDataType::Int64);
    before = Logger::BindableLog().Count();
    Next(RescanOption::Unchanged);
    EXPECT_NE(LogSince(before).find("reset the scan first"), std::string::npos);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0]}));
    // The refused scan is counted too: one for the first scan, one for the refusal.
    EXPECT_EQ(engine->Settings().NumberOfScans(), 2);

    engine->ResetScan();
    Plant(r[0] + 100, {'a', 'b', 'c'});
    First(ValueDataType::String, ScanOption::ExactValue, "abc");
    ASSERT_EQ(Addresses(), (std::vector<uint64_t>{r[0] + 100}));
    EXPECT_EQ(engine->Results()[0].Value(), "abc");
    before = Logger::BindableLog().Count();
    Next(RescanOption::Changed, "abc");
    EXPECT_NE(LogSince(before).find("Scan error: 'Unexpected value type: String'"), std::string::npos);
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0] + 100}));
}

TEST_F(ScanFixture, BytePatternsAcrossChunkEdgesAndTheirNextScan)
{
    const auto r = Regions({3 * 512000 + 2 * kPage});
    const std::vector<uint8_t> bytes = {0xDE, 0xAD, 0xBE, 0xEF};
    // The first three matches straddle a chunk edge and split the four bytes 1 and 3, 2 and 2, and
    // 3 and 1; the last lies inside a chunk. Planting order differs from address order, hence the
    // reordered expectation below.
    const std::vector<uint64_t> at = {r[0] + 511999, r[0] + 1023998, r[0] + 1535997, r[0] + 10};
    for (const uint64_t x : at)
        Plant(x, bytes);
    First(ValueDataType::ByteArray, ScanOption::ExactValue, "DE AD ?? EF");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{at[3], at[0], at[1], at[2]}));
    EXPECT_EQ(engine->Results()[0].Value(), "DE AD BE EF");
    Plant(at[0] + 2, {0x00});  // the wildcard byte: still a match
    Plant(at[1] + 1, {0x00});  // a fixed byte: no longer
    // For byte patterns the scan matches the given pattern again instead of comparing with the
    // stored bytes, so the hit whose wildcard byte changed stays and its shown value is refreshed.
    Next(RescanOption::Unchanged, "DE AD ?? EF");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{at[3], at[0], at[2]}));
    EXPECT_EQ(engine->Results()[1].Value(), "DE AD 00 EF");
    Next(RescanOption::Unchanged, "AD");  // a shorter pattern: each match once
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{at[3] + 1, at[0] + 1, at[2] + 1}));
}

TEST_F(ScanFixture, APatternNextScanKeepsEachMatchOnceWhereOldHitsCrossAChunkEnd)
{
    // Runs of AA bytes around the first chunk end; the old hits' extents overlap it, so the
    // shorter pattern's matches there are found from both chunks, or only from the first.
    const auto r = Regions({2 * 512000});
    struct Case {
        const char* name;
        uint64_t runAt, runLength;
        std::vector<uint64_t> firstHits, nextHits; // offsets from the region start
    };
    // A run of 8 holds 8 - 4 + 1 = 5 matches of four bytes and 8 of one byte. In the first case,
    // offsets 512000 to 512002 are covered by old hits from both chunks and must appear once. In
    // the second, the hits at 511997 and 511998 reach up to 512001, so the matches at 512000 and
    // 512001 must come from hits of the first chunk.
    const Case cases[] = {
        {"hits on both sides", 511996, 8, {511996, 511997, 511998, 511999, 512000},
         {511996, 511997, 511998, 511999, 512000, 512001, 512002, 512003}},
        {"hits before the end only", 511997, 5, {511997, 511998}, {511997, 511998, 511999, 512000, 512001}},
    };
    auto at = [&](const std::vector<uint64_t>& offsets) {
        std::vector<uint64_t> out;
        for (const uint64_t o : offsets)
            out.push_back(r[0] + o);
        return out;
    };
    for (const Case& c : cases) {
        engine->ResetScan();
        Plant(r[0] + c.runAt, std::vector<uint8_t>(c.runLength, 0xAA));
        First(ValueDataType::ByteArray, ScanOption::ExactValue, "AA AA AA AA");
        EXPECT_EQ(Addresses(), at(c.firstHits)) << c.name;
        Next(RescanOption::Unchanged, "AA");
        EXPECT_EQ(Addresses(), at(c.nextHits)) << c.name;
        EXPECT_EQ(engine->Progress().TotalScanResultsNumber, static_cast<int64_t>(c.nextHits.size())) << c.name;
        ASSERT_FALSE(engine->Results().empty());
        EXPECT_EQ(engine->Results().back().Value(), "AA") << c.name;
        Next(RescanOption::Unchanged, "AA"); // the same pattern over its own hits keeps them all
        EXPECT_EQ(Addresses(), at(c.nextHits)) << c.name;
        // Restores the fill, since the runs of the cases overlap and leftover AA bytes would add
        // hits to the next one.
        Plant(r[0] + c.runAt, std::vector<uint8_t>(c.runLength, 0x11));
    }
}

TEST_F(ScanFixture, ACanceledScanEndsAsAScanErrorAndANewAttachCancels)
{
    // Large enough that the scan should still be working when the cancel arrives.
    Regions({64 * 1024 * 1024}, 0x22);
    engine->Settings().SetScanOption(ScanOption::UnknownValue);
    const int before = Logger::BindableLog().Count();
    // Started directly, because Run would wait for the end and leave nothing to cancel.
    engine->NewScan();
    engine->Cancel();
    ASSERT_TRUE(engine->WaitForScan(60000));
    EXPECT_EQ(engine->LastError(), "The scan was canceled");
    EXPECT_NE(LogSince(before).find("Scan error: 'The scan was canceled'"), std::string::npos);
    EXPECT_EQ(engine->Settings().NumberOfScans(), 1);

    engine->ResetScan();
    // A second reference to the engine of the first attach, needed to wait on it and compare it
    // once the hub has moved on to another.
    const auto old = engine;
    old->NewScan();
    TestTarget other;
    ASSERT_TRUE(hub->Attach(other.Pid()));
    ASSERT_NE(hub->MemoryScanner(), old);
    ASSERT_TRUE(old->WaitForScan(60000));
    // Either it ended before the attach or it was stopped; it never moved to the new process.
    EXPECT_TRUE(old->LastError().empty() || old->LastError() == "The scan was canceled") << old->LastError();
    EXPECT_EQ(hub->MemoryScanner()->Settings().NumberOfScans(), 0);
    EXPECT_TRUE(hub->MemoryScanner()->Results().empty());
    engine = hub->MemoryScanner();
}

TEST_F(ScanFixture, ARegionOfMoreThanTwoGibibytesScansLikeAnyOther)
{
    // One page above 2^31 bytes, so the last element's offset does not fit a signed 32-bit
    // integer. The hits at the two ends show that neither size nor offset is cut short on the way.
    const uint64_t size = (2ull << 30) + kPage;
    const auto r = Regions({size}, 0);
    Plant(r[0], Bytes<int64_t>(-77));
    Plant(r[0] + size - 8, Bytes<int64_t>(-77));
    First(ValueDataType::Int64, ScanOption::ExactValue, "-77");
    EXPECT_EQ(Addresses(), (std::vector<uint64_t>{r[0], r[0] + size - 8}));
    EXPECT_EQ(engine->LastError(), "");
}
