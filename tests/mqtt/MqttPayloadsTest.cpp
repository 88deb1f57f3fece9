// The bridge's topics and payloads without a broker: the alarm states Home Assistant reads, the
// commands the bridge takes and those it drops, the discovery of what the panel has and the
// removal of what it no longer has, the settings and the event note.
#include "MqttPayloads.h"
#include "EventOutputs.h"
#include "EventTable.h"
#include "MqttEventFeed.h"
#include "MqttSettings.h"
#include "SettingsStore.h"
#include "SystemModel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolvex;
using namespace tolvex::mqtt;

namespace {

// Text that is no JSON object gives an empty one, so a broken payload shows as failed expectations
// on its fields and not as a crash.
QJsonObject payloadObject(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// The rows give the rank of the flags: an alarm outweighs EntryTime, EntryTime outweighs Armed,
// and no flag at all is disarmed. The second and third arming modes both end as armed_home. Flags
// are set for partition 3 alone.
TEST(MqttPayloads, PartitionStatesFollowTheMostPressingFlag)
{
    using F = PartitionFlag;
    struct Case
    {
        std::vector<F> flags;
        const char* state;
    };
    const std::vector<Case> cases = {
        {{}, "disarmed"},
        {{F::Armed}, "armed_away"},
        {{F::Armed, F::ArmedSecondMode}, "armed_home"},
        {{F::Armed, F::ArmedThirdMode}, "armed_home"},
        {{F::ExitTime}, "arming"},
        {{F::Arming}, "arming"},
        {{F::Armed, F::EntryTime}, "pending"},
        {{F::Armed, F::EntryTime, F::BurglaryAlarm}, "triggered"},
        {{F::FireAlarm}, "triggered"},
        // Memories are history, not an alarm going on.
        {{F::Armed, F::BurglaryAlarmMemory, F::FireAlarmMemory}, "armed_away"},
    };
    for (const Case& c : cases) {
        PartitionState p;
        for (const F f : c.flags)
            p.set(3, f, true);
        EXPECT_EQ(partitionState(p, 3), QString::fromLatin1(c.state)) << c.state;
        EXPECT_EQ(partitionState(p, 4), QStringLiteral("disarmed")) << "the neighbour is untouched";
    }
}

TEST(MqttPayloads, ZoneStateHasOneBooleanEach)
{
    ZoneState z;
    z.set(7, ZoneFlag::Violated, true);
    z.set(7, ZoneFlag::TamperAlarm, true);
    z.set(7, ZoneFlag::AlarmMemory, true);
    // The bytes can be compared whole because QJsonObject keeps its keys sorted, whatever order
    // they were inserted in. AlarmMemory, set above, has no key and must leave "alarm" false.
    EXPECT_EQ(zoneStateJson(z, 7),
              QByteArray(R"({"alarm":false,"bypassed":false,"tamper":true,"violated":true})"));
    z.set(8, ZoneFlag::Alarm, true);
    z.set(8, ZoneFlag::Bypassed, true);
    EXPECT_EQ(zoneStateJson(z, 8),
              QByteArray(R"({"alarm":true,"bypassed":true,"tamper":false,"violated":false})"));
}

TEST(MqttPayloads, TroublesSplitIntoCurrentAndMemory)
{
    const QString prefix = QStringLiteral("PAMIĘĆ: ");
    const QJsonObject o =
        payloadObject(troublesJson({QStringLiteral("Brak zasilania AC"),
                                    prefix + QStringLiteral("Utrata zegara."), QStringLiteral("Sabotaż")},
                                   prefix));
    EXPECT_EQ(o.value("current").toArray(), (QJsonArray{"Brak zasilania AC", "Sabotaż"}));
    EXPECT_EQ(o.value("memory").toArray(), (QJsonArray{"Utrata zegara."}));
}

TEST(MqttPayloads, EventCarriesItsAddressTimeAndCells)
{
    EventRecord r;
    r.address = 0x1238;
    // Several fields share a byte. Byte 1 is 3 << 5 | 17 = 0x71, class 3 above day 17. Byte 2 is
    // 0x52, month 5 above the top bits of the minutes, which byte 3 completes to 0x21E. The low
    // bit of byte 4 stands above byte 5, 0x21, and makes the code 0x121.
    r.entry = {0x40,
               static_cast<std::uint8_t>((3 << 5) | 17),
               static_cast<std::uint8_t>((5 << 4) | 0x2),
               0x1E,
               0x05,
               0x21,
               9,
               0};
    r.year = {0x01, 20, 26};
    EventListRow cells;
    cells[kColDescription] = QStringLiteral("  Alarm  ");
    const QJsonObject o = payloadObject(eventJson(r, cells));
    EXPECT_EQ(o.value("address").toInt(), 0x1238);
    // Minutes 0x21E = 542 = 09:02; the entry's year marker 1 is the reading's year.
    EXPECT_EQ(o.value("time").toString(), QStringLiteral("2026-05-17T09:02:00"));
    EXPECT_EQ(o.value("class").toInt(), 3);
    EXPECT_EQ(o.value("code").toInt(), 0x121);
    EXPECT_TRUE(o.value("restore").toBool());
    EXPECT_EQ(o.value("cells").toArray().at(kColDescription).toString(), QStringLiteral("Alarm"));

    // 0xD0 also clears the top bits of the minutes, but 0x01E = 30 is still a valid 00:30 and the
    // day is still 17, so the month alone makes the time invalid.
    r.entry[2] = 0xD0; // month 13: no time at all rather than a wrong one
    // isNull() is false for a key that is absent, so the payload has to carry "time" with an
    // explicit null.
    EXPECT_TRUE(payloadObject(eventJson(r, cells)).value("time").isNull());
}

TEST(MqttPayloads, CommandsAreTakenOnlyWhole)
{
    const QString p = QStringLiteral("tolvex/dom");
    struct Case
    {
        const char* topic;
        QByteArray payload;
        bool taken;
        Command::Action action = Command::Action::Disarm;
        int number = 0;
    };
    // Accepted rows sit on the limits and dropped rows just past them: codes of 4 and 16 digits
    // against 3 and 17, partition 32 against 33, zone 128 at the top and zone 0 below the first.
    // The lower-case arm_home shows that case is ignored. The last row would be valid but for its
    // id, whose kMaxCommandBytes letters push the payload over the limit.
    const std::vector<Case> cases = {
        {"tolvex/dom/partition/2/set", R"({"action":"ARM_AWAY","code":"1111"})", true,
         Command::Action::ArmAway, 2},
        {"tolvex/dom/partition/32/set", R"({"action":"arm_home","code":"1234567890123456","id":"x"})", true,
         Command::Action::ArmHome, 32},
        {"tolvex/dom/partition/1/set", R"({"action":"CLEAR_ALARM","code":"1111"})", true,
         Command::Action::ClearAlarm, 1},
        {"tolvex/dom/zone/128/set", R"({"action":"BYPASS","code":"1111"})", true, Command::Action::Bypass,
         128},
        {"tolvex/dom/zone/5/set", R"({"action":"UNBYPASS","code":"1111"})", true, Command::Action::Unbypass,
         5},
        // Dropped: no code, a short, long or non-digit code, an action of the other target, a
        // number outside the panel's tables, another topic, no JSON object.
        {"tolvex/dom/partition/1/set", R"({"action":"DISARM"})", false},
        {"tolvex/dom/partition/1/set", R"({"action":"DISARM","code":"111"})", false},
        {"tolvex/dom/partition/1/set", R"({"action":"DISARM","code":"12345678901234567"})", false},
        {"tolvex/dom/partition/1/set", R"({"action":"DISARM","code":"11a1"})", false},
        {"tolvex/dom/partition/1/set", R"({"action":"DISARM","code":1111})", false},
        {"tolvex/dom/partition/1/set", R"({"action":"BYPASS","code":"1111"})", false},
        {"tolvex/dom/zone/1/set", R"({"action":"ARM_AWAY","code":"1111"})", false},
        {"tolvex/dom/partition/33/set", R"({"action":"DISARM","code":"1111"})", false},
        {"tolvex/dom/zone/0/set", R"({"action":"BYPASS","code":"1111"})", false},
        {"tolvex/dom/partition/x/set", R"({"action":"DISARM","code":"1111"})", false},
        {"tolvex/other/partition/1/set", R"({"action":"DISARM","code":"1111"})", false},
        {"tolvex/dom/partition/1/state", R"({"action":"DISARM","code":"1111"})", false},
        {"tolvex/dom/partition/1/set", "DISARM 1111", false},
        {"tolvex/dom/partition/1/set", R"(["DISARM","1111"])", false},
        {"tolvex/dom/partition/1/set",
         QByteArray(R"({"action":"DISARM","code":"1111","id":")") + QByteArray(kMaxCommandBytes, 'x') +
             R"("})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic + std::string(" ") + c.payload.left(80).toStdString());
        const ParsedCommand parsed = parseCommand(p, QString::fromLatin1(c.topic), c.payload);
        // An assertion, not an expectation: the checks at the end of the loop dereference the
        // command, which needs a value.
        ASSERT_EQ(parsed.command.has_value(), c.taken) << parsed.error.toStdString();
        if (!c.taken) {
            EXPECT_FALSE(parsed.error.isEmpty());
            EXPECT_FALSE(parsed.error.contains(QStringLiteral("1111"))) << "the code never reaches the log";
            continue;
        }
        EXPECT_EQ(parsed.command->action, c.action);
        EXPECT_EQ(parsed.command->number, c.number);
    }
}

