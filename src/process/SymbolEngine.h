#pragma once

#include <cstdint>
#include <string>

class ModulesEngine;

// The symbol table of the attached process: nm symbols of its modules and the scripts' custom ones.
class SymbolEngine
{
public:
    SymbolEngine() = default;
    explicit SymbolEngine(const ModulesEngine& modules) { (void)modules; }

    // "" when no symbol names the address.
    std::string GetSymbolFromAddress(uint64_t address) const
    {
        (void)address;
        return {};
    }
};
