// The TCP/IP link through the real relay server: the workstation's session in this process, the
// morvelsrv program serving a pseudo-terminal, and behind it either the panelsim program or the
// test itself as the keypad.
#include "PseudoTerminal.h"
#include "DiagnosticsLog.h"
#include "RelayProcesses.h"
#include "SerialPortDevice.h"
#include "TimerService.h"
#include "Workstation.h"

#include <gtest/gtest.h>

namespace tolvex::test {
namespace {

const QString kAccessCode = QStringLiteral("Kod-Serwera-7731");

RelaySettings relayAt(quint16 port, const QString& key)
{
    RelaySettings settings;
    settings.port = port;
    settings.key = key;
    settings.relayServer = true;
    return settings;
}

qsizetype linesWith(const Workstation& ws, const QString& text)
{
    qsizetype n = 0;
    for (const QString& line : ws.relay.lines())
        if (line.contains(text)) ++n;
    return n;
}

QString statusLines(const Workstation& ws)
{
    return ws.relay.lines().join(QLatin1Char('\n'));
}

// The whole sequence over TCP/IP in real time: login, identification, every reading stage. The
// keypad line is slow, so it takes about two minutes; a second client is turned away early on and
// the first one carries the rest of the sequence.
TEST(RelayThroughMorvelsrv, WorkstationLogsInIdentifiesAndReadsNamesWhileASecondClientIsTurnedAway)
{
    ensureApplication();
    PanelsimProcess panel;
    const QString pty = panel.start({"--type", "24", "--firmware", "103"});
    ASSERT_FALSE(pty.isEmpty());
    MorvelsrvProcess server;
    ASSERT_TRUE(server.start(pty, kAccessCode)) << server.log().toStdString();

    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice unusedSerial;
    Workstation ws(clock, log, unusedSerial);
    ws.relay.setTokenSeed(20240611);
    ASSERT_TRUE(ws.connectRelay(relayAt(server.port(), kAccessCode), QStringLiteral("12345")));
    ASSERT_TRUE(spinUntil([&] { return ws.session.relay().connected(); })) << statusLines(ws).toStdString();
    ASSERT_TRUE(server.waitForLog(QStringLiteral(" : Connected IP: 127.0.0.1")));

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.port());
    QByteArray refusal;
    ASSERT_TRUE(spinUntil([&] {
        refusal += second.readAll();
        return second.state() == QAbstractSocket::UnconnectedState;
    })) << "the refused client is closed by the server";
    refusal += second.readAll();
    EXPECT_EQ(refusal.toStdString(), "Server Busy!\r\n");
    EXPECT_TRUE(server.waitForLog(QStringLiteral(" : Server Busy! IP: 127.0.0.1 Disconnected")));
    EXPECT_FALSE(ws.blocks.everythingRead()) << "the rest of the sequence is to run after the refusal";

    spinUntil([&] { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }, 300000);

    EXPECT_EQ(ws.users.loggedInUser(), 255);
    EXPECT_TRUE(ws.session.panelIdentified());
    EXPECT_EQ(ws.model.panelType(), 0);
    EXPECT_TRUE(ws.blocks.everythingRead());
    EXPECT_EQ(ws.model.nameOf(ws.model.layout().zoneNames, 1).trimmed().toStdString(), "Drzwi wejściowe");
    // The first client was never dropped or replaced while the other was refused.
    EXPECT_TRUE(ws.session.relay().connected());
    EXPECT_EQ(linesWith(ws, TcpIpStatus::connectingText()), 1) << statusLines(ws).toStdString();
    EXPECT_EQ(linesWith(ws, QStringLiteral("Zerwano")), 0) << statusLines(ws).toStdString();
    // The operator's announcement after the login reached the server, which logged it.
    EXPECT_TRUE(server.logHas(QStringLiteral(" : U:  Serwis"))) << server.log().toStdString();

