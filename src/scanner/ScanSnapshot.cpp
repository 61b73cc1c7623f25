#include "scanner/ScanSnapshot.h"

#include <new>

#include <sys/mman.h>

namespace {

constexpr size_t SlabSize = size_t{64} << 20;

} // namespace

SnapshotArena::~SnapshotArena()
{
    for (const Slab& s : slabs_)
        ::munmap(s.Base, s.Size);
}

uint8_t* SnapshotArena::Allocate(size_t size)
{
    std::lock_guard lock(mutex_);
    if (slabs_.empty() || slabs_.back().Size - slabs_.back().Used < size) {
        const size_t slab = size > SlabSize ? size : SlabSize;
        void* p = ::mmap(nullptr, slab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        slabs_.push_back({static_cast<uint8_t*>(p), slab, 0});
    }
    Slab& s = slabs_.back();
    uint8_t* out = s.Base + s.Used;
    s.Used += (size + 63) & ~size_t{63};
    if (s.Used > s.Size)
        s.Used = s.Size;
    return out;
}

uint64_t SnapshotArena::MemoryBytes() const
{
    std::lock_guard lock(mutex_);
    uint64_t n = 0;
    for (const Slab& s : slabs_)
        n += s.Used;
    return n;
}
