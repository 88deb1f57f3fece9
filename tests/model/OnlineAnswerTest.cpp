/*
 * Puts bytes into a fake link's buffer and checks how the exchange finds, verifies and decodes the
 * panel's online frames. Each test looks at what was decoded, what is left in the buffer and the
 * exact order of calls on the link, since that order decides whether the next request goes out. An
 * incomplete frame waits for more bytes, a damaged one is dropped, and a good one is either
 * decoded as a record or delivered as a carried message. Short answers go through a separate entry
 * point, which leaves anything it does not recognise in the buffer.
 */
#include "FakeOnlineLink.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;
using namespace tolvex::test;

namespace {

using Calls = std::vector<std::string>;

const Bytes kStatus = {0x30, 0x59, 0x23, 0x14, 0x06, 0x26, 0x40};

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A message 99 (11 bytes), which the exchange hands to the receive dispatcher.
Bytes message99()
{
    return {99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

// Inherits the rig so that test bodies can use link and exchange directly. Tests that run many
// cases from a fresh state build their own OnlineRig instead.
class OnlineAnswers : public testing::Test, protected OnlineRig
{
protected:
    // Replaces the whole buffer and clears the recorded calls, but not the logs, the delivered
    // messages or the decoded status, which carry over from one call to the next within a test.
    void receive(const Bytes& bytes)
    {
        link.buffer = bytes;
        link.calls.clear();
        exchange.onOnlineFrame();
    }
    KeypadStatusBlock expectedStatus() const
    {
        KeypadStatusBlock block{};
        std::copy(kStatus.begin(), kStatus.end(), block.begin());
        return block;
    }
};

TEST_F(OnlineAnswers, LiteralStatusRecordIsTakenAndRemoved)
{
    // Seed 0x2D puts both twists of the scrambler into this frame (offsets 5 and 14).
    const Bytes frame = {0x01, 0x01, 0x6F, 0x6C, 0x2D, 0x3B, 0x56, 0x01, 0xF6, 0xEA,
                         0x6E, 0xED, 0xC8, 0x74, 0x0E, 0xA5, 0x92, 0xDA, 0xFF};
    // The other tests build their frames with recordFrame, so it is first held against bytes
    // written out by hand. An error shared by builder and decoder would otherwise go unnoticed.
    EXPECT_EQ(recordFrame(0x1A, kStatus, 0x2D), frame)
        << "the test's frame builder disagrees with the literal";
    receive(frame);
    EXPECT_EQ(exchange.keypadStatusBlock(), expectedStatus());
    EXPECT_TRUE(link.buffer.empty());
    EXPECT_TRUE(link.logs.contains(QStringLiteral("ONLINE: są dane: 00/1A")));
    EXPECT_TRUE(link.logs.contains(QStringLiteral("ONLINE: CRC OK!")));
}

TEST_F(OnlineAnswers, EverySeedDescrambles)
{
    Bytes payload(36, 0);
    payload[0] = 0x01;  // zone 1 violated
    payload[35] = 0x80; // zone 32 with a long violation trouble
    for (int seed = 0; seed < 256; ++seed) {
        // A new rig for each seed: flags left by the previous seed would let a failed decoding
        // pass.
        OnlineRig rig;
        rig.link.identified = false; // no request: only the decoding is looked at
        rig.link.buffer = recordFrame(0x80, payload, static_cast<std::uint8_t>(seed));
        rig.exchange.onOnlineFrame();
        ASSERT_TRUE(rig.live.zone(1, ZoneFlag::Violated)) << "seed " << seed;
        ASSERT_TRUE(rig.live.zone(32, ZoneFlag::TroubleLongViolation)) << "seed " << seed;
        ASSERT_TRUE(rig.link.buffer.empty()) << "seed " << seed;
    }
}

TEST_F(OnlineAnswers, BufferWithoutACompleteFrameWaits)
{
    const Bytes status = recordFrame(0x1A, kStatus);
    const Bytes junk = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
    // The field dropped is how many bytes are taken off the front; what remains must be unchanged.
    struct Case
    {
        const char* name;
        Bytes buffer;
        std::size_t dropped;
    };
    // Twelve bytes of junk shrink to their last 8, while a start of another kind of frame keeps
    // everything before it. In the incomplete head case the buffer has 13 bytes, enough in total,
    // but only 11 of them belong to the frame.
    const Case cases[] = {
        {"fewer than 12 bytes", Bytes(status.begin(), status.begin() + 11), 0},
        {"no frame start", junk, 4},
        {"only a block answer's start", join({junk, {0x01, 0x01, 'r', 'd'}}), 0},
        {"only a 'w' frame's start", join({junk, {0x01, 0x01, 'w'}}), 0},
        {"head not yet complete", join({{0x55, 0x55}, Bytes(status.begin(), status.begin() + 11)}), 0},
        {"body not yet complete", Bytes(status.begin(), status.end() - 1), 0},
        {"count 255, not taken", panelFrame("ol", 255, 0, {}, 0x11), 0},
    };
    for (const Case& c : cases) {
        receive(c.buffer);
        EXPECT_EQ(link.buffer,
                  Bytes(c.buffer.begin() + static_cast<std::ptrdiff_t>(c.dropped), c.buffer.end()))
            << c.name;
        // Waiting means that the timer is started again, with no new request and no time-out
        // handling.
        EXPECT_EQ(link.calls.back(), "start") << c.name;
        EXPECT_EQ(link.count("send") + link.count("timeOut"), 0) << c.name;
        EXPECT_EQ(exchange.keypadStatusBlock(), KeypadStatusBlock{}) << c.name;
    }
}

TEST_F(OnlineAnswers, EveryTruncationOfAFrameWaitsAndTheWholeFrameIsTaken)
{
    const Bytes frame = recordFrame(0x1A, kStatus, 0x77);
    // Stops one byte short of the full length, so each prefix is tried against the same exchange.
    // None may lose a byte or leave a trace that spoils the whole frame at the end.
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        receive(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut)));
        ASSERT_EQ(link.buffer.size(), cut);
        ASSERT_EQ(exchange.keypadStatusBlock(), KeypadStatusBlock{}) << "cut at " << cut;
    }
    receive(frame);
    EXPECT_EQ(exchange.keypadStatusBlock(), expectedStatus());
}

