/*
 * Drives a LinkSession over a real SerialPortDevice whose far end is a pseudo terminal, so bytes
 * cross an actual device and Qt's event loop instead of a simulated port. The test walks one
 * connection through probe, received state message, loss of the terminal and reopening. Waiting
 * goes through PseudoTerminal::runUntil, because results arrive only while events are processed.
 */
#include "PseudoTerminal.h"
#include "SerialPortDevice.h"
#include "SessionFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

QByteArray qbytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

class SessionPtyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc, so the variable has to live as long as the
        // application.
        static int argc = 0;
        if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);
    }
};

TEST_F(SessionPtyTest, ProbesReceivesAndSurvivesTheKeypadGoingAway)
{
    PseudoTerminal keypad;
    ASSERT_FALSE(keypad.path().isEmpty());
    SerialPortDevice device;
    device.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM9", keypad.path()}}));
    EventLoopTimerService timers;
    DiagnosticsLog log;
    LinkSession session(timers, log, device);
    std::vector<Bytes> states;
    session.setRouteHandler(LinkRoute::StateMessages,
                            [&states](const LinkMessage& m, int) { states.push_back(bytesOf(m.bytes())); });

    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM9"))) << device.lastError().toStdString();
    session.askKeypad();
    // Three copies in a row are expected because the probe repeats its question.
    const Bytes probe = written({0x6F, 0x66}, true);
    EXPECT_EQ(keypad.receive(3 * static_cast<qsizetype>(probe.size())), qbytes(probe + probe + probe));

    ASSERT_TRUE(keypad.send(qbytes(extendedFrame({0x05, 1, 2, 3, 4, 0x00}) + idle(50))));
    ASSERT_TRUE(PseudoTerminal::runUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states[0], (Bytes{0x05, 1, 2, 3, 4, 0x00}));

    keypad.closeMaster();
    ASSERT_TRUE(PseudoTerminal::runUntil([&] { return !session.keypadPort().open; }));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Port COM9 odłączony")));
    EXPECT_FALSE(device.isOpen());

    // The adapter comes back (here: a new terminal under the same port name).
    PseudoTerminal again;
    // The new terminal has its own path, so the map must change before COM9 is opened again.
    device.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM9", again.path()}}));
    EXPECT_TRUE(session.openKeypadPort(true));
    EXPECT_TRUE(session.keypadPort().open);
}

} // namespace
