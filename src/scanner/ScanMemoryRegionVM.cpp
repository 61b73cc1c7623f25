/*
 * Prepares the memory map for a scan: GetValidMemoryRegions reads it, and Select drops the regions
 * the request rules out and sorts the rest.
 */
#include "scanner/ScanMemoryRegionVM.h"

#include <algorithm>

#include "process/ModulesEngine.h"

namespace {

bool Passes(ScanRegionPreference preference, bool has)
{
    switch (preference) {
    case ScanRegionPreference::Exclude: return !has;
    case ScanRegionPreference::Include: return has;
    case ScanRegionPreference::DontCare: return true;
    }
    return true;
}

} // namespace

namespace ScanMemoryRegionVM {

std::vector<MemoryMapEntry> Select(std::vector<MemoryMapEntry> map, const ScanRequest& request)
{
    // With a start bound of 0x2000, a region ending at 0x2000 stays and one ending at 0x1FFF goes.
    // With an end bound of 0x5000, a region starting at 0x5000 goes.
    std::erase_if(map, [&](const MemoryMapEntry& e) {
        return !e.IsReadable() || static_cast<int64_t>(e.EndAddress) < request.StartAddress ||
               static_cast<int64_t>(e.Address) >= request.EndAddress || e.RegionSize() == 0 ||
               !Passes(request.Writeable, e.IsWritable()) || !Passes(request.Executable, e.IsExecutable());
    });
    std::stable_sort(map.begin(), map.end(),
                     [](const MemoryMapEntry& a, const MemoryMapEntry& b) { return a.RegionSize() > b.RegionSize(); });
    return map;
}

bool GetValidMemoryRegions(const ModulesEngine& modules, const ScanRequest& request,
                           std::vector<MemoryMapEntry>& regions)
{
    auto map = modules.EnumerateMemoryRegionsThreadSafe();
    // On this path regions keeps whatever the caller had in it.
    if (!map)
        return false;
    regions = Select(std::move(*map), request);
    return true;
}

} // namespace ScanMemoryRegionVM
