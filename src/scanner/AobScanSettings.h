#pragma once

#include <QString>

#include "scanner/ScanSettings.h"

// The settings of one byte-pattern search: the pattern as typed, with "??" wildcards.
class AobScanSettings : public ScanSettingsBase
{
    Q_OBJECT
public:
    AobScanSettings() = default;

    QString Aob;

    ValueDataType ValueType() const override { return valueType_; }
    void SetValueType(ValueDataType type) override { valueType_ = type; }

    // FirstValueNullableRaw becomes the typed pattern without outer wildcards; a text that is no
    // pattern gives an empty one.
    void PrepareSettings();

private:
    ValueDataType valueType_ = ValueDataType::ByteArray;
};
