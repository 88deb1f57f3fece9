/*
 * Draws the map editing pointers in code instead of loading them from image files. mapCursor has
 * drawMapCursor paint the requested picture on a transparent square and wraps it in a QCursor
 * whose hot spot is the point the picture is built around. Several pictures start from the shared
 * cross-hair and add their own mark.
 */
#include "MapCursors.h"

#include <QPainter>
#include <QPixmap>

namespace tolvex {

namespace {

constexpr int kMapCursorSide = 32;
constexpr int kMapCursorCentre = 15;

// A cross-hair drawn in black with a white halo, readable over any plan.
void drawMapCrossHair(QPainter& p)
{
    // The order matters: the wide white stroke goes first, and the thin black one on top leaves a
    // white pixel on either side.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
        p.setPen(QPen(colour, width));
        // Each arm runs from 11 to 4 pixels off the centre (4 to 11, 19 to 26), which leaves the
        // middle free for a mark or the plan below.
        p.drawLine(kMapCursorCentre, 4, kMapCursorCentre, 11);
        p.drawLine(kMapCursorCentre, 19, kMapCursorCentre, 26);
        p.drawLine(4, kMapCursorCentre, 11, kMapCursorCentre);
        p.drawLine(19, kMapCursorCentre, 26, kMapCursorCentre);
    }
}

QPixmap drawMapCursor(MapCursor which)
{
    QPixmap pixmap(kMapCursorSide, kMapCursorSide);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (which) {
    case MapCursor::OverVertex:
        drawMapCrossHair(p);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        // The square spans 12 to 18 and so is centred on the hot spot at 15.
        p.drawRect(kMapCursorCentre - 3, kMapCursorCentre - 3, 6, 6);
        break;
    case MapCursor::Moving: {
        p.setRenderHint(QPainter::Antialiasing);
        // Four arrows from the centre.
        for (const auto& [colour, width] :
             {std::pair{QColor(Qt::white), 4}, std::pair{QColor(Qt::black), 2}}) {
            p.setPen(QPen(colour, width));
            p.drawLine(kMapCursorCentre, 3, kMapCursorCentre, 27);
            p.drawLine(3, kMapCursorCentre, 27, kMapCursorCentre);
            for (const int s : {-1, 1}) {
                // For s = -1 the tip is at 3 and its barbs start at 7; for s = 1 the tip is at 27
                // and the barbs start at 23.
                const int tip = kMapCursorCentre + s * 12;
                p.drawLine(kMapCursorCentre, tip, kMapCursorCentre - 4, tip - s * 4);
                p.drawLine(kMapCursorCentre, tip, kMapCursorCentre + 4, tip - s * 4);
                p.drawLine(tip, kMapCursorCentre, tip - s * 4, kMapCursorCentre - 4);
                p.drawLine(tip, kMapCursorCentre, tip - s * 4, kMapCursorCentre + 4);
            }
        }
        break;
    }
    case MapCursor::Drawing:
        drawMapCrossHair(p);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(kMapCursorCentre, kMapCursorCentre), 2, 2);
        break;
    case MapCursor::AddVertex:
        drawMapCrossHair(p);
        p.setPen(QPen(Qt::black, 2));
        // A small plus around (26, 25), in the lower right corner clear of the cross-hair's arms.
        p.drawLine(22, 25, 30, 25);
        p.drawLine(26, 21, 26, 29);
        break;
    }
    return pixmap;
}

} // namespace

QCursor mapCursor(MapCursor which)
{
    return QCursor(drawMapCursor(which), kMapCursorCentre, kMapCursorCentre);
}

} // namespace tolvex
