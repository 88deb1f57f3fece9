/*
 * Checks how received bytes become messages at their handlers: KeypadRing holds the raw bytes, the
 * session scans it for frames, and routeFor picks the receiver from code, body length, link state
 * and the summaries flag. The routing table is tested alone, then with messages delivered
 * directly, then with framed bytes injected at the port or relay, and last the ring by itself.
 * Injected frames are followed by idle bytes, since a frame stays in the ring until enough bytes
 * are pending. The fixture's received list and log show the outcomes.
 */
#include "LinkSessionTestAccess.h"
#include "ByteText.h"
#include "LinkRoute.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// ---- The routing table ----

struct RouteCase
{
    std::uint8_t code;
    // Counts the bytes after the code, so a 14-byte message starting with 26 has a body length of
    // 13.
    int bodyLength;
    LinkState state;
    bool takesSummaries;
    LinkRoute route;
};

class RouteTableTest : public testing::TestWithParam<RouteCase>
{
};

TEST_P(RouteTableTest, EachCodeGoesToItsOwner)
{
    const RouteCase c = GetParam();
    EXPECT_EQ(routeFor(c.code, RouteContext{c.bodyLength, c.state, c.takesSummaries}), c.route)
        << "code " << int(c.code);
}

constexpr auto S = LinkState::Success;
// Code 26 has no fixed owner: a body of 4 is a state message, 7 goes to the keypad, 13 depends on
// the summaries flag and 0 is ignored. Unrouted differs from Ignored in the dispatcher, which logs
// unrouted codes.
INSTANTIATE_TEST_SUITE_P(
    Codes, RouteTableTest,
    testing::Values(
        RouteCase{0, 4, S, false, LinkRoute::StateMessages},
        RouteCase{25, 0, S, false, LinkRoute::StateMessages},
        RouteCase{27, 0, S, false, LinkRoute::StateMessages},
        RouteCase{29, 0, S, false, LinkRoute::StateMessages},
        RouteCase{26, 4, S, false, LinkRoute::StateMessages}, RouteCase{26, 7, S, false, LinkRoute::Keypad},
        RouteCase{26, 13, S, true, LinkRoute::EventReader}, RouteCase{26, 13, S, false, LinkRoute::Ignored},
        RouteCase{26, 0, S, true, LinkRoute::Ignored}, RouteCase{72, 0, S, false, LinkRoute::Troubles},
        RouteCase{84, 47, S, false, LinkRoute::Troubles}, RouteCase{87, 0, S, false, LinkRoute::Troubles},
        RouteCase{94, 0, S, false, LinkRoute::Troubles}, RouteCase{31, 0, S, false, LinkRoute::Keypad},
        RouteCase{34, 0, S, false, LinkRoute::Keypad}, RouteCase{38, 0, S, false, LinkRoute::Keypad},
        RouteCase{44, 0, S, false, LinkRoute::Keypad}, RouteCase{65, 0, S, false, LinkRoute::Keypad},
        RouteCase{74, 0, S, false, LinkRoute::Keypad}, RouteCase{112, 0, S, false, LinkRoute::Keypad},
        RouteCase{127, 0, S, false, LinkRoute::Keypad},
        RouteCase{80, 0, LinkState::EventRead, false, LinkRoute::EventReader},
        RouteCase{86, 0, LinkState::BlockRead, false, LinkRoute::BlockReader},
        RouteCase{83, 0, S, false, LinkRoute::Diagnostics}, RouteCase{96, 0, S, false, LinkRoute::Users},
        RouteCase{100, 0, S, false, LinkRoute::Users}, RouteCase{110, 0, S, false, LinkRoute::Result3},
        RouteCase{111, 0, S, false, LinkRoute::Result2}, RouteCase{30, 0, S, false, LinkRoute::Unrouted},
        RouteCase{35, 0, S, false, LinkRoute::Unrouted}, RouteCase{79, 0, S, false, LinkRoute::Unrouted},
        RouteCase{85, 0, S, false, LinkRoute::Unrouted}, RouteCase{95, 0, S, false, LinkRoute::Unrouted},
        RouteCase{101, 0, S, false, LinkRoute::Unrouted}, RouteCase{109, 0, S, false, LinkRoute::Unrouted}));

// ---- The dispatcher ----

