#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Room for snapshot bytes: large anonymous mappings handed out in pieces from any thread, so that
// a snapshot of gigabytes costs a few mappings instead of one allocation per piece. No huge-page
// advice: where the kernel must compact memory to make them, faults get many times slower.
class SnapshotArena
{
public:
    SnapshotArena() = default;
    ~SnapshotArena();
    SnapshotArena(const SnapshotArena&) = delete;
    SnapshotArena& operator=(const SnapshotArena&) = delete;

    // size bytes that live as long as the arena.
    uint8_t* Allocate(size_t size);
    uint64_t MemoryBytes() const;

private:
    struct Slab {
        uint8_t* Base;
        size_t Size;
        size_t Used;
    };
    mutable std::mutex mutex_;
    std::vector<Slab> slabs_;
};

// The memory an unknown-value first scan keeps: one piece per readable stretch of at most one
// chunk; a piece that read as all zeros keeps no bytes.
struct SnapshotPiece {
    uint64_t Address = 0;
    uint32_t Length = 0;
    const uint8_t* Bytes = nullptr; // null: all zeros
};

struct ScanSnapshot {
    std::vector<SnapshotPiece> Pieces;
    SnapshotArena Arena;

    // Whole elements of elementSize bytes held.
    uint64_t ValueCount(uint32_t elementSize) const
    {
        uint64_t n = 0;
        for (const SnapshotPiece& p : Pieces)
            n += p.Length / elementSize;
        return n;
    }
    uint64_t MemoryBytes() const { return Pieces.capacity() * sizeof(SnapshotPiece) + Arena.MemoryBytes(); }
};
