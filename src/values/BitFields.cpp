/*
 * Cuts, replaces and packs bit fields in 32-bit integers, and prints ten bits of a byte array as
 * text. Masks are built in 64 bits, so a full 32-bit field needs no special case.
 */
#include "values/BitFields.h"

namespace ValueConverter {

namespace {

bool InRange(int32_t position, int32_t length)
{
    // Widened so the sum cannot overflow: position 1 with length 2147483647 gives 2147483648 and
    // is refused.
    return position >= 0 && static_cast<int64_t>(position) + length <= 32;
}

} // namespace

std::optional<int32_t> IntToBitDecimal(int32_t input, int32_t position, int32_t length)
{
    if (length <= 0)
        return 0;
    if (!InRange(position, length))
        return std::nullopt;
    // Input 0xB4, position 2, length 4: the shift gives 0x2D and the mask 0xF leaves 13.
    const uint64_t mask = (uint64_t{1} << length) - 1;
    return static_cast<int32_t>(static_cast<uint32_t>((static_cast<uint32_t>(input) >> position) & mask));
}

std::optional<int32_t> IntegerBitsToInteger(int32_t existingInteger, int32_t newInteger, int32_t position,
                                            int32_t length)
{
    if (length <= 0)
        return existingInteger;
    if (!InRange(position, length))
        return std::nullopt;
    // Putting 2 into 0xFF at position 4, length 2: mask 0x30, placed 0x20, kept 0xCF, result 0xEF.
    const uint64_t mask = ((uint64_t{1} << length) - 1) << position;
    const uint64_t placed = (static_cast<uint64_t>(static_cast<uint32_t>(newInteger)) << position) & mask;
    const uint64_t kept = static_cast<uint32_t>(existingInteger) & ~mask;
    return static_cast<int32_t>(static_cast<uint32_t>(kept | placed));
}

int32_t BitsToInt(const std::vector<bool>& bits)
{
    if (bits.size() > 32)
        return 0;
    uint32_t result = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i])
            result |= uint32_t{1} << i;
    }
    return static_cast<int32_t>(result);
}

std::optional<std::string> ByteArrayToBitsString(std::span<const uint8_t> data, int32_t length)
{
    (void)length; // only sized the text buffer
    if (data.empty())
        return std::string();
    if (data.size() < 2)
        return std::nullopt;
    std::string out;
    // Highest bit first: bytes 0x05, 0x02 give "1000000101".
    for (int bit = 9; bit >= 0; --bit)
        out += (data[static_cast<size_t>(bit / 8)] >> (bit % 8)) & 1 ? '1' : '0';
    return out;
}

} // namespace ValueConverter
