/*
 * Feeds keypad byte streams into a ring and checks what the basic scan makes of them: the kind of
 * result, the message, the bytes consumed, the body form and the log lines. A test appends frames
 * to a TestRing, often followed by kIdle, then calls basic() for one step or drainBasic() for a
 * run of steps. Bytes consumed by one step are gone for the next, so the order of appends and
 * calls matters. Frames written out as literals pin the byte format itself, while the others come
 * from keypadSent and the small body helpers.
 */
#include "KeypadScanner.h"
#include "TestRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvex;
using tolvex::test::keypadSent;
using tolvex::test::messagesOf;
using tolvex::test::TestRing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The keypad streams without gaps: the scanner takes a frame once the longest form of its command,
// the next start byte and three bytes more could have arrived. Idle bytes behind the frames under
// test stand for that stream.
const Bytes kIdle(13, 0xFF);

Bytes bytesOf(const LinkMessage& m)
{
    return Bytes(m.bytes().begin(), m.bytes().end());
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Bytes run from, from + 3, from + 6 and so on, so pattern(4) is 01 04 07 0A. The mask keeps each
// one below 0x80, which means no body byte can equal a start byte, 0xFE or 0xFF.
Bytes pattern(std::size_t n, std::uint8_t from = 1)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((from + 3 * i) & 0x7F);
    return out;
}

Bytes withCommand(std::uint8_t command, const Bytes& body)
{
    // The inner braces make a vector holding the one command byte, not a vector of that many
    // zeros.
    return concat({{command}, body});
}

// The check byte is the low byte of the sum from the start byte on: 0xFE + 0x05 + 0x01 + 0x02 +
// 0x03 + 0x04 = 0x10D, which leaves 0x0D. With the bytes written out, an error shared by
// keypadSent and the scanner would still show here.
TEST(ScanBasic, LiteralFrame)
{
    TestRing ring;
    ring.append({0xFE, 0x05, 0x01, 0x02, 0x03, 0x04, 0x0D});
    ring.append(kIdle);
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), (Bytes{0x05, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(r.bodyLength, 4);
    // Start, command, four body bytes and the check make 7; the idle bytes stay in the ring.
    EXPECT_EQ(r.consumed, 7u);
    EXPECT_TRUE(r.keypadReady);
    EXPECT_TRUE(r.diagnostics.isEmpty());
}

// A keypad that is not ready still gets its message delivered; the start byte changes the flag and
// not the kind of result.
TEST(ScanBasic, StartByteFFMeansKeypadNotReady)
{
    TestRing ring;
    ring.append(keypadSent(0xFF, {0x6F, 0x01, 0x02}));
    ring.append(kIdle);
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_FALSE(r.keypadReady);
}

struct FormCase
{
    std::uint8_t command;
    std::size_t bodySize;
    // Zero does not mean an empty body: 23, 25, 27 and 111 are expected with 0 although their
    // bodies here hold 4, 4, 18 and 2 bytes. A reader of the result has to take their size from
    // the message.
    std::uint8_t bodyLength; // expected
};

class ScanBasicForms : public testing::TestWithParam<FormCase>
{
};

// Commands sent in several lengths: the form is told by the check alone, and the form received
// is reported as bodyLength.
TEST_P(ScanBasicForms, DeliversTheFormThatChecks)
{
    const FormCase c = GetParam();
    const Bytes message = withCommand(c.command, pattern(c.bodySize));
    const Bytes frame = keypadSent(0xFE, message);
    TestRing ring;
    ring.append(frame);
    ring.append(kIdle);
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), message);
    EXPECT_EQ(r.bodyLength, c.bodyLength);
    EXPECT_EQ(r.consumed, frame.size());
}

// The case of command 26 with 4 body bytes needs all of kIdle. Its longest form is a frame of 16
// bytes, so the scanner wants 16 + 1 + 3 = 20 bytes pending, and the 7-byte frame plus 13 idle
// bytes gives just that. A longer form added here may need more idle bytes.
INSTANTIATE_TEST_SUITE_P(MultiLength, ScanBasicForms,
                         testing::Values(FormCase{0, 4, 4}, FormCase{0, 5, 5}, FormCase{5, 4, 4},
                                         FormCase{5, 5, 5}, FormCase{18, 5, 5}, FormCase{19, 4, 4},
                                         FormCase{20, 5, 5}, FormCase{22, 5, 5}, FormCase{24, 4, 4},
                                         FormCase{24, 5, 5}, FormCase{23, 4, 0}, FormCase{25, 4, 0},
                                         FormCase{26, 4, 4}, FormCase{26, 7, 7}, FormCase{26, 13, 13},
                                         FormCase{84, 47, 47}, FormCase{84, 48, 48}, FormCase{90, 47, 47},
                                         FormCase{90, 48, 48}, FormCase{27, 18, 0}, FormCase{111, 2, 0}));

