/*
 * Prepares a byte pattern with wildcards once, then finds its occurrences in buffers. Init trims
 * the pattern so both ends are fixed bytes; Find turns addresses into buffer offsets and picks a
 * search, which filters positions by those two end bytes and confirms the rest through MatchesAt.
 * The wider searches pass the positions left at the end to the next narrower one, so hits stay in
 * ascending order. Searching changes nothing but the caller's hit vector, so threads can share one
 * comparer if each brings its own vector.
 */
#include "scanner/aob/AobComparer.h"

#include <immintrin.h>

#include <cstring>
#include <stdexcept>

#include "process/StringResources.h"

AobComparer::AobComparer(std::span<const uint8_t> value, std::span<const uint8_t> mask)
{
    Init(value, mask);
}

AobComparer AobComparer::FromOptional(std::span<const std::optional<uint8_t>> pattern)
{
    std::vector<uint8_t> value(pattern.size()), mask(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        value[i] = pattern[i].value_or(0);
        mask[i] = pattern[i].has_value() ? 0xFF : 0x00;
    }
    AobComparer c;
    c.Init(value, mask);
    return c;
}

AobComparer AobComparer::FromBytes(std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> mask(bytes.size(), 0xFF);
    AobComparer c;
    c.Init(bytes, mask);
    return c;
}

void AobComparer::Init(std::span<const uint8_t> value, std::span<const uint8_t> mask)
{
    if (value.size() != mask.size())
        throw std::invalid_argument("byte pattern value and mask differ in length");
    if (value.empty())
        throw std::invalid_argument(std::string(StringResources::ScannerError_EmptyPattern));
    size_t first = 0;
    while (first < mask.size() && mask[first] == 0)
        ++first;
    if (first == mask.size())
        throw std::invalid_argument(std::string(StringResources::ScannerError_WildcardOnlyPattern));
    size_t last = mask.size() - 1;
    // Needs no lower bound: the check above proved that a fixed byte exists, so the loop stops at
    // first at the latest.
    while (mask[last] == 0)
        --last;
    leading_ = first;
    const size_t n = last - first + 1;
    value_.resize(n);
    mask_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Any nonzero mask byte becomes 0xFF, so a partial mask such as 0xF0 still demands the
        // whole byte.
        mask_[i] = mask[first + i] ? 0xFF : 0x00;
        // Wildcards store 0 because MiddleMatches compares the masked data byte with this value;
        // anything else there could never match.
        value_[i] = value[first + i] & mask_[i];
        // One inner wildcard clears the flag for good. It starts out true and is not reset here,
        // so Init has to run on a fresh object.
        allFixed_ = allFixed_ && mask_[i];
    }
    path_ = BestPath();
}

