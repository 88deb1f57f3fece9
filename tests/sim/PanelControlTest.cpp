/*
 * Sends whole link messages to a simulated panel's request handler, then compares the answer bytes
 * and the live state left behind. Two tables drive it: control commands, which must get one answer
 * 111 with the command byte and a result, and keypad keys, which must get a screen and a beep. A
 * case may first change the state; its message then goes through the handler, and its predicate
 * reads the state object the handler works on. Separate tests cover blocked service access, the
 * arming LED and a newly identified keypad.
 */
#include "Cp1250.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "PanelRequests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The handler is built from a reference to state, so a test can change state directly and the next
// request sees it. For the same reason state must stay declared before handler: members are
// initialised in declaration order, whatever the initialiser list says.
struct Panel
{
    explicit Panel(PanelType type = kAltrina128)
        : state(type), handler(state, type, QStringLiteral("104"), {}, 0)
    {
    }
    PanelLiveState state;
    PanelRequestHandler handler;
};

// Partitions count from 1: byte (p - 1) / 8, bit (p - 1) % 8. Partition 2 gives 02 00 00 00 and
// partition 32 gives 00 00 00 80. Four bytes hold 32 partitions, and at() throws for 33 instead of
// writing past the vector.
std::vector<std::uint8_t> partitionMask(int partition)
{
    std::vector<std::uint8_t> m(4, 0);
    m.at(std::size_t(partition - 1) / 8) = std::uint8_t(1u << ((partition - 1) % 8));
    return m;
}

// Numbered like partitionMask, over 16 bytes for zones 1 to 128. Zone 40 is bit 7 of byte 4, zone
// 113 bit 0 of byte 14.
std::vector<std::uint8_t> zoneMasks(int zone)
{
    std::vector<std::uint8_t> m(16, 0);
    m.at(std::size_t(zone - 1) / 8) = std::uint8_t(1u << ((zone - 1) % 8));
    return m;
}

std::vector<std::uint8_t> withMode(std::vector<std::uint8_t> mask, std::uint8_t mode)
{
    mask.push_back(mode);
    return mask;
}

const std::initializer_list<std::uint8_t> kAnna{0x22, 0x22};
const std::initializer_list<std::uint8_t> kPiotr{0x33, 0x33};
// Two digits go into a byte. An odd count leaves half a byte over, filled with 0xA: the five
// digits 1 2 3 4 5 become 12 34 5A.
const std::initializer_list<std::uint8_t> kService{0x12, 0x34, 0x5A};
const std::initializer_list<std::uint8_t> kWrong{0x99, 0x99};

} // namespace

struct CommandCase
{
    std::string name;
    std::function<void(PanelLiveState&)> before;
    LinkMessage request;
    // In the table 0 goes with a command carried out, 1 with an unknown code, 2 with a missing
    // right or a partition the user may not operate, 129 with a wrong XOR and 130 with a request
    // whose form or target is not accepted.
    std::uint8_t result;
    // Must be set in each case: the test calls it without a check, unlike before, and an empty
    // std::function throws.
    std::function<bool(const PanelLiveState&)> after; // the state the command leaves
};

class ControlCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(ControlCommandTest, ResultAndLiveState)
{
    const CommandCase& c = GetParam();
    Panel p;
    if (c.before) c.before(p.state);
    const auto answers = p.handler.handle(c.request);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], LinkMessage(111, std::array<std::uint8_t, 2>{c.request.command(), c.result}));
    EXPECT_TRUE(c.after(p.state));
}

namespace {
bool armed(const PanelLiveState& s, int p)
{
    return s.partitionFlag(p, PartitionFlag::Armed);
}
// Looks at all partitions the state has, not just the one in the request, so it also finds an
// arming that landed on the wrong partition.
bool nothingArmed(const PanelLiveState& s)
{
    for (int p = 1; p <= s.partitionCount(); ++p)
        if (armed(s, p)) return false;
    return true;
}
} // namespace

