/*
 * Paints the wizard's side picture from scratch, back to front: first the gradient band, then the
 * shield and its "T", last the rotated name. Nearly all measures are fractions of the width, so
 * the drawing scales with it, while the height only sets the length of the gradient and where the
 * name starts.
 */
#include "WizardPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tolvex {

QPixmap wizardPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(16, 40, 96));
    band.setColorAt(1, QColor(70, 130, 200));
    // A new QPixmap has undefined content, so the band has to cover the whole rectangle before
    // anything else is drawn.
    p.fillRect(pixmap.rect(), band);

    // The shield with a "T", as the program's icon draws it.
    const QRectF shieldBox(size.width() * 0.2, 24, size.width() * 0.6, size.width() * 0.66);
    QPainterPath shield;
    shield.moveTo(shieldBox.center().x(), shieldBox.top());
    shield.lineTo(shieldBox.right(), shieldBox.top() + shieldBox.height() * 0.18);
    shield.cubicTo(shieldBox.right(), shieldBox.top() + shieldBox.height() * 0.65,
                   shieldBox.center().x() + shieldBox.width() * 0.2, shieldBox.bottom() - 2,
                   shieldBox.center().x(), shieldBox.bottom());
    shield.cubicTo(shieldBox.center().x() - shieldBox.width() * 0.2, shieldBox.bottom() - 2, shieldBox.left(),
                   shieldBox.top() + shieldBox.height() * 0.65, shieldBox.left(),
                   shieldBox.top() + shieldBox.height() * 0.18);
    shield.closeSubpath();
    p.setPen(QPen(QColor(32, 40, 64), 3));
    p.setBrush(QColor(40, 90, 170));
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, shieldBox.width() / 7, Qt::SolidLine, Qt::RoundCap));
    const qreal top = shieldBox.top() + shieldBox.height() * 0.3;
    p.drawLine(QPointF(shieldBox.left() + shieldBox.width() * 0.3, top),
               QPointF(shieldBox.right() - shieldBox.width() * 0.3, top));
    p.drawLine(QPointF(shieldBox.center().x(), top),
               QPointF(shieldBox.center().x(), shieldBox.bottom() - shieldBox.height() * 0.22));

    // The name read upwards along the band.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size.width() / 4);
    font.setLetterSpacing(QFont::AbsoluteSpacing, size.width() / 20.0);
    p.setFont(font);
    p.setPen(QColor(230, 240, 255));
    // The origin moves first, then the axes turn, so the text starts at this point and runs
    // upwards. For 150 x 380 the font is 37 pixels and the origin (87.3, 360); the third of the
    // font size right of the middle roughly centres the capitals across the band.
    p.translate(size.width() / 2.0 + font.pixelSize() / 3.0, size.height() - 20);
    p.rotate(-90);
    p.drawText(0, 0, QStringLiteral("TOLVEX"));
    // The painter has to release the pixmap before it is returned; its destructor would run only
    // after that.
    p.end();
    return pixmap;
}

} // namespace tolvex
