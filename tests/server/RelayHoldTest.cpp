// Requests held for the panel's answer: a request with the hold token is answered by the keypad's
// first bytes or, after the turn, empty; every other request, an older client's included, at once.

#include "PseudoTerminal.h"
#include "SerialPortDevice.h"
#include "ServerFixture.h"

namespace tolvex::test {
namespace {

class RelayHoldTest : public ServerFixture
{
protected:
    // Sends a request and waits until the server has taken it (it writes the keypad bytes and the
    // padding to the port first), so that the virtual clock runs from there.
    void sendTaken(RelayTestClient& client, const QByteArray& queued, std::uint8_t token = kHoldToken)
    {
        const std::size_t written = port.writes.size();
        client.sendRequest(queued, token);
        ASSERT_TRUE(spinUntil([&] { return port.writes.size() > written; }));
    }

    // Whether a reply has come, given the loopback a moment to bring one.
    static bool replyArrives(RelayTestClient& client)
    {
        spinUntil([] { return false; }, 50);
        return client.socket().bytesAvailable() > 0 || !client.pending().isEmpty();
    }
};

// An older client reads at most 16 bytes of the greeting and looks for "HELLO" in the first 12;
// its tokens are 0 to 254, and none of them is ever held, however empty the buffer.
TEST_F(RelayHoldTest, OlderClientReadsTheGreetingAndIsAnsweredAtOnce)
{
    start();
    RelayTestClient client{QString::fromLatin1(kCode)};
    ASSERT_TRUE(client.connectTo(static_cast<quint16>(settings.DPRT)));
    const QByteArray greeting = client.greeting();
    EXPECT_LE(greeting.size(), 16);
    EXPECT_TRUE(greeting.left(12).toUpper().contains("HELLO")) << greeting.toStdString();
    EXPECT_FALSE(greeting.toUpper().contains("BUSY"));

    for (const std::uint8_t token : {std::uint8_t{0x00}, std::uint8_t{0x41}, std::uint8_t{0xFE}}) {
        SCOPED_TRACE(int(token));
        client.sendRequest({}, token);
        EXPECT_EQ(client.reply(), QByteArray()); // the clock stands still: nothing waited
    }
}

TEST_F(RelayHoldTest, HeldRequestIsAnsweredByTheKeypadsFirstBytesOrEmptyAfterTheTurn)
{
    start();
    auto client = connectClient();

    // What is there answers at once.
    injectPanelBytes(3, 'a');
    client->sendRequest(QByteArray("\x55\x01"), kHoldToken);
    EXPECT_EQ(client->reply(), QByteArray("aaa"));
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(bytes(port.writes[0].bytes), QByteArray("\x55\x01") + QByteArray(10, '\xFF'));

    // Nothing there: the request waits for the keypad.
    sendTaken(*client, {});
    EXPECT_FALSE(replyArrives(*client));
    EXPECT_EQ(server->requestCount(), 1);
    timers.advanceBy(kHoldMs - 1);
    EXPECT_FALSE(replyArrives(*client));
    port.inject({0x10, 0x20});
    EXPECT_EQ(client->reply(), QByteArray("\x10\x20"));
    EXPECT_EQ(server->requestCount(), 2);

    // The keypad stays silent: an empty reply after the turn, and the old turn is over for good.
    sendTaken(*client, {});
    timers.advanceBy(kHoldMs - 1);
    EXPECT_FALSE(replyArrives(*client));
    timers.advanceBy(1);
    EXPECT_EQ(client->reply(), QByteArray());
    injectPanelBytes(2, 'b');
    EXPECT_FALSE(replyArrives(*client));
    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray("bb"));
    EXPECT_EQ(server->requestCount(), 4);
}

// A client that does not wait for its reply: the held request is answered before the next is
// looked at, so there is never more than one held and the replies keep their order.
TEST_F(RelayHoldTest, RequestThatComesWhileOneIsHeldAnswersTheHeldOneFirst)
{
    start();
    auto client = connectClient();
    const std::size_t idle = timers.pendingCount();
    sendTaken(*client, QByteArray("\x01"));
    EXPECT_EQ(timers.pendingCount(), idle + 1);
    client->sendRequest(QByteArray("\x02"), kHoldToken);
    EXPECT_EQ(client->reply(), QByteArray());
    EXPECT_FALSE(replyArrives(*client));
    EXPECT_EQ(timers.pendingCount(), idle + 1);
    injectPanelBytes(1, 'c');
    EXPECT_EQ(client->reply(), QByteArray("c"));
    EXPECT_EQ(timers.pendingCount(), idle);
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[0].bytes[0], 0x01);
    EXPECT_EQ(port.writes[1].bytes[0], 0x02);
}

TEST_F(RelayHoldTest, ClientThatLeavesWhileHeldLeavesNothingBehind)
{
    start();
    const std::size_t before = timers.pendingCount();
    {
        auto client = connectClient();
        sendTaken(*client, {});
        client->socket().abort();
    }
    ASSERT_TRUE(spinUntil([&] { return !server->clientConnected(); }));
    EXPECT_EQ(timers.pendingCount(), before);
    timers.advanceBy(kHoldMs);
    injectPanelBytes(2, 'd');
    auto next = connectClient();
    next->sendRequest();
    EXPECT_EQ(next->reply(), QByteArray("dd"));
}

// Over a real pseudo-terminal: the port batches its bytes at rest, and a held request must still
// be woken by the first few bytes the keypad sends, not by the batch's last or the turn's end (the
// virtual clock never moves here). The next ordinary request puts the batching back.
TEST_F(RelayHoldTest, HeldRequestWakesOnTheKeypadsFirstBytesThoughThePortBatches)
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
    auto client = connectClient();

    client->sendRequest(QByteArray("\x55\x66"), kHoldToken);
    EXPECT_EQ(pty.receive(12), QByteArray("\x55\x66") + QByteArray(10, '\xFF'));
    ASSERT_TRUE(pty.send(QByteArray("\x01\x02\x03")));
    EXPECT_EQ(client->reply(), QByteArray("\x01\x02\x03"));

    client->sendRequest();
    EXPECT_EQ(client->reply(), QByteArray());
    ASSERT_TRUE(pty.send(QByteArray("\x04\x05")));
    ASSERT_TRUE(spinUntil([&] { return device.bytesWaiting() == 2; }));
    spinUntil([] { return false; }, 200); // time enough for a wake-up that must not come
    EXPECT_EQ(server->panelBufferSize(), 0);
}

} // namespace
} // namespace tolvex::test
