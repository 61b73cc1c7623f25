/*
 * Turns the text of a process's maps file into mappings and groups adjoining mappings of one file
 * into modules that can be looked up by address or name. Construction has a fixed order: the
 * memory map, the modules built from it, then an address index over the modules. The lookups read
 * only these lists, and the module pointers they return point into the engine's own list, so they
 * end with the engine. LoadMemoryMap reads and parses afresh without touching the stored regions.
 */
#include "process/ModulesEngine.h"

#include "process/MemoryAllocator.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include <fmt/format.h>

#include "process/ProcFile.h"
#include "process/ProcessIdentity.h"
#include "process/StringParser.h"

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Accepts only hexadecimal digits, apart from blanks around them. from_chars stores a value even
// when trailing characters make this return false ("12zz" leaves 0x12), so a caller must reset
// value after a failure.
bool ParseHex(std::string_view text, uint64_t& value)
{
    text = Trim(text);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "[heap]", "[vdso]" and the like name no file.
bool IsFilePath(const std::string& path)
{
    return !path.empty() && path.front() != '[';
}

std::string MapsPath(int pid)
{
    return "/proc/" + std::to_string(pid) + "/maps";
}

} // namespace

ModulesEngine::ModulesEngine(int pid, uint64_t startTime) : pid_(pid), startTime_(startTime)
{
    // On failure regions_ stays empty, and BuildModules then gives no modules.
    if (auto regions = LoadMemoryMap())
        regions_ = std::move(*regions);
    modules_ = BuildModules(regions_, ProcessIdentity::ExePath(pid), pid);
    BuildIndex();
}

ModulesEngine::ModulesEngine(std::vector<MemoryMapEntry> regions, std::string_view exePath, int pid)
    : pid_(pid), regions_(std::move(regions))
{
    modules_ = BuildModules(regions_, exePath, pid);
    BuildIndex();
}

// Sorts positions instead of the modules, because modules_ keeps the executable first while
// GetModuleFromAddress needs ascending bases for its binary search. Must run once modules_ is
// final.
void ModulesEngine::BuildIndex()
{
    byAddress_.resize(modules_.size());
    for (size_t i = 0; i < modules_.size(); ++i)
        byAddress_[i] = i;
    std::stable_sort(byAddress_.begin(), byAddress_.end(),
                     [&](size_t a, size_t b) { return modules_[a].ModBaseAddr < modules_[b].ModBaseAddr; });
}

std::optional<std::vector<MemoryMapEntry>> ModulesEngine::LoadMemoryMap() const
{
    if (pid_ <= 0)
        return std::nullopt;
    auto text = ReadProcFile(MapsPath(pid_));
    // Checked after the read: a process that still has its start time was alive throughout.
    if (!text || !ProcessIdentity::IsSameProcess(pid_, startTime_))
        return std::nullopt;
    return ParseMemoryMap(*text);
}

// "r-xp" gives 1 + 4 = 5 and "rw-s" gives 1 + 2 + 8 = 11; a 'p' in the fourth place sets no flag.
MemoryMapPermissions ModulesEngine::ParsePermission(std::string_view permission)
{
    auto flags = MemoryMapPermissions::None;
    if (permission.size() > 0 && permission[0] == 'r')
        flags = flags | MemoryMapPermissions::Readable;
    if (permission.size() > 1 && permission[1] == 'w')
        flags = flags | MemoryMapPermissions::Writable;
    if (permission.size() > 2 && permission[2] == 'x')
        flags = flags | MemoryMapPermissions::Executable;
    if (permission.size() > 3 && permission[3] == 's')
        flags = flags | MemoryMapPermissions::Shared;
    return flags;
}

MemoryMapEntry ModulesEngine::ParseMemoryMapLine(std::string_view line)
{
    MemoryMapEntry entry;
    StringParser parser(line, ' ', true);
    if (!parser.MoveNext())
        return entry;
    const auto range = parser.ExtractCurrent();
    const auto dash = range.find('-');
    if (dash != std::string_view::npos && dash > 0) {
        if (ParseHex(range.substr(0, dash), entry.Address)) {
            // ParseHex may have stored the digits before a bad character, so a failed bound goes
            // back to 0.
            if (!ParseHex(range.substr(dash + 1), entry.EndAddress))
                entry.EndAddress = 0;
        } else {
            entry.Address = 0;
        }
    }
    if (!parser.MoveNext())
        return entry;
    entry.PermissionString = std::string(parser.ExtractCurrent());
    entry.Permission = ParsePermission(entry.PermissionString);
    for (int skipped = 0; skipped < 3; ++skipped)
        if (!parser.MoveNext())
            return entry;
    // Taken to the end of the line, because a path may itself hold blanks, as in "/opt/my app/tool
    // (deleted)".
    if (parser.MoveNext())
        entry.FilePath = std::string(parser.ExtractCurrentToEnd());
    return entry;
}

