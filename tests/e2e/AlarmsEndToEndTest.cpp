// Alarms and troubles over a whole connection in virtual time: the workstation logged in to the
// simulated panel, the alarm and troubles windows wired as the program wires them, and the
// panel's console staging an alarm and troubles.
#include "SimulatedPanelPort.h"

#include "AlarmWindow.h"
#include "DiagnosticsLog.h"
#include "PanelCommand.h"
#include "TroublesWindow.h"
#include "Workstation.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// Holds a simulated panel, a workstation connected to it and the two windows, all running on one
// virtual clock. Members are built in the order they are declared and later ones take references
// to earlier ones, so timers, log, panel and port must stay ahead of the workstation, and the
// workstation ahead of the windows.
struct AlarmStation
{
    explicit AlarmStation(const char* firmware) : panel(timers, options(firmware))
    {
        AlarmWindow::Hooks a;
        a.listingAllowed = [this] { return ws.users.loggedIn(); };
        a.sound = [this](bool on) { soundOn = on; };
        alarm.setHooks(a);
        // Ties the window to the live state's signal, so it is refreshed as part of the state
        // change and does not wait for a timer.
        QObject::connect(&ws.live, &LiveState::alarmRefresh, &alarm, &AlarmWindow::refresh);
        troubles.setHooks(TroublesWindow::Hooks{});
        // The bar's troubles timer: every 3 s while the window is open, every 12 s while the
        // panel reports troubles.
        troublesTimer.start();
    }

    static PanelOptions options(const char* firmware)
    {
        PanelOptions o;
        o.firmware = QString::fromLatin1(firmware);
        return o;
    }

    // Returns void because ASSERT_EQ needs that. A refused command therefore ends this function
    // and marks the test as failed, but the test itself goes on with its next line.
    void console(const char* line)
    {
        const PanelCommandResult r = applyPanelCommand(panel.state(), QString::fromLatin1(line));
        ASSERT_EQ(r.outcome, PanelCommandResult::Outcome::applied) << line << ": " << r.text.toStdString();
    }

    // Advances the clock in steps until the condition holds (or the time is up).
    template <typename Condition> bool runUntil(Condition done, int seconds)
    {
        // The condition is tested after each step of 10 ms, so it is seen at most 10 ms late in
        // virtual time. It is not tested before the first step.
        for (int ms = 0; ms < seconds * 1000; ms += 10) {
            timers.advanceBy(10);
            if (done()) return true;
        }
        return false;
    }

    QStringList troubleLines() const
    {
        QStringList lines;
        for (int i = 0; i < troubles.list()->count(); ++i)
            lines << troubles.list()->item(i)->text();
        return lines;
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    AlarmWindow alarm{ws.model, ws.live, timers};
    TroublesWindow troubles{ws.troubles, timers};
    int tick = 0;
    Timer troublesTimer{timers, 3000, [this] {
                            // Counts 1, 2, 3, 0, so with a period of 3 s it reaches 0 every 12 s.
                            // An open window is polled on each tick, a closed one at 0 and only if
                            // the panel has reported troubles.
                            tick = (tick + 1) % 4;
                            if (troubles.isVisible() || (tick == 0 && ws.troublesReported())) troubles.pollTroubles();
                        }};
    bool soundOn = false;
};

TEST(AlarmsEndToEnd, AZoneAlarmReachesTheWindowWithTheStateMessageThatReportsIt)
{
    AlarmStation s("104");
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    // An hour of virtual time is the upper limit for identifying the panel and reading all its
    // blocks; the scenario starts after that, with the names already in the model.
    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));
    std::printf("read after %lld s of line time\n", static_cast<long long>(s.timers.nowMs() / 1000));
    ASSERT_FALSE(s.alarm.isVisible());

    s.console("scenario burglary 5");
    bool sameTurn = false;
    ASSERT_TRUE(s.runUntil(
        [&] {
            // Ends the wait at the first step in which the live state has the alarm, so the
            // window's visibility is noted at that moment and not some steps later.
            if (!s.ws.live.zone(5, ZoneFlag::Alarm)) return false;
            // The first moment the workstation knows of the alarm, the window already shows it.
            sameTurn = s.alarm.isVisible();
            return true;
        },
        60));
    EXPECT_TRUE(sameTurn);
    EXPECT_TRUE(s.soundOn);
    const QString zoneName = s.ws.model.nameOf(s.ws.model.layout().zoneNames, 5);
    // With a blank name the search below would match on the prefix alone and prove little.
    ASSERT_FALSE(zoneName.trimmed().isEmpty());
    bool zoneLine = false;
    // Other lines may stand in the list as well, so any line with this beginning will do.
    for (int i = 0; i < s.alarm.list()->count(); ++i)
        zoneLine = zoneLine || s.alarm.list()->item(i)->text().startsWith(QStringLiteral("Wejście 5: ") + zoneName);
    EXPECT_TRUE(zoneLine);

    // Disarmed and cleared twice: the memories go too and the window closes, silent.
    s.console("disarm 1");
    s.console("clear 1");
    s.console("clear 1");
    ASSERT_TRUE(s.runUntil([&] { return !s.alarm.isVisible(); }, 60));
    EXPECT_FALSE(s.soundOn);
}

