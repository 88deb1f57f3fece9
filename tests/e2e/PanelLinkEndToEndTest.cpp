/*
 * Two tests drive a live session against panelsim over a pseudo-terminal, one with a keypad that
 * answers the version probe and one started with --basic-only. Each connects, waits for
 * identification, then sends simulator commands and polls the live state for their effect.
 */
#include "PanelConnection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::e2e;

namespace {

class PanelLinkEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static because QCoreApplication keeps a reference to argc for its whole life; the
        // application is never deleted, so it serves both tests.
        static int argc = 0;
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, nullptr);
    }
};

} // namespace

TEST_F(PanelLinkEndToEnd, ProbeIdentificationAndAScriptedAlarmOverAPseudoTerminal)
{
    PanelConnection c({"--type", "128", "--firmware", "104"});
    ASSERT_FALSE(c.ptyPath.isEmpty()) << "panelsim printed no pty path";
    ASSERT_TRUE(c.connect()) << "the pseudo-terminal " << c.ptyPath.toStdString() << " did not open";

    // The keypad answers the version probe, so the session stays in the extended framing.
    ASSERT_TRUE(PanelConnection::waitFor([&] { return c.session.keypadProbeDone(); }));
    EXPECT_TRUE(c.session.extendedFraming());
    EXPECT_FALSE(c.session.keypadVersionText().isEmpty());
    EXPECT_TRUE(c.log.lines().contains("KPD VER: " + c.session.keypadVersionText()));

    ASSERT_TRUE(PanelConnection::waitFor([&] { return c.session.panelIdentified(); }));
    EXPECT_EQ(c.identification.byte(1), '3');
    EXPECT_EQ(c.session.firmwareVersion(), "104");
    // The model holds its own type number, not the command-line one: 128 becomes 3 here, and 24
    // becomes 0 in the next test.
    EXPECT_EQ(c.model.panelType(), 3);

    // The spy records only what is emitted after its construction, so it must exist before the
    // alarm command.
    QSignalSpy refresh(&c.live, &LiveState::alarmRefresh);
    c.command("alarm 70");
    ASSERT_TRUE(PanelConnection::waitFor([&] { return c.live.zone(70, ZoneFlag::Alarm); }));
    EXPECT_FALSE(c.live.zone(69, ZoneFlag::Alarm));
    ASSERT_FALSE(refresh.isEmpty());
    bool raisedWithSound = false;
    for (const auto& args : refresh)
        raisedWithSound |= args.at(0).toBool() && args.at(1).toBool();
    EXPECT_TRUE(raisedWithSound);
}

TEST_F(PanelLinkEndToEnd, OldKeypadFallsBackToTheBasicFramingAndStillIdentifies)
{
    PanelConnection c({"--type", "24", "--firmware", "102", "--basic-only"});
    ASSERT_TRUE(c.connect()) << "the pseudo-terminal " << c.ptyPath.toStdString() << " did not open";
    ASSERT_TRUE(PanelConnection::waitFor([&] { return c.session.panelIdentified(); }))
        << c.log.lines().mid(std::max<qsizetype>(0, c.log.lines().size() - 40)).join('\n').toStdString();
    EXPECT_FALSE(c.session.extendedFraming());
    EXPECT_TRUE(c.log.lines().contains("Check KPD Version TIMEOUT"));
    EXPECT_EQ(c.model.panelType(), 0);

    c.command("violate 5");
    // Seeing the violation first gives the later wait for its absence meaning; otherwise that wait
    // could pass before the restore took effect.
    ASSERT_TRUE(PanelConnection::waitFor([&] { return c.live.zone(5, ZoneFlag::Violated); }));
    c.command("restore 5");
    ASSERT_TRUE(PanelConnection::waitFor([&] { return !c.live.zone(5, ZoneFlag::Violated); }));
}
