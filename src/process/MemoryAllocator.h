#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ExtendedProcess;

// Allocates and frees memory inside the target: gdb attaches and calls the target's own mmap and
// munmap. Injected code wants its cave near the code it patches, so a 32-bit relative jump
// reaches it both ways.
class MemoryAllocator
{
public:
    enum class AllocationType { Allocate = 0, Deallocate = 1 };

    // Page protections and mapping flags as Linux on x86-64 numbers them.
    static constexpr int ProtRead = 0x1, ProtWrite = 0x2, ProtExec = 0x4;
    static constexpr int ProtAll = ProtRead | ProtWrite | ProtExec;
    static constexpr int MapPrivate = 0x02, MapAnonymous = 0x20, Map32Bit = 0x40;
    static constexpr int MapFixedNoReplace = 0x100000;

    // How far a cave may lie from the wished address: a rel32 jump reaches 2 GiB, less a margin
    // for jumps made a little away from the wished address.
    static constexpr int64_t NearReach = 0x7FFF0000;

    // A mapping of the target, as its memory map lists it.
    struct Mapping
    {
        int64_t Start = 0;
        int64_t End = 0;  // exclusive
        bool GrowsDown = false;  // the stack: keeps a guard gap free below it
    };

    // size bytes (0: one page) with protection near nearby (0: no wish) in the process pid that
    // started at startTime (0: any); -1 on failure. gdb is not started for a process that ended or
    // whose pid now names another one.
    static int64_t Allocate(int processId, uint64_t startTime, int64_t nearby, int64_t size,
                            int protection = ProtAll);
    static int64_t Allocate(const ExtendedProcess& process, int64_t nearby, int64_t size = 0,
                            int protection = ProtAll);
    // Frees what Allocate returned, its whole size, and reports whether munmap succeeded.
    static bool Deallocate(int processId, uint64_t startTime, int64_t address);
    static bool Deallocate(const ExtendedProcess& process, int64_t address);

    static int64_t AlignValueUp(int64_t value, int64_t alignment);
    static int64_t AlignValueDown(int64_t value, int64_t alignment);
    static bool IsIn32BitRange(int64_t value) { return value >= 0 && value <= 0xFFFFFFFFll; }
    // True when every byte of [address, address + size) is within NearReach of nearby.
    static bool IsNear(int64_t address, int64_t size, int64_t nearby);

    // Free addresses for size bytes, nearest to nearby first, each within reach and a page away
    // from every mapping; with no wish, just below the lowest mapping. mappings ascend.
    static std::vector<int64_t> PlaceNear(std::span<const Mapping> mappings, int64_t nearby,
                                          int64_t size, int64_t pageSize);

    // The gdb command lines: no init files, no debuginfod, batch mode.
    static std::vector<std::string> GdbMmapArgv(int processId, int64_t address, int64_t size,
                                                int protection, int flags);
    static std::vector<std::string> GdbMunmapArgv(int processId, int64_t address, int64_t size);
    // The value of the first "$N = (void *) 0x..." line; -1 for all bits set (mmap's failure).
    static std::optional<int64_t> ParseGdbPointer(std::string_view output);
    // The value of the first "$N = <integer>" line.
    static std::optional<int64_t> ParseGdbInteger(std::string_view output);
};
