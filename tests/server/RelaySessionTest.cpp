// The client session: greeting, one client at a time, requests, announcements and refusals.

#include "ServerFixture.h"

#include <QFile>

namespace tolvex::test {
namespace {

class RelaySessionTest : public ServerFixture
{
};

TEST_F(RelaySessionTest, SecondClientIsTurnedAwayWhileTheFirstGoesOn)
{
    start();
    auto first = connectClient();
    EXPECT_TRUE(logHas(QStringLiteral("Connected IP: 127.0.0.1")));

    RelayTestClient second(QString::fromLatin1(kCode));
    ASSERT_TRUE(second.connectTo(static_cast<quint16>(settings.DPRT)));
    EXPECT_EQ(second.greeting(), QByteArray("Server Busy!\r\n"));
    EXPECT_TRUE(second.waitClosed());
    EXPECT_TRUE(logHas(QStringLiteral(" : Server Busy! IP: 127.0.0.1 Disconnected")));

    injectPanelBytes(3, 'a');
    first->sendRequest();
    EXPECT_EQ(first->reply(), QByteArray("aaa"));
    EXPECT_FALSE(first->closed());
    EXPECT_EQ(server->clientStatusText(), QStringLiteral("Connected IP: 127.0.0.1"));
}

TEST_F(RelaySessionTest, WrongAccessCodeGetsBadLoginAndFreesTheServer)
{
    start();
    auto intruder = connectClient(QStringLiteral("guessed"));
    intruder->sendRequest();
    const auto answer = intruder->rawMessage();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QByteArray("Bad login"));
    EXPECT_TRUE(intruder->waitClosed());
    EXPECT_TRUE(spinUntil([&] { return !server->clientConnected(); }));
    EXPECT_TRUE(logHas(QStringLiteral(" : IP: 127.0.0.1 Bad login - Access denied")));
    EXPECT_EQ(server->clientStatusText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(server->requestCount(), 0);

    // The access code is never written: neither in the lines nor in the file.
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Bad login - Access denied"));
    EXPECT_FALSE(written.contains(kCode));
    EXPECT_FALSE(logHas(QString::fromLatin1(kCode)));

    auto next = connectClient();
    next->sendRequest();
    EXPECT_EQ(next->reply(), QByteArray());
}

TEST_F(RelaySessionTest, RequestsWriteTheirKeypadBytesToThePortAndAnnouncementsOnlyToTheLog)
{
    const QByteArray marker = ProtocolConfig::defaults().requestMarker.toLatin1();
    struct Case
    {
        const char* name;
        QByteArray plaintext;
        QByteArray toPort; // empty: nothing written
        QString logged;    // empty: nothing logged
    };
    const QByteArray twelvePads(12, '\xFF');
    const std::vector<Case> cases{
        {"empty queue: the padding goes out", "T" + marker + twelvePads, twelvePads, {}},
        {"keypad bytes then padding",
         "T" + marker + "\x01\x02\x03" + QByteArray(9, '\xFF'),
         "\x01\x02\x03" + QByteArray(9, '\xFF'),
         {}},
        {"six bytes: the two after the marker", "T" + marker + "\x10\x11", "\x10\x11", {}},
        {"five bytes: answered, nothing written", "T" + marker + "\x10", {}, {}},
        {"four bytes: answered, nothing written", "T" + marker, {}, {}},
        {"marker anywhere counts", "\x01\x02\x03\x04" + marker + "\x05", marker + "\x05", {}},
        {"operator announcement",
         "T" + marker + "User: Jan Kowalski-Nowak" + QByteArray(4, '\xFF'),
         {},
         QStringLiteral(" : U:  Jan Kowalski-Now")},
        {"announcement with a Polish name",
         "T" + marker +
             "User: \x8c"
             "cibor" +
             QByteArray(4, '\xFF'),
         {},
         QStringLiteral(" : U:  Ścibor˙˙˙˙")},
    };
    start();
    auto client = connectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.writes.clear();
        lines.clear();
        const std::int32_t before = server->requestCount();
        client->sendPlain(c.plaintext);
        EXPECT_EQ(client->reply(), QByteArray());
        EXPECT_EQ(server->requestCount(), before + 1);
        if (c.toPort.isEmpty()) {
            EXPECT_TRUE(port.writes.empty());
        } else {
            ASSERT_EQ(port.writes.size(), 1u);
            EXPECT_EQ(bytes(port.writes[0].bytes), c.toPort);
        }
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << logText().toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1) << logText().toStdString();
            EXPECT_TRUE(lines[0].endsWith(c.logged)) << lines[0].toStdString();
        }
    }
}

