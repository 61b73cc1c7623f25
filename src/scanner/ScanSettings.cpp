/*
 * Keeps the panel's texts and options and turns them into the raw bytes and the ScanRequest a scan
 * runs with. Verify parses a text only to report an error, while PrepareSettings parses again,
 * stores the raw forms in the object and throws when a number does not parse. Numbers pass through
 * ParseNumber into a RawValue; byte arrays and texts become a BytePattern. The scan counter
 * decides whether the scan option or the rescan option governs the value fields, so it has to be
 * up to date before PrepareSettings runs.
 */
#include "scanner/ScanSettings.h"

#include <stdexcept>

#include "process/StringResources.h"
#include "scanner/AobUtils.h"
#include "values/EightBits.h"
#include "values/HexStrings.h"
#include "values/NumberGrammar.h"
#include "values/SimpleTypeConverter.h"
#include "values/TextEncoding.h"

namespace {

// Returns no error on success; on failure the parser's message comes back and out is not touched.
template <class T>
std::optional<std::string> Store(const Parsed<T>& parsed, RawValue& out)
{
    if (!parsed.ok())
        return parsed.error;
    out = ToRaw(parsed.value);
    return std::nullopt;
}

// The width of T is handed to the parser, and the cast keeps the bit pattern: 0xFFFF as int16_t
// becomes -1, which has the same two bytes.
template <class T>
std::optional<std::string> StoreHex(std::string_view text, RawValue& out)
{
    const Parsed<uint64_t> bits = SimpleTypeConverter::ParseHexBits(text, sizeof(T));
    if (!bits.ok())
        return bits.error;
    out = ToRaw(static_cast<T>(bits.value));
    return std::nullopt;
}

// The little-endian bytes of a number text of a numeric type (Bits as a signed 32-bit value);
// the parser's message when it does not parse.
std::optional<std::string> ParseNumber(ValueDataType type, std::string_view text, RawValue& out)
{
    using namespace SimpleTypeConverter;
    // Cleared before parsing, so a failed parse leaves zeros and not the value an earlier call put
    // in the same buffer.
    out = RawValue{};
    switch (type) {
    case ValueDataType::ByteHex: return StoreHex<uint8_t>(text, out);
    case ValueDataType::Int16Hex: return StoreHex<int16_t>(text, out);
    case ValueDataType::Int32Hex: return StoreHex<int32_t>(text, out);
    case ValueDataType::Int64Hex: return StoreHex<int64_t>(text, out);
    case ValueDataType::Byte: return Store(ParseByte(text), out);
    case ValueDataType::SByte: return Store(ParseSByte(text), out);
    case ValueDataType::Int16: return Store(ParseInt16(text), out);
    case ValueDataType::UInt16: return Store(ParseUInt16(text), out);
    case ValueDataType::Int32: return Store(ParseInt32(text), out);
    case ValueDataType::UInt32: return Store(ParseUInt32(text), out);
    case ValueDataType::Int64: return Store(ParseInt64(text), out);
    case ValueDataType::UInt64: return Store(ParseUInt64(text), out);
    case ValueDataType::Float: return Store(ParseSingle(text), out);
    case ValueDataType::Double: return Store(ParseDouble(text), out);
    case ValueDataType::Bits: {
        const Parsed<EightBits> bits = EightBits::Parse(text);
        if (!bits.ok())
            return bits.error;
        out = ToRaw<int32_t>(bits.value.Data.value_or(0));
        return std::nullopt;
    }
    // Other types report success with zeros in out, so callers test IsNumeric first.
    default: return std::nullopt;
    }
}

bool IsNumeric(ValueDataType type)
{
    return CompareTypeOf(type) != CompareType::None;
}

// Cuts the raw value to the width the type is compared with, so an Int32 keeps 4 bytes. Meant for
// numeric types only.
std::vector<uint8_t> AsBytes(const RawValue& raw, ValueDataType type)
{
    return std::vector<uint8_t>(raw.begin(), raw.begin() + ElementSize(CompareTypeOf(type)));
}

} // namespace

// The default range runs from 0 to the largest signed 64-bit value, so the end still fits the
// signed EndAddressRaw. Both callbacks capture this object, which ties them to its lifetime.
ScanSettings::ScanSettings(MemoryEngine* hub)
    : startAddress_(0, [this] { HasErrorUpdated(); }, hub),
      endAddress_(0x7FFFFFFFFFFFFFFF, [this] { HasErrorUpdated(); }, hub)
{
}

void ScanProperties::SetNumberOfScans(int32_t count)
{
    if (count == numberOfScans_)
        return;
    numberOfScans_ = count;
    RaisePropertyChanged(QStringLiteral("HasFirstScanned"));
    RaisePropertyChanged(QStringLiteral("CanUndo"));
}

void ScanSettings::SetValueType(ValueDataType type)
{
    if (type == valueType_)
        return;
    // The value texts stay the same but are announced too, because their validity depends on the
    // type: "300" is fine as Int16 and an error as Byte.
    valueType_ = type;
    RaisePropertyChanged(QStringLiteral("ValueType"));
    RaisePropertyChanged(QStringLiteral("FirstValue"));
    RaisePropertyChanged(QStringLiteral("SecondValue"));
}

void ScanSettings::SetScanOption(ScanOption option)
{
    if (option == scanOption_)
        return;
    // The option must be stored before the notifications, since both field properties are computed
    // from it when a listener reads them.
    scanOption_ = option;
    RaisePropertyChanged(QStringLiteral("ScanOption"));
    RaisePropertyChanged(QStringLiteral("NeedsFirstValueField"));
    RaisePropertyChanged(QStringLiteral("NeedsSecondValueField"));
}

void ScanSettings::SetRescanOption(RescanOption option)
{
    if (option == rescanOption_)
        return;
    rescanOption_ = option;
    RaisePropertyChanged(QStringLiteral("RescanOption"));
    RaisePropertyChanged(QStringLiteral("NeedsFirstValueField"));
    RaisePropertyChanged(QStringLiteral("NeedsSecondValueField"));
}

bool ScanSettings::NeedsFirstValueField() const
{
    // After a first scan only the rescan option counts; the scan option is not looked at until the
    // counter is back at 0.
    if (HasFirstScanned()) {
        switch (rescanOption_) {
        case RescanOption::Changed:
        case RescanOption::Unchanged:
        case RescanOption::Increased:
        case RescanOption::Decreased:
        case RescanOption::Realistic:
        case RescanOption::RealisticChanged: return false;
        default: return true;
        }
    }
    return scanOption_ != ScanOption::UnknownValue;
}

bool ScanSettings::ForbidSecondValueFieldByType() const
{
    return !IsPatternType(valueType_);
}

bool ScanSettings::NeedsSecondValueField() const
{
    const bool between = HasFirstScanned() ? rescanOption_ == RescanOption::ValueBetween
                                           : scanOption_ == ScanOption::ValueBetween;
    // A between option alone is not enough: with a pattern type the second field stays unneeded,
    // and PrepareSettings then drops the second value.
    return between && ForbidSecondValueFieldByType();
}

QString ScanSettings::Verify(const QString& columnName) const
{
    if (columnName == QLatin1String("FirstValue"))
        return VerifyFirstScanValue(firstValue_, true);
    if (columnName == QLatin1String("SecondValue"))
        return VerifyFirstScanValue(secondValue_, false);
    return QString();
}

QString ScanSettings::VerifyFirstScanValue(const QString& value, bool) const
{
    const std::string text = value.toStdString();
    if (valueType_ == ValueDataType::ByteArray)
        return ValueConverter::HexStringToByteArray(text) ? QString()
                                                          : QString::fromUtf8(StringResources::Error_InvalidScanValue);
    // Text types accept any input, so there is nothing to check.
    if (!IsNumeric(valueType_))
        return QString();
    RawValue raw;
    const std::optional<std::string> error = ParseNumber(valueType_, text, raw);
    if (!error)
        return QString();
    // Bits keeps the parser's own message; the other numeric types share one general text.
    if (valueType_ == ValueDataType::Bits)
        return QString::fromStdString(*error);
    return QString::fromUtf8(StringResources::Error_InvalidScanValue);
}

