/*
 * Checks the extended scan, whose frames open with 0xFF 0xFF, close with 0xFF 0x99 and carry four
 * check bytes before that end. Most frames are made by the program's own frame builder, put into a
 * TestRing and scanned in one step with extended() or in a run with drainExtended(). A few are
 * written out as literals, so builder and scanner cannot agree on a wrong format unnoticed.
 * Several tests turn on the window of 250 bytes in which the scanner looks for a frame's end.
 */
#include "KeypadFrame.h"
#include "KeypadScanner.h"
#include "TestRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tolvex;
using tolvex::test::messagesOf;
using tolvex::test::TestRing;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const LinkMessage& m)
{
    return Bytes(m.bytes().begin(), m.bytes().end());
}

// What the keypad sends for content (optional prefix, command, body, status byte): the same
// framing the program writes, the status byte being part of the checked message.
Bytes keypadSent(const Bytes& content)
{
    const KeypadFrame frame = buildKeypadFrame(LinkMessage::fromBytes(content), true);
    return Bytes(frame.bytes().begin(), frame.bytes().end());
}

// Puts together command, body and status, so the content is bodySize + 2 bytes long. The remainder
// keeps body bytes below 0xF0, but the status is taken as given and may be 0xFF.
Bytes filled(std::uint8_t command, std::size_t bodySize, std::uint8_t status)
{
    Bytes out{command};
    for (std::size_t i = 0; i < bodySize; ++i)
        out.push_back(static_cast<std::uint8_t>((0x21 + 7 * i) % 0xF0)); // no 0xFF: no stuffing
    out.push_back(status);
    return out;
}

// Content 01 02 03, then the check 9D CE 90 4E, then the end marker: 2 + 3 + 4 + 2 = 11 bytes.
// Unlike a basic message, the delivered one keeps its last byte, which is also reported as status.
TEST(ScanExtended, LiteralFrame)
{
    TestRing ring;
    ring.append({0xFF, 0xFF, 0x01, 0x02, 0x03, 0x9D, 0xCE, 0x90, 0x4E, 0xFF, 0x99});
    const ScanResult r = ring.extended();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), (Bytes{0x01, 0x02, 0x03}));
    EXPECT_EQ(r.status, 0x03);
    EXPECT_TRUE(r.keypadReady);
    EXPECT_EQ(r.consumed, 11u);
    EXPECT_TRUE(r.diagnostics.isEmpty());
}

struct RoundTripCase
{
    const char* name;
    Bytes content; // command, body, status
    // Leaves out command and status, and is 0 for the commands expected without a reported form,
    // whatever their body size.
    std::uint8_t bodyLength;
};

class ScanExtendedRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(ScanExtendedRoundTrip, DeliversWhatTheFrameCarries)
{
    const RoundTripCase& c = GetParam();
    const Bytes frame = keypadSent(c.content);
    ASSERT_FALSE(frame.empty());
    TestRing ring;
    ring.append(frame);
    const ScanResult r = ring.extended();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), c.content);
    EXPECT_EQ(r.status, c.content.back());
    // Readiness comes from bit 7 of the status and not from the start bytes as in the basic
    // protocol.
    EXPECT_EQ(r.keypadReady, (c.content.back() & 0x80) == 0);
    EXPECT_EQ(r.bodyLength, c.bodyLength);
    // The size is taken from the built frame because 0xFF bytes in the content make it longer than
    // the plain sum.
    EXPECT_EQ(r.consumed, frame.size());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScanExtendedRoundTrip,
    testing::Values(RoundTripCase{"state_short", filled(5, 4, 0x00), 4},
                    RoundTripCase{"state_long_busy", filled(5, 5, 0x80), 5},
                    RoundTripCase{"command0_with_ff", {0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x12, 0x3F}, 5},
                    RoundTripCase{"state24_short", filled(24, 4, 0x01), 4},
                    RoundTripCase{"state23_single", filled(23, 4, 0x01), 0},
                    RoundTripCase{"status26_4", filled(26, 4, 0x02), 4},
                    RoundTripCase{"status26_7", filled(26, 7, 0x02), 7},
                    RoundTripCase{"status26_13", filled(26, 13, 0x02), 13},
                    RoundTripCase{"trouble84_47", filled(84, 47, 0x00), 47},
                    RoundTripCase{"trouble84_48", filled(84, 48, 0x00), 48},
                    RoundTripCase{"trouble90_47", filled(90, 47, 0x00), 47},
                    RoundTripCase{"result111", filled(111, 2, 0x00), 0},
                    RoundTripCase{"identification34", filled(34, 14, 0x00), 0},
                    RoundTripCase{"status_ff", filled(118, 6, 0xFF), 0},
                    // 2 + 242 + 4 + 2: the longest frame whose end lies in the scanner's window.
                    RoundTripCase{"longest", filled(115, 240, 0x00), 0}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// 0xFE has bit 1 set and leaves the command at 0x05; 0xA1 is 1010 0001 in binary, has it clear and
// gives 0x85. The prefix is counted neither in the message nor in bodyLength.
TEST(ScanExtended, PrefixByteIsDroppedAndItsBit1DecidesBit7)
{
    for (const auto& [prefix, command] :
         {std::pair<std::uint8_t, std::uint8_t>{0x80, 0x85}, {0x82, 0x05}, {0xFE, 0x05}, {0xA1, 0x85}}) {
        SCOPED_TRACE(static_cast<int>(prefix));
        TestRing ring;
        ring.append(keypadSent({prefix, 0x05, 0x11, 0x12, 0x13, 0x14, 0x00}));
        const ScanResult r = ring.extended();
        ASSERT_EQ(r.kind, ScanKind::Message);
        EXPECT_EQ(bytesOf(r.message), (Bytes{command, 0x11, 0x12, 0x13, 0x14, 0x00}));
        EXPECT_EQ(r.bodyLength, 4);
    }
}

// The 44 arrives in a single pass here, without the rescan that the basic scan needs. The second
// frame has the prefix 0x80, so bit 7 is added on top of the new command.
TEST(ScanExtended, ShortForm34IsDeliveredAs44)
{
    TestRing ring;
    ring.append(keypadSent({34, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}));
    ring.append(keypadSent({0x80, 34, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}));
    const auto messages = messagesOf(ring.drainExtended());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(bytesOf(messages[0].message), (Bytes{44, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00}));
    EXPECT_EQ(messages[1].message.command(), 44 | 0x80);
}

// In the text the third byte is written in decimal and the following ones as two hex digits each:
// 0C 0A gives 12.0A, and 20 24 05 17 gives 2024-05-17. The second byte, 0x00 or 0x99, does not
// show up. The same command 0x6F, that is 111, with two body bytes is an ordinary message in the
// round trip cases.
TEST(ScanExtended, KeypadVersionAnswer)
{
    struct Case
    {
        Bytes content;
        const char* text;
    };
    for (const Case& c : {Case{{0x6F, 0x00, 0x02, 0x15, 0x20, 0x24, 0x05, 0x17, 0x00}, "2.15 2024-05-17"},
                          Case{{0x6F, 0x99, 0x0C, 0x0A, 0x01, 0x02, 0xFF, 0xB0, 0x80}, "12.0A 0102-FF-B0"}}) {
        TestRing ring;
        const Bytes frame = keypadSent(c.content);
        ring.append(frame);
        const ScanResult r = ring.extended();
        ASSERT_EQ(r.kind, ScanKind::KeypadVersion);
        EXPECT_EQ(r.keypadVersionText, QString::fromLatin1(c.text));
        EXPECT_EQ(r.consumed, frame.size());
        EXPECT_EQ(r.keypadReady, (c.content.back() & 0x80) == 0);
    }
}

TEST(ScanExtended, SkipsToAValidStart)
{
    const Bytes frame = keypadSent(filled(3, 5, 0x00));
    TestRing ring;
    // 0xFF 0xFF followed by 0x9A or by 0xFF is no start.
    ring.append({0x00, 0xFF, 0xFF, 0x9A, 0xFF, 0xFF, 0xFF});
    ring.append(frame);
    const ScanResult r = ring.extended();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(r.message.command(), 3);
    // The last three garbage bytes and the frame's first two make a run of five 0xFF. Only the
    // final pair is followed by something other than 0xFF, so exactly 7 bytes precede the start.
    EXPECT_EQ(r.consumed, 7 + frame.size());
}

// The last check byte is 4F instead of 4E. Only one byte is consumed, so the scan goes on inside
// the rejected frame in case a real start lies there; here none does, and draining finds no
// message.
TEST(ScanExtended, FailedCheckIsLoggedWithTheWindow)
{
    TestRing ring;
    ring.append({0xFF, 0xFF, 0x01, 0x02, 0x03, 0x9D, 0xCE, 0x90, 0x4F, 0xFF, 0x99});
    const ScanResult r = ring.extended();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 1u);
    EXPECT_EQ(r.diagnostics, QStringList{QStringLiteral("BAD CRC FF FF 01 02 03 9D CE 90 4F FF 99 ")});
    EXPECT_TRUE(messagesOf(ring.drainExtended()).empty());
}

