// The serial side: the panel buffer and its 500-byte rule, the restart of a server whose client
// stops fetching, the once-a-second tick that opens the port, and a changed port number.

#include "PseudoTerminal.h"
#include "SerialPortDevice.h"
#include "ServerFixture.h"
#include "ServerSettingsFile.h"

namespace tolvex::test {
namespace {

class RelayPanelTest : public ServerFixture
{
};

TEST_F(RelayPanelTest, WithoutClientTheBufferIsEmptiedPastFiveHundredBytesAndNothingRestarts)
{
    start();
    injectPanelBytes(500);
    EXPECT_EQ(server->panelBufferSize(), 500);
    injectPanelBytes(1);
    EXPECT_EQ(server->panelBufferSize(), 0);
    for (int i = 0; i < 30; ++i)
        injectPanelBytes(501);
    EXPECT_EQ(server->panelBufferSize(), 0);
    EXPECT_EQ(server->overflowCount(), 0);
    EXPECT_FALSE(logHas(QStringLiteral("Server Restart")));
    EXPECT_TRUE(server->isListening());
}

TEST_F(RelayPanelTest, ClientThatStopsFetchingIsCutOffAfterMoreThanTenOverflows)
{
    start();
    auto stuck = connectClient();
    for (int i = 0; i < 10; ++i)
        injectPanelBytes(501);
    EXPECT_EQ(server->overflowCount(), 10);
    EXPECT_TRUE(server->clientConnected());

    // A request in between starts the count again.
    stuck->sendRequest();
    ASSERT_TRUE(stuck->reply().has_value());
    EXPECT_EQ(server->overflowCount(), 0);
    for (int i = 0; i < 11; ++i)
        injectPanelBytes(501);

    EXPECT_TRUE(logHas(QStringLiteral(" : Server Restart")));
    EXPECT_EQ(server->overflowCount(), 0);
    EXPECT_TRUE(stuck->waitClosed());
    EXPECT_TRUE(server->isActive());
    EXPECT_TRUE(server->isListening());
    auto fresh = connectClient();
    fresh->sendRequest();
    EXPECT_EQ(fresh->reply(), QByteArray());
}

TEST_F(RelayPanelTest, ActiveChoiceIsStoredFromTheBoxButNotByARestartOrAService)
{
    ServerSettingsFile file(dir.filePath(QStringLiteral("settings.ini")));
    server = std::make_unique<RelayServer>(timers, port, log, settings, &file);
    // As a service: active without changing what the window starts with.
    server->setActive(true, false);
    timers.advanceBy(1000);
    auto stuck = connectClient();
    for (int i = 0; i < 11; ++i)
        injectPanelBytes(501);
    ASSERT_TRUE(logHas(QStringLiteral(" : Server Restart")));
    EXPECT_TRUE(server->isActive());
    EXPECT_FALSE(ServerSettingsFile(file.filePath()).load().srvract);

    server->setActive(false);
    server->setActive(true);
    EXPECT_TRUE(ServerSettingsFile(file.filePath()).load().srvract);
}

TEST_F(RelayPanelTest, TickOpensThePortAt4800EightNoneOneAndReportsTheData)
{
    settings.CPNR = 4;
    start(false);
    EXPECT_EQ(server->portStatusText(), QStringLiteral("closed"));
    EXPECT_EQ(server->dataStatusText(), QStringLiteral("no data received"));
    timers.advanceBy(1000);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.name, QStringLiteral("COM4"));
    EXPECT_EQ(port.baudRate, cbr4800);
    EXPECT_EQ(port.parity, paNone);
    EXPECT_EQ(port.stopbits, sb1_0);
    EXPECT_EQ(port.databits, da8);
    EXPECT_EQ(server->portStatusText(), QStringLiteral("active"));
    EXPECT_TRUE(logHas(QStringLiteral(" : Port COM4 opened")));
    EXPECT_EQ(server->dataStatusText(), QStringLiteral("no data from panel"));

