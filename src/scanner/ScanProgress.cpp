/*
 * Turns a scan's elapsed time and job counts into the text and percentage shown, and resets them
 * through the setters.
 */
#include "scanner/ScanProgress.h"

#include <fmt/format.h>

QString ScanProgress::FormattedScanTime() const
{
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(scanTime_).count();
    // 125004 ms gives "02m 05s 004ms"; the minutes wrap, so a full hour reads 00m again.
    const std::string text = fmt::format("{:02}m {:02}s {:03}ms", (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return QString::fromStdString(text);
}

void ScanProgress::UpdateProgress(double subtotal, double total)
{
    double value = total > 0 ? subtotal / total * 100.0 : 0.0;
    if (value >= 100.0)
        value = 0.0;
    SetProgress(value);
}

void ScanProgress::Reset()
{
    SetProgress(0);
    SetTotalScanResultsString(QString());
    SetIsBusy(false);
    SetScanTime(std::chrono::nanoseconds{0});
}
