/*
 * Runs a scan in three stages that hand one shared Outcome along. PerformScan fills it on the
 * owning thread with the checked request, the source and the previous hits or snapshot; RunScan
 * does the reading and comparing, normally on a worker thread; ScanDone publishes the result back
 * on the owning thread. While a scan runs, the two threads share just the cancel flag and the job
 * counters, which are atomic. The busy flag keeps a second scan or a reset from starting through
 * the commands until ScanDone has cleared it.
 */
#include "scanner/MemoryScannerEngine.h"

#include <QEventLoop>

#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "process/ModulesEngine.h"
#include "process/StringResources.h"
#include "process/TargetMemory.h"
#include "scanner/FoundText.h"
#include "scanner/ScanMemoryRegionVM.h"
#include "scanner/ScanPasses.h"

// Both pointers are empty when nothing is attached, which PerformScan reports as an error. Holding
// them shared keeps the memory and modules alive for the whole scan.
struct MemoryScannerEngine::Source {
    std::shared_ptr<TargetMemory> Memory;
    std::shared_ptr<const ModulesEngine> Modules;
};

// One scan from its start on the UI thread to its ScanDone.
struct MemoryScannerEngine::Outcome {
    ScanRequest Request;
    bool FirstScan = true;
    // Stays false when the settings or the source were refused; ScanDone then takes the value type
    // from the settings, as Request may not be filled.
    bool Prepared = false;
    Source From;
    std::shared_ptr<const HitStore> OldHits;
    std::shared_ptr<const ScanSnapshot> OldSnapshot;
    std::shared_ptr<HitStore> Hits;
    std::shared_ptr<ScanSnapshot> Snapshot;
    std::string Error;
    // Set just when the passes ran to their end, so a failed or cancelled scan leaves the shown
    // scan time alone.
    std::optional<std::chrono::nanoseconds> Elapsed;
    SimdLevel Level = SimdLevel::Scalar;
};

MemoryScannerEngine::MemoryScannerEngine() : followsHub_(true)
{
    SetUpProgressTimer();
}

void MemoryScannerEngine::SetUpProgressTimer()
{
    // The workers only count; the UI thread shows the count ten times a second.
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        progress_.UpdateProgress(static_cast<double>(jobsDone_.load()), static_cast<double>(jobsTotal_.load()));
    });
}

MemoryScannerEngine::MemoryScannerEngine(std::shared_ptr<TargetMemory> memory,
                                         std::shared_ptr<const ModulesEngine> modules, MemoryEngine* hub)
    : memory_(std::move(memory)), modules_(std::move(modules)), settings_(hub)
{
    SetUpProgressTimer();
}

MemoryScannerEngine::~MemoryScannerEngine()
{
    // The flag has to be set before the join, or closing would wait for the full scan. The join is
    // needed because the worker uses this object's members.
    cancel_ = true;
    JoinWorker();
}

MemoryScannerEngine::Source MemoryScannerEngine::CurrentSource() const
{
    if (!followsHub_)
        return {memory_, modules_};
    const auto target = MemoryEngine::Instance().Target();
    if (!target)
        return {};
    return {target->Memory, target->Modules};
}

bool MemoryScannerEngine::CanScan() const
{
    if (progress_.IsBusy())
        return false;
    return followsHub_ ? MemoryEngine::Instance().IsAttached() : memory_ != nullptr;
}

void MemoryScannerEngine::NewScan()
{
    if (!CanScan())
        return;
    progress_.SetIsBusy(true);
    PerformScan(true);
}

void MemoryScannerEngine::ReScan() { NewScan(); }

void MemoryScannerEngine::ResetScan()
{
    if (!CanReset())
        return;
    hits_.reset();
    snapshot_.reset();
    results_.clear();
    results_.shrink_to_fit();
    emit ResultsChanged();
    progress_.Reset();
    settings_.Reset();
}

// Only raises a flag that the passes get through ScanContext; the scan still ends in ScanDone.
// PerformScan clears it again for the next scan.
void MemoryScannerEngine::Cancel() { cancel_ = true; }

void MemoryScannerEngine::JoinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

