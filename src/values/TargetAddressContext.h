#pragma once

#include <memory>

#include "process/AttachedTarget.h"
#include "values/AddressEvaluator.h"

// Address expressions against one attach: its module list, symbol table and memory. Holding the
// snapshot keeps all three consistent for the whole evaluation, also across a new attach.
class TargetAddressContext : public AddressContext
{
public:
    explicit TargetAddressContext(std::shared_ptr<const AttachedTarget> target) : target_(std::move(target)) {}

    bool IsAttached() const override { return target_ != nullptr; }
    std::optional<int64_t> ModuleBase(std::string_view name) const override;
    int64_t SymbolAddress(std::string_view name) const override;
    std::optional<int64_t> ReadPointer(int64_t address) const override;

private:
    std::shared_ptr<const AttachedTarget> target_;
};
