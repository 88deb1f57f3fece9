// The workstation's TCP/IP link against the real panelsim program serving as the Lanbo module:
// over localhost the operator logs in and the panel identifies itself.
#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "QtApp.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(LanboProgram, WorkstationLogsInAndIdentifiesThePanelThroughTheModule)
{
    test::ensureApplication();
    QProcess panel;
    panel.setStandardInputFile(QProcess::nullDevice());
    panel.start(QStringLiteral(PANELSIM_PATH),
                {"--lanbo", "0", "--lanbo-key", "ModułKlucz", "--type", "32", "--firmware", "104"});
    ASSERT_TRUE(
        test::spinUntil([&] { return panel.canReadLine() || panel.state() == QProcess::NotRunning; }));
    bool ok = false;
    const int port = QString::fromLocal8Bit(panel.readLine()).trimmed().toInt(&ok);
    ASSERT_TRUE(ok) << panel.readAllStandardError().toStdString();

    EventLoopTimerService clock;
    DiagnosticsLog log;
    test::FakeLinkPort serial{clock};
    Workstation ws(clock, log, serial);
    RelaySettings settings;
    settings.port = port;
    settings.key = QStringLiteral("ModułKlucz");
    settings.relayServer = false;
    ASSERT_TRUE(ws.connectRelay(settings, QStringLiteral("12345")));

    // The limit only keeps a broken link from hanging the run.
    const bool identified = test::spinUntil([&] { return ws.session.panelIdentified(); }, 30000);
    EXPECT_TRUE(identified) << ws.relay.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ws.users.loggedInUser(), 255);
    EXPECT_EQ(ws.model.panelType(), 1);
    EXPECT_TRUE(ws.session.relay().connected());
    EXPECT_TRUE(serial.writes.empty()) << "nothing goes to the serial port on the TCP/IP link";

    ws.stop();
    panel.terminate();
    panel.waitForFinished(5000);
}

} // namespace
} // namespace tolvex
