/*
 * Gives console lines to applyPanelCommand and checks both the outcome it reports and the panel
 * state it leaves behind. The bulk is a table of CommandCase rows run through one parameterised
 * test, each row on a fresh state, so their order does not matter. Accepted lines are checked for
 * the flags they should set, while refused lines share untouched(), which goes through the state
 * for anything that changed. Two further tests cover commands that build on each other and the
 * agreement between the help text and the trouble kinds the console accepts.
 */
#include "PanelCommand.h"
#include "PanelLiveState.h"
#include "PanelSimArguments.h"
#include "PanelTroubles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace tolvex;
using Outcome = PanelCommandResult::Outcome;
using S = TroubleSection;

namespace {

// One row of the table. The check is called without a test for null, so each row must supply one;
// lines that change nothing use untouched().
struct CommandCase
{
    // Passed on exactly as written, so rows can carry capitals, extra blanks and a trailing
    // carriage return.
    std::string line;
    Outcome outcome;
    // What must hold afterwards on a fresh Altrina 32 (32 zones, 16 partitions).
    std::function<bool(const PanelLiveState&)> check;
};

// Compares with the state a new PanelLiveState starts in: no flags, no lockouts, zones in
// partition 1, no troubles. Both flag loops run up to the last enumerator they name, so a flag
// added behind it is covered only when the bound moves along.
bool untouched(const PanelLiveState& s)
{
    // Zones and partitions count from 1, flags from 0.
    for (int z = 1; z <= s.zoneCount(); ++z)
        for (int f = 0; f <= int(ZoneFlag::TroubleLongViolation); ++f)
            if (s.zoneFlag(z, ZoneFlag(f)) || s.lockout(z) != 0 || s.zonePartition(z) != 1) return false;
    for (int p = 1; p <= s.partitionCount(); ++p)
        for (int f = 0; f <= int(PartitionFlag::VerifiedAlarmMemory); ++f)
            if (s.partitionFlag(p, PartitionFlag(f))) return false;
    // The trouble images are examined as whole byte arrays, not item by item, so a bit set in the
    // wrong section or at the wrong place is caught too.
    const PanelTroubles& t = s.troubles();
    const auto empty = [](const PanelTroubles::Image& i) {
        return std::ranges::all_of(i, [](std::uint8_t b) { return b == 0; });
    };
    // Jamming levels are read separately, and their slots count from 0.
    for (int slot = 0; slot < PanelTroubles::kJammingSlots; ++slot)
        if (t.jamming(slot) != 0) return false;
    // The memory image must be empty as well: ending a trouble that never began may not leave it
    // remembered.
    return empty(t.currentImage()) && empty(t.memoryImage()) && !s.troublesPresent() && !s.serviceMode();
}

// A trouble that began: current and remembered.
bool began(const PanelLiveState& s, TroubleSection section, int item)
{
    return s.troubles().current(section, item) && s.troubles().remembered(section, item) &&
           s.troublesPresent();
}

// Adds nothing of its own; it only ties the parameter type to the test.
class PanelCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

} // namespace

TEST_P(PanelCommandTest, LineIsAppliedOrRefusedWithoutSideEffects)
{
    const CommandCase& c = GetParam();
    // Fresh for each row, so a row can neither rely on nor suffer from an earlier one.
    PanelLiveState state(kAltrina32);
    const PanelCommandResult r = applyPanelCommand(state, QString::fromStdString(c.line));
    EXPECT_EQ(r.outcome, c.outcome) << r.text.toStdString();
    // Holds in both directions: an error or the help must bring a text, and any other outcome must
    // bring none.
    EXPECT_EQ(r.text.isEmpty(), c.outcome != Outcome::error && c.outcome != Outcome::help);
    // Runs even when the outcome was wrong, as EXPECT does not stop the test; a failing row thus
    // also tells whether the state was touched.
    EXPECT_TRUE(c.check(state));
}

