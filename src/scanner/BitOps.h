#pragma once

#include <array>
#include <cstdint>

// Bit helpers of the vector walks: trailing zeros by De Bruijn multiply and look-up.
namespace BitOps {

inline constexpr std::array<uint8_t, 32> s_TrailingZeroCountDeBruijn = {
    0, 1, 28, 2, 29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4, 8,
    31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6, 11, 5, 10, 9};

constexpr int TrailingZeroCount(uint32_t value)
{
    if (value == 0)
        return 32;
    return s_TrailingZeroCountDeBruijn[static_cast<uint32_t>((value & (0u - value)) * 0x077CB531u) >> 27];
}

constexpr int TrailingZeroCount(int32_t value) { return TrailingZeroCount(static_cast<uint32_t>(value)); }

constexpr bool IsBitSet(uint32_t value, int pos) { return (value & (1u << (static_cast<unsigned>(pos) & 31u))) != 0; }

} // namespace BitOps
