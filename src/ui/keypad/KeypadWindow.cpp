/*
 * Connects the on-screen keypad to a VirtualKeypad in both directions. Mouse clicks on the keys
 * and mapped keyboard keys become pressKey and releaseKey calls, and other printable characters go
 * to typeCharacter. The keypad answers with signals: displayChanged leads to refresh, and the beep
 * signals go straight to the beeper. Showing and hiding the window tell the keypad to start and
 * end its session, while minimising does not. The keypad is held by reference and must outlive the
 * window.
 */
#include "KeypadWindow.h"

#include "KeypadBeeper.h"
#include "KeypadEntry.h"
#include "KeypadLcdView.h"
#include "Translation.h"
#include "VirtualKeypad.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tolvex {

// The names are only marked for translation here, since static data is set up before a translator
// can be installed. The constructor translates them when it builds the labels.
const QStringList KeypadWindow::kLedNames{
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::KeypadWindow", "alarm")),
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::KeypadWindow", "awaria")),
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::KeypadWindow", "czuwanie")),
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::KeypadWindow", "serwis")),
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::KeypadWindow", "grupa")),
    QString()};

namespace {

// Lit colours of the LEDs in block order: red, yellow, then greens.
const std::array<QColor, 6> kLedColours{QColor(0xE0, 0x20, 0x20), QColor(0xF0, 0xD0, 0x20),
                                        QColor(0x20, 0xC0, 0x40), QColor(0x20, 0xC0, 0x40),
                                        QColor(0x20, 0xC0, 0x40), QColor(0x20, 0xC0, 0x40)};
const QColor kLedOff(0x50, 0x50, 0x50);

// Keypad layout: rows of key codes as the panel's keypad has them.
constexpr int kKeyRows[4][4] = {
    {1, 2, 3, keyUp}, {4, 5, 6, keyDown}, {7, 8, 9, keyLeft}, {keyStar, 0, keyHash, keyRight}};

QString keyCaption(int key)
{
    switch (key) {
    case keyHash: return QStringLiteral("#");
    case keyStar: return QStringLiteral("*");
    case keyUp: return QStringLiteral("▲");
    case keyLeft: return QStringLiteral("◄");
    case keyRight: return QStringLiteral("►");
    case keyDown: return QStringLiteral("▼");
    default: return QString::number(key);
    }
}

} // namespace

KeypadWindow::KeypadWindow(VirtualKeypad& keypad, QWidget* parent) : QWidget(parent), keypad_(keypad)
{
    setWindowTitle(tr("Keypad"));
    setFocusPolicy(Qt::StrongFocus);
    beeper_ = new KeypadBeeper(this);

    auto* layout = new QVBoxLayout(this);
    lcd_ = new KeypadLcdView(keypad_, this);
    layout->addWidget(lcd_);

    auto* ledRow = new QHBoxLayout;
    // The LED number indexes the names, the colours, the labels and the shown states alike, so
    // kLedCount must not exceed the six entries they have.
    for (int i = 0; i < VirtualKeypad::kLedCount; ++i) {
        auto* column = new QVBoxLayout;
        auto* led = new QLabel(this);
        led->setFixedSize(12, 12);
        leds_[static_cast<std::size_t>(i)] = led;
        column->addWidget(led, 0, Qt::AlignHCenter);
        column->addWidget(new QLabel(translated("tolvex::KeypadWindow", kLedNames.at(i)), this), 0,
                          Qt::AlignHCenter);
        ledRow->addLayout(column);
    }
    layout->addLayout(ledRow);

    entry_ = new QLabel(this);
    entry_->setAlignment(Qt::AlignCenter);
    layout->addWidget(entry_);

    auto* grid = new QGridLayout;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const int key = kKeyRows[row][col];
            auto* button = new QPushButton(keyCaption(key), this);
            // The keys must not take the focus, or a click on one would draw later keyboard input
            // away from this window's keyPressEvent.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoRepeat(false);
            // The key code is the index into the sixteen entries, whatever the key's place in the
            // grid.
            keys_[static_cast<std::size_t>(key)] = button;
            // Press and release are passed on separately, not as one click, so the keypad learns
            // how long a key is held.
            connect(button, &QPushButton::pressed, this, [this, key] { keypad_.pressKey(key); });
            connect(button, &QPushButton::released, this, [this] { keypad_.releaseKey(); });
            grid->addWidget(button, row, col);
        }
    layout->addLayout(grid);

    connect(&keypad_, &VirtualKeypad::displayChanged, this, &KeypadWindow::refresh);
    connect(&keypad_, &VirtualKeypad::beepPattern, beeper_, &KeypadBeeper::playPattern);
    connect(&keypad_, &VirtualKeypad::workstationBeep, beeper_, &KeypadBeeper::playTone);
    refresh();
}

