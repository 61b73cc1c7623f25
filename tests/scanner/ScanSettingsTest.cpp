/*
 * Tests how the texts typed for a scan become the raw bytes and the request that a scan uses.
 * Type, option and texts are set on a ScanSettings, then PrepareSettings fills FirstValueRaw and
 * SecondValueRaw and returns a ScanRequest. Bad input is reported in two ways: Verify returns a
 * message for a property name, while PrepareSettings throws std::runtime_error. The setters also
 * announce changes through a Qt signal, whose order is checked with a QSignalSpy. AobScanSettings
 * prepares a byte pattern from its own text.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "scanner/AobScanSettings.h"
#include "scanner/AobUtils.h"
#include "scanner/ScanSettings.h"

namespace {

// Each recorded emission is a list of the signal's arguments, and the first one is the property
// name. The result keeps emission order and repeats, so a superfluous notification shows up.
std::vector<QString> Names(const QSignalSpy& spy)
{
    std::vector<QString> names;
    for (const auto& call : spy)
        names.push_back(call.at(0).toString());
    return names;
}

using Bytes = std::vector<uint8_t>;

} // namespace

TEST(ScanSettings, NewSettingsPrepareInt32ZeroAndNeedOnlyTheFirstValue)
{
    ScanSettings s;
    EXPECT_FALSE(s.HasFirstScanned());
    EXPECT_TRUE(s.NeedsFirstValueField());
    EXPECT_FALSE(s.NeedsSecondValueField());
    EXPECT_EQ(s.GetSecondValue<int32_t>(), 0);
    // Nothing has been entered, yet preparation must succeed and give a four-byte zero.
    const ScanRequest r = s.PrepareSettings();
    EXPECT_EQ(*s.FirstValueRaw, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(r.Type, ValueDataType::Int32);
    EXPECT_EQ(s.StartAddress().StringValue(), "0");
    EXPECT_EQ(s.EndAddress().StringValue(), "7FFFFFFFFFFFFFFF");
    EXPECT_EQ(r.LimitResults, 50000);
}

TEST(ScanSettings, PrepareTurnsTextsIntoRawForms)
{
    struct Case {
        ValueDataType type;
        ScanOption option;
        const char *first, *second;
        Bytes firstRaw;
        // nullopt demands that no second value exists after preparation; an empty byte list would
        // not be equal to it.
        std::optional<Bytes> secondRaw;
    };
    // Expected bytes are little-endian. Hex types read base 16 and Bits reads base 2, so "101"
    // becomes 5 in four bytes. Float takes a comma as the decimal sign: "1,5" is 0x3FC00000,
    // stored as 00 00 C0 3F.
    const std::vector<Case> cases = {
        {ValueDataType::Int32, ScanOption::ValueBetween, "5", "10", {5, 0, 0, 0}, Bytes{10, 0, 0, 0}},
        {ValueDataType::Int16Hex, ScanOption::ValueBetween, "FFFF", "7FFF", {0xFF, 0xFF}, Bytes{0xFF, 0x7F}},
        {ValueDataType::ByteHex, ScanOption::ExactValue, "A0", "", {0xA0}, std::nullopt},
        {ValueDataType::Bits, ScanOption::ExactValue, "101", "", {5, 0, 0, 0}, std::nullopt},
        {ValueDataType::Float, ScanOption::ExactValue, "1,5", "", {0, 0, 0xC0, 0x3F}, std::nullopt},
        {ValueDataType::UInt64, ScanOption::NotEqual, "1", "", {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {ValueDataType::String, ScanOption::ExactValue, "abc", "", {0x61, 0x62, 0x63}, std::nullopt},
        {ValueDataType::UnicodeString, ScanOption::ExactValue, "ab", "", {0x61, 0, 0x62, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        ScanSettings s;
        s.SetValueType(c.type);
        s.SetScanOption(c.option);
        s.SetFirstValue(QString::fromUtf8(c.first));
        s.SetSecondValue(QString::fromUtf8(c.second));
        const ScanRequest r = s.PrepareSettings();
        EXPECT_EQ(*s.FirstValueRaw, c.firstRaw) << c.first;
        EXPECT_EQ(s.SecondValueRaw, c.secondRaw) << c.first;
        // Pattern types also carry their length in bytes, not characters, so "ab" as UnicodeString
        // has 4, and the request's pattern holds those same bytes.
        if (IsPatternType(c.type)) {
            EXPECT_EQ(s.Length, static_cast<int32_t>(c.firstRaw.size()));
            EXPECT_EQ(r.Pattern, BytePattern::FromBytes(c.firstRaw));
        }
    }
}

TEST(ScanSettings, BytePatternsAreTrimmedAndNeedNoSecondValue)
{
    ScanSettings s;
    s.SetValueType(ValueDataType::ByteArray);
    s.SetScanOption(ScanOption::ValueBetween);
    s.SetFirstValue("?? 8B 45 ?? 89 ??");
    // The type outweighs the option: a byte array has no second value even with ValueBetween.
    EXPECT_FALSE(s.NeedsSecondValueField());
    const ScanRequest r = s.PrepareSettings();
    // Only the outer wildcards go. The one between 45 and 89 has to stay, or 89 would be compared
    // one position too early.
    EXPECT_EQ(r.Pattern.ToText(), "8B 45 ?? 89");
    EXPECT_FALSE(s.SecondValueRaw.has_value());
}

TEST(ScanSettings, AStaleSecondValueIsNeverReadAsAWiderType)
{
    ScanSettings s;
    s.SetValueType(ValueDataType::Byte);
    s.SetScanOption(ScanOption::ValueBetween);
    s.SetFirstValue("1");
    s.SetSecondValue("3");
    s.PrepareSettings();
    // The Byte scan leaves a second value of one byte. Reading an int32_t from it later would run
    // past its end, so after the switch to Int32 and ExactValue the answer must be 0, not 3.
    ASSERT_EQ(s.SecondValueRaw, Bytes{3});
    s.SetValueType(ValueDataType::Int32);
    s.SetScanOption(ScanOption::ExactValue);
    s.SetFirstValue("7");
    s.PrepareSettings();
    EXPECT_EQ(s.GetSecondValue<int32_t>(), 0);
    EXPECT_EQ(s.GetFirstValue<int32_t>(), 7);
}

TEST(ScanSettings, ValidationAndPreparationRefuseBadValues)
{
    struct Case {
        ValueDataType type;
        const char* text;
        const char* error; // "" valid
    };
    const char* invalid = "The scan value is invalid for the current value type";
    // The rows sit on both sides of each limit: 255 fits a byte and 256 does not, FFFF fills 16
    // bits and 10000 hex needs 17. String and Pointer accept these texts without a format check.
    const Case cases[] = {
        {ValueDataType::Byte, "256", invalid},
        {ValueDataType::Byte, "255", ""},
        {ValueDataType::Int16Hex, "10000", invalid},
        {ValueDataType::Int16Hex, "FFFF", ""},
        {ValueDataType::Int32, "xyz", invalid},
        {ValueDataType::Float, "abc", invalid},
        {ValueDataType::Double, "1.25", ""},
        {ValueDataType::ByteArray, "8B 4", invalid},
        {ValueDataType::ByteArray, "8B 45", ""},
        {ValueDataType::String, "anything", ""},
        {ValueDataType::Pointer, "x", ""},
        {ValueDataType::Bits, "2", "Value must be written in binary digits (0 and 1)"},
    };
    for (const Case& c : cases) {
        ScanSettings s;
        s.SetValueType(c.type);
        s.SetFirstValue(QString::fromUtf8(c.text));
        EXPECT_EQ(s.Verify("FirstValue").toStdString(), c.error) << c.text;
        // A property name that Verify does not know gives no message, even while the first value
        // is bad.
        EXPECT_EQ(s.Verify("Other").toStdString(), "");
        // An empty message marks a valid row, so its first character serves as the test. ByteArray
        // is left out, so for a bad byte pattern only the message from Verify is required.
        if (*c.error && c.type != ValueDataType::ByteArray) {
            EXPECT_THROW(s.PrepareSettings(), std::runtime_error) << c.text;
        }
    }
    // The first value is converted whatever the option, and a float that does not parse fails
    // the scan with the parser's message instead of scanning for 0.
    ScanSettings unknown;
    unknown.SetScanOption(ScanOption::UnknownValue);
    unknown.SetFirstValue("xyz");
    EXPECT_THROW(unknown.PrepareSettings(), std::runtime_error);
    ScanSettings f;
    f.SetValueType(ValueDataType::Float);
    f.SetFirstValue("abc");
    try {
        f.PrepareSettings();
        // Reached only if nothing was thrown. The try block takes the place of EXPECT_THROW
        // because the message itself is checked.
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Value must be a 32-bit floating point number");
    }
}

TEST(ScanSettings, NotificationsComeInOrderAndOnlyOnChange)
{
    ScanSettings s;
    QSignalSpy spy(&s, &MyViewModel::PropertyChanged);
    s.SetValueType(ValueDataType::Float);
    // Setting the same type again must emit nothing, so the list below holds one group of three
    // names rather than two.
    s.SetValueType(ValueDataType::Float);
    EXPECT_EQ(Names(spy), (std::vector<QString>{"ValueType", "FirstValue", "SecondValue"}));
    spy.clear();
    s.SetScanOption(ScanOption::ValueBetween);
    EXPECT_EQ(Names(spy), (std::vector<QString>{"ScanOption", "NeedsFirstValueField", "NeedsSecondValueField"}));
    EXPECT_TRUE(s.NeedsSecondValueField());
    spy.clear();
    s.SetRescanOption(RescanOption::Changed);
    s.SetNumberOfScans(1);
    EXPECT_EQ(Names(spy), (std::vector<QString>{"RescanOption", "NeedsFirstValueField", "NeedsSecondValueField",
                                                "HasFirstScanned", "CanUndo"}));
    // After a first scan the rescan option decides which fields are needed. Changed needs neither,
    // although the scan option is still ValueBetween.
    EXPECT_FALSE(s.NeedsFirstValueField());
    EXPECT_FALSE(s.NeedsSecondValueField());
    spy.clear();
    s.Reset();
    EXPECT_EQ(Names(spy), (std::vector<QString>{"HasFirstScanned", "CanUndo", "NeedsFirstValueField",
                                                "NeedsSecondValueField"}));
    // Reset ends the rescan state but keeps the scan option, so ValueBetween asks for a second
    // value again.
    EXPECT_TRUE(s.NeedsSecondValueField());
}

TEST(ScanSettings, AutoModePicksTheNarrowestType)
{
    // 200 is too large for SByte and so becomes Byte, while -5 needs SByte. 300 fits both 16-bit
    // types and gets the signed one; 40000 is above 32767 and needs UInt16.
    const std::pair<const char*, ValueDataType> cases[] = {
        {"200", ValueDataType::Byte},    {"-5", ValueDataType::SByte},  {"300", ValueDataType::Int16},
        {"40000", ValueDataType::UInt16}, {"1.5", ValueDataType::Float},
    };
    for (const auto& [text, type] : cases) {
        ScanSettings s;
        s.AutoMode = true;
        s.SetFirstValue(text);
        // Auto mode picks the type during preparation, so ValueType is read only after this call.
        s.PrepareSettings();
        EXPECT_EQ(s.ValueType(), type) << text;
    }
    ScanSettings s;
    s.AutoMode = true;
    s.SetFirstValue("abc");
    try {
        s.PrepareSettings();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot parse value 'abc' to a common data type. Please set type yourself");
    }
}

TEST(AobScanSettings, PatternsLoseTheirOuterWildcardsOnly)
{
    // Each text is paired with the pattern left after preparation. Text that is not a pattern
    // gives an empty one here instead of an exception.
    const std::pair<const char*, const char*> cases[] = {
        {"?? 8B 45 ?? 89 ?? ??", "8B 45 ?? 89"},
        {"48 8B", "48 8B"},
        {"?? ??", "?? ??"},   // wildcards only: unchanged
        {"8B 4", ""},          // not a pattern: empty
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases) {
        AobScanSettings s;
        s.Aob = QString::fromUtf8(text);
        s.PrepareSettings();
        EXPECT_EQ(s.FirstValueNullableRaw.ToText(), trimmed) << text;
    }
    EXPECT_TRUE(AobUtils::Trim(std::nullopt).empty());
    // A new object that was never prepared, so the checks below see the defaults.
    AobScanSettings s;
    EXPECT_EQ(s.ValueType(), ValueDataType::ByteArray);
    EXPECT_EQ(s.Writeable(), ScanRegionPreference::Include);
    EXPECT_EQ(s.Shared(), ScanRegionPreference::Exclude);
}
