#include "DiagnosticsLog.h"
#include "PanelsimProcess.h"
#include "SerialPortDevice.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tolvex;

// The whole sequence in real time over a pseudo-terminal served by the panelsim program: the
// serial device, the session's timers on the event loop, and the panel in another process.
TEST(WorkstationOverPty, LoginIdentificationAndReadingFromPanelsim)
{
    static int argc = 0;
    if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);

    PanelsimProcess panel;
    const QString pty = panel.start({"--type", "24", "--firmware", "103"});
    ASSERT_FALSE(pty.isEmpty());

    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice port;
    port.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM3", pty}}));
    Workstation ws(clock, log, port);
    ASSERT_TRUE(ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));

    // The guard only keeps a broken link from hanging the run; no result depends on timing.
    QElapsedTimer guard;
    guard.start();
    QTimer wake;
    wake.start(50);
    while (!(ws.session.panelIdentified() && ws.blocks.everythingRead()) && guard.elapsed() < 240000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_EQ(ws.users.loggedInUser(), 255);
    EXPECT_TRUE(ws.session.panelIdentified());
    EXPECT_EQ(ws.model.panelType(), 0);
    EXPECT_TRUE(ws.blocks.everythingRead());
    EXPECT_FALSE(ws.model.nameOf(ws.model.layout().zoneNames, 1).trimmed().isEmpty());
    ws.stop();
    panel.stop();
}
