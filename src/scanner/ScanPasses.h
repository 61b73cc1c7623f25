#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "process/MemoryMapEntry.h"
#include "scanner/HitStore.h"
#include "scanner/ScanComparers.h"
#include "scanner/ScanSettings.h"
#include "scanner/ScanSnapshot.h"
#include "scanner/aob/ChunkedRegionReader.h"

// The scan work itself, without Qt: first scans, the unknown-value snapshot and next scans over
// one target's memory, in parallel over pieces of at most 512000 bytes. Bytes that cannot be read
// are never compared. Each pass fills its output even when it fails (with what was done).
struct ScanContext {
    ReadMemoryFn Read;
    const std::atomic<bool>* Cancel = nullptr;
    std::atomic<uint64_t>* Done = nullptr;   // finished jobs
    std::atomic<uint64_t>* Total = nullptr;  // jobs of the running pass
    SimdLevel Level = SimdLevel::Scalar;
};

namespace ScanPasses {

inline constexpr uint64_t ChunkSize = 512000;

// "Unexpected value type: String" for the types a next scan cannot narrow.
std::string UnexpectedValueType(ValueDataType type);

void FirstScan(const ScanContext& ctx, const ScanRequest& request, const std::vector<MemoryMapEntry>& regions,
               HitStore& out);
void TakeSnapshot(const ScanContext& ctx, const std::vector<MemoryMapEntry>& regions, ScanSnapshot& out);
void NextScanSnapshot(const ScanContext& ctx, const ScanRequest& request, const ScanSnapshot& snapshot,
                      HitStore& out);
void NextScanHits(const ScanContext& ctx, const ScanRequest& request, const HitStore& old, HitStore& out);

} // namespace ScanPasses