TEST(MqttPayloads, ResultNamesTheCommandButNotItsCode)
{
    Command c;
    c.target = Command::Target::Zone;
    c.number = 12;
    c.action = Command::Action::Bypass;
    // These digits occur in no other field, so finding them in the raw bytes means the code has
    // leaked, under whatever key or inside the text.
    c.code = QStringLiteral("987654");
    c.id = QStringLiteral("tag-1");
    const QByteArray payload = resultJson(c, 1, QStringLiteral("Złe hasło"));
    EXPECT_FALSE(payload.contains("987654"));
    const QJsonObject o = payloadObject(payload);
    EXPECT_EQ(o.value("target").toString(), QStringLiteral("zone"));
    EXPECT_EQ(o.value("number").toInt(), 12);
    EXPECT_EQ(o.value("action").toString(), QStringLiteral("BYPASS"));
    EXPECT_EQ(o.value("id").toString(), QStringLiteral("tag-1"));
    EXPECT_EQ(o.value("result").toInt(), 1);
}

// A model whose partitions are all listed (the option bytes are clear) and zones 1..3 in use
// (zone 2 a fire zone).
SystemModel smallSystem()
{
    SystemModel model;
    model.selectPanelType(kAltrina24);
    const PanelLayout& l = model.layout();
    // The tables start at index 0 for zone 1, so zone 3 is marked at zoneUse + 2, and zoneType + 1
    // below belongs to zone 2.
    for (int z = 1; z <= 3; ++z)
        model.image()[l.zoneUse + static_cast<std::uint32_t>(z - 1)] = 1;
    model.image()[l.zoneType + 1] = 32;
    model.writeText(l.zoneNames, 16, u"Drzwi wejściowe");
    return model;
}

TEST(MqttPayloads, DiscoveryPublishesWhatThePanelHasAndRemovesTheRest)
{
    SystemModel model = smallSystem();
    const std::vector<int> partitions = publishedPartitions(model);
    const std::vector<int> zones = publishedZones(model);
    ASSERT_FALSE(partitions.empty());
    ASSERT_EQ(zones, (std::vector<int>{1, 2, 3}));

    const std::vector<Retained> messages =
        discoveryMessages(model, QStringLiteral("tolvex/dom"), QStringLiteral("Dom"));
    int panels = 0, sensors = 0, removed = 0;
    for (const Retained& m : messages) {
        SCOPED_TRACE(m.topic.toStdString());
        EXPECT_TRUE(m.topic.startsWith(QStringLiteral("homeassistant/"))) << "under the discovery prefix";
        EXPECT_TRUE(m.topic.endsWith(QStringLiteral("/config")));
        // An empty retained payload makes the broker forget the topic, and Home Assistant then
        // drops the entity; this is how a partition or zone no longer in the panel disappears.
        if (m.payload.isEmpty()) {
            ++removed;
            continue;
        }
        const QJsonObject o = payloadObject(m.payload);
        EXPECT_EQ(o.value("availability_topic").toString(), QStringLiteral("tolvex/dom/availability"));
        EXPECT_EQ(o.value("device").toObject().value("name").toString(), QStringLiteral("Dom"));
        if (m.topic.contains(QStringLiteral("/alarm_control_panel/"))) {
            ++panels;
            // REMOTE_CODE makes Home Assistant ask for a code and pass it on through the command
            // template without checking it itself, so the code travels with the command.
            EXPECT_EQ(o.value("code").toString(), QStringLiteral("REMOTE_CODE"));
            EXPECT_TRUE(o.value("code_arm_required").toBool());
            EXPECT_TRUE(o.value("command_template").toString().contains(QStringLiteral("{{ code }}")));
        }
        if (m.topic.contains(QStringLiteral("/binary_sensor/"))) {
            ++sensors;
            if (m.topic.contains(QStringLiteral("zone_1/"))) {
                EXPECT_EQ(o.value("name").toString(), QStringLiteral("Drzwi wejściowe"));
            }
            if (m.topic.contains(QStringLiteral("zone_2/"))) {
                EXPECT_EQ(o.value("device_class").toString(), QStringLiteral("smoke"));
            }
            if (m.topic.contains(QStringLiteral("zone_3/"))) {
                EXPECT_FALSE(o.contains("device_class"));
            }
        }
    }
    EXPECT_EQ(panels, static_cast<int>(partitions.size()));
    EXPECT_EQ(sensors, 3);
    EXPECT_EQ(removed, (PartitionState::kCount - panels) + (ZoneState::kCount - 3));
    // Panels, sensors and removals add up to one message per possible partition and zone. The two
    // left over are of another kind and not empty, as the exact counts above leave no room for
    // them.
    EXPECT_EQ(static_cast<int>(messages.size()), PartitionState::kCount + ZoneState::kCount + 2);
}

TEST(MqttSettings, TopicIdsAreSafeForTopicsAndIds)
{
    // Letters are lowered and lose their Polish marks, a run of other characters becomes one
    // underscore, and none stays at either end: ", " after Łódź gives one "_". With nothing left
    // the id is "system". Ł needs a mapping of its own, as Unicode has no decomposition for it.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Dom Kowalskich"), QStringLiteral("dom_kowalskich")},
        {QStringLiteral("Łódź, ul. Żółta 5/7"), QStringLiteral("lodz_ul_zolta_5_7")},
        {QStringLiteral("  #+/  "), QStringLiteral("system")},
        {QString(), QStringLiteral("system")},
        {QStringLiteral("Biuro#1+"), QStringLiteral("biuro_1")},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(topicId(name), id) << name.toStdString();

    MqttSettings s;
    EXPECT_EQ(s.topicPrefix(QStringLiteral("Dom")), QStringLiteral("tolvex/dom"));
    // The closing slash is cut off; otherwise topics built on the prefix would get an empty level,
    // as in budynek/a//partition.
    s.prefix = QStringLiteral("budynek/a/");
    EXPECT_EQ(s.topicPrefix(QStringLiteral("Dom")), QStringLiteral("budynek/a"));
    s.prefix = QStringLiteral("budynek/#");
    EXPECT_EQ(s.topicPrefix(QStringLiteral("Dom")), QStringLiteral("tolvex/dom"))
        << "a wildcard is no prefix";
}