TEST(AlarmsEndToEnd, TroublesAppearAreRememberedAndTheMemoryIsCleared)
{
    AlarmStation s("104");
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));
    std::printf("read after %lld s of line time\n", static_cast<long long>(s.timers.nowMs() / 1000));

    const SystemModel& m = s.ws.model;
    // The names count from 1 and the console from 0: "trouble mains 0" shows up under the name of
    // expander 1, and the detectors of slot 1 under that of expander 2.
    const QString expander = m.nameOf(m.layout().expanderNames, 1);
    const QString radio = m.nameOf(m.layout().expanderNames, 2);
    const int wirelessZone = s.panel.state().troubles().firstWirelessZone() + 8; // slot 1's first detector
    const QString mains = QStringLiteral("Brak zasilania AC modułu ") + expander;
    // The number fills %1 first. The two names then go in with a single call, so a percent sign
    // inside the zone name is not taken for a place to fill.
    const QString battery = QStringLiteral("Awaria baterii czujki: %1: %2, moduł: %3")
                                .arg(wirelessZone)
                                .arg(m.nameOf(m.layout().zoneNames, wirelessZone), radio);

    s.console("trouble mains 0 on");
    // The temporary QByteArray lives until the end of the whole statement, so the pointer stays
    // valid during the call.
    s.console(QByteArray("trouble wl-battery ").append(QByteArray::number(wirelessZone)).append(" on").constData());
    // The panel's status reports troubles: the timer asks, and the window shows itself.
    ASSERT_TRUE(s.runUntil([&] { return s.troubles.isVisible() && s.troubleLines().size() == 2; }, 60))
        << s.troubleLines().join('|').toStdString();
    // The battery line comes first although the mains trouble was staged first, so the list does
    // not follow the order of arrival.
    EXPECT_EQ(s.troubleLines(), (QStringList{battery, mains}));
    // While the troubles last, the memory cannot be cleared.
    EXPECT_FALSE(s.troubles.clearButton()->isEnabled());

    s.console("trouble mains 0 off");
    s.console(QByteArray("trouble wl-battery ").append(QByteArray::number(wirelessZone)).append(" off").constData());
    const QStringList remembered{QStringLiteral("PAMIĘĆ: ") + battery, QStringLiteral("PAMIĘĆ: ") + mains};
    // Once both troubles are over, the same two lines stay in the same order with the memory
    // prefix, and the button becomes available.
    ASSERT_TRUE(s.runUntil([&] { return s.troubleLines() == remembered; }, 60)) << s.troubleLines().join('|').toStdString();
    EXPECT_TRUE(s.troubles.clearButton()->isEnabled());

    s.troubles.clearButton()->click();
    ASSERT_TRUE(s.runUntil([&] { return s.troubleLines().isEmpty(); }, 60)) << s.troubleLines().join('|').toStdString();
    // The memory must be empty in the panel itself and not just gone from the window's list.
    EXPECT_EQ(s.panel.state().troubles().memoryImage(), PanelTroubles::Image{});
    EXPECT_EQ(s.ws.troubles.clearingCounter(), 0);
    EXPECT_EQ(s.panel.receivedCount('H'), 1U) << "the panel's answer ends the clearing";
}

TEST(AlarmsEndToEnd, Firmware103ShowsNoTroubleMemory)
{
    AlarmStation s("103");
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));
    std::printf("read after %lld s of line time\n", static_cast<long long>(s.timers.nowMs() / 1000));
    s.console("trouble absent 0 on");
    ASSERT_TRUE(s.runUntil([&] { return s.troubleLines().size() == 1; }, 60));
    s.console("trouble absent 0 off");
    // With firmware 104 a line with the memory prefix takes the place of an ended trouble; here
    // the list has to become empty without any clearing.
    ASSERT_TRUE(s.runUntil([&] { return s.troubleLines().isEmpty(); }, 60));
    EXPECT_FALSE(s.troubles.clearButton()->isEnabled());
}

} // namespace