// Rows come in pairs around the limits: zone 32 and 33, partition 16 and 17, lockout 255 and 256,
// zone flag 8 and 9. Numbers may be decimal or hexadecimal, as 0x3c shows. Tests are named by row
// index because a test name cannot hold the blanks and signs of a command, so a row inserted in
// the middle renames those after it. A new row belongs with its check for the accepted value and
// one just outside the range.
INSTANTIATE_TEST_SUITE_P(
    Lines, PanelCommandTest,
    ::testing::Values(
        CommandCase{"violate 5", Outcome::applied, [](auto& s) { return s.zoneFlag(5, ZoneFlag::Violated); }},
        CommandCase{"  ALARM   32 \r", Outcome::applied,
                    [](auto& s) {
                        // The alarm reaches the partition too: on a fresh state zone 32 belongs to
                        // partition 1.
                        return s.zoneFlag(32, ZoneFlag::Alarm) &&
                               s.partitionFlag(1, PartitionFlag::BurglaryAlarm);
                    }},
        CommandCase{"tamper 1", Outcome::applied,
                    [](auto& s) { return s.zoneFlag(1, ZoneFlag::TamperAlarm); }},
        CommandCase{"bypass 7", Outcome::applied, [](auto& s) { return s.zoneFlag(7, ZoneFlag::Bypassed); }},
        CommandCase{"arm 16", Outcome::applied,
                    [](auto& s) { return s.partitionFlag(16, PartitionFlag::Armed); }},
        CommandCase{"arm 2 3", Outcome::applied,
                    [](auto& s) { return s.partitionFlag(2, PartitionFlag::ArmedThirdMode); }},
        CommandCase{"assign 4 9", Outcome::applied, [](auto& s) { return s.zonePartition(4) == 9; }},
        CommandCase{"lockout 3 0x3c", Outcome::applied, [](auto& s) { return s.lockout(3) == 0x3C; }},
        CommandCase{"lockout 3 255", Outcome::applied, [](auto& s) { return s.lockout(3) == 0xFF; }},
        CommandCase{"zoneflag 2 8 1", Outcome::applied,
                    [](auto& s) { return s.zoneFlag(2, ZoneFlag::TroubleLongViolation); }},
        CommandCase{"partflag 3 12 on", Outcome::applied,
                    [](auto& s) { return s.partitionFlag(3, PartitionFlag::VerifiedAlarmMemory); }},
        CommandCase{"troubles on", Outcome::applied, [](auto& s) { return s.troublesPresent(); }},
        CommandCase{"service on", Outcome::applied, [](auto& s) { return s.serviceMode(); }},
        // Commands that change nothing.
        CommandCase{"", Outcome::nothing, untouched}, CommandCase{"# a comment", Outcome::nothing, untouched},
        CommandCase{"help", Outcome::help, untouched}, CommandCase{"quit", Outcome::quit, untouched},
        CommandCase{"disarm 1", Outcome::applied, untouched},
        CommandCase{"clear 1", Outcome::applied, untouched},
        // Refused, and nothing half-applied.
        CommandCase{"violate 33", Outcome::error, untouched},
        CommandCase{"violate 0", Outcome::error, untouched},
        CommandCase{"violate", Outcome::error, untouched},
        CommandCase{"violate five", Outcome::error, untouched},
        CommandCase{"violate 5 6", Outcome::error, untouched},
        CommandCase{"arm 17", Outcome::error, untouched}, CommandCase{"arm 1 4", Outcome::error, untouched},
        CommandCase{"disarm 1 2", Outcome::error, untouched},
        CommandCase{"assign 4 17", Outcome::error, untouched},
        CommandCase{"lockout 3 256", Outcome::error, untouched},
        CommandCase{"lockout 3 -1", Outcome::error, untouched},
        CommandCase{"zoneflag 2 9 1", Outcome::error, untouched},
        CommandCase{"zoneflag 2 1 maybe", Outcome::error, untouched},
        CommandCase{"partflag 17 0 1", Outcome::error, untouched},
        CommandCase{"troubles", Outcome::error, untouched},
        CommandCase{"explode 5", Outcome::error, untouched},
        // Troubles, on a 32: 32 zones, expander addresses 0..31, zone-expander slots 0..2 (their
        // zones 9..32), keypads 0..3.
        CommandCase{"trouble mains 31 on", Outcome::applied, [](auto& s) { return began(s, S::ModuleMains, 31); }},
        CommandCase{"trouble absent 0 ON", Outcome::applied, [](auto& s) { return began(s, S::ModuleAbsent, 0); }},
        CommandCase{"trouble head-b 0x1f on", Outcome::applied, [](auto& s) { return began(s, S::HeadB, 31); }},
        CommandCase{"trouble line 32 on", Outcome::applied, [](auto& s) { return began(s, S::ZoneLineType, 31); }},
        CommandCase{"trouble wireless 2 on", Outcome::applied,
                    [](auto& s) { return began(s, S::WirelessExpander, 2); }},
        CommandCase{"trouble wl-battery 9 on", Outcome::applied,
                    [](auto& s) { return began(s, S::WirelessDetectorBattery, 0); }},
        CommandCase{"trouble wl-output 32 on", Outcome::applied,
                    [](auto& s) { return began(s, S::WirelessOutputLost, 23); }},
        CommandCase{"trouble mainboard 2 7 on", Outcome::applied,
                    [](auto& s) { return began(s, S::MainBoard, 23); }},
        CommandCase{"trouble synoptic 3 1 on", Outcome::applied,
                    [](auto& s) { return began(s, S::SynopticBoards, 1); }},
        CommandCase{"trouble keypad-absent 3 on", Outcome::applied,
                    [](auto& s) { return began(s, S::Keypads, 8 + 3); }},
        CommandCase{"trouble keypad-network 0 on", Outcome::applied,
                    [](auto& s) { return began(s, S::Keypads, 24); }},
        CommandCase{"trouble monitoring 3 on", Outcome::applied,
                    [](auto& s) { return began(s, S::Monitoring, 3); }},
        CommandCase{"trouble init 7 on", Outcome::applied, [](auto& s) { return began(s, S::InitErrors, 7); }},
        CommandCase{"trouble zone-tamper 5 on", Outcome::applied,
                    [](auto& s) {
                        // For this kind the current state is looked up in the zone's own flag, and
                        // only the memory in the trouble image, as item 5 - 1 = 4. The line
                        // reports a violated tamper contact, which must not raise a tamper alarm
                        // by itself.
                        return s.zoneFlag(5, ZoneFlag::TamperViolated) &&
                               !s.zoneFlag(5, ZoneFlag::TamperAlarm) &&
                               s.troubles().remembered(S::ZoneTamper, 4) && s.troublesPresent();
                    }},
        CommandCase{"trouble zone-idle 32 on", Outcome::applied,
                    [](auto& s) {
                        // The same split between zone flag and trouble memory; zone 32 is item 31.
                        return s.zoneFlag(32, ZoneFlag::TroubleNoViolation) &&
                               s.troubles().remembered(S::ZoneNoViolation, 31);
                    }},
        CommandCase{"jam 2 40", Outcome::applied,
                    [](auto& s) { return s.troubles().jamming(2) == 40 && began(s, S::WirelessExpander, 2); }},
        // A trouble that ends without having begun, a level of 0, clearing: nothing to see.
        CommandCase{"trouble mains 1 off", Outcome::applied, untouched},
        CommandCase{"jam 0 0", Outcome::applied, untouched},
        CommandCase{"troubles clear", Outcome::applied, untouched},
        CommandCase{"memory clear", Outcome::applied, untouched},
        CommandCase{"trouble mains 32 on", Outcome::error, untouched},
        CommandCase{"trouble mains -1 on", Outcome::error, untouched},
        CommandCase{"trouble line 33 on", Outcome::error, untouched},
        CommandCase{"trouble zone-long 0 on", Outcome::error, untouched},
        CommandCase{"trouble wireless 3 on", Outcome::error, untouched},
        CommandCase{"trouble wl-lost 8 on", Outcome::error, untouched},
        CommandCase{"trouble wl-lost 33 on", Outcome::error, untouched},
        CommandCase{"trouble mainboard 3 0 on", Outcome::error, untouched},
        CommandCase{"trouble mainboard 0 8 on", Outcome::error, untouched},
        CommandCase{"trouble mainboard 1 on", Outcome::error, untouched},
        CommandCase{"trouble synoptic 2 0 on", Outcome::error, untouched},
        CommandCase{"trouble keypad-tamper 4 on", Outcome::error, untouched},
        CommandCase{"trouble monitoring 4 on", Outcome::error, untouched},
        CommandCase{"trouble init 8 on", Outcome::error, untouched},
        CommandCase{"trouble mains 1", Outcome::error, untouched},
        CommandCase{"trouble mains 1 maybe", Outcome::error, untouched},
        CommandCase{"trouble mains one on", Outcome::error, untouched},
        CommandCase{"trouble mains 1 2 on", Outcome::error, untouched},
        CommandCase{"trouble flood 1 on", Outcome::error, untouched},
        CommandCase{"trouble", Outcome::error, untouched},
        CommandCase{"jam 3 40", Outcome::error, untouched},
        CommandCase{"jam 0 256", Outcome::error, untouched},
        CommandCase{"jam 0", Outcome::error, untouched},
        CommandCase{"troubles maybe", Outcome::error, untouched},
        CommandCase{"memory", Outcome::error, untouched},
        CommandCase{"memory wipe", Outcome::error, untouched},
        // Scenarios and the fire alarm.
        CommandCase{"scenario burglary 20", Outcome::applied,
                    [](auto& s) {
                        // One line has to produce the whole picture: the zone's partition armed,
                        // the zone violated and in alarm, and the alarm with its memory on both
                        // the zone and the partition.
                        return s.partitionFlag(1, PartitionFlag::Armed) && s.zoneFlag(20, ZoneFlag::Violated) &&
                               s.zoneFlag(20, ZoneFlag::Alarm) && s.zoneFlag(20, ZoneFlag::AlarmMemory) &&
                               s.partitionFlag(1, PartitionFlag::BurglaryAlarm) &&
                               s.partitionFlag(1, PartitionFlag::BurglaryAlarmMemory);
                    }},
        CommandCase{"scenario memory 3", Outcome::applied,
                    [](auto& s) {
                        // The picture after a burglary is over. The negative checks carry the
                        // weight: only the two memory flags may remain, with nothing armed,
                        // violated or in alarm.
                        return !s.partitionFlag(1, PartitionFlag::Armed) && !s.zoneFlag(3, ZoneFlag::Violated) &&
                               !s.zoneFlag(3, ZoneFlag::Alarm) && s.zoneFlag(3, ZoneFlag::AlarmMemory) &&
                               !s.partitionFlag(1, PartitionFlag::BurglaryAlarm) &&
                               s.partitionFlag(1, PartitionFlag::BurglaryAlarmMemory);
                    }},
        CommandCase{"scenario tamper 6", Outcome::applied,
                    [](auto& s) {
                        // Goes further than "trouble zone-tamper": here the tamper alarm and its
                        // memory are set besides the violation. Zone 6 is item 5.
                        return s.zoneFlag(6, ZoneFlag::TamperViolated) && s.zoneFlag(6, ZoneFlag::TamperAlarm) &&
                               s.zoneFlag(6, ZoneFlag::TamperAlarmMemory) &&
                               s.troubles().remembered(S::ZoneTamper, 5);
                    }},
        CommandCase{"scenario fire 16", Outcome::applied,
                    [](auto& s) {
                        // The number is a partition, not a zone, so 16 is the highest and 17 is
                        // refused further down. A fire may not show up as a burglary as well.
                        return s.partitionFlag(16, PartitionFlag::FireAlarm) &&
                               s.partitionFlag(16, PartitionFlag::FireAlarmMemory) &&
                               !s.partitionFlag(16, PartitionFlag::BurglaryAlarm);
                    }},
        CommandCase{"fire 2", Outcome::applied,
                    [](auto& s) {
                        // The short form sets the same two fire flags as the scenario.
                        return s.partitionFlag(2, PartitionFlag::FireAlarm) &&
                               s.partitionFlag(2, PartitionFlag::FireAlarmMemory);
                    }},
        CommandCase{"scenario burglary 33", Outcome::error, untouched},
        CommandCase{"scenario memory 0", Outcome::error, untouched},
        CommandCase{"scenario fire 17", Outcome::error, untouched},
        CommandCase{"scenario flood 1", Outcome::error, untouched},
        CommandCase{"scenario burglary", Outcome::error, untouched},
        CommandCase{"scenario", Outcome::error, untouched},
        CommandCase{"fire 0", Outcome::error, untouched}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "line" + std::to_string(info.index); });

