/*
 * Runs a VirtualKeypad against a recording host and virtual time. Input enters through receive()
 * as link messages or through tap() as key presses, and time moves when a test calls ticks(). What
 * the keypad does in return is read from the host's fields, the LCD text, and the beeps and tones
 * gathered from its signals. Each test gets a fresh fixture whose window has already been shown.
 */
#pragma once

#include "DiagnosticsLog.h"
#include "KeypadHost.h"
#include "LinkMessage.h"
#include "LiveState.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "VirtualKeypad.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tolvex::testing_keypad {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const KeypadMessage& m)
{
    return {m.bytes().begin(), m.bytes().end()};
}

// Records what the keypad asks of the parts around it, in order.
class FakeKeypadHost final : public KeypadHost
{
public:
    void queueKeypadMessage(const KeypadMessage& message) override { queued.push_back(bytesOf(message)); }
    bool panelIdentified() const override { return identified; }
    bool operatorLoggedIn() const override { return loggedIn; }
    bool modemLink() const override { return modem; }
    QString keypadVersionText() const override { return keypadVersion; }
    bool identificationBlockedByWindow() const override { return windowOpen; }
    void setTerminalMode(bool on) override { terminal = on; }
    // From here on panelIdentified() answers true, so the keypad sees the effect of its own call.
    void setPanelIdentified(const QString& firmware) override
    {
        identified = true;
        calls << QStringLiteral("identified ") + firmware;
    }
    void markCommunicationVerified() override { calls << QStringLiteral("verified"); }
    void storeSystemAfterIdentification() override { calls << QStringLiteral("store"); }
    void markConfigurationForRereading() override { calls << QStringLiteral("reread"); }
    void setConnectionText(const QString& text) override { connectionText = text; }
    void refusePanel(const QString& text) override { refusals << text; }
    void holdBackBlockReading(int ticks) override { blockReadingHold = ticks; }
    void setTroublesTimer(bool on) override { troublesTimer = on; }

    std::vector<Bytes> queued;
    // Four notifications share this list, so their relative order can be checked; queued messages
    // are kept apart, and their order against these is not recorded.
    QStringList calls;
    QStringList refusals;
    QString connectionText;
    QString keypadVersion;
    bool identified = false;
    bool loggedIn = true;
    bool modem = false;
    bool windowOpen = false;
    bool terminal = false;
    bool troublesTimer = false;
    int blockReadingHold = 0;
};

class KeypadFixture : public ::testing::Test
{
protected:
    KeypadFixture()
    {
        QObject::connect(&keypad, &VirtualKeypad::beepPattern, [this](quint32 p) { beeps.push_back(p); });
        QObject::connect(&keypad, &VirtualKeypad::workstationBeep,
                         [this](int hz, int ms) { tones.push_back({hz, ms}); });
        // The signals are connected first, so beeps made while showing the window are recorded and
        // then cleared with the queued messages. Other records, such as host.calls and tones, are
        // not reset.
        keypad.windowShown();
        host.queued.clear();
        beeps.clear();
    }

    void receive(const Bytes& bytes) { keypad.onKeypadMessage(LinkMessage::fromBytes(bytes)); }
    // A message whose body starts with a text.
    void receive(std::uint8_t code, const Bytes& prefix, const QByteArray& text, const Bytes& suffix = {})
    {
        // For example, code 0x01, prefix {0x02}, text "AB" and suffix {0x03} give 01 02 41 42 03.
        Bytes b{code};
        b.insert(b.end(), prefix.begin(), prefix.end());
        b.insert(b.end(), text.begin(), text.end());
        b.insert(b.end(), suffix.begin(), suffix.end());
        receive(b);
    }
    void tap(int key)
    {
        keypad.pressKey(key);
        keypad.releaseKey();
    }
    // Widening before the multiplication keeps a large tick count from overflowing int.
    void ticks(int lcdTicks) { timers.advanceBy(std::int64_t{lcdTicks} * VirtualKeypad::kLcdTickMs); }
    // The two lines are joined without a separator, so text searched for can match across the line
    // break.
    QString screen() const { return keypad.lcd().lineText(0) + keypad.lcd().lineText(1); }
    bool wasQueued(const Bytes& bytes) const
    {
        return std::find(host.queued.begin(), host.queued.end(), bytes) != host.queued.end();
    }
    // With nothing queued this is an empty vector, because back() on an empty one is undefined.
    Bytes lastQueued() const { return host.queued.empty() ? Bytes{} : host.queued.back(); }

    VirtualTimerService timers;
    SystemModel model;
    LiveState live{model};
    DiagnosticsLog log;
    FakeKeypadHost host;
    // Declared after the five objects passed to it: members are built in declaration order and
    // destroyed in reverse, so these exist before the keypad and outlive it.
    VirtualKeypad keypad{timers, model, live, log, host};
    std::vector<quint32> beeps;
    std::vector<std::pair<int, int>> tones;
};

} // namespace tolvex::testing_keypad
