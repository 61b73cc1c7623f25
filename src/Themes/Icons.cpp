/*
 * Builds the program's icons. Application reads an image from the compiled-in resources; the
 * others hand a painting function to Draw, which runs it on a transparent pixmap and wraps the
 * result. Nothing is cached, so each call makes a new icon.
 */
#include "Themes/Icons.h"

#include "Themes/Brushes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

// The resources live in a static library, whose initialiser the linker would otherwise drop.
static void LoadThemeResources()
{
    // The static initialiser registers the resources on the first call only. Q_INIT_RESOURCE
    // cannot be used inside a namespace, which is why this function stands outside the one below.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(themes);
        return true;
    }();
    (void)loaded;
}

namespace {

const QColor Red{0xD0, 0x1F, 0x1F};

// Draws on a 16 by 16 grid, at twice the size for sharp scaling.
QIcon Draw(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Grid units become two pixels each: the point (8, 15) lands on pixel position (16, 30).
    painter.scale(2, 2);
    paint(painter);
    // Painting must finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

namespace Icons {

QIcon Application()
{
    // Must come before the path is used, or the image may not be found.
    LoadThemeResources();
    return QIcon(QStringLiteral(":/themes/Icon.png"));
}

QIcon SelectProcess()
{
    return Draw([](QPainter& p) {
        // A window with a title bar.
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::NoBrush);
        // The pen straddles the path, so the outline spans 0.75 to 15.25 across and stays inside
        // the grid.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1, 1);
        p.fillRect(QRectF(1.5, 2.5, 13, 3), Qt::black);
    });
}

QIcon OpenTable()
{
    return Draw([](QPainter& p) {
        QPainterPath folder;
        folder.moveTo(1, 3);
        folder.lineTo(6, 3);
        folder.lineTo(7.5, 5);
        folder.lineTo(15, 5);
        folder.lineTo(15, 14);
        folder.lineTo(1, 14);
        folder.closeSubpath();
        p.setPen(QPen(Brushes::YellowBrush.darker(130), 1));
        p.setBrush(Brushes::YellowBrush);
        p.drawPath(folder);
    });
}

QIcon SaveTable()
{
    return Draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Brushes::GreenBrush);
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 8, 5));  // the label
        // Ends at y = 15, flush with the bottom of the green body.
        p.drawRect(QRectF(4, 10, 8, 5)); // the shutter
    });
}

QIcon AddToTable()
{
    return Draw([](QPainter& p) {
        QPainterPath arrow; // pointing down, towards the table below
        arrow.moveTo(5, 1);
        arrow.lineTo(11, 1);
        arrow.lineTo(11, 8);
        arrow.lineTo(15, 8);
        arrow.lineTo(8, 15);
        arrow.lineTo(1, 8);
        arrow.lineTo(5, 8);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawPath(arrow);
    });
}

QIcon Delete()
{
    return Draw([](QPainter& p) {
        // Round caps add 1.5 units past each end, so the strokes still fit the grid.
        p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    });
}

} // namespace Icons
