/*
 * Starts an Xvfb child, reads the display number it prints and points DISPLAY at it, then undoes
 * both on destruction. Programs started in between inherit the new DISPLAY. When the start fails,
 * the constructor returns with display_ empty, so IsRunning is false and DISPLAY is unchanged.
 */
#include "XvfbDisplay.h"

#include <QElapsedTimer>

#include <cstdlib>

XvfbDisplay::XvfbDisplay()
{
    hadDisplay_ = qEnvironmentVariableIsSet("DISPLAY");
    oldDisplay_ = qgetenv("DISPLAY");
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    if (!server_.waitForStarted(10000))
        return;
    QByteArray line;
    QElapsedTimer timer;
    timer.start();
    // Waits for the newline, as "1" might be the first part of "12".
    while (!line.contains('\n') && timer.elapsed() < 20000) {
        server_.waitForReadyRead(1000);
        line += server_.readAllStandardOutput();
        if (server_.state() != QProcess::Running)
            return;
    }
    const QByteArray number = line.trimmed();
    if (number.isEmpty())
        return;
    display_ = ":" + QString::fromLatin1(number);
    qputenv("DISPLAY", display_.toLatin1());
}

XvfbDisplay::~XvfbDisplay()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    // An empty DISPLAY and an unset one differ, hence the flag.
    if (hadDisplay_)
        qputenv("DISPLAY", oldDisplay_);
    else
        qunsetenv("DISPLAY");
}