bool AobComparer::PathAvailable(Path path)
{
    switch (path) {
    case Path::Scalar:
    case Path::Sse2:  // part of every x86-64 processor
        return true;
    case Path::Avx2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
}

AobComparer::Path AobComparer::BestPath()
{
    // The processor is asked once, on the first call; initialization of a local static is
    // thread-safe.
    static const Path best = PathAvailable(Path::Avx2) ? Path::Avx2 : Path::Sse2;
    return best;
}

bool AobComparer::MiddleMatches(const uint8_t* p) const
{
    const size_t n = value_.size();
    // One or two bytes have no middle, and for a single byte n - 2 below would wrap around.
    if (n <= 2)
        return true;
    if (allFixed_)
        return std::memcmp(p + 1, value_.data() + 1, n - 2) == 0;
    for (size_t i = 1; i + 1 < n; ++i)
        if ((p[i] & mask_[i]) != value_[i])
            return false;
    return true;
}

bool AobComparer::MatchesAt(const uint8_t* p) const
{
    const size_t n = value_.size();
    // The ends are compared without the mask, which is right only because Init trimmed outer
    // wildcards. With a length of 1 both tests look at the same byte.
    return p[0] == value_[0] && p[n - 1] == value_[n - 1] && MiddleMatches(p);
}

namespace {

// Candidates by memchr on the first byte, then the last byte, then the rest.
struct ScalarSearch
{
    static void Run(const AobComparer& c, const uint8_t* data, size_t from, size_t to,
                    uint64_t base, std::vector<uint64_t>& hits)
    {
        const size_t n = c.Length();
        const uint8_t first = c.Value()[0];
        size_t p = from;
        // to is the last allowed start and is itself included, hence the + 1 in the memchr length.
        while (p <= to) {
            const void* q = std::memchr(data + p, first, to - p + 1);
            if (!q)
                return;
            p = static_cast<const uint8_t*>(q) - data;
            if (data[p + n - 1] == c.Value()[n - 1] && c.MatchesAt(data + p))
                hits.push_back(base + p);
            // Moves on by one byte, not by the pattern length, so overlapping matches are kept: AA
            // AA in AA AA AA is found at 0 and 1.
            ++p;
        }
    }
};

void ReportMask(const AobComparer& c, const uint8_t* data, size_t p, uint32_t bits, uint64_t base,
                std::vector<uint64_t>& hits)
{
    // Each set bit is one candidate, lowest first, which keeps hits ascending: bits 1010 at p give
    // p + 1 and then p + 3.
    while (bits) {
        const size_t at = p + static_cast<size_t>(__builtin_ctz(bits));
        if (c.MatchesAt(data + at))
            hits.push_back(base + at);
        bits &= bits - 1;
    }
}

// 16 positions at a time: first byte at p and last byte at p + n - 1 must both match.
void SearchSse2(const AobComparer& c, const uint8_t* data, size_t from, size_t to, uint64_t base,
                std::vector<uint64_t>& hits)
{
    const size_t n = c.Length();
    const __m128i vf = _mm_set1_epi8(static_cast<char>(c.Value()[0]));
    const __m128i vl = _mm_set1_epi8(static_cast<char>(c.Value()[n - 1]));
    size_t p = from;
    // All 16 starts must be allowed ones. The second load then ends at p + n + 14, at most to + n
    // - 1, which Find keeps inside data.
    for (; p + 15 <= to; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p + n - 1));
        const uint32_t bits = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vf), _mm_cmpeq_epi8(b, vl))));
        if (bits)
            ReportMask(c, data, p, bits, base, hits);
    }
    if (p <= to)
        ScalarSearch::Run(c, data, p, to, base, hits);
}

// The target attribute permits AVX2 instructions in this function alone, so it may be called only
// after PathAvailable has confirmed them.
__attribute__((target("avx2"))) void SearchAvx2(const AobComparer& c, const uint8_t* data,
                                                size_t from, size_t to, uint64_t base,
                                                std::vector<uint64_t>& hits)
{
    const size_t n = c.Length();
    const __m256i vf = _mm256_set1_epi8(static_cast<char>(c.Value()[0]));
    const __m256i vl = _mm256_set1_epi8(static_cast<char>(c.Value()[n - 1]));
    size_t p = from;
    // With from 0 and to 50 this loop covers starts 0 to 31, SearchSse2 takes 32 to 47 and the
    // scalar search 48 to 50.
    for (; p + 31 <= to; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p + n - 1));
        const uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, vf), _mm256_cmpeq_epi8(b, vl))));
        if (bits)
            ReportMask(c, data, p, bits, base, hits);
    }
    if (p <= to)
        SearchSse2(c, data, p, to, base, hits);
}

}  // namespace

void AobComparer::Find(std::span<const uint8_t> data, uint64_t dataAddress, uint64_t firstStart,
                       uint64_t lastStart, std::vector<uint64_t>& hits, Path path) const
{
    const size_t n = value_.size();
    // Data shorter than the pattern must leave here, or data.size() - n below would wrap.
    if (data.size() < n || firstStart > lastStart)
        return;
    // Start offsets that keep the whole pattern inside data, clipped to the wished starts.
    const uint64_t dataLast = dataAddress + (data.size() - n);
    // Once ranges that do not meet are gone, the subtractions below cannot go negative. For 100
    // bytes at 0x1000, a pattern of 4 and starts 0x1010 to 0x2000, from is 16 and to is 96.
    if (lastStart < dataAddress || firstStart > dataLast)
        return;
    const size_t from = firstStart > dataAddress ? firstStart - dataAddress : 0;
    const size_t to = (lastStart < dataLast ? lastStart : dataLast) - dataAddress;

    switch (path) {
    case Path::Avx2:
        // Asking for Avx2 on a processor without it falls through to Sse2 and gives the same hits.
        if (PathAvailable(Path::Avx2)) {
            SearchAvx2(*this, data.data(), from, to, dataAddress, hits);
            return;
        }
        [[fallthrough]];
    case Path::Sse2:
        SearchSse2(*this, data.data(), from, to, dataAddress, hits);
        return;
    case Path::Scalar:
        ScalarSearch::Run(*this, data.data(), from, to, dataAddress, hits);
        return;
    }
}
