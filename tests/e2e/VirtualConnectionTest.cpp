#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "LiveState.h"
#include "SystemModel.h"
#include "LinkSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The session and the live state against a simulated panel in the same process: whole
// connections in virtual time, identical on every run.
struct VirtualConnection
{
    explicit VirtualConnection(PanelOptions options) : panel(timers, options)
    {
        session.setRouteHandler(LinkRoute::StateMessages,
                                [this](const LinkMessage& m, int bodyLength) { live.onStateMessage(m, bodyLength); });
        session.setRouteHandler(LinkRoute::Keypad, [this](const LinkMessage& m, int) {
            if (m.command() == 34 && m.size() >= 2) {
                session.assumePanelIdentified();
                model.selectPanelType(static_cast<std::uint8_t>(m.byte(1) - '0'));
            }
        });
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    LinkSession session{timers, log, port};
    SystemModel model;
    LiveState live{model};
};

} // namespace

TEST(VirtualConnection, ProbeIdentificationAndAlarmForEveryPanelTypeAndFraming)
{
    for (const PanelType type : {kAltrina24, kAltrina32, kAltrina64, kAltrina128}) {
        for (const bool extended : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << (extended ? " extended" : " basic"));
            PanelOptions options;
            options.type = type;
            options.keypad.extendedFraming = extended;
            VirtualConnection c(options);
            ASSERT_TRUE(c.session.connectKeypad(QStringLiteral("COM3")));
            c.session.askKeypad();
            c.timers.advanceBy(10'000);
            EXPECT_TRUE(c.session.keypadProbeDone());
            EXPECT_EQ(c.session.extendedFraming(), extended);
            EXPECT_TRUE(c.session.panelIdentified());
            EXPECT_EQ(c.model.panelType(), type);

            const int zone = c.model.layout().zoneCount; // the last zone: the 5-byte form on large panels
            QSignalSpy refresh(&c.live, &LiveState::alarmRefresh);
            ASSERT_TRUE(c.panel.state().alarm(zone));
            c.timers.advanceBy(5'000);
            EXPECT_TRUE(c.live.zone(zone, ZoneFlag::Alarm));
            ASSERT_FALSE(refresh.isEmpty());
            EXPECT_TRUE(refresh.first().at(0).toBool() && refresh.first().at(1).toBool());
        }
    }
}

// A damaged line (bytes corrupted and lost, bursts cut at random) costs repeats and skipped
// frames, never a crash, a hang or a wrong state: identification and the alarm still arrive.
TEST(VirtualConnection, SeededLineFaultsDelayButNeverBreakTheConnection)
{
    const unsigned base = qEnvironmentVariableIsSet("TOLVEX_FAULT_SEED")
                              ? qEnvironmentVariable("TOLVEX_FAULT_SEED").toUInt()
                              : 20261215u;
    for (unsigned seed = base; seed < base + 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "TOLVEX_FAULT_SEED=" << seed);
        PanelOptions options;
        options.type = static_cast<PanelType>(seed % 4);
        options.keypad.extendedFraming = seed % 2 == 0;
        VirtualConnection c(options);
        c.port.setFaults({seed, 5, 5, 40});
        ASSERT_TRUE(c.session.connectKeypad(QStringLiteral("COM3")));
        c.session.askKeypad();
        c.timers.advanceBy(60'000);
        ASSERT_TRUE(c.session.panelIdentified());
        EXPECT_EQ(c.model.panelType(), options.type);

        const int zone = c.model.layout().zoneCount;
        ASSERT_TRUE(c.panel.state().alarm(zone));
        c.timers.advanceBy(30'000);
        EXPECT_TRUE(c.live.zone(zone, ZoneFlag::Alarm));
        // A corrupted byte can pass a basic frame's 8-bit check and paint a false flag for one
        // round; the next intact round of state messages puts it right.
        for (int z = 1; z < zone; ++z)
            EXPECT_FALSE(c.live.zone(z, ZoneFlag::Alarm)) << "zone " << z;
    }
}
