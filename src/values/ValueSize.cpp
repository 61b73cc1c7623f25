/*
 * Turns a value type and its length into a byte count through one switch, keeping no state between
 * calls.
 */
#include "values/ValueSize.h"

namespace StaticHelpers {

int64_t DataTypeToMemorySize(ValueDataType type, int64_t length, bool targetIs32Bit)
{
    // Only the variable-size cases look at this, so a fixed-size type ignores a bad length. The
    // upper bound also keeps the doubling below far from overflow: the largest result is 1048576 *
    // 2 + 1 = 2097153.
    const bool lengthUsable = length >= 0 && length <= MaxValueLength;
    switch (type) {
    case ValueDataType::ByteHex:
    case ValueDataType::Byte:
    case ValueDataType::SByte:
        return 1;
    case ValueDataType::Int16Hex:
    case ValueDataType::Int16:
    case ValueDataType::UInt16:
        return 2;
    case ValueDataType::Int32Hex:
    case ValueDataType::Int32:
    case ValueDataType::UInt32:
    case ValueDataType::Float:
        return 4;
    case ValueDataType::Int64Hex:
    case ValueDataType::Int64:
    case ValueDataType::UInt64:
    case ValueDataType::Double:
        return 8;
    case ValueDataType::Bits:
    case ValueDataType::ByteArray:
    case ValueDataType::String:
        return lengthUsable ? length + 1 : 0;
    case ValueDataType::UnicodeString:
        return lengthUsable ? length * 2 + 1 : 0;
    case ValueDataType::Pointer:
        return targetIs32Bit ? 4 : 8;
    }
    return 1;
}

} // namespace StaticHelpers
