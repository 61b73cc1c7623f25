/*
 * Spreads numbered jobs over a shared TBB arena and blocks until they end. An exception from a job
 * makes TBB cancel the remaining work and rethrow it to the caller.
 */
#include "scanner/ScanJobs.h"

#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

void RunScanJobs(size_t count, const std::atomic<bool>& cancel, std::atomic<uint64_t>& done,
                 const std::function<void(size_t)>& body)
{
    // hardware_concurrency may return 0, hence the floor of one.
    static tbb::task_arena arena(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<size_t>(0, count, 1),
            [&](const tbb::blocked_range<size_t>& range) {
                for (size_t i = range.begin(); i != range.end(); ++i) {
                    if (cancel.load(std::memory_order_relaxed))
                        throw ScanCanceled();
                    body(i);
                    // Reached only when body returned, so a failed job is not counted.
                    done.fetch_add(1, std::memory_order_relaxed);
                }
            },
            tbb::simple_partitioner());
    });
}
