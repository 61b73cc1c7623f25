#pragma once

#include "scanner/ScanOption.h"
#include "values/ValueDataType.h"

#include <QComboBox>
#include <QString>

#include <array>
#include <string_view>
#include <type_traits>
#include <vector>

// The readable names under which the enumerations are offered; hidden members are never offered
// in generated lists.
template <class E>
struct EnumMember {
    E value;
    std::string_view displayName;
    bool hidden = false;
};

template <class E>
struct EnumTraits;

template <>
struct EnumTraits<ValueDataType> {
    static constexpr std::array<EnumMember<ValueDataType>, 19> members{{
        {ValueDataType::ByteHex, "Byte (hex)"},
        {ValueDataType::Byte, "Byte"},
        {ValueDataType::SByte, "SByte"},
        {ValueDataType::Int16Hex, "Int16 (hex)"},
        {ValueDataType::Int16, "Int16"},
        {ValueDataType::UInt16, "UInt16"},
        {ValueDataType::Int32Hex, "Int32 (hex)"},
        {ValueDataType::Int32, "Int32"},
        {ValueDataType::UInt32, "UInt32"},
        {ValueDataType::Int64Hex, "Int64 (hex)"},
        {ValueDataType::Int64, "Int64"},
        {ValueDataType::UInt64, "UInt64"},
        {ValueDataType::Float, "Float"},
        {ValueDataType::Double, "Double"},
        {ValueDataType::Bits, "8 Bits"},
        {ValueDataType::ByteArray, "Byte Array"},
        {ValueDataType::String, "String"},
        {ValueDataType::UnicodeString, "Unicode String"},
        {ValueDataType::Pointer, "<Pointer>", true},
    }};
};

template <>
struct EnumTraits<ScanOption> {
    static constexpr std::array<EnumMember<ScanOption>, 6> members{{
        {ScanOption::BiggerThan, "Bigger Than"},
        {ScanOption::ExactValue, "Exact Value"},
        {ScanOption::SmallerThan, "Smaller Than"},
        {ScanOption::UnknownValue, "Unknown Value"},
        {ScanOption::ValueBetween, "Value Between"},
        {ScanOption::NotEqual, "Not Equal"},
    }};
};

template <>
struct EnumTraits<RescanOption> {
    static constexpr std::array<EnumMember<RescanOption>, 14> members{{
        {RescanOption::BiggerThan, "Bigger Than"},
        {RescanOption::Changed, "Changed"},
        {RescanOption::Custom, "Custom", true},
        {RescanOption::Decreased, "Decreased"},
        {RescanOption::DecreasedBy, "Decreased By"},
        {RescanOption::ExactValue, "Exact Value"},
        {RescanOption::Increased, "Increased"},
        {RescanOption::IncreasedBy, "Increased By"},
        {RescanOption::SmallerThan, "Smaller Than"},
        {RescanOption::Unchanged, "Unchanged"},
        {RescanOption::ValueBetween, "Value Between"},
        {RescanOption::NotEqual, "Not Equal"},
        {RescanOption::Realistic, "Realistic"},
        {RescanOption::RealisticChanged, "Realistic Changed"},
    }};
};

template <>
struct EnumTraits<ScanRegionPreference> {
    static constexpr std::array<EnumMember<ScanRegionPreference>, 3> members{{
        {ScanRegionPreference::DontCare, "Dont Care"},
        {ScanRegionPreference::Exclude, "Exclude"},
        {ScanRegionPreference::Include, "Include"},
    }};
};

// The member's display name; a value outside the enumeration shows as its number.
template <class E>
QString DisplayName(E value)
{
    static_assert(std::is_enum_v<E>, "Type must be an Enum.");
    for (const auto& member : EnumTraits<E>::members) {
        if (member.value == value)
            return QString::fromUtf8(member.displayName.data(), static_cast<qsizetype>(member.displayName.size()));
    }
    return QString::number(static_cast<long long>(value));
}

// The members a list offers, in ascending value order.
template <class E>
std::vector<E> EnumerationValues()
{
    static_assert(std::is_enum_v<E>, "Type must be an Enum.");
    std::vector<E> values;
    for (const auto& member : EnumTraits<E>::members) {
        if (!member.hidden)
            values.push_back(member.value);
    }
    return values;
}

// Fills a combo box with the offered members; each item's data is the member's number.
template <class E>
void FillCombo(QComboBox* combo)
{
    combo->clear();
    for (E value : EnumerationValues<E>())
        combo->addItem(DisplayName(value), static_cast<int>(value));
}

// Selects value in a combo filled by FillCombo. A value the list does not offer (a hidden member, or
// a number from a file) is shown as an extra item that cannot be chosen again once left.
template <class E>
void SelectInCombo(QComboBox* combo, E value)
{
    const int wanted = static_cast<int>(value);
    int at = combo->findData(wanted);
    if (at < 0) {
        combo->addItem(DisplayName(value), wanted);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}
