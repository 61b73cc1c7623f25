/*
 * Runs a pattern text against the attached process and returns the matching addresses. The
 * overloads all end in the one that takes an AttachedTarget: it settles the address range, parses
 * the text, and gives the search engine one callback for reading memory and one for listing
 * readable regions. With no process attached, the others return an empty list.
 */
#include "scanner/aob/ArrayOfByteScanner.h"

#include <chrono>

#include "process/AttachedTarget.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "process/StringResources.h"
#include "scanner/aob/AobScanEngine.h"
#include "values/HexStrings.h"

namespace ArrayOfByteScanner {

std::vector<int64_t> Find(std::string_view aob, int64_t start, int64_t end)
{
    return FindModule(std::string_view(), aob, start, end);
}

std::vector<int64_t> FindRegion(std::string_view aob, int64_t start, int64_t end)
{
    return FindModule(std::string_view(), aob, start, end);
}

std::vector<int64_t> FindModule(std::string_view module, std::string_view aob, int64_t start,
                                int64_t end)
{
    const auto target = MemoryEngine::Instance().Target();
    if (!target)
        return {};
    const ModuleEntry* entry = nullptr;
    // The module matters only while a bound is open; with both bounds given, the lookup is skipped
    // and the range alone decides.
    if (!module.empty() && (start == 0 || end == 0))
        entry = target->Modules->GetModuleFromName(module);
    return FindModule(*target, entry, aob, start, end);
}

std::vector<int64_t> FindModule(const ModuleEntry* module, std::string_view aob, int64_t start,
                                int64_t end)
{
    const auto target = MemoryEngine::Instance().Target();
    if (!target)
        return {};
    return FindModule(*target, module, aob, start, end);
}

std::vector<int64_t> FindModule(const AttachedTarget& target, const ModuleEntry* module,
                                std::string_view aob, int64_t start, int64_t end)
{
    // Only a bound of 0 is replaced: start 0 with end 0x5000 searches from the module base to
    // 0x5000.
    if (module && (start == 0 || end == 0)) {
        if (start == 0)
            start = static_cast<int64_t>(module->ModBaseAddr);
        if (end == 0)
            end = static_cast<int64_t>(module->ModEndAddr());
    } else if (end == 0) {
        end = target.Is32Bit() ? 0xFFFFFFFFll : INT64_MAX;
    }
    // Equal bounds are refused too, although the engine treats end as a possible match start.
    if (start >= end) {
        Logger::Error(StringResources::Format(StringResources::ScannerError_StartAddressCannotBeEndAddress, aob));
        return {};
    }
    // The engine takes unsigned addresses, where a start of -1 would turn into the highest address
    // of all.
    if (start < 0)
        start = 0;

    const auto pattern = ValueConverter::HexStringToNullableByteArray(aob);
    if (!pattern || pattern->empty())
        return {};
    const AobComparer needle(pattern->value, pattern->mask);  // throws for wildcards only

    const auto started = std::chrono::steady_clock::now();
    // The callbacks capture these shared pointers by value, so they own what they use and do not
    // depend on the target reference.
    const std::shared_ptr<TargetMemory> memory = target.Memory;
    const std::shared_ptr<const ModulesEngine> modules = target.Modules;
    const AobScanEngine engine(
        [memory](uint64_t address, uint8_t* buffer, size_t count) -> size_t {
            // A negative result must become 0: cast to size_t it would be huge, and the reader
            // would clamp it to a full read and search bytes that were never filled.
            const int64_t n = memory->ReadSome(address, std::span<uint8_t>(buffer, count));
            return n > 0 ? static_cast<size_t>(n) : 0;
        },
        [modules] {
            std::vector<AobScanEngine::Region> regions;
            // A memory map that cannot be loaded counts as an empty one, so the search ends
            // without hits.
            for (const MemoryMapEntry& e : modules->LoadMemoryMap().value_or(std::vector<MemoryMapEntry>{}))
                if (e.IsReadable() && e.RegionSize() > 0)
                    regions.push_back({e.Address, e.EndAddress});
            return regions;
        });
    const std::vector<uint64_t> hits =
        engine.Search(needle, static_cast<uint64_t>(start), static_cast<uint64_t>(end));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started).count();
    Logger::Performance("Aob scan finished in: " + std::to_string(ms) + "ms");
    return std::vector<int64_t>(hits.begin(), hits.end());
}

}  // namespace ArrayOfByteScanner