KeypadWindow::~KeypadWindow() = default;

void KeypadWindow::setSystemCaption(const QString& systemName, const QString& connection)
{
    setWindowTitle(systemName + QStringLiteral(" - ") + connection);
}

// Unshifted digits give their own value, so Key_7 gives 7. With Shift held they skip that test,
// because the same key then means a symbol. Key_3 with Shift and the text "#" matches no case in
// the switch and is recognised by its text at the end, which covers systems that report the digit
// key instead of the symbol.
std::optional<int> KeypadWindow::keyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9 && !(modifiers & Qt::ShiftModifier)) return qtKey - Qt::Key_0;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_NumberSign: // Shift+3
        return keyHash;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Asterisk: // numeric pad "*" and Shift+8
        return keyStar;
    case Qt::Key_Up: return keyUp;
    case Qt::Key_Left: return keyLeft;
    case Qt::Key_Right: return keyRight;
    case Qt::Key_Down: return keyDown;
    default: break;
    }
    // Shifted digits reach here with their symbol.
    if (text == QStringLiteral("#")) return keyHash;
    if (text == QStringLiteral("*")) return keyStar;
    return std::nullopt;
}

// Answers from what refresh last drew, not from the keypad's present state. An LED number out of
// range, or one not yet drawn, counts as not lit.
bool KeypadWindow::ledShownLit(int led) const
{
    return led >= 0 && led < VirtualKeypad::kLedCount && ledsShown_[static_cast<std::size_t>(led)] == 1;
}

void KeypadWindow::refresh()
{
    // The keypad changes its display several times a second while the window is open, and with
    // the panel's messages also while it is hidden; a hidden window is brought up to date when
    // it is shown.
    if (!isVisible()) return;
    for (int i = 0; i < VirtualKeypad::kLedCount; ++i) {
        const auto led = static_cast<std::size_t>(i);
        const int lit = keypad_.ledLit(i) ? 1 : 0;
        // The starting value -1 equals neither 0 nor 1, so the first pass styles all the LEDs.
        if (ledsShown_[led] == lit) continue;
        ledsShown_[led] = lit;
        const QColor colour = lit != 0 ? kLedColours[led] : kLedOff;
        leds_[led]->setStyleSheet(
            QStringLiteral("background-color: %1; border-radius: 6px;").arg(colour.name()));
    }
    // Shows only how many characters have been entered, one star for each, not the characters
    // themselves.
    entry_->setText(QString(keypad_.entryLength(), u'*'));
    lcd_->update();
}

void KeypadWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing: the panel's screen stays as it is.
    if (event->spontaneous()) return;
    // The keypad is told first, so that refresh draws the state it has after the showing. The
    // window already counts as visible here, so refresh does not return early.
    keypad_.windowShown();
    refresh();
}

void KeypadWindow::hideEvent(QHideEvent* event)
{
    // Closed by the operator or hidden by the program (another system, logging in again): the
    // keypad falls silent until it is shown again. Minimised, it keeps running.
    if (!event->spontaneous()) {
        keypad_.windowClosed();
        beeper_->stop();
    }
    QWidget::hideEvent(event);
}

void KeypadWindow::keyPressEvent(QKeyEvent* event)
{
    // A key held down repeats its press events; only the first one may reach the keypad.
    // keyReleaseEvent drops the repeats in the same way.
    if (event->isAutoRepeat()) return;
    // Tests whether there is a key code, not its value, so the key 0 passes too.
    if (const std::optional<int> key = keyCodeFor(event->key(), event->modifiers(), event->text())) {
        keyboardKeyHeld_ = true;
        keypad_.pressKey(*key);
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isPrint()) keypad_.typeCharacter(text[0]);
}

void KeypadWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Only a mapped key sets the flag. A letter sent through typeCharacter has pressed no keypad
    // key, so its release must not send releaseKey.
    if (event->isAutoRepeat() || !keyboardKeyHeld_) return;
    keyboardKeyHeld_ = false;
    keypad_.releaseKey();
}

void KeypadWindow::mousePressEvent(QMouseEvent* event)
{
    // The window is dragged by its face.
    if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void KeypadWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void KeypadWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Closing this way passes through hideEvent, so the keypad's session ends and the beeper
    // stops.
    menu.addAction(tr("Zamknij"), this, &QWidget::close);
    menu.exec(event->globalPos());
}

} // namespace tolvex
