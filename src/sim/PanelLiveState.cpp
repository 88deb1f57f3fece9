/*
 * Keeps the flags of the panel's zones and partitions and builds the stream messages that report
 * them. Zone changes pass through setZoneFlag, which also notes troubles that begin and tells the
 * observer; the operations on whole zones and partitions, such as alarm, arm, disarm and
 * clearAlarms, are sequences of these flag writes. For output, cycle lists the keys of one round,
 * and message turns a key into bytes from the state at that moment, so nothing is cached between
 * rounds. Both sides rely on the same code tables, so a flag missing there can be set but is not
 * sent in a bitmap.
 */
#include "PanelLiveState.h"

#include <algorithm>

namespace tolvex {

namespace {

// Zone bitmaps: the even code carries the first 32 zones of its half of the panel, the odd code
// the next 32; the 4-byte form covers zones 1..64, the 5-byte form zones 65..128.
struct ZoneBitmapCode
{
    std::uint8_t code;
    ZoneFlag flag;
};
// Only the even codes are listed: cycle adds 1 for odd groups and zoneBitmap masks bit 0 off again
// before it searches here.
constexpr std::array<ZoneBitmapCode, 9> kZoneBitmaps{{
    {0, ZoneFlag::Violated},
    {2, ZoneFlag::TamperViolated},
    {4, ZoneFlag::Alarm},
    {6, ZoneFlag::TamperAlarm},
    {8, ZoneFlag::AlarmMemory},
    {10, ZoneFlag::TamperAlarmMemory},
    {12, ZoneFlag::Bypassed},
    {14, ZoneFlag::TroubleNoViolation},
    {16, ZoneFlag::TroubleLongViolation},
}};

// Partition bitmaps: the same code carries another flag in its 5-byte form.
struct PartitionBitmapCode
{
    std::uint8_t code;
    std::uint8_t bodyBytes;
    PartitionFlag flag;
};
// A code alone is ambiguous here, so lookups need the pair of code and body length: 19 with 4
// bytes is EntryTime, 19 with 5 bytes is BlockedForTime.
constexpr std::array<PartitionBitmapCode, 13> kPartitionBitmaps{{
    {18, 4, PartitionFlag::Armed},
    {19, 4, PartitionFlag::EntryTime},
    {20, 4, PartitionFlag::ExitTime},
    {21, 4, PartitionFlag::Arming},
    {22, 4, PartitionFlag::BurglaryAlarm},
    {23, 4, PartitionFlag::FireAlarm},
    {24, 4, PartitionFlag::BurglaryAlarmMemory},
    {25, 4, PartitionFlag::FireAlarmMemory},
    {19, 5, PartitionFlag::BlockedForTime},
    {20, 5, PartitionFlag::GuardRound},
    {21, 5, PartitionFlag::ArmedSecondMode},
    {22, 5, PartitionFlag::ArmedThirdMode},
    {24, 5, PartitionFlag::VerifiedAlarmMemory},
}};

constexpr std::uint8_t kStatusCode = 26;
constexpr std::uint8_t kLockoutCode = 27;
// Both masks belong to the last byte of the status body; with troubles present and service mode on
// it reads 0xC0.
constexpr std::uint8_t kStatusTroubles = 0x40;
constexpr std::uint8_t kStatusService = 0x80;

// Tens go in the high nibble and units in the low one, so 59 becomes 0x59. The clamp keeps both
// nibbles decimal, and also turns the -1 that an invalid QTime gives for its parts into 0.
std::uint8_t bcd(int value)
{
    const int v = std::clamp(value, 0, 99);
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

} // namespace

// Only a pointer to the layout is kept, so panelLayout must return an object that outlives this
// one.
PanelLiveState::PanelLiveState(PanelType type) : type_(type), layout_(&panelLayout(type)), troubles_(type) {}

// The listener captures the observer pointer by value, so it has to be replaced with every change
// of observer; removing the observer clears it too, or troubles_ would go on calling the old one.
void PanelLiveState::setObserver(PanelStateObserver* observer)
{
    observer_ = observer;
    if (observer == nullptr) {
        troubles_.setChangeListener({});
        return;
    }
    troubles_.setChangeListener([observer](TroubleSection section, int item, bool on) {
        observer->troubleChanged(section, item, on);
    });
}

void PanelLiveState::setServiceMode(bool on)
{
    const bool changed = service_ != on;
    service_ = on;
    if (changed && observer_ != nullptr) observer_->serviceModeChanged(on);
}

// The order of the three results must match kSections in setZoneFlag, which pairs them by index.
std::array<bool, 3> PanelLiveState::zoneTroubles(int zone) const
{
    // A bypassed zone's tamper is not a trouble: the panel ignores the zone.
    return {zoneFlag(zone, ZoneFlag::TamperViolated) && !zoneFlag(zone, ZoneFlag::Bypassed),
            zoneFlag(zone, ZoneFlag::TroubleLongViolation), zoneFlag(zone, ZoneFlag::TroubleNoViolation)};
}

// Returns whether the zone and flag were accepted, not whether anything changed. The range test on
// the flag depends on the order of the ZoneFlag enumerators.
bool PanelLiveState::setZoneFlag(int zone, ZoneFlag flag, bool on)
{
    // Flags 9..12 travel as the lock-out byte, not as bitmaps.
    if (!zoneOk(zone) || flag > ZoneFlag::TroubleLongViolation) return false;
    // Comparing the derived troubles, not the flag itself, catches indirect starts: if zone 5 is
    // tampered and bypassed, clearing Bypassed makes its tamper a trouble, remembered as
    // ZoneTamper item 4 (items count from 0).
    const std::array<bool, 3> before = zoneTroubles(zone);
    const bool changed = zones_.set(zone, flag, on);
    const std::array<bool, 3> after = zoneTroubles(zone);
    constexpr std::array<TroubleSection, 3> kSections{
        TroubleSection::ZoneTamper, TroubleSection::ZoneLongViolation, TroubleSection::ZoneNoViolation};
    for (std::size_t i = 0; i < kSections.size(); ++i)
        if (after.at(i) && !before.at(i)) troubles_.remember(kSections.at(i), zone - 1);
    if (changed && observer_ != nullptr) observer_->zoneFlagChanged(zone, flag, on);
    return true;
}

bool PanelLiveState::troublesPresent() const
{
    if (troublesForced_ || troubles_.anyCurrent()) return true;
    for (int z = 1; z <= zoneCount(); ++z)
        if (std::ranges::any_of(zoneTroubles(z), [](bool t) { return t; })) return true;
    return false;
}

// Going through setZoneFlag lets the observer hear of each zone flag that really ends. A bypassed
// zone loses its tamper flag too, although it did not count as a trouble.
void PanelLiveState::clearTroubles()
{
    for (int z = 1; z <= zoneCount(); ++z)
        for (const ZoneFlag f :
             {ZoneFlag::TamperViolated, ZoneFlag::TroubleLongViolation, ZoneFlag::TroubleNoViolation})
            setZoneFlag(z, f, false);
    troubles_.clearCurrent();
}

// A zone out of range reads as false, which lets zoneBitmap ask for all 32 zones of a group on a
// panel that has fewer.
bool PanelLiveState::zoneFlag(int zone, ZoneFlag flag) const
{
    return zoneOk(zone) && zones_.test(zone, flag);
}

// The observer is not told from here; arm, disarm and clearAlarms tell it themselves, once for the
// whole operation.
bool PanelLiveState::setPartitionFlag(int partition, PartitionFlag flag, bool on)
{
    if (!partitionOk(partition)) return false;
    partitions_.set(partition, flag, on);
    return true;
}

bool PanelLiveState::partitionFlag(int partition, PartitionFlag flag) const
{
    return partitionOk(partition) && partitions_.test(partition, flag);
}

bool PanelLiveState::setLockout(int zone, std::uint8_t value)
{
    if (!zoneOk(zone)) return false;
    lockout_.at(std::size_t(zone - 1)) = value;
    return true;
}

std::uint8_t PanelLiveState::lockout(int zone) const
{
    return zoneOk(zone) ? lockout_.at(std::size_t(zone - 1)) : 0;
}

// Stored counting from 0, so the zero-initialised array means partition 1. Flags already set stay
// where they are: a partition alarm raised by this zone does not move with it.
bool PanelLiveState::setZonePartition(int zone, int partition)
{
    if (!zoneOk(zone) || !partitionOk(partition)) return false;
    zonePartition_.at(std::size_t(zone - 1)) = static_cast<std::uint8_t>(partition - 1);
    return true;
}

// 0 for a refused zone, which matches no partition number.
int PanelLiveState::zonePartition(int zone) const
{
    return zoneOk(zone) ? zonePartition_.at(std::size_t(zone - 1)) + 1 : 0;
}

bool PanelLiveState::violate(int zone)
{
    return setZoneFlag(zone, ZoneFlag::Violated, true);
}

// The first call returns true for a valid zone even when it was not violated, so the && stops
// short only for a zone out of range.
bool PanelLiveState::restore(int zone)
{
    return setZoneFlag(zone, ZoneFlag::Violated, false) && setZoneFlag(zone, ZoneFlag::TamperViolated, false);
}

// The partition flags are set without a call to the observer; it learns of the alarm through the
// zone flags.
bool PanelLiveState::alarm(int zone)
{
    if (!zoneOk(zone)) return false;
    setZoneFlag(zone, ZoneFlag::Alarm, true);
    setZoneFlag(zone, ZoneFlag::AlarmMemory, true);
    const int p = zonePartition(zone);
    setPartitionFlag(p, PartitionFlag::BurglaryAlarm, true);
    setPartitionFlag(p, PartitionFlag::BurglaryAlarmMemory, true);
    return true;
}

bool PanelLiveState::tamper(int zone)
{
    if (!zoneOk(zone)) return false;
    setZoneFlag(zone, ZoneFlag::TamperViolated, true);
    setZoneFlag(zone, ZoneFlag::TamperAlarm, true);
    setZoneFlag(zone, ZoneFlag::TamperAlarmMemory, true);
    // A tamper alarms whether or not the partition is armed, like a burglary alarm.
    const int p = zonePartition(zone);
    setPartitionFlag(p, PartitionFlag::BurglaryAlarm, true);
    setPartitionFlag(p, PartitionFlag::BurglaryAlarmMemory, true);
    return true;
}

bool PanelLiveState::fireAlarm(int partition)
{
    return setPartitionFlag(partition, PartitionFlag::FireAlarm, true) &&
           setPartitionFlag(partition, PartitionFlag::FireAlarmMemory, true);
}

// Arming an armed partition again may switch its mode, but the observer is not told. Mode 1 has no
// flag of its own: it is Armed with both mode flags off, which is how disarm recognises it.
bool PanelLiveState::arm(int partition, int mode)
{
    if (!partitionOk(partition) || mode < 1 || mode > 3) return false;
    const bool wasArmed = partitionFlag(partition, PartitionFlag::Armed);
    setPartitionFlag(partition, PartitionFlag::Armed, true);
    setPartitionFlag(partition, PartitionFlag::ArmedSecondMode, mode == 2);
    setPartitionFlag(partition, PartitionFlag::ArmedThirdMode, mode == 3);
    setPartitionFlag(partition, PartitionFlag::ExitTime, false);
    setPartitionFlag(partition, PartitionFlag::Arming, false);
    if (!wasArmed && observer_ != nullptr) observer_->partitionArmed(partition, mode);
    return true;
}

bool PanelLiveState::disarm(int partition)
{
    if (!partitionOk(partition)) return false;
    // This must come before the loop below, which clears the flags the mode is read from. A
    // partition that was not armed still has its alarms silenced, without partitionDisarmed being
    // told.
    if (partitionFlag(partition, PartitionFlag::Armed) && observer_ != nullptr) {
        const int mode = partitionFlag(partition, PartitionFlag::ArmedThirdMode)    ? 3
                         : partitionFlag(partition, PartitionFlag::ArmedSecondMode) ? 2
                                                                                    : 1;
        observer_->partitionDisarmed(partition, mode);
    }
    for (const PartitionFlag f :
         {PartitionFlag::Armed, PartitionFlag::ArmedSecondMode, PartitionFlag::ArmedThirdMode,
          PartitionFlag::EntryTime, PartitionFlag::ExitTime, PartitionFlag::Arming,
          PartitionFlag::BurglaryAlarm, PartitionFlag::FireAlarm})
        setPartitionFlag(partition, f, false);
    for (int z = 1; z <= zoneCount(); ++z) {
        if (zonePartition(z) != partition) continue;
        setZoneFlag(z, ZoneFlag::Alarm, false);
        setZoneFlag(z, ZoneFlag::TamperAlarm, false);
    }
    return true;
}

// The zones are searched as well because a zone can be in alarm while its partition is not, for
// example after setZoneFlag was called directly or the zone was moved here.
bool PanelLiveState::partitionHasActiveAlarm(int partition) const
{
    if (partitionFlag(partition, PartitionFlag::BurglaryAlarm) ||
        partitionFlag(partition, PartitionFlag::FireAlarm))
        return true;
    for (int z = 1; z <= zoneCount(); ++z)
        if (zonePartition(z) == partition &&
            (zoneFlag(z, ZoneFlag::Alarm) || zoneFlag(z, ZoneFlag::TamperAlarm)))
            return true;
    return false;
}

bool PanelLiveState::clearAlarms(int partition)
{
    if (!partitionOk(partition)) return false;
    if (partitionHasActiveAlarm(partition)) {
        // Told while the flags are still set, so the observer can still see which alarms are
        // ending.
        if (observer_ != nullptr) observer_->alarmsCleared(partition);
        setPartitionFlag(partition, PartitionFlag::BurglaryAlarm, false);
        setPartitionFlag(partition, PartitionFlag::FireAlarm, false);
        for (int z = 1; z <= zoneCount(); ++z) {
            if (zonePartition(z) != partition) continue;
            setZoneFlag(z, ZoneFlag::Alarm, false);
            setZoneFlag(z, ZoneFlag::TamperAlarm, false);
        }
        return true;
    }
    // Reached only without active alarms. After alarm(3), the first call ends the alarm and
    // returns above with the memories intact; a second call erases them here.
    setPartitionFlag(partition, PartitionFlag::BurglaryAlarmMemory, false);
    setPartitionFlag(partition, PartitionFlag::FireAlarmMemory, false);
    setPartitionFlag(partition, PartitionFlag::VerifiedAlarmMemory, false);
    for (int z = 1; z <= zoneCount(); ++z) {
        if (zonePartition(z) != partition) continue;
        setZoneFlag(z, ZoneFlag::AlarmMemory, false);
        setZoneFlag(z, ZoneFlag::TamperAlarmMemory, false);
    }
    return true;
}

// Group counts round up. With 24 zones a round has 1 status, 9 zone, 13 partition and 2 lock-out
// messages, 25 in all; with 128 zones it is 1 + 36 + 13 + 8 = 58.
std::vector<StateMessageKey> PanelLiveState::cycle() const
{
    using Kind = StateMessageKey::Kind;
    std::vector<StateMessageKey> keys;
    keys.push_back({Kind::status, kStatusCode, 7});
    const int zoneGroups = (zoneCount() + 31) / 32;
    for (const auto& z : kZoneBitmaps)
        for (int g = 0; g < zoneGroups; ++g)
            keys.push_back({Kind::zoneBitmap, static_cast<std::uint8_t>(z.code + (g & 1)), std::uint8_t(g)});
    for (const auto& p : kPartitionBitmaps)
        keys.push_back({Kind::partitionBitmap, p.code, p.bodyBytes});
    const int lockoutGroups = (zoneCount() + 15) / 16;
    for (int g = 0; g < lockoutGroups; ++g)
        keys.push_back({Kind::lockout, kLockoutCode, std::uint8_t(g)});
    return keys;
}

LinkMessage PanelLiveState::message(const StateMessageKey& key, const QDateTime& clock) const
{
    switch (key.kind) {
    case StateMessageKey::Kind::status:
        return statusMessage(clock);
    case StateMessageKey::Kind::zoneBitmap:
        return zoneBitmap(key.code, key.part);
    case StateMessageKey::Kind::partitionBitmap:
        return partitionBitmap(key.code, key.part);
    case StateMessageKey::Kind::lockout:
        return lockoutMessage(key.part);
    }
    // An empty message answers a kind outside the enumeration.
    return {};
}

// The group, not the code, selects the zones: codes 4 and 5 both find Alarm. Zone 100 is in group
// 3 with i = 3, so it sets bit 3 of the first byte.
LinkMessage PanelLiveState::zoneBitmap(std::uint8_t code, int group) const
{
    const auto base = static_cast<std::uint8_t>(code & ~1u);
    const auto* entry = std::ranges::find(kZoneBitmaps, base, &ZoneBitmapCode::code);
    if (entry == kZoneBitmaps.end() || group < 0 || group > 3) return {};
    std::array<std::uint8_t, 5> body{};
    for (int i = 0; i < 32; ++i) {
        const int zone = group * 32 + i + 1;
        if (zoneFlag(zone, entry->flag)) body.at(std::size_t(i / 8)) |= std::uint8_t(1u << (i % 8));
    }
    // Zones 65..128 travel in the 5-byte form. Its fifth byte carries nothing the workstation
    // reads; zero also keeps the frame from ever passing the check of the 4-byte form, which the
    // workstation tries first.
    const std::size_t bodyBytes = group >= 2 ? 5 : 4;
    return LinkMessage(code, std::span(body).first(bodyBytes));
}

// Partition 10 has i = 9 and sets bit 1 of the second byte. Partitions the panel lacks read as 0,
// and so does the fifth byte of the longer form.
LinkMessage PanelLiveState::partitionBitmap(std::uint8_t code, int bodyBytes) const
{
    const auto* entry = std::ranges::find_if(kPartitionBitmaps, [&](const PartitionBitmapCode& p) {
        return p.code == code && p.bodyBytes == bodyBytes;
    });
    if (entry == kPartitionBitmaps.end()) return {};
    std::array<std::uint8_t, 5> body{};
    for (int i = 0; i < 32; ++i)
        if (partitionFlag(i + 1, entry->flag)) body.at(std::size_t(i / 8)) |= std::uint8_t(1u << (i % 8));
    return LinkMessage(code, std::span(body).first(std::size_t(bodyBytes)));
}

// The body is the group number, 16 zone bytes and a sum modulo 256; group 2 carries zones 33..48.
// Zones beyond the panel's count are sent as 0, so the length stays the same.
LinkMessage PanelLiveState::lockoutMessage(int group) const
{
    if (group < 0 || group > 7) return {};
    LinkMessage m(kLockoutCode);
    m.append(static_cast<std::uint8_t>(group));
    for (int i = 0; i < 16; ++i)
        m.append(lockout(group * 16 + i + 1));
    // Summed before it is appended, so the check byte does not count itself.
    std::uint8_t sum = 0;
    for (const std::uint8_t b : m.bytes())
        sum = static_cast<std::uint8_t>(sum + b);
    m.append(sum);
    return m;
}

// Seconds come first and the flags last: 2026-01-05 09:05:00 gives 00 05 09 05 01 26 in hex, then
// the flag byte.
LinkMessage PanelLiveState::statusMessage(const QDateTime& clock) const
{
    const QDate d = clock.date();
    const QTime t = clock.time();
    std::uint8_t flags = 0;
    if (troublesPresent()) flags |= kStatusTroubles;
    if (service_) flags |= kStatusService;
    const std::array<std::uint8_t, 7> body{bcd(t.second()), bcd(t.minute()),     bcd(t.hour()), bcd(d.day()),
                                           bcd(d.month()),  bcd(d.year() % 100), flags};
    return LinkMessage(kStatusCode, body);
}

} // namespace tolvex
