#pragma once

#include <cstdint>
#include <vector>

// The memory an unknown-value first scan keeps: one piece per readable stretch of at most one
// chunk; a piece that read as all zeros keeps no bytes.
struct SnapshotPiece {
    uint64_t Address = 0;
    uint32_t Length = 0;
    bool Zero = false;
    std::vector<uint8_t> Bytes;
};

struct ScanSnapshot {
    std::vector<SnapshotPiece> Pieces;

    // Whole elements of elementSize bytes held.
    uint64_t ValueCount(uint32_t elementSize) const
    {
        uint64_t n = 0;
        for (const SnapshotPiece& p : Pieces)
            n += p.Length / elementSize;
        return n;
    }
    uint64_t MemoryBytes() const
    {
        uint64_t n = 0;
        for (const SnapshotPiece& p : Pieces)
            n += sizeof(p) + p.Bytes.capacity();
        return n;
    }
};