// A failure during preparation starts no thread: it goes straight to ScanDone with its message, so
// that callers see the same ending as for a scan that ran.
void MemoryScannerEngine::PerformScan(bool runAsync)
{
    progress_.SetIsBusy(true);
    results_.clear();
    emit ResultsChanged();
    auto outcome = std::make_shared<Outcome>();
    outcome->FirstScan = settings_.NumberOfScans() == 0;
    outcome->OldHits = hits_;
    outcome->OldSnapshot = snapshot_;
    outcome->Level = level_;
    try {
        outcome->Request = settings_.PrepareSettings();
        const ValueDataType type = outcome->Request.Type;
        if (outcome->FirstScan) {
            // A snapshot serves only the number comparers: patterns, texts and Pointer have none.
            if (outcome->Request.Option == ScanOption::UnknownValue && CompareTypeOf(type) == CompareType::None)
                throw std::runtime_error(std::string(StringResources::ScannerError_UnknownValueNeedsNumber));
        } else {
            // The stored hits or snapshot were taken for the first scan's type, so a next scan
            // must compare as that same type.
            if (type != scannedType_)
                throw std::runtime_error(std::string(StringResources::ScannerError_ValueTypeChanged));
            if (type == ValueDataType::String || type == ValueDataType::UnicodeString || type == ValueDataType::Pointer)
                throw std::runtime_error(ScanPasses::UnexpectedValueType(type));
        }
        outcome->From = CurrentSource();
        if (!outcome->From.Memory || !outcome->From.Modules)
            throw std::runtime_error(std::string(StringResources::ScannerError_NotAttached));
        outcome->Prepared = true;
    } catch (const std::exception& e) {
        outcome->Error = e.what();
        ScanDone(outcome);
        return;
    }

    // The flag and counters are reset before the worker exists; resetting them later could wipe
    // out a cancel or progress of the new scan.
    cancel_ = false;
    jobsDone_ = 0;
    jobsTotal_ = 0;
    progressTimer_.start();
    if (!runAsync) {
        RunScan(outcome);
        ScanDone(outcome);
        return;
    }
    // A finished worker stays joinable until joined, and assigning to a joinable std::thread ends
    // the program.
    JoinWorker();
    worker_ = std::thread([this, outcome] {
        RunScan(outcome);
        // Queued to this object's thread, so that ScanDone may touch the rows, settings and
        // progress without locks. The captured Outcome stays alive until the call is done.
        QMetaObject::invokeMethod(this, [this, outcome] { ScanDone(outcome); }, Qt::QueuedConnection);
    });
}

// May run on the worker, so results go into the Outcome alone and the engine's own hits and
// snapshot stay untouched until ScanDone.
void MemoryScannerEngine::RunScan(std::shared_ptr<Outcome> o)
{
    const auto started = std::chrono::steady_clock::now();
    const std::shared_ptr<TargetMemory> memory = o->From.Memory;
    ScanContext ctx;
    ctx.Read = [memory](uint64_t address, uint8_t* buffer, size_t count) -> size_t {
        const int64_t n = memory->ReadSome(address, std::span<uint8_t>(buffer, count));
        // A negative result would become a huge size_t when cast, so errors count as zero bytes
        // read.
        return n > 0 ? static_cast<size_t>(n) : 0;
    };
    ctx.Cancel = &cancel_;
    ctx.Done = &jobsDone_;
    ctx.Total = &jobsTotal_;
    ctx.Level = o->Level;
    const ScanRequest& request = o->Request;
    try {
        if (o->FirstScan) {
            std::vector<MemoryMapEntry> regions;
            if (!ScanMemoryRegionVM::GetValidMemoryRegions(*o->From.Modules, request, regions))
                throw std::runtime_error(std::string(StringResources::ScannerError_NoMemoryMap));
            if (request.Option == ScanOption::UnknownValue) {
                o->Snapshot = std::make_shared<ScanSnapshot>();
                ScanPasses::TakeSnapshot(ctx, regions, *o->Snapshot);
            } else {
                o->Hits = std::make_shared<HitStore>();
                ScanPasses::FirstScan(ctx, request, regions, *o->Hits);
            }
        } else if (o->OldSnapshot) {
            o->Hits = std::make_shared<HitStore>();
            ScanPasses::NextScanSnapshot(ctx, request, *o->OldSnapshot, *o->Hits);
        } else {
            o->Hits = std::make_shared<HitStore>();
            // Without earlier hits an empty store takes their place, so the pass has a valid
            // object to walk.
            const HitStore none(request.Type, 1, 1);
            ScanPasses::NextScanHits(ctx, request, o->OldHits ? *o->OldHits : none, *o->Hits);
        }
        o->Elapsed = std::chrono::steady_clock::now() - started;
    } catch (const std::exception& e) {
        // Nothing may be thrown out of a thread's function, as that would end the program; the
        // message travels to ScanDone instead.
        o->Error = e.what();
    } catch (...) {
        o->Error = "unknown failure";
    }
}