struct LengthCase
{
    std::uint8_t command;
    Bytes leading; // first body bytes, which select the length of some commands
    // Counts the whole frame: start byte, command, body and check.
    std::size_t frameLength;
    const char* firmware;
};

class ScanBasicLengths : public testing::TestWithParam<LengthCase>
{
};

TEST_P(ScanBasicLengths, TakesTheWholeFrame)
{
    const LengthCase c = GetParam();
    Bytes message = withCommand(c.command, c.leading);
    // The 2 stands for the start and check bytes, which keypadSent adds. For command 65 with 0x05
    // the frame length is 9, so 9 - 2 - 2 = 5 bytes are filled in. A frameLength below 2 plus the
    // message size would wrap around, as the type is unsigned.
    const Bytes rest = pattern(c.frameLength - 2 - message.size(), 0x40);
    message.insert(message.end(), rest.begin(), rest.end());
    TestRing ring;
    ring.append(keypadSent(0xFE, message));
    ring.append(kIdle);
    // Text order differs from number order: "2" sorts after "104" and selects the longer frame of
    // command 93, while "0999" sorts before it and selects the shorter one. An empty version sorts
    // first and gets the short form of command 89.
    const ScanResult r = ring.basic(QString::fromLatin1(c.firmware));
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), message);
    EXPECT_EQ(r.consumed, c.frameLength);
    EXPECT_EQ(r.bodyLength, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanBasicLengths,
    testing::Values(
        // Message 100 by the byte after the command.
        LengthCase{100, {0x30}, 67, "104"}, LengthCase{100, {0x31}, 11, "104"},
        LengthCase{100, {0x33}, 12, "104"}, LengthCase{100, {0x35}, 12, "104"},
        LengthCase{100, {0x3F}, 8, "104"},
        // 65 and 117 carry their length: (x and 0x1F) + 4, one more for each of bits 5 and 6.
        LengthCase{65, {0x00}, 4, "104"}, LengthCase{65, {0x05}, 9, "104"}, LengthCase{65, {0x1F}, 35, "104"},
        LengthCase{65, {0x25}, 10, "104"}, LengthCase{117, {0x45}, 10, "104"},
        LengthCase{117, {0x65}, 11, "104"}, LengthCase{117, {0x85}, 9, "104"},
        // Lengths that grew with the panel firmware; the version is compared as text.
        LengthCase{89, {}, 32, "104"}, LengthCase{89, {}, 23, "103"}, LengthCase{89, {}, 23, ""},
        LengthCase{93, {}, 32, "2"}, LengthCase{93, {}, 23, "0999"}, LengthCase{98, {}, 32, "104"},
        LengthCase{98, {}, 31, "103"},
        // A sample of the fixed lengths, the shortest among them.
        LengthCase{31, {}, 3, "104"}, LengthCase{72, {}, 4, "104"}, LengthCase{110, {}, 6, "104"},
        LengthCase{118, {}, 9, "104"}, LengthCase{38, {}, 12, "104"}, LengthCase{125, {}, 19, "104"},
        LengthCase{127, {}, 20, "104"}, LengthCase{32, {}, 32, "104"}, LengthCase{126, {}, 36, "104"},
        LengthCase{97, {}, 65, "104"}, LengthCase{88, {}, 60, "104"}));

