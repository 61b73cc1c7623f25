#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommand.h"

class MemoryScannerEngine;

// The benchmark's view of one attach's scanner engine: runs the scans the commands ask for
// through the engine's own settings and scan path, exactly as the scanner panel does.
class BenchScanner
{
public:
    explicit BenchScanner(std::shared_ptr<MemoryScannerEngine> engine);

    // The value type of the scans so far (the settings' type).
    ValueDataType ScannedType() const;
    // A first scan (after a reset when one has run) or a next scan; waits until it is done.
    // False with error set when the scan is refused or fails.
    bool Scan(const BenchCommand& command, std::string& error);
    void Reset();
    // The found count of the last scan.
    uint64_t Found() const;
    // Bytes the last scan's hits (or snapshot) hold in memory.
    uint64_t StoredBytes() const;
    // The first n hit addresses of the last scan, ascending.
    std::vector<uint64_t> Addresses(uint64_t n) const;

private:
    std::shared_ptr<MemoryScannerEngine> engine_;
};
