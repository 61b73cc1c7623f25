#pragma once

#include <chrono>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

// Fails the running test and closes a dialog that stays open past a deadline (a test that never
// answers it, or a dialog other than the one it answers), so a widget test ends instead of hanging.
// For the widget test programs only (header-only: the core tests link no widgets).
namespace DialogWatchdog {

inline constexpr std::chrono::milliseconds DefaultDeadline{30000};

namespace Detail {

struct Open {
    QPointer<QDialog> dialog; // a deleted dialog never lends its age to a new one at its address
    QElapsedTimer since;
};

struct Watch {
    std::chrono::milliseconds deadline{DefaultDeadline};
    QTimer* timer = nullptr;
    QList<Open> open;
};

inline Watch& State()
{
    static Watch watch;
    return watch;
}

inline void Check()
{
    Watch& watch = State();
    QList<Open> stillOpen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible())
            continue;
        QElapsedTimer since;
        for (const Open& seen : std::as_const(watch.open))
            if (seen.dialog == dialog)
                since = seen.since;
        if (!since.isValid())
            since.start();
        if (since.elapsed() <= watch.deadline.count()) {
            stillOpen.append({dialog, since});
            continue;
        }
        ADD_FAILURE() << "dialog \"" << dialog->windowTitle().toStdString() << "\" ("
                      << dialog->metaObject()->className() << ") was still open after " << watch.deadline.count()
                      << " ms; closed";
        dialog->done(QDialog::Rejected);
    }
    watch.open = std::move(stillOpen);
}

} // namespace Detail

// Starts watching every dialog of the application (from any event loop, a dialog's own too);
// a later call changes the deadline.
inline void Start(std::chrono::milliseconds deadline = DefaultDeadline)
{
    Detail::Watch& watch = Detail::State();
    watch.deadline = deadline;
    watch.open.clear();
    if (watch.timer)
        return;
    watch.timer = new QTimer(qApp);
    watch.timer->setInterval(50);
    QObject::connect(watch.timer, &QTimer::timeout, &Detail::Check);
    watch.timer->start();
}

} // namespace DialogWatchdog