// With bit 1 set in the prefix the command stays as sent, and with it clear bit 7 is added. 0xFD
// is 1111 1101 in binary, so bit 1 is clear and 0x05 becomes 0x85; 0x86 has it set and leaves
// 0x05.
TEST(ScanBasic, PrefixByteIsDroppedAndItsBit1DecidesBit7)
{
    struct Case
    {
        std::uint8_t prefix;
        std::uint8_t command;
    };
    for (const Case c : {Case{0x80, 0x85}, Case{0xFD, 0x85}, Case{0x82, 0x05}, Case{0x86, 0x05}}) {
        SCOPED_TRACE(static_cast<int>(c.prefix));
        TestRing ring;
        ring.append(keypadSent(0xFE, {c.prefix, 0x05, 0x11, 0x12, 0x13, 0x14}));
        ring.append(kIdle);
        const ScanResult r = ring.basic();
        ASSERT_EQ(r.kind, ScanKind::Message);
        EXPECT_EQ(bytesOf(r.message), (Bytes{c.command, 0x11, 0x12, 0x13, 0x14}));
        EXPECT_EQ(r.bodyLength, 4);
        // One more than the 7 bytes of the plain frame, because the prefix is consumed though it
        // is not part of the message or of bodyLength.
        EXPECT_EQ(r.consumed, 8u);
    }
}

TEST(ScanBasic, PrefixedMultiLengthForm)
{
    const Bytes body = pattern(7);
    TestRing ring;
    ring.append(keypadSent(0xFE, concat({{0x82, 26}, body})));
    ring.append(kIdle);
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), withCommand(26, body));
    EXPECT_EQ(r.bodyLength, 7);
    // Start, prefix, command, 7 body bytes and check.
    EXPECT_EQ(r.consumed, 11u);
}

// The garbage ends in 0xFE 0xFF 0xFF on purpose. A start byte followed by another 0xFE or 0xFF
// does not open a frame, so the scanner has to pass over all three before it reaches the 0xFE that
// stands before 0x6F.
TEST(ScanBasic, GarbageBeforeAFrameIsConsumedWithIt)
{
    TestRing ring;
    ring.append({0x00, 0x13, 0x7F, 0xFE, 0xFF, 0xFF});
    ring.append(keypadSent(0xFE, {0x6F, 0x01, 0x02}));
    ring.append(kIdle);
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), (Bytes{0x6F, 0x01, 0x02}));
    EXPECT_EQ(r.consumed, 6u + 5u);
}

// A wait can consume bytes too, so a caller must drop them even when no message came. Here 0x00,
// 0x13 and both 0xFE go, since none of them can open a frame.
TEST(ScanBasic, GarbageAloneIsConsumedByAWait)
{
    TestRing ring;
    ring.append({0x00, 0x13, 0xFE, 0xFE, 0xFF, 0x20});
    const ScanResult r = ring.basic();
    EXPECT_EQ(r.kind, ScanKind::Wait);
    EXPECT_EQ(r.consumed, 4u) << "the last two bytes, 0xFF 0x20, may start a frame";
    EXPECT_EQ(ring.pending(), 2u);
}

