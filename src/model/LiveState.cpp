#include "LiveState.h"

#include "LinkMessage.h"
#include "SystemModel.h"

#include <array>

namespace tolvex {

namespace {

constexpr std::uint8_t kLastBitmapCode = 25;
constexpr std::uint8_t kPartitionArmedCode = 18;
constexpr std::uint8_t kLockOutCode = 27;
constexpr std::size_t kBitmapBytes = 4;
constexpr int kBitmapItems = 32;
// The long form of a zone message reports zones 65..128.
constexpr int kLongFormZoneOffset = 64;

// Lock-out message: code, group, 16 zone bytes, 8-bit sum of the 18 bytes before it.
constexpr std::size_t kLockOutGroupAt = 1;
constexpr std::size_t kLockOutFirstByte = 2;
constexpr int kLockOutZones = 16;
constexpr std::size_t kLockOutSumAt = 18;
constexpr std::uint8_t kLastLockOutGroup = 7;

// Bit 2 of panelOptions: the panel reports violation and long-violation lock-outs as well.
constexpr std::uint8_t kFullLockOutOption = 0x04;

// What a change of a flag means to the alarm window.
enum class Mark : std::uint8_t
{
    None,   // the window does not list the flag
    Notice, // the flag coming on brings the window up, silently
    Alarm,  // the flag coming on brings the window up with the alarm sound
};

struct Marks
{
    bool raise = false;
    bool sound = false;
    bool changed = false;

