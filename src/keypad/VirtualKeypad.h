#pragma once

#include "KeypadEntry.h"
#include "KeypadLcd.h"
#include "KeypadMessage.h"
#include "TimerService.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

class DiagnosticsLog;
class KeypadHost;
class LinkMessage;
class LiveState;
class SystemModel;

// The on-screen copy of the panel's LCD keypad without its window: the LCD, the LEDs, the code
// entry, the keys and their long presses, terminal mode, the idle clock screen, the beeper's
// pattern and the panel identification that arrives in the same message stream. The window
// (KeypadWindow) only draws this state and forwards key presses.
class VirtualKeypad : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLcdTickMs = 500;
    static constexpr int kLedTickMs = 125;
    static constexpr int kLongPressMs = 3000;
    // LCD ticks between the keep-alive messages (6); the first comes 6 ticks after showing.
    static constexpr int kKeepAliveTicks = 30;
    static constexpr int kFirstKeepAliveTicks = 6;
    static constexpr int kBlockReadingHoldTicks = 10;
    // A hold counter of this value stays until the panel ends it.
    static constexpr int kEndlessHold = 254;
    static constexpr int kLedCount = 6;
    enum Led
    {
        ledAlarm = 0,
        ledAwaria = 1,
        ledCzuwanie = 2,
        ledSerwis = 3,
        ledGrupa = 4,
        ledSixth = 5,
    };
    using StatusBlock = std::array<std::uint8_t, 7>;
    static const QString kWaitingText; // the idle screen before any status block
    static const QString kStartupText; // shown for one second after creation

    VirtualKeypad(TimerService& timers, SystemModel& model, LiveState& live, DiagnosticsLog& log,
                  KeypadHost& host, QObject* parent = nullptr);
    ~VirtualKeypad() override;

    // ---- From the panel ----
    // A keypad message (codes 26, 32, 34, 35, 38, 44, 65, 112 to 127; any other beeps).
    void onKeypadMessage(const LinkMessage& message);
    // The status block of message 26 or of the modem link's online record.
    void setStatusBlock(const StatusBlock& block);
    // Option P: keys are ignored while it is set.
    void setOptionP(bool on) { optionP_ = on; }

    // ---- From the operator ----
    // Key code 0..15 pressed (button or keyboard); releaseKey() ends the press.
    void pressKey(int key);
    void releaseKey();
    // A typed character other than the digits, "#" and "*": sent in terminal mode only.
    void typeCharacter(QChar ch);

    // ---- Window life ----
    // The LCD and LED timers run only between these two: created, the keypad is silent.
    // The window is shown: sounds, terminal mode and option P reset, ("B") queued, status block
    // and LCD cleared, the timers (re)started.
    void windowShown();
    // The window is closed or hidden: both timers stop, so no (6) goes out.
    void windowClosed();
    // A new connection starts: LCD, LEDs and modes reset.
    void connectionStarted();

    // ---- State for the window ----
    const KeypadLcd& lcd() const { return lcd_; }
    bool ledLit(int led) const;
    std::uint8_t ledPattern(int led) const;
    // 128, 64 ... 1: the LED blink phase.
    int ledPhase() const { return ledPhase_; }
    bool cursorBlinkOn() const { return lcd_.cursorMode() != 0 && (ledPhase_ & 0xF0) != 0; }
    int entryLength() const { return entry_.length(); }
    int holdTicks() const { return hold_; }
    bool terminalMode() const { return terminal_; }
    bool optionP() const { return optionP_; }
    int language() const { return language_; }
    const StatusBlock& statusBlock() const { return status_; }
    // The keypad's clock format (low 3 bits of the keypad settings).
    int clockFormat() const;
    // The status block's panel clock; invalid when its digits are not a date and time.
    static QDateTime statusClock(const StatusBlock& block);

Q_SIGNALS:
    void displayChanged();
    // A beep pattern to play (0 stops the beeper).
    void beepPattern(quint32 pattern);
    // The workstation's own beep for a message it does not know.
    void workstationBeep(int frequencyHz, int durationMs);

private:
    void lcdTick();
    void ledTick();
    void longPress();
    void drawIdleScreen();
    void deriveAlarmLeds();
    void queue(const KeypadMessage& message);
    void setHold(std::uint8_t holdByte);
    void endHold();
    void play(std::uint32_t pattern);

    void onStatus(std::span<const std::uint8_t> body);
    void onSettings(std::span<const std::uint8_t> body);
    void onIdentification(std::span<const std::uint8_t> body);
    void onOlderPanel(std::span<const std::uint8_t> body);
    bool onText(std::span<const std::uint8_t> body);
    void onIdleLine(std::span<const std::uint8_t> body);

    SystemModel& model_;
    LiveState& live_;
    DiagnosticsLog& log_;
    KeypadHost& host_;
    Timer lcdTimer_;
    Timer ledTimer_;
    Timer holdTimer_;

    KeypadLcd lcd_;
    KeypadEntry entry_;
    std::array<std::uint8_t, kLedCount> leds_{};
    StatusBlock status_{};
    int hold_ = 0;
    bool idleKeepsLine2_ = false;
    bool colonHidden_ = false;
    int keepAliveCount_ = 0;
    int ledPhase_ = 128;
    int ledTicks_ = 0;
    int language_ = 0;
    bool terminal_ = false;
    bool optionP_ = false;
    int heldKey_ = -1;
};

} // namespace tolvex
