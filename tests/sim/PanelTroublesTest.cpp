/*
 * Checks the simulated panel's troubles at four levels: the bit images, the messages built from
 * them, the answers to requests, and the frames read back from the line. Some tests set
 * PanelTroubles directly; the others type console commands into a PanelLiveState through run() and
 * then look at its troubles, at PanelRequestHandler's answers or at PanelHarness's output. Two
 * images run side by side, the troubles present now and the memory of those that began, and much
 * of the checking is about where they differ. Commands number zones from 1, while items in the
 * images count from 0.
 */
#include "PanelTroubles.h"
#include "FirmwareVersion.h"
#include "PanelCommand.h"
#include "PanelHarness.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "PanelRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace tolvex;
using namespace tolvex::test;
using Outcome = PanelCommandResult::Outcome;

namespace {

// Stops at the first line that isn't applied. The assertion leaves only this function, so the
// calling test goes on, already marked as failed.
void run(PanelLiveState& state, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const PanelCommandResult r = applyPanelCommand(state, QString::fromStdString(line));
        ASSERT_EQ(r.outcome, Outcome::applied) << line << ": " << r.text.toStdString();
    }
}

// The pointer refers into the caller's vector, which must outlive it; null means that no message
// has the code.
const LinkMessage* find(const std::vector<LinkMessage>& messages, std::uint8_t code)
{
    const auto it = std::ranges::find(messages, code, &LinkMessage::command);
    return it == messages.end() ? nullptr : &*it;
}

std::vector<std::uint8_t> codesOf(const std::vector<LinkMessage>& messages)
{
    std::vector<std::uint8_t> codes;
    for (const LinkMessage& m : messages)
        codes.push_back(m.command());
    return codes;
}

