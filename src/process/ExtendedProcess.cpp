/*
 * Collects the facts about a process once and freezes them in a shared immutable object. Create
 * reads the start time first, gathers path, name and bitness, then confirms that the pid still has
 * that start time. Bitness comes from running od on the executable and examining one byte of its
 * output.
 */
#include "process/ExtendedProcess.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "process/OSHelpers.h"
#include "process/ProcessIdentity.h"

namespace {

// od prints the offset and then the first five bytes in octal: the sixth piece is the ELF class.
constexpr int kBitnessTries = 3;

} // namespace

// Public so that std::make_shared can call it; it checks nothing, so Create is the way to get a
// verified description.
ExtendedProcess::ExtendedProcess(int pid, uint64_t startTime, std::string name, std::string fullPath, bool is32Bit)
    : pid_(pid), startTime_(startTime), name_(std::move(name)), fullPath_(std::move(fullPath)), is32Bit_(is32Bit)
{
}

std::shared_ptr<const ExtendedProcess> ExtendedProcess::Create(int pid, const std::string& name)
{
    // Read before anything else, as the reference for the final identity check; without it a
    // reused pid could mix the facts of two processes.
    const auto startTime = ProcessIdentity::StartTime(pid);
    if (!startTime)
        return nullptr;
    std::string exe = ProcessIdentity::ExePath(pid);
    if (exe.empty())
        return nullptr;
    std::string processName = name.empty() ? ProcessIdentity::Name(pid) : name;
    const bool is32 = GetIs32Bit(pid);
    // The answers above belong to pid only if it is still the same process now.
    if (!ProcessIdentity::IsSameProcess(pid, *startTime))
        return nullptr;
    return std::make_shared<const ExtendedProcess>(pid, *startTime, std::move(processName), std::move(exe), is32);
}

std::string ExtendedProcess::Folder() const
{
    return std::filesystem::path(fullPath_).parent_path().string();
}

bool ExtendedProcess::GetIs32Bit(int pid)
{
    return IsElf32File("/proc/" + std::to_string(pid) + "/exe");
}

bool ExtendedProcess::IsElf32File(const std::string& path)
{
    for (int attempt = 0; attempt < kBitnessTries; ++attempt) {
        const std::string output = OSHelpers::RunProgram({"od", "-bc", "-N5", "-x", path});
        if (output.empty())
            return false;
        std::istringstream pieces(output);
        std::vector<std::string> words;
        // Stops after six pieces, since the later output is not needed. A 32-bit ELF file starts
        // as 0000000 177 105 114 106 001, while a 64-bit one has 002 in the last place.
        for (std::string word; pieces >> word && words.size() < 6;)
            words.push_back(word);
        // With fewer than six pieces the read was short, so the loop tries again, up to
        // kBitnessTries times. Empty output gives up at once.
        if (words.size() >= 6)
            return words[5] == "001";
    }
    return false;
}