// Two bytes stand between start and end, fewer than the four of the check. This has to be caught
// before the check is separated from the content, or the content length would drop below zero.
TEST(ScanExtended, ContentShorterThanTheCheckFails)
{
    TestRing ring;
    ring.append({0xFF, 0xFF, 0x01, 0x02, 0xFF, 0x99});
    const ScanResult r = ring.extended();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 1u);
}

TEST(ScanExtended, CheckedFrameWithoutCommandAndStatusIsPassedOver)
{
    // The program's own one-byte frame: it checks, but a keypad message has a status byte too.
    TestRing ring;
    ring.append({0xFF, 0xFF, 0x6F, 0x28, 0x4C, 0xB7, 0xE7, 0xFF, 0x99});
    const ScanResult r = ring.extended();
    EXPECT_EQ(r.kind, ScanKind::Skip);
    // The whole frame goes, 2 + 1 + 4 + 2 bytes. Its check was right, so there is no reason to
    // search inside it as after a failed one.
    EXPECT_EQ(r.consumed, 9u);
}

TEST(ScanExtended, WaitsForTheEndWithinTheWindow)
{
    const Bytes frame = keypadSent(filled(84, 48, 0x00));
    TestRing ring;
    ring.append({0x12, 0x34});
    // Everything but the final 0x99 is there, so the end marker is half complete and the scanner
    // must not give up on it.
    ring.append(std::span(frame).first(frame.size() - 1));
    const ScanResult waiting = ring.extended();
    EXPECT_EQ(waiting.kind, ScanKind::Wait);
    EXPECT_EQ(waiting.consumed, 2u) << "the bytes before the start go at once";
    ring.append({frame.back()});
    const ScanResult r = ring.extended();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(r.bodyLength, 48);
}

// The limit is exact: 3 + 247 = 250 bytes still wait, and one more makes the scanner drop the
// first start byte. Without this limit a damaged frame could hold up the ring for good.
TEST(ScanExtended, NoEndWithinMoreThan250BytesSkipsTheStart)
{
    TestRing ring;
    ring.append({0xFF, 0xFF, 0x01});
    ring.append(Bytes(247, 0x11));
    EXPECT_EQ(ring.extended().kind, ScanKind::Wait) << "250 bytes pending: the end may still come";
    ring.append({0x11});
    const ScanResult r = ring.extended();
    EXPECT_EQ(r.kind, ScanKind::Skip);
    EXPECT_EQ(r.consumed, 1u);
}

// An end this early leaves no room for a check, and the outcome depends on the bytes behind it: 6
// + 245 = 251 pending gives a silent skip, while 6 + 244 = 250 gives a failed check. Both consume
// one byte.
TEST(ScanExtended, EndWithinTheFirstSixBytes)
{
    const Bytes shortFrame{0xFF, 0xFF, 0x01, 0x02, 0xFF, 0x99};
    {
        TestRing ring;
        ring.append(shortFrame);
        ring.append(Bytes(245, 0x11));
        const ScanResult r = ring.extended();
        EXPECT_EQ(r.kind, ScanKind::Skip) << "more than 250 pending: no check, no log";
        EXPECT_EQ(r.consumed, 1u);
        EXPECT_TRUE(r.diagnostics.isEmpty());
    }
    {
        TestRing ring;
        ring.append(shortFrame);
        ring.append(Bytes(244, 0x11));
        const ScanResult r = ring.extended();
        EXPECT_EQ(r.kind, ScanKind::FailedCheck);
        EXPECT_EQ(r.consumed, 1u);
    }
}

// The frame is 2 + 247 + 4 + 2 = 255 bytes long, so its end lies outside the window although all
// of it has arrived. It is lost, and the frame behind it must still come through.
TEST(ScanExtended, FrameLongerThanTheWindowIsNotTaken)
{
    const Bytes frame = keypadSent(filled(115, 245, 0x00)); // 255 bytes, end marker at 253
    ASSERT_EQ(frame.size(), 255u);
    const Bytes next = keypadSent(filled(5, 4, 0x00));
    TestRing ring;
    ring.append(frame);
    ring.append(next);
    const auto messages = messagesOf(ring.drainExtended());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(bytesOf(messages[0].message), filled(5, 4, 0x00));
}

