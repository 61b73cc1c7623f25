#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Pieces are read at most this large, so a worker's buffer stays bounded.
inline constexpr uint64_t AobChunkSize = 512000;

// One piece of a region: matches that start in [OwnStart, OwnEnd) belong to it; it reads up to
// ReadEnd so that a match cut by OwnEnd is still seen whole, and by no other piece.
struct RegionChunk
{
    uint64_t OwnStart = 0;
    uint64_t OwnEnd = 0;
    uint64_t ReadEnd = 0;

    friend bool operator==(const RegionChunk&, const RegionChunk&) = default;
};

// Cuts [start, end) into pieces of chunkSize whose reads overlap the next piece by overlap bytes
// (pattern length - 1), never reaching past readLimit (end when smaller).
std::vector<RegionChunk> PlanChunks(uint64_t start, uint64_t end, uint64_t overlap,
                                    uint64_t chunkSize = AobChunkSize, uint64_t readLimit = 0);

// Reads up to count bytes at address into buffer; answers how many were read from the front.
using ReadMemoryFn = std::function<size_t(uint64_t address, uint8_t* buffer, size_t count)>;

// Reads [start, end) into buffer and calls onStretch(address, bytes) for every stretch that was
// read; a short read ends a stretch and reading goes on at the next page, so bytes that could not
// be read are never handed on.
void ReadReadableStretches(const ReadMemoryFn& read, uint64_t start, uint64_t end,
                           std::vector<uint8_t>& buffer,
                           const std::function<void(uint64_t, std::span<const uint8_t>)>& onStretch);
