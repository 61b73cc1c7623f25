/*
 * Builds the process list from the numbered directories under procRoot, taking the name from comm
 * and the size from status, then sorts it; an unreadable root gives an empty list.
 */
#include "Views/ProcessList.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

// The whole text must be a positive number: "1234" passes, while "self", "12a" and "0" do not.
bool ParseId(const std::string& text, int& id)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id > 0;
}

uint64_t PrivateMemory(const std::filesystem::path& status)
{
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmData:", 0) != 0)
            continue;
        uint64_t kib = 0;
        // Skips the 7 characters of "VmData:". from_chars does not skip blanks, hence the loop;
        // "VmData: 2048 kB" gives 2048 * 1024 = 2097152 bytes.
        const char* at = line.data() + 7;
        const char* end = line.data() + line.size();
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
        std::from_chars(at, end, kib);
        return kib * 1024;
    }
    return 0;
}

} // namespace

std::vector<ProcessInfo> RunningProcessesByPrivateMemory(const std::string& procRoot)
{
    std::vector<ProcessInfo> processes;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
        ProcessInfo info;
        if (!ParseId(entry.path().filename().string(), info.Id))
            continue;
        std::ifstream comm(entry.path() / "comm");
        if (!std::getline(comm, info.ProcessName))
            continue; // ended meanwhile
        info.PrivateMemorySize = PrivateMemory(entry.path() / "status");
        processes.push_back(std::move(info));
    }
    std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    // Being stable, this sort keeps the id order from the sort above among equal sizes.
    std::stable_sort(processes.begin(), processes.end(),
                     [](const auto& a, const auto& b) { return a.PrivateMemorySize > b.PrivateMemorySize; });
    return processes;
}