// The check byte used throughout: the sum modulo 256, so 200 + 100 gives 44.
std::uint8_t sumOf(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (const std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

// A trouble in every section, at the items whose bytes are easiest to get wrong: first and last
// zone, address, slot, detector and keypad of the panel type.
const std::vector<std::string> kBusy128{
    "trouble zone-tamper 3 on",
    "trouble zone-long 128 on",
    "trouble zone-idle 9 on",
    "trouble line 128 on",
    "trouble absent 63 on",
    "trouble verify 0 on",
    "trouble module-tamper 62 on",
    "trouble mains 63 on",
    "trouble battery 8 on",
    "trouble no-battery 0 on",
    "trouble head-a 0 on",
    "trouble head-b 63 on",
    "trouble supply 9 on",
    "trouble wireless 13 on",
    "jam 0 40",
    "jam 13 200",
    "trouble wl-battery 17 on",
    "trouble wl-lost 128 on",
    "trouble wl-output 25 on",
    "trouble mainboard 2 3 on",
    "trouble synoptic 5 7 on",
    "trouble keypad-tamper 1 on",
    "trouble keypad-absent 7 on",
    "trouble keypad-verify 0 on",
    "trouble keypad-network 3 on",
    "trouble monitoring 2 on",
    "trouble init 5 on",
};
// The counterpart for the smallest type, with zones up to 24 and modules up to 31. Wireless
// detectors and outputs start at 9 here and at 17 on the 128, so numbers 9 and 10 are the first
// two bits of their section.
const std::vector<std::string> kBusy24{
    "trouble zone-tamper 24 on",   "trouble zone-long 1 on",
    "trouble zone-idle 12 on",     "trouble line 24 on",
    "trouble absent 31 on",        "trouble verify 8 on",
    "trouble module-tamper 31 on", "trouble mains 31 on",
    "trouble battery 0 on",        "trouble no-battery 17 on",
    "trouble head-a 31 on",        "trouble head-b 0 on",
    "trouble supply 16 on",        "jam 1 7",
    "trouble wl-battery 9 on",     "trouble wl-battery 10 on",
    "trouble wl-lost 24 on",       "trouble wl-output 16 on",
    "trouble mainboard 0 0 on",    "trouble synoptic 3 0 on",
    "trouble keypad-tamper 3 on",  "trouble keypad-absent 0 on",
    "trouble keypad-verify 2 on",  "trouble keypad-network 1 on",
    "trouble monitoring 3 on",     "trouble init 0 on",
};

} // namespace

// ----- the image -----

struct SectionCase
{
    PanelType type;
    // Zones, modules and expander slots take one bit each, while detectors and wireless outputs
    // take a whole byte for each slot. The 128 has 14 slots: 2 bytes for the slots themselves and
    // 14 for their detectors, which is 112 bits for numbers 17 to 128.
    std::size_t zoneBytes, moduleBytes, slotGroupBytes, slotBytes;
    std::size_t sectionsEnd; // 4Z + 10M + W + 3S + 11
};

class TroubleSectionTest : public ::testing::TestWithParam<SectionCase>
{
};

TEST_P(TroubleSectionTest, SectionsFollowOneAnotherWithTheTypesLengths)
{
    const SectionCase& c = GetParam();
    const PanelTroubles t(c.type);
    using S = TroubleSection;
    const std::pair<S, std::size_t> expected[] = {
        {S::ZoneTamper, c.zoneBytes},
        {S::ZoneLongViolation, c.zoneBytes},
        {S::ZoneNoViolation, c.zoneBytes},
        {S::ZoneLineType, c.zoneBytes},
        {S::ModuleAbsent, c.moduleBytes},
        {S::ModuleVerification, c.moduleBytes},
        {S::ModuleTamper, c.moduleBytes},
        {S::ModuleMains, c.moduleBytes},
        {S::ModuleBattery, c.moduleBytes},
        {S::ModuleNoBattery, c.moduleBytes},
        {S::HeadA, c.moduleBytes},
        {S::HeadB, c.moduleBytes},
        {S::ModuleSupplyOutput, c.moduleBytes},
        {S::WirelessExpander, c.slotGroupBytes},
        {S::WirelessDetectorBattery, c.slotBytes},
        {S::WirelessDetectorLost, c.slotBytes},
        {S::WirelessOutputLost, c.slotBytes},
        {S::MainBoard, 3},
        {S::SynopticBoards, 3},
        {S::Keypads, 5},
        {S::ModuleRestart, c.moduleBytes},
    };
    // Adds up the lengths as it goes, so a section that is too long, too short or out of order
    // also shifts the offset expected of those after it.
    std::size_t at = 0;
    for (const auto& [section, length] : expected) {
        EXPECT_EQ(t.offset(section), at) << int(section);
        EXPECT_EQ(t.length(section), length) << int(section);
        at += length;
    }
    EXPECT_EQ(at, c.sectionsEnd);
    // These two don't follow on from the sections before them: they stay at 200 and 201 for each
    // type, beyond even the 128's end at 199.
    EXPECT_EQ(t.offset(S::Monitoring), 200u);
    EXPECT_EQ(t.offset(S::InitErrors), 201u);
}

// For the 128 the formula gives 4*16 + 10*8 + 2 + 3*14 + 11 = 199, and for the 24 it gives 4*4 +
// 10*4 + 1 + 3*2 + 11 = 74.
INSTANTIATE_TEST_SUITE_P(Types, TroubleSectionTest,
                         ::testing::Values(SectionCase{kAltrina24, 4, 4, 1, 2, 74},
                                           SectionCase{kAltrina32, 4, 4, 1, 3, 77},
                                           SectionCase{kAltrina64, 8, 8, 1, 6, 142},
                                           SectionCase{kAltrina128, 16, 8, 2, 14, 199}));

TEST(PanelTroublesTest, MemoryKeepsWhatBeganUntilClearedAndOnlyANewBeginningIsRememberedAgain)
{
    PanelTroubles t(kAltrina64);
    using S = TroubleSection;
    ASSERT_TRUE(t.set(S::ModuleMains, 5, true));
    ASSERT_TRUE(t.set(S::ModuleMains, 5, false));
    EXPECT_FALSE(t.current(S::ModuleMains, 5));
    EXPECT_TRUE(t.remembered(S::ModuleMains, 5));
    EXPECT_FALSE(t.anyCurrent());

    // Clearing the memory while a trouble goes on: it stays current and is not remembered again
    // until it ends and begins anew.
    ASSERT_TRUE(t.set(S::Keypads, 9, true));
    t.clearMemory();
    EXPECT_TRUE(t.current(S::Keypads, 9));
    EXPECT_FALSE(t.remembered(S::ModuleMains, 5));
    EXPECT_TRUE(std::ranges::all_of(t.memoryImage(), [](std::uint8_t b) { return b == 0; }));
    // Setting a trouble that is already on is no new beginning, so the memory stays empty; the off
    // and on that follow are one.
    t.set(S::Keypads, 9, true);
    EXPECT_FALSE(t.remembered(S::Keypads, 9));
    t.set(S::Keypads, 9, false);
    t.set(S::Keypads, 9, true);
    EXPECT_TRUE(t.remembered(S::Keypads, 9));

    t.clearCurrent();
    EXPECT_FALSE(t.anyCurrent());
    EXPECT_TRUE(t.remembered(S::Keypads, 9));
}

TEST(PanelTroublesTest, ItemsOutsideTheSectionAndZoneTroublesAreRefused)
{
    PanelTroubles t(kAltrina24);
    using S = TroubleSection;
    // The limit is the number of real items, not the room in the bytes. Slot 2 is refused because
    // the 24 has slots 0 and 1 only, though their byte has 8 bits. Where the bits are all in use
    // the two agree: 2 bytes of wireless outputs end at item 15.
    const std::pair<S, int> refused[] = {
        {S::ZoneLineType, 24}, // zones 1..24 are items 0..23, though the section has 32 bits
        {S::ModuleAbsent, 32},
        {S::ModuleAbsent, -1},
        {S::WirelessExpander, 2},
        {S::WirelessOutputLost, 16},
        {S::MainBoard, 24},
        {S::Keypads, 40},
        {S::Monitoring, 4},
        {S::InitErrors, 8},
        // The zone troubles follow the zone flags; only their memory is kept here.
        {S::ZoneTamper, 0},
        {S::ZoneNoViolation, 0},
    };
    for (const auto& [section, item] : refused)
        EXPECT_FALSE(t.set(section, item, true)) << int(section) << " " << item;
    EXPECT_FALSE(t.setJamming(2, 10));
    EXPECT_TRUE(std::ranges::all_of(t.currentImage(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::ranges::all_of(t.memoryImage(), [](std::uint8_t b) { return b == 0; }));
    // Zone items can go into the memory directly, within the same limit of 24 zones.
    EXPECT_TRUE(t.remember(S::ZoneTamper, 23));
    EXPECT_FALSE(t.remember(S::ZoneTamper, 24));
}

TEST(PanelTroublesTest, ZoneTroublesAreRememberedWhenTheyBeginAndABypassedTamperIsNoTrouble)
{
    PanelLiveState s(kAltrina32);
    using S = TroubleSection;
    // The bypass comes first, so the tamper never counts as begun. Lifting the bypass is what
    // makes it begin, and only then is it remembered.
    run(s, {"bypass 4", "trouble zone-tamper 4 on"});
    EXPECT_FALSE(s.troubles().remembered(S::ZoneTamper, 3));
    EXPECT_FALSE(s.troublesPresent());
    run(s, {"unbypass 4"});
    EXPECT_TRUE(s.troubles().remembered(S::ZoneTamper, 3));
    EXPECT_TRUE(s.troublesPresent());

    // The tamper alarm of the console and of the scenario is a zone tamper too.
    run(s, {"tamper 7", "zoneflag 8 8 1", "zoneflag 9 7 1"});
    EXPECT_TRUE(s.troubles().remembered(S::ZoneTamper, 6));
    EXPECT_TRUE(s.troubles().remembered(S::ZoneLongViolation, 7));
    EXPECT_TRUE(s.troubles().remembered(S::ZoneNoViolation, 8));
    // They are zone flags, never bits of the current image.
    EXPECT_FALSE(s.troubles().anyCurrent());

    run(s, {"troubles clear"});
    // zoneFlag() takes the zone number and remembered() the item, so zone 7 here and item 6 below
    // are the same zone.
    EXPECT_FALSE(s.zoneFlag(7, ZoneFlag::TamperViolated));
    EXPECT_FALSE(s.zoneFlag(8, ZoneFlag::TroubleLongViolation));
    EXPECT_TRUE(s.zoneFlag(7, ZoneFlag::TamperAlarmMemory)) << "alarm memories stay";
    EXPECT_TRUE(s.troubles().remembered(S::ZoneTamper, 6));
    EXPECT_FALSE(s.troublesPresent());
}

TEST(PanelTroublesTest, StatusBitFollowsTheCurrentTroublesUnlessForcedOn)
{
    PanelLiveState s(kAltrina128);
    // Builds a fresh status message at each call and picks out the trouble bit, 0x40 of byte 7.
    // The date is fixed so that the result doesn't hang on the clock.
    const auto statusBit = [&s] {
        return (s.message({StateMessageKey::Kind::status, 26, 7}, QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
                    .byte(7) &
                0x40) != 0;
    };
    // The steps build on one another, so their order matters. "troubles off" takes back only what
    // "troubles on" forced: the second time the bit stays on, because the monitoring trouble is
    // still there. Clearing the memory doesn't end it either; only "troubles clear" does.
    const std::pair<std::string, bool> steps[] = {
        {"trouble mains 1 on", true},
        {"trouble mains 1 off", false},
        {"trouble zone-long 5 on", true},
        {"troubles clear", false},
        {"jam 3 30", true},
        {"jam 3 0", false},
        {"troubles on", true},
        {"troubles off", false},
        {"trouble monitoring 0 on", true},
        {"troubles off", true},
        {"memory clear", true},
        {"troubles clear", false},
    };
    EXPECT_FALSE(statusBit());
    for (const auto& [line, on] : steps) {
        run(s, {line});
        EXPECT_EQ(statusBit(), on) << line;
    }
}

// ----- message layouts -----

struct LayoutCase
{
    std::string name;
    PanelType type;
    const char* firmware;
    std::uint8_t code;
    std::size_t size;                            // check byte and status byte included
    // Not the last byte in every message: 89 and 93 carry the init-error byte after the check,
    // outside the sum. With firmware 104 they have 31 bytes and the check at 29.
    std::size_t checkAt;                         // the sum of the bytes before it
    std::map<std::size_t, std::uint8_t> nonZero; // every other byte but code and check is 0
};

class TroubleLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(TroubleLayoutTest, EveryTroubleLandsInItsByteAndNowhereElse)
{
    const LayoutCase& c = GetParam();
    PanelLiveState state(c.type);
    // Any type but the 128 gets the 24's list, so a case for another type needs its own list and a
    // branch here.
    run(state, c.type == kAltrina128 ? kBusy128 : kBusy24);
    const auto messages = state.troubles().messages(firmwareLaterThan103(QString::fromLatin1(c.firmware)));
    const LinkMessage* m = find(messages, c.code);
    ASSERT_NE(m, nullptr);
    // The size is settled first because the byte positions below rely on it.
    ASSERT_EQ(m->size(), c.size);
    EXPECT_EQ(m->byte(c.checkAt), sumOf(m->bytes().first(c.checkAt)));
    // Starts after the code in byte 0. Bytes missing from the map must be 0, which catches a
    // trouble that lands in a second place as well as one that lands in the wrong place.
    for (std::size_t i = 1; i < c.size; ++i) {
        if (i == c.checkAt) continue;
        const auto it = c.nonZero.find(i);
        EXPECT_EQ(m->byte(i), it == c.nonZero.end() ? 0 : it->second) << "byte " << i;
    }
}

// Main board and synoptic boards share one numbering over bytes 41 to 46. "mainboard 2 3" is byte
// 41 + 2 with bit 3, so 0x08 at 43; "synoptic 5 7" is byte 41 + 5 with bit 7, so 0x80 at 46.
const std::map<std::size_t, std::uint8_t> k84of128{{16, 0x80}, {24, 0x80}, {26, 0x01}, {33, 0x01},
                                                   {43, 0x08}, {46, 0x80}, {47, 0x04}};
// Slot 0 has its bit in byte 25 although no command sets that trouble: a jamming level above zero
// raises it, here through "jam 0 40". Slot 13 is bit 5 of byte 26, hence 0x20.
const std::map<std::size_t, std::uint8_t> k87of128{{1, 0x01}, {16, 0x80}, {18, 0x02}, {25, 0x01}, {26, 0x20}};
// The first two bytes are levels, not bits. Detector 128 is item 128 - 17 = 111 of the lost
// detectors, which start at 29: byte 29 + 13 and bit 7, so 0x80 at 42.
const std::map<std::size_t, std::uint8_t> k88of128{{1, 40}, {14, 200}, {15, 0x01}, {42, 0x80}, {44, 0x01}};
// The memory's 88 has no jamming levels: a level is a measurement, not a trouble remembered.
const std::map<std::size_t, std::uint8_t> k92of128{{15, 0x01}, {42, 0x80}, {44, 0x01}};
// Module 62 is bit 6 of the eighth tamper byte, 20 + 7, hence 0x40 at 27. Byte 30 is the
// init-error byte, with bit 5 set by "trouble init 5 on".
const std::map<std::size_t, std::uint8_t> k89of128{{8, 0x80},  {9, 0x01},  {17, 0x80}, {18, 0x01},
                                                   {19, 0x08}, {27, 0x40}, {28, 0x02}, {30, 0x20}};
// Module 31 fills the top bit of the fourth mains byte, 17 + 3, hence 0x80 at 20. The four bytes
// after it belong to modules that this type doesn't have and stay 0.
const std::map<std::size_t, std::uint8_t> k84of24{{3, 0x80},  {20, 0x80}, {25, 0x01}, {35, 0x02},
                                                  {41, 0x01}, {44, 0x01}, {47, 0x08}};
// The 0x02 at 25 comes from "jam 1 7" alone.
const std::map<std::size_t, std::uint8_t> k87of24{{4, 0x80}, {9, 0x01}, {19, 0x01}, {25, 0x02}};
// Detectors 9 and 10 are items 0 and 1 and share byte 15, 0x01 + 0x02 = 0x03.
const std::map<std::size_t, std::uint8_t> k88of24{{2, 7}, {15, 0x03}, {30, 0x80}, {43, 0x80}};
const std::map<std::size_t, std::uint8_t> k89of24{{4, 0x80},  {10, 0x01}, {17, 0x01}, {18, 0x04},
                                                  {19, 0x02}, {23, 0x80}, {28, 0x08}, {30, 0x01}};

// Each field starts at the same byte for either type, unlike the image, whose offsets move with
// the section lengths. A smaller type fills only the front of its fields: zone 24 is item 23, so
// its remembered tamper is 0x80 at 33 + 2 = 35. The codes from 90 up are built for firmware later
// than 103 only, so their cases need "104".
INSTANTIATE_TEST_SUITE_P(
    Messages, TroubleLayoutTest,
    ::testing::Values(
        // 84: zone line types from byte 1, mains, battery and no battery from 17, 25 and 33, main
        // board and synoptic boards at 41..46, the monitoring status byte at 47 before the check.
        LayoutCase{"zonesAndPower128", kAltrina128, "104", 84, 49, 48, k84of128},
        // 87: heads A and B and supply outputs from 1, 9 and 17, wireless expander slots at 25..26.
        LayoutCase{"heads128", kAltrina128, "104", 87, 28, 27, k87of128},
        // 88: jamming levels of slots 0..13 at 1..14, detector battery, detector lost and output
        // lost from 15, 29 and 43.
        LayoutCase{"wireless128", kAltrina128, "104", 88, 58, 57, k88of128},
        // 89: absent and verification from 1 and 9, keypad absence, verification and network at
        // 17..19, module tamper from 20, keypad tamper at 28; the init-error byte after the check.
        LayoutCase{"modules128", kAltrina128, "104", 89, 31, 29, k89of128},
        // The memory image: everything that began is remembered, so it reads as the current one.
        LayoutCase{"memoryZonesAndPower128", kAltrina128, "104", 90, 49, 48, k84of128},
        LayoutCase{"memoryHeads128", kAltrina128, "104", 91, 28, 27, k87of128},
        LayoutCase{"memoryWireless128", kAltrina128, "104", 92, 58, 57, k92of128},
        LayoutCase{"memoryModules128", kAltrina128, "104", 93, 31, 29, k89of128},
        // 94: remembered zone violation too long, no violation and tamper from 1, 17 and 33.
        LayoutCase{"zoneMemory128", kAltrina128, "104", 94, 50, 49, {{16, 0x80}, {18, 0x01}, {33, 0x04}}},
        // Firmware 103: 84 in its first form (no status byte), 89 ends at byte 19.
        LayoutCase{"zonesAndPower128fw103",
                   kAltrina128,
                   "103",
                   84,
                   48,
                   47,
                   {{16, 0x80}, {24, 0x80}, {26, 0x01}, {33, 0x01}, {43, 0x08}, {46, 0x80}}},
        LayoutCase{"modules128fw103",
                   kAltrina128,
                   "103",
                   89,
                   22,
                   20,
                   {{8, 0x80}, {9, 0x01}, {17, 0x80}, {18, 0x01}, {19, 0x08}, {21, 0x20}}},
        // The 24: 4 zone bytes (of which 24 zones), 4 module bytes, one slot byte, 2 slots.
        LayoutCase{"zonesAndPower24", kAltrina24, "104", 84, 49, 48, k84of24},
        LayoutCase{"heads24", kAltrina24, "104", 87, 28, 27, k87of24},
        LayoutCase{"wireless24", kAltrina24, "104", 88, 58, 57, k88of24},
        LayoutCase{"modules24", kAltrina24, "104", 89, 31, 29, k89of24},
        LayoutCase{"memoryZonesAndPower24", kAltrina24, "104", 90, 49, 48, k84of24},
        LayoutCase{"memoryModules24", kAltrina24, "104", 93, 31, 29, k89of24},
        LayoutCase{"zoneMemory24", kAltrina24, "104", 94, 50, 49, {{1, 0x01}, {18, 0x08}, {35, 0x80}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(TroubleMessagesTest, MemoryMessagesKeepWhatEndedAndTheCurrentOnesEmpty)
{
    PanelLiveState state(kAltrina128);
    run(state, kBusy128);
    // Taken before the clearing, as the reference for the memory messages.
    const auto before = state.troubles().messages(true);
    run(state, {"troubles clear"});
    const auto after = state.troubles().messages(true);
    ASSERT_EQ(codesOf(after), (std::vector<std::uint8_t>{84, 87, 88, 89, 90, 91, 92, 93, 94}));
    // The first four messages are the current ones, and each has its memory twin four places on,
    // 84 with 90 up to 89 with 93. The zone memory, 94, has no twin and is compared after the
    // loop.
    for (std::size_t i = 0; i < 4; ++i) {
        // The loop below stops before the last byte, which is the check except in 89, where the
        // check is at 29 and is skipped by hand.
        const LinkMessage& now = after.at(i);
        // Only the code and the check are left: the sum of the code alone.
        for (std::size_t b = 1; b + 1 < now.size(); ++b)
            if (!(now.command() == 89 && b == 29)) {
                EXPECT_EQ(now.byte(b), 0) << int(now.command()) << " " << b;
            }
        EXPECT_EQ(after.at(i + 4), before.at(i + 4)) << int(after.at(i + 4).command());
    }
    EXPECT_EQ(after.at(8), before.at(8));
}

// ----- requests -----

namespace {

struct TroublePanel
{
    explicit TroublePanel(PanelType type = kAltrina128, const char* firmware = "104")
        : state(type), handler(state, type, QString::fromLatin1(firmware), {}, 0)
    {
    }
    // Must stay declared before the handler, which is built from it; members are initialised in
    // the order of declaration. Commands run on this state show in the handler's answers.
    PanelLiveState state;
    PanelRequestHandler handler;
};

LinkMessage troubleRequest(const Code4& code, bool withZ = false)
{
    return withZ ? summed('T', code, {'z'}) : summed('T', code, {});
}

// The check is summed over whatever prefix is given, so a command with a wrong word still has a
// right check and can be refused only for the word.
LinkMessage clearingCommand(const Code4& code,
                            std::array<std::uint8_t, 6> prefix = {'H', 'C', 'l', 'r', 'M', 'T'})
{
    LinkMessage m = LinkMessage::fromBytes(prefix);
    m.append(code);
    m.append(sumOf(m.bytes()));
    return m;
}

// Swaps the check byte of a finished message, which must not be empty. The value has to differ
// from the true sum, or the request stays valid.
LinkMessage withLastByte(const LinkMessage& m, std::uint8_t last)
{
    LinkMessage out = LinkMessage::fromBytes(m.bytes().first(m.size() - 1));
    out.append(last);
    return out;
}

// The panel's short reply, message 111: the code of the request it answers, then the outcome. In
// these tests 0 means done, 1 an unknown code, 129 a wrong check, and 130 a wrong length or word.
LinkMessage result(std::uint8_t command, std::uint8_t value)
{
    return LinkMessage(111, std::array<std::uint8_t, 2>{command, value});
}

} // namespace

struct AnswerCase
{
    std::string name;
    const char* firmware;
    bool withZ;
    std::vector<std::uint8_t> codes;
};

class TroubleAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(TroubleAnswerTest, RequestIsAnsweredWithTheFirmwaresMessages)
{
    const AnswerCase& c = GetParam();
    TroublePanel p(kAltrina64, c.firmware);
    run(p.state, {"trouble mains 2 on"});
    const auto answers = p.handler.handle(troubleRequest(kAnnaCode, c.withZ));
    EXPECT_EQ(codesOf(answers), c.codes);
    // Nine codes mean the later firmware and four the earlier, so the length of the list also
    // chooses the layout to compare with. The added 'z' changes nothing in the answer.
    EXPECT_EQ(answers, p.state.troubles().messages(c.codes.size() > 4));
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, TroubleAnswerTest,
    ::testing::Values(AnswerCase{"fw104", "104", false, {84, 87, 88, 89, 90, 91, 92, 93, 94}},
                      AnswerCase{"fw104WithZ", "104", true, {84, 87, 88, 89, 90, 91, 92, 93, 94}},
                      AnswerCase{"fw103", "103", false, {84, 87, 88, 89}},
                      AnswerCase{"fw103WithZ", "103", true, {84, 87, 88, 89}},
                      AnswerCase{"fw100", "100", false, {84, 87, 88, 89}}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

struct RefusalCase
{
    std::string name;
    LinkMessage request;
    LinkMessage answer;
};

class TroubleRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(TroubleRefusalTest, RefusedWithAResultAndTheMemoryKept)
{
    const RefusalCase& c = GetParam();
    TroublePanel p;
    // The trouble has already ended and lives on in the memory alone, so a refused clearing that
    // still did its work would show in the last check.
    run(p.state, {"trouble absent 4 on", "troubles clear"});
    const auto answers = p.handler.handle(c.request);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front(), c.answer);
    EXPECT_TRUE(p.state.troubles().remembered(TroubleSection::ModuleAbsent, 4));
}

// In "clearAlone" the second 'H' is the right check for the first, so that request fails for its
// length and not for its sum.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TroubleRefusalTest,
    ::testing::Values(
        RefusalCase{"requestWrongSum", withLastByte(troubleRequest(kAdminCode), 0), result('T', 129)},
        RefusalCase{"requestShort", LinkMessage::fromBytes(troubleRequest(kAdminCode).bytes().first(5)),
                    result('T', 130)},
        RefusalCase{"requestLong", summed('T', kAdminCode, {'z', 'z'}), result('T', 130)},
        RefusalCase{"requestNotZ", summed('T', kAdminCode, {'y'}), result('T', 130)},
        RefusalCase{"requestWrongCode", troubleRequest(kUnknownCode), result('T', 1)},
        RefusalCase{"clearWrongSum", withLastByte(clearingCommand(kAdminCode), 0x55), result('H', 129)},
        RefusalCase{"clearShort", LinkMessage::fromBytes(clearingCommand(kAdminCode).bytes().first(10)),
                    result('H', 130)},
        RefusalCase{"clearOtherWord", clearingCommand(kAdminCode, {'H', 'C', 'l', 'r', 'M', 'X'}),
                    result('H', 130)},
        RefusalCase{"clearWrongCode", clearingCommand(kUnknownCode), result('H', 1)},
        RefusalCase{"clearAlone", LinkMessage::fromBytes(std::array<std::uint8_t, 2>{'H', 'H'}),
                    result('H', 130)}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(TroubleClearingTest, ClearingEmptiesTheMemoryAndKeepsTheCurrentTroubles)
{
    TroublePanel p;
    // Leaves three troubles in the memory, of which only the mains loss at module 9 is still going
    // on. Clearing must therefore drop its memory without ending it.
    run(p.state, {"trouble absent 4 on", "trouble zone-tamper 2 on", "troubles clear", "trouble mains 9 on"});
    const auto answers = p.handler.handle(clearingCommand(kPiotrCode));
    EXPECT_EQ(answers,
              (std::vector<LinkMessage>{result('H', 0), LinkMessage(72, std::array<std::uint8_t, 1>{0xE2})}));
    EXPECT_TRUE(std::ranges::all_of(p.state.troubles().memoryImage(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(p.state.troubles().current(TroubleSection::ModuleMains, 9));

    // The next request finds the trouble in the current image only.
    const auto messages = p.handler.handle(troubleRequest(kPiotrCode));
    ASSERT_EQ(messages.size(), 9u);
    // Messages 0 and 4 are 84 and 90, with mains from byte 17. Module 9 is the second byte's bit
    // 1, so 0x02 at 18.
    EXPECT_EQ(messages.at(0).byte(18), 0x02);
    EXPECT_EQ(messages.at(4).byte(18), 0x00);
}

// ----- on the line -----

struct LineCase
{
    std::string name;
    PanelType type;
    const char* firmware;
    bool extended;
    // Code and size of each message as the workstation's scanner delivers it: the basic frame
    // less its start byte and frame check; the extended message with the keypad's status byte.
    std::vector<std::pair<std::uint8_t, std::size_t>> messages;
};

class TroubleLineTest : public ::testing::TestWithParam<LineCase>
{
};

// The workstation's scanners take each message at the length they expect for it (basic frames:
// 84 and 90 50 or 51 bytes, 87/91 30, 88/92 60, 89/93 32 or 23, 94 52, 72 4, 111 5).
TEST_P(TroubleLineTest, AnswersScanAtTheLengthsTheWorkstationExpects)
{
    const LineCase& c = GetParam();
    PanelOptions o;
    o.type = c.type;
    o.firmware = QString::fromLatin1(c.firmware);
    PanelHarness h(o);
    // The clearing ends both troubles and the init error is then raised again. So 89 has a current
    // init error to carry, while the mains loss is left in the memory only.
    run(h.panel.state(), {"trouble init 5 on", "trouble mains 1 on", "troubles clear", "trouble init 5 on"});
    h.timers.advanceBy(300);
    // Reading starts here, so whatever the panel sent on its own before the request is left out.
    const qsizetype mark = h.out.size();
    h.send(troubleRequest(kServiceCode, true), c.extended);
    // Lets the whole series of answers go out before the clearing command is sent.
    h.timers.advanceBy(2000);
    h.send(clearingCommand(kServiceCode), c.extended);
    h.timers.advanceBy(1000);

    const StreamReader reader = h.read(mark, c.extended);
    EXPECT_EQ(reader.failures(), 0u);
    std::vector<std::pair<std::uint8_t, std::size_t>> seen;
    const LinkMessage* modules = nullptr;
    const LinkMessage* memoryPower = nullptr;
    // Kept in a local because the two pointers above refer into it after the loop.
    const std::vector<ScanResult> scanned = reader.messages();
    for (const ScanResult& r : scanned) {
        const std::uint8_t code = r.message.command();
        // Picks out the answers under test from the panel's other traffic. The order is kept, so
        // the comparison below also checks the sequence.
        if (code == 72 || code == 84 || (code >= 87 && code <= 94) || code == 111)
            seen.emplace_back(code, r.message.size());
        if (code == 89) modules = &r.message;
        if (code == 90) memoryPower = &r.message;
    }
    EXPECT_EQ(seen, c.messages);
    ASSERT_NE(modules, nullptr);
    // The init-error byte after 89's check travels in the extended framing only.
    const std::size_t check = firmwareLaterThan103(o.firmware) ? 29 : 20;
    EXPECT_EQ(modules->byte(check), sumOf(modules->bytes().first(check)));
    if (c.extended) {
        EXPECT_EQ(modules->byte(check + 1), 0x20);
    }
    // The mains loss that ended is in the memory only.
    if (memoryPower != nullptr) {
        EXPECT_EQ(memoryPower->byte(17), 0x02);
    }
}

namespace {
using Sizes = std::vector<std::pair<std::uint8_t, std::size_t>>;
// Sizes equal those of the layout cases, except that 89 and 93 have 30 bytes instead of 31, as the
// init-error byte isn't sent in this framing.
const Sizes kBasic104{{84, 49}, {87, 28}, {88, 58}, {89, 30}, {90, 49}, {91, 28},
                      {92, 58}, {93, 30}, {94, 50}, {111, 3}, {72, 2}};
// One byte more than basic for the status byte; 89 and 93 gain two, 30 + 1 + 1 = 32, since the
// init-error byte travels too.
const Sizes kExtended104{{84, 50}, {87, 29}, {88, 59}, {89, 32}, {90, 50}, {91, 29},
                         {92, 59}, {93, 32}, {94, 51}, {111, 4}, {72, 3}};
// Without the monitoring byte 84 is one shorter, and 89 ends with its check at byte 20. The memory
// messages 90 to 94 don't exist here.
const Sizes kBasic103{{84, 48}, {87, 28}, {88, 58}, {89, 21}, {111, 3}, {72, 2}};
const Sizes kExtended103{{84, 49}, {87, 29}, {88, 59}, {89, 23}, {111, 4}, {72, 3}};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Framings, TroubleLineTest,
    ::testing::Values(LineCase{"basic128fw104", kAltrina128, "104", false, kBasic104},
                      LineCase{"extended128fw104", kAltrina128, "104", true, kExtended104},
                      LineCase{"basic24fw104", kAltrina24, "104", false, kBasic104},
                      LineCase{"basic32fw103", kAltrina32, "103", false, kBasic103},
                      LineCase{"extended24fw103", kAltrina24, "103", true, kExtended103}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });
