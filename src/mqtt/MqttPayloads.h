#pragma once

#include "EventListRows.h"
#include "EventRecord.h"
#include "StateTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace tolvex {

class SystemModel;

// The bridge's topics and payloads as pure functions: what a subscriber and Home Assistant read,
// and what a command must look like to be taken. Under the prefix P:
//   P/availability              "online" / "offline" (retained; also the last will)
//   P/partition/N/state         Home Assistant's alarm state (retained)
//   P/zone/N/state              {"violated","alarm","tamper","bypassed"} (retained)
//   P/troubles                  {"current":[...],"memory":[...]} (retained)
//   P/event                     each newly archived event (not retained)
//   P/partition/N/set, P/zone/N/set   commands; their results on P/command/result
namespace mqtt {

inline const QString kDiscoveryPrefix = QStringLiteral("homeassistant");
inline const QByteArray kOnline = QByteArrayLiteral("online");
inline const QByteArray kOffline = QByteArrayLiteral("offline");
// A command is a few dozen bytes; anything longer is no command.
inline constexpr int kMaxCommandBytes = 1024;

QString availabilityTopic(const QString& prefix);
QString partitionTopic(const QString& prefix, int partition, QStringView leaf);
QString zoneTopic(const QString& prefix, int zone, QStringView leaf);
QString troublesTopic(const QString& prefix);
QString eventTopic(const QString& prefix);
QString resultTopic(const QString& prefix);

// "triggered" in alarm, "pending" during the entry time, "arming" during the exit time,
// "armed_home" in the panel's second and third arming modes, "armed_away" armed otherwise,
// "disarmed".
QString partitionState(const PartitionState& partitions, int partition);
QByteArray zoneStateJson(const ZoneState& zones, int zone);
// The troubles window's lines: those with the memory prefix are the memory's, without it.
QByteArray troublesJson(const QStringList& lines, const QString& memoryPrefix);
// One archived event: address, the event list's cells (trimmed), ISO 8601 local time, class,
// code, restore, partition and source number.
QByteArray eventJson(const EventRecord& record, const EventListRow& cells);

// Home Assistant's device class of a zone type, where its name makes it clear; empty otherwise.
QString zoneDeviceClass(int zoneType);

// The partitions (listed ones up to the panel's count) and zones (present and in use) that the
// bridge publishes.
std::vector<int> publishedPartitions(const SystemModel& model);
std::vector<int> publishedZones(const SystemModel& model);

struct Retained
{
    QString topic;
    QByteArray payload; // empty: removes what the broker keeps
};

// The discovery configuration of the whole system: one device, an alarm panel per published
// partition, a binary sensor per published zone, the troubles and the last event; an empty
// config for every other partition and zone number, which removes one the panel no longer has.
std::vector<Retained> discoveryMessages(const SystemModel& model, const QString& prefix,
                                        const QString& systemName);

struct Command
{
    enum class Target
    {
        Partition,
        Zone
    };
    enum class Action
    {
        ArmAway,
        ArmHome,
        ArmNight,
        Disarm,
        ClearAlarm,
        Bypass,
        Unbypass
    };
    Target target = Target::Partition;
    int number = 0;
    Action action = Action::Disarm;
    QString code;
    // The sender's own tag, returned with the result.
    QString id;
};

struct ParsedCommand
{
    std::optional<Command> command;
    // Why nothing is taken (for the log; never containing the code).
    QString error;
};

// A message on a command topic: `topic` under the prefix, `payload` a JSON object
// {"action": "ARM_AWAY"|"ARM_HOME"|"ARM_NIGHT"|"DISARM"|"CLEAR_ALARM" (partitions) or
// "BYPASS"|"UNBYPASS" (zones), "code": "<4 to 16 digits>", "id": "<optional tag>"}.
ParsedCommand parseCommand(const QString& prefix, const QString& topic, const QByteArray& payload);

QString actionName(Command::Action action);
// The result as published: target, number, action, id, the panel's result code and text.
QByteArray resultJson(const Command& command, int result, const QString& text);

} // namespace mqtt

} // namespace tolvex
