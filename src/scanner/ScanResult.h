#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "values/ValueDataType.h"

// One hit as a scan hands it on: the address, the value bytes as read (the compare type's width,
// or the matched bytes of a pattern), the user's value type and the byte length of a pattern hit.
struct InternalScanResultNew {
    int64_t Address = 0;
    std::vector<uint8_t> Value;
    ValueDataType Type = ValueDataType::Int32;
    uint32_t Length = 0;
};

// A shown row of the result list: a plain value, wrapped by the views' item model.
class ScanResult
{
public:
    explicit ScanResult(const InternalScanResultNew& hit);

    int64_t Address() const { return address_; }
    ValueDataType Type() const { return type_; }
    uint32_t Length() const { return length_; }
    const std::vector<uint8_t>& ValueBytes() const { return value_; }

    // Upper-case hexadecimal without prefix or padding.
    QString AddressHex() const;
    // A symbol, "module+offset" or the hexadecimal address, as the hub names it.
    QString FormattedAddress() const;
    bool InModule() const;
    // Numbers in decimal (the hexadecimal types too), patterns as hex bytes, texts as text.
    QString Value() const;
    QString PreviousValue() const;
    bool HasValueChanged() const { return hasValueChanged_; }

    // Re-reads the value from the attached target; true when its text changed.
    bool RefreshData();

    static QString ValueText(const std::vector<uint8_t>& bytes, ValueDataType type, uint32_t length);

private:
    int64_t address_;
    ValueDataType type_;
    uint32_t length_;
    std::vector<uint8_t> value_;
    std::vector<uint8_t> previous_;
    bool hasValueChanged_ = false;
};