// The scanner does not settle for the short form as soon as its check fits. The long form of
// command 5 takes 8 bytes, so 8 + 1 + 3 = 12 must be pending: 7 + 4 = 11 is one too few, and the
// next byte releases the message.
TEST(ScanBasic, ShortFormWaitsAsLongAsTheLongForm)
{
    TestRing ring;
    ring.append({0xFE, 0x05, 0x01, 0x02, 0x03, 0x04, 0x0D});
    ring.append({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ring.basic().kind, ScanKind::Wait) << "8 + 3 bytes pending, the long form needs more";
    ring.append({0xFF});
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(r.bodyLength, 4);
    EXPECT_EQ(r.consumed, 7u);
}

// For a command with a single length the same rule gives 5 + 1 + 3 = 9 bytes. With 8 pending
// nothing is consumed, so the frame is still whole for the next call.
TEST(ScanBasic, WaitsForThreeBytesBeyondTheNextStart)
{
    const Bytes frame = keypadSent(0xFE, {0x6F, 0x01, 0x02});
    TestRing ring;
    ring.append(frame);
    ring.append({0xFE, 0xFE, 0xFE});
    const ScanResult waiting = ring.basic();
    EXPECT_EQ(waiting.kind, ScanKind::Wait);
    EXPECT_EQ(waiting.consumed, 0u);
    ring.append({0xFE});
    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(r.consumed, frame.size());
}

// Without a known length there is no place to look for the check, so the scanner steps over the
// start and command alone and searches on from the body. Nothing tells it where this frame ends.
TEST(ScanBasic, UnknownCommandsSkipTwoBytes)
{
    for (const std::uint8_t command : {30, 35, 37, 39, 43, 45, 64, 66, 71, 73, 75, 79, 85, 95, 101, 109}) {
        SCOPED_TRACE(static_cast<int>(command));
        TestRing ring;
        ring.append(keypadSent(0xFE, withCommand(command, pattern(20))));
        ring.append(kIdle);
        const ScanResult r = ring.basic();
        EXPECT_EQ(r.kind, ScanKind::Skip);
        EXPECT_EQ(r.consumed, 2u);
    }
}

// Two bytes go in both cases. For the prefixed frame these are the start and the prefix, so 0x85
// is still in the ring afterwards.
TEST(ScanBasic, UnknownFormsAreSkippedToo)
{
    // Message 100 with a form byte it never has, and a command above 127 behind a prefix.
    for (const Bytes& message : {Bytes{100, 0x32, 1, 2, 3, 4, 5, 6}, Bytes{0x82, 0x85, 1, 2, 3, 4}}) {
        TestRing ring;
        ring.append(keypadSent(0xFE, message));
        ring.append(kIdle);
        const ScanResult r = ring.basic();
        EXPECT_EQ(r.kind, ScanKind::Skip);
        EXPECT_EQ(r.consumed, 2u);
    }
}

// The sum 0xFE + 0x6F + 0x01 + 0x02 is 0x170, so 0x70 is wanted and 0x71 was received. The log
// names the received value first ("zamiast" is Polish for "instead of") and the dump takes in the
// byte after the check. Only start and command are consumed, so a frame hidden in the rest can
// still be found.
TEST(ScanBasic, BadCheckIsLoggedWithTheFrameBytes)
{
    TestRing ring;
    ring.append({0xFE, 0x6F, 0x01, 0x02, 0x71, 0xFE, 0xFE, 0xFE, 0xFE});
    const ScanResult r = ring.basic();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 2u);
    EXPECT_EQ(r.diagnostics, (QStringList{QStringLiteral("----------------"),
                                          QStringLiteral("BAD CRC: FE:6F:01:02:71:FE: crc: 71 zamiast 70"),
                                          QStringLiteral("----------------")}));
}

// The check itself is right: 0xFE + 0x82 + 0x6F + 0x01 + 0x02 = 0x1F2, which leaves 0xF2. The
// frame fails because 0x12 stands where the next start byte should be, and the Polish text says
// that FF/FE is missing after the check.
TEST(ScanBasic, IntactFrameNotFollowedByAStartIsRejected)
{
    TestRing ring;
    ring.append({0xFE, 0x82, 0x6F, 0x01, 0x02, 0xF2, 0x12, 0xFE, 0xFE, 0xFE});
    const ScanResult r = ring.basic();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 3u) << "the prefix is dropped with the start and command";
    EXPECT_EQ(r.diagnostics, (QStringList{QStringLiteral("----------------"),
                                          QStringLiteral("BAD CRC: FE:82:6F:01:02:F2:12: Brak FF/FE po CRC"),
                                          QStringLiteral("----------------")}));
}

// Both forms of command 5 are tried. The short one finds 0x05 where 0x0D is due, the long one 0x06
// where 0x12 is due, and only the second miss is logged, so one bad frame gives one report of
// three lines.
TEST(ScanBasic, FailedMultiLengthFrameIsLoggedAtItsLastLength)
{
    TestRing ring;
    ring.append({0xFE, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF, 0xFF, 0xFF});
    const ScanResult r = ring.basic();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 2u);
    ASSERT_EQ(r.diagnostics.size(), 3);
    EXPECT_EQ(r.diagnostics[1], u"BAD CRC: FE:05:01:02:03:04:05:06:FF: crc: 06 zamiast 12");
}

