#pragma once

#include <vector>

#include "process/MemoryMapEntry.h"
#include "scanner/ScanSettings.h"

class ModulesEngine;

// The regions a scan visits: readable, non-empty, overlapping the bounds (signed compares; a
// region that ends at the start bound counts), passing the writable and executable preferences;
// largest first, equal sizes in map order. Regions are not clipped to the bounds.
namespace ScanMemoryRegionVM {

std::vector<MemoryMapEntry> Select(std::vector<MemoryMapEntry> map, const ScanRequest& request);

// Reads the map afresh; false when it cannot be read.
bool GetValidMemoryRegions(const ModulesEngine& modules, const ScanRequest& request,
                           std::vector<MemoryMapEntry>& regions);

} // namespace ScanMemoryRegionVM
