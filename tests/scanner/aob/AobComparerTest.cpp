/*
 * Checks the search for byte patterns with wildcards, first on small hand-written cases and then
 * on random buffers against a plain reference search. Each search path that the processor can run
 * gets the same input and must return the same addresses in the same order. A pattern is a list of
 * optional bytes in which an empty one matches anything. The random generator has a fixed seed, so
 * a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "scanner/aob/AobComparer.h"

namespace {

using Pattern = std::vector<std::optional<uint8_t>>;
constexpr auto W = std::nullopt;

std::vector<AobComparer::Path> AllPaths()
{
    std::vector<AobComparer::Path> paths{AobComparer::Path::Scalar, AobComparer::Path::Sse2};
    // AVX2 is asked for at run time because executing its instructions on a processor without them
    // would crash the test. SSE2 belongs to the x86-64 baseline and is used without asking.
    if (AobComparer::PathAvailable(AobComparer::Path::Avx2))
        paths.push_back(AobComparer::Path::Avx2);
    return paths;
}

// The obvious definition: every start whose bytes equal every fixed pattern byte.
std::vector<uint64_t> Naive(const Pattern& p, const std::vector<uint8_t>& data, uint64_t base,
                            uint64_t first, uint64_t last)
{
    std::vector<uint64_t> hits;
    // Adding to s instead of subtracting the sizes avoids unsigned wrap-around when the pattern is
    // longer than the data. Nothing is trimmed here, so patterns passed in need a fixed byte at
    // both ends for the addresses to agree with the comparer's.
    for (size_t s = 0; s + p.size() <= data.size(); ++s) {
        // Both bounds are inclusive and apply to where a match starts, not to where it ends.
        if (base + s < first || base + s > last)
            continue;
        bool ok = true;
        // The test for an empty element comes first, so a wildcard is never dereferenced.
        for (size_t i = 0; i < p.size() && ok; ++i)
            ok = !p[i] || *p[i] == data[s + i];
        if (ok)
            hits.push_back(base + s);
    }
    return hits;
}

// base is the address of data[0], and first, last and expected are addresses on the same scale,
// not indexes into data.
struct Case
{
    const char* name;
    Pattern pattern;
    std::vector<uint8_t> data;
    uint64_t base, first, last;
    std::vector<uint64_t> expected;
};

TEST(AobComparer, FindsEveryMatchOnEveryPath)
{
    const std::vector<uint8_t> code{0x00, 0x8B, 0x45, 0x10, 0x89, 0x8B, 0x45, 0x20, 0x89};
    // Where outer wildcards are trimmed, the hit is the address of the first fixed byte: 0x1001,
    // not 0x1000 where the leading wildcard would lie. In the case cut by the buffer end, five
    // bytes match from index 4, but the sixth would be index 9 of a nine-byte buffer. Bounds with
    // first above last give no hits.
    const std::vector<Case> cases{
        {"wildcard inside", {0x8B, 0x45, W, 0x89}, code, 0x1000, 0, UINT64_MAX, {0x1001, 0x1005}},
        {"overlapping matches", {0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}, 0x10, 0, UINT64_MAX, {0x10, 0x11}},
        {"one byte", {0x45}, code, 0x1000, 0, UINT64_MAX, {0x1002, 0x1006}},
        {"start bound excludes below", {0x8B, 0x45, W, 0x89}, code, 0x1000, 0x1002, UINT64_MAX, {0x1005}},
        {"match at the end bound counts", {0x8B, 0x45, W, 0x89}, code, 0x1000, 0, 0x1005, {0x1001, 0x1005}},
        {"one past the end bound does not", {0x8B, 0x45, W, 0x89}, code, 0x1000, 0, 0x1004, {0x1001}},
        {"outer wildcards are trimmed", {W, 0x8B, 0x45, W, 0x89, W}, code, 0x1000, 0, UINT64_MAX, {0x1001, 0x1005}},
        {"a match cut by the buffer end is not reported", {0x89, 0x8B, 0x45, 0x20, 0x89, 0x00}, code, 0, 0, UINT64_MAX, {}},
        {"pattern longer than the data", {0x00, W, W, W, W, W, W, W, W, 0x89}, code, 0, 0, UINT64_MAX, {}},
        {"pattern as long as the data", {0x00, W, W, W, W, W, W, W, 0x89}, code, 0, 0, UINT64_MAX, {0}},
        {"empty bounds", {0x8B}, code, 0x1000, 0x1006, 0x1005, {}},
    };
    for (const Case& c : cases) {
        const AobComparer cmp = AobComparer::FromOptional(c.pattern);
        for (auto path : AllPaths()) {
            std::vector<uint64_t> hits;
            cmp.Find(c.data, c.base, c.first, c.last, hits, path);
            EXPECT_EQ(hits, c.expected) << c.name << " path " << static_cast<int>(path);
        }
    }
}

TEST(AobComparer, RefusesPatternsWithoutAFixedByte)
{
    const std::vector<Pattern> bad{{}, {W}, {W, W, W}};
    for (const Pattern& p : bad)
        EXPECT_THROW(AobComparer::FromOptional(p), std::invalid_argument) << p.size();
    try {
        AobComparer::FromOptional(Pattern{W, W});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("wildcards only"), std::string::npos) << e.what();
    }
    // One mask byte for two value bytes: the constructor must refuse lengths that differ.
    const std::vector<uint8_t> value{1, 2}, mask{0xFF};
    EXPECT_THROW(AobComparer(value, mask), std::invalid_argument);
}

TEST(AobComparer, ReportsTrimmedLengthAndLeadingWildcards)
{
    const AobComparer c = AobComparer::FromOptional(Pattern{W, W, 0x48, W, 0x89, W});
    EXPECT_EQ(c.Length(), 3u);
    EXPECT_EQ(c.LeadingWildcards(), 2u);
    EXPECT_EQ(c.Mask(), (std::vector<uint8_t>{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(c.Value(), (std::vector<uint8_t>{0x48, 0x00, 0x89}));
}

// Vector paths against the plain definition on buffers dense with candidates, at every
// alignment and length around the vector widths, with bounds cutting anywhere.
TEST(AobComparer, VectorPathsAgreeWithTheDefinition)
{
    std::mt19937 rng(12345);
    // The lengths run from a single byte to a pattern longer than a 32-byte AVX2 register, whose
    // only fixed bytes are the first and the last.
    const std::vector<Pattern> patterns{
        {0x48}, {0x48, 0x8B}, {0x48, W, 0x89}, {0x48, 0x8B, W, W, 0x89},
        {0x00, 0x00, 0x00}, {0x48, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, 0x48},
    };
    for (const Pattern& p : patterns) {
        const AobComparer cmp = AobComparer::FromOptional(p);
        for (int round = 0; round < 300; ++round) {
            // Lengths start at 0, so empty buffers and buffers shorter than the pattern occur too.
            std::vector<uint8_t> data(std::uniform_int_distribution<size_t>(0, 200)(rng));
            // Few distinct byte values so that first/last candidates and full matches abound.
            const uint8_t alphabet[] = {0x00, 0x48, 0x8B, 0x89};
            for (auto& b : data)
                b = alphabet[rng() % 4];
            const uint64_t base = 0x7F0000000000ull + rng() % 64;
            // last may fall below first for short buffers: with no data and a draw of 39 it is
            // base - 39. Such an empty range must give no hits on any path.
            uint64_t first = base + rng() % 40, last = base + data.size() - rng() % 40;
            // Every third round drops the bounds, so matches at both ends of the buffer are tested
            // as well.
            if (round % 3 == 0) {
                first = 0;
                last = UINT64_MAX;
            }
            const auto expected = Naive(p, data, base, first, last);
            for (auto path : AllPaths()) {
                std::vector<uint64_t> hits;
                cmp.Find(data, base, first, last, hits, path);
                ASSERT_EQ(hits, expected) << "pattern " << p.size() << " data " << data.size()
                                          << " path " << static_cast<int>(path);
            }
        }
    }
}

}  // namespace