TEST_F(RelaySessionTest, AnnouncementWithoutMarkerIsLoggedAndNotAnswered)
{
    start();
    auto client = connectClient();
    client->sendPlain(QByteArray("\x07xyUser: Anna\r\nZak"));
    // The next request is answered; the announcement before it got nothing.
    injectPanelBytes(2, 'p');
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray("pp"));
    EXPECT_TRUE(client->pending().isEmpty());
    EXPECT_EQ(server->requestCount(), 1);
    EXPECT_TRUE(logHas(QStringLiteral(" : User: Anna..Zak"))) << logText().toStdString();
    // Only the request's padding reached the port.
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(bytes(port.writes[0].bytes), QByteArray(12, '\xFF'));
}

TEST_F(RelaySessionTest, EmptyPlaintextIsRefused)
{
    start();
    auto client = connectClient();
    client->sendRaw(QByteArray(4, '\0'));
    EXPECT_EQ(client->rawMessage(), QByteArray("Bad login"));
    EXPECT_TRUE(client->waitClosed());
}

TEST_F(RelaySessionTest, EachReplyCarriesWhatThePanelSentSinceTheLastOne)
{
    start();
    auto client = connectClient();
    port.inject({0x10, 0x20});
    port.inject({0x30});
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray("\x10\x20\x30"));
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray());
    // Several requests in one write are answered in turn.
    injectPanelBytes(500, 'z');
    client->sendRequest();
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray(500, 'z'));
    EXPECT_EQ(client->reply(), QByteArray());
    EXPECT_EQ(server->requestCount(), 4);
}

TEST_F(RelaySessionTest, ChangedAccessCodeTakesEffectAtOnce)
{
    start();
    server->setAccessCode(QStringLiteral("nowe hasło"));
    auto client = connectClient(QStringLiteral("nowe hasło"));
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray());
    server->setAccessCode(QString::fromLatin1(kCode));
    client->sendRequest();
    EXPECT_EQ(client->rawMessage(), QByteArray("Bad login"));
    EXPECT_TRUE(client->waitClosed());
}

TEST_F(RelaySessionTest, ClientThatDropsEndsTheSession)
{
    start();
    {
        auto client = connectClient();
        client->socket().abort();
    }
    EXPECT_TRUE(spinUntil([&] { return !server->clientConnected(); }));
    EXPECT_EQ(server->clientStatus(), RelayServer::ClientStatus::Disconnected);
    auto next = connectClient();
    EXPECT_TRUE(server->clientConnected());
}

TEST_F(RelaySessionTest, UntickingStopsTheServerAndEndsTheSession)
{
    start();
    auto client = connectClient();
    server->setActive(false);
    EXPECT_TRUE(client->waitClosed());
    EXPECT_FALSE(server->clientConnected());
    EXPECT_FALSE(server->isListening());
    RelayTestClient late(QString::fromLatin1(kCode));
    late.socket().connectToHost(QHostAddress::LocalHost, static_cast<quint16>(settings.DPRT));
    EXPECT_TRUE(late.waitClosed());

    server->setActive(true);
    EXPECT_TRUE(server->isListening());
    auto again = connectClient();
    again->sendRequest();
    EXPECT_EQ(again->reply(), QByteArray());
}

TEST_F(RelaySessionTest, ServerPortInUseIsLoggedOnceAndRetriedByTheTick)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, static_cast<quint16>(settings.DPRT)));
    start();
    EXPECT_FALSE(server->isListening());
    // Logged when the box is ticked and again after the tick's own lines, then not every second.
    const QString failure = QStringLiteral(" : Server port: %1 - ").arg(settings.DPRT);
    timers.advanceBy(1000);
    const auto logged = lines.filter(failure).size();
    EXPECT_GE(logged, 1);
    timers.advanceBy(10000);
    EXPECT_EQ(lines.filter(failure).size(), logged);

    squatter.close();
    timers.advanceBy(1000);
    EXPECT_TRUE(server->isListening());
    auto client = connectClient();
    EXPECT_TRUE(server->clientConnected());
}

} // namespace
} // namespace tolvex::test
