/*
 * Feeds state messages to a LiveState and checks the zone and partition flags they leave and the
 * refresh signal sent for the alarm window. A message's code and body length pick the flag and the
 * range, and its bitmap gives the new state of 32 items at once. Long arming messages start a hold
 * during which short ones are ignored, until ticks or a clear end it. Lock-out messages take
 * another path: each zone's byte is weighed against a level and an option read from the panel
 * image in the model, which the tests write first.
 */
#include "LiveState.h"

#include "LinkMessage.h"
#include "SystemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

using namespace tolvex;

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Mark
{
    None,
    Notice,
    Alarm
};

// Counts what the alarm window would be told.
struct Refreshes
{
    int count = 0;
    bool raise = false;
    bool sound = false;
};

// The signal handler writes into refreshes, and the connection is made in the constructor body,
// when all members already exist.
class LiveStateFixture : public testing::Test
{
protected:
    LiveStateFixture()
    {
        QObject::connect(&live, &LiveState::alarmRefresh, [this](bool raise, bool sound) {
            ++refreshes.count;
            refreshes.raise = raise;
            refreshes.sound = sound;
        });
    }

    // A state message: code, the 32-item bitmap, and for the long form one more body byte.
    void send(std::uint8_t code, int bodyLength, std::uint32_t bitmap)
    {
        // The bitmap goes out lowest byte first, so bit 0 is the first item of the range:
        // 0x80000001 becomes 01 00 00 80.
        Bytes bytes{code, static_cast<std::uint8_t>(bitmap), static_cast<std::uint8_t>(bitmap >> 8),
                    static_cast<std::uint8_t>(bitmap >> 16), static_cast<std::uint8_t>(bitmap >> 24)};
        if (bodyLength == 5) bytes.push_back(0x00);
        // Reset before each message, so the counts describe this message alone and a test can send
        // several in a row.
        refreshes = {};
        live.onStateMessage(LinkMessage::fromBytes(bytes), bodyLength);
    }

    // Counts set bits over all 128 zones. Beside the checks on single zones, a total of 2 proves
    // that no other zone or flag was touched.
    int setZoneFlags() const
    {
        int n = 0;
        for (int z = 1; z <= 128; ++z)
            n += std::popcount(live.zones().flags(z));
        return n;
    }
    int setPartitionFlags() const
    {
        int n = 0;
        for (int p = 1; p <= 32; ++p)
            n += std::popcount(live.partitions().flags(p));
        return n;
    }

    // Expects one signal for the whole message, however many items came on. A notice raises the
    // window silently, an alarm raises it with sound, and Mark::None sends no signal at all.
    void expectRefreshOnSet(Mark mark) const
    {
        EXPECT_EQ(refreshes.count, mark == Mark::None ? 0 : 1);
        EXPECT_EQ(refreshes.raise, mark != Mark::None);
        EXPECT_EQ(refreshes.sound, mark == Mark::Alarm);
    }

    SystemModel model;
    // Declared after model because it is built from it and goes on reading its image: the lock-out
    // tests change the image later and see the effect here.
    LiveState live{model};
    Refreshes refreshes;
};

struct ZoneCase
{
    std::uint8_t code;
    int bodyLength;
    int firstZone;
    ZoneFlag flag;
    Mark mark;
};

class ZoneMessages : public LiveStateFixture, public testing::WithParamInterface<ZoneCase>
{
};

// Bits 0 and 31 set: the first and last zone of the message's range.
TEST_P(ZoneMessages, SetTheFlagOfTheirRangeAndMarkTheAlarmWindow)
{
    const ZoneCase c = GetParam();
    send(c.code, c.bodyLength, 0x80000001U);
    EXPECT_EQ(live.zones().flags(c.firstZone), 1U << static_cast<unsigned>(c.flag));
    EXPECT_EQ(live.zones().flags(c.firstZone + 31), 1U << static_cast<unsigned>(c.flag));
    EXPECT_EQ(setZoneFlags(), 2);
    EXPECT_EQ(setPartitionFlags(), 0);
    expectRefreshOnSet(c.mark);

    // The same bitmap again changes nothing and tells the window nothing.
    send(c.code, c.bodyLength, 0x80000001U);
    EXPECT_EQ(refreshes.count, 0);

    // Going off only marks the change: the window rebuilds its list without coming up.
    send(c.code, c.bodyLength, 0);
    // A bitmap is the full state of its range, not a list of changes, so a zero bit switches the
    // flag off.
    EXPECT_EQ(setZoneFlags(), 0);
    EXPECT_EQ(refreshes.count, c.mark == Mark::None ? 0 : 1);
    EXPECT_FALSE(refreshes.raise);
    EXPECT_FALSE(refreshes.sound);
}

