#pragma once

#include <cstdint>
#include <cstring>

// Copies and compares of one hit's value bytes. Hits are copied one by one, so the common widths
// are spelled out as fixed-size moves instead of a library call per hit.
namespace ValueBytes {

[[gnu::always_inline]] inline void Copy(uint8_t* to, const uint8_t* from, uint32_t size)
{
    switch (size) {
    case 1: *to = *from; return;
    case 2: std::memcpy(to, from, 2); return;
    case 4: std::memcpy(to, from, 4); return;
    case 8: std::memcpy(to, from, 8); return;
    default: std::memcpy(to, from, size); return;
    }
}

[[gnu::always_inline]] inline bool Same(const uint8_t* a, const uint8_t* b, uint32_t size)
{
    switch (size) {
    case 1: return *a == *b;
    case 2: { uint16_t x, y; std::memcpy(&x, a, 2); std::memcpy(&y, b, 2); return x == y; }
    case 4: { uint32_t x, y; std::memcpy(&x, a, 4); std::memcpy(&y, b, 4); return x == y; }
    case 8: { uint64_t x, y; std::memcpy(&x, a, 8); std::memcpy(&y, b, 8); return x == y; }
    default: return std::memcmp(a, b, size) == 0;
    }
}

} // namespace ValueBytes
