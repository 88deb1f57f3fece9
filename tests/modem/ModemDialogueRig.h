#pragma once

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "ModemDialogue.h"
#include "ModemLineFixture.h"
#include "ModemSettings.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvex::test {

// A modem dialogue over a fake modem port in virtual time: the session, the open system's call
// settings and the steps every test of the dialogue or of its window starts with. The fixture
// that uses it gives the dialogue its view.
struct ModemDialogueRig
{
    // The writer's pause before each write while the panel answers through its built-in modem.
    static constexpr int kWriteDelayMs = LinkSession::kSlowCommandDelayMs;
    static constexpr int kHangUpMs = 1700;

    ModemDialogueRig()
    {
        modem.modelName = QStringLiteral("Testowy");
        modem.init1 = QStringLiteral("E0V1");
        modem.init2 = QStringLiteral("S0=0");
    }

    void begin(bool testMode = false)
    {
        PortSettingsRecord record;
        record.setPortName(QStringLiteral("COM2"));
        modem.applyTo(record);
        session.setModemPort(record);
        session.useModemLink();
        ASSERT_TRUE(session.openModemPort(false));
        dialogue.begin(session.modemPort(), testMode);
    }

    void says(std::string_view text) { port.inject(textBytes(text)); }
    void says(const Bytes& bytes) { port.inject(bytes); }
    void ok() { says("\r\nOK\r\n"); }
    // The last write as text.
    std::string lastWrite() const
    {
        return port.writes.empty()
                   ? std::string()
                   : std::string(port.writes.back().bytes.begin(), port.writes.back().bytes.end());
    }

    // From the port's opening to "Modem gotowy": six silent polls, the hang-up, then each of
    // the four commands answered with OK.
    void initialise()
    {
        begin();
        timers.advanceBy(6 * ModemDialogue::kInitPollMs + kHangUpMs + kWriteDelayMs);
        ASSERT_EQ(lastWrite(), "ATZ\r");
        ok();
        timers.advanceBy(ModemDialogue::kSecondCommandDelayMs + kWriteDelayMs);
        ok();
        timers.advanceBy(kWriteDelayMs);
        ok();
        timers.advanceBy(kWriteDelayMs);
        ok();
        ASSERT_TRUE(dialogue.ready());
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    ModemSettings modem;
    ModemCallSettings call{
        QStringLiteral("12D34"), QStringLiteral("0102030405"), QStringLiteral("0A0B0C0D0E"), false, false, 3};
    int logouts = 0;
    int aborts = 0;
    ModemDialogue dialogue{
        session, timers, log,
        ModemDialogue::Hooks{[this] { return call; }, [this] { ++logouts; }, [this] { ++aborts; }}};
};

} // namespace tolvex::test
