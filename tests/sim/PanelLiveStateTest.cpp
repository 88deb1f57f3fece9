/*
 * Checks the panel state model from two sides: the messages it builds for the line, and the flags
 * left behind by arming, alarms, tampering and clearing. Each test builds its own state for one
 * panel model, so nothing carries over between tests. In the message tests a key, either taken
 * from the state's cycle or written out by hand, goes with a fixed clock into message(), and the
 * resulting bytes or sizes are compared with literals. The flag tests instead depend on the order
 * of their calls, since each step starts from what the previous one left.
 */
#include "PanelLiveState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvex;

namespace {

using Kind = StateMessageKey::Kind;

const QDateTime kClock(QDate(2026, 1, 5), QTime(9, 5, 7));

std::vector<std::uint8_t> bytesOf(const LinkMessage& m)
{
    // The braces still select the iterator-range constructor, because iterators do not convert to
    // byte values.
    return {m.bytes().begin(), m.bytes().end()};
}

std::size_t countOf(const std::vector<StateMessageKey>& keys, Kind kind)
{
    return std::size_t(std::ranges::count(keys, kind, &StateMessageKey::kind));
}

} // namespace

// Each panel model reports only the zone halves it has: a 24- or 32-zone panel sends the first
// 32-zone bitmaps alone, the 128 all four, each in the form that carries its zones.
TEST(PanelLiveStateTest, RoundOfMessagesCoversThePanelsZones)
{
    struct Case
    {
        PanelType type;
        std::size_t zoneBitmaps;
        std::size_t lockoutGroups;
    };
    // Nine zone bitmaps per started 32 zones and one lock-out group per started 16: 24 zones give
    // 9 and 2, 128 give 36 and 8.
    for (const Case c : {Case{kAltrina24, 9, 2}, Case{kAltrina32, 9, 2}, Case{kAltrina64, 18, 4},
                         Case{kAltrina128, 36, 8}}) {
        SCOPED_TRACE(int(c.type));
        const PanelLiveState state(c.type);
        const auto keys = state.cycle();
        EXPECT_EQ(countOf(keys, Kind::zoneBitmap), c.zoneBitmaps);
        EXPECT_EQ(countOf(keys, Kind::lockout), c.lockoutGroups);
        EXPECT_EQ(countOf(keys, Kind::partitionBitmap), 13u);
        EXPECT_EQ(countOf(keys, Kind::status), 1u);
        for (const auto& key : keys) {
            const LinkMessage m = state.message(key, kClock);
            EXPECT_EQ(m.command(), key.code);
            if (key.kind == Kind::zoneBitmap) {
                // Parts 0 and 1 are the command plus four bitmap bytes; from part 2 on there is a
                // fifth.
                EXPECT_EQ(m.size(), key.part >= 2 ? 6u : 5u) << int(key.code);
            }
        }
    }
}

TEST(PanelLiveStateTest, StatusBlockCarriesTheClockInBcdAndTheFlags)
{
    PanelLiveState state(kAltrina64);
    state.setTroublesPresent(true);
    state.setServiceMode(true);
    const LinkMessage m = state.message({Kind::status, 26, 7}, kClock);
    // The clock runs from seconds up to a two-digit year. The year tells BCD from binary: 26 is
    // sent as 0x26, not 0x1A. Both flags share the last byte.
    EXPECT_EQ(bytesOf(m), (std::vector<std::uint8_t>{26, 0x07, 0x05, 0x09, 0x05, 0x01, 0x26, 0xC0}));
}

TEST(PanelLiveStateTest, LockoutMessageCarriesGroupBytesAndSum)
{
    PanelLiveState state(kAltrina128);
    // Zones 17 and 32 are the two ends of group 1, so they land at indexes 2 and 17, right after
    // the code and group number.
    ASSERT_TRUE(state.setLockout(17, 0x0C));
    ASSERT_TRUE(state.setLockout(32, 0xFF));
    const LinkMessage m = state.message({Kind::lockout, 27, 1}, kClock);
    std::vector<std::uint8_t> expected{27, 1, 0x0C};
    expected.resize(18, 0);
    expected[17] = 0xFF;
    // The sum keeps its low byte: 27 + 1 + 12 + 255 = 295, sent as 0x27.
    expected.push_back(static_cast<std::uint8_t>(27 + 1 + 0x0C + 0xFF));
    EXPECT_EQ(bytesOf(m), expected);
}

