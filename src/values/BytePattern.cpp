/*
 * Builds and tests byte patterns; PushWildcard stores 0 in both vectors because Matches compares
 * the masked memory byte with `value`.
 */
#include "values/BytePattern.h"

#include "values/HexStrings.h"

BytePattern BytePattern::FromBytes(std::span<const uint8_t> bytes)
{
    BytePattern p;
    p.value.assign(bytes.begin(), bytes.end());
    p.mask.assign(bytes.size(), 0xFF);
    return p;
}

void BytePattern::PushByte(uint8_t b)
{
    value.push_back(b);
    mask.push_back(0xFF);
}

void BytePattern::PushWildcard()
{
    value.push_back(0);
    mask.push_back(0);
}

bool BytePattern::Matches(std::span<const uint8_t> memory) const
{
    // Also keeps the loop inside `memory`; bytes beyond the pattern's length are not looked at.
    if (memory.size() < value.size())
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if ((memory[i] & mask[i]) != value[i])
            return false;
    }
    return true;
}

std::string BytePattern::ToText() const
{
    return ValueConverter::NullableByteArrayToHexString(*this);
}
