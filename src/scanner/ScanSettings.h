#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Mvvm/AddressVM.h"
#include "Mvvm/MyViewModel.h"
#include "scanner/ScanComparers.h"
#include "scanner/ScanOption.h"
#include "values/BytePattern.h"
#include "values/ValueDataType.h"

// What one scan looks for, prepared once before it starts and handed to the workers by value,
// so that nothing the UI edits during a scan reaches them.
struct ScanRequest {
    ValueDataType Type = ValueDataType::Int32;
    ScanOption Option = ScanOption::ExactValue;
    RescanOption Rescan = RescanOption::ExactValue;
    RawValue First{};
    RawValue Second{};
    BytePattern Pattern;          // pattern types: the trimmed pattern or the encoded text
    int64_t StartAddress = 0;
    int64_t EndAddress = 0;
    bool NoExponents = true;
    int32_t Length = 0;
    int32_t LimitResults = 50000;
    ScanRegionPreference Writeable = ScanRegionPreference::Include;
    ScanRegionPreference Executable = ScanRegionPreference::DontCare;
};

// The raw forms a scan reads, and the region preferences.
class ScanSettingsBase : public MyViewModel
{
    Q_OBJECT
public:
    int64_t StartAddressRaw = 0;
    int64_t EndAddressRaw = 0;
    BytePattern FirstValueNullableRaw = [] { BytePattern p; p.PushWildcard(); return p; }();
    std::optional<std::vector<uint8_t>> FirstValueRaw = std::vector<uint8_t>{0};
    std::optional<std::vector<uint8_t>> SecondValueRaw;

    ScanRegionPreference Writeable() const { return writeable_; }
    void SetWriteable(ScanRegionPreference v) { Set(QStringLiteral("Writeable"), writeable_, v); }
    ScanRegionPreference Anonymous() const { return anonymous_; }
    void SetAnonymous(ScanRegionPreference v) { Set(QStringLiteral("Anonymous"), anonymous_, v); }
    ScanRegionPreference DevFiles() const { return devFiles_; }
    void SetDevFiles(ScanRegionPreference v) { Set(QStringLiteral("DevFiles"), devFiles_, v); }
    ScanRegionPreference Executable() const { return executable_; }
    void SetExecutable(ScanRegionPreference v) { Set(QStringLiteral("Executable"), executable_, v); }
    ScanRegionPreference Shared() const { return shared_; }
    void SetShared(ScanRegionPreference v) { Set(QStringLiteral("Shared"), shared_, v); }

    virtual ValueDataType ValueType() const = 0;
    virtual void SetValueType(ValueDataType type) = 0;

    // The first sizeof(T) bytes as a little-endian T; 0 when fewer bytes are held.
    template <class T>
    T GetFirstValue() const { return Read<T>(FirstValueRaw); }
    template <class T>
    T GetSecondValue() const { return Read<T>(SecondValueRaw); }

protected:
    using MyViewModel::MyViewModel;

private:
    template <class T>
    static T Read(const std::optional<std::vector<uint8_t>>& raw)
    {
        T v{};
        if (raw && raw->size() >= sizeof(T))
            std::memcpy(&v, raw->data(), sizeof(T));
        return v;
    }

    ScanRegionPreference writeable_ = ScanRegionPreference::Include;
    ScanRegionPreference anonymous_ = ScanRegionPreference::Exclude;
    ScanRegionPreference devFiles_ = ScanRegionPreference::Exclude;
    ScanRegionPreference executable_ = ScanRegionPreference::DontCare;
    ScanRegionPreference shared_ = ScanRegionPreference::Exclude;
};

// The scan counter.
class ScanProperties : public ScanSettingsBase
{
    Q_OBJECT
public:
    int32_t NumberOfScans() const { return numberOfScans_; }
    // Raises "HasFirstScanned" and "CanUndo" (not its own name) when the count changes.
    void SetNumberOfScans(int32_t count);
    bool HasFirstScanned() const { return numberOfScans_ > 0; }
    bool CanUndo() const { return numberOfScans_ > 1; }

protected:
    using ScanSettingsBase::ScanSettingsBase;

private:
    int32_t numberOfScans_ = 0;
};

// The settings of one scanner engine, edited by the scanner panel as texts and options.
class ScanSettings : public ScanProperties
{
    Q_OBJECT
public:
    // hub evaluates the address fields (the program's hub when null).
    explicit ScanSettings(MemoryEngine* hub = nullptr);

    ValueDataType ValueType() const override { return valueType_; }
    // Raises "ValueType", "FirstValue", "SecondValue".
    void SetValueType(ValueDataType type) override;

    // The bounds as the panel's address fields; copied into the raw bounds before a scan. Their
    // validation state is re-raised by the settings ("HasError").
    AddressVM& StartAddress() { return startAddress_; }
    AddressVM& EndAddress() { return endAddress_; }
    void SetStartAddress(int64_t address) { startAddress_.SetValue(static_cast<uint64_t>(address)); }
    void SetEndAddress(int64_t address) { endAddress_.SetValue(static_cast<uint64_t>(address)); }

    bool AutoMode = false;
    int32_t Length = 0;
    bool ValidateAddresses = true;

    int32_t LimitResults() const { return limitResults_; }
    void SetLimitResults(int32_t v) { Set(QStringLiteral("LimitResults"), limitResults_, v); }
    bool NoExponents() const { return noExponents_; }
    void SetNoExponents(bool v) { Set(QStringLiteral("NoExponents"), noExponents_, v); }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v) { Set(QStringLiteral("CaseSensitive"), caseSensitive_, v); }
    const QString& FirstValue() const { return firstValue_; }
    void SetFirstValue(const QString& v) { Set(QStringLiteral("FirstValue"), firstValue_, v); }
    const QString& SecondValue() const { return secondValue_; }
    void SetSecondValue(const QString& v) { Set(QStringLiteral("SecondValue"), secondValue_, v); }

    ScanOption GetScanOption() const { return scanOption_; }
    // Raises "ScanOption", "NeedsFirstValueField", "NeedsSecondValueField".
    void SetScanOption(ScanOption option);
    RescanOption GetRescanOption() const { return rescanOption_; }
    void SetRescanOption(RescanOption option);

    bool NeedsFirstValueField() const;
    bool NeedsSecondValueField() const;
    // True when the value type allows a second value (not a pattern or text type).
    bool ForbidSecondValueFieldByType() const;

    QString Verify(const QString& columnName) const override;
    // The error text of one value text under the current type; "" when valid.
    QString VerifyFirstScanValue(const QString& value, bool isFirst) const;

    // Turns the texts into raw forms and returns the request a scan runs with. Throws
    // std::runtime_error with the user-facing reason when a value does not parse.
    ScanRequest PrepareSettings();

    // Picks the value type from the first value text (AutoMode).
    void ParseAutoType();
    void ParseFloatingAutoType();

    // Scan counter back to 0: the next scan is a first scan.
    void Reset();

private:
    ValueDataType valueType_ = ValueDataType::Int32;
    AddressVM startAddress_;
    AddressVM endAddress_;
    int32_t limitResults_ = 50000;
    bool noExponents_ = true;
    bool caseSensitive_ = false;
    QString firstValue_ = QStringLiteral("0");
    QString secondValue_ = QStringLiteral("0");
    ScanOption scanOption_ = ScanOption::ExactValue;
    RescanOption rescanOption_ = RescanOption::ExactValue;
};
