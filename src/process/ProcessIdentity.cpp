/*
 * Tells processes apart by pid and start time together, because the system reuses pids, and reads
 * a process's executable path and name from /proc.
 */
#include "process/ProcessIdentity.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include <limits.h>
#include <unistd.h>

#include "process/ProcFile.h"

namespace ProcessIdentity {

std::optional<uint64_t> StartTime(int pid)
{
    if (pid <= 0)
        return std::nullopt;
    const auto text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return std::nullopt;
    const std::string line = text->substr(0, text->find('\n'));
    // The name (field 2) may hold blanks and parentheses: count fields after its last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Counting starts at 3 because the state follows the name: in "7 (a) b) S 1" field 3 is S and
    // field 4 is 1.
    for (int index = 3; fields >> field; ++index) {
        if (index == 22) {
            uint64_t value = 0;
            const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (ec != std::errc())
                return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

bool IsSameProcess(int pid, uint64_t startTime)
{
    const auto now = StartTime(pid);
    // A startTime of 0 accepts whichever process holds the pid now, but there must be one.
    return now && (startTime == 0 || *now == startTime);
}

std::string ExePath(int pid)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length has to come from n.
    return std::string(buffer, static_cast<size_t>(n));
}

std::string Name(int pid)
{
    const auto text = ReadProcFile("/proc/" + std::to_string(pid) + "/comm");
    if (!text)
        return {};
    // Cuts off the newline that ends comm.
    return text->substr(0, text->find('\n'));
}

} // namespace ProcessIdentity
