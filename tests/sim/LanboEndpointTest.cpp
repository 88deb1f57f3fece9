// The simulated Lanbo module in this process over localhost, met by the workstation's own relay
// client: its greeting, the bytes both ways, refusals; and the panelsim options that set it up.
#include "LanboEndpoint.h"
#include "PanelSimArguments.h"
#include "QtApp.h"

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "SimulatedPanel.h"
#include "LinkSession.h"
#include "RelayClient.h"
#include "TcpIpStatus.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using test::ensureApplication;
using test::spinUntil;

// Joins an endpoint to the workstation's client side through real sockets. Arrival times are
// therefore not fixed, and the tests spin the event loop until a condition holds instead of
// advancing a clock.
class LanboEndpointTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApplication(); }

    // Replaces any earlier endpoint, as options are given at construction. Port 0 lets the system
    // pick a free port, so runs do not collide; settings() reads it back.
    void listen(LanboOptions options)
    {
        endpoint = std::make_unique<LanboEndpoint>(std::move(options));
        ASSERT_TRUE(endpoint->listen(QHostAddress::LocalHost, 0)) << endpoint->errorText().toStdString();
        QObject::connect(endpoint.get(), &LanboEndpoint::bytesIn,
                         [this](const QByteArray& b) { fromClient += b; });
    }

    // Needs listen() first, since it asks the endpoint for its port. The default key is the one an
    // endpoint with default options accepts, so a test passes another only to be refused.
    RelaySettings settings(const QString& key = QStringLiteral("Q7W2E9R4T6Y1")) const
    {
        RelaySettings s;
        s.port = endpoint->serverPort();
        s.key = key;
        s.relayServer = false;
        return s;
    }

    // Compares only what follows the last ": " before the text, so whatever a status line puts in
    // front does not matter.
    bool lineEndsWith(const QString& text) const
    {
        for (const QString& line : status.lines())
            if (line.endsWith(QStringLiteral(": ") + text)) return true;
        return false;
    }

    // The order of these members counts: session takes the timers, the log and the port by
    // construction, and status takes the session, so each must stand after what it uses.
    EventLoopTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    TcpIpStatus status{timers, session};
    // Null until listen() has run.
    std::unique_ptr<LanboEndpoint> endpoint;
    QByteArray fromClient;
};

TEST_F(LanboEndpointTest, GreetingPlaintextReadsAsTheModuleAndItsVersion)
{
    LanboOptions options;
    options.version = QStringLiteral("1.01");
    const auto plain = LanboEndpoint::greetingPlaintext(0x21, options);
    // Latin-1 turns each byte into one character, so positions in the text are byte positions:
    // mid(3, 6) is bytes 3 to 8, mid(11, 4) bytes 11 to 14, and byte 15 is checked on its own.
    // Byte 0 gives back the value passed in.
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(plain.data()), 16);
    EXPECT_EQ(plain[0], 0x21);
    EXPECT_EQ(text.mid(3, 6), QStringLiteral("KLNB01"));
    EXPECT_EQ(text.mid(11, 4), QStringLiteral("1.01"));
    EXPECT_EQ(plain[15], 0xFF);
}

TEST_F(LanboEndpointTest, ClientReachesTheDataPhaseAndBytesFlowBothWays)
{
    listen({});
    status.start(settings());
    ASSERT_TRUE(spinUntil([&] { return session.relay().connected(); }));
    EXPECT_TRUE(lineEndsWith(QStringLiteral("Moduł: KLNB01  1.02")));

    const std::vector<std::uint8_t> frame{0xFF, 0xFF, 0x09, 0x09, 0xFF, 0xAA};
    status.queueFrame(frame);
    // Looks for the frame anywhere in the stream, so other bytes the client sends around it do no
    // harm.
    ASSERT_TRUE(spinUntil([&] { return fromClient.contains(QByteArray("\xFF\xFF\x09\x09\xFF\xAA", 6)); }));

    endpoint->write(QByteArray("\x11\x22\x33", 3));
    // TCP may deliver the three bytes in pieces; comparing earlier could see only part of them.
    ASSERT_TRUE(spinUntil([&] { return session.ring().pending() >= 3; }));
    EXPECT_EQ(session.ring().unread(), (std::vector<std::uint8_t>{0x11, 0x22, 0x33}));
    status.stop();
}

