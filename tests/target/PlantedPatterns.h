#pragma once

#include <cstddef>
#include <cstdint>

// The texts the target holds in writable data (one copy each).
#define TARVOK_PLANTED_STRING "TarvokPlantedString"
#define TARVOK_PLANTED_UNICODE u"TarvokPlantedUnicode"

// Byte patterns, code bytes and symbols the test target plants (tests/target/PatternsAndSymbols.cpp),
// shared by the target and the tests.
namespace PlantedPatterns {

inline constexpr size_t Chunk = 512000;
inline constexpr uint8_t Fill = 0x11;

// "aob_big": BigSize bytes of Fill, its own map entry. The pattern "E7 ?? E7 ?? E7" is planted as
// Single at every offset of SingleHits: inside a chunk, cut 1, 2, 3 and 4 bytes before the ends
// of chunks 1 to 4, and in the region's last bytes. Before the end of chunk 5 six bytes E7 hold
// two matches, both cut by the chunk end.
inline constexpr char BigPattern[] = "E7 ?? E7 ?? E7";
inline constexpr uint8_t Single[] = {0xE7, 0x01, 0xE7, 0x02, 0xE7};
inline constexpr size_t BigSize = 6 * Chunk + 4096 * 2;  // page multiple, a tail after 6 chunks
inline constexpr size_t SingleHits[] = {100, Chunk - 1, 2 * Chunk - 2, 3 * Chunk - 3, 4 * Chunk - 4,
                                        BigSize - sizeof Single};
inline constexpr size_t DoubleCutStart = 5 * Chunk - 4;

// "aob_short_file": three pages mapped from a one-page file; TailText ends the readable page.
inline constexpr uint8_t TailText[] = {0xC0, 0xFF, 0xEE, 0x15, 0x60, 0x0D};

// "known_code" holds these bytes in the executable's text; "aob_code_copy" a copy at this offset.
inline constexpr uint8_t CodeBytes[] = {0x4C, 0x8D, 0x15, 0x5A, 0xA5, 0x5A, 0xA5,
                                        0x41, 0xFF, 0xD2, 0x7E, 0x57, 0x90, 0xC3};
inline constexpr char CodePattern[] = "4C 8D 15 ?? ?? ?? ?? 41 FF D2 7E 57 90 C3";
inline constexpr size_t CodeCopyOffset = 0x123;

// Symbols: the data symbol tarvok_symbol_value ("symbol_value") holds SymbolValue; "twoargs" is
// ns::twoargs(int, double).
inline constexpr int32_t SymbolValue = 0x5EED5EED;
inline constexpr char SymbolName[] = "tarvok_symbol_value";
inline constexpr char BlankName[] = "ns::twoargs(int, double)";

}  // namespace PlantedPatterns