// Codes come in pairs that share a flag. The first zone is 1, plus 32 for an odd code, plus 64 for
// the five-byte form: code 1 with five bytes starts at 1 + 32 + 64 = 97.
constexpr ZoneCase kZoneCases[] = {
    {0, 4, 1, ZoneFlag::Violated, Mark::None},
    {1, 4, 33, ZoneFlag::Violated, Mark::None},
    {0, 5, 65, ZoneFlag::Violated, Mark::None},
    {1, 5, 97, ZoneFlag::Violated, Mark::None},
    {2, 4, 1, ZoneFlag::TamperViolated, Mark::Alarm},
    {3, 5, 97, ZoneFlag::TamperViolated, Mark::Alarm},
    {4, 4, 1, ZoneFlag::Alarm, Mark::Alarm},
    {5, 4, 33, ZoneFlag::Alarm, Mark::Alarm},
    {4, 5, 65, ZoneFlag::Alarm, Mark::Alarm},
    {6, 4, 1, ZoneFlag::TamperAlarm, Mark::Alarm},
    {7, 5, 97, ZoneFlag::TamperAlarm, Mark::Alarm},
    {8, 4, 1, ZoneFlag::AlarmMemory, Mark::Notice},
    {9, 5, 97, ZoneFlag::AlarmMemory, Mark::Notice},
    {10, 4, 1, ZoneFlag::TamperAlarmMemory, Mark::Notice},
    {11, 4, 33, ZoneFlag::TamperAlarmMemory, Mark::Notice},
    {12, 4, 1, ZoneFlag::Bypassed, Mark::None},
    {13, 5, 97, ZoneFlag::Bypassed, Mark::None},
    {14, 5, 65, ZoneFlag::TroubleNoViolation, Mark::Notice},
    {15, 4, 33, ZoneFlag::TroubleNoViolation, Mark::Notice},
    {16, 4, 1, ZoneFlag::TroubleLongViolation, Mark::Notice},
    {17, 5, 97, ZoneFlag::TroubleLongViolation, Mark::Notice},
};

INSTANTIATE_TEST_SUITE_P(AllZoneCodes, ZoneMessages, testing::ValuesIn(kZoneCases));

// With 32 partitions one bitmap covers them all, so the body length selects a different flag here
// instead of a further range. Code 18 is the exception: both of its forms carry Armed.
struct PartitionCase
{
    std::uint8_t code;
    int bodyLength;
    PartitionFlag flag;
    Mark mark;
};

class PartitionMessages : public LiveStateFixture, public testing::WithParamInterface<PartitionCase>
{
};

TEST_P(PartitionMessages, SetTheirFlagByFormAndMarkTheAlarmWindow)
{
    const PartitionCase c = GetParam();
    send(c.code, c.bodyLength, 0x80000001U);
    EXPECT_EQ(live.partitions().flags(1), 1U << static_cast<unsigned>(c.flag));
    EXPECT_EQ(live.partitions().flags(32), 1U << static_cast<unsigned>(c.flag));
    EXPECT_EQ(setPartitionFlags(), 2);
    EXPECT_EQ(setZoneFlags(), 0);
    expectRefreshOnSet(c.mark);

    send(c.code, c.bodyLength, 0x80000001U);
    EXPECT_EQ(refreshes.count, 0);
}

// Codes 23 and 25 are passed with body length 0, yet send() still gives them their four bitmap
// bytes.
constexpr PartitionCase kPartitionCases[] = {
    {18, 4, PartitionFlag::Armed, Mark::None},
    {18, 5, PartitionFlag::Armed, Mark::None},
    {19, 4, PartitionFlag::EntryTime, Mark::None},
    {19, 5, PartitionFlag::BlockedForTime, Mark::None},
    {20, 4, PartitionFlag::ExitTime, Mark::None},
    {20, 5, PartitionFlag::GuardRound, Mark::None},
    {21, 4, PartitionFlag::Arming, Mark::None},
    {21, 5, PartitionFlag::ArmedSecondMode, Mark::None},
    {22, 4, PartitionFlag::BurglaryAlarm, Mark::Alarm},
    {22, 5, PartitionFlag::ArmedThirdMode, Mark::None},
    {23, 0, PartitionFlag::FireAlarm, Mark::Alarm},
    {24, 4, PartitionFlag::BurglaryAlarmMemory, Mark::Notice},
    {24, 5, PartitionFlag::VerifiedAlarmMemory, Mark::Notice},
    {25, 0, PartitionFlag::FireAlarmMemory, Mark::Notice},
};

