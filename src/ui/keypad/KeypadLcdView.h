#pragma once

#include <QColor>
#include <QWidget>

namespace tolvex {

class VirtualKeypad;

// The keypad's LCD face: 2 x 16 cells in navy on the LCD's background colour, the language's
// special characters drawn as symbols, the cursor cell blinking.
class KeypadLcdView : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor kBackground{0x78, 0xAC, 0xB1};
    static inline const QColor kInk{0x00, 0x00, 0x80};

    explicit KeypadLcdView(const VirtualKeypad& keypad, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The family actually used for the characters ("Courier New" or an installed monospace font).
    QString fontFamily() const { return font_.family(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSymbol(QPainter& painter, const QRectF& cell, int symbol) const;

    const VirtualKeypad& keypad_;
    QFont font_;
    QFont boldFont_;
};

} // namespace tolvex
