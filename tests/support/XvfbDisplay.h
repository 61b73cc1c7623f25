#pragma once

#include <QProcess>
#include <QString>

// A private X server for tests that need a real display (the clipboard programs). Picks a free
// display number itself (-displayfd) and points DISPLAY at it while it lives.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool IsRunning() const { return !display_.isEmpty(); }
    const QString& Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
    QByteArray oldDisplay_;
    bool hadDisplay_ = false;
};
