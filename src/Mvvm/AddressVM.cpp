/*
 * Supplies both conversions of an address field: a value becomes text by asking the engine for its
 * name, and text becomes a value by having the engine verify it.
 */
#include "Mvvm/AddressVM.h"

#include "process/MemoryEngine.h"

AddressVM::AddressVM(std::function<void()> onUpdated, MemoryEngine* hub) : AddressVM(0, std::move(onUpdated), hub) {}

AddressVM::AddressVM(uint64_t value, std::function<void()> onUpdated, MemoryEngine* hub)
    : DataFieldVMT<uint64_t>(std::move(onUpdated)), hub_(hub)
{
    // Done in this body because a virtual call from the base constructor would not reach this
    // class's OnNewValue; hub_ is also set by now.
    SetValueFromConstructor(value);
}

MemoryEngine& AddressVM::Hub() const
{
    return hub_ ? *hub_ : MemoryEngine::Instance();
}

QString AddressVM::OnNewValue(const uint64_t& value) const
{
    return QString::fromStdString(Hub().GetNameFromAddress(value, true, true, true));
}

QString AddressVM::ConvertToValue(uint64_t& value) const
{
    std::string error;
    if (Hub().VerifyAddress(StringValue().toStdString(), value, error))
        return QString();
    return QString::fromStdString(error);
}
