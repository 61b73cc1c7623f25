#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The attached process as the system knows it, fixed at attach: id, identity, name, main
// executable and bitness. Immutable, shared by every thread that holds the attached state.
class ExtendedProcess
{
public:
    // Describes pid; nullptr when the process does not exist or has no executable (kernel threads).
    // name overrides the name read from /proc (the picker's name); empty reads /proc/<pid>/comm.
    static std::shared_ptr<const ExtendedProcess> Create(int pid, const std::string& name = {});

    int Pid() const { return pid_; }
    // Start time of the process (its identity with the pid, see ProcessIdentity).
    uint64_t StartTime() const { return startTime_; }
    const std::string& ProcessName() const { return name_; }
    bool Is32Bit() const { return is32Bit_; }
    // The main executable's path ("" when unknown) and its folder.
    const std::string& FullPath() const { return fullPath_; }
    std::string Folder() const;

    // The bitness test: reads the ELF class through /proc/<pid>/exe (deleted or renamed executables
    // still work), retrying a few times on a short read; false (64-bit) when it cannot tell.
    static bool GetIs32Bit(int pid);
    // The same test on a file; false when it is not a 32-bit ELF file or cannot be read.
    static bool IsElf32File(const std::string& path);

    ExtendedProcess(int pid, uint64_t startTime, std::string name, std::string fullPath, bool is32Bit);

private:
    int pid_;
    uint64_t startTime_;
    std::string name_;
    std::string fullPath_;
    bool is32Bit_;
};