TEST(ScanBasic, Commands28And29AreTracedBeforeTheirCheck)
{
    TestRing ring;
    ring.append(keypadSent(0xFE, withCommand(28, pattern(16))));
    Bytes bad = keypadSent(0xFE, withCommand(29, pattern(16)));
    // Flipping one bit of the last byte spoils the check and leaves length and command intact, so
    // the trace line must still come.
    bad.back() ^= 0x01;
    ring.append(bad);
    ring.append(kIdle);

    const ScanResult good = ring.basic();
    ASSERT_EQ(good.kind, ScanKind::Message);
    EXPECT_EQ(good.diagnostics, QStringList{QStringLiteral("_____________RX:_____1C")});

    const ScanResult failed = ring.basic();
    ASSERT_EQ(failed.kind, ScanKind::FailedCheck);
    // One trace line, then the usual three of a failed check. The number in the trace is the
    // command in hex, 1D for 29.
    ASSERT_EQ(failed.diagnostics.size(), 4);
    EXPECT_EQ(failed.diagnostics[0], u"_____________RX:_____1D");
    EXPECT_EQ(failed.diagnostics[1], u"----------------");
}

// The short form of identification message 34 is as long as message 44. The first pass writes
// 44 over the command in the ring; the next one delivers the frame as 44, although its check was
// computed over the byte 34.
TEST(ScanBasic, ShortForm34IsDeliveredAs44AtTheNextPass)
{
    // The check fits the byte 34: 0xFE + 0x22 + 15 = 0x12F, which leaves 0x2F. Summed over 44 it
    // would be 0x39, so the second pass has to accept a check that does not match the rewritten
    // bytes.
    const Bytes shortForm{0xFE, 0x22, 0x01, 0x02, 0x03, 0x04, 0x05, 0x2F};
    TestRing ring;
    ring.append(shortForm);
    ring.append(keypadSent(0xFE, {0x6F, 0x01, 0x02}));
    ring.append({0xFE, 0x05, 0x01, 0x02, 0x03, 0x04, 0x0D});
    ring.append(kIdle);

    const ScanResult rewrite = ring.basic();
    EXPECT_EQ(rewrite.kind, ScanKind::Rescan);
    // Nothing is consumed, so the caller has to scan again from the same place. The rewrite is
    // made in the ring's own storage, which is why the ring must be writable.
    EXPECT_EQ(rewrite.consumed, 0u);
    EXPECT_TRUE(rewrite.diagnostics.isEmpty());
    EXPECT_EQ(ring.at(1), 44);

    const ScanResult r = ring.basic();
    ASSERT_EQ(r.kind, ScanKind::Message);
    EXPECT_EQ(bytesOf(r.message), (Bytes{44, 0x01, 0x02, 0x03, 0x04, 0x05}));
    EXPECT_EQ(r.bodyLength, 0);
    EXPECT_EQ(r.consumed, 8u);

    const auto rest = messagesOf(ring.drainBasic());
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].message.command(), 0x6F);
    EXPECT_EQ(rest[1].message.command(), 0x05);
}

// The rewrite must touch neither a 34 with its long body of 14 bytes nor a 44 that was sent as
// such. Behind the prefix 0x80 the short 34 gets bit 7 as well, because bit 1 of the prefix is
// clear, and arrives as 44 | 0x80. The frame of command 88 at the end shows that scanning goes on
// in step afterwards.
TEST(ScanBasic, Commands34And44InTheirOwnForms)
{
    const Bytes long34 = withCommand(34, pattern(14));
    const Bytes plain44 = withCommand(44, pattern(5));
    const Bytes prefixedShort34{0xFE, 0x80, 0x22, 0x01, 0x02, 0x03, 0x04, 0x05, 0xAF};
    TestRing ring;
    ring.append(keypadSent(0xFE, long34));
    ring.append(keypadSent(0xFE, plain44));
    ring.append(prefixedShort34);
    ring.append(keypadSent(0xFE, withCommand(88, pattern(57))));
    ring.append(kIdle);
    const auto messages = messagesOf(ring.drainBasic());
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(bytesOf(messages[0].message), long34);
    EXPECT_EQ(bytesOf(messages[1].message), plain44);
    EXPECT_EQ(bytesOf(messages[2].message), (Bytes{44 | 0x80, 0x01, 0x02, 0x03, 0x04, 0x05}));
}

