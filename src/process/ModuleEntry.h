#pragma once

#include <cstdint>
#include <string>

// One module of the target: an executable or shared object mapped from a file.
struct ModuleEntry {
    std::string Module;  // file name without directory, e.g. "libc.so.6"
    std::string ExePath; // full path as the memory map shows it (may end in " (deleted)")
    // A path that opens the mapped file itself, also when it was deleted or replaced on disk
    // or lives in another mount namespace: /proc/<pid>/map_files/<start>-<end> of the first mapping.
    std::string MapFilesPath;
    uint64_t ModBaseAddr = 0; // start of the first mapping
    uint64_t ModBaseSize = 0; // sum of the mappings' sizes

    uint64_t ModEndAddr() const { return ModBaseAddr + ModBaseSize; }
    // Module without its last extension: "libc.so.6" gives "libc.so"; no dot leaves it unchanged.
    std::string ModuleWithoutExtension() const;
    std::string ModBaseHexAddr() const;
    std::string ModBaseHexSize() const;
};