INSTANTIATE_TEST_SUITE_P(AllPartitionCodes, PartitionMessages, testing::ValuesIn(kPartitionCases));

using StateMessages = LiveStateFixture;

TEST_F(StateMessages, OneNewAlarmAmongKnownOnesStillSounds)
{
    send(4, 4, 0x1);
    // Zone 1 is already in alarm and only zone 2 is new. The sound depends on an item coming on,
    // not on the range having been quiet before.
    send(4, 4, 0x3);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_TRUE(refreshes.sound);
    // One zone coming on while another goes off: raised, with sound.
    send(4, 4, 0x6);
    EXPECT_TRUE(refreshes.raise);
    EXPECT_TRUE(refreshes.sound);
}

TEST_F(StateMessages, MessagesTooShortForTheirCodeOrNotOfThisPartChangeNothing)
{
    // The second number is the body length handed over with the message, which may promise more
    // than the bytes hold: the third row has four body bytes but claims five. The last four rows
    // are long enough, so it is their codes that must be refused.
    const std::vector<std::pair<Bytes, int>> ignored = {
        {{}, 0},
        {{4, 0xFF, 0xFF, 0xFF}, 4},       // bitmap cut short
        {{4, 0xFF, 0xFF, 0xFF, 0xFF}, 5}, // the long form needs its fifth body byte
        {{23, 0xFF, 0xFF, 0xFF}, 0},
        {{26, 0xFF, 0xFF, 0xFF, 0xFF}, 4},
        {{28, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {{29, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {{40, 0xFF, 0xFF, 0xFF, 0xFF}, 4},
    };
    for (const auto& [bytes, bodyLength] : ignored) {
        live.onStateMessage(LinkMessage::fromBytes(bytes), bodyLength);
        EXPECT_EQ(setZoneFlags() + setPartitionFlags(), 0) << "code " << int(bytes.empty() ? -1 : bytes[0]);
    }
    // These messages bypass send(), so the count was not reset between them and covers the whole
    // table.
    EXPECT_EQ(refreshes.count, 0);
}

TEST_F(StateMessages, LongArmingFormHoldsOffTheShortFormForThirtyTicks)
{
    send(18, 4, 0x1);
    EXPECT_TRUE(live.partition(1, PartitionFlag::Armed));

    send(18, 5, 0x2); // applied, and starts the hold
    // The long form replaces the whole set: 0x2 leaves partition 2 armed and disarms partition 1.
    EXPECT_EQ(live.partitions().flags(1), 0U);
    EXPECT_TRUE(live.partition(2, PartitionFlag::Armed));
    EXPECT_EQ(live.holdCount(), LiveState::kArmedHoldSeconds);

    // Stops one tick short of the end, so the short form that follows meets the hold at its last
    // moment.
    for (int tick = 0; tick < LiveState::kArmedHoldSeconds - 1; ++tick)
        live.tickHold();
    send(18, 4, 0x4);
    EXPECT_FALSE(live.partition(3, PartitionFlag::Armed)) << "short form taken during the hold";
    send(18, 5, 0x8); // a long form during the hold is applied and restarts it
    EXPECT_TRUE(live.partition(4, PartitionFlag::Armed));
    EXPECT_EQ(live.holdCount(), LiveState::kArmedHoldSeconds);

    // Five ticks more than needed, to show that the count stays at 0 and does not run below it.
    for (int tick = 0; tick < LiveState::kArmedHoldSeconds + 5; ++tick)
        live.tickHold();
    EXPECT_EQ(live.holdCount(), 0);
    // Accepted again, the short form also clears partition 4, which the long form had armed.
    send(18, 4, 0x4);
    EXPECT_TRUE(live.partition(3, PartitionFlag::Armed));
    EXPECT_FALSE(live.partition(4, PartitionFlag::Armed));

    // Other partition codes are never held.
    send(18, 5, 0x1);
    send(19, 4, 0x1);
    EXPECT_TRUE(live.partition(1, PartitionFlag::EntryTime));
}

TEST_F(StateMessages, ClearEndsTheHoldAndEmptiesBothTables)
{
    send(18, 5, 0xFFFFFFFFU);
    send(4, 5, 0xFFFFFFFFU);
    live.clear();
    EXPECT_EQ(setZoneFlags() + setPartitionFlags(), 0);
    EXPECT_EQ(live.holdCount(), 0);
    // The long form sent above started a hold. That this short form is taken at once shows that
    // clear() ended it.
    send(18, 4, 0x1);
    EXPECT_TRUE(live.partition(1, PartitionFlag::Armed));
}

// Lock-out levels and bytes ------------------------------------------------------------------

class LockOut : public LiveStateFixture
{
protected:
    // Writes a zone's level into the two masks of the panel image, one bit per zone: zone 10 is
    // index 9, so byte 1, mask 0x02. Both bits are cleared first so that a second call replaces
    // the level. Level 3 sets the bit in mask A, level 1 in mask B, and level 0 leaves both clear.
    void setLevel(int zone, int level)
    {
        const auto at = static_cast<std::uint32_t>(zone - 1);
        auto& image = model.image();
        const PanelLayout& layout = model.layout();
        const auto mask = static_cast<std::uint8_t>(1U << (at % 8));
        image[layout.zoneMaskA + at / 8] &= static_cast<std::uint8_t>(~mask);
        image[layout.zoneMaskB + at / 8] &= static_cast<std::uint8_t>(~mask);
        if (level == 3) image[layout.zoneMaskA + at / 8] |= mask;
        if (level == 1) image[layout.zoneMaskB + at / 8] |= mask;
    }
    // Off sets every bit except the option's, so reading a neighbouring bit by mistake would show
    // up as on.
    void setFullLockOutOption(bool on) { model.image()[model.layout().panelOptions] = on ? 0x04 : 0xFB; }

    // 0x1E00 keeps bits 9 to 12, the four lock-out flags.
    std::uint16_t lockOutFlags(int zone) const { return live.zones().flags(zone) & 0x1E00; }

    static Bytes lockOutMessage(std::uint8_t group, const Bytes& zoneBytes)
    {
        // Layout: code 27, the group, sixteen zone bytes, then the sum of the first 18 bytes cut
        // to eight bits. For group 7 with zone bytes 0xFF and 0x0C, 27 + 7 + 255 + 12 = 301,
        // stored as 45.
        Bytes m(19, 0);
        m[0] = 27;
        m[1] = group;
        std::copy_n(zoneBytes.begin(), std::min<std::size_t>(zoneBytes.size(), 16), m.begin() + 2);
        for (std::size_t i = 0; i < 18; ++i)
            m[18] = static_cast<std::uint8_t>(m[18] + m[i]);
        return m;
    }
};

constexpr std::uint16_t kF9 = 1U << 9, kF10 = 1U << 10, kF11 = 1U << 11, kF12 = 1U << 12;

TEST_F(LockOut, LevelFromTheTwoMasksWithBWinning)
{
    setLevel(5, 3);
    setLevel(6, 1);
    model.image()[model.layout().zoneMaskA] |= 0x40; // zone 7 in both masks
    model.image()[model.layout().zoneMaskB] |= 0x40;
    EXPECT_EQ(live.zoneLevel(5), 3);
    EXPECT_EQ(live.zoneLevel(6), 1);
    EXPECT_EQ(live.zoneLevel(7), 1);
    EXPECT_EQ(live.zoneLevel(8), 0);
    // On the Altrina 128 mask B follows mask A directly: "zone 129" of mask A is zone 1 of mask B.
    setLevel(1, 1);
    EXPECT_EQ(live.zoneLevel(0), 0);
    // Index 128 would be byte 16 of mask A, where zone 1 of mask B has just been set, so a lookup
    // without a bound would report level 3.
    EXPECT_EQ(live.zoneLevel(129), 0);
}

TEST_F(LockOut, ByteDecodedByLevelAndPanelOption)
{
    struct Case
    {
        int level;
        bool option;
        std::uint8_t byte;
        std::uint16_t expected;
    };
    // The byte holds four two-bit fields, from the low end: violations, alarms, tampers, long
    // violation. Alarms and tampers must reach the zone's level, and at level 0 they are not
    // looked at. The other two need the value 3 and the panel option. So 0x2C is 00 10 11 00:
    // alarms 3 passes level 3, tampers 2 does not.
    const Case cases[] = {
        {3, true, 0xFF, kF9 | kF10 | kF11 | kF12},
        {0, true, 0xFF, kF9 | kF12},
        {3, false, 0xFF, kF10 | kF11},
        {1, true, 0x14, kF10 | kF11},        // field value 1 reaches level 1
        {3, true, 0x14, 0},                  // but not level 3
        {3, true, 0x2C, kF11},               // alarms 3, tampers 2
        {1, true, 0xC2, kF9},                // long violation; violation field only 2
        {3, true, 0xBF, kF10 | kF11 | kF12}, // below 192: no long-violation lock-out
    };
    for (const Case& c : cases) {
        // All cases use zone 10, and a flag the level or option does not cover keeps its old
        // value, so leftovers from the previous case must go first.
        live.clear();
        setLevel(10, c.level);
        setFullLockOutOption(c.option);
        live.applyLockOutByte(10, c.byte);
        EXPECT_EQ(lockOutFlags(10), c.expected) << "level " << c.level << " byte " << int(c.byte);
    }
}

TEST_F(LockOut, FlagsALevelOrOptionDoesNotCoverKeepTheirValue)
{
    setFullLockOutOption(true);
    live.applyLockOutByte(20, 0xFF); // level 0: 9 and 12 set
    live.setZoneFlag(20, ZoneFlag::TampersLockedOut, true);
    live.setZoneFlag(20, ZoneFlag::AlarmsLockedOut, true);
    // A zero byte clears flags 9 and 12, which this zone's settings cover, and must not touch the
    // two set by hand.
    live.applyLockOutByte(20, 0x00);
    EXPECT_EQ(lockOutFlags(20), kF10 | kF11) << "level 0 must keep flags 10 and 11";

    setLevel(21, 3);
    setFullLockOutOption(false);
    live.setZoneFlag(21, ZoneFlag::ViolationsLockedOut, true);
    live.setZoneFlag(21, ZoneFlag::LongViolationTroublesLockedOut, true);
    live.applyLockOutByte(21, 0x00);
    EXPECT_EQ(lockOutFlags(21), kF9 | kF12) << "without the option flags 9 and 12 stay";
}

TEST_F(LockOut, MessageCarriesSixteenZonesOfItsGroup)
{
    setFullLockOutOption(true);
    for (int z = 1; z <= 128; ++z)
        setLevel(z, 3);
    Bytes zoneBytes(16, 0x00);
    zoneBytes[0] = 0xFF;
    zoneBytes[15] = 0x0C;
    // Group g starts at zone 16 * g + 1, so group 7 covers 113 to 128 and group 2 covers 33 to 48.
    live.onStateMessage(LinkMessage::fromBytes(lockOutMessage(7, zoneBytes)), 0);
    EXPECT_EQ(lockOutFlags(113), kF9 | kF10 | kF11 | kF12);
    EXPECT_EQ(lockOutFlags(128), kF11);
    // The last zone before the group, to catch a range that starts one too early.
    EXPECT_EQ(lockOutFlags(112), 0);
    EXPECT_EQ(refreshes.count, 0);

    live.onStateMessage(LinkMessage::fromBytes(lockOutMessage(2, zoneBytes)), 0);
    EXPECT_EQ(lockOutFlags(33), kF9 | kF10 | kF11 | kF12);
    EXPECT_EQ(lockOutFlags(48), kF11);
}

TEST_F(LockOut, BadGroupSumOrLengthDropsTheMessage)
{
    // Zones are at level 0 here, but with the option on a byte of 0xFF still sets flags 9 and 12,
    // so a message wrongly accepted would be seen.
    setFullLockOutOption(true);
    const Bytes all(16, 0xFF);
    Bytes badSum = lockOutMessage(0, all);
    badSum[18] ^= 0x01;
    // Its sum is correct, because the builder works it out for group 8 as well. Only the group
    // number, whose zones would start at 129, is a reason to drop it.
    Bytes badGroup = lockOutMessage(8, all);
    Bytes shortMessage = lockOutMessage(0, all);
    shortMessage.pop_back();
    for (const Bytes& m : {badSum, badGroup, shortMessage}) {
        live.onStateMessage(LinkMessage::fromBytes(m), 0);
        for (int z = 1; z <= 128; ++z)
            ASSERT_EQ(live.zones().flags(z), 0U) << "zone " << z;
    }
}

TEST(StateTable, NumbersAndFlagsOutsideTheTableAreNeitherReadNorWritten)
{
    ZoneState zones;
    EXPECT_FALSE(zones.set(0, ZoneFlag::Alarm, true));
    EXPECT_FALSE(zones.set(129, ZoneFlag::Alarm, true));
    // Flag 12 is the last one, so 13 is the first number outside the table.
    EXPECT_FALSE(zones.set(1, static_cast<ZoneFlag>(13), true));
    EXPECT_EQ(zones, ZoneState{});
    EXPECT_TRUE(zones.set(128, ZoneFlag::ViolationsLockedOut, true));
    // The result of set() tells whether the value changed, so writing the same value again gives
    // false.
    EXPECT_FALSE(zones.set(128, ZoneFlag::ViolationsLockedOut, true));
    EXPECT_TRUE(zones.test(128, ZoneFlag::ViolationsLockedOut));
    EXPECT_FALSE(zones.test(129, ZoneFlag::ViolationsLockedOut));
}

} // namespace
