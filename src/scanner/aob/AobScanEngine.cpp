#include "scanner/aob/AobScanEngine.h"

#include <tbb/parallel_for.h>

#include <algorithm>

AobScanEngine::AobScanEngine(ReadMemoryFn read, RegionsFn regions)
    : read_(std::move(read)), regions_(std::move(regions))
{
}

std::vector<uint64_t> AobScanEngine::Search(const AobComparer& needle, uint64_t start,
                                            uint64_t end) const
{
    return SearchRegions(needle, regions_(), start, end, read_);
}

std::vector<uint64_t> AobScanEngine::SearchRegions(const AobComparer& needle,
                                                   std::vector<Region> regions, uint64_t start,
                                                   uint64_t end, const ReadMemoryFn& read)
{
    if (start > end)
        return {};
    const uint64_t n = needle.Length();
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.Start < b.Start; });

    // Only starts inside [start, end] count, so only that part of a region (plus the pattern's
    // tail) is read; the result equals reading the region whole.
    std::vector<RegionChunk> jobs;
    for (const Region& r : regions) {
        if (r.End <= r.Start || r.End <= start || r.Start > end)  // a match may begin at end itself
            continue;
        const uint64_t ownStart = std::max(r.Start, start);
        const uint64_t ownEnd = end < r.End ? end + 1 : r.End;
        const std::vector<RegionChunk> chunks =
            PlanChunks(ownStart, ownEnd, n - 1, AobChunkSize, r.End);
        jobs.insert(jobs.end(), chunks.begin(), chunks.end());
    }

    std::vector<std::vector<uint64_t>> found(jobs.size());
    tbb::parallel_for(size_t(0), jobs.size(), [&](size_t i) {
        thread_local std::vector<uint8_t> buffer;
        const RegionChunk& job = jobs[i];
        ReadReadableStretches(read, job.OwnStart, job.ReadEnd, buffer,
                              [&](uint64_t address, std::span<const uint8_t> bytes) {
                                  needle.Find(bytes, address, job.OwnStart, job.OwnEnd - 1, found[i]);
                              });
    });

    // Jobs are disjoint and in address order, so joining them keeps the hits ascending.
    size_t total = 0;
    for (const auto& f : found)
        total += f.size();
    std::vector<uint64_t> hits;
    hits.reserve(total);
    for (const auto& f : found)
        hits.insert(hits.end(), f.begin(), f.end());
    return hits;
}