std::vector<MemoryMapEntry> ModulesEngine::ParseMemoryMap(std::string_view text)
{
    std::vector<MemoryMapEntry> entries;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        auto line = text.substr(0, eol);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        entries.push_back(ParseMemoryMapLine(line));
        // Going on without a newline would compute npos + 1, which is 0, and parse the same text
        // forever.
        if (eol == std::string_view::npos)
            break;
        text.remove_prefix(eol + 1);
    }
    return entries;
}

// Grows one module while the path stays the same and each mapping starts where the last one ended.
// For example, r-- 1000-2000, r-x 2000-5000 and rw- 5000-6000 of one file (hexadecimal) give base
// 1000 and size 5000. A gap, another path or an anonymous region closes the module, so one file
// can yield several entries.
std::vector<ModuleEntry> ModulesEngine::BuildModules(const std::vector<MemoryMapEntry>& regions,
                                                     std::string_view exePath, int pid)
{
    std::vector<ModuleEntry> modules;
    ModuleEntry current;
    bool collecting = false;
    bool executable = false;
    // Keeps the collected run only if one of its mappings was both readable and executable, then
    // resets the state. The call after the loop is needed for a run that reaches the last region.
    auto finish = [&] {
        if (collecting && executable)
            modules.push_back(std::move(current));
        current = ModuleEntry{};
        collecting = false;
        executable = false;
    };
    for (const auto& region : regions) {
        if (!IsFilePath(region.FilePath)) {
            finish();
            continue;
        }
        if (!collecting || region.FilePath != current.ExePath || region.Address != current.ModEndAddr()) {
            finish();
            collecting = true;
            current.ExePath = region.FilePath;
            const auto slash = region.FilePath.rfind('/');
            current.Module = slash == std::string::npos ? region.FilePath : region.FilePath.substr(slash + 1);
            current.ModBaseAddr = region.Address;
            if (pid > 0)
                current.MapFilesPath = fmt::format("/proc/{}/map_files/{:x}-{:x}", pid, region.Address, region.EndAddress);
        }
        current.ModBaseSize += region.RegionSize();
        if (region.IsReadable() && region.IsExecutable())
            executable = true;
    }
    finish();

    if (!exePath.empty()) {
        const auto main = std::find_if(modules.begin(), modules.end(), [&](const ModuleEntry& m) { return m.ExePath == exePath; });
        // Rotating just the part up to main keeps the order of the others: a, b, main, c becomes
        // main, a, b, c.
        if (main != modules.end())
            std::rotate(modules.begin(), main, std::next(main));
    }
    return modules;
}

const ModuleEntry* ModulesEngine::GetModuleFromAddress(uint64_t address, bool exact) const
{
    // The last module (by base) that starts at or below address.
    const auto it = std::upper_bound(byAddress_.begin(), byAddress_.end(), address,
                                     [&](uint64_t a, size_t i) { return a < modules_[i].ModBaseAddr; });
    if (it == byAddress_.begin())
        return nullptr;
    const ModuleEntry& module = modules_[*std::prev(it)];
    if (exact)
        return module.ModBaseAddr == address ? &module : nullptr;
    // With base 1000 and size 3000 (hexadecimal), 4000 still matches; had another module started
    // at 4000, upper_bound would have led to that one.
    return address <= module.ModEndAddr() ? &module : nullptr;
}

std::string ModulesEngine::GetModuleNameFromAddress(uint64_t address, bool withOffset) const
{
    const ModuleEntry* module = GetModuleFromAddress(address, false);
    if (!module)
        return {};
    if (!withOffset)
        return module->Module;
    return fmt::format("{}+{:X}", module->Module, address - module->ModBaseAddr);
}

const ModuleEntry* ModulesEngine::GetModuleFromName(std::string_view mod) const
{
    if (mod.empty())
        return nullptr;
    std::string name;
    name.reserve(mod.size());
    for (char c : mod)
        if (c != '"')
            name.push_back(c);
    if (EqualsIgnoreCase(name, "$process"))
        return MainModule();
    // Of several modules with the same name the first in modules_ wins, which favours the
    // executable's.
    for (const auto& module : modules_)
        if (EqualsIgnoreCase(module.Module, name))
            return &module;
    return nullptr;
}

// Leaves regions_ as read at construction; only a fresh LoadMemoryMap can show the new block.
int64_t ModulesEngine::Allocate(int64_t nearby, int64_t size) const
{
    return MemoryAllocator::Allocate(pid_, startTime_, nearby, size);
}

bool ModulesEngine::Deallocate(int64_t address) const
{
    return MemoryAllocator::Deallocate(pid_, startTime_, address);
}