TEST_F(OnlineAnswers, BadCheckDropsIntoTheFrameSoTheNextSearchPassesIt)
{
    // With identification outstanding no request goes out, so the buffer is not cleared and the
    // remaining bytes can be counted.
    link.identified = false;
    Bytes bad = recordFrame(0x1A, kStatus);
    // One flipped bit inside the frame is enough to fail the check.
    bad[12] ^= 0x40;
    const Bytes good = recordFrame(0x1A, {1, 2, 3, 4, 5, 6, 7});
    const Bytes junk = {0x01, 0x01, 'z', 'z', 0x00};
    receive(join({junk, bad, good}));
    EXPECT_EQ(exchange.keypadStatusBlock(), KeypadStatusBlock{});
    EXPECT_TRUE(link.logs.contains(QStringLiteral("ONLINE: bad crc")));
    // The five junk bytes and the first three of the bad frame are gone: 5 + 19 + 19 = 43 bytes
    // become 35. What is left begins with the second tag letter, so the next search cannot match
    // the same start again and reaches the good frame behind it.
    EXPECT_EQ(link.buffer.size(), bad.size() - 3 + good.size());
    EXPECT_EQ(link.calls.back(), "start");

    link.calls.clear();
    // Called directly, since receive() would overwrite the bytes left over from the first pass.
    exchange.onOnlineFrame();
    EXPECT_EQ(exchange.keypadStatusBlock(), (KeypadStatusBlock{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(link.buffer.empty());
}

TEST_F(OnlineAnswers, FrameAfterStrayBytesIsTakenAndTheNextOneStays)
{
    link.identified = false; // a request would empty the buffer
    const Bytes first = recordFrame(0x1A, kStatus, 0x03);
    const Bytes second = wrappedFrame(message99(), 0x04);
    receive(join({{0x01, 0x01, 'x'}, first, second}));
    EXPECT_EQ(exchange.keypadStatusBlock(), expectedStatus());
    EXPECT_EQ(link.buffer, second);
    // The second frame needs a call of its own, because one call handles one frame.
    exchange.onOnlineFrame();
    ASSERT_EQ(link.delivered.size(), 1U);
    EXPECT_TRUE(link.buffer.empty());
}

TEST_F(OnlineAnswers, RecordKeepsTheExchangeGoingBeforeItIsDecoded)
{
    struct Case
    {
        const char* name;
        bool identified;
        bool loggedIn;
        int state;
        Calls calls;
    };
    // State 6 goes through the time-out path instead of sending a new request. An unanswered
    // identification holds the request back only while somebody is logged in, as the last row
    // shows.
    const Case cases[] = {
        {"polling", true, true, 5, {"silence", "clear", "send", "start"}},
        {"user operation", true, true, 6, {"silence", "timeOut", "start"}},
        {"identification outstanding", false, true, 5, {"silence", "start"}},
        {"nobody logged in", false, false, 5, {"silence", "clear", "send", "start"}},
    };
    for (const Case& c : cases) {
        OnlineRig rig;
        rig.link.identified = c.identified;
        rig.link.loggedIn = c.loggedIn;
        rig.link.state = c.state;
        rig.link.buffer = recordFrame(0x1A, kStatus);
        rig.exchange.onOnlineFrame();
        EXPECT_EQ(rig.link.calls, c.calls) << c.name;
        // The status must arrive in all four rows, also where the buffer was cleared for the next
        // request. Decoding straight from the buffer after that point would fail here.
        EXPECT_EQ(rig.exchange.keypadStatusBlock(), expectedStatus()) << c.name;
        EXPECT_TRUE(rig.link.buffer.empty()) << c.name;
    }
}

TEST_F(OnlineAnswers, CarriedMessageThenTheExchangeGoesOnByState)
{
    struct Case
    {
        const char* name;
        bool identified;
        int state;
        Calls calls;
        bool frameStays;
    };
    // Unlike a record, a message is handed over before the exchange goes on, so deliver comes
    // ahead of any clear or send.
    const Case cases[] = {
        {"polling", true, 5, {"silence", "deliver", "clear", "send", "start"}, false},
        // The repeat of the user operation empties the buffer when it sends.
        {"user operation", true, 6, {"silence", "deliver", "timeOut"}, true},
        {"identification outstanding", false, 5, {"silence", "deliver", "start"}, false},
    };
    for (const Case& c : cases) {
        OnlineRig rig;
        rig.link.identified = c.identified;
        rig.link.state = c.state;
        const Bytes frame = wrappedFrame(message99());
        rig.link.buffer = frame;
        rig.exchange.onOnlineFrame();
        EXPECT_EQ(rig.link.calls, c.calls) << c.name;
        EXPECT_EQ(rig.link.buffer, c.frameStays ? frame : Bytes{}) << c.name;
        ASSERT_EQ(rig.link.delivered.size(), 1U) << c.name;
        EXPECT_EQ(rig.link.delivered[0].first, LinkMessage::fromBytes(message99())) << c.name;
    }
}

TEST_F(OnlineAnswers, UserRecordEndsTheHandlingAtOnce)
{
    Bytes record(65, 0x31);
    record[0] = 100;
    LinkMessage got;
    OnlineHandlers handlers;
    handlers.userRecord = [&](const LinkMessage& m) { got = m; };
    exchange.setHandlers(handlers);
    const Bytes frame = wrappedFrame(record);
    receive(frame);
    EXPECT_EQ(got, LinkMessage::fromBytes(record));
    // No request, no timer start and no clearing follow the handler, and the frame itself stays in
    // the buffer.
    EXPECT_EQ(link.calls, Calls{"silence"});
    EXPECT_EQ(link.buffer, frame);
}

TEST_F(OnlineAnswers, RecordFFAsksForTheRequestAgainWithAFreshInterval)
{
    link.state = 6;
    receive(recordFrame(0xFF, {}));
    // The outer calls silence, timeOut and start are those of any record in state 6. The stop,
    // start and timeOut between them are what record FF adds: the interval begins anew and the
    // request is repeated.
    EXPECT_EQ(link.calls, (Calls{"silence", "timeOut", "stop", "start", "timeOut", "start"}));
}

TEST_F(OnlineAnswers, RandomBytesNeverGrowTheBufferOrSend)
{
    // A fixed seed gives the same bytes on every run, so a failing round number can be reproduced.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(rng() % 300);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        // Plant frame starts with random heads so that lengths, counts and codes are exercised.
        for (std::size_t at = rng() % 8; at + 4 < bytes.size(); at += 1 + rng() % 60) {
            bytes[at] = bytes[at + 1] = 0x01;
            bytes[at + 2] = 'o';
            bytes[at + 3] = 'l';
        }
        link.identified = false;
        receive(bytes);
        ASSERT_LE(link.buffer.size(), bytes.size()) << "round " << round;
        ASSERT_EQ(link.count("send"), 0) << "round " << round;
        // Runs the short answer search over whatever the frame search left behind. Its result is
        // not compared, as random bytes have no expected answer.
        exchange.onShortAnswer();
    }
}

// Short answers ---------------------------------------------------------------------------------

class ShortAnswers : public OnlineAnswers
{
protected:
    // Returns whether a short answer was recognised and acted on.
    bool answer(const Bytes& bytes)
    {
        link.buffer = bytes;
        link.calls.clear();
        return exchange.onShortAnswer();
    }
};

TEST_F(ShortAnswers, NgRepeatsTheRequestAtOnce)
{
    // Hand-scrambled with seed 0: bytes 5 to 9 are the table's first five bytes.
    const Bytes literal = {0x01, 0x01, 0x6E, 0x67, 0x00, 0xBE, 0xE8, 0x16, 0x3D, 0x27, 0x09, 0xFF};
    // A stray byte stands on each side. The answer is found behind the first, and the whole buffer
    // is emptied, the byte after it included.
    EXPECT_TRUE(answer(join({{0x33}, literal, {0x01}})));
    EXPECT_EQ(link.calls, (Calls{"clear", "stop", "start", "timeOut"}));
    EXPECT_TRUE(link.buffer.empty());
    EXPECT_EQ(link.state, 5);
}

TEST_F(ShortAnswers, RejectedIdentifierStopsTheLinkWithTheWarning)
{
    QString warning;
    OnlineHandlers handlers;
    handlers.identifierRejected = [&](const QString& text) { warning = text; };
    exchange.setHandlers(handlers);
    for (const char* tag : {"h?", "i?"}) {
        for (const std::uint8_t seed : {0x00, 0x2D, 0x36, 0xFF}) {
            // An accepted rejection leaves the link in state 1, so the state must be set back
            // before the next seed.
            link.state = 5;
            warning.clear();
            // Both tags must be recognised whatever seed scrambled the frame, with the same
            // warning for each.
            EXPECT_TRUE(answer(panelFrame(tag, 0, 0, {}, seed))) << tag << " seed " << int(seed);
            EXPECT_EQ(link.state, 1);
            EXPECT_TRUE(link.buffer.empty());
            EXPECT_EQ(warning, QStringLiteral("IDENTYFIKATOR KOMUNIKACJ KOMPUTERA JEST \r"
                                              "   NIEZGODNY Z DANYMI W CENTRALI.\r"
                                              " Dalsza komunikacja jest niemożliwa."));
        }
    }
}

// False must mean that nothing was touched, neither buffer, calls nor state. The last case is why
// this matters: an ordinary record frame has to remain for onOnlineFrame.
TEST_F(ShortAnswers, BadIncompleteOrForeignAnswersAreLeftAlone)
{
    Bytes bad = panelFrame("ng", 0, 0, {}, 0x10);
    bad[7] ^= 0x01;
    const Bytes ng = panelFrame("ng", 0, 0, {}, 0x10);
    const Bytes cases[] = {
        bad,
        Bytes(ng.begin(), ng.end() - 1),
        panelFrame("na", 0, 0, {}, 0x10),
        recordFrame(0x1A, kStatus),
    };
    for (const Bytes& c : cases) {
        EXPECT_FALSE(answer(c));
        EXPECT_EQ(link.buffer, c);
        EXPECT_TRUE(link.calls.empty());
        EXPECT_EQ(link.state, 5);
    }
    // A good answer behind a bad one is still found.
    EXPECT_TRUE(answer(join({bad, panelFrame("i?", 0, 0, {}, 0x20)})));
    // State 1 shows that the second answer was acted on, so a failed check moves the search on and
    // does not end it.
    EXPECT_EQ(link.state, 1);
}

} // namespace