ScanRequest ScanSettings::PrepareSettings()
{
    if (ValidateAddresses) {
        // A bound that does not evaluate fails the scan with its error text.
        StartAddressRaw = static_cast<int64_t>(startAddress_.Value());
        EndAddressRaw = static_cast<int64_t>(endAddress_.Value());
    }
    // Has to run before the type is copied into the request and before the parsing branches, as it
    // may change valueType_.
    if (AutoMode)
        ParseAutoType();

    ScanRequest request;
    request.Type = valueType_;
    request.Option = scanOption_;
    request.Rescan = rescanOption_;
    const std::string first = firstValue_.toStdString();

    if (IsNumeric(valueType_)) {
        RawValue raw;
        if (const auto error = ParseNumber(valueType_, first, raw))
            throw std::runtime_error(*error);
        FirstValueRaw = AsBytes(raw, valueType_);
        // A second value only when the option reads one; none otherwise, so that no stale
        // value of another width is ever read.
        if (NeedsSecondValueField()) {
            if (const auto error = ParseNumber(valueType_, secondValue_.toStdString(), raw))
                throw std::runtime_error(*error);
            SecondValueRaw = AsBytes(raw, valueType_);
        } else {
            SecondValueRaw.reset();
        }
    } else if (valueType_ == ValueDataType::ByteArray) {
        const auto pattern = ValueConverter::HexStringToNullableByteArray(first);
        FirstValueNullableRaw = AobUtils::Trim(pattern);
        SecondValueRaw.reset();
    } else if (valueType_ == ValueDataType::String || valueType_ == ValueDataType::UnicodeString) {
        // String takes the UTF-8 bytes as they are, UnicodeString is encoded as UTF-16LE. Length
        // counts bytes, not characters: "abc" gives 3 for the first and 6 for the second.
        std::vector<uint8_t> bytes = valueType_ == ValueDataType::String ? std::vector<uint8_t>(first.begin(), first.end())
                                                                          : TextEncoding::EncodeUtf16Le(first);
        Length = static_cast<int32_t>(bytes.size());
        // The pattern is built before the bytes are moved into FirstValueRaw; the other order
        // would build it from a moved-from vector.
        FirstValueNullableRaw = BytePattern::FromBytes(bytes);
        FirstValueRaw = std::move(bytes);
        SecondValueRaw.reset();
    }

    if (!FirstValueRaw)
        throw std::runtime_error("Scan value is NULL");
    if (NeedsSecondValueField() && !SecondValueRaw)
        throw std::runtime_error("Second value is NULL");

    if (IsNumeric(valueType_)) {
        // At most 8 bytes are copied, and a narrower value leaves the rest of the zero-initialised
        // field at 0: Int16 258 is stored as 02 01 followed by zeros.
        std::memcpy(request.First.data(), FirstValueRaw->data(), std::min<size_t>(8, FirstValueRaw->size()));
        if (SecondValueRaw)
            std::memcpy(request.Second.data(), SecondValueRaw->data(), std::min<size_t>(8, SecondValueRaw->size()));
    }
    // Copied for pattern types only, so a pattern kept from an earlier preparation does not travel
    // with a numeric request.
    if (IsPatternType(valueType_))
        request.Pattern = FirstValueNullableRaw;
    // With ValidateAddresses off, these are whatever was last stored in the raw bounds, not the
    // address fields.
    request.StartAddress = StartAddressRaw;
    request.EndAddress = EndAddressRaw;
    request.NoExponents = noExponents_;
    request.Length = Length;
    request.LimitResults = limitResults_;
    request.Writeable = Writeable();
    request.Executable = Executable();
    return request;
}

void ScanSettings::ParseAutoType()
{
    // A type already set to floating point stays floating point, so "5" becomes Float here and not
    // Byte.
    if (valueType_ == ValueDataType::Float || valueType_ == ValueDataType::Double) {
        ParseFloatingAutoType();
        return;
    }
    const std::string text = firstValue_.toStdString();
    using namespace SimpleTypeConverter;
    // The order decides the result: narrow types come first, and the first that parses wins. "200"
    // becomes Byte, "-5" SByte, "300" Int16 and "40000" UInt16.
    const std::pair<bool, ValueDataType> tries[] = {
        {ParseByte(text).ok(), ValueDataType::Byte},     {ParseSByte(text).ok(), ValueDataType::SByte},
        {ParseInt16(text).ok(), ValueDataType::Int16},   {ParseUInt16(text).ok(), ValueDataType::UInt16},
        {ParseInt32(text).ok(), ValueDataType::Int32},   {ParseUInt32(text).ok(), ValueDataType::UInt32},
        {ParseInt64(text).ok(), ValueDataType::Int64},   {ParseUInt64(text).ok(), ValueDataType::UInt64},
    };
    for (const auto& [ok, type] : tries) {
        if (ok) {
            SetValueType(type);
            return;
        }
    }
    ParseFloatingAutoType();
}

// Float is preferred, and Double is tried only for a text the single parser rejects. When neither
// parses, the exception leaves the value type unchanged.
void ScanSettings::ParseFloatingAutoType()
{
    const std::string text = firstValue_.toStdString();
    if (SimpleTypeConverter::ParseSingle(text).ok())
        SetValueType(ValueDataType::Float);
    else if (SimpleTypeConverter::ParseDouble(text).ok())
        SetValueType(ValueDataType::Double);
    else
        throw std::runtime_error("Cannot parse value '" + text + "' to a common data type. Please set type yourself");
}

// The typed texts and options are kept. The field properties are raised here because
// SetNumberOfScans does not announce them, though they switch from the rescan option back to the
// scan option.
void ScanSettings::Reset()
{
    SetNumberOfScans(0);
    RaisePropertyChanged(QStringLiteral("NeedsFirstValueField"));
    RaisePropertyChanged(QStringLiteral("NeedsSecondValueField"));
}
