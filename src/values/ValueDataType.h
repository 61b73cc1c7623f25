#pragma once

#include <cstdint>

// The value types a user scans for and keeps in the table; the numbers are stored in table files.
enum class ValueDataType : int32_t {
    ByteHex = 0,
    Byte,
    SByte,
    Int16Hex,
    Int16,
    UInt16,
    Int32Hex,
    Int32,
    UInt32,
    Int64Hex,
    Int64,
    UInt64,
    Float,
    Double,
    Bits,
    ByteArray,
    String,
    UnicodeString,
    Pointer,
};

inline constexpr int ValueDataTypeCount = 19;