// A plain test may share the name of the parameterised one, since that is registered with the
// prefix Lines/. It needs two commands on one state, which the table cannot express.
TEST(PanelCommandTest, BurglaryKeepsTheModeOfAnArmedPartition)
{
    PanelLiveState state(kAltrina32);
    // Mode 2 is set first because the scenario arms the partition itself; if it did so regardless,
    // the second mode would be lost. Zone 4 lies in partition 1, the one armed here.
    ASSERT_EQ(applyPanelCommand(state, u"arm 1 2").outcome, Outcome::applied);
    ASSERT_EQ(applyPanelCommand(state, u"scenario burglary 4").outcome, Outcome::applied);
    EXPECT_TRUE(state.partitionFlag(1, PartitionFlag::ArmedSecondMode));
    EXPECT_TRUE(state.zoneFlag(4, ZoneFlag::Alarm));
}

// The refusal of an unknown kind lists the kinds the console takes; the help must name each.
TEST(PanelCommandTest, HelpNamesEveryTroubleKindTheConsoleTakes)
{
    PanelLiveState state(kAltrina128);
    // The kind is made up on purpose, with the rest of the line well formed, so that the refusal
    // is about the kind.
    const PanelCommandResult r = applyPanelCommand(state, u"trouble nosuch 1 on");
    ASSERT_EQ(r.outcome, Outcome::error);
    const qsizetype at = r.text.indexOf(QStringLiteral("kinds: "));
    ASSERT_GE(at, 0) << r.text.toStdString();
    // "kinds: " is seven characters long, and everything after it is taken as the list. Text added
    // behind the list in the refusal would end up in the last kind.
    const QStringList kinds = r.text.mid(at + 7).split(QStringLiteral(", "));
    // Without a minimum, an empty or shortened list would let the loop below pass having checked
    // next to nothing.
    EXPECT_GE(kinds.size(), 20);
    for (const QString& kind : kinds) {
        // A kind counts only with a blank or a bar before it and a blank behind it. "absent" is
        // therefore not found inside "keypad-absent", where a hyphen precedes it. Escaping keeps
        // characters in a name from being read as pattern syntax.
        const QRegularExpression named(QStringLiteral("[ |]%1 ").arg(QRegularExpression::escape(kind)));
        EXPECT_TRUE(panelCommandHelp().contains(named)) << kind.toStdString();
    }
    // These are looked up in the help of the panelsim program, so that text has to include the
    // console commands too.
    for (const char* verb : {"scenario burglary", "scenario tamper", "scenario fire", "scenario memory",
                             "jam S L", "troubles clear", "memory clear", "fire P"})
        EXPECT_TRUE(panelSimHelp().contains(QLatin1String(verb))) << verb;
}