TEST_F(SessionTest, TheDispatcherHandsMessagesToTheirRouteAndLogsUnroutedCodes)
{
    int traffic = 0;
    QObject::connect(&session, &LinkSession::traffic, [&traffic] { ++traffic; });
    // With auto read off and the first reading stage done, the 13-byte summary is wanted and
    // reaches the event reader.
    session.setEventAutoRead(false);
    session.setFirstReadingStageDone(true);
    session.deliver(LinkMessage::fromBytes(Bytes{26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), 13);
    session.setLinkState(LinkState::BlockRead);
    session.deliver(LinkMessage::fromBytes(Bytes{81, 0x20, 0x00, 0x01}), 0);
    session.deliver(LinkMessage::fromBytes(Bytes{0x1E, 0x01}), 0);
    // Auto read on again: the same summary now reaches no handler and leaves no log line, yet it
    // still sets bodyLength and counts as the fourth traffic signal.
    session.setEventAutoRead(true);
    session.deliver(LinkMessage::fromBytes(Bytes{26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), 13);

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].route, LinkRoute::EventReader);
    EXPECT_EQ(received[0].bodyLength, 13);
    EXPECT_EQ(received[1].route, LinkRoute::BlockReader);
    EXPECT_EQ(received[1].message, (Bytes{81, 0x20, 0x00, 0x01}));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("_____________RX:_____1E")});
    EXPECT_EQ(session.bodyLength(), 13);
    EXPECT_EQ(traffic, 4) << "every message delivered blinks the link indicator, routed or not";
}

