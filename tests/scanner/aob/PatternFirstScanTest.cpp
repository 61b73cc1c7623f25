/*
 * Runs first scans for text and byte patterns against a live child process and compares the hits
 * with the addresses the child reported. SetUp attaches the hub and fetches its scanner engine.
 * First then does a complete scan for each check, from reset to the list of hits, so the checks
 * share the engine but not their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../target/PlantedPatterns.h"
#include "TestTarget.h"
#include "process/MemoryEngine.h"
#include "scanner/MemoryScannerEngine.h"

namespace {

namespace P = PlantedPatterns;

// First scans of the pattern types through the attached process's scanner engine.
class PatternFirstScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub->Attach(target.Pid()));
        engine = hub->MemoryScanner();
        ASSERT_NE(engine, nullptr);
    }

    // Returns the hits in the order the engine lists them. The error argument is a part of the
    // expected message; an empty one is found in any text, so that case needs the separate check
    // for an empty LastError.
    std::vector<uint64_t> First(ValueDataType type, const QString& value, uint64_t start, uint64_t end,
                                const std::string& error = "")
    {
        engine->ResetScan();
        engine->Settings().SetValueType(type);
        engine->Settings().SetScanOption(ScanOption::ExactValue);
        engine->Settings().SetFirstValue(value);
        engine->Settings().SetStartAddress(static_cast<int64_t>(start));
        engine->Settings().SetEndAddress(static_cast<int64_t>(end));
        EXPECT_TRUE(engine->CanScan());
        engine->NewScan();
        // The scan must have ended before LastError and Results are read.
        EXPECT_TRUE(engine->WaitForScan(60000));
        EXPECT_NE(engine->LastError().find(error), std::string::npos) << engine->LastError();
        if (error.empty()) {
            EXPECT_EQ(engine->LastError(), "");
        }
        std::vector<uint64_t> hits;
        for (const ScanResult& r : engine->Results())
            hits.push_back(static_cast<uint64_t>(r.Address()));
        return hits;
    }

    // Members are destroyed in reverse order, so the engine and hub are released before the target
    // is killed.
    TestTarget target;
    std::unique_ptr<MemoryEngine> hub = std::make_unique<MemoryEngine>("/nonexistent/tarvok-test-keyboard");
    std::shared_ptr<MemoryScannerEngine> engine;
};

TEST_F(PatternFirstScan, FindsPlantedTextsInTheWholeProcess)
{
    // Each text lives once, in the target's writable data; nothing else holds it.
    const uint64_t top = 0x7FFFFFFFFFFFFFFFull;
    EXPECT_EQ(First(ValueDataType::String, TARVOK_PLANTED_STRING, 0, top),
              std::vector<uint64_t>{target.Address("planted_string")});
    EXPECT_EQ(engine->Results().at(0).Value(), TARVOK_PLANTED_STRING);
    EXPECT_EQ(First(ValueDataType::UnicodeString, QString::fromUtf16(TARVOK_PLANTED_UNICODE), 0, top),
              std::vector<uint64_t>{target.Address("planted_unicode")});
    // The UTF-8 form of the Unicode text is not in memory.
    EXPECT_EQ(First(ValueDataType::String, QString::fromUtf16(TARVOK_PLANTED_UNICODE), 0, top),
              std::vector<uint64_t>{});
}

TEST_F(PatternFirstScan, ByteArrayFindsEveryMatchAtChunkEdgesOnce)
{
    const uint64_t big = target.Address("aob_big");
    std::vector<uint64_t> expected;
    for (size_t at : P::SingleHits)
        expected.push_back(big + at);
    // Two matches one byte apart: the search must go on at the next byte after a hit.
    expected.push_back(big + P::DoubleCutStart);
    expected.push_back(big + P::DoubleCutStart + 1);
    // The comparison is ordered, so the hits must come in ascending order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(First(ValueDataType::ByteArray, P::BigPattern, big, big + P::BigSize), expected);
    EXPECT_EQ(First(ValueDataType::ByteArray, "?? ??", big, big + P::BigSize, "wildcards only"),
              std::vector<uint64_t>{});
}

}  // namespace
