#include "PanelCommand.h"
#include "PanelLiveState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tolvex;
using Outcome = PanelCommandResult::Outcome;

namespace {

struct CommandCase
{
    std::string line;
    Outcome outcome;
    // What must hold afterwards on a fresh Altrina 32 (32 zones, 16 partitions).
    std::function<bool(const PanelLiveState&)> check;
};

bool untouched(const PanelLiveState& s)
{
    for (int z = 1; z <= s.zoneCount(); ++z)
        for (int f = 0; f <= int(ZoneFlag::TroubleLongViolation); ++f)
            if (s.zoneFlag(z, ZoneFlag(f)) || s.lockout(z) != 0 || s.zonePartition(z) != 1) return false;
    for (int p = 1; p <= s.partitionCount(); ++p)
        for (int f = 0; f <= int(PartitionFlag::VerifiedAlarmMemory); ++f)
            if (s.partitionFlag(p, PartitionFlag(f))) return false;
    return !s.troublesPresent() && !s.serviceMode();
}

class PanelCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

} // namespace

TEST_P(PanelCommandTest, LineIsAppliedOrRefusedWithoutSideEffects)
{
    const CommandCase& c = GetParam();
    PanelLiveState state(kAltrina32);
    const PanelCommandResult r = applyPanelCommand(state, QString::fromStdString(c.line));
    EXPECT_EQ(r.outcome, c.outcome) << r.text.toStdString();
    EXPECT_EQ(r.text.isEmpty(), c.outcome != Outcome::error && c.outcome != Outcome::help);
    EXPECT_TRUE(c.check(state));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PanelCommandTest,
    ::testing::Values(
        CommandCase{"violate 5", Outcome::applied, [](auto& s) { return s.zoneFlag(5, ZoneFlag::Violated); }},
        CommandCase{"  ALARM   32 \r", Outcome::applied,
                    [](auto& s) {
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
        CommandCase{"explode 5", Outcome::error, untouched}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "line" + std::to_string(info.index); });
