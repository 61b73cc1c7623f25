#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <QString>

#include "Mvvm/MyViewModel.h"

// Progress, found text, busy flag and time of one scanner engine. UI thread only: the engine
// posts the workers' progress here.
class ScanProgress : public MyViewModel
{
    Q_OBJECT
public:
    ScanProgress() = default;

    double Progress() const { return progress_; }
    void SetProgress(double value) { Set(QStringLiteral("Progress"), progress_, value); }

    const QString& TotalScanResultsString() const { return totalText_; }
    void SetTotalScanResultsString(const QString& text) { Set(QStringLiteral("TotalScanResultsString"), totalText_, text); }

    // The found count; a plain field, set without notification.
    int64_t TotalScanResultsNumber = 0;

    bool IsBusy() const { return busy_; }
    void SetIsBusy(bool busy) { Set(QStringLiteral("IsBusy"), busy_, busy); }

    std::chrono::nanoseconds ScanTime() const { return scanTime_; }
    void SetScanTime(std::chrono::nanoseconds time) { Set(QStringLiteral("ScanTime"), scanTime_, time); }

    // "02m 03s 004ms": minutes of the hour, seconds, milliseconds.
    QString FormattedScanTime() const;

    // subtotal / total as a percentage; 0 when total is 0, and 100 or more reads 0.
    void UpdateProgress(double subtotal, double total);

    void Reset();

private:
    double progress_ = 0;
    QString totalText_ = QStringLiteral("0");
    bool busy_ = false;
    std::chrono::nanoseconds scanTime_{0};
};
