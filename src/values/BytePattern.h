#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A byte pattern: the bytes to find plus a mask (0xFF = the byte must match, 0x00 = wildcard).
// `value` holds 0 at every wildcard, so (memory & mask) == value tests a position.
struct BytePattern
{
    std::vector<uint8_t> value;
    std::vector<uint8_t> mask;

    static BytePattern FromBytes(std::span<const uint8_t> bytes);

    size_t size() const { return value.size(); }
    bool empty() const { return value.empty(); }
    bool IsWildcard(size_t i) const { return mask[i] == 0; }
    void PushByte(uint8_t b);
    void PushWildcard();
    // Whether `memory` (at least size() bytes) matches at its start.
    bool Matches(std::span<const uint8_t> memory) const;
    // "48 8B ?? 05".
    std::string ToText() const;

    bool operator==(const BytePattern&) const = default;
};
