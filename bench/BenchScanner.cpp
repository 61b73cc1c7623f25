/*
 * Runs benchmark commands on a shared scanner engine. Scan writes the command into the engine's
 * settings, starts the scan and blocks until it ends; the result methods then read the count,
 * sizes and addresses back from the engine. The engine pointer is the one member and is used
 * directly, so it must not be null.
 */
#include "BenchScanner.h"

#include <QString>

#include "scanner/MemoryScannerEngine.h"

namespace {

// An omitted value keeps the settings' own default text.
QString ValueText(const std::string& text, bool pattern)
{
    // An empty pattern stays empty, because "0" would itself be a text to search for.
    return text.empty() && !pattern ? QStringLiteral("0") : QString::fromStdString(text);
}

} // namespace

BenchScanner::BenchScanner(std::shared_ptr<MemoryScannerEngine> engine) : engine_(std::move(engine)) {}

ValueDataType BenchScanner::ScannedType() const
{
    return engine_->Settings().ValueType();
}

bool BenchScanner::Scan(const BenchCommand& command, std::string& error)
{
    ScanSettings& settings = engine_->Settings();
    if (command.kind == BenchCommand::Kind::First) {
        if (settings.HasFirstScanned())
            engine_->ResetScan();
        settings.SetValueType(command.type);
        settings.SetScanOption(command.option);
    } else {
        // Tested before any setting is written, so a refused next scan leaves the settings as they
        // were.
        if (!settings.HasFirstScanned()) {
            error = "no first scan to narrow";
            return false;
        }
        settings.SetRescanOption(command.rescanOption);
    }
    // Read back from the settings, because a next command carries no type of its own: its type
    // field is just the default Int32.
    const bool pattern = IsPatternType(settings.ValueType());
    settings.SetFirstValue(ValueText(command.value, pattern));
    settings.SetSecondValue(ValueText(command.value2, false));
    engine_->PerformScan(true);
    if (!engine_->WaitForScan(24 * 3600 * 1000)) {
        error = "the scan did not end";
        return false;
    }
    error = engine_->LastError();
    return error.empty();
}

void BenchScanner::Reset()
{
    engine_->ResetScan();
}

uint64_t BenchScanner::Found() const
{
    if (!engine_->Settings().HasFirstScanned())
        return 0; // after a reset nothing is found, whatever count the panel still shows
    return static_cast<uint64_t>(engine_->Progress().TotalScanResultsNumber);
}

uint64_t BenchScanner::StoredBytes() const
{
    // Either store may be absent, and then adds nothing to the sum.
    uint64_t bytes = 0;
    if (const auto hits = engine_->InternalResults())
        bytes += hits->MemoryBytes();
    if (const auto snapshot = engine_->Snapshot())
        bytes += snapshot->MemoryBytes();
    return bytes;
}

std::vector<uint64_t> BenchScanner::Addresses(uint64_t n) const
{
    std::vector<uint64_t> addresses;
    if (const auto hits = engine_->InternalResults()) {
        for (const HitStore::Hit& hit : hits->First(n))
            addresses.push_back(hit.Address);
    }
    return addresses;
}
