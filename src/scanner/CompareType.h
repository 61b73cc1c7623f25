#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "values/ValueDataType.h"

// The machine type a value type is compared as; the hex twins and Bits share their plain type's.
enum class CompareType : uint8_t { U8, I8, I16, U16, I32, U32, I64, U64, F32, F64, None };

constexpr CompareType CompareTypeOf(ValueDataType type)
{
    switch (type) {
    case ValueDataType::ByteHex:
    case ValueDataType::Byte: return CompareType::U8;
    case ValueDataType::SByte: return CompareType::I8;
    case ValueDataType::Int16Hex:
    case ValueDataType::Int16: return CompareType::I16;
    case ValueDataType::UInt16: return CompareType::U16;
    case ValueDataType::Int32Hex:
    case ValueDataType::Int32:
    case ValueDataType::Bits: return CompareType::I32;
    case ValueDataType::UInt32: return CompareType::U32;
    case ValueDataType::Int64Hex:
    case ValueDataType::Int64: return CompareType::I64;
    case ValueDataType::UInt64: return CompareType::U64;
    case ValueDataType::Float: return CompareType::F32;
    case ValueDataType::Double: return CompareType::F64;
    default: return CompareType::None;
    }
}

// Bytes per compared element; 0 for types the value comparers do not handle.
constexpr size_t ElementSize(CompareType type)
{
    switch (type) {
    case CompareType::U8:
    case CompareType::I8: return 1;
    case CompareType::I16:
    case CompareType::U16: return 2;
    case CompareType::I32:
    case CompareType::U32:
    case CompareType::F32: return 4;
    case CompareType::I64:
    case CompareType::U64:
    case CompareType::F64: return 8;
    default: return 0;
    }
}

constexpr bool IsFloating(CompareType type) { return type == CompareType::F32 || type == CompareType::F64; }

constexpr bool IsPatternType(ValueDataType type)
{
    return type == ValueDataType::ByteArray || type == ValueDataType::String || type == ValueDataType::UnicodeString;
}

// Calls f with a value of the C++ type behind a compare type (f(uint8_t{}) for U8, ...).
template <class F>
decltype(auto) WithCompareType(CompareType type, F&& f)
{
    switch (type) {
    case CompareType::U8: return f(uint8_t{});
    case CompareType::I8: return f(int8_t{});
    case CompareType::I16: return f(int16_t{});
    case CompareType::U16: return f(uint16_t{});
    case CompareType::I32: return f(int32_t{});
    case CompareType::U32: return f(uint32_t{});
    case CompareType::I64: return f(int64_t{});
    case CompareType::U64: return f(uint64_t{});
    case CompareType::F32: return f(float{});
    case CompareType::F64: return f(double{});
    default: return f(nullptr);
    }
}

// WithCompareType for the number types; none for a type the value comparers do not handle.
template <class R, class F>
R WithNumberType(CompareType type, R none, F&& f)
{
    return WithCompareType(type, [&](auto tag) -> R {
        if constexpr (std::is_same_v<decltype(tag), std::nullptr_t>)
            return none;
        else
            return f(tag);
    });
}
