#include "process/MemoryEngine.h"

#include <cerrno>
#include <charconv>
#include <type_traits>

#include <QMetaObject>
#include <QThread>

#include <unistd.h>

#include "process/LinuxApi.h"
#include "process/LinuxErrorCodes.h"
#include "process/Logger.h"
#include "process/MemoryMapEntry.h"
#include "process/ProcessIdentity.h"
#include "process/SymbolEngine.h"
#include "scanner/MemoryScannerEngine.h"
#include "script/lua/LuaEngine.h"
#include "table/KeyboardEngine.h"
#include "values/AddressEvaluator.h"
#include "values/TargetAddressContext.h"

namespace {

// An engine that is a QObject is deleted in its own thread, whichever holder drops it last.
template <class T, class... Args>
std::shared_ptr<T> MakeEngine(Args&&... args)
{
    if constexpr (std::is_base_of_v<QObject, T>) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* engine) {
            if (engine->thread() == QThread::currentThread() || !engine->thread()->isRunning())
                delete engine;
            else
                engine->deleteLater();
        });
    } else {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
}

} // namespace

MemoryEngine& MemoryEngine::Instance()
{
    // Never destroyed: workers may still hold the hub while the program ends.
    static MemoryEngine* const instance = new MemoryEngine(KeyboardEngine::DefaultDevicePath);
    return *instance;
}

MemoryEngine::MemoryEngine(std::string keyboardDevice) : keyboard_(std::make_unique<KeyboardEngine>(std::move(keyboardDevice)))
{
}

MemoryEngine::~MemoryEngine() = default;

bool MemoryEngine::Attach(int pid)
{
    return Attach(ProcessDescription{pid, {}});
}

bool MemoryEngine::Attach(const ProcessDescription& process)
{
    // The memory file first: its error is what the user needs to see (no such process, no rights).
    // The identity is taken before it, so a pid reused in between is noticed below.
    int error = 0;
    const auto startTime = ProcessIdentity::StartTime(process.Pid);
    const int fd = process.Pid > 0 ? LinuxApi::OpenProcess(process.Pid) : -1;
    if (fd < 0) {
        error = process.Pid > 0 ? errno : ESRCH;
        Logger::Error("Invalid filedescriptor, errno: " + LinuxErrorCodes::Describe(error));
        return false;
    }
    auto extended = ExtendedProcess::Create(process.Pid, process.Name);
    if (!extended || !startTime || extended->StartTime() != *startTime) {
        ::close(fd);
        Logger::Error("Cannot attach to process " + std::to_string(process.Pid) + ": it has ended or has no executable");
        return false;
    }
    auto memory = std::make_shared<TargetMemory>(fd, extended->Is32Bit());

    // The engines, in the order each needs the one before.
    auto next = std::make_shared<AttachedTarget>();
    next->Process = extended;
    next->Memory = std::move(memory);
    next->Modules = std::make_shared<const ModulesEngine>(extended->Pid(), extended->StartTime());
    next->Symbols = MakeEngine<SymbolEngine>(*next->Modules);
    next->Lua = MakeEngine<LuaEngine>();
    next->Scanner = MakeEngine<MemoryScannerEngine>(next->Memory, next->Modules, this);
    std::shared_ptr<const AttachedTarget> previous(std::move(next));
    {
        std::lock_guard lock(targetMutex_);
        target_.swap(previous);
    }
    // A scan of the replaced target stops; it never reaches the new one. The old snapshot is
    // released outside the lock: its engines may take time to go.
    if (previous && previous->Scanner)
        previous->Scanner->Cancel();
    previous.reset();

    RaisePropertyChanged("Modules");
    RaisePropertyChanged("Symbols");
    RaisePropertyChanged("Lua");
    RaisePropertyChanged("MemoryScanner");
    Logger::Info("Successfully attached to: " + extended->ProcessName());
    RaisePropertyChanged("TargetProcess");
    RaisePropertyChanged("ProcessID");
    RaisePropertyChanged("ProcessName");
    RaisePropertyChanged("IsAttached");
    return true;
}

int MemoryEngine::ProcessID() const
{
    const auto target = Target();
    return target ? target->Pid() : -1;
}

QString MemoryEngine::ProcessName() const
{
    const auto target = Target();
    if (!target || target->Process->ProcessName().empty())
        return QStringLiteral("No Process Selected");
    return QString::fromStdString(target->Process->ProcessName());
}

std::shared_ptr<const ExtendedProcess> MemoryEngine::TargetProcess() const
{
    const auto target = Target();
    return target ? target->Process : nullptr;
}

std::shared_ptr<TargetMemory> MemoryEngine::Memory() const
{
    const auto target = Target();
    return target ? target->Memory : nullptr;
}

std::shared_ptr<const ModulesEngine> MemoryEngine::Modules() const
{
    const auto target = Target();
    return target ? target->Modules : nullptr;
}

std::shared_ptr<SymbolEngine> MemoryEngine::Symbols() const
{
    const auto target = Target();
    return target ? target->Symbols : nullptr;
}

std::shared_ptr<LuaEngine> MemoryEngine::Lua() const
{
    const auto target = Target();
    return target ? target->Lua : nullptr;
}

std::shared_ptr<MemoryScannerEngine> MemoryEngine::MemoryScanner() const
{
    const auto target = Target();
    return target ? target->Scanner : nullptr;
}

uint64_t MemoryEngine::GetAddress(std::string_view name, bool noMono) const
{
    (void)noMono;
    if (name.empty())
        return 0;
    return static_cast<uint64_t>(AddressEvaluator::Parse(name, TargetAddressContext(Target())));
}

bool MemoryEngine::VerifyAddress(std::string_view name, uint64_t& value, std::string& error) const
{
    error.clear();
    value = static_cast<uint64_t>(AddressEvaluator::Verify(name, error, TargetAddressContext(Target())));
    return value != 0;
}

std::string MemoryEngine::GetNameFromAddress(uint64_t address, bool useMono, bool useModuleName, bool useSymbol) const
{
    (void)useMono;
    if (address == 0)
        return "0";
    const auto target = Target();
    if (target && useSymbol) {
        std::string symbol = target->Symbols->GetSymbolFromAddress(address);
        if (!symbol.empty())
            return symbol;
    }
    if (target && useModuleName) {
        std::string module = target->Modules->GetModuleNameFromAddress(address, true);
        if (!module.empty())
            return module;
    }
    return ToHex(address);
}
