/*
 * Builds the name-to-address table of a process from two sources: names registered by scripts and
 * the output of nm for each module. For a module, LoadBias works out how far the file was moved in
 * memory, nm lists its symbols, and ParseNmOutput adds the bias to their addresses. The nm table
 * is filled only during construction and read without a lock afterwards, while the custom table
 * can change at any time and guards itself with a shared mutex.
 */
#include "process/SymbolEngine.h"

#include "process/ModulesEngine.h"
#include "process/OSHelpers.h"
#include "process/TextLines.h"

#include <tbb/parallel_for.h>

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <mutex>

// ---- custom symbols ------------------------------------------------------------------------

std::string CustomSymbolTable::Fold(std::string_view name)
{
    std::string folded(name);
    // Only A to Z change, independent of the locale; bytes of non-ASCII characters stay as they
    // are. "Player_HP" becomes "player_hp".
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

void CustomSymbolTable::Set(std::string_view name, int64_t address)
{
    std::unique_lock lock(mutex_);
    byFoldedName_[Fold(name)] = {std::string(name), address};
}

bool CustomSymbolTable::Remove(std::string_view name)
{
    std::unique_lock lock(mutex_);
    return byFoldedName_.erase(Fold(name)) > 0;
}

std::optional<int64_t> CustomSymbolTable::Find(std::string_view name) const
{
    // Folding allocates and touches no shared state, so it is done before the lock is taken.
    const std::string folded = Fold(name);
    std::shared_lock lock(mutex_);
    const auto it = byFoldedName_.find(folded);
    if (it == byFoldedName_.end())
        return std::nullopt;
    return it->second.second;
}

std::vector<std::pair<std::string, int64_t>> CustomSymbolTable::List() const
{
    std::shared_lock lock(mutex_);
    std::vector<std::pair<std::string, int64_t>> all;
    all.reserve(byFoldedName_.size());
    for (const auto& [folded, entry] : byFoldedName_)
        all.push_back(entry);
    return all;
}

std::string CustomSymbolTable::NameOf(int64_t address) const
{
    std::shared_lock lock(mutex_);
    // A linear search, as the map is keyed by name. When several names share the address, which
    // one is returned depends on the map's order.
    for (const auto& [folded, entry] : byFoldedName_)
        if (entry.second == address)
            return entry.first;
    return {};
}

// ---- nm symbols ------------------------------------------------------------------------------

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated field of line, advancing pos past it.
std::string_view NextField(std::string_view line, size_t& pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const size_t begin = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    return line.substr(begin, pos - begin);
}

std::optional<uint64_t> ParseHex(std::string_view text)
{
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole field must be hex digits: a number followed by anything else, or an empty field at
    // the end of a line, gives no value.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<SymbolInfo> SymbolEngine::ParseNmOutput(std::string_view text, int64_t bias)
{
    std::vector<SymbolInfo> symbols;
    for (const std::string_view line : SplitTrimmedLines(text)) {
        size_t pos = 0;
        const auto address = ParseHex(NextField(line, pos));
        const auto size = ParseHex(NextField(line, pos));
        const std::string_view type = NextField(line, pos);
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        const std::string_view name = line.substr(pos);
        // Drops lines that lack a part. In "4010 B foo" the B reads as the size 11, but foo then
        // stands where the one-letter type belongs, so the line is still rejected.
        if (!address || !size || type.size() != 1 || name.empty())
            continue;
        // Absolute symbols are values, not places in the module.
        const bool absolute = type[0] == 'A' || type[0] == 'a';
        // The sum is unsigned so that a negative bias wraps to the right result. With bias
        // 0x555555554000 the line "1139 16 T main" gives address 0x555555555139 and size 22.
        symbols.push_back({static_cast<int64_t>(*address + (absolute ? 0 : static_cast<uint64_t>(bias))),
                           static_cast<int64_t>(*size), std::string(name)});
    }
    return symbols;
}

namespace {

template <class Ehdr, class Phdr>
std::optional<int64_t> BiasFromHeaders(int fd, int64_t base)
{
    Ehdr eh{};
    if (pread(fd, &eh, sizeof eh, 0) != static_cast<ssize_t>(sizeof eh))
        return std::nullopt;
    if (eh.e_type == ET_EXEC)
        return 0;
    // The entry size must match Phdr, because the loop below steps through the table by sizeof ph.
    if (eh.e_type != ET_DYN || eh.e_phentsize != sizeof(Phdr))
        return std::nullopt;
    // The module's first mapping holds its lowest loaded segment.
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Phdr ph{};
        if (pread(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + i * sizeof ph)) !=
            static_cast<ssize_t>(sizeof ph))
            return std::nullopt;
        if (ph.p_type == PT_LOAD) {
            static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
            // Mappings start on page boundaries, so the segment's address is rounded down first.
            // With 4096-byte pages, p_vaddr 0x1040 counts as 0x1000 and the bias is base - 0x1000.
            return base - static_cast<int64_t>(ph.p_vaddr - ph.p_vaddr % page);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> SymbolEngine::LoadBias(const std::string& path, int64_t base)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char ident[EI_NIDENT] = {};
    std::optional<int64_t> bias;
    // The identification bytes are laid out alike in both ELF classes, so they are read first to
    // choose the header types. A file too short for them leaves bias empty and still reaches
    // close.
    if (pread(fd, ident, sizeof ident, 0) == static_cast<ssize_t>(sizeof ident) &&
        std::memcmp(ident, ELFMAG, SELFMAG) == 0) {
        if (ident[EI_CLASS] == ELFCLASS64)
            bias = BiasFromHeaders<Elf64_Ehdr, Elf64_Phdr>(fd, base);
        else if (ident[EI_CLASS] == ELFCLASS32)
            bias = BiasFromHeaders<Elf32_Ehdr, Elf32_Phdr>(fd, base);
    }
    close(fd);
    return bias;
}

std::optional<int64_t> SymbolEngine::FindSymbol(std::string_view name) const
{
    // Custom names come first, so a script can override a module's symbol of the same name.
    if (const auto custom = custom_.Find(name))
        return custom;
    const auto it = symbols_.find(std::string(name));
    if (it == symbols_.end())
        return std::nullopt;
    return it->second.Address;
}

std::vector<SymbolInfo> SymbolEngine::ListModuleSymbols(const ModuleFile& module)
{
    // Without a bias no address could be relocated, so nm is not started for such files.
    const auto bias = LoadBias(module.Path, module.Base);
    if (!bias)
        return {};
    std::string out = OSHelpers::RunProgram(
        {"nm", "--print-size", "--size-sort", "--debug-syms", "--demangle", "--", module.Path});
    // Stripped system libraries still export their dynamic symbols.
    if (out.empty())
        out = OSHelpers::RunProgram({"nm", "--dynamic", "--without-symbol-versions", "--print-size",
                                     "--size-sort", "--demangle", "--", module.Path});
    return ParseNmOutput(out, *bias);
}

SymbolEngine::SymbolEngine(const ModulesEngine& modules)
{
    std::vector<ModuleFile> files;
    for (const ModuleEntry& m : modules.Modules())
        files.push_back({m.MapFilesPath.empty() ? m.ExePath : m.MapFilesPath,
                         static_cast<int64_t>(m.ModBaseAddr)});
    EnumerateSymbols(files);
}

SymbolEngine::SymbolEngine(const std::vector<ModuleFile>& modules)
{
    EnumerateSymbols(modules);
}

void SymbolEngine::EnumerateSymbols(const std::vector<ModuleFile>& modules)
{
    // nm runs for all modules at once; merging in module order keeps the first module's symbol.
    std::vector<std::vector<SymbolInfo>> perModule(modules.size());
    // Each task writes only its own preallocated slot, so no lock is needed.
    tbb::parallel_for(size_t(0), modules.size(),
                      [&](size_t i) { perModule[i] = ListModuleSymbols(modules[i]); });
    symbols_.clear();
    // try_emplace leaves an existing entry alone; within one module, too, the first listed symbol
    // of a name stays.
    for (const auto& list : perModule)
        for (const SymbolInfo& s : list)
            symbols_.try_emplace(s.Name, s);
}
