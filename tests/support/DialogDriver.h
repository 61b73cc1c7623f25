#pragma once

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Answers a dialog from inside the event loop of the code that shows it: polls for the first
// visible top-level widget of type D and hands it to `answer`. Gives up after `timeoutMs`.
template <class D>
void WhenShown(std::function<void(D*)> answer, int timeoutMs = 10000)
{
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer();
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, answer, timeoutMs] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<D*>(top);
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                delete clock;
                answer(dialog);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            delete clock;
        }
    });
    poll->start();
}
