/*
 * Holds one hit as a row that can be shown and refreshed. The constructor copies the hit's bytes
 * into both the current and the previous value, RefreshData replaces only the current one, and
 * ValueText turns either into text. Names and module lookups go through the MemoryEngine
 * singleton.
 */
#include "scanner/ScanResult.h"

#include "process/LinuxApi.h"
#include "process/MemoryEngine.h"
#include "process/MemoryMapEntry.h"
#include "scanner/CompareType.h"
#include "values/DisplayValue.h"
#include "values/ValueDisplay.h"

namespace {

// The plain twin of a type whose value is shown in decimal.
ValueDataType DecimalType(ValueDataType type)
{
    switch (CompareTypeOf(type)) {
    case CompareType::U8: return ValueDataType::Byte;
    case CompareType::I16: return ValueDataType::Int16;
    case CompareType::I32: return ValueDataType::Int32;
    case CompareType::I64: return ValueDataType::Int64;
    default: return type;
    }
}

} // namespace

ScanResult::ScanResult(const InternalScanResultNew& hit)
    : address_(hit.Address), type_(hit.Type), length_(hit.Length), value_(hit.Value), previous_(hit.Value)
{
}

QString ScanResult::AddressHex() const
{
    return QString::fromStdString(ToHex(static_cast<uint64_t>(address_)));
}

QString ScanResult::FormattedAddress() const
{
    return QString::fromStdString(MemoryEngine::Instance().GetNameFromAddress(static_cast<uint64_t>(address_), true,
                                                                              true, true));
}

bool ScanResult::InModule() const
{
    const auto modules = MemoryEngine::Instance().Modules();
    return modules && modules->GetModuleFromAddress(static_cast<uint64_t>(address_), false) != nullptr;
}

QString ScanResult::ValueText(const std::vector<uint8_t>& bytes, ValueDataType type, uint32_t length)
{
    // The length is passed on for pattern types only; the others pass 0. Bytes that yield no value
    // become an empty text.
    const auto value = StaticHelpers::GetValueFromByteArray(&bytes, DecimalType(type), 0,
                                                            IsPatternType(type) ? length : 0);
    return value ? QString::fromStdString(DisplayText(*value)) : QString();
}

QString ScanResult::Value() const { return ValueText(value_, type_, length_); }
QString ScanResult::PreviousValue() const { return ValueText(previous_, type_, length_); }

bool ScanResult::RefreshData()
{
    // Sized by the held value, so the same width is read again. A failed read leaves the value and
    // the changed flag as they were.
    std::vector<uint8_t> now(value_.size());
    if (!LinuxApi::Read(static_cast<uint64_t>(address_), std::span<uint8_t>(now)))
        return false;
    // Texts are compared, not bytes: different bytes that display alike count as unchanged and are
    // not stored.
    const bool changed = ValueText(now, type_, length_) != Value();
    if (changed)
        value_ = std::move(now);
    // The flag compares with the scan's value, the return value with the last refresh: going 5, 7,
    // 5, the second refresh returns true but clears the flag.
    hasValueChanged_ = Value() != PreviousValue();
    return changed;
}
