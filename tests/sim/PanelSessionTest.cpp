/*
 * Runs requests through the keypad's stream in virtual time and checks the order and length of the
 * answers and the panel state left behind. PanelHarness sends a message, its timers are advanced
 * so that the answer can come out, and h.read then scans the gathered output from a mark onwards.
 * Further tests check that the counts can be reset and that a command-line option reaches the
 * request handler.
 */
#include "PanelHarness.h"
#include "PanelRequests.h"
#include "PanelSimArguments.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex;
using namespace tolvex::test;

// A whole exchange through the keypad's stream, read by the workstation's own scanner: every
// answer must come out at the length the scanner expects for the panel's firmware.

struct SessionCase
{
    const char* firmware;
    bool extended;
};

class PanelSessionTest : public ::testing::TestWithParam<SessionCase>
{
};

TEST_P(PanelSessionTest, EveryAnswerIsReadWholeInOrder)
{
    const SessionCase& c = GetParam();
    PanelOptions o;
    o.firmware = QString::fromLatin1(c.firmware);
    PanelHarness h(o);
    if (c.extended) {
        // Goes out before mark is taken, with a second to be answered, so that output is not
        // scanned with the steps' answers.
        h.send({0x6F, 0x66}, true);
        h.timers.advanceBy(1000);
    }
    const qsizetype mark = h.out.size();
    // A text comparison, which holds while versions have three digits; of those tested only 104 is
    // later and expects 30 bytes.
    const bool later = QString::fromLatin1(c.firmware) > QStringLiteral("103");
    struct Step
    {
        LinkMessage request;
        std::uint8_t answer;
        std::size_t size; // command and body, without the status byte
    };
    // The order matters: the control command with code 2222 comes before the disarm attempt with
    // 3333, so the armed check at the end also shows that the refusal left partition 1 alone.
    const std::vector<Step> steps{
        {summed(0x60, kAdminCode, {}), 0x60, 31},
        {blockRequest(kAdminCode, 2, 0x8980), 82, 36},
        {summed('b', kAdminCode, {1}), 'b', later ? 30u : 29u},
        {summed('a', kAdminCode, {241}), 'a', 63},
        {summed('c', kAdminCode, {1}), 'c', 11},
        {summed(0x81, kAdminCode, {'0'}), 'd', 65},
        {summed('b', kPiotrCode, {1}), 110, 4},
        {controlCommand(0x70, {0x22, 0x22}, {1, 0, 0, 0, 1}), 111, 3},
        {LinkMessage::fromBytes(std::array<std::uint8_t, 1>{4}), 32, 30},
        // Piotr may arm but not disarm: the keypad refuses with the error beep and a screen.
        {LinkMessage::fromBytes(std::array<std::uint8_t, 3>{2, 0xCC, 0xCC}), 113, 4},
        {LinkMessage::fromBytes(std::array<std::uint8_t, 2>{65, 1}), 116, 34},
    };
    std::vector<std::uint8_t> expected;
    for (const Step& s : steps) {
        h.send(s.request, c.extended);
        h.timers.advanceBy(400);
        expected.push_back(s.answer);
    }
    h.timers.advanceBy(1000);

    const StreamReader reader = h.read(mark, c.extended);
    EXPECT_EQ(reader.failures(), 0u);
    std::size_t next = 0;
    for (const ScanResult& r : reader.messages()) {
        // Messages with another command than the awaited one are passed over. next moves only on a
        // match, so an answer that never comes leaves it short of steps.size().
        if (next < steps.size() && r.message.command() == steps[next].answer) {
            // An extended answer is one status byte longer: 37 for the 36-byte block.
            EXPECT_EQ(r.message.size(), steps[next].size + (c.extended ? 1 : 0)) << "answer " << next;
            ++next;
        }
    }
    EXPECT_EQ(next, steps.size()) << "answers missing or out of order";
    EXPECT_TRUE(h.panel.state().partitionFlag(1, PartitionFlag::Armed));
    EXPECT_EQ(h.panel.receivedCount('U'), 1u);
    // Address 0x8980 in bank 2 is block 0x0980 / 32 + 1024 = 1100.
    EXPECT_EQ(h.panel.requests().blockReadCount(1100), 1u);
}

INSTANTIATE_TEST_SUITE_P(Firmware, PanelSessionTest,
                         ::testing::Values(SessionCase{"100", false}, SessionCase{"103", false},
                                           SessionCase{"104", false}, SessionCase{"103", true},
                                           SessionCase{"104", true}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                             return std::string("v") + info.param.firmware +
                                    (info.param.extended ? "_extended" : "_basic");
                         });

TEST(PanelSessionTest, CountsStartAgainAfterAReset)
{
    PanelHarness h;
    for (int i = 0; i < 3; ++i) {
        h.send(blockRequest(kAdminCode, 1, 0x8000), false);
        h.timers.advanceBy(400);
    }
    EXPECT_EQ(h.panel.receivedCount('U'), 3u);
    EXPECT_EQ(h.panel.requests().blockReadCount(0), 3u);
    h.panel.resetCounts();
    EXPECT_EQ(h.panel.receivedCount('U'), 0u);
    EXPECT_EQ(h.panel.requests().blockReadCount(0), 0u);
    // The reset must drop the entries, not set them to 0, and the receivedCount query above must
    // not add one back.
    EXPECT_TRUE(h.panel.receivedCounts().empty());
}

TEST(PanelSessionTest, ServiceBlockedOnTheCommandLineRefusesTheServiceCode)
{
    const PanelSimParse parsed =
        parsePanelSimArguments({QStringLiteral("panelsim"), QStringLiteral("--service-blocked")});
    ASSERT_TRUE(parsed.error.isEmpty());
    PanelHarness h(parsed.arguments.panel);
    const auto answers = h.panel.requests().handle(summed(0x60, kServiceCode, {}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], LinkMessage(111, std::array<std::uint8_t, 2>{0x60, 131}));
    // The same request with the administrator's code is still answered, byte 1 carrying user
    // number 241, so the option shuts out only the service code here.
    EXPECT_EQ(h.panel.requests().handle(summed(0x60, kAdminCode, {})).at(0).byte(1), 241);
}