    ws.stop();
    EXPECT_TRUE(server.waitForLog(QStringLiteral(" : Disconnected")));
}

// A workstation with another key: its requests do not decipher to requests, the server refuses
// and closes, the client says why, and the server is free for the next client at once.
TEST(RelayThroughMorvelsrv, WrongKeyIsRefusedAndLoggedWithoutTheCode)
{
    ensureApplication();
    PseudoTerminal keypad;
    ASSERT_FALSE(keypad.path().isEmpty());
    MorvelsrvProcess server;
    ASSERT_TRUE(server.start(keypad.path(), kAccessCode)) << server.log().toStdString();

    const QString wrongKey = QStringLiteral("Kod-Serwera-7732");
    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice unusedSerial;
    Workstation ws(clock, log, unusedSerial);
    ws.relay.setTokenSeed(7);
    ASSERT_TRUE(ws.connectRelay(relayAt(server.port(), wrongKey), QStringLiteral("12345")));

    const QString dropped = QStringLiteral(": Zerwano połączenie (błędne hasło?) (");
    EXPECT_TRUE(spinUntil([&] { return linesWith(ws, dropped) > 0; })) << statusLines(ws).toStdString();
    EXPECT_FALSE(ws.session.relay().connected());
    ws.stop();

    EXPECT_TRUE(server.waitForLog(QStringLiteral(" : IP: 127.0.0.1 Bad login - Access denied")))
        << server.log().toStdString();
    EXPECT_FALSE(server.logHas(kAccessCode));
    EXPECT_FALSE(server.logHas(wrongKey));

    RawRelayClient right(kAccessCode);
    ASSERT_TRUE(right.connectTo(server.port()));
    EXPECT_EQ(right.greeting().toStdString(), "Hello! +HOLD\r\n");
    right.sendRequest();
    EXPECT_EQ(right.reply(), QByteArray());
}

// The test itself is the keypad behind the server: what the server writes to the port is seen
// byte for byte, and what the keypad sends comes back in the replies.
TEST(RelayThroughMorvelsrv, PortGetsEverythingAfterTheMarkerButNeverTheOperatorAnnouncement)
{
    ensureApplication();
    PseudoTerminal keypad;
    ASSERT_FALSE(keypad.path().isEmpty());
    MorvelsrvProcess server;
    ASSERT_TRUE(server.start(keypad.path(), kAccessCode)) << server.log().toStdString();

    RawRelayClient client(kAccessCode);
    ASSERT_TRUE(client.connectTo(server.port()));
    ASSERT_EQ(client.greeting().toStdString(), "Hello! +HOLD\r\n");

    // Each is answered; the server writes to the port before it answers, so once the last
    // answer is in, everything meant for the port has been written.
    client.sendRequest(QByteArrayLiteral("User: Anna Kowalczyk"));
    EXPECT_TRUE(client.reply().has_value());
    client.sendRequest();
    EXPECT_TRUE(client.reply().has_value());
    client.sendRequest(QByteArrayLiteral("\x01\x02\x03"));
    EXPECT_TRUE(client.reply().has_value());

    const QByteArray emptyQueue(12, '\xFF');
    const QByteArray threeBytes = QByteArrayLiteral("\x01\x02\x03") + QByteArray(9, '\xFF');
    EXPECT_EQ(keypad.receive(emptyQueue.size() + threeBytes.size()).toHex().toStdString(),
              (emptyQueue + threeBytes).toHex().toStdString());
    EXPECT_TRUE(server.waitForLog(QStringLiteral(" : U:  Anna Kowalczyk")));

    // The keypad's bytes, Polish letters in code page 1250 included, reach the client whole.
    const QByteArray fromKeypad = QByteArrayLiteral("\x11\x22\xB9\xEA\x00\x7F panel");
    ASSERT_TRUE(keypad.send(fromKeypad));
    QByteArray received;
    EXPECT_TRUE(spinUntil([&] {
        client.sendRequest();
        const std::optional<QByteArray> answer = client.reply();
        if (answer) received += *answer;
        return !answer || received.size() >= fromKeypad.size();
    }));
    EXPECT_EQ(received.toHex().toStdString(), fromKeypad.toHex().toStdString());
}

// A request marked to be held, through the real program and its serial port (which batches what
// the keypad sends): the server answers it with the bytes the keypad sends after it, where a server
// that does not hold answers at once with nothing. The hold lasts a quarter of a second at most, so
// a machine too busy to send within it gets a few more tries.
TEST(RelayThroughMorvelsrv, HeldRequestBringsWhatTheKeypadSendsAfterIt)
{
    ensureApplication();
    PseudoTerminal keypad;
    ASSERT_FALSE(keypad.path().isEmpty());
    MorvelsrvProcess server;
    ASSERT_TRUE(server.start(keypad.path(), kAccessCode)) << server.log().toStdString();

    RawRelayClient client(kAccessCode);
    ASSERT_TRUE(client.connectTo(server.port()));
    ASSERT_EQ(client.greeting().toStdString(), "Hello! +HOLD\r\n");

    const QByteArray fromKeypad = QByteArrayLiteral("\x21\x22\x23");
    bool brought = false;
    for (int attempt = 0; attempt < 5 && !brought; ++attempt) {
        client.sendRequest({}, kHoldToken);
        // The padding reaching the keypad shows that the server has taken the request.
        ASSERT_EQ(keypad.receive(12), QByteArray(12, '\xFF'));
        ASSERT_TRUE(keypad.send(fromKeypad));
        const std::optional<QByteArray> answer = client.reply();
        ASSERT_TRUE(answer.has_value());
        brought = *answer == fromKeypad;
        if (brought) break;
        ASSERT_TRUE(answer->isEmpty()) << answer->toHex().toStdString();
        // Too late for the hold: the next ordinary request takes the bytes away.
        client.sendRequest();
        ASSERT_EQ(client.reply(), fromKeypad);
        ASSERT_EQ(keypad.receive(12), QByteArray(12, '\xFF'));
    }
    EXPECT_TRUE(brought);
}

} // namespace
} // namespace tolvex::test
