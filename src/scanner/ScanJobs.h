#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

// Runs body(0..count-1) on at most one worker per processor, the calling thread included. The
// first failure stops the rest and is rethrown; a set cancel flag stops it with ScanCanceled.
// done counts finished jobs (read by the progress timer).

struct ScanCanceled : std::runtime_error {
    ScanCanceled() : std::runtime_error("The scan was canceled") {}
};

void RunScanJobs(size_t count, const std::atomic<bool>& cancel, std::atomic<uint64_t>& done,
                 const std::function<void(size_t)>& body);
