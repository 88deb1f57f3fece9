#include "PanelFrame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tolvex;

namespace {

QByteArray bytes(std::initializer_list<std::uint8_t> list)
{
    QByteArray a;
    for (const std::uint8_t b : list)
        a.append(char(b));
    return a;
}

struct FrameCase
{
    const char* name;
    bool extended;
    bool ready; // basic framing only
    std::vector<std::uint8_t> message;
    QByteArray expected;
};

class PanelFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

} // namespace

// Frames worked out by hand from the framing rules (and the documented check-byte examples), not
// by the code under test.
TEST_P(PanelFrameTest, MatchesTheBytesWorkedOutByHand)
{
    const FrameCase& c = GetParam();
    const QByteArray frame = c.extended ? panelExtendedFrame(c.message) : panelBasicFrame(c.ready, c.message);
    EXPECT_EQ(frame.toHex(' '), c.expected.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Literal, PanelFrameTest,
    ::testing::Values(
        // Zone 5 violated: code 0, bitmap 10 00 00 00; sum FE + 00 + 10 = 0x10E.
        FrameCase{"zone5",
                  false,
                  true,
                  {0x00, 0x10, 0x00, 0x00, 0x00},
                  bytes({0xFE, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0E})},
        // Partition 2 armed, sent while busy: FF + 12 + 02 = 0x113.
        FrameCase{"armedBusy",
                  false,
                  false,
                  {0x12, 0x02, 0x00, 0x00, 0x00},
                  bytes({0xFF, 0x12, 0x02, 0x00, 0x00, 0x00, 0x13})},
        // Zones 65..72 violated: the 5-byte form; the basic direction has no stuffing.
        FrameCase{"fiveByteForm",
                  false,
                  true,
                  {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},
                  bytes({0xFE, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFD})},
        // Short identification of an older panel, "10512", while busy.
        FrameCase{"shortIdentification",
                  false,
                  false,
                  {0x22, '1', '0', '5', '1', '2'},
                  bytes({0xFF, 0x22, 0x31, 0x30, 0x35, 0x31, 0x32, 0x1A})},
        // The documented check bytes of 01 02 03 and of the one-byte message 6F.
        FrameCase{"checks010203",
                  true,
                  true,
                  {0x01, 0x02, 0x03},
                  bytes({0xFF, 0xFF, 0x01, 0x02, 0x03, 0x9D, 0xCE, 0x90, 0x4E, 0xFF, 0x99})},
        FrameCase{
            "oneByte6F", true, true, {0x6F}, bytes({0xFF, 0xFF, 0x6F, 0x28, 0x4C, 0xB7, 0xE7, 0xFF, 0x99})},
        // A content byte 0xFF is followed by an inserted 0x00.
        FrameCase{"stuffedContent",
                  true,
                  true,
                  {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},
                  bytes({0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0xA5, 0x84, 0x82, 0xFF,
                         0x99})},
        // A check byte 0xFF is stuffed too.
        FrameCase{"stuffedCheck",
                  true,
                  true,
                  {0x00, 0x03, 0x00, 0x00, 0x00, 0x00},
                  bytes({0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0xEE, 0x24, 0x9D, 0xFF, 0x00, 0xFF,
                         0x99})},
        // The keypad version answer "2.15 2019-05-14" with the busy status byte.
        FrameCase{"keypadVersion",
                  true,
                  true,
                  {0x6F, 0x00, 0x02, 0x15, 0x20, 0x19, 0x05, 0x14, 0x80},
                  bytes({0xFF, 0xFF, 0x6F, 0x00, 0x02, 0x15, 0x20, 0x19, 0x05, 0x14, 0x80, 0x59, 0x70, 0xB6,
                         0x24, 0xFF, 0x99})},
        FrameCase{"emptyBasic", false, true, {}, QByteArray()},
        FrameCase{"emptyExtended", true, true, {}, QByteArray()}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });
