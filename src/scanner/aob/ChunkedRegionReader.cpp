/*
 * Cuts a region into pieces that own separate starts but overlap in what they read, and reads a
 * piece in stretches around unreadable pages, handing on each stretch before the next read.
 */
#include "scanner/aob/ChunkedRegionReader.h"

#include <unistd.h>

#include <algorithm>

std::vector<RegionChunk> PlanChunks(uint64_t start, uint64_t end, uint64_t overlap,
                                    uint64_t chunkSize, uint64_t readLimit)
{
    if (readLimit < end)
        readLimit = end;
    std::vector<RegionChunk> chunks;
    if (end <= start || chunkSize == 0)
        return chunks;
    chunks.reserve((end - start + chunkSize - 1) / chunkSize);
    for (uint64_t own = start; own < end;) {
        // Comparing distances avoids overflow near the top of the address space. For 0 to 10,
        // chunkSize 4 and overlap 2, the pieces end at 4, 8 and 10 and read up to 6, 10 and 10.
        const uint64_t ownEnd = end - own > chunkSize ? own + chunkSize : end;
        const uint64_t readEnd = readLimit - ownEnd > overlap ? ownEnd + overlap : readLimit;
        chunks.push_back({own, ownEnd, readEnd});
        own = ownEnd;
    }
    return chunks;
}

void ReadReadableStretches(const ReadMemoryFn& read, uint64_t start, uint64_t end,
                           std::vector<uint8_t>& buffer,
                           const std::function<void(uint64_t, std::span<const uint8_t>)>& onStretch)
{
    if (end <= start)
        return;
    static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    buffer.resize(end - start);
    uint64_t at = start;
    while (at < end) {
        const size_t want = end - at;
        const size_t got = std::min(read(at, buffer.data() + (at - start), want), want);
        if (got > 0)
            onStretch(at, std::span<const uint8_t>(buffer.data() + (at - start), got));
        if (got == want)
            return;
        // The byte at at + got could not be read: skip the rest of its page.
        const uint64_t bad = at + got;
        const uint64_t next = (bad / page + 1) * page;
        // In the topmost page the rounding wraps to 0; stopping here prevents an endless loop.
        if (next <= at)
            return;
        at = next;
    }
}
