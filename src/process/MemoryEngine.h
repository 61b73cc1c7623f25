#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <QString>

#include "Mvvm/MyViewModel.h"
#include "process/AttachedTarget.h"

class KeyboardEngine;

// A running process as the process picker offers it.
struct ProcessDescription {
    int Pid = -1;
    std::string Name; // "" reads the name from /proc
};

// The hub of the attached target: the attached state, the per-process engines, the keyboard
// engine, and address evaluation and naming. Attach runs on the UI thread; the getters may be
// called from any thread (they read one immutable snapshot).
class MemoryEngine : public MyViewModel
{
    Q_OBJECT
public:
    // The program's hub, created on first use.
    static MemoryEngine& Instance();

    // A separate hub (tests); keyboardDevice is the key event device its keyboard engine reads.
    explicit MemoryEngine(std::string keyboardDevice);
    ~MemoryEngine() override;

    // Attaches to pid: opens its memory, describes it, rebuilds the engines (modules, symbols, Lua,
    // scanner; notifications "Modules", "Symbols", "Lua", "MemoryScanner"), logs "Successfully
    // attached to: <name>", then notifies "TargetProcess", "ProcessID", "ProcessName",
    // "IsAttached". On failure (logged; an unopenable memory file as "Invalid filedescriptor,
    // errno: <name>") returns false and changes nothing. The caller logs "Attaching failed".
    bool Attach(int pid);
    bool Attach(const ProcessDescription& process);

    // The attached state, or nullptr before the first successful attach. Load it once per job.
    std::shared_ptr<const AttachedTarget> Target() const
    {
        std::lock_guard lock(targetMutex_);
        return target_;
    }

    bool IsAttached() const { return Target() != nullptr; }
    // -1 when nothing is attached.
    int ProcessID() const;
    // "No Process Selected" when nothing is attached.
    QString ProcessName() const;

    // The engines of the attached process; nullptr before the first attach.
    std::shared_ptr<const ExtendedProcess> TargetProcess() const;
    std::shared_ptr<TargetMemory> Memory() const;
    std::shared_ptr<const ModulesEngine> Modules() const;
    std::shared_ptr<SymbolEngine> Symbols() const;
    std::shared_ptr<LuaEngine> Lua() const;
    std::shared_ptr<MemoryScannerEngine> MemoryScanner() const;
    // Lives as long as the hub.
    KeyboardEngine& Keyboard() const { return *keyboard_; }

    // The address an expression names; 0 when empty or unresolvable.
    uint64_t GetAddress(std::string_view name, bool noMono = false) const;
    // Evaluates name; true exactly when it gives an address other than 0. error is "" or the
    // reason it does not resolve (an expression that simply gives 0 leaves it "").
    bool VerifyAddress(std::string_view name, uint64_t& value, std::string& error) const;
    // "0" for 0; else a custom symbol's name (useSymbol), "module+OFFSET" (useModuleName), or
    // upper-case hexadecimal without prefix. useMono has no effect.
    std::string GetNameFromAddress(uint64_t address, bool useMono = false, bool useModuleName = true,
                                   bool useSymbol = true) const;

private:
    std::unique_ptr<KeyboardEngine> keyboard_;
    // Guards only the exchange of the pointer (GCC 12's atomic shared_ptr is not clean under
    // ThreadSanitizer); what it points to never changes.
    mutable std::mutex targetMutex_;
    std::shared_ptr<const AttachedTarget> target_;
};