// controlCommand builds the requests, except that armBadXor needs raw bytes to get a wrong check
// byte. Its first 14 bytes XOR to 0x70, since the pairs of 0x22 and 1 and the six 0xAA cancel,
// while the message ends in 0. bypassTwoZones repeats 0x01 sixteen times and so marks zones 1, 9,
// 17 and on to 121 in one request.
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlCommandTest,
    ::testing::Values(
        CommandCase{"armDone",
                    {},
                    controlCommand(0x70, kAnna, withMode(partitionMask(2), 1)),
                    0,
                    [](const PanelLiveState& s) { return armed(s, 2) && !armed(s, 1); }},
        CommandCase{"armSecondMode",
                    {},
                    controlCommand(0x70, kService, withMode(partitionMask(32), 2)),
                    0,
                    [](const PanelLiveState& s) {
                        // Partition 32 is the top bit of the mask's last byte. Mode 2 has to set
                        // the plain armed flag as well as the second-mode flag.
                        return armed(s, 32) && s.partitionFlag(32, PartitionFlag::ArmedSecondMode);
                    }},
        CommandCase{
            "armWrongCode", {}, controlCommand(0x70, kWrong, withMode(partitionMask(1), 1)), 1, nothingArmed},
        // Piotr may operate partition 1 only.
        CommandCase{"armOtherPartition",
                    {},
                    controlCommand(0x70, kPiotr, withMode(partitionMask(2), 1)),
                    2,
                    nothingArmed},
        CommandCase{"armUnknownMode",
                    {},
                    controlCommand(0x70, kAnna, withMode(partitionMask(1), 4)),
                    130,
                    nothingArmed},
        CommandCase{
            "armTwoPartitions", {}, controlCommand(0x70, kAnna, {0x03, 0, 0, 0, 1}), 130, nothingArmed},
        CommandCase{"armBadXor",
                    {},
                    LinkMessage::fromBytes(std::array<std::uint8_t, 15>{0x70, 0x22, 0x22, 0xAA, 0xAA, 0xAA,
                                                                        0xAA, 0xAA, 0xAA, 1, 0, 0, 0, 1, 0}),
                    129,
                    nothingArmed},
        CommandCase{"armShort", {}, controlCommand(0x70, kAnna, partitionMask(1)), 130, nothingArmed},
        // Piotr has the arming right but not the disarming one.
        CommandCase{"disarmMissingRight", [](PanelLiveState& s) { s.arm(1); },
                    controlCommand(0x71, kPiotr, partitionMask(1)), 2,
                    [](const PanelLiveState& s) { return armed(s, 1); }},
        CommandCase{"disarmDone", [](PanelLiveState& s) { s.arm(1); },
                    controlCommand(0x71, kAnna, partitionMask(1)), 0, nothingArmed},
        CommandCase{"clearAlarmDone", [](PanelLiveState& s) { s.alarm(3); },
                    controlCommand(0x72, kAnna, partitionMask(1)), 0,
                    [](const PanelLiveState& s) {
                        // The request names partition 1 and no zone, yet zone 3, which raised the
                        // alarm, has to lose its own alarm flag too.
                        return !s.partitionFlag(1, PartitionFlag::BurglaryAlarm) &&
                               !s.zoneFlag(3, ZoneFlag::Alarm);
                    }},
        CommandCase{"clearAlarmMissingRight", [](PanelLiveState& s) { s.alarm(3); },
                    controlCommand(0x72, kPiotr, partitionMask(1)), 2,
                    [](const PanelLiveState& s) { return s.partitionFlag(1, PartitionFlag::BurglaryAlarm); }},
        CommandCase{"bypassDone",
                    {},
                    controlCommand(0x73, kAnna, zoneMasks(3)),
                    0,
                    [](const PanelLiveState& s) { return s.zoneFlag(3, ZoneFlag::Bypassed); }},
        CommandCase{"unbypassMissingZone",
                    [](PanelLiveState& s) { s.setZoneFlag(40, ZoneFlag::Bypassed, true); },
                    controlCommand(0x74, kService, zoneMasks(40)), 130,
                    [](const PanelLiveState& s) { return s.zoneFlag(40, ZoneFlag::Bypassed); }},
        CommandCase{"unbypassZone17", [](PanelLiveState& s) { s.setZoneFlag(17, ZoneFlag::Bypassed, true); },
                    controlCommand(0x74, kAnna, zoneMasks(17)), 0,
                    [](const PanelLiveState& s) { return !s.zoneFlag(17, ZoneFlag::Bypassed); }},
        CommandCase{"bypassWithoutRight",
                    {},
                    controlCommand(0x73, kPiotr, zoneMasks(3)),
                    2,
                    [](const PanelLiveState& s) { return !s.zoneFlag(3, ZoneFlag::Bypassed); }},
        // Zone 113 (first keypad's zone) lies in partition 8, which Anna may not operate.
        CommandCase{"bypassOtherPartition",
                    {},
                    controlCommand(0x73, kAnna, zoneMasks(113)),
                    2,
                    [](const PanelLiveState& s) { return !s.zoneFlag(113, ZoneFlag::Bypassed); }},
        CommandCase{"bypassTwoZones",
                    {},
                    controlCommand(0x73, kAnna, std::vector<std::uint8_t>(16, 0x01)),
                    130,
                    [](const PanelLiveState& s) { return !s.zoneFlag(1, ZoneFlag::Bypassed); }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// The service code arms partition 32 in the table above; with service access blocked it must be
// refused although the code is right. A plain TEST can share the suite name because the table's
// tests run under the Commands/ prefix.
TEST(ControlCommandTest, BlockedServiceAccessIsRefusedWith131)
{
    Panel p;
    p.handler.users().setServiceBlocked(true);
    const auto answers = p.handler.handle(controlCommand(0x70, kService, withMode(partitionMask(1), 1)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].byte(2), 131);
    EXPECT_FALSE(armed(p.state, 1));
}

// ----- the keypad -----

namespace {

struct Screen
{
    QString line1;
    QString line2;
    // A message byte cannot be -1, so a hold left out of an expected screen cannot match by
    // chance.
    int hold = -1;
};

// Finds the first message 116 of 34 bytes: command, hold, then two lines of 16 characters in code
// page 1250. trimmed() drops the padding, so the expected texts are written without it.
std::optional<Screen> screenIn(const std::vector<LinkMessage>& answers)
{
    for (const LinkMessage& m : answers)
        if (m.command() == 116 && m.size() == 34)
            return Screen{cp1250::decode(m.bytes().subspan(2, 16)).trimmed(),
                          cp1250::decode(m.bytes().subspan(18, 16)).trimmed(), m.byte(1)};
    return std::nullopt;
}

// Reads three data bytes as one 24-bit number, first byte highest: FF F0 00 becomes 0xFFF000.
std::optional<std::uint32_t> beepIn(const std::vector<LinkMessage>& answers)
{
    for (const LinkMessage& m : answers)
        if (m.command() == 113 && m.size() == 4)
            return std::uint32_t(m.byte(1)) << 16 | std::uint32_t(m.byte(2)) << 8 | m.byte(3);
    return std::nullopt;
}

std::optional<std::uint8_t> armingLed(const std::vector<LinkMessage>& answers)
{
    for (const LinkMessage& m : answers)
        if (m.command() == 118 && m.size() == 7) return m.byte(3);
    return std::nullopt;
}

// A typed code goes out as the inverse of its packed digits: 2222 is 22 22 and is sent as DD DD.
// The five digits 12345 are sent as ED CB A0, whose inverse is 12 34 5F, so the filler here is F
// and not the A of the control commands.
LinkMessage keys(std::initializer_list<std::uint8_t> bytes)
{
    return LinkMessage::fromBytes(std::span(bytes.begin(), bytes.size()));
}

} // namespace

struct KeypadCase
{
    std::string name;
    std::function<void(PanelLiveState&)> before;
    // One digit ended by # is sent as its character alone: 0x33 is '3' and asks for partition 3.
    LinkMessage message;
    Screen screen;
    std::uint32_t beep;
    std::function<bool(const PanelLiveState&)> after;
};

class KeypadScreenTest : public ::testing::TestWithParam<KeypadCase>
{
};

TEST_P(KeypadScreenTest, KeyShowsItsScreenWithItsBeep)
{
    const KeypadCase& c = GetParam();
    Panel p(kAltrina32);
    if (c.before) c.before(p.state);
    const auto answers = p.handler.handle(c.message);
    const auto screen = screenIn(answers);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->line1, c.screen.line1);
    EXPECT_EQ(screen->line2, c.screen.line2);
    EXPECT_EQ(screen->hold, c.screen.hold);
    // Compares an optional with a number, so an answer without a beep is unequal and fails.
    EXPECT_EQ(beepIn(answers), c.beep);
    if (c.after) {
        EXPECT_TRUE(c.after(p.state));
    }
}

// The workstation sends the typed digits packed and inverted with the key that ends them: first
// byte 2 for "#", 3 for "*", 10..13 for an arrow.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadScreenTest,
    ::testing::Values(
        KeypadCase{"codeHashArms",
                   {},
                   keys({2, 0xDD, 0xDD}),
                   {QStringLiteral("Czuwanie zał."), QStringLiteral("Anna Żak"), 3},
                   0xFFF000,
                   [](const PanelLiveState& s) { return armed(s, 1) && armed(s, 2) && !armed(s, 3); }},
        KeypadCase{"codeHashDisarms",
                   [](PanelLiveState& s) { s.arm(2); },
                   keys({2, 0xDD, 0xDD}),
                   {QStringLiteral("Czuwanie wył."), QStringLiteral("Anna Żak"), 3},
                   0xFFF000,
                   nothingArmed},
        KeypadCase{"fiveDigitCode",
                   {},
                   keys({2, 0xED, 0xCB, 0xA0}),
                   {QStringLiteral("Czuwanie zał."), QStringLiteral("Serwis"), 3},
                   0xFFF000,
                   [](const PanelLiveState& s) { return armed(s, 16); }},
        KeypadCase{"wrongCode",
                   {},
                   keys({2, 0xEE, 0xED}),
                   {QStringLiteral("Błędne hasło!"), {}, 3},
                   0xFCFC00,
                   nothingArmed},
        KeypadCase{"disarmWithoutRight",
                   [](PanelLiveState& s) { s.arm(1); },
                   keys({2, 0xCC, 0xCC}),
                   {QStringLiteral("Brak uprawnień"), QStringLiteral("Piotr Wiśniewski"), 3},
                   0xFCFC00,
                   [](const PanelLiveState& s) { return armed(s, 1); }},
        KeypadCase{"codeStarClearsAlarm",
                   [](PanelLiveState& s) { s.alarm(1); },
                   keys({3, 0xDD, 0xDD}),
                   {QStringLiteral("Alarm skasowany"), QStringLiteral("Anna Żak"), 3},
                   0xFFF000,
                   [](const PanelLiveState& s) { return !s.partitionFlag(1, PartitionFlag::BurglaryAlarm); }},
        KeypadCase{"codeArrow",
                   {},
                   keys({10, 0xDD, 0xDD}),
                   {QStringLiteral("Brak funkcji"), {}, 3},
                   0xFCFC00,
                   nothingArmed},
        KeypadCase{"digitHashShowsPartition",
                   [](PanelLiveState& s) { s.arm(3); },
                   keys({0x33}),
                   {QStringLiteral("Hala produkcyjna"), QStringLiteral("czuwa"), 3},
                   0xC00000,
                   {}},
        KeypadCase{"digitHashUnusedPartition",
                   {},
                   keys({0x39}),
                   {QStringLiteral("Brak strefy"), {}, 3},
                   0xFCFC00,
                   {}},
        KeypadCase{"hashAlone",
                   {},
                   keys({65, 1}),
                   {QStringLiteral("Wpisz hasło i #"), QStringLiteral("lub hasło i *"), 5},
                   0xC00000,
                   {}}),
    [](const ::testing::TestParamInfo<KeypadCase>& info) { return info.param.name; });

