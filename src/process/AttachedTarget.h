#pragma once

#include <cstdint>
#include <memory>

#include "process/ExtendedProcess.h"
#include "process/ModulesEngine.h"
#include "process/TargetMemory.h"

class SymbolEngine;
class LuaEngine;
class MemoryScannerEngine;

// Everything that belongs to one attach, published as a whole and never changed afterwards.
// Workers load it once per job (MemoryEngine::Target()) and keep using what they hold, also when
// a new attach replaces it; the memory descriptor closes when the last holder drops it.
struct AttachedTarget {
    std::shared_ptr<const ExtendedProcess> Process; // never null
    std::shared_ptr<TargetMemory> Memory;           // never null
    std::shared_ptr<const ModulesEngine> Modules;   // never null
    std::shared_ptr<SymbolEngine> Symbols;          // never null; thread safety is its own
    std::shared_ptr<LuaEngine> Lua;                 // never null; UI thread only
    std::shared_ptr<MemoryScannerEngine> Scanner;   // never null; UI thread only

    int Pid() const { return Process->Pid(); }
    bool Is32Bit() const { return Process->Is32Bit(); }
    // Whether the pid still names the attached process (not ended, not reused).
    bool IsAlive() const;
};
