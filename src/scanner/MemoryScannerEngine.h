#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QTimer>

#include "Mvvm/MyViewModel.h"
#include "scanner/HitStore.h"
#include "scanner/ScanComparers.h"
#include "scanner/ScanProgress.h"
#include "scanner/ScanResult.h"
#include "scanner/ScanSettings.h"
#include "scanner/ScanSnapshot.h"

class MemoryEngine;
class ModulesEngine;
class TargetMemory;

// The value scanner of one attached process: its settings, the hits of the last scan, the rows
// shown and the progress. Scans run on a background thread with a parallel loop inside; results,
// texts, counter and busy flag change on the owning (UI) thread only, in ScanDone. Headless: a
// view wraps Results() in an item model and follows ResultsChanged / ScanDoneEvent.
class MemoryScannerEngine : public MyViewModel
{
    Q_OBJECT
public:
    // Scans whatever the program's hub (MemoryEngine::Instance()) has attached when a scan starts.
    MemoryScannerEngine();
    // Scans one attach's memory: the engine a hub builds per attach (hub evaluates the bounds).
    MemoryScannerEngine(std::shared_ptr<TargetMemory> memory, std::shared_ptr<const ModulesEngine> modules,
                        MemoryEngine* hub = nullptr);
    // Cancels a running scan and waits for its threads.
    ~MemoryScannerEngine() override;

    ScanSettings& Settings() { return settings_; }
    const ScanSettings& Settings() const { return settings_; }
    ScanProgress& Progress() { return progress_; }
    const ScanProgress& Progress() const { return progress_; }

    // The commands: a first scan while NumberOfScans is 0, a next scan afterwards.
    bool CanScan() const;
    bool CanReset() const { return !progress_.IsBusy(); }
    void NewScan();
    void ReScan();
    void ResetScan();

    // Runs one scan and always ends in ScanDone; runAsync false runs it on the calling thread.
    void PerformScan(bool runAsync);
    // Processes events until the running scan is done; false on timeout.
    bool WaitForScan(int timeoutMs);
    // Stops a running scan soon (it ends as a scan error); a new attach does this.
    void Cancel();

    // The shown rows (at most LimitResults), in address order.
    const std::vector<ScanResult>& Results() const { return results_; }
    // Every hit of the last scan; null before the first.
    std::shared_ptr<const HitStore> InternalResults() const { return hits_; }
    // The snapshot of an unknown-value first scan until the next scan consumes it.
    std::shared_ptr<const ScanSnapshot> Snapshot() const { return snapshot_; }
    // The message of the last failed scan ("" after a success).
    const std::string& LastError() const { return lastError_; }

    // The comparer walk scans use (the widest the processor runs unless chosen otherwise).
    SimdLevel ComparerLevel() const { return level_; }
    void SetComparerLevel(SimdLevel level) { level_ = ScanComparers::IsSupported(level) ? level : level_; }

signals:
    void ResultsChanged();
    void ScanDoneEvent();

private:
    struct Outcome;
    struct Source;
    Source CurrentSource() const;
    void SetUpProgressTimer();
    void RunScan(std::shared_ptr<Outcome> outcome);
    void ScanDone(const std::shared_ptr<Outcome>& outcome);
    void JoinWorker();

    std::shared_ptr<TargetMemory> memory_;
    std::shared_ptr<const ModulesEngine> modules_;
    bool followsHub_ = false;

    ScanSettings settings_;
    ScanProgress progress_;
    std::vector<ScanResult> results_;
    std::shared_ptr<const HitStore> hits_;
    std::shared_ptr<const ScanSnapshot> snapshot_;
    std::string lastError_;
    ValueDataType scannedType_ = ValueDataType::Int32; // the type of the first scan
    SimdLevel level_ = ScanComparers::DetectedLevel();

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<uint64_t> jobsDone_{0};
    std::atomic<uint64_t> jobsTotal_{0};
    QTimer progressTimer_;
};
