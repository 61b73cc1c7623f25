/*
 * Answers name lookups and pointer reads from the target it holds. Without a target, a module or a
 * pointer gives nullopt, while a symbol gives 0.
 */
#include "values/TargetAddressContext.h"

#include "process/SymbolEngine.h"

std::optional<int64_t> TargetAddressContext::ModuleBase(std::string_view name) const
{
    if (!target_)
        return std::nullopt;
    const ModuleEntry* module = target_->Modules->GetModuleFromName(name);
    // A module listed with base 0 is treated like an unknown name.
    if (!module || module->ModBaseAddr == 0)
        return std::nullopt;
    return static_cast<int64_t>(module->ModBaseAddr);
}

int64_t TargetAddressContext::SymbolAddress(std::string_view name) const
{
    return target_ ? target_->Symbols->GetSymbolFromName(name) : 0;
}

std::optional<int64_t> TargetAddressContext::ReadPointer(int64_t address) const
{
    if (!target_)
        return std::nullopt;
    const uint64_t at = static_cast<uint64_t>(address);
    // The target's pointer width decides how many bytes are read. A 32-bit 0x80001000 stays
    // 0x80001000 in the result instead of turning negative.
    if (target_->Memory->Is32Bit()) {
        uint32_t narrow = 0; // widened without sign extension
        if (!target_->Memory->ReadValue(at, narrow))
            return std::nullopt;
        return static_cast<int64_t>(narrow);
    }
    uint64_t wide = 0;
    if (!target_->Memory->ReadValue(at, wide))
        return std::nullopt;
    return static_cast<int64_t>(wide);
}
