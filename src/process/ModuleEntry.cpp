/*
 * Derives a module's display texts: its name cut at the last dot, and base and size through ToHex.
 */
#include "process/ModuleEntry.h"

#include "process/MemoryMapEntry.h"

std::string ModuleEntry::ModuleWithoutExtension() const
{
    const auto dot = Module.rfind('.');
    return dot == std::string::npos ? Module : Module.substr(0, dot);
}

std::string ModuleEntry::ModBaseHexAddr() const
{
    return ToHex(ModBaseAddr);
}

std::string ModuleEntry::ModBaseHexSize() const
{
    return ToHex(ModBaseSize);
}
