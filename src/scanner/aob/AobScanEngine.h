#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scanner/aob/AobComparer.h"
#include "scanner/aob/ChunkedRegionReader.h"

// Searches a process's readable regions for a byte pattern, in parallel over 512000-byte pieces.
class AobScanEngine
{
public:
    struct Region
    {
        uint64_t Start = 0;
        uint64_t End = 0;  // exclusive
    };
    // The readable regions as they are now; asked afresh for every search.
    using RegionsFn = std::function<std::vector<Region>()>;

    AobScanEngine(ReadMemoryFn read, RegionsFn regions);

    // Every match that starts in [start, end] and lies wholly inside one region and inside bytes
    // that could be read; ascending, each once.
    std::vector<uint64_t> Search(const AobComparer& needle, uint64_t start, uint64_t end) const;

    // The same over a given region list.
    static std::vector<uint64_t> SearchRegions(const AobComparer& needle, std::vector<Region> regions,
                                               uint64_t start, uint64_t end, const ReadMemoryFn& read);

private:
    ReadMemoryFn read_;
    RegionsFn regions_;
};
