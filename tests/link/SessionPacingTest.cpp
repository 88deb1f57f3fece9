// The keypad link's pacing and the reading requests it holds back: a request the keypad was not
// ready for goes out with the ready report that frees the keypad, not with a later tick or
// time-out, in the order the connection step would send it.
#include "LinkSessionTestAccess.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kRead = 0x55;

// A reading as the readers work: its next request goes only once the keypad has reported ready
// (on the keypad link); an answer stops the response timer and asks for the next block; a
// cut-short answer asks for nothing.
struct Reading
{
    LinkSession& session;
    LinkState state;
    std::uint8_t block = 0;

    void request()
    {
        if (session.keypadBusy() != 0) return;
        session.setLinkState(state);
        session.sendMessage(LinkMessage::fromBytes(Bytes{kRead, block}));
        session.startResponseTimer();
    }
    void answer(const LinkMessage& m)
    {
        if (m.size() < 36) return;
        session.stopResponseTimer();
        ++block;
        request();
    }
};

// A memory block answer of the keypad (80, address, bank, 32 data bytes).
Bytes blockAnswer(std::uint8_t start)
{
    Bytes content{80, 0x20, 0x00, 0x00};
    content.resize(36, 0x41);
    return keypadSent(start, content);
}

// A state message with the keypad's ready (0xFE) or busy (0xFF) start, and the few bytes the
// scanner needs behind a frame before it takes it - far fewer than the 50 it waits for while
// nothing waits for the keypad.
Bytes stateMessage(std::uint8_t start)
{
    return basicFrame(start, {0x03, 1, 2, 3, 4}) + idle(8);
}

class PacingTest : public SessionTest
{
protected:
    void startReading(LinkState state)
    {
        openBasicLink();
        reading.state = state;
        session.setRepeatHandler(state, [this] { reading.request(); });
        const LinkRoute route = state == LinkState::EventRead ? LinkRoute::EventReader : LinkRoute::BlockReader;
        session.setRouteHandler(route, [this](const LinkMessage& m, int) { reading.answer(m); });
        reading.request();
        timers.advanceBy(0);
        ASSERT_EQ(port.writes.size(), 1u);
        ASSERT_EQ(session.keypadBusy(), 2);
    }

    // At `atMs`, the keypad's frame.
    void keypadSends(std::int64_t atMs, const Bytes& bytes)
    {
        timers.advanceBy(atMs - timers.nowMs());
        port.inject(bytes);
        timers.advanceBy(0); // the writer's turn
    }

    Bytes request(std::uint8_t block) const { return written({kRead, block}, false); }

    Reading reading{session, LinkState::BlockRead};
};

struct HeldCase
{
    const char* name;
    LinkState state;
    bool byTimeOut; // held by the response timer's repeat rather than by the answer
};

class HeldRequestTest : public PacingTest, public testing::WithParamInterface<HeldCase>
{
};

TEST_P(HeldRequestTest, GoesOutWithTheReadyReportThatFreesTheKeypad)
{
    const HeldCase c = GetParam();
    startReading(c.state);
    std::uint8_t expectedBlock = 0;
    if (c.byTimeOut) {
        // No answer, and the keypad still busy when the repeat is due.
        keypadSends(1400, stateMessage(0xFF) + idle(50));
        timers.advanceBy(1500 - timers.nowMs());
    } else {
        keypadSends(120, blockAnswer(0xFF) + idle(50));
        expectedBlock = 1;
    }
    ASSERT_EQ(session.heldRequest(), c.state);
    EXPECT_EQ(port.writes.size(), 1u);

    // Two ready reports free the keypad; the second one sends the request at that moment, well
    // before the next tick of the connection step and the response timer's repeat.
    keypadSends(1630, stateMessage(0xFE));
    EXPECT_EQ(session.keypadBusy(), 1);
    EXPECT_EQ(port.writes.size(), 1u);
    keypadSends(1637, stateMessage(0xFE));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].atMs, 1637);
    EXPECT_EQ(port.writes[1].bytes, request(expectedBlock));
    EXPECT_FALSE(session.heldRequest());

    // Sent once: further ready reports ask for nothing more.
    keypadSends(1700, stateMessage(0xFE) + stateMessage(0xFE) + stateMessage(0xFE));
    EXPECT_EQ(port.writes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, HeldRequestTest,
    testing::Values(HeldCase{"BlockAnswer", LinkState::BlockRead, false},
                    HeldCase{"BlockRepeat", LinkState::BlockRead, true},
                    HeldCase{"EventAnswer", LinkState::EventRead, false},
                    HeldCase{"EventRepeat", LinkState::EventRead, true}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST_F(PacingTest, AQueuedCommandGoesFirstAndTheHeldRequestWithTheNextReadyReport)
{
    startReading(LinkState::BlockRead);
    session.markPanelIdentified(QStringLiteral("103"));
    keypadSends(100, blockAnswer(0xFF) + idle(50));
    session.queueCommand(LinkMessage(31)); // a key of the keypad window
    keypadSends(300, stateMessage(0xFE) + stateMessage(0xFE));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].bytes, written({31}, false));
    EXPECT_FALSE(session.pendingCommand());
    EXPECT_EQ(session.heldRequest(), LinkState::BlockRead);

    keypadSends(500, stateMessage(0xFE));
    EXPECT_EQ(port.writes.size(), 2u);
    keypadSends(540, stateMessage(0xFE));
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_EQ(port.writes[2].atMs, 540);
    EXPECT_EQ(port.writes[2].bytes, request(1));
}

