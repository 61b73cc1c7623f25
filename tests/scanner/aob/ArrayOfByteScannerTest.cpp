/*
 * Runs the byte pattern scanner on the memory of a separate target process that holds planted
 * patterns. Attached connects a MemoryEngine to that process and passes its state to
 * ArrayOfByteScanner, while one test goes through the shared MemoryEngine instance instead.
 * Expected addresses are worked out from the target's named addresses and the offsets in
 * PlantedPatterns, so both sides must agree on that layout. Refused requests are checked by their
 * result, by an exception or by the text added to the log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <future>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "../target/PlantedPatterns.h"
#include "TestTarget.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "scanner/aob/ArrayOfByteScanner.h"

namespace {

namespace P = PlantedPatterns;
using Hits = std::vector<int64_t>;

// The target, attached by a hub of its own.
struct Attached
{
    // Members are destroyed in reverse order, so the state and the hub are gone before the target
    // they refer to. Keep this one first.
    TestTarget target;
    std::unique_ptr<MemoryEngine> hub = std::make_unique<MemoryEngine>("/nonexistent/tarvok-test-keyboard");
    std::shared_ptr<const AttachedTarget> state;

    Attached()
    {
        // gtest's fatal assertions cannot be used in a constructor, so a failed attach is thrown
        // and fails the test that way.
        if (!hub->Attach(target.Pid()))
            throw std::runtime_error("attach failed");
        state = hub->Target();
    }
    int64_t At(const std::string& name) { return static_cast<int64_t>(target.Address(name)); }
    Hits Find(std::string_view aob, int64_t start, int64_t end, const ModuleEntry* module = nullptr)
    {
        return ArrayOfByteScanner::FindModule(*state, module, aob, start, end);
    }
};

std::string LogSince(size_t before)
{
    // before is the length of the log text at an earlier moment. The text must only have grown
    // since, because substr throws if the position lies past the end.
    return Logger::BindableLog().Text().substr(before);
}

TEST(ArrayOfByteScanner, FindsPatternsCutByChunkEndsExactlyOnce)
{
    Attached a;
    const int64_t big = a.At("aob_big");
    Hits expected;
    for (size_t at : P::SingleHits)
        expected.push_back(big + static_cast<int64_t>(at));
    // Two matches that start one byte apart and so overlap; both must be reported.
    expected.push_back(big + P::DoubleCutStart);
    expected.push_back(big + P::DoubleCutStart + 1);
    std::sort(expected.begin(), expected.end());

    const int64_t end = big + P::BigSize;
    EXPECT_EQ(a.Find(P::BigPattern, big, end), expected);
    // Several searches at once see the same.
    std::vector<std::future<Hits>> runs;
    // The lambdas hold references to locals, which is sound because the get calls below wait for
    // every search before the test goes on.
    for (int i = 0; i < 4; ++i)
        runs.push_back(std::async(std::launch::async, [&] { return a.Find(P::BigPattern, big, end); }));
    for (auto& r : runs)
        EXPECT_EQ(r.get(), expected);

    // Range bounds: a match may begin at the end bound itself, not after it, nor before the start.
    struct Case { const char* name; int64_t start, end; Hits hits; };
    // In the last row the start has just passed the hit at 100, so the next one is found at
    // P::Chunk - 1, a match that begins on the last byte before a multiple of P::Chunk.
    const std::vector<Case> cases{
        {"end bound on a match", big, big + 100, {big + 100}},
        {"end bound one short", big, big + 99, {}},
        {"start bound on a match", big + 100, big + 200, {big + 100}},
        {"start bound one past", big + 101, big + static_cast<int64_t>(P::Chunk), {big + static_cast<int64_t>(P::Chunk) - 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.Find(P::BigPattern, c.start, c.end), c.hits) << c.name;
    // Also where a region begins at the end bound (the page below it is not readable).
    EXPECT_EQ(a.Find("11 11 11", big - 1, big), Hits{big});
}

TEST(ArrayOfByteScanner, KeepsToTheModuleOrRangeAsked)
{
    Attached a;
    const int64_t code = a.At("known_code");
    const int64_t copy = a.At("aob_code_copy") + static_cast<int64_t>(P::CodeCopyOffset);
    const ModuleEntry* main = a.state->Modules->MainModule();
    ASSERT_NE(main, nullptr);

    // Zero for both bounds means no range was given. The module then limits the search, and
    // without a module it covers the whole process.
    EXPECT_EQ(a.Find(P::CodePattern, 0, 0, main), Hits{code}) << "module only";
    // Which of the two lies lower in memory is not fixed, so min and max put them in the ascending
    // order expected of the results.
    EXPECT_EQ(a.Find(P::CodePattern, 0, 0), (Hits{std::min(code, copy), std::max(code, copy)})) << "whole process";
    const int64_t page = sysconf(_SC_PAGESIZE);
    EXPECT_EQ(a.Find(P::CodePattern, copy - 0x123, copy - 0x123 + page), Hits{copy}) << "range";
    // With both bounds given the module does not narrow them.
    EXPECT_EQ(a.Find(P::CodePattern, copy - 0x123, copy - 0x123 + page, main), Hits{copy}) << "bounds over module";
}

// The program's hub, as scripts use the service: modules by name.
TEST(ArrayOfByteScanner, FindsModulesByName)
{
    TestTarget target;
    // The searches by name take no state argument, so the shared instance has to be attached here;
    // a hub like the one in Attached would not serve them.
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    const int64_t code = static_cast<int64_t>(target.Address("known_code"));
    const int64_t copy = static_cast<int64_t>(target.Address("aob_code_copy") + P::CodeCopyOffset);
    const Hits both{std::min(code, copy), std::max(code, copy)};
    EXPECT_EQ(ArrayOfByteScanner::FindModule("$process", P::CodePattern), Hits{code});
    // Module names are matched without regard to case.
    EXPECT_EQ(ArrayOfByteScanner::FindModule("TARVOK-TEST-TARGET", P::CodePattern), Hits{code});
    // An unknown module name is not an error: the search widens to the whole process and finds
    // both places.
    EXPECT_EQ(ArrayOfByteScanner::FindModule("no-such-module.so", P::CodePattern), both);
    EXPECT_EQ(ArrayOfByteScanner::Find(P::CodePattern), both);
    // The range ends one byte after the start of the match. That is enough, since the bounds limit
    // where a match begins and not where it ends.
    EXPECT_EQ(ArrayOfByteScanner::FindRegion(P::CodePattern, copy, copy + 1), Hits{copy});
}

// Bytes past the readable end of a file mapping are not zeros to match against.
TEST(ArrayOfByteScanner, NeverMatchesBytesThatCouldNotBeRead)
{
    Attached a;
    const int64_t file = a.At("aob_short_file");
    const int64_t page = sysconf(_SC_PAGESIZE);
    const int64_t end = file + 3 * page;
    // The six bytes end exactly at the end of the first page, hence file + page - 6. With a
    // seventh byte 00 the match would need the following page, which cannot be read, so the next
    // search finds nothing.
    EXPECT_EQ(a.Find("C0 FF EE 15 60 0D", file, end), Hits{file + page - 6});
    EXPECT_EQ(a.Find("C0 FF EE 15 60 0D 00", file, end), Hits{});
    EXPECT_EQ(a.Find("00 00 00 00", file, end), Hits{});
}

TEST(ArrayOfByteScanner, RefusesBadRequestsClearly)
{
    Attached a;
    const int64_t big = a.At("aob_big");

    // The log's length is taken first so that only text written by the next search is examined.
    size_t before = Logger::BindableLog().Text().size();
    EXPECT_EQ(a.Find("E7 ?? E7", 0x2000, 0x1000), Hits{});
    EXPECT_NE(LogSince(before).find("Error scanning for 'E7 ?? E7', start address cannot be >= end address"),
              std::string::npos)
        << LogSince(before);

    // Half a byte, an empty text, letters that are not hex and half a wildcard all give an empty
    // result without an exception.
    for (const char* text : {"E7 ?? E", "", "zz", "E7 ?X E7"})
        EXPECT_EQ(a.Find(text, big, big + P::BigSize), Hits{}) << text;

    // A pattern of wildcards only is well formed but would match everywhere, so it is refused with
    // an exception, unlike the malformed texts above.
    try {
        a.Find("?? ?? ??", big, big + P::BigSize);
        ADD_FAILURE() << "a pattern of wildcards only was searched";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("wildcards only"), std::string::npos) << e.what();
    }

    before = Logger::BindableLog().Text().size();
    a.Find(P::BigPattern, big, big + P::BigSize);
    // The duration changes from run to run, so the log line is matched by a regular expression.
    EXPECT_TRUE(std::regex_search(LogSince(before), std::regex("Aob scan finished in: \\d+ms"))) << LogSince(before);
}

}  // namespace