TEST_F(SessionTest, ATerminalMarkIsReportedAndClearedBeforeRouting)
{
    openBasicLink();
    // Prefix 0x80 (bit 1 clear) marks the terminal mode; command 118 carries the LEDs.
    port.inject(basicFrame(0xFE, {0x80, 118, 1, 2, 3, 4, 5, 6}) + idle(50));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].route, LinkRoute::Keypad);
    EXPECT_EQ(received[0].message, (Bytes{118, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(session.terminalOn());
    EXPECT_TRUE(logHas(QStringLiteral("TERMINAL ON")));
}

TEST_F(SessionTest, OnTheModemLinkEachAnswerIsFollowedByThePoll)
{
    int polls = 0;
    session.setRepeatHandler(LinkState::Online, [&polls] { ++polls; });
    session.useModemLink();
    session.setLinkState(LinkState::Online);
    session.deliver(LinkMessage::fromBytes(Bytes{111, 0x00, 0x6F}), 0);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(received.size(), 1u);
}

// ---- Scanning the ring ----

TEST_F(SessionTest, AFrameIsTakenOnlyOnce50BytesArePending)
{
    openBasicLink();
    const Bytes frame = basicFrame(0xFE, {0x03, 1, 2, 3, 4});
    port.inject(frame + idle(3));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(session.ring().pending(), frame.size() + 3);
    // Brings the ring to 49 pending bytes, as 3 idle bytes are there already and frame.size() + 3
    // + 50 - frame.size() - 4 = 49. The next single byte completes the 50.
    port.inject(idle(50 - frame.size() - 4));
    EXPECT_TRUE(received.empty());
    port.inject(idle(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, (Bytes{0x03, 1, 2, 3, 4}));
    EXPECT_EQ(received[0].bodyLength, 4);
}

TEST_F(SessionTest, KeypadReadyReportsPaceTheLink)
{
    openBasicLink();
    session.sendMessage(LinkMessage::fromBytes(Bytes{0x09}));
    // Sending sets the count to 3 and the actual write, which runs on the timer, takes it to 2;
    // the remaining two steps have to come from the keypad.
    EXPECT_EQ(session.keypadBusy(), 3);
    timers.advanceBy(0);
    EXPECT_EQ(session.keypadBusy(), 2);
    // A not-ready start (0xFF) changes nothing; each ready start (0xFE) lowers it down to 0.
    const std::vector<std::pair<std::uint8_t, int>> steps{{0xFF, 2}, {0xFE, 1}, {0xFE, 0}, {0xFE, 0}};
    for (const auto& [start, expected] : steps) {
        port.inject(basicFrame(start, {0x03, 1, 2, 3, 4}) + idle(50));
        EXPECT_EQ(session.keypadBusy(), expected) << "start " << int(start);
    }
    EXPECT_EQ(received.size(), steps.size());

    // Extended framing: bit 7 of the status byte says not ready.
    LinkSessionTestAccess::setExtendedFraming(session, true);
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    // 0x85 has bit 7 set and leaves the count at 2, while 0x05 has it clear and lowers it to 1.
    port.inject(extendedFrame({0x03, 1, 2, 3, 4, 0x85}) + idle(50));
    EXPECT_EQ(session.keypadBusy(), 2);
    port.inject(extendedFrame({0x03, 1, 2, 3, 4, 0x05}) + idle(50));
    EXPECT_EQ(session.keypadBusy(), 1);
}

TEST_F(SessionTest, ExtendedFramesAreLoggedAndRenewTheProbeCredit)
{
    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    port.inject(extendedFrame({0x1A, 1, 2, 3, 4, 5, 6, 7, 0x2B}) + idle(50));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].route, LinkRoute::Keypad);
    // Nine bytes were framed, but the code and the closing status byte are not part of the body.
    // The status 0x2B appears in the log as decimal 43.
    EXPECT_EQ(received[0].bodyLength, 7);
    EXPECT_EQ(session.probeCredit(), 10);
    EXPECT_TRUE(logHas(QStringLiteral("--NEW-RS------>1A / 43")));
}

TEST_F(SessionTest, TheKeypadVersionAnswerEndsTheProbeAndIsNotDelivered)
{
    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    // The version bytes are read as hex digits: 02 1C gives 2.1C and 20 26 05 11 gives 2026-05-11.
    // The answer is consumed by the probe, so code 111 does not reach its usual Result2 route.
    port.inject(extendedFrame({111, 0x00, 0x02, 0x1C, 0x20, 0x26, 0x05, 0x11, 0x00}) + idle(50));
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(session.keypadProbeDone());
    EXPECT_TRUE(session.extendedFraming());
    EXPECT_EQ(session.keypadVersionText(), QStringLiteral("2.1C 2026-05-11"));
    EXPECT_TRUE(logHas(QStringLiteral("KPD VER: 2.1C 2026-05-11")));
    EXPECT_EQ(session.probeCredit(), 10);
}

TEST_F(SessionTest, BadFramesAreLoggedAndSkipped)
{
    openBasicLink();
    Bytes bad = basicFrame(0xFE, {0x03, 1, 2, 3, 4});
    // One flipped bit in the last byte spoils the check; the good frame right behind must still be
    // found, so the scanner may not drop it along with the bad one.
    bad.back() ^= 0x01;
    port.inject(bad + basicFrame(0xFE, {0x05, 9, 8, 7, 6}) + idle(50));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, (Bytes{0x05, 9, 8, 7, 6}));
    EXPECT_EQ(logCount(QStringLiteral("----------------")), 2);
    EXPECT_EQ(log.lines().filter(QStringLiteral("BAD CRC: FE:03:")).size(), 1);

    LinkSessionTestAccess::setExtendedFraming(session, true);
    Bytes badExtended = extendedFrame({0x05, 1, 2, 3, 4, 0x00});
    badExtended[4] ^= 0x01;
    port.inject(badExtended + extendedFrame({0x06, 1, 2, 3, 4, 0x00}) + idle(50));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].message, (Bytes{0x06, 1, 2, 3, 4, 0x00}));
    EXPECT_EQ(log.lines().filter(QStringLiteral("BAD CRC FF FF 05 ")).size(), 1);
}

// A stream of basic frames with garbage between them, as one keypad might send it.
struct Stream
{
    Bytes bytes;
    std::vector<Bytes> messages;
};

