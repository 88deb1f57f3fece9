/*
 * Paints the keypad's display from the state of the VirtualKeypad, cell by cell, each time Qt asks
 * for a repaint. The view keeps no copy of the text: paintEvent reads the characters, the cursor,
 * the blink phase and the language afresh. Codes that the language maps to a symbol are drawn as
 * shapes by paintSymbol, the others as CP1250 text. The keypad is held by reference and must
 * outlive the view.
 */
#include "KeypadLcdView.h"

#include "Cp1250.h"
#include "KeypadCharacters.h"
#include "VirtualKeypad.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>

namespace tolvex {

namespace {

constexpr int kCellWidth = 14;
constexpr int kCellHeight = 24;
constexpr int kMargin = 6;

QFont lcdFont()
{
    QFont font(QStringLiteral("Courier New"), 14);
    font.setStyleHint(QFont::Monospace);
    // QFontInfo describes the font really matched, which may be a proportional substitute. The
    // pixel size is set afterwards so that it holds for either font and fits the fixed cell.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(18);
    return font;
}

} // namespace

KeypadLcdView::KeypadLcdView(const VirtualKeypad& keypad, QWidget* parent)
    : QWidget(parent), keypad_(keypad), font_(lcdFont()), boldFont_(font_)
{
    boldFont_.setBold(true);
    // Tells Qt not to erase the background first, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize KeypadLcdView::sizeHint() const
{
    return {2 * kMargin + KeypadLcd::kLineWidth * kCellWidth, 2 * kMargin + 2 * kCellHeight};
}

void KeypadLcdView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    const KeypadLcd& lcd = keypad_.lcd();
    for (int pos = 0; pos < KeypadLcd::kCells; ++pos) {
        // With 16 cells to a line, position 17 is column 1 of row 1, so its cell starts at x = 6 +
        // 14 = 20 and y = 6 + 24 = 30.
        const QRectF cell(kMargin + (pos % KeypadLcd::kLineWidth) * kCellWidth,
                          kMargin + (pos / KeypadLcd::kLineWidth) * kCellHeight, kCellWidth, kCellHeight);
        const std::uint8_t code = lcd.cell(pos);
        const int symbol = keypadSymbol(keypad_.language(), code);
        if (symbol >= 0) {
            paintSymbol(painter, cell, symbol);
        } else {
            painter.setFont(font_);
            painter.setPen(kInk);
            painter.drawText(cell, Qt::AlignCenter, QString(cp1250::toUnicode(code)));
        }
        if (pos == lcd.cursor() && keypad_.cursorBlinkOn())
            painter.fillRect(QRectF(cell.left(), cell.bottom() - 3, cell.width(), 2), kInk);
    }
}

void KeypadLcdView::paintSymbol(QPainter& painter, const QRectF& cell, int symbol) const
{
    const QPointF c = cell.center();
    const qreal r = cell.width() * 0.4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    switch (symbol) {
    case 0: // arrow up
    case 1: // arrow left
    case 2: // arrow right
    case 3: // arrow down
    {
        // The arrow is defined pointing up around the origin. The transform rotates it first and
        // then moves it to the cell's centre. The symbol number indexes the angles, so their order
        // must match the cases: symbol 1 turns by -90 degrees and points left.
        QPolygonF arrow{{0, -r}, {r, 0}, {r / 3, 0}, {r / 3, r}, {-r / 3, r}, {-r / 3, 0}, {-r, 0}};
        static constexpr qreal kAngles[] = {0, -90, 90, 180};
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(kAngles[symbol]);
        painter.drawPolygon(t.map(arrow));
        break;
    }
    case 4: // filled circle
        painter.drawEllipse(c, r * 0.8, r * 0.8);
        break;
    case 5: // small dot
        painter.drawEllipse(c, r * 0.35, r * 0.35);
        break;
    case 6: // filled square
        painter.drawRect(QRectF(c.x() - r * 0.7, c.y() - r * 0.7, r * 1.4, r * 1.4));
        break;
    default: // the choice letter, inverted
        painter.fillRect(cell, kInk);
        painter.setFont(boldFont_);
        painter.setPen(kBackground);
        painter.drawText(cell, Qt::AlignCenter, QString(keypadChoiceLetter(keypad_.language())));
        break;
    }
    // The painter is shared with the cells that follow. paintEvent sets the font and pen again for
    // text but not the brush.
    painter.setBrush(Qt::NoBrush);
}

} // namespace tolvex
