/*
 * Shows a window first and moves it from a timer afterwards, so that its size is read only once it
 * is on screen.
 */
#include "Mvvm/MsgBox/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int CentredEdge(int start, int area, int size)
{
    // With start 100, area 800 and size 301 this gives 100 + 249 = 349; a size larger than the
    // area gives an edge before start.
    return start + (area - size) / 2; // C++ division truncates toward zero, as wanted
}

namespace {

void Recentre(QWidget* window, StartupLocation location)
{
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QSize size = window->size();
    if (location == StartupLocation::CenterScreen) {
        // A position on no screen yields null, and the window then stays where it is.
        QScreen* screen = QGuiApplication::screenAt(owner ? owner->pos() : window->pos());
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        window->move(CentredEdge(area.x(), area.width(), size.width()),
                     CentredEdge(area.y(), area.height(), size.height()));
    } else if (location == StartupLocation::CenterOwner && owner) {
        const QRect area(owner->pos(), owner->size());
        window->move(CentredEdge(area.x(), area.width(), size.width()),
                     CentredEdge(area.y(), area.height(), size.height()));
    }
}

} // namespace

void ShowRecentred(QWidget* window, StartupLocation location)
{
    window->show();
    QPointer<QWidget> guard(window);
    // Passing window as the context drops the call if the window is destroyed first.
    QTimer::singleShot(1, window, [guard, location] {
        if (guard)
            Recentre(guard, location);
    });
}
