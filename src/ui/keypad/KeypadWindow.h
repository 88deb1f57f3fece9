#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QAction;

namespace tolvex {

class KeypadLcdView;
class KeypadBeeper;
class VirtualKeypad;

// The keypad window: the LCD, the six LEDs and the sixteen keys of the panel's keypad, bound to
// the VirtualKeypad, with the workstation's keyboard mapped onto the keys.
class KeypadWindow : public QWidget
{
    Q_OBJECT

public:
    static const QStringList kLedNames;

    KeypadWindow(VirtualKeypad& keypad, QWidget* parent = nullptr);
    ~KeypadWindow() override;

    // The caption: the system name and the connection chosen in the systems dialog.
    void setSystemCaption(const QString& systemName, const QString& connection);

    // The key code (0..15) of a workstation key, or nothing for a key the keypad ignores.
    static std::optional<int> keyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

    QPushButton* keyButton(int key) const { return keys_.at(static_cast<std::size_t>(key)); }
    KeypadLcdView* lcdView() const { return lcd_; }
    QLabel* entryLabel() const { return entry_; }
    KeypadBeeper* beeper() const { return beeper_; }
    // Whether LED i is drawn lit now.
    bool ledShownLit(int led) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();

    VirtualKeypad& keypad_;
    KeypadLcdView* lcd_ = nullptr;
    QLabel* entry_ = nullptr;
    std::array<QLabel*, 6> leds_{};
    // What each LED shows now (-1 before the first drawing): a style sheet is set only when
    // the LED changes, as setting one restyles the label.
    std::array<int, 6> ledsShown_{-1, -1, -1, -1, -1, -1};
    std::array<QPushButton*, 16> keys_{};
    KeypadBeeper* beeper_ = nullptr;
    QPoint dragOffset_;
    bool keyboardKeyHeld_ = false;
};

} // namespace tolvex