    // Each chunk makes the panel count as sending for the next five seconds.
    injectPanelBytes(1);
    timers.advanceBy(1000);
    EXPECT_EQ(server->dataStatusText(), QStringLiteral("receiving data from panel"));
    timers.advanceBy(3000);
    EXPECT_EQ(server->dataStatus(), RelayServer::DataStatus::Receiving);
    timers.advanceBy(1000);
    EXPECT_EQ(server->dataStatus(), RelayServer::DataStatus::Silent);
    EXPECT_EQ(lines.filter(QStringLiteral(" : receiving data from panel")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral(" : no data from panel")).size(), 2);
}

TEST_F(RelayPanelTest, MissingPortIsRetriedEverySecondAndLoggedOnce)
{
    port.openSucceeds = false;
    start();
    EXPECT_EQ(server->portStatusText(), QStringLiteral("not avaiable"));
    // The failure is not logged again while it is the last thing in the log.
    const QString failure = QStringLiteral(" : Port COM1 closed");
    timers.advanceBy(1000);
    const auto logged = lines.filter(failure).size();
    EXPECT_GE(logged, 1);
    timers.advanceBy(10000);
    EXPECT_EQ(lines.filter(failure).size(), logged);
    EXPECT_TRUE(lines.last().endsWith(failure));

    port.openSucceeds = true;
    timers.advanceBy(1000);
    EXPECT_EQ(server->portStatus(), RelayServer::PortStatus::Active);
    EXPECT_TRUE(logHas(QStringLiteral(" : Port COM1 opened")));

    // The port vanishes: the next tick opens it again.
    port.vanish();
    timers.advanceBy(1000);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.opens, 2);
}

TEST_F(RelayPanelTest, ChangedPortNumberReopensWithinATick)
{
    start();
    ASSERT_EQ(port.name, QStringLiteral("COM1"));
    injectPanelBytes(5);
    server->setComPortNumber(3);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(server->portStatusText(), QStringLiteral("closed"));
    EXPECT_EQ(server->dataTicks(), 0);
    timers.advanceBy(1000);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.name, QStringLiteral("COM3"));
    EXPECT_TRUE(logHas(QStringLiteral(" : Port COM3 opened")));
    EXPECT_EQ(server->settings().CPNR, 3);

    // While the server is inactive nothing reopens the port.
    server->setActive(false);
    server->setComPortNumber(2);
    timers.advanceBy(5000);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(RelayPanelTest, PseudoTerminalCarriesBothDirections)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.path().isEmpty());
    SerialPortDevice device;
    device.setPortNameMap(PortNameMap({{QStringLiteral("COM2"), pty.path()}}));
    settings.CPNR = 2;
    server = std::make_unique<RelayServer>(timers, device, log, settings, nullptr);
    server->setActive(true);
    timers.advanceBy(1000);
    ASSERT_TRUE(device.isOpen()) << device.lastError().toStdString();
    EXPECT_EQ(server->portStatusText(), QStringLiteral("active"));

    auto client = connectClient();
    client->sendRequest(QByteArray("\x55\x66"));
    ASSERT_TRUE(client->reply().has_value());
    EXPECT_EQ(pty.receive(12), QByteArray("\x55\x66") + QByteArray(10, '\xFF'));

    // Fewer bytes than the port's batch wake nobody; the next answer still carries them.
    ASSERT_TRUE(pty.send(QByteArray("\x01\x02\x03\x04")));
    ASSERT_TRUE(spinUntil([&] { return device.bytesWaiting() == 4; }));
    spinUntil([] { return false; }, 200); // time enough for a wake-up that must not come
    EXPECT_EQ(server->panelBufferSize(), 0);
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray("\x01\x02\x03\x04"));

    // Without a request the tick takes them, and a full batch is taken as it arrives.
    ASSERT_TRUE(pty.send(QByteArray("\x05\x06")));
    ASSERT_TRUE(spinUntil([&] { return device.bytesWaiting() == 2; }));
    timers.advanceBy(1000);
    EXPECT_EQ(server->panelBufferSize(), 2);
    ASSERT_TRUE(pty.send(QByteArray(RelayServer::kSerialReceiveBatch, 'b')));
    ASSERT_TRUE(spinUntil([&] { return server->panelBufferSize() == 2 + RelayServer::kSerialReceiveBatch; }));
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray("\x05\x06") + QByteArray(RelayServer::kSerialReceiveBatch, 'b'));
}

} // namespace
} // namespace tolvex::test