// Builds the wire bytes and the messages expected from them in one pass. The same seed gives the
// same stream, so a failing case can be repeated. Noise of seven bytes goes in front of frames 0,
// 3, 6 and so on.
Stream keypadStream(int frames, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Stream s;
    for (int i = 0; i < frames; ++i) {
        if (i % 3 == 0) {
            // Noise after a frame: 0xFF then bytes below any start byte, the first of them an
            // unknown command, so the scanner sees a false start and has to skip it.
            s.bytes = s.bytes + Bytes{0xFF, 0x1E};
            for (int g = 0; g < 5; ++g)
                s.bytes.push_back(static_cast<std::uint8_t>(random() % 0xFE));
        }
        // Both varying bytes stay below 0xFE, the lowest start byte: b ends at 0xEF and a follows
        // the frame number, which holds for up to 254 frames.
        const auto a = static_cast<std::uint8_t>(i);
        const auto b = static_cast<std::uint8_t>(random() % 0xF0);
        const Bytes frame =
            basicFrame(0xFE, {0x1B, a, b, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
        s.bytes = s.bytes + frame;
        s.messages.push_back(Bytes{0x1B, a, b, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    }
    // Without this tail the last frame could stay below the 50 pending bytes and never be
    // delivered.
    s.bytes = s.bytes + idle(60);
    return s;
}

std::vector<Bytes> deliveredMessages(const std::vector<Received>& received)
{
    std::vector<Bytes> out;
    for (const auto& r : received)
        out.push_back(r.message);
    return out;
}

TEST_F(SessionTest, ABurstLongerThanTheRingLosesNoFrame)
{
    openBasicLink();
    const Stream s = keypadStream(80, 7); // about 1.8 kB: two device reads, several ring fills
    ASSERT_GT(s.bytes.size(), 3 * KeypadRing::kSize);
    port.inject(s.bytes);
    EXPECT_EQ(deliveredMessages(received), s.messages);
    EXPECT_LE(session.ring().pending(), KeypadRing::kMaxPending);
}

TEST_F(SessionTest, ReadsSplitAnywhereDeliverTheSameMessages)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        received.clear();
        openBasicLink();
        const Stream s = keypadStream(30, seed);
        std::mt19937 random(seed);
        std::size_t at = 0;
        while (at < s.bytes.size()) {
            // Pieces run from 1 to 40 bytes, so none alone reaches the 50-byte threshold and
            // frames are cut at arbitrary places; the minimum keeps the last piece inside the
            // stream.
            const std::size_t n = std::min<std::size_t>(1 + random() % 40, s.bytes.size() - at);
            port.inject(std::span(s.bytes).subspan(at, n));
            at += n;
        }
        EXPECT_EQ(deliveredMessages(received), s.messages);
    }
}

TEST_F(SessionTest, RelayBytesAreScannedFrom20PendingBytes)
{
    session.useRelayLink();
    const Bytes frame = basicFrame(0xFE, {0x03, 1, 2, 3, 4});
    // Leaves 19 bytes pending, one short of the relay's threshold.
    session.receiveRelayBytes(frame + idle(20 - frame.size() - 1));
    EXPECT_TRUE(received.empty());
    session.receiveRelayBytes(idle(1));
    EXPECT_EQ(received.size(), 1u);
}

// ---- The ring itself ----

TEST(KeypadRing, HoldsAtMost511BytesAndWrapsItsPositions)
{
    KeypadRing ring;
    Bytes fill(600);
    for (std::size_t i = 0; i < fill.size(); ++i)
        fill[i] = static_cast<std::uint8_t>(i);
    // The positions run modulo 512 and one place stays free, so that a full ring differs from an
    // empty one; 511 of the 600 bytes are taken.
    EXPECT_EQ(ring.append(fill), 511u);
    EXPECT_EQ(ring.pending(), 511u);
    EXPECT_EQ(ring.room(), 0u);
    EXPECT_EQ(ring.append(fill), 0u); // never over unread bytes

    // Leaves 11 unread bytes. The 89 appended next wrap the write position to 600 % 512 = 88,
    // while the read position stays at 500, so the 100 unread bytes lie across the end.
    ring.consume(500);
    EXPECT_EQ(ring.append(std::span(fill).subspan(511, 89)), 89u);
    EXPECT_EQ(ring.pending(), 100u);
    EXPECT_EQ(ring.readPos(), 500);
    EXPECT_EQ(ring.writePos(), (511 + 89) % 512);
    EXPECT_EQ(ring.unread(), Bytes(fill.begin() + 500, fill.end()));

    ring.consume(1000); // more than pending: empties
    EXPECT_EQ(ring.pending(), 0u);
    ring.clear();
    EXPECT_EQ(ring.readPos(), 0);
    EXPECT_EQ(ring.writePos(), 0);
}

} // namespace