TEST(PanelLiveStateTest, NumbersOutsideThePanelAreRefused)
{
    PanelLiveState state(kAltrina24);
    EXPECT_FALSE(state.violate(0));
    EXPECT_FALSE(state.violate(25));
    EXPECT_FALSE(state.alarm(25));
    EXPECT_FALSE(state.setLockout(129, 1));
    EXPECT_FALSE(state.arm(5));
    EXPECT_FALSE(state.arm(1, 4));
    EXPECT_FALSE(state.setZonePartition(3, 5));
    // Lock-out flags travel as the lock-out byte, not as a bitmap.
    EXPECT_FALSE(state.setZoneFlag(3, ZoneFlag::AlarmsLockedOut, true));
    // The highest zone is accepted, which pins the limit between 24 and 25.
    EXPECT_TRUE(state.violate(24));
    // Reading a flag outside the range yields false.
    EXPECT_FALSE(state.zoneFlag(25, ZoneFlag::Violated));
}

// An alarm sets the zone's and its partition's alarm and memory; disarming silences it and keeps
// the memory; clearing with nothing active erases the memory.
TEST(PanelLiveStateTest, AlarmDisarmAndClearFollowThePanelsRules)
{
    PanelLiveState state(kAltrina64);
    // Zone 9 is assigned before the alarm so that the alarm is raised in partition 3 and not in
    // partition 1.
    ASSERT_TRUE(state.setZonePartition(9, 3));
    ASSERT_TRUE(state.arm(3));
    ASSERT_TRUE(state.alarm(9));
    EXPECT_TRUE(state.zoneFlag(9, ZoneFlag::Alarm));
    EXPECT_TRUE(state.partitionFlag(3, PartitionFlag::BurglaryAlarm));
    EXPECT_FALSE(state.partitionFlag(1, PartitionFlag::BurglaryAlarm));

    ASSERT_TRUE(state.disarm(3));
    EXPECT_FALSE(state.partitionFlag(3, PartitionFlag::Armed));
    EXPECT_FALSE(state.partitionFlag(3, PartitionFlag::BurglaryAlarm));
    EXPECT_FALSE(state.zoneFlag(9, ZoneFlag::Alarm));
    EXPECT_TRUE(state.zoneFlag(9, ZoneFlag::AlarmMemory));
    EXPECT_TRUE(state.partitionFlag(3, PartitionFlag::BurglaryAlarmMemory));

    ASSERT_TRUE(state.tamper(9));
    ASSERT_TRUE(state.clearAlarms(3)); // ends the active tamper alarm only
    EXPECT_FALSE(state.zoneFlag(9, ZoneFlag::TamperAlarm));
    EXPECT_TRUE(state.zoneFlag(9, ZoneFlag::TamperAlarmMemory));
    // The violation outlasts both clears and does not count as active, so the second clear can
    // erase the memories; restore() ends it.
    EXPECT_TRUE(state.zoneFlag(9, ZoneFlag::TamperViolated));
    ASSERT_TRUE(state.clearAlarms(3)); // nothing active: the memories go
    EXPECT_FALSE(state.zoneFlag(9, ZoneFlag::AlarmMemory));
    EXPECT_FALSE(state.zoneFlag(9, ZoneFlag::TamperAlarmMemory));
    EXPECT_FALSE(state.partitionFlag(3, PartitionFlag::BurglaryAlarmMemory));

    ASSERT_TRUE(state.restore(9));
    EXPECT_FALSE(state.zoneFlag(9, ZoneFlag::TamperViolated));
}

TEST(PanelLiveStateTest, ArmingModesSetTheirOwnFlags)
{
    PanelLiveState state(kAltrina32);
    // The partition is not disarmed between passes, so arming in mode 3 must also drop the flag
    // that mode 2 set.
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(state.arm(7, mode));
        EXPECT_TRUE(state.partitionFlag(7, PartitionFlag::Armed));
        EXPECT_EQ(state.partitionFlag(7, PartitionFlag::ArmedSecondMode), mode == 2);
        EXPECT_EQ(state.partitionFlag(7, PartitionFlag::ArmedThirdMode), mode == 3);
    }
}