TEST_F(LanboEndpointTest, RefusalsEndTheClientWithTheirTexts)
{
    struct Case
    {
        const char* name;
        LanboOptions options;
        QString clientKey;
        QString text;
    };
    LanboOptions notReady;
    notReady.notReady = true;
    LanboOptions oldModule;
    oldModule.version = QStringLiteral("1.00");
    // Each row departs from the accepted setup in one point only, so the text it ends with belongs
    // to that point.
    const Case cases[] = {
        {"another key", {}, QStringLiteral("INNEHASLO"), RelayClient::badGreetingText()},
        {"panel not ready", notReady, QStringLiteral("Q7W2E9R4T6Y1"), RelayClient::notReadyText()},
        {"module 1.00", oldModule, QStringLiteral("Q7W2E9R4T6Y1"), RelayClient::unknownModuleText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listen(c.options);
        status.start(settings(c.clientKey));
        // The client has to end by itself here; stop() comes only after its text has been checked.
        ASSERT_TRUE(spinUntil([&] { return !status.clientRunning(); }));
        EXPECT_TRUE(lineEndsWith(c.text)) << status.lines().join(QLatin1Char('\n')).toStdString();
        status.stop();
        // The module lets the client go and is free for the next one.
        ASSERT_TRUE(spinUntil([&] { return !endpoint->hasClient(); }));
    }
}

TEST_F(LanboEndpointTest, RequestWithoutTheMarkerClosesAndOnlyOneClientIsServed)
{
    listen({});
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, endpoint->serverPort());
    // The 16-byte greeting comes unasked, before the client has written anything.
    ASSERT_TRUE(spinUntil([&] { return first.bytesAvailable() >= 16; }));
    ASSERT_TRUE(endpoint->hasClient());

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, endpoint->serverPort());
    // connectToHost() leaves the unconnected state at once, so this wait ends only when the
    // endpoint has let the second client go.
    ASSERT_TRUE(spinUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(second.bytesAvailable(), 0) << "no greeting for a second client";

    // The request written below is four length bytes with the value 16, high byte first, and a
    // body of that size. The explicit length 4 is needed because the literal contains zero bytes.
    int refused = 0;
    QObject::connect(endpoint.get(), &LanboEndpoint::requestRefused, [&] { ++refused; });
    // Sixteen bytes that decipher to anything but the request marker.
    first.write(QByteArray("\0\0\0\x10", 4) + QByteArray(16, 'x'));
    ASSERT_TRUE(spinUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(refused, 1);
    // A refused request must not come out as data.
    EXPECT_TRUE(fromClient.isEmpty());
}

// After the login on the TCP/IP link the operator's name goes to the relay inside a request, as
// a message of its own behind the own-record request.
TEST_F(LanboEndpointTest, OperatorAnnouncementReachesTheRelayAfterTheLogin)
{
    listen({});
    PanelOptions options;
    options.type = kAltrina24;
    SimulatedPanel panel(timers, options);
    // Endpoint and panel are wired crosswise: what the panel sends goes to the client, what the
    // client sends goes to the panel. With the panel as context the second connection ends when
    // the panel is destroyed, before the fixture's endpoint.
    QObject::connect(&panel, &SimulatedPanel::bytesOut, endpoint.get(), &LanboEndpoint::write);
    QObject::connect(endpoint.get(), &LanboEndpoint::bytesIn, &panel, [&panel](const QByteArray& b) {
        panel.receive(
            {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())});
    });
    // This test uses a whole Workstation with a port of its own in place of the fixture's session
    // and status.
    test::FakeLinkPort serial{timers};
    Workstation ws(timers, log, serial);
    ASSERT_TRUE(ws.connectRelay(settings(), QStringLiteral("12345")));

    // listen() also gathers these bytes in fromClient, so the test can read along while the panel
    // answers. The limit is long because a complete login comes first.
    ASSERT_TRUE(spinUntil([&] { return fromClient.contains("User: Serwis"); }, 30000));
    EXPECT_EQ(ws.users.loggedInUser(), 255);
    ws.stop();
}

TEST(PanelSimLanboArguments, OptionsAndTheirChecks)
{
    // The parser expects the program name in front, as in a real argument list.
    const auto parse = [](QStringList args) {
        return parsePanelSimArguments(QStringList{"panelsim"} + args);
    };

    const PanelSimParse plain = parse({"--lanbo", "8095"});
    ASSERT_TRUE(plain.error.isEmpty());
    EXPECT_EQ(plain.arguments.lanboPort, std::uint16_t{8095});
    EXPECT_FALSE(plain.arguments.pty) << "the module alone serves no pseudo-terminal";
    EXPECT_EQ(plain.arguments.lanbo.key, QStringLiteral("Q7W2E9R4T6Y1"));
    EXPECT_EQ(plain.arguments.lanbo.version, QStringLiteral("1.02"));
    EXPECT_FALSE(plain.arguments.lanbo.notReady);

    // Port 0 is accepted, and an explicit --pty brings the pseudo-terminal back beside the module.
    const PanelSimParse all = parse(
        {"--lanbo", "0", "--pty", "--lanbo-key", "ABC", "--lanbo-version", "1.01", "--lanbo-not-ready"});
    ASSERT_TRUE(all.error.isEmpty());
    EXPECT_TRUE(all.arguments.pty);
    EXPECT_EQ(all.arguments.lanbo.key, QStringLiteral("ABC"));
    EXPECT_EQ(all.arguments.lanbo.version, QStringLiteral("1.01"));
    EXPECT_TRUE(all.arguments.lanbo.notReady);

    // 70000 is above the highest port 65535 and x is no number; the versions fail for a missing
    // digit and for a comma in place of the point.
    for (const QStringList& bad : {QStringList{"--lanbo", "70000"}, QStringList{"--lanbo", "x"},
                                   QStringList{"--lanbo", "0", "--lanbo-version", "1.2"},
                                   QStringList{"--lanbo", "0", "--lanbo-version", "1,02"}}) {
        EXPECT_FALSE(parse(bad).error.isEmpty()) << bad.join(' ').toStdString();
    }
}

} // namespace
} // namespace tolvex
