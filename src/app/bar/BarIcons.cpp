/*
 * Paints each picture with QPainter onto a transparent pixmap. The tool button pictures go through
 * icon(), which sets up a square canvas and hands a drawing function the painter and the side
 * length, so most coordinates are fractions of that side. The menu picture, the tray pictures and
 * the logo share drawShield() and differ in size, margins and colour. trayPictureFor() draws
 * nothing: it turns the bar's link image and the alarm state into an index for trayPicture().
 */
#include "BarIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tolvex::BarIcons {

namespace {

// Side of the square button pictures in pixels; the drawing functions receive it as s, so the
// worked numbers below use s = 20.
constexpr int kButtonPicture = 20;
const QColor kInk(32, 40, 64);
const QColor kBlue(40, 90, 170);
const QColor kGreen(30, 160, 60);
const QColor kRed(200, 30, 30);
const QColor kGrey(140, 140, 140);

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The shield of the logo with a "T" inside.
void drawShield(QPainter& p, const QRectF& r, const QColor& fill)
{
    // The outline starts at the top centre, drops to the right shoulder at 18 % of the height,
    // curves to the bottom tip and returns as a mirror image on the left.
    QPainterPath shield;
    shield.moveTo(r.center().x(), r.top());
    shield.lineTo(r.right(), r.top() + r.height() * 0.18);
    shield.cubicTo(r.right(), r.top() + r.height() * 0.65, r.center().x() + r.width() * 0.2, r.bottom() - 2,
                   r.center().x(), r.bottom());
    shield.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - 2, r.left(), r.top() + r.height() * 0.65,
                   r.left(), r.top() + r.height() * 0.18);
    shield.closeSubpath();
    // The lower limits keep small shields legible: at a width of 8 the outline would be 0.5 and
    // the letter about 1.1 wide, so they become 1 and 2. At 26 the computed 1.6 and 3.7 are used.
    p.setPen(QPen(kInk, std::max(1.0, r.width() / 16)));
    p.setBrush(fill);
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, std::max(2.0, r.width() / 7), Qt::SolidLine, Qt::RoundCap));
    const qreal top = r.top() + r.height() * 0.3;
    p.drawLine(QPointF(r.left() + r.width() * 0.3, top), QPointF(r.right() - r.width() * 0.3, top));
    p.drawLine(QPointF(r.center().x(), top), QPointF(r.center().x(), r.bottom() - r.height() * 0.22));
}

QIcon icon(const std::function<void(QPainter&, qreal)>& draw)
{
    QPixmap pixmap = canvas(kButtonPicture);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, kButtonPicture);
    // Painting has to end before the pixmap is handed to the icon, while the painter is still in
    // scope.
    p.end();
    return QIcon(pixmap);
}

} // namespace

QPixmap menuPicture(int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins are fixed pixels, not fractions, so size must be above 8 for the shield to have
    // any width; 16 gives a shield 8 wide and 10 high.
    drawShield(p, QRectF(4, 3, size - 8, size - 6), kBlue);
    return pixmap;
}

QIcon linkImage(int image)
{
    return icon([image](QPainter& p, qreal s) {
        // Two plugs meeting; the spark between them moves from one to the other while messages
        // arrive, and the plugs are grey while no link is active.
        const QColor plug = image == 0 ? kGrey : kInk;
        p.setPen(Qt::NoPen);
        p.setBrush(plug);
        // The plugs mirror each other: the left one spans 0.5 to 7.7 and the right one 12.3 to
        // 19.5, leaving a gap for the pins.
        p.drawRoundedRect(QRectF(0.5, s * 0.25, s * 0.36, s * 0.5), 2, 2);
        p.drawRoundedRect(QRectF(s * 0.64 - 0.5, s * 0.25, s * 0.36, s * 0.5), 2, 2);
        p.setPen(QPen(plug, 2));
        p.drawLine(QPointF(s * 0.36, s * 0.38), QPointF(s * 0.46, s * 0.38));
        p.drawLine(QPointF(s * 0.36, s * 0.62), QPointF(s * 0.46, s * 0.62));
        if (image > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            // The spark is 4 wide and starts at 1.6 on the left plug for image 1, or at 14.4 on
            // the right plug for any higher number.
            const qreal x = image == 1 ? s * 0.08 : s * 0.72;
            p.drawEllipse(QRectF(x, s * 0.38, s * 0.2, s * 0.24));
        }
    });
}