// The rewrite to 44 happens before the short form's check has been judged, so even a broken frame
// gives a rescan first. The failure comes in the second pass, as 0x30 is neither the 0x2F due over
// 34 nor the 0x39 due over 44, and the log shows the rewritten command 2C.
TEST(ScanBasic, BadShortForm34FailsAs44)
{
    TestRing ring;
    ring.append({0xFE, 0x22, 0x01, 0x02, 0x03, 0x04, 0x05, 0x30});
    ring.append(pattern(12, 0x10));
    ring.append(kIdle);
    EXPECT_EQ(ring.basic().kind, ScanKind::Rescan);
    const ScanResult r = ring.basic();
    EXPECT_EQ(r.kind, ScanKind::FailedCheck);
    EXPECT_EQ(r.consumed, 2u);
    ASSERT_EQ(r.diagnostics.size(), 3);
    EXPECT_TRUE(r.diagnostics[1].startsWith(u"BAD CRC: FE:2C:01:02:03:04:05:30:"));
}

TEST(ScanBasic, FramesAcrossTheRingsEnd)
{
    const Bytes first = withCommand(26, pattern(13));
    const Bytes second = concat({{0x80}, withCommand(5, pattern(5, 0x30))});
    // The first frame is 16 bytes long. From 496 it ends exactly at 511, and from 511 only its
    // start byte lies before the wrap, so between them the positions split it at each of its inner
    // boundaries.
    for (std::size_t readPos = 496; readPos < 512; ++readPos) {
        SCOPED_TRACE(readPos);
        TestRing ring(readPos);
        ring.append(keypadSent(0xFE, first));
        ring.append(keypadSent(0xFF, second));
        ring.append(kIdle);
        const auto messages = messagesOf(ring.drainBasic());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(bytesOf(messages[0].message), first);
        EXPECT_EQ(messages[0].bodyLength, 13);
        EXPECT_EQ(messages[1].message.command(), 0x85);
        EXPECT_EQ(messages[1].bodyLength, 5);
    }
}

// The same stream must give the same messages whether it comes at once or in single bytes. The
// bulk run supplies the expected list.
TEST(ScanBasic, FramesArrivingByteByByte)
{
    const Bytes stream = concat({{0x13, 0xFF},
                                 keypadSent(0xFE, withCommand(3, pattern(5))),
                                 keypadSent(0xFE, {0x82, 0x6F, 0x01, 0x02}),
                                 {0xFE, 0x22, 0x01, 0x02, 0x03, 0x04, 0x05, 0x2F},
                                 keypadSent(0xFF, withCommand(84, pattern(48))),
                                 keypadSent(0xFE, withCommand(65, concat({{0x23}, pattern(4)}))),
                                 kIdle});
    TestRing bulk;
    bulk.append(stream);
    const auto expected = messagesOf(bulk.drainBasic());
    ASSERT_EQ(expected.size(), 5u);

    TestRing ring;
    std::vector<ScanResult> got;
    for (const std::uint8_t b : stream) {
        ring.append({b});
        for (const ScanResult& r : ring.drainBasic()) {
            // A skip or a failed check would mean that a frame was judged before enough of it had
            // come. A rescan is allowed, because the short form of 34 in the stream causes one.
            EXPECT_NE(r.kind, ScanKind::Skip);
            EXPECT_NE(r.kind, ScanKind::FailedCheck);
            if (r.kind == ScanKind::Message) got.push_back(r);
        }
    }
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got[2].message.command(), 44);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, expected[i].message);
        EXPECT_EQ(got[i].bodyLength, expected[i].bodyLength);
    }
    EXPECT_EQ(got[4].message.command(), 65);
}

TEST(ScanBasic, EmptyRingOrNothingPending)
{
    const ScanResult none = scanBasic({}, 0, 10, u"104");
    EXPECT_EQ(none.kind, ScanKind::Wait);
    EXPECT_EQ(none.consumed, 0u);
    TestRing ring;
    EXPECT_EQ(ring.basic().kind, ScanKind::Wait);
}

// Both scans cut the pending count of 1000 to the 16 bytes of the ring and pass over the zeros. A
// basic start is recognised from two bytes, so one is held back and 15 go; an extended start takes
// three, so two are held back and 14 go.
TEST(ScanBasic, PendingBeyondTheRingIsCutToItsSize)
{
    std::vector<std::uint8_t> small(16, 0x00);
    const ScanResult r = scanBasic(small, 40, 1000, u"104");
    EXPECT_EQ(r.kind, ScanKind::Wait);
    EXPECT_EQ(r.consumed, 15u);
    const ScanResult e = scanExtended(small, 40, 1000);
    EXPECT_EQ(e.kind, ScanKind::Wait);
    EXPECT_EQ(e.consumed, 14u);
}

} // namespace
