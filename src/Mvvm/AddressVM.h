#pragma once

#include <cstdint>
#include <functional>

#include "Mvvm/DataFieldVM.h"

class MemoryEngine;

// A target address typed as an address expression; valid when it names an address other than 0
// (or evaluates to 0 without complaint, as the initial "0" does).
class AddressVM : public DataFieldVMT<uint64_t>
{
    Q_OBJECT
public:
    // hub: the hub that evaluates and names addresses (the program's hub when null).
    explicit AddressVM(std::function<void()> onUpdated, MemoryEngine* hub = nullptr);
    AddressVM(uint64_t value, std::function<void()> onUpdated, MemoryEngine* hub = nullptr);

protected:
    // "0", a custom symbol, "module+OFFSET" or upper-case hexadecimal.
    QString OnNewValue(const uint64_t& value) const override;
    QString ConvertToValue(uint64_t& value) const override;

private:
    MemoryEngine& Hub() const;

    MemoryEngine* hub_;
};
