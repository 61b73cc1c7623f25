#pragma once

#include <string>
#include <vector>

// What one external program did.
struct RunResult {
    std::string Output;    // everything it wrote to standard output before it ended or was killed
    int ExitStatus = -1;   // exit code, 128 + signal number when killed by a signal, -1 if not started
    bool Started = false;  // false when the program could not be started (missing, not executable)
    bool TimedOut = false; // the deadline passed and the program's process group was killed
};

// Runs external programs (od, nm, gdb, xsel, xclip, xdg-open) without a shell.
namespace OSHelpers {

inline constexpr int DefaultTimeoutMs = 15000;

// Runs argv[0] (looked up in PATH) with the arguments argv[1..] exactly as given: no shell ever
// sees them. Standard input is stdinPath (default /dev/null), standard error is discarded, no
// other descriptor is inherited. The deadline covers reading the output and the exit; past it the
// program's process group gets SIGTERM, then SIGKILL, and the child is always reaped. Never throws;
// an empty argv or a failed start gives Started false and an empty Output.
RunResult Run(const std::vector<std::string>& argv, int timeoutMs = DefaultTimeoutMs,
              const std::string& stdinPath = "/dev/null");

// The standard output of Run(argv, timeoutMs); "" on any failure.
std::string RunProgram(const std::vector<std::string>& argv, int timeoutMs = DefaultTimeoutMs);

} // namespace OSHelpers

namespace LinuxUtils {

// Whether the program runs as root (real user id 0); computed once.
bool IsRoot();

} // namespace LinuxUtils