// An answer cut short (or naming another block) asks for nothing: the block still wanted is
// asked for again when the keypad is ready, as the response timer would later, and only once.
TEST_F(PacingTest, ACutShortAnswerIsAskedForAgainWhenTheKeypadIsReady)
{
    startReading(LinkState::BlockRead);
    timers.advanceBy(100);
    session.deliver(LinkMessage::fromBytes(Bytes{80, 0x20, 0x00}), 0);
    EXPECT_EQ(session.heldRequest(), LinkState::BlockRead);
    keypadSends(400, stateMessage(0xFE) + stateMessage(0xFE));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].atMs, 400);
    EXPECT_EQ(port.writes[1].bytes, request(0));
    timers.advanceBy(1500 - timers.nowMs());
    EXPECT_EQ(port.writes.size(), 2u) << "the response timer restarted with the write";
}

struct EndingCase
{
    const char* name;
    void (*end)(LinkSession& session);
};

class HeldRequestEndingTest : public PacingTest, public testing::WithParamInterface<EndingCase>
{
};

// A reading given up ("Przerwij") or a port closed while its request waits: nothing goes out
// when the keypad is free again.
TEST_P(HeldRequestEndingTest, NothingIsSentForAReadingThatIsOver)
{
    startReading(LinkState::BlockRead);
    keypadSends(100, blockAnswer(0xFF) + idle(50));
    ASSERT_EQ(session.heldRequest(), LinkState::BlockRead);
    GetParam().end(session);
    keypadSends(400, stateMessage(0xFE) + stateMessage(0xFE) + idle(50));
    timers.advanceBy(5000);
    EXPECT_EQ(port.writes.size(), 1u);
    EXPECT_FALSE(session.heldRequest());
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldRequestEndingTest,
                         testing::Values(EndingCase{"Aborted",
                                                    [](LinkSession& s) {
                                                        s.stopResponseTimer();
                                                        s.setLinkState(LinkState::Stop);
                                                    }},
                                         EndingCase{"PortClosed", [](LinkSession& s) { s.closeKeypadPort(); }}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

struct CounterCase
{
    const char* name;
    void (*useLink)(LinkSession& session, FakeLinkPort& port);
    int afterSend;
    int afterWrite;
};

class PacingCounterTest : public SessionTest, public testing::WithParamInterface<CounterCase>
{
};

// Only the keypad link counts: over the relay and the modem a reading's next request goes out
// with the answer that asks for it.
TEST_P(PacingCounterTest, CountsOnlyOnTheKeypadLink)
{
    const CounterCase c = GetParam();
    c.useLink(session, port);
    session.setLinkState(LinkState::BlockRead);
    session.sendMessage(LinkMessage::fromBytes(Bytes{kRead, 0}));
    EXPECT_EQ(session.keypadBusy(), c.afterSend);
    timers.advanceBy(300);
    EXPECT_EQ(session.keypadBusy(), c.afterWrite);
    if (!session.ipLink()) {
        EXPECT_EQ(port.writes.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, PacingCounterTest,
    testing::Values(CounterCase{"Keypad",
                                [](LinkSession& s, FakeLinkPort&) {
                                    ASSERT_TRUE(s.connectKeypad(QStringLiteral("COM3")));
                                    s.useBasicFraming();
                                },
                                3, 2},
                    CounterCase{"Relay",
                                [](LinkSession& s, FakeLinkPort&) {
                                    s.useRelayLink();
                                    s.relay().setSink([](std::span<const std::uint8_t>) {});
                                },
                                0, 0},
                    CounterCase{"Modem",
                                [](LinkSession& s, FakeLinkPort&) {
                                    s.useModemLink();
                                    PortSettingsRecord modemPort = s.modemPort();
                                    modemPort.setPortName(QStringLiteral("COM4"));
                                    s.setModemPort(modemPort);
                                    ASSERT_TRUE(s.openModemPort(false));
                                    s.modem().setComputerIdentifier(QStringLiteral("0011223344"));
                                },
                                0, 0}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

} // namespace
