#include "ProgramFrameParser.h"
#include "KeypadFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvex;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes framed(const Bytes& message, bool extended)
{
    const KeypadFrame f = buildKeypadFrame(LinkMessage::fromBytes(message), extended);
    return Bytes(f.bytes().begin(), f.bytes().end());
}

struct Found
{
    Bytes message;
    bool extended;
    friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> parseInPieces(const Bytes& input, const std::vector<std::size_t>& cuts,
                                 std::size_t* rejected = nullptr)
{
    std::vector<Found> found;
    ProgramFrameParser parser([&found](const ProgramFrame& f) {
        found.push_back({Bytes(f.message.bytes().begin(), f.message.bytes().end()), f.extended});
    });
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        parser.feed(std::span(input).subspan(from, cut - from));
        from = cut;
    }
    parser.feed(std::span(input).subspan(from));
    if (rejected != nullptr) *rejected = parser.rejectedFrames();
    return found;
}

struct InputCase
{
    std::string name;
    Bytes input;
    std::vector<Found> expected;
    std::size_t rejected;
};

class ProgramFrameParserTest : public ::testing::TestWithParam<InputCase>
{
};

const Bytes kRequest{0xFF, 0xFF, 0x09, 0x09, 0xFF, 0xAA};

} // namespace

// Each input gives the same frames whole, byte by byte and cut in two at every place: the
// workstation's bytes reach the keypad in pieces of any size.
TEST_P(ProgramFrameParserTest, FindsTheSameFramesHoweverTheInputIsCut)
{
    const InputCase& c = GetParam();
    std::size_t rejected = 0;
    EXPECT_EQ(parseInPieces(c.input, {}, &rejected), c.expected);
    EXPECT_EQ(rejected, c.rejected);

    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.input.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(parseInPieces(c.input, everyByte), c.expected) << "byte by byte";
    for (std::size_t cut = 1; cut < c.input.size(); ++cut)
        EXPECT_EQ(parseInPieces(c.input, {cut}), c.expected) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ProgramFrameParserTest,
    ::testing::Values(
        InputCase{"basicRequest", kRequest, {{{0x09}, false}}, 0},
        InputCase{"extendedProbe", framed({0x6F, 0x66}, true), {{{0x6F, 0x66}, true}}, 0},
        // A message byte 0xFF and a sum byte 0xFF both travel stuffed.
        InputCase{
            "stuffedBytes", framed({0x03, 0xFF, 0x10, 0xED}, false), {{{0x03, 0xFF, 0x10, 0xED}, false}}, 0},
        InputCase{"stuffedExtended", framed({0xFF, 0xFF, 0x00}, true), {{{0xFF, 0xFF, 0x00}, true}}, 0},
        InputCase{"noiseBefore", Bytes{0x00, 0xFF, 0x12, 0xAA, 0x99, 0xFF} + kRequest, {{{0x09}, false}}, 0},
        InputCase{"idleFFRun", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF} + kRequest, {{{0x09}, false}}, 0},
        InputCase{"backToBack",
                  kRequest + framed({0x6F, 0x66}, true) + kRequest,
                  {{{0x09}, false}, {{0x6F, 0x66}, true}, {{0x09}, false}},
                  0},
        // A frame cut off by the next start pair is dropped; the next one counts.
        InputCase{"cutByNextStart", Bytes{0xFF, 0xFF, 0x09, 0x04} + kRequest, {{{0x09}, false}}, 0},
        // 0xFF followed by anything but 0x00, 0xAA, 0x99 or 0xFF cannot be in a frame.
        InputCase{"unstuffedFF", Bytes{0xFF, 0xFF, 0x09, 0xFF, 0x12, 0x09, 0xFF, 0xAA}, {}, 0},
        InputCase{"badSum", Bytes{0xFF, 0xFF, 0x09, 0x08, 0xFF, 0xAA}, {}, 1},
        InputCase{"badExtendedCheck", Bytes{0xFF, 0xFF, 0x6F, 0x28, 0x4C, 0xB7, 0xE6, 0xFF, 0x99}, {}, 1},
        // The right bytes with the other end marker fail the other framing's check.
        InputCase{"wrongEndMarker", Bytes{0xFF, 0xFF, 0x6F, 0x28, 0x4C, 0xB7, 0xE7, 0xFF, 0xAA}, {}, 1},
        InputCase{"checkOnly",
                  Bytes{0xFF, 0xFF, 0x00, 0xFF, 0xAA, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0xFF, 0x99},
                  {},
                  2},
        InputCase{"endWithoutStart", Bytes{0x09, 0x09, 0xFF, 0xAA} + kRequest, {{{0x09}, false}}, 0},
        // Longer than anything the workstation writes: its end was lost.
        InputCase{"overlong",
                  Bytes{0xFF, 0xFF} + Bytes(300, 0x01) + Bytes{0x2C, 0xFF, 0xAA} + kRequest,
                  {{{0x09}, false}},
                  0}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });
