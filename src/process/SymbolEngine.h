#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ModulesEngine;

// One nm symbol: where it is in the running target, and its size.
struct SymbolInfo
{
    int64_t Address = 0;     // relocated by the module's load bias
    int64_t EndAddress = 0;  // nm's second number, which with --print-size is the symbol's size
    std::string Name;        // whole demangled name, blanks included

    friend bool operator==(const SymbolInfo&, const SymbolInfo&) = default;
};

// Names that scripts register, compared ignoring ASCII case; safe for use from any thread.
class CustomSymbolTable
{
public:
    // Adds the name or moves it to address; the latest spelling is kept.
    void Set(std::string_view name, int64_t address);
    bool Remove(std::string_view name);
    std::optional<int64_t> Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name).has_value(); }
    // The registered names with their addresses, in no fixed order.
    std::vector<std::pair<std::string, int64_t>> List() const;
    // A name registered at exactly address, "" when none.
    std::string NameOf(int64_t address) const;

private:
    static std::string Fold(std::string_view name);

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::pair<std::string, int64_t>> byFoldedName_;
};

// The symbol table of the attached process: nm symbols of its modules and the scripts' custom ones.
class SymbolEngine
{
public:
    // A module file and where its first mapping starts in the target.
    struct ModuleFile
    {
        std::string Path;
        int64_t Base = 0;
    };

    SymbolEngine() = default;
    // Lists the symbols of every module, in module order; the first module naming a symbol wins.
    explicit SymbolEngine(const ModulesEngine& modules);
    explicit SymbolEngine(const std::vector<ModuleFile>& modules);

    const std::unordered_map<std::string, SymbolInfo>& Symbols() const { return symbols_; }
    CustomSymbolTable& CustomSymbols() { return custom_; }
    const CustomSymbolTable& CustomSymbols() const { return custom_; }

    // A custom symbol (case ignored), else the nm symbol of exactly that name; none when unknown.
    std::optional<int64_t> FindSymbol(std::string_view name) const;
    // The same with 0 for an unknown name.
    int64_t GetSymbolFromName(std::string_view name) const { return FindSymbol(name).value_or(0); }
    // The custom symbol at exactly address, "" when none: nm symbols do not name addresses.
    std::string GetSymbolFromAddress(uint64_t address) const
    {
        return custom_.NameOf(static_cast<int64_t>(address));
    }

    // Symbols of nm lines "ADDRESS SIZE TYPE NAME...", addresses moved by bias (absolute ones kept).
    static std::vector<SymbolInfo> ParseNmOutput(std::string_view text, int64_t bias);
    // What to add to the file's addresses to get the running ones: base minus the first loaded
    // address for a position-independent file, 0 for a fixed-address one; none when not ELF.
    static std::optional<int64_t> LoadBias(const std::string& path, int64_t base);
    // The relocated symbols of one module file: its symbol table, else its dynamic symbols.
    static std::vector<SymbolInfo> ListModuleSymbols(const ModuleFile& module);

private:
    void EnumerateSymbols(const std::vector<ModuleFile>& modules);

    std::unordered_map<std::string, SymbolInfo> symbols_;
    CustomSymbolTable custom_;
};
