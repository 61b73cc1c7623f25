#pragma once

#include <cstdint>

// The values the test target holds at start, one per fixed-size type, under the names the target
// reports them by ("addr <name> ..."). Shared by the target and the tests.
namespace Planted {

inline constexpr uint8_t U8 = 0xAB;
inline constexpr int8_t I8 = -5;
inline constexpr uint16_t U16 = 0xBEEF;
inline constexpr int16_t I16 = -1234;
inline constexpr uint32_t U32 = 0xDEADBEEF;
inline constexpr int32_t I32 = -123456789;
inline constexpr uint64_t U64 = 0x0123456789ABCDEFull;
inline constexpr int64_t I64 = -1234567890123456789ll;
inline constexpr float F32 = 3.5f;
inline constexpr double F64 = -2.25;
inline constexpr char Str[] = "Hello Tarvok";
inline constexpr char16_t WStr[] = u"Hello Tarvok";
// "bytes" holds 0x00..0x0F; "buf" is BufSize bytes where byte i is (i * 7 + 3) & 0xFF; "ptr"
// points at "i32".
inline constexpr unsigned BytesSize = 16;
inline constexpr unsigned BufSize = 16384;

inline constexpr uint8_t BufByte(unsigned i)
{
    return static_cast<uint8_t>((i * 7 + 3) & 0xFF);
}

} // namespace Planted
