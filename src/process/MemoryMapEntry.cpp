/*
 * Formats a mapping's bounds and size as hexadecimal text, all through ToHex so that they share
 * one form.
 */
#include "process/MemoryMapEntry.h"

#include <fmt/format.h>

std::string ToHex(uint64_t value)
{
    return fmt::format("{:X}", value);
}

std::string MemoryMapEntry::AddressHex() const
{
    return ToHex(Address);
}

std::string MemoryMapEntry::EndAddressHex() const
{
    return ToHex(EndAddress);
}

std::string MemoryMapEntry::RegionSizeHex() const
{
    return ToHex(RegionSize());
}
