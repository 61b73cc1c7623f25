#include "scanner/ScanSnapshot.h"

#include <condition_variable>
#include <new>
#include <thread>

#include <sys/mman.h>

namespace {

constexpr size_t SlabSize = size_t{64} << 20;

// Unmapping gigabytes of small pages takes a quarter of a second, so a dropped snapshot is
// unmapped by a thread of its own instead of stalling whoever dropped it (the UI thread). New
// slabs wait until that is done: two snapshots are never held at once.
struct Releases {
    std::mutex Mutex;
    std::condition_variable Done;
    int Pending = 0;
};

Releases& PendingReleases()
{
    static Releases* r = new Releases; // never destroyed: a release may still run at exit
    return *r;
}

template <class Slabs>
void Unmap(const Slabs& slabs)
{
    for (const auto& s : slabs)
        ::munmap(s.Base, s.Size);
}

} // namespace

SnapshotArena::~SnapshotArena()
{
    if (slabs_.empty())
        return;
    Releases& r = PendingReleases();
    {
        std::lock_guard lock(r.Mutex);
        ++r.Pending;
    }
    auto release = [&r](std::vector<Slab> slabs) {
        Unmap(slabs);
        std::lock_guard lock(r.Mutex);
        --r.Pending;
        r.Done.notify_all();
    };
    try {
        std::thread(release, std::move(slabs_)).detach();
    } catch (...) {
        release(std::move(slabs_)); // no thread to be had: unmap here
    }
}

uint8_t* SnapshotArena::Allocate(size_t size)
{
    std::lock_guard lock(mutex_);
    if (slabs_.empty() || slabs_.back().Size - slabs_.back().Used < size) {
        Releases& r = PendingReleases();
        {
            std::unique_lock wait(r.Mutex);
            r.Done.wait(wait, [&r] { return r.Pending == 0; });
        }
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
