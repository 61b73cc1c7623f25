/*
 * Turns raw bytes into the object shown for a value, once for table entries and once for scan
 * results. Both entry points settle missing or empty data and the start position first, pass
 * fixed-size types to the shared FixedValue, and handle the remaining types in a switch of their
 * own. nullopt and an empty DisplayValue() are different answers, and the two functions choose
 * differently between them when a fixed-size value does not fit.
 */
#include "values/ValueDisplay.h"

#include "values/ByteForms.h"
#include "values/HexStrings.h"
#include "values/HexText.h"
#include "values/StringUtils.h"
#include "values/TextEncoding.h"

namespace {

// Fixed-size types; `fits` is false when the value does not fit in `bytes`.
std::optional<DisplayValue> FixedValue(std::span<const uint8_t> bytes, ValueDataType type, bool& fits)
{
    fits = true;
    // The argument serves only as a type tag: its type sets the width and meaning of the bytes,
    // and its value is ignored. A failed read clears `fits`, after which the case breaks to the
    // nullopt at the end.
    auto read = [&](auto tag) -> std::optional<decltype(tag)> {
        auto v = ValueConverter::ReadValue<decltype(tag)>(bytes, 0);
        if (!v)
            fits = false;
        return v;
    };
    switch (type) {
    case ValueDataType::ByteHex:
        if (auto v = read(uint8_t{}))
            return DisplayValue(ToHexText(*v));
        break;
    case ValueDataType::Int16Hex:
        if (auto v = read(int16_t{}))
            return DisplayValue(ToHexText(*v));
        break;
    case ValueDataType::Int32Hex:
        if (auto v = read(int32_t{}))
            return DisplayValue(ToHexText(*v));
        break;
    case ValueDataType::Int64Hex:
        if (auto v = read(int64_t{}))
            return DisplayValue(ToHexText(*v));
        break;
    case ValueDataType::Byte:
        if (auto v = read(uint8_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::SByte:
        if (auto v = read(int8_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::Int16:
        if (auto v = read(int16_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::UInt16:
        if (auto v = read(uint16_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::Int32:
        if (auto v = read(int32_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::UInt32:
        if (auto v = read(uint32_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::Int64:
        if (auto v = read(int64_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::UInt64:
        if (auto v = read(uint64_t{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::Float:
        if (auto v = read(float{}))
            return DisplayValue(*v);
        break;
    case ValueDataType::Double:
        if (auto v = read(double{}))
            return DisplayValue(*v);
        break;
    default:
        // A type without a fixed width counts as not fitting.
        fits = false;
        break;
    }
    return std::nullopt;
}

bool IsFixedSize(ValueDataType type)
{
    // Relies on the enum order, in which the fixed-size types run from ByteHex to Double. The
    // lower bound turns away negative numbers cast to the enum.
    return static_cast<int32_t>(type) >= 0 && type <= ValueDataType::Double;
}

std::string UpToNul(std::string text)
{
    // Works on decoded text, where NUL is a single byte. In raw UTF-16LE the zero high byte of an
    // ASCII letter would end the search too early.
    auto nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace

namespace ValueConverter {

std::optional<DisplayValue> ByteToValue(std::span<const uint8_t> data, ValueDataType type, size_t index,
                                        int64_t length, bool targetIs32Bit)
{
    // Tested before the index, so empty data gives "" for every type and every index.
    if (data.empty())
        return DisplayValue(std::string());
    // An index equal to the size passes and leaves an empty span, for which a fixed-size type
    // gives nullopt and a text type "".
    if (index > data.size())
        return std::nullopt;
    std::span<const uint8_t> bytes = data.subspan(index);
    auto limited = [&](int64_t count) {
        // The sign is tested first, because the cast would turn a negative count into a huge one.
        // Both cases take all the bytes that are left.
        if (count < 0 || static_cast<uint64_t>(count) > bytes.size())
            return bytes;
        return bytes.first(static_cast<size_t>(count));
    };

    if (IsFixedSize(type)) {
        bool fits = false;
        // `fits` is not looked at here, since the nullopt already says that the value did not fit.
        return FixedValue(bytes, type, fits);
    }
    switch (type) {
    case ValueDataType::ByteArray:
        return DisplayValue(ByteArrayToHexString(limited(length)));
    case ValueDataType::String:
        // The limit is applied in bytes before decoding, so a cut inside a multi-byte character
        // shows as U+FFFD unless a NUL ends the text earlier.
        return DisplayValue(UpToNul(TextEncoding::DecodeUtf8(limited(length))));
    case ValueDataType::UnicodeString: {
        // The read is Length * 2 + 1 bytes; the odd last byte is room for the terminator, not text.
        // Length * 2 only where it cannot overflow; a longer Length takes every byte.
        auto units = limited(length < 0 || static_cast<uint64_t>(length) > bytes.size() ? -1 : length * 2);
        // With Length 5 the read is 11 bytes and the limit of 10 has already left out the last
        // one. Without a length the odd byte is dropped here, as DecodeUtf16Le would turn it into
        // U+FFFD.
        if (length < 0 && units.size() % 2 != 0)
            units = units.first(units.size() - 1);
        return DisplayValue(UpToNul(TextEncoding::DecodeUtf16Le(units)));
    }
    case ValueDataType::Pointer:
        if (targetIs32Bit) {
            // Reading an int32 selects the 32-bit ToPointer overload, so a high address is not
            // sign-extended to 64 bits.
            if (auto v = ReadValue<int32_t>(bytes, 0))
                return DisplayValue(StringUtils::ToPointer(*v, true));
        } else if (auto v = ReadValue<int64_t>(bytes, 0)) {
            return DisplayValue(StringUtils::ToPointer(*v, "X", true));
        }
        return DisplayValue(int32_t{0});
    default:
        return DisplayValue();
    }
}

} // namespace ValueConverter

namespace StaticHelpers {

std::optional<DisplayValue> GetValueFromByteArray(const std::vector<uint8_t>* data, ValueDataType type,
                                                  int64_t offset, int64_t length)
{
    if (!data)
        return DisplayValue(std::string());
    const int64_t size = static_cast<int64_t>(data->size());
    if (length < 0)
        length = 0;
    if (length >= size)
        length = size;
    // An empty array always gets here with length 0, because the length was cut to the size above.
    // The test must stay ahead of the offset check, which would answer nullopt.
    if (length == 0 && size == 0)
        return DisplayValue(int32_t{0});
    if (offset < 0 || offset >= size)
        return std::nullopt;
    std::span<const uint8_t> bytes = std::span<const uint8_t>(*data).subspan(static_cast<size_t>(offset));
    // `length` counts from `offset`: with 10 bytes, offset 6 and length 8, the 4 remaining bytes
    // are used.
    if (static_cast<int64_t>(bytes.size()) > length)
        bytes = bytes.first(static_cast<size_t>(length));

    if (IsFixedSize(type)) {
        bool fits = false;
        // Reads from the whole rest of the array and not from the span cut to `length`, so an
        // Int32 is complete even when `length` is 1.
        auto value = FixedValue(std::span<const uint8_t>(*data).subspan(static_cast<size_t>(offset)), type, fits);
        return fits ? value : DisplayValue();
    }
    switch (type) {
    case ValueDataType::ByteArray:
        return DisplayValue(ValueConverter::ByteArrayToHexString(bytes));
    // Neither text type stops at a NUL here, and `length` counts bytes for both, so an odd length
    // ends a UnicodeString with U+FFFD.
    case ValueDataType::String:
        return DisplayValue(TextEncoding::DecodeAscii(bytes));
    case ValueDataType::UnicodeString:
        return DisplayValue(TextEncoding::DecodeUtf16Le(bytes));
    default:
        return DisplayValue();
    }
}

} // namespace StaticHelpers