TEST(MqttSettings, StoredWithThePasswordTheFileIsTheOwnersAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // The file exists beforehand, readable by group and others, so storing has to narrow the
        // rights of a file it did not create.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                         QFileDevice::ReadGroup);
    }
    MqttSettings s;
    s.enabled = true;
    s.host = QStringLiteral("broker.lan");
    s.port = 8883;
    s.user = QStringLiteral("tolvex");
    s.password = QStringLiteral("tajne");
    s.caFile = QStringLiteral("/etc/ca.pem");
    s.commands = true;
    s.discovery = false;
    {
        // The block ends this store before the file is examined, and the settings are read back
        // through a second one, so the values must come from the disk.
        SettingsStore store(path);
        s.store(store);
    }
    // The word struct is required, because the function stat hides the type of the same name.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    SettingsStore again(path);
    EXPECT_EQ(MqttSettings::load(again), s);

    // 70000 is above 65535, the highest port. Cut to 16 bits it would become 4464, a plausible but
    // wrong port; the default is expected instead.
    again.writeInt(MqttSettings::kSubkey, QStringLiteral("port"), 70000);
    EXPECT_EQ(MqttSettings::load(again).port, MqttSettings::kDefaultPort);
}

TEST(MqttEventFeed, PublishesOnlyWhatFollowsTheNoteOldestFirst)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("Std.nev"));
    EventTable table;
    // Slots 1..5 newest first: addresses 40, 32, 24, 16 and the start-of-memory marker.
    const auto fill = [&table](int newest, int count) {
        for (int i = 0; i < count; ++i) {
            EventRecord r;
            // Addresses step by 8. fill(64, 7) later writes 64 down to 16 and the marker at 8, so
            // the event at address 40 moves from slot 1 to slot 4 with its contents unchanged, as
            // when three new events arrive.
            r.address = newest - 8 * i;
            r.entry = {0x41, 0x21, 0x10, static_cast<std::uint8_t>(r.address), 0, 1, 0, 0};
            table[i + 1] = r;
        }
        EventRecord marker;
        marker.address = newest - 8 * count;
        table[count + 1] = marker;
    };
    fill(40, 4);

    MqttEventFeed feed;
    feed.setArchivePath(archive);
    // This first due() also sets the starting point, which last() reports and storeNote() saves,
    // so it has to come before both.
    EXPECT_TRUE(feed.due(table, 100).empty()) << "without a note the history is not sent";
    ASSERT_TRUE(feed.last().has_value());
    ASSERT_TRUE(feed.storeNote());

    fill(64, 7); // three newer events
    MqttEventFeed reopened;
    reopened.setArchivePath(archive);
    // Address 40 is now in slot 4, so what follows it is 48, 56 and 64 in slots 3, 2 and 1: higher
    // slots are older, hence the falling order.
    EXPECT_EQ(reopened.due(table, 100), (std::vector<int>{3, 2, 1}));
    // due() moves nothing forward: asked again it starts at slot 3 as before. The feed advances
    // with published(), here past address 48.
    EXPECT_EQ(reopened.due(table, 2), (std::vector<int>{3, 2})) << "the oldest first, up to the limit";
    reopened.published(table[3]);
    EXPECT_EQ(reopened.due(table, 100), (std::vector<int>{2, 1}));
    // A pending entry read again with its final statuses is the same event.
    table[3].entry[0] = 0x4F;
    // Byte 0 went from 0x41 to 0x4F, a change in its low four bits. If all eight bytes had to
    // match, slot 3 would no longer be recognised as the last one sent.
    EXPECT_EQ(reopened.due(table, 100), (std::vector<int>{2, 1}));
}

} // namespace
