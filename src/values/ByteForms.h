#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "values/BytePattern.h"

static_assert(std::endian::native == std::endian::little, "target values are little-endian");

// Little-endian byte forms of numbers and the readers back.
namespace ValueConverter {

template <class T>
    requires std::is_arithmetic_v<T>
std::vector<uint8_t> ToBytes(T value)
{
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// An absent value gives zeros of the type's width.
template <class T>
    requires std::is_floating_point_v<T>
std::vector<uint8_t> ToBytes(std::optional<T> value)
{
    return value ? ToBytes(*value) : std::vector<uint8_t>(sizeof(T), 0);
}

// The same forms as a pattern in which every byte is present.
template <class T>
BytePattern ToNullableBytes(T value)
{
    return BytePattern::FromBytes(ToBytes(value));
}

// The value of T stored little-endian at `index`; absent when it does not fit in `data`.
template <class T>
    requires std::is_arithmetic_v<T>
std::optional<T> ReadValue(std::span<const uint8_t> data, size_t index)
{
    if (index > data.size() || data.size() - index < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, data.data() + index, sizeof(T));
    return value;
}

inline std::optional<int8_t> ToSbyte(std::span<const uint8_t> d, size_t index) { return ReadValue<int8_t>(d, index); }
inline std::optional<int16_t> ToInt16(std::span<const uint8_t> d, size_t index) { return ReadValue<int16_t>(d, index); }
inline std::optional<uint16_t> ToUInt16(std::span<const uint8_t> d, size_t index) { return ReadValue<uint16_t>(d, index); }
inline std::optional<int32_t> ToInt32(std::span<const uint8_t> d, size_t index) { return ReadValue<int32_t>(d, index); }
inline std::optional<uint32_t> ToUInt32(std::span<const uint8_t> d, size_t index) { return ReadValue<uint32_t>(d, index); }
inline std::optional<int64_t> ToInt64(std::span<const uint8_t> d, size_t index) { return ReadValue<int64_t>(d, index); }
inline std::optional<uint64_t> ToUInt64(std::span<const uint8_t> d, size_t index) { return ReadValue<uint64_t>(d, index); }
inline std::optional<float> ToFloat(std::span<const uint8_t> d, size_t index) { return ReadValue<float>(d, index); }
inline std::optional<double> ToDouble(std::span<const uint8_t> d, size_t index) { return ReadValue<double>(d, index); }

// `length` bytes from `index` decoded as UTF-8 / UTF-16LE; a length of 0 or less means "to the end".
// Absent when `index` lies outside `data`; a length past the end is cut to the end.
std::optional<std::string> ToUtf8(std::span<const uint8_t> data, size_t index, int64_t length);
std::optional<std::string> ToUnicode(std::span<const uint8_t> data, size_t index, int64_t length);

// Bit reinterpretations without conversion.
inline uint64_t ToUInt64(int64_t d) { return std::bit_cast<uint64_t>(d); }
inline float ToFloat(int64_t d) { return std::bit_cast<float>(static_cast<uint32_t>(std::bit_cast<uint64_t>(d))); }
inline double ToDouble(int64_t d) { return std::bit_cast<double>(d); }
inline int64_t ToInt64(double d) { return std::bit_cast<int64_t>(d); }

} // namespace ValueConverter
