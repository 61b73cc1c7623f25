#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/MemoryMapEntry.h"
#include "process/ModuleEntry.h"

// The target's address space, read from /proc/<pid>/maps: its modules (taken once, at attach)
// and its memory map (read afresh on every request). Immutable after construction, so any thread
// may use it.
class ModulesEngine
{
public:
    // Reads the module list and the memory map of pid. startTime is the process's identity (field
    // 22 of /proc/<pid>/stat, 0 to skip the check): once pid names another process, the map reads
    // below fail instead of describing a stranger. A target whose maps cannot be read gives an
    // engine with no modules and no regions.
    ModulesEngine(int pid, uint64_t startTime);

    // Builds an engine from given lines and executable path (the module rules without a process).
    ModulesEngine(std::vector<MemoryMapEntry> regions, std::string_view exePath, int pid = 0);

    int Pid() const { return pid_; }

    // Modules in map order, with the executable's module moved to the front. Only mappings of
    // real files count (not "[vdso]"-style pseudo-names); a module needs one r-x mapping.
    const std::vector<ModuleEntry>& Modules() const { return modules_; }
    // The executable's module (the first of Modules); nullptr when there is none.
    const ModuleEntry* MainModule() const { return modules_.empty() ? nullptr : &modules_.front(); }
    // The memory map as read at construction.
    const std::vector<MemoryMapEntry>& MemoryRegions() const { return regions_; }

    // A fresh read of the memory map; std::nullopt when it cannot be read (the target ended or its
    // pid now names another process). Each call builds its own list: safe from worker threads.
    std::optional<std::vector<MemoryMapEntry>> LoadMemoryMap() const;
    std::optional<std::vector<MemoryMapEntry>> EnumerateMemoryRegionsThreadSafe() const { return LoadMemoryMap(); }

    // The module containing address; an address equal to a module's end still names it unless
    // another module starts there. exact: only a module whose base equals address. nullptr if none.
    const ModuleEntry* GetModuleFromAddress(uint64_t address, bool exact = false) const;
    // "libc.so.6+1A2B0" (withOffset) or "libc.so.6"; "" when no module contains address.
    std::string GetModuleNameFromAddress(uint64_t address, bool withOffset = true) const;
    // By file name, ignoring ASCII case and double quotes; "$process" gives the main module.
    // nullptr when none matches or mod is empty.
    const ModuleEntry* GetModuleFromName(std::string_view mod) const;

    // Memory allocated inside the target (MemoryAllocator): size bytes (0: one page), read, write
    // and execute, near nearby (0: no wish); -1 on failure. Deallocate frees it and tells whether
    // that worked.
    int64_t Allocate(int64_t nearby, int64_t size = 0) const;
    bool Deallocate(int64_t address) const;

    // The flags of a permission text such as "r-xp"; shorter texts read as far as they go.
    static MemoryMapPermissions ParsePermission(std::string_view permission);
    // Parses the text of a maps file, one entry per line in the file's order. Lines of a wrong
    // form give entries with addresses 0.
    static std::vector<MemoryMapEntry> ParseMemoryMap(std::string_view text);
    // One maps line.
    static MemoryMapEntry ParseMemoryMapLine(std::string_view line);
    // The module rules applied to a memory map; pid fills MapFilesPath (0 leaves it empty).
    static std::vector<ModuleEntry> BuildModules(const std::vector<MemoryMapEntry>& regions, std::string_view exePath,
                                                 int pid);

private:
    void BuildIndex();

    int pid_ = 0;
    uint64_t startTime_ = 0;
    std::vector<MemoryMapEntry> regions_;
    std::vector<ModuleEntry> modules_;
    std::vector<size_t> byAddress_; // indexes of modules_ sorted by base, for the address lookup
};
