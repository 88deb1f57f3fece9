#pragma once

#include "StateTable.h"

#include <QObject>

#include <cstdint>

namespace tolvex {

class LinkMessage;
class SystemModel;

// The live state of the connected panel: the flags of every zone and partition, kept up to date
// from the panel's state messages (keypad and TCP/IP links) and the online records of the modem
// link. The troubles, keypad, alarm and map windows read the tables; only a change that the
// operator must notice is pushed, as alarmRefresh.
class LiveState : public QObject
{
    Q_OBJECT

public:
    // Seconds during which the short form of the partition arming message is not trusted after
    // the long form has been seen (see onStateMessage).
    static constexpr int kArmedHoldSeconds = 30;

    explicit LiveState(const SystemModel& model, QObject* parent = nullptr);

    const ZoneState& zones() const { return zones_; }
    const PartitionState& partitions() const { return partitions_; }
    bool zone(int zone, ZoneFlag flag) const { return zones_.test(zone, flag); }
    bool partition(int partition, PartitionFlag flag) const { return partitions_.test(partition, flag); }

    // The online records write flags directly; they never raise the alarm window.
    void setZoneFlag(int zone, ZoneFlag flag, bool value) { zones_.set(zone, flag, value); }
    void setPartitionFlag(int partition, PartitionFlag flag, bool value)
    {
        partitions_.set(partition, flag, value);
    }

    // Everything cleared, as at program start and at each new connection; the arming hold ends
    // too, since it belongs to the previous connection's messages.
    void clear();
    // The panel identification starts the partition picture afresh; zones stay.
    void clearPartitions() { partitions_.clear(); }

    // A received state message (codes 0 to 29; 26, 28 and 29 change nothing here) with the body
    // length of the form the scanner recognised: 4 or 5 for the codes that come in two forms.
    // A message too short for its code, or a lock-out message with a bad group or sum, is dropped.
    void onStateMessage(const LinkMessage& message, int bodyLength);

    // The lock-out level of a zone (1-based): 1 when its bit in zoneMaskB is set, else 3 when its
    // bit in zoneMaskA is set, else 0. Zones outside 1..128 are 0.
    int zoneLevel(int zone) const;
    // Decodes one zone's lock-out byte into its flags 9 to 12.
    void applyLockOutByte(int zone, std::uint8_t lockOut);

    // Counts the arming hold down by one; the connection driver calls it once a second.
    void tickHold();
    int holdCount() const { return hold_; }

Q_SIGNALS:
    // Something the alarm window lists changed: `raise` when a flag came on that the operator
    // must see, `sound` when it was an alarm.
    void alarmRefresh(bool raise, bool sound);

private:
    void applyLockOutMessage(const LinkMessage& message);

    const SystemModel& model_;
    ZoneState zones_;
    PartitionState partitions_;
    int hold_ = 0;
};

} // namespace tolvex