// When the end marker of a frame was lost and no 0xFF 0x99 lies in the window, the next frame's
// start ends it. Scanning goes on at that start, so the next frame is read too.
TEST(ScanExtended, MissingEndMarkerKeepsTheNextFrame)
{
    const Bytes first = filled(5, 5, 0x00);
    const Bytes second = filled(115, 230, 0x00);
    Bytes truncated = keypadSent(first);
    truncated.resize(truncated.size() - 2);
    TestRing ring;
    ring.append(truncated);
    ring.append(keypadSent(second));
    // The case depends on this size. The cut frame has 11 bytes and the second at least 240, so
    // the second one's end marker is not complete within the first 250 bytes. With a shorter
    // second frame the scanner would find that marker and take both frames as one.
    ASSERT_GT(ring.pending(), 250u);

    const ScanResult r = ring.extended();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), first);
    // Stops right before the second frame's 0xFF 0xFF, which served as the end but was not
    // consumed.
    EXPECT_EQ(r.consumed, truncated.size());
    const ScanResult next = ring.extended();
    ASSERT_EQ(next.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(next.message), second);
    EXPECT_EQ(ring.pending(), 0u);
}

// Here the second frame's own end marker lies in the window, so the scanner takes everything up to
// it as one frame and the check fails. Stepping on byte by byte from there, it reaches the second
// start and reads that frame normally.
TEST(ScanExtended, MissingEndMarkerBeforeAShortFrameLosesOnlyThatFrame)
{
    Bytes truncated = keypadSent(filled(5, 5, 0x00));
    truncated.resize(truncated.size() - 2);
    const Bytes second = filled(27, 18, 0x00);
    TestRing ring;
    ring.append(truncated);
    ring.append(keypadSent(second));
    const auto results = ring.drainExtended();
    const auto messages = messagesOf(results);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(bytesOf(messages[0].message), second);
    EXPECT_EQ(results.front().kind, ScanKind::FailedCheck);
}

// The first frame takes 2 + 15 + 4 + 2 = 23 bytes at least, so from each of these positions it
// runs over the end at 512. The second has 0xFF in its body and a status with bit 7 set, so it
// also shows that stuffed bytes and the status come out right after the wrap.
TEST(ScanExtended, FramesAcrossTheRingsEnd)
{
    const Bytes first = filled(26, 13, 0x00);
    const Bytes second = {0x80, 0x05, 0xFF, 0x01, 0xFF, 0x02, 0x03, 0x81};
    for (std::size_t readPos = 496; readPos < 512; ++readPos) {
        SCOPED_TRACE(readPos);
        TestRing ring(readPos);
        ring.append(keypadSent(first));
        ring.append(keypadSent(second));
        const auto messages = messagesOf(ring.drainExtended());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(bytesOf(messages[0].message), first);
        EXPECT_EQ(bytesOf(messages[1].message), (Bytes{0x85, 0xFF, 0x01, 0xFF, 0x02, 0x03, 0x81}));
        EXPECT_FALSE(messages[1].keypadReady);
    }
}

TEST(ScanExtended, FramesArrivingByteByByte)
{
    Bytes stream{0x00, 0xFF};
    for (const Bytes& content :
         {filled(0, 5, 0x00), filled(84, 48, 0x80), Bytes{0x82, 0xFF, 0xFF, 0x00, 0x01},
          Bytes{0x6F, 0x00, 0x02, 0x15, 0x20, 0x24, 0x05, 0x17, 0x00}, filled(34, 5, 0x00)}) {
        const Bytes frame = keypadSent(content);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    TestRing ring;
    std::vector<ScanKind> kinds;
    std::vector<Bytes> messages;
    for (const std::uint8_t b : stream) {
        ring.append({b});
        for (const ScanResult& r : ring.drainExtended()) {
            if (r.kind != ScanKind::Wait) kinds.push_back(r.kind);
            if (r.kind == ScanKind::Message) messages.push_back(bytesOf(r.message));
        }
    }
    // Waits are left out of the list, but a skip or a failed check would appear in it, so the
    // comparison also shows that no frame was judged too early.
    EXPECT_EQ(kinds, (std::vector<ScanKind>{ScanKind::Message, ScanKind::Message, ScanKind::Message,
                                            ScanKind::KeypadVersion, ScanKind::Message}));
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], filled(0, 5, 0x00));
    // The prefix 0x82 is dropped and the command 0xFF stays as sent, as bit 1 of the prefix is
    // set.
    EXPECT_EQ(messages[2], (Bytes{0xFF, 0xFF, 0x00, 0x01}));
    EXPECT_EQ(messages[3].front(), 44);
    // An extended frame carries its own end marker, so the last one is delivered without idle
    // bytes behind it and the ring runs empty.
    EXPECT_EQ(ring.pending(), 0u);
}

} // namespace
