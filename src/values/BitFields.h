#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Bit-field helpers behind the scripts' readBit / writeBit.
namespace ValueConverter {

// Bits position..position+length-1 of `input`, moved down to bit 0. A length of 0 or less gives 0;
// otherwise bits outside 0..31 (a negative position, position + length > 32) give nullopt.
std::optional<int32_t> IntToBitDecimal(int32_t input, int32_t position, int32_t length);

// `existingInteger` with bits position..position+length-1 replaced by the low `length` bits of
// `newInteger`; the same range rule.
std::optional<int32_t> IntegerBitsToInteger(int32_t existingInteger, int32_t newInteger, int32_t position,
                                            int32_t length);

// The bits as a 32-bit integer, bit 0 first; 0 when there are more than 32.
int32_t BitsToInt(const std::vector<bool>& bits);

// "" for no bytes; otherwise ten "1"/"0" for bits 9 down to 0 (bit n is bit n%8 of byte n/8);
// nullopt when bit 9 does not exist (a one-byte array).
std::optional<std::string> ByteArrayToBitsString(std::span<const uint8_t> data, int32_t length);

} // namespace ValueConverter