// Partition 1 is armed with a keypad code, 2 to 4 directly in the state. The LED byte goes from
// 0x00 with none armed through 0xF0 for one of four to 0xFF once all four are.
TEST(KeypadTest, ArmingLedFollowsThePartitionsOfTheFirstKeypad)
{
    Panel p(kAltrina32);
    EXPECT_EQ(armingLed(p.handler.handle(keys({6}))), 0x00);
    EXPECT_EQ(armingLed(p.handler.handle(keys({2, 0xCC, 0xCC}))), 0xF0) << "one of four partitions";
    p.state.arm(2);
    p.state.arm(3);
    p.state.arm(4);
    EXPECT_EQ(armingLed(p.handler.handle(keys({6}))), 0xFF);
}

TEST(KeypadTest, IdentifiedKeypadGetsItsSettingsLedsAndTheIdleScreen)
{
    Panel p(kAltrina64);
    const auto answers = p.handler.handle(keys({4}));
    ASSERT_EQ(answers.size(), 3u);
    const LinkMessage& settings = answers[0];
    ASSERT_EQ(settings.command(), 32);
    ASSERT_EQ(settings.size(), 30u);
    // The check byte is the sum of bytes 1 to 28 modulo 256; the cast back to eight bits drops the
    // carry.
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i <= 28; ++i)
        sum = static_cast<std::uint8_t>(sum + settings.byte(i));
    EXPECT_EQ(settings.byte(29), sum);
    EXPECT_EQ(settings.byte(9), 0xFF) << "B: the 8 partitions in use";
    EXPECT_EQ(settings.byte(22), 1) << "clock format h:nn:ss";
    EXPECT_EQ(answers[1].command(), 118);
    const LinkMessage& idle = answers[2];
    ASSERT_EQ(idle.command(), 127);
    ASSERT_EQ(idle.size(), 18u);
    EXPECT_EQ(idle.byte(1), 0) << "no hold: the clock shows on line 1";
    // Not trimmed, unlike in screenIn, because the centring is checked too: three spaces, ten
    // characters and three spaces fill the 16 columns.
    EXPECT_EQ(cp1250::decode(idle.bytes().subspan(2, 16)), QStringLiteral("   Altrina 64   "));

    // When the hold of a screen ends the idle line comes back.
    EXPECT_EQ(p.handler.handle(keys({65, 0})), std::vector<LinkMessage>{idle});
    // Acknowledgements and keys outside terminal mode change nothing.
    EXPECT_TRUE(p.handler.handle(keys({5, 'f'})).empty());
    EXPECT_TRUE(p.handler.handle(keys({0x1A})).empty());
    EXPECT_TRUE(p.handler.handle(keys({0x27})).empty());
}
