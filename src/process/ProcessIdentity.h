#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Facts about a running process taken from /proc, used to recognise it again later.
namespace ProcessIdentity {

// The start time (clock ticks after boot, field 22 of /proc/<pid>/stat): with the pid it names one
// process for good. std::nullopt when the process does not exist.
std::optional<uint64_t> StartTime(int pid);

// Whether pid still names the process that had startTime (0 accepts any process with that pid).
bool IsSameProcess(int pid, uint64_t startTime);

// The target of /proc/<pid>/exe ("" when unreadable, e.g. kernel threads or an ended process).
std::string ExePath(int pid);

// The name of the process (/proc/<pid>/comm without the line break); "" when unreadable.
std::string Name(int pid);

} // namespace ProcessIdentity