QIcon systemState(SystemStatePicture picture)
{
    return icon([picture](QPainter& p, qreal s) {
        // A building with a map grid behind it; the grid turns red in an alarm and yellow with a
        // trouble, and the building takes the grid's warning colour's partner so it still reads.
        const QColor ground = picture == SystemStatePicture::Alarm     ? QColor(220, 30, 30)
                              : picture == SystemStatePicture::Trouble ? QColor(250, 210, 40)
                                                                       : QColor(220, 230, 245);
        p.setPen(QPen(kInk, 1));
        p.setBrush(ground);
        // The half-pixel offsets put the centre of a one-pixel pen in the middle of a pixel; on
        // whole coordinates antialiasing would smear the line over two.
        p.drawRect(QRectF(1.5, 1.5, s - 3, s - 3));
        p.setBrush(picture == SystemStatePicture::Alarm ? QColor(Qt::white) : kBlue);
        QPainterPath house;
        house.moveTo(s * 0.5, s * 0.18);
        house.lineTo(s * 0.85, s * 0.5);
        house.lineTo(s * 0.75, s * 0.5);
        house.lineTo(s * 0.75, s * 0.85);
        house.lineTo(s * 0.25, s * 0.85);
        house.lineTo(s * 0.25, s * 0.5);
        house.lineTo(s * 0.15, s * 0.5);
        house.closeSubpath();
        p.drawPath(house);
    });
}

QIcon keypad()
{
    return icon([](QPainter& p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(235, 235, 225));
        p.drawRoundedRect(QRectF(2.5, 0.5, s - 5, s - 1), 2, 2);
        p.setBrush(QColor(140, 190, 120));
        p.drawRect(QRectF(4.5, 2.5, s - 9, s * 0.22));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Nine keys in a grid: the columns start at 5, 8.3 and 11.7, the rows at 8, 11.6 and 15.2,
        // which keeps them below the display and inside the case.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(5 + col * (s - 10) / 3, s * 0.4 + row * s * 0.18, 2.5, 2.5));
    });
}

QIcon events()
{
    return icon([](QPainter& p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, s - 5, s - 3));
        for (int line = 0; line < 5; ++line) {
            p.setPen(QPen(line == 0 ? kRed : kBlue, 1.5));
            // The five lines run from 4.5 down to about 15.2, inside the sheet, whose lower edge
            // is at 18.5.
            const qreal y = 4.5 + line * (s - 8) / 4.5;
            p.drawLine(QPointF(5, y), QPointF(s - 5, y));
        }
    });
}

QIcon users()
{
    return icon([](QPainter& p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(245, 200, 150));
        p.drawEllipse(QRectF(s * 0.32, 1.5, s * 0.36, s * 0.36));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.45, s * 0.64, s * 0.52), 4, 4);
    });
}

QIcon abortReading()
{
    return icon([](QPainter& p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kRed);
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees instead of 0 gives the octagon flat sides at the top and
            // bottom; the corners lie on a circle of radius 9.
            const qreal a = (22.5 + 45.0 * i) * 3.14159265 / 180.0;
            octagon << QPointF(s / 2 + std::cos(a) * s * 0.45, s / 2 + std::sin(a) * s * 0.45);
        }
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
    });
}

QIcon trayPicture(int picture)
{
    // An index out of range falls back to the idle picture, matching trayPictureFor().
    if (picture < 0 || picture >= kTrayPictureCount) picture = 0;
    QPixmap pixmap = canvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawShield(p, QRectF(3, 2, 26, 28), picture == 2 ? kRed : kBlue);
    if (picture == 1) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(20, 20, 10, 10));
    }
    p.end();
    return QIcon(pixmap);
}

int trayPictureFor(int linkImage, bool alarmsListed)
{
    // With alarms listed, images 0, 1 and 2 map to themselves, so traffic alternates the tray
    // between the green dot and the red shield. Without alarms they become -1, 0 and 1; the -1
    // falls back to 0, and the red picture is never reached.
    const int picture = alarmsListed ? linkImage : linkImage - 1;
    return picture >= 0 && picture < kTrayPictureCount ? picture : 0;
}

QPixmap logo(int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins are fractions here, so the shield keeps its proportions at any size: 72 gives
    // about 60 by 66.
    drawShield(p, QRectF(size * 0.08, size * 0.04, size * 0.84, size * 0.92), kBlue);
    return pixmap;
}

} // namespace tolvex::BarIcons
