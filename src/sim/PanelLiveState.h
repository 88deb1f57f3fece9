#pragma once

#include "LinkMessage.h"
#include "PanelLayout.h"
#include "PanelTroubles.h"
#include "StateTable.h"

#include <QDateTime>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvex {

// One state message the keypad repeats in its stream; the message itself is built from the
// state at the moment it is sent, so a change shows in the next round of the stream.
struct StateMessageKey
{
    enum class Kind : std::uint8_t
    {
        status,          // 26: the keypad status block (panel clock and flags)
        zoneBitmap,      // 0..17: one zone flag for 32 zones
        partitionBitmap, // 18..25: one partition flag for the 32 partitions
        lockout,         // 27: lock-out bytes of 16 zones
    };
    Kind kind;
    std::uint8_t code;
    // zoneBitmap: group of 32 zones (0..3); partitionBitmap: body bytes (4 or 5); lockout:
    // group of 16 zones (0..7).
    std::uint8_t part;

    friend bool operator==(const StateMessageKey&, const StateMessageKey&) = default;
};

// Told of what happens in the panel, after it happened: the event memory writes its entries
// from these. Only real changes are told - arming an armed partition tells nothing.
class PanelStateObserver
{
public:
    virtual ~PanelStateObserver() = default;
    virtual void zoneFlagChanged(int zone, ZoneFlag flag, bool on) = 0;
    // mode 1..3 (full, night, day)
    virtual void partitionArmed(int partition, int mode) = 0;
    // Told before the partition's alarms end with the disarming; mode: the one it was armed in.
    virtual void partitionDisarmed(int partition, int mode) = 0;
    // A clearing that ended active alarms; told before they end.
    virtual void alarmsCleared(int partition) = 0;
    // Every trouble but the zone troubles, which are zone flags.
    virtual void troubleChanged(TroubleSection section, int item, bool on) = 0;
    virtual void serviceModeChanged(bool on) = 0;
};

// The live state of the panel's zones and partitions - what its state messages report, in the
// same flag tables the workstation decodes them into. Zones are numbered 1..zoneCount and
// partitions 1..partitionCount of the panel type; a number outside them is refused (false) and
// changes nothing. The lock-out flags (9..12) are not set directly: the panel reports them as
// one lock-out byte per zone (setLockout).
//
// The panel's troubles live here too: the zone troubles (a tamper of a zone that is not
// bypassed, a violation too long, no violation) are zone flags, and the panel remembers each one
// that begins in its trouble memory; every other trouble is in troubles(). The status block's
// "troubles present" bit is on while any of them is, or while it is forced on.
class PanelLiveState
{
public:
    explicit PanelLiveState(PanelType type);
    PanelLiveState(const PanelLiveState&) = delete;
    PanelLiveState& operator=(const PanelLiveState&) = delete;

    // The one observer of the changes; nullptr: none. It must outlive the state or be removed.
    void setObserver(PanelStateObserver* observer);

    PanelType type() const { return type_; }
    int zoneCount() const { return layout_->zoneCount; }
    int partitionCount() const { return layout_->partitionCount; }

    bool setZoneFlag(int zone, ZoneFlag flag, bool on);
    bool zoneFlag(int zone, ZoneFlag flag) const;
    bool setPartitionFlag(int partition, PartitionFlag flag, bool on);
    bool partitionFlag(int partition, PartitionFlag flag) const;
    // The byte the panel reports for the zone's locked-out troubles, tampers, alarms and
    // violations (two bits each from the low end: violations, alarms, tampers, long violation).
    bool setLockout(int zone, std::uint8_t value);
    std::uint8_t lockout(int zone) const;
    // The partition a zone belongs to; every zone starts in partition 1.
    bool setZonePartition(int zone, int partition);
    int zonePartition(int zone) const;
    // Forces the "troubles present" bit on (a panel that reports troubles the workstation then
    // finds none of); off lets it follow the troubles again.
    void setTroublesPresent(bool on) { troublesForced_ = on; }
    void setServiceMode(bool on);
    bool troublesPresent() const;
    PanelTroubles& troubles() { return troubles_; }
    const PanelTroubles& troubles() const { return troubles_; }
    // Every current trouble ends, the zone troubles included (their flags are cleared); alarms,
    // alarm memories and the trouble memory stay.
    void clearTroubles();
    bool serviceMode() const { return service_; }

    // What happens on the premises, as the panel sees it.
    bool violate(int zone);
    bool restore(int zone);                // the violation and a tamper violation end; alarms stay
    bool alarm(int zone);                  // alarm with its memory, in the zone and its partition
    bool tamper(int zone);                 // tamper violated, tamper alarm with its memory; partition alarm
    bool fireAlarm(int partition);         // fire alarm with its memory
    bool arm(int partition, int mode = 1); // mode 1..3
    bool disarm(int partition);            // also silences the partition's alarms
    // First clearing ends the active alarms of the partition and its zones; clearing a partition
    // without active alarms erases the alarm memories.
    bool clearAlarms(int partition);

    // The messages of one round of the stream for this panel type, in the order they are sent.
    std::vector<StateMessageKey> cycle() const;
    LinkMessage message(const StateMessageKey& key, const QDateTime& clock) const;

private:
    bool zoneOk(int zone) const { return zone >= 1 && zone <= zoneCount(); }
    bool partitionOk(int partition) const { return partition >= 1 && partition <= partitionCount(); }
    bool partitionHasActiveAlarm(int partition) const;
    // Tamper (not bypassed), violation too long, no violation: the sections 0..2 of a zone.
    std::array<bool, 3> zoneTroubles(int zone) const;
    LinkMessage zoneBitmap(std::uint8_t code, int group) const;
    LinkMessage partitionBitmap(std::uint8_t code, int bodyBytes) const;
    LinkMessage lockoutMessage(int group) const;
    LinkMessage statusMessage(const QDateTime& clock) const;

    static constexpr std::size_t kMaxZones = 128;

    PanelType type_;
    const PanelLayout* layout_;
    ZoneState zones_;
    PartitionState partitions_;
    std::array<std::uint8_t, kMaxZones> lockout_{};
    std::array<std::uint8_t, kMaxZones> zonePartition_{};
    PanelTroubles troubles_;
    bool troublesForced_ = false;
    bool service_ = false;
    PanelStateObserver* observer_ = nullptr;
};

} // namespace tolvex