void MemoryScannerEngine::ScanDone(const std::shared_ptr<Outcome>& o)
{
    try {
        progressTimer_.stop();
        lastError_ = o->Error;
        if (!o->Error.empty())
            Logger::Error(StringResources::Format(StringResources::ScannerError_ScanError, o->Error));

        const ValueDataType type = o->Prepared ? o->Request.Type : settings_.ValueType();
        if (o->FirstScan) {
            // A failed first scan keeps what it found before the failure.
            scannedType_ = type;
            snapshot_ = o->Snapshot;
            // Hits stay null beside a snapshot; if the scan produced neither, an empty store is
            // set so that InternalResults is not null.
            hits_ = o->Hits ? o->Hits : (o->Snapshot ? nullptr : std::make_shared<HitStore>(type, 1, 1));
        } else if (o->Error.empty()) {
            // The snapshot must go once hits exist, because RunScan prefers a snapshot over hits
            // for the next scan.
            snapshot_.reset();
            hits_ = o->Hits;
        } // a failed next scan leaves the previous hits (or snapshot) as they were

        const int32_t limit = std::max(0, settings_.LimitResults());
        uint64_t count = 0;
        results_.clear();
        if (snapshot_) {
            const CompareType ct = CompareTypeOf(type);
            count = snapshot_->ValueCount(ct == CompareType::None ? 1 : static_cast<uint32_t>(ElementSize(ct)));
        } else if (hits_) {
            count = hits_->Count();
            const bool pattern = IsPatternType(hits_->Type());
            // With 60,000 hits and a limit of 50,000, First copies 50,000 rows while count keeps
            // 60,000 for the text.
            for (auto& hit : hits_->First(std::min<uint64_t>(count, static_cast<uint64_t>(limit)))) {
                InternalScanResultNew r{static_cast<int64_t>(hit.Address), std::move(hit.Value), hits_->Type(),
                                        pattern ? hits_->ValueSize() : 0};
                results_.emplace_back(r);
            }
        }
        results_.shrink_to_fit();
        progress_.SetTotalScanResultsString(QString::fromStdString(FoundText::Format(count, limit)));
        progress_.TotalScanResultsNumber = static_cast<int64_t>(count);
        emit ResultsChanged();

        // The replaced hits and snapshot go now, not when the worker thread ends.
        o->OldHits.reset();
        o->OldSnapshot.reset();
        o->Hits.reset();
        o->Snapshot.reset();

        // Failed scans count too, so the scan after a failed first one runs as a next scan over
        // what was kept.
        settings_.SetNumberOfScans(settings_.NumberOfScans() + 1);
        if (o->Elapsed)
            progress_.SetScanTime(*o->Elapsed);
        progress_.SetProgress(0);
        // Cleared before the event, since WaitForScan reads the flag as soon as the event has
        // ended its loop.
        progress_.SetIsBusy(false);
        emit ScanDoneEvent();
    } catch (const std::exception& e) {
        progress_.SetIsBusy(false);
        Logger::Error(StringResources::Format(StringResources::ScannerError_ScanError, e.what()));
    }
}

bool MemoryScannerEngine::WaitForScan(int timeoutMs)
{
    if (!progress_.IsBusy())
        return true;
    // The nested loop lets the queued ScanDone run on this thread. It cannot slip in between the
    // busy check and exec, because no events are processed there. On timeout the scan goes on and
    // the flag is still set.
    QEventLoop loop;
    connect(this, &MemoryScannerEngine::ScanDoneEvent, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !progress_.IsBusy();
}
