#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QAction;

namespace tolvex {

class KeypadLcdView;
class TLCDBip;
class VirtualKeypad;

// The keypad window: the LCD, the six LEDs and the sixteen keys of the panel's keypad, bound to
// the VirtualKeypad, with the workstation's keyboard mapped onto the keys.
class TFormKeypad : public QWidget
{
    Q_OBJECT

public:
    static const QStringList kLedNames;

    TFormKeypad(VirtualKeypad& keypad, QWidget* parent = nullptr);
    ~TFormKeypad() override;

    // The caption: the system name and the connection chosen in the systems dialog.
    void setSystemCaption(const QString& systemName, const QString& connection);

    // The key code (0..15) of a workstation key, or nothing for a key the keypad ignores.
    static std::optional<int> keyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

    QPushButton* keyButton(int key) const { return keys_.at(static_cast<std::size_t>(key)); }
    KeypadLcdView* lcdView() const { return lcd_; }
    QLabel* entryLabel() const { return entry_; }
    TLCDBip* beeper() const { return beeper_; }
    // Whether LED i is drawn lit now.
    bool ledShownLit(int led) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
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
    std::array<QPushButton*, 16> keys_{};
    TLCDBip* beeper_ = nullptr;
    QPoint dragOffset_;
    bool keyboardKeyHeld_ = false;
};

} // namespace tolvex
