/*
 * Turns the text typed for a value into that value's bytes. ParseValueDataType picks a parser by
 * type: plain numbers go through AsBytes, hex types through HexBits, and the two string types
 * through an encoder and then Fitted. A failed number or hex parse passes its error text on with
 * empty bytes, while Bits builds its own text. `length` matters to the string types only.
 */
#include "values/ValueParser.h"

#include "values/ByteForms.h"
#include "values/EightBits.h"
#include "values/SimpleTypeConverter.h"
#include "values/TextEncoding.h"
#include "values/ValueSize.h"

namespace SimpleTypeConverter {

namespace {

using Bytes = Parsed<std::vector<uint8_t>>;

// T is the parser's own number type and ToBytes works from it, so the parser chosen must match the
// value type.
template <class T>
Bytes AsBytes(const Parsed<T>& parsed)
{
    if (!parsed.ok())
        return {{}, parsed.error};
    return {ValueConverter::ToBytes(parsed.value), std::nullopt};
}

Bytes HexBits(std::string_view text, int width)
{
    auto parsed = ParseHexBits(text, width);
    if (!parsed.ok())
        return {{}, parsed.error};
    std::vector<uint8_t> bytes = ValueConverter::ToBytes(parsed.value);
    // The parsed value is 64 bits wide. Its bytes are little-endian, so keeping the first `width`
    // of them keeps the low part: "FFFE" as Int16Hex gives FE FF.
    bytes.resize(static_cast<size_t>(width));
    return {std::move(bytes), std::nullopt};
}

// Exactly `units` units of `unitSize` bytes: longer text is cut, shorter padded with NULs.
Bytes Fitted(std::vector<uint8_t> bytes, int64_t units, size_t unitSize)
{
    // Checked before the multiplication and the resize, so a negative or oversized length ends in
    // an error and not in a huge allocation.
    if (units < 0 || units > StaticHelpers::MaxValueLength)
        return {{}, std::string(LengthOutOfRangeText)};
    const size_t size = static_cast<size_t>(units) * unitSize;
    // The size >= 2 test keeps size - 2 from wrapping when `units` is 0. As an example, "A" and
    // U+1F600 cut to 2 units leave 41 00 3D D8, and the last two bytes become 00 00.
    if (unitSize == 2 && bytes.size() > size && size >= 2) {
        // Do not keep half of a surrogate pair at the cut.
        const uint16_t last = static_cast<uint16_t>(bytes[size - 2] | (bytes[size - 1] << 8));
        if (last >= 0xD800 && last <= 0xDBFF) {
            bytes[size - 2] = 0;
            bytes[size - 1] = 0;
        }
    }
    // Text that fills all units gets no terminating NUL: "abc" with length 3 is exactly three
    // bytes, with length 5 it is followed by two NULs.
    bytes.resize(size, 0);
    return {std::move(bytes), std::nullopt};
}

} // namespace

Parsed<std::vector<uint8_t>> ParseValueDataType(ValueDataType type, std::string_view text, int64_t length)
{
    switch (type) {
    case ValueDataType::ByteHex: return HexBits(text, 1);
    case ValueDataType::Int16Hex: return HexBits(text, 2);
    case ValueDataType::Int32Hex: return HexBits(text, 4);
    case ValueDataType::Int64Hex: return HexBits(text, 8);
    case ValueDataType::Byte: return AsBytes(ParseByte(text));
    case ValueDataType::SByte: return AsBytes(ParseSByte(text));
    case ValueDataType::Int16: return AsBytes(ParseInt16(text));
    case ValueDataType::UInt16: return AsBytes(ParseUInt16(text));
    case ValueDataType::Int32: return AsBytes(ParseInt32(text));
    case ValueDataType::UInt32: return AsBytes(ParseUInt32(text));
    case ValueDataType::Int64: return AsBytes(ParseInt64(text));
    case ValueDataType::UInt64: return AsBytes(ParseUInt64(text));
    case ValueDataType::Float: return AsBytes(ParseSingle(text));
    case ValueDataType::Double: return AsBytes(ParseDouble(text));
    case ValueDataType::Bits: {
        auto bits = EightBits::Parse(text);
        if (!bits.ok())
            return {{}, "Could not convert " + std::string(text) + " to 8 Bits"};
        return {{static_cast<uint8_t>(*bits.value.Data & 0xFF)}, std::nullopt};
    }
    case ValueDataType::ByteArray:
        return ParseByteArray(text);
    case ValueDataType::String:
        return Fitted(TextEncoding::EncodeAscii(text), length, 1);
    case ValueDataType::UnicodeString:
        return Fitted(TextEncoding::EncodeUtf16Le(text), length, 2);
    case ValueDataType::Pointer:
        break;
    }
    // A Pointer, or a number outside the enum, gives empty bytes and no error, so ok() alone does
    // not mean that there are bytes.
    return {{}, std::nullopt};
}

Parsed<std::vector<uint8_t>> ParseValueDataTypeEditorSafe(ValueDataType type, std::string_view text,
                                                          int64_t length)
{
    // Forwards everything unchanged, so a change to ParseValueDataType takes effect here as well.
    return ParseValueDataType(type, text, length);
}

} // namespace SimpleTypeConverter
