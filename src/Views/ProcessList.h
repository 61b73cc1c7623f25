#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One running process as the picker lists it.
struct ProcessInfo {
    int Id = 0;
    std::string ProcessName;
    uint64_t PrivateMemorySize = 0; // bytes of private data (VmData); 0 for kernel threads
};

// The running processes, read from /proc, ordered by descending private memory; processes of equal
// size keep ascending id order.
std::vector<ProcessInfo> RunningProcessesByPrivateMemory(const std::string& procRoot = "/proc");
