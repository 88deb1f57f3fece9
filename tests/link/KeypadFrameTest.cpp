/*
 * Pins the exact bytes that buildKeypadFrame writes for a message. Literal cases fix the layout of
 * basic and extended frames, and the later tests work out stuffing, length limits and refusals.
 * Most checks go through frameOf, which turns raw bytes into a LinkMessage, then a frame, then a
 * vector that compares as a whole. A refused message shows up as an empty frame.
 */
#include "KeypadFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace tolvex;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frameOf(const Bytes& message, bool extended)
{
    const KeypadFrame frame = buildKeypadFrame(LinkMessage::fromBytes(message), extended);
    return Bytes(frame.bytes().begin(), frame.bytes().end());
}

struct FrameCase
{
    const char* name;
    Bytes message;
    bool extended;
    Bytes frame;
};

class KeypadFrameBytes : public testing::TestWithParam<FrameCase>
{
};

TEST_P(KeypadFrameBytes, AreWrittenExactly)
{
    EXPECT_EQ(frameOf(GetParam().message, GetParam().extended), GetParam().frame);
}

// A frame is 0xFF 0xFF, the stuffed message, the check and a two-byte end: 0xFF 0xAA for basic,
// 0xFF 0x99 for extended. The basic check is the low byte of the message sum, so 0x55 + 0xFF +
// 0x02 = 0x156 gives 0x56.
INSTANTIATE_TEST_SUITE_P(
    Literal, KeypadFrameBytes,
    testing::Values(
        FrameCase{"basic_one_byte", {0x6F}, false, {0xFF, 0xFF, 0x6F, 0x6F, 0xFF, 0xAA}},
        FrameCase{"extended_one_byte", {0x6F}, true, {0xFF, 0xFF, 0x6F, 0x28, 0x4C, 0xB7, 0xE7, 0xFF, 0x99}},
        FrameCase{"extended_three_bytes",
                  {0x01, 0x02, 0x03},
                  true,
                  {0xFF, 0xFF, 0x01, 0x02, 0x03, 0x9D, 0xCE, 0x90, 0x4E, 0xFF, 0x99}},
        // A 0xFF in the message is followed by 0x00, which adds nothing to the sum.
        FrameCase{"basic_ff_stuffed",
                  {0x55, 0xFF, 0x02},
                  false,
                  {0xFF, 0xFF, 0x55, 0xFF, 0x00, 0x02, 0x56, 0xFF, 0xAA}},
        // 0x6F + 0x90 = 0xFF: the check byte itself is stuffed.
        FrameCase{
            "basic_ff_check_stuffed", {0x6F, 0x90}, false, {0xFF, 0xFF, 0x6F, 0x90, 0xFF, 0x00, 0xFF, 0xAA}},
        FrameCase{
            "basic_ff_ff", {0xFF, 0xFF}, false, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFE, 0xFF, 0xAA}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(KeypadFrame, ExtendedCheckBytes)
{
    EXPECT_EQ(extendedCheckBytes(Bytes{0x6F}), (std::array<std::uint8_t, 4>{0x28, 0x4C, 0xB7, 0xE7}));
    EXPECT_EQ(extendedCheckBytes(Bytes{0x01, 0x02, 0x03}),
              (std::array<std::uint8_t, 4>{0x9D, 0xCE, 0x90, 0x4E}));
}

TEST(KeypadFrame, ExtendedStuffsMessageAndCheckBytes)
{
    // Find a message whose check bytes contain 0xFF, so that the stuffing of the check is seen.
    for (unsigned second = 0; second < 256; ++second) {
        const Bytes message{0xFF, static_cast<std::uint8_t>(second)};
        const auto check = extendedCheckBytes(message);
        if (std::find(check.begin(), check.end(), 0xFF) == check.end()) continue;
        // The opening 0xFF 0xFF pair is not stuffed; the third 0xFF is the message's own first
        // byte and so takes a 0x00.
        Bytes expected{0xFF, 0xFF, 0xFF, 0x00, message[1]};
        if (message[1] == 0xFF) expected.push_back(0x00);
        for (const std::uint8_t c : check) {
            expected.push_back(c);
            if (c == 0xFF) expected.push_back(0x00);
        }
        expected.insert(expected.end(), {0xFF, 0x99});
        EXPECT_EQ(frameOf(message, true), expected) << "second byte " << second;
        return;
    }
    // Reaching this means no candidate was compared, so the test must fail instead of passing with
    // nothing checked.
    FAIL() << "no message with a 0xFF check byte found";
}

TEST(KeypadFrame, LongestFrameIs255Bytes)
{
    // basic: 2 + message + check + 2
    EXPECT_EQ(frameOf(Bytes(250, 0x11), false).size(), 255u);
    EXPECT_TRUE(frameOf(Bytes(251, 0x11), false).empty());
    // Stuffing counts: 126 bytes of 0xFF take 252 bytes on the wire.
    EXPECT_TRUE(frameOf(Bytes(126, 0xFF), false).empty());
    // The low byte of 125 * 0xFF is 0x83, so the check needs no stuffing and the total is exactly
    // 255.
    EXPECT_EQ(frameOf(Bytes(125, 0xFF), false).size(), 2u + 250u + 1u + 2u);
    // extended: 2 + message + 4 check bytes + 2
    EXPECT_EQ(frameOf(Bytes(247, 0x11), true).size(), 255u);
    EXPECT_TRUE(frameOf(Bytes(248, 0x11), true).empty());
}

TEST(KeypadFrame, RefusesEmptyAndOverflowedMessages)
{
    EXPECT_TRUE(buildKeypadFrame(LinkMessage{}, false).empty());
    EXPECT_TRUE(buildKeypadFrame(LinkMessage{}, true).empty());

    // The command counts towards the size: 1 + 254 = 255 bytes still fit. One more append sets the
    // overflow flag, and the size then reads kMaxSize.
    LinkMessage tooLong(0x41, Bytes(254, 0x00));
    EXPECT_FALSE(tooLong.overflowed());
    tooLong.append(0x00);
    EXPECT_TRUE(tooLong.overflowed());
    EXPECT_EQ(tooLong.size(), LinkMessage::kMaxSize);
    EXPECT_TRUE(buildKeypadFrame(tooLong, false).empty());
}

TEST(LinkMessage, BytesPastTheEndReadAsZero)
{
    const LinkMessage m(0x20, Bytes{0x0A, 0x0B});
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m.command(), 0x20);
    EXPECT_EQ(Bytes(m.body().begin(), m.body().end()), (Bytes{0x0A, 0x0B}));
    // Indexes count from the command, so the body starts at 1 and index 2 is the last stored byte.
    EXPECT_EQ(m.byte(2), 0x0B);
    EXPECT_EQ(m.byte(3), 0x00);
    EXPECT_EQ(m.byte(10'000), 0x00);
}

} // namespace