    void note(Mark mark, bool changedNow, bool nowSet)
    {
        if (mark == Mark::None || !changedNow) return;
        changed = true;
        if (!nowSet) return;
        raise = true;
        if (mark == Mark::Alarm) sound = true;
    }
};

// Codes 0..17 come in pairs: the even code reports the first 32 zones of its range, the odd code
// the next 32, both with the same flag.
struct ZonePair
{
    ZoneFlag flag;
    Mark mark;
};

constexpr std::array<ZonePair, 9> kZonePairs = {{
    {ZoneFlag::Violated, Mark::None},
    {ZoneFlag::TamperViolated, Mark::Alarm},
    {ZoneFlag::Alarm, Mark::Alarm},
    {ZoneFlag::TamperAlarm, Mark::Alarm},
    {ZoneFlag::AlarmMemory, Mark::Notice},
    {ZoneFlag::TamperAlarmMemory, Mark::Notice},
    {ZoneFlag::Bypassed, Mark::None},
    {ZoneFlag::TroubleNoViolation, Mark::Notice},
    {ZoneFlag::TroubleLongViolation, Mark::Notice},
}};

// Codes 18..25: the partition flag of the short (4-byte) and the long (5-byte) form. Codes 23
// and 25 have the short form only.
struct PartitionCode
{
    PartitionFlag shortFlag;
    Mark shortMark;
    PartitionFlag longFlag;
    Mark longMark;
    bool twoForms;
};

constexpr std::array<PartitionCode, 8> kPartitionCodes = {{
    {PartitionFlag::Armed, Mark::None, PartitionFlag::Armed, Mark::None, true},
    {PartitionFlag::EntryTime, Mark::None, PartitionFlag::BlockedForTime, Mark::None, true},
    {PartitionFlag::ExitTime, Mark::None, PartitionFlag::GuardRound, Mark::None, true},
    {PartitionFlag::Arming, Mark::None, PartitionFlag::ArmedSecondMode, Mark::None, true},
    {PartitionFlag::BurglaryAlarm, Mark::Alarm, PartitionFlag::ArmedThirdMode, Mark::None, true},
    {PartitionFlag::FireAlarm, Mark::Alarm, PartitionFlag::FireAlarm, Mark::Alarm, false},
    {PartitionFlag::BurglaryAlarmMemory, Mark::Notice, PartitionFlag::VerifiedAlarmMemory, Mark::Notice,
     true},
    {PartitionFlag::FireAlarmMemory, Mark::Notice, PartitionFlag::FireAlarmMemory, Mark::Notice, false},
}};

// Item i of the 32-item bitmap in bytes 1..4: bit i mod 8 of byte 1 + i div 8.
bool bitmapBit(const LinkMessage& message, int item)
{
    return (message.byte(1 + static_cast<std::size_t>(item / 8)) & (1U << (item % 8))) != 0;
}

template <typename Table, typename Flag>
void applyBitmap(Table& table, const LinkMessage& message, int firstNumber, Flag flag, Mark mark,
                 Marks& marks)
{
    for (int i = 0; i < kBitmapItems; ++i) {
        const bool set = bitmapBit(message, i);
        marks.note(mark, table.set(firstNumber + i, flag, set), set);
    }
}

} // namespace

LiveState::LiveState(const SystemModel& model, QObject* parent) : QObject(parent), model_(model) {}

void LiveState::clear()
{
    zones_.clear();
    partitions_.clear();
    hold_ = 0;
}

void LiveState::tickHold()
{
    if (hold_ > 0) --hold_;
}

int LiveState::zoneLevel(int zone) const
{
    if (zone < 1 || zone > ZoneState::kCount) return 0;
    const PanelLayout& layout = model_.layout();
    if (model_.bitOf(layout.zoneMaskB, zone - 1)) return 1;
    if (model_.bitOf(layout.zoneMaskA, zone - 1)) return 3;
    return 0;
}

void LiveState::applyLockOutByte(int zone, std::uint8_t lockOut)
{
    const int level = zoneLevel(zone);
    if (level != 0) {
        zones_.set(zone, ZoneFlag::AlarmsLockedOut, ((lockOut >> 2) & 3) >= level);
        zones_.set(zone, ZoneFlag::TampersLockedOut, ((lockOut >> 4) & 3) >= level);
    }
    if ((model_.byteAt(model_.layout().panelOptions) & kFullLockOutOption) != 0) {
        zones_.set(zone, ZoneFlag::ViolationsLockedOut, (lockOut & 3) == 3);
        zones_.set(zone, ZoneFlag::LongViolationTroublesLockedOut, lockOut >= 192);
    }
}

void LiveState::onStateMessage(const LinkMessage& message, int bodyLength)
{
    if (message.empty()) return;
    const std::uint8_t code = message.command();
    if (code == kLockOutCode) {
        applyLockOutMessage(message);
        return;
    }
    if (code > kLastBitmapCode) return;

    Marks marks;
    if (code < kPartitionArmedCode) {
        const bool longForm = bodyLength == 5;
        if (message.size() < 1 + kBitmapBytes + (longForm ? 1 : 0)) return;
        const ZonePair& pair = kZonePairs[code / 2];
        const int firstZone = (longForm ? kLongFormZoneOffset : 0) + (code % 2) * kBitmapItems + 1;
        applyBitmap(zones_, message, firstZone, pair.flag, pair.mark, marks);
    } else {
        const PartitionCode& entry = kPartitionCodes[code - kPartitionArmedCode];
        const bool longForm = entry.twoForms && bodyLength == 5;
        if (message.size() < 1 + kBitmapBytes + (longForm ? 1 : 0)) return;
        if (code == kPartitionArmedCode) {
            // After the long form of the arming bitmap the panel's short form lags behind for a
            // while; taking it would flip the armed flags back and forth on the maps.
            if (longForm)
                hold_ = kArmedHoldSeconds;
            else if (hold_ != 0)
                return;
        }
        applyBitmap(partitions_, message, 1, longForm ? entry.longFlag : entry.shortFlag,
                    longForm ? entry.longMark : entry.shortMark, marks);
    }
    if (marks.changed) Q_EMIT alarmRefresh(marks.raise, marks.sound);
}

void LiveState::applyLockOutMessage(const LinkMessage& message)
{
    if (message.size() <= kLockOutSumAt) return;
    const std::uint8_t group = message.byte(kLockOutGroupAt);
    if (group > kLastLockOutGroup) return;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kLockOutSumAt; ++i)
        sum = static_cast<std::uint8_t>(sum + message.byte(i));
    if (sum != message.byte(kLockOutSumAt)) return;
    for (int i = 0; i < kLockOutZones; ++i) {
        const auto at = kLockOutFirstByte + static_cast<std::size_t>(i);
        applyLockOutByte(group * kLockOutZones + i + 1, message.byte(at));
    }
}

} // namespace tolvex
