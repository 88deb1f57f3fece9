/*
 * Turns panel state, events and configuration into MQTT topics and JSON payloads, and turns
 * incoming command messages back into checked Command values. The functions keep no state and send
 * nothing; they return text, bytes or lists of messages. The topic helpers name the places where
 * state is published, and discoveryMessages() writes the same topics into the Home Assistant
 * configuration, so a change of topic or JSON key has to be made on both sides. parseCommand()
 * accepts the form that the discovery command template produces, and resultJson() builds the
 * answer.
 */
#include "MqttPayloads.h"

#include "OperatorLogin.h"
#include "PanelTexts.h"
#include "SystemModel.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <array>
#include <utility>

namespace tolvex::mqtt {

namespace {

// These limits bound both the numbers discoveryMessages() walks through and the numbers
// parseCommand() accepts.
constexpr int kMaxPartitionNumber = PartitionState::kCount;
constexpr int kMaxZoneNumber = ZoneState::kCount;

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray texts(const QStringList& lines)
{
    QJsonArray array;
    for (const QString& line : lines)
        array.append(line);
    return array;
}

struct ActionName
{
    Command::Action action;
    const char* name;
    // True when the action belongs to a zone topic, false for a partition topic; parseCommand()
    // refuses a mismatch, such as BYPASS sent to a partition.
    bool zone;
};

// Read in both directions, by parseCommand() from name to action and by actionName() from action
// to name. Names must be in capitals, because the incoming text is upper-cased before it is
// compared.
constexpr std::array<ActionName, 7> kActions = {{
    {Command::Action::ArmAway, "ARM_AWAY", false},
    {Command::Action::ArmHome, "ARM_HOME", false},
    {Command::Action::ArmNight, "ARM_NIGHT", false},
    {Command::Action::Disarm, "DISARM", false},
    {Command::Action::ClearAlarm, "CLEAR_ALARM", false},
    {Command::Action::Bypass, "BYPASS", true},
    {Command::Action::Unbypass, "UNBYPASS", true},
}};

// Keeps ASCII letters and digits in lower case and puts an underscore for anything else:
// "Dom/Panel 1" becomes "dom_panel_1". The result is part of the discovery topics and unique ids,
// so a different rule would make Home Assistant see new entities beside the old ones.
QString deviceId(const QString& prefix)
{
    QString id;
    for (const QChar c : prefix)
        id += (c.isLetterOrNumber() && c.unicode() < 128) ? c.toLower() : QChar(u'_');
    return id;
}

// The same block goes into each entity's configuration; Home Assistant uses the shared identifier
// to group them under one device.
QJsonObject device(const SystemModel& model, const QString& prefix, const QString& systemName)
{
    return QJsonObject{{QStringLiteral("identifiers"), QJsonArray{deviceId(prefix)}},
                       {QStringLiteral("name"), systemName},
                       {QStringLiteral("manufacturer"), QStringLiteral("Tolvex")},
                       {QStringLiteral("model"), panelModelName(model.panelType())}};
}

// For component "binary_sensor", prefix "dom/panel" and object "zone_5", the part after
// kDiscoveryPrefix is "/binary_sensor/dom_panel/zone_5/config".
QString configTopic(QStringView component, const QString& prefix, const QString& object)
{
    return kDiscoveryPrefix + u'/' + component.toString() + u'/' + deviceId(prefix) + u'/' + object +
           QStringLiteral("/config");
}

// A name made only of spaces counts as missing and gives the fallback.
QString nameOr(const QString& name, const QString& fallback)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

QString availabilityTopic(const QString& prefix)
{
    return prefix + QStringLiteral("/availability");
}

// Prefix "dom", partition 3 and leaf "set" give "dom/partition/3/set", the three levels after the
// prefix that parseCommand() takes apart again.
QString partitionTopic(const QString& prefix, int partition, QStringView leaf)
{
    return prefix + QStringLiteral("/partition/") + QString::number(partition) + u'/' + leaf.toString();
}

QString zoneTopic(const QString& prefix, int zone, QStringView leaf)
{
    return prefix + QStringLiteral("/zone/") + QString::number(zone) + u'/' + leaf.toString();
}

QString troublesTopic(const QString& prefix)
{
    return prefix + QStringLiteral("/troubles");
}

QString eventTopic(const QString& prefix)
{
    return prefix + QStringLiteral("/event");
}

QString resultTopic(const QString& prefix)
{
    return prefix + QStringLiteral("/command/result");
}

// Several flags can be set at once, so the order of the tests is the priority: alarm, entry time,
// exit time or arming, armed. A partition with both Armed and EntryTime set reports "pending", and
// with BurglaryAlarm as well "triggered". The words are the states Home Assistant knows for an
// alarm panel.
QString partitionState(const PartitionState& p, int n)
{
    if (p.test(n, PartitionFlag::BurglaryAlarm) || p.test(n, PartitionFlag::FireAlarm))
        return QStringLiteral("triggered");
    if (p.test(n, PartitionFlag::EntryTime)) return QStringLiteral("pending");
    if (p.test(n, PartitionFlag::ExitTime) || p.test(n, PartitionFlag::Arming))
        return QStringLiteral("arming");
    if (p.test(n, PartitionFlag::Armed)) {
        // The second and third arming modes are not told apart; both are reported as "armed_home".
        const bool partial =
            p.test(n, PartitionFlag::ArmedSecondMode) || p.test(n, PartitionFlag::ArmedThirdMode);
        return partial ? QStringLiteral("armed_home") : QStringLiteral("armed_away");
    }
    return QStringLiteral("disarmed");
}

// The discovery template reads "violated" for the ON or OFF state, and the whole object also
// serves as the entity's attributes. "tamper" is true when either of the two tamper flags is set.
QByteArray zoneStateJson(const ZoneState& z, int n)
{
    return compact(QJsonObject{
        {QStringLiteral("violated"), z.test(n, ZoneFlag::Violated)},
        {QStringLiteral("alarm"), z.test(n, ZoneFlag::Alarm)},
        {QStringLiteral("tamper"), z.test(n, ZoneFlag::TamperViolated) || z.test(n, ZoneFlag::TamperAlarm)},
        {QStringLiteral("bypassed"), z.test(n, ZoneFlag::Bypassed)},
    });
}

// Sorts the lines by their beginning and removes the prefix from the memory ones. With the prefix
// "M: ", the lines "M: AC" and "Battery" give memory ["AC"] and current ["Battery"]. Order within
// each list is kept, and the troubles sensor counts only "current".
QByteArray troublesJson(const QStringList& lines, const QString& memoryPrefix)
{
    QStringList current;
    QStringList memory;
    for (const QString& line : lines) {
        if (line.startsWith(memoryPrefix))
            memory << line.mid(memoryPrefix.size());
        else
            current << line;
    }
    return compact(
        QJsonObject{{QStringLiteral("current"), texts(current)}, {QStringLiteral("memory"), texts(memory)}});
}

QByteArray eventJson(const EventRecord& r, const EventListRow& cells)
{
    // The position of a cell is part of the format: the last_event sensor shows cells[3].
    QJsonArray cellArray;
    for (const QString& cell : cells)
        cellArray.append(cell.trimmed());
    const QDate date(r.fullYear(), r.month(), r.day());
    // minutes() counts from midnight, so 754 is 12:34. A value of 1500 would give hour 25, which
    // QTime treats as invalid, and "time" becomes null.
    const QTime time(r.minutes() / 60, r.minutes() % 60);
    // A date the entry cannot hold (a damaged record) is no date at all, not a guess.
    const QJsonValue when = date.isValid() && time.isValid()
                                ? QJsonValue(QDateTime(date, time).toString(Qt::ISODate))
                                : QJsonValue(QJsonValue::Null);
    return compact(QJsonObject{
        {QStringLiteral("address"), r.address},
        {QStringLiteral("time"), when},
        {QStringLiteral("class"), r.eventClass()},
        {QStringLiteral("code"), r.code()},
        {QStringLiteral("restore"), r.restore()},
        {QStringLiteral("partition"), r.partition()},
        {QStringLiteral("source"), r.source()},
        {QStringLiteral("cells"), cellArray},
    });
}

// Gives the Home Assistant device class for a zone type, or an empty string for a type without
// one; discoveryMessages() then leaves the key out.
QString zoneDeviceClass(int type)
{
    static const std::array<std::pair<int, const char*>, 15> classes = {{
        {9, "tamper"},
        {10, "vibration"},
        {12, "safety"},
        {13, "safety"},
        {32, "smoke"},
        {33, "smoke"},
        {34, "smoke"},
        {36, "heat"},
        {38, "smoke"},
        {39, "smoke"},
        {49, "gas"},
        {50, "cold"},
        {52, "moisture"},
        {55, "heat"},
        {57, "door"},
    }};
    for (const auto& [code, name] : classes)
        if (code == type) return QString::fromLatin1(name);
    // Type 56 is not in the table and gets its class here, the same one as type 50.
    return type == 56 ? QStringLiteral("cold") : QString();
}

std::vector<int> publishedPartitions(const SystemModel& model)
{
    std::vector<int> out;
    const int count = std::min<int>(model.layout().partitionCount, kMaxPartitionNumber);
    // Numbers are 1-based here and in the result, while partitionListed() is asked with a 0-based
    // index: partition 1 is index 0.
    for (int p = 1; p <= count; ++p)
        if (model.partitionListed(p - 1)) out.push_back(p);
    return out;
}

// A zone is published when the model says it exists and its byte in the zoneUse table is not zero.
// The table starts with zone 1, so zone 5 is read at zoneUse + 4. The existence test comes first,
// so the byte is not read for a zone that fails it.
std::vector<int> publishedZones(const SystemModel& model)
{
    const PanelLayout& l = model.layout();
    std::vector<int> out;
    const int count = std::min<int>(l.zoneCount, kMaxZoneNumber);
    for (int z = 1; z <= count; ++z)
        if (model.zoneExists(z) && model.byteAt(l.zoneUse + static_cast<std::uint32_t>(z - 1)) != 0)
            out.push_back(z);
    return out;
}

// Returns one message for each possible partition and zone number, used or not, followed by the
// troubles and last event sensors. Walking the full range lets a changed panel configuration also
// withdraw entities announced earlier.
std::vector<Retained> discoveryMessages(const SystemModel& model, const QString& prefix,
                                        const QString& systemName)
{
    const QString id = deviceId(prefix);
    const QJsonObject dev = device(model, prefix, systemName);
    const QString availability = availabilityTopic(prefix);
    std::vector<Retained> out;

    const std::vector<int> partitions = publishedPartitions(model);
    for (int p = 1; p <= kMaxPartitionNumber; ++p) {
        const QString object = QStringLiteral("partition_") + QString::number(p);
        const QString topic = configTopic(u"alarm_control_panel", prefix, object);
        if (std::find(partitions.begin(), partitions.end(), p) == partitions.end()) {
            // An empty retained payload makes the broker drop the stored message, and Home
            // Assistant then removes the entity.
            out.push_back({topic, {}});
            continue;
        }
        // The command template yields, for example, {"action":"ARM_AWAY","code":"1234"}, the
        // object parseCommand() expects on the "set" topic. Only the home and away modes are
        // offered here, though the parser also takes ARM_NIGHT.
        const QJsonObject config{
            {QStringLiteral("name"),
             nameOr(model.partitionName(p), QStringLiteral("Strefa ") + QString::number(p))},
            {QStringLiteral("unique_id"), id + u'_' + object},
            {QStringLiteral("state_topic"), partitionTopic(prefix, p, u"state")},
            {QStringLiteral("command_topic"), partitionTopic(prefix, p, u"set")},
            {QStringLiteral("availability_topic"), availability},
            // Home Assistant asks for the code and passes it on; the panel checks it.
            {QStringLiteral("code"), QStringLiteral("REMOTE_CODE")},
            {QStringLiteral("code_arm_required"), true},
            {QStringLiteral("code_disarm_required"), true},
            {QStringLiteral("command_template"),
             QStringLiteral("{\"action\":\"{{ action }}\",\"code\":\"{{ code }}\"}")},
            {QStringLiteral("supported_features"),
             QJsonArray{QStringLiteral("arm_home"), QStringLiteral("arm_away")}},
            {QStringLiteral("device"), dev},
        };
        out.push_back({topic, compact(config)});
    }

    const PanelLayout& l = model.layout();
    const std::vector<int> zones = publishedZones(model);
    for (int z = 1; z <= kMaxZoneNumber; ++z) {
        const QString object = QStringLiteral("zone_") + QString::number(z);
        const QString topic = configTopic(u"binary_sensor", prefix, object);
        if (std::find(zones.begin(), zones.end(), z) == zones.end()) {
            out.push_back({topic, {}});
            continue;
        }
        // One topic serves as both state and attributes: the template picks "violated" from the
        // JSON, and the other keys appear as attributes.
        QJsonObject config{
            {QStringLiteral("name"),
             nameOr(model.nameOf(l.zoneNames, z), QStringLiteral("Wejście ") + QString::number(z))},
            {QStringLiteral("unique_id"), id + u'_' + object},
            {QStringLiteral("state_topic"), zoneTopic(prefix, z, u"state")},
            {QStringLiteral("value_template"),
             QStringLiteral("{{ 'ON' if value_json.violated else 'OFF' }}")},
            {QStringLiteral("json_attributes_topic"), zoneTopic(prefix, z, u"state")},
            {QStringLiteral("availability_topic"), availability},
            {QStringLiteral("device"), dev},
        };
        // The zoneType table is laid out like zoneUse, one byte per zone from zone 1.
        const QString deviceClass =
            zoneDeviceClass(model.byteAt(l.zoneType + static_cast<std::uint32_t>(z - 1)));
        if (!deviceClass.isEmpty()) config.insert(QStringLiteral("device_class"), deviceClass);
        out.push_back({topic, compact(config)});
    }

    // The state is the number of current troubles; the lists themselves arrive as attributes from
    // the same topic.
    out.push_back({configTopic(u"sensor", prefix, QStringLiteral("troubles")),
                   compact(QJsonObject{
                       {QStringLiteral("name"), QStringLiteral("Awarie")},
                       {QStringLiteral("unique_id"), id + QStringLiteral("_troubles")},
                       {QStringLiteral("state_topic"), troublesTopic(prefix)},
                       {QStringLiteral("value_template"), QStringLiteral("{{ value_json.current | count }}")},
                       {QStringLiteral("json_attributes_topic"), troublesTopic(prefix)},
                       {QStringLiteral("availability_topic"), availability},
                       {QStringLiteral("device"), dev},
                   })});
    out.push_back({configTopic(u"sensor", prefix, QStringLiteral("last_event")),
                   compact(QJsonObject{
                       {QStringLiteral("name"), QStringLiteral("Ostatnie zdarzenie")},
                       {QStringLiteral("unique_id"), id + QStringLiteral("_last_event")},
                       {QStringLiteral("state_topic"), eventTopic(prefix)},
                       {QStringLiteral("value_template"), QStringLiteral("{{ value_json.cells[3] }}")},
                       {QStringLiteral("json_attributes_topic"), eventTopic(prefix)},
                       {QStringLiteral("availability_topic"), availability},
                       {QStringLiteral("device"), dev},
                   })});
    return out;
}

// An action that is not in the table gives an empty string.
QString actionName(Command::Action action)
{
    for (const ActionName& a : kActions)
        if (a.action == action) return QString::fromLatin1(a.name);
    return {};
}

// Returns either a complete command with an empty error text, or no command and the reason. The
// size, topic and number are checked before the JSON is parsed. The code is checked here only for
// its characters and length; whether it is right is for the panel to decide.
ParsedCommand parseCommand(const QString& prefix, const QString& topic, const QByteArray& payload)
{
    if (payload.size() > kMaxCommandBytes)
        return {std::nullopt, QStringLiteral("polecenie za długie (") + QString::number(payload.size()) +
                                  QStringLiteral(" B)")};
    // With prefix "dom", "dom/zone/12/set" is cut after four characters and split into "zone",
    // "12" and "set". The split runs before the prefix is compared, but its result counts only if
    // the next test passes.
    const QStringList levels = topic.mid(prefix.size() + 1).split(u'/');
    if (!topic.startsWith(prefix + u'/') || levels.size() != 3 || levels[2] != QStringLiteral("set"))
        return {std::nullopt, QStringLiteral("nieznany temat ") + topic};
    Command c;
    if (levels[0] == QStringLiteral("partition"))
        c.target = Command::Target::Partition;
    else if (levels[0] == QStringLiteral("zone"))
        c.target = Command::Target::Zone;
    else
        return {std::nullopt, QStringLiteral("nieznany temat ") + topic};
    bool numberOk = false;
    // toInt() clears numberOk for text such as "12a" or an empty level, and the range test below
    // turns down 0.
    c.number = levels[1].toInt(&numberOk);
    const int limit = c.target == Command::Target::Zone ? kMaxZoneNumber : kMaxPartitionNumber;
    if (!numberOk || c.number < 1 || c.number > limit)
        return {std::nullopt, QStringLiteral("zły numer w ") + topic};

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {std::nullopt, QStringLiteral("polecenie nie jest obiektem JSON")};
    const QJsonObject o = doc.object();
    // A missing action, or one that is not a string, becomes empty text and so matches no name.
    // Spaces around the word and its letter case do not matter.
    const QString action = o.value(QStringLiteral("action")).toString().trimmed().toUpper();
    const auto found = std::find_if(kActions.begin(), kActions.end(), [&](const ActionName& a) {
        return action == QLatin1String(a.name) && a.zone == (c.target == Command::Target::Zone);
    });
    if (found == kActions.end())
        return {std::nullopt, QStringLiteral("nieznane polecenie ") + action.left(20)};
    c.action = found->action;
    // toString() gives an empty string for a JSON number, so the code has to be sent in quotes:
    // "1234", not 1234.
    c.code = o.value(QStringLiteral("code")).toString();
    // all_of is true for an empty code, so a missing one is left to the length test. The error
    // text does not repeat the code.
    const bool digits = std::all_of(c.code.begin(), c.code.end(),
                                    [](QChar ch) { return OperatorLogin::acceptsCharacter(ch); });
    if (!digits || c.code.size() < OperatorLogin::kMinCodeLength ||
        c.code.size() > OperatorLogin::kMaxCodeLength)
        return {std::nullopt, QStringLiteral("polecenie bez poprawnego kodu")};
    // Optional text chosen by the sender, cut to 64 characters; resultJson() returns it so that
    // the answer can be matched to its request.
    c.id = o.value(QStringLiteral("id")).toString().left(64);
    return {c, {}};
}

// Repeats the target, number, action and id of the command beside the outcome, but not the code,
// which would otherwise be readable by subscribers to the result topic.
QByteArray resultJson(const Command& c, int result, const QString& text)
{
    return compact(QJsonObject{
        {QStringLiteral("target"),
         c.target == Command::Target::Zone ? QStringLiteral("zone") : QStringLiteral("partition")},
        {QStringLiteral("number"), c.number},
        {QStringLiteral("action"), actionName(c.action)},
        {QStringLiteral("id"), c.id},
        {QStringLiteral("result"), result},
        {QStringLiteral("text"), text},
    });
}

} // namespace tolvex::mqtt
