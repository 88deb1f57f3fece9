// Peers that do not speak the protocol: broken length prefixes, silence, floods. Each ends only
// its own connection; the served client never notices.

#include "ServerFixture.h"

namespace tolvex::test {
namespace {

class RelayHostileTest : public ServerFixture
{
};

QByteArray prefix(std::uint32_t length)
{
    const char b[4]{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                    static_cast<char>(length >> 8), static_cast<char>(length)};
    return QByteArray(b, 4);
}

TEST_F(RelayHostileTest, LengthPrefixOutsideTheLimitClosesTheConnectionAtOnce)
{
    struct Case
    {
        const char* name;
        std::uint32_t length;
    };
    const Case cases[]{{"negative", 0x80000000u},
                       {"minus one", 0xFFFFFFFFu},
                       {"largest", 0x7FFFFFFFu},
                       {"one past the limit", 513u}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hostile = connectClient();
        hostile->sendRaw(prefix(c.length) + QByteArray(16, 'x'));
        EXPECT_TRUE(hostile->waitClosed());
        EXPECT_TRUE(hostile->pending().isEmpty()); // no answer, not even "Bad login"
        EXPECT_TRUE(spinUntil([&] { return !server->clientConnected(); }));
    }
    // At the limit the request is read whole; garbage deciphers to a refusal.
    auto atLimit = connectClient();
    atLimit->sendRaw(prefix(512) + QByteArray(512, 'x'));
    EXPECT_EQ(atLimit->rawMessage(), QByteArray("Bad login"));
}

TEST_F(RelayHostileTest, HostilePeersNeverDisturbTheServedClient)
{
    start();
    auto client = connectClient();
    const QByteArray attacks[]{prefix(0xFFFFFFF0u), prefix(0x7FFFFFFFu) + QByteArray(1000, 'A'),
                               QByteArray(20000, '\0'), QByteArray()};
    std::vector<std::unique_ptr<RelayTestClient>> hostiles;
    for (const QByteArray& attack : attacks) {
        auto hostile = std::make_unique<RelayTestClient>(QStringLiteral("x"));
        ASSERT_TRUE(hostile->connectTo(static_cast<quint16>(settings.DPRT)));
        hostile->sendRaw(attack);
        hostiles.push_back(std::move(hostile));
    }
    for (auto& hostile : hostiles) {
        EXPECT_EQ(hostile->greeting(), QByteArray("Server Busy!\r\n"));
        EXPECT_TRUE(hostile->waitClosed());
    }
    injectPanelBytes(7, 'q');
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray(7, 'q'));
    EXPECT_EQ(server->clientStatusText(), QStringLiteral("Connected IP: 127.0.0.1"));
}

TEST_F(RelayHostileTest, RefusedConnectionsLeaveNoTimersBehind)
{
    start();
    auto client = connectClient();
    const std::size_t baseline = timers.pendingCount();
    for (int i = 0; i < 20; ++i) {
        RelayTestClient busy(QStringLiteral("x"));
        ASSERT_TRUE(busy.connectTo(static_cast<quint16>(settings.DPRT)));
        EXPECT_EQ(busy.greeting(), QByteArray("Server Busy!\r\n"));
        EXPECT_TRUE(busy.waitClosed());
    }
    // A flood of refusals must not pile up cut-off timers for connections that are gone.
    EXPECT_TRUE(spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return timers.pendingCount() == baseline;
    })) << timers.pendingCount()
        << " pending, " << baseline << " before";
}

TEST_F(RelayHostileTest, SilentOrStalledConnectionIsDroppedAfterTheIdleLimit)
{
    struct Case
    {
        const char* name;
        QByteArray sent;
    };
    const Case cases[]{{"says nothing", {}},
                       {"half a length prefix", prefix(16).left(2)},
                       {"request cut short", prefix(16) + QByteArray(9, 'x')}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto silent = connectClient();
        // Bytes that complete no request do not count as activity.
        timers.advanceBy(RelayServer::kDefaultIdleLimitMs / 2);
        silent->sendRaw(c.sent);
        spinUntil([] { return false; }, 100); // lets the bytes reach the server
        timers.advanceBy(RelayServer::kDefaultIdleLimitMs / 2 - 1);
        EXPECT_TRUE(server->clientConnected());
        timers.advanceBy(1);
        EXPECT_FALSE(server->clientConnected());
        EXPECT_TRUE(silent->waitClosed());
    }
}

TEST_F(RelayHostileTest, ClientThatKeepsAskingIsNeverIdle)
{
    start();
    auto client = connectClient();
    for (int i = 0; i < 10; ++i) {
        timers.advanceBy(RelayServer::kDefaultIdleLimitMs / 2);
        client->sendRequest();
        ASSERT_EQ(client->reply(), QByteArray()) << "request " << i;
    }
    EXPECT_TRUE(server->clientConnected());
    EXPECT_EQ(server->requestCount(), 10);
}

TEST_F(RelayHostileTest, IdleLimitCanBeShortened)
{
    start();
    server->setIdleLimitMs(2000);
    auto silent = connectClient();
    timers.advanceBy(2000);
    EXPECT_TRUE(silent->waitClosed());
}

} // namespace
} // namespace tolvex::test
