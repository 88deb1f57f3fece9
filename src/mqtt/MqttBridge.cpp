#include "MqttBridge.h"

#include "CommandMessages.h"
#include "DiagnosticsLog.h"
#include "EventListRows.h"
#include "ResultCodes.h"
#include "Workstation.h"

#include <QSysInfo>

namespace tolvex {

namespace {

// The zone flags the zone's state payload is made of.
constexpr std::uint16_t kPublishedZoneFlags =
    (1U << static_cast<unsigned>(ZoneFlag::Violated)) | (1U << static_cast<unsigned>(ZoneFlag::Alarm)) |
    (1U << static_cast<unsigned>(ZoneFlag::TamperViolated)) |
    (1U << static_cast<unsigned>(ZoneFlag::TamperAlarm)) | (1U << static_cast<unsigned>(ZoneFlag::Bypassed));

std::uint8_t commandLetter(mqtt::Command::Action action)
{
    switch (action) {
    case mqtt::Command::Action::ArmAway:
    case mqtt::Command::Action::ArmHome:
    case mqtt::Command::Action::ArmNight:
        return kArmCommand;
    case mqtt::Command::Action::Disarm:
        return kDisarmCommand;
    case mqtt::Command::Action::ClearAlarm:
        return kClearAlarmCommand;
    case mqtt::Command::Action::Bypass:
        return kBypassCommand;
    case mqtt::Command::Action::Unbypass:
        return kUnbypassCommand;
    }
    return 0;
}

} // namespace

MqttBridge::MqttBridge(Workstation& ws, const EventTextLibrary& texts, TimerService& timers, QObject* parent)
    : QObject(parent), ws_(ws), texts_(texts), timers_(timers), client_(timers),
      stateTimer_(timers, kStateCheckMs, [this] {
          checkState(false);
          // A batch that could not be handed to the client whole is taken up again here.
          pumpEvents();
      })
{
    connect(&client_, &MqttClient::connected, this, &MqttBridge::onConnected);
    connect(&client_, &MqttClient::disconnected, this, [this](const QString& reason) {
        log(QStringLiteral("MQTT: rozłączono (") + reason + u')');
        stateTimer_.stop();
        // What was not acknowledged is sent again from the archive on the next connection.
        inFlight_.clear();
    });
    connect(&client_, &MqttClient::published, this, &MqttBridge::onPublished);
    connect(&client_, &MqttClient::messageReceived, this, &MqttBridge::onMessage);

    // Every message the session takes may have changed the live state: one check per turn.
    connect(&ws_.session, &LinkSession::traffic, this, &MqttBridge::scheduleCheck);
    connect(&ws_.live, &LiveState::alarmRefresh, this, &MqttBridge::scheduleCheck);
    connect(&ws_.troubles, &TroubleMonitor::troublesReceived, this, [this] { publishTroubles(false); });
    // The archive is saved inside the pass; the table holds it once the pass has ended.
    connect(&ws_.events, &EventReader::passEnded, this, &MqttBridge::pumpEvents);
    connect(&ws_.blocks, &BlockReader::stageFinished, this, [this] { publishDiscovery(false); });
    connect(&ws_.commands, &ControlCommands::userResult111, this, &MqttBridge::onCommandResult);
}

MqttBridge::~MqttBridge()
{
    timers_.cancel(commandTimeout_);
    timers_.cancel(checkQueued_);
    stop();
}

bool MqttBridge::start(const MqttSettings& settings, const QString& systemName)
{
    stop();
    settings_ = settings;
    systemName_ = systemName;
    prefix_ = settings.topicPrefix(systemName);
    feedArchive_ = ws_.archivePath();
    feed_.setArchivePath(feedArchive_);
    MqttClient::Options o;
    o.host = settings.host;
    o.port = settings.port;
    o.user = settings.user;
    o.password = settings.password;
    o.caFile = settings.caFile;
    o.certFile = settings.certFile;
    o.keyFile = settings.keyFile;
    // One client per system and machine: a second bridge of the same system on the same broker
    // replaces the first instead of both publishing.
    o.clientId = QStringLiteral("tolvex-") + QSysInfo::machineHostName().left(20) + u'-' + topicId(prefix_);
    o.willTopic = mqtt::availabilityTopic(prefix_);
    o.willPayload = mqtt::kOffline;
    const bool ok = client_.start(o);
    log(ok ? QStringLiteral("MQTT: łączenie z ") + settings.host + u':' + QString::number(settings.port)
           : QStringLiteral("MQTT: ") + client_.lastError());
    return ok;
}

void MqttBridge::stop()
{
    if (!client_.running()) return;
    // QoS 0 goes out at once, ahead of QoS 1 messages still waiting for their turn in flight.
    if (client_.isConnected()) client_.publish(mqtt::availabilityTopic(prefix_), mqtt::kOffline, 0, true);
    stateTimer_.stop();
    client_.stop();
    inFlight_.clear();
    feed_.storeNote();
}

QString MqttBridge::statusLine() const
{
    const QString broker = settings_.host + u':' + QString::number(settings_.port);
    // Shown in the diagnostics window, so in the program's language (the log lines stay Polish).
    if (!client_.running()) return tr("MQTT: wyłączony");
    if (client_.isConnected())
        return tr("MQTT: połączono z %1 (MQTT %2), %3, zdarzeń: %4")
            .arg(broker, client_.protocolVersion() == 5 ? QStringLiteral("5") : QStringLiteral("3.1.1"),
                 prefix_, QString::number(eventsPublished_));
    const QString error = client_.lastError();
    return tr("MQTT: brak połączenia z %1").arg(broker) +
           (error.isEmpty() ? QString() : QStringLiteral(" - ") + error);
}

void MqttBridge::log(const QString& line)
{
    ws_.log.add(line);
}

bool MqttBridge::linkUp() const
{
    return ws_.session.panelIdentified() && !ws_.session.offline();
}

QString MqttBridge::systemName() const
{
    const QString stored =
        ws_.model.readText(workstation::kSystemName, workstation::kSystemNameWidth).trimmed();
    return stored.isEmpty() ? systemName_ : stored;
}

void MqttBridge::onConnected()
{
    log(QStringLiteral("MQTT: połączono z ") + settings_.host + u':' + QString::number(settings_.port));
    // The broker may have lost everything (a restart without persistence): all of it again.
    partitionStates_.fill(std::nullopt);
    zoneFlags_.fill(std::nullopt);
    troubles_.reset();
    discovery_.clear();
    inFlight_.clear();
    client_.publish(mqtt::availabilityTopic(prefix_), mqtt::kOnline, 1, true);
    publishDiscovery(true);
    checkState(true);
    publishTroubles(true);
    if (settings_.commands) {
        client_.subscribe(prefix_ + QStringLiteral("/partition/+/set"), 0);
        client_.subscribe(prefix_ + QStringLiteral("/zone/+/set"), 0);
    }
    stateTimer_.start();
    pumpEvents();
}

void MqttBridge::refreshObjects()
{
    partitions_ = mqtt::publishedPartitions(ws_.model);
    zones_ = mqtt::publishedZones(ws_.model);
}

void MqttBridge::publishDiscovery(bool all)
{
    // The panel's partitions and zones change only with its configuration: looked up here, not
    // at every check.
    refreshObjects();
    if (!settings_.discovery || !client_.isConnected()) return;
    // A model without a zone in use is one not read yet: publishing it would remove every entity
    // of the system from Home Assistant until the configuration is read.
    if (zones_.empty()) return;
    for (mqtt::Retained& m : mqtt::discoveryMessages(ws_.model, prefix_, systemName())) {
        auto it = discovery_.find(m.topic);
        if (!all && it != discovery_.end() && it->second == m.payload) continue;
        if (client_.publish(m.topic, m.payload, 1, true) < 0) return;
        discovery_[m.topic] = std::move(m.payload);
    }
    // The partitions and zones the panel has now may differ from the last check's.
    if (!all) checkState(false);
}

void MqttBridge::scheduleCheck()
{
    if (checkQueued_ != 0 || !client_.isConnected()) return;
    checkQueued_ = timers_.schedule(0, [this] {
        checkQueued_ = 0;
        checkState(false);
    });
}

void MqttBridge::checkState(bool all)
{
    if (!client_.isConnected()) return;
    // Nothing of a system whose configuration has not been read (see publishDiscovery).
    if (zones_.empty()) return;
    const PartitionState& partitions = ws_.live.partitions();
    for (const int p : partitions_) {
        QString state = mqtt::partitionState(partitions, p);
        auto& known = partitionStates_[static_cast<std::size_t>(p)];
        if (!all && known == state) continue;
        if (client_.publish(mqtt::partitionTopic(prefix_, p, u"state"), state.toUtf8(), 1, true) < 0) return;
        known = std::move(state);
    }
    const ZoneState& live = ws_.live.zones();
    for (const int z : zones_) {
        const std::uint16_t flags = live.flags(z) & kPublishedZoneFlags;
        auto& known = zoneFlags_[static_cast<std::size_t>(z)];
        if (!all && known == flags) continue;
        if (client_.publish(mqtt::zoneTopic(prefix_, z, u"state"), mqtt::zoneStateJson(live, z), 1, true) < 0)
            return;
        known = flags;
    }
}

void MqttBridge::publishTroubles(bool all)
{
    if (!client_.isConnected()) return;
    QByteArray payload = mqtt::troublesJson(ws_.troubles.refresh().lines, TroubleMonitor::memoryPrefix());
    if (!all && troubles_ == payload) return;
    if (client_.publish(mqtt::troublesTopic(prefix_), payload, 1, true) < 0) return;
    troubles_ = std::move(payload);
}

void MqttBridge::pumpEvents()
{
    if (!client_.isConnected() || !inFlight_.empty()) return;
    const QString archive = ws_.archivePath();
    if (archive.isEmpty()) return;
    if (archive != feedArchive_) {
        // Another system was opened: its own note.
        feed_.setArchivePath(archive);
        feedArchive_ = archive;
    }
    const EventTable& table = ws_.events.table();
    // A pass fills the table as it reads; only a table that holds the archive is compared with
    // the note.
    if (ws_.events.passRunning()) return;
    const std::vector<int> slots = feed_.due(table, kEventsInFlight);
    for (const int slot : slots) {
        const EventRecord& record = table[slot];
        const EventListRow cells = eventListRow(table, slot, ws_.model, texts_);
        const int id = client_.publish(mqtt::eventTopic(prefix_), mqtt::eventJson(record, cells), 1, false);
        if (id < 0) break;
        inFlight_.emplace_back(id, record);
    }
    if (inFlight_.empty()) feed_.storeNote();
}

void MqttBridge::onPublished(int messageId)
{
    if (inFlight_.empty()) return;
    // The broker acknowledges in order; an id not among the events is state or discovery.
    bool advanced = false;
    for (auto& entry : inFlight_)
        if (entry.first == messageId) entry.first = 0;
    while (!inFlight_.empty() && inFlight_.front().first == 0) {
        feed_.published(inFlight_.front().second);
        inFlight_.pop_front();
        ++eventsPublished_;
        advanced = true;
    }
    if (advanced && inFlight_.empty()) {
        feed_.storeNote();
        pumpEvents();
    }
}

void MqttBridge::onMessage(const QString& topic, const QByteArray& payload, bool retained)
{
    if (!settings_.commands) return;
    if (retained) {
        // A command kept by the broker would run again at every connection.
        log(QStringLiteral("MQTT: pominięto zachowane polecenie na ") + topic);
        return;
    }
    mqtt::ParsedCommand parsed = mqtt::parseCommand(prefix_, topic, payload);
    if (!parsed.command) {
        log(QStringLiteral("MQTT: odrzucono polecenie: ") + parsed.error);
        return;
    }
    if (ws_.login.loggedInUser() < 0) {
        log(QStringLiteral("MQTT: pominięto polecenie - nikt nie jest zalogowany"));
        return;
    }
    if (!linkUp()) {
        log(QStringLiteral("MQTT: pominięto polecenie - brak połączenia z centralą"));
        return;
    }
    execute(*parsed.command);
}

void MqttBridge::execute(const mqtt::Command& command)
{
    if (pendingCommand_) {
        publishResult(command, kNoAnswer,
                      QStringLiteral("Poprzednie polecenie czeka na odpowiedź centrali."));
        return;
    }
    using Action = mqtt::Command::Action;
    ControlCommands& c = ws_.commands;
    const int n = command.number;
    bool sent = false;
    switch (command.action) {
    case Action::ArmAway:
        sent = c.armPartition(n, 1, command.code);
        break;
    case Action::ArmHome:
        sent = c.armPartition(n, 2, command.code);
        break;
    case Action::ArmNight:
        sent = c.armPartition(n, 3, command.code);
        break;
    case Action::Disarm:
        sent = c.disarmPartition(n, command.code);
        break;
    case Action::ClearAlarm:
        sent = c.clearAlarm(n, command.code);
        break;
    case Action::Bypass:
        sent = c.bypassZone(n, command.code);
        break;
    case Action::Unbypass:
        sent = c.unbypassZone(n, command.code);
        break;
    }
    log(QStringLiteral("MQTT: polecenie ") + mqtt::actionName(command.action) + u' ' + QString::number(n) +
        (sent ? QString() : QStringLiteral(" nie zostało wysłane")));
    if (!sent) {
        publishResult(command, kNoAnswer, QStringLiteral("Nie wysłano polecenia."));
        return;
    }
    // The code has reached the panel's message; the bridge keeps nothing of it.
    mqtt::Command waiting = command;
    waiting.code.clear();
    pendingCommand_ = waiting;
    commandTimeout_ = timers_.schedule(kCommandAnswerMs, [this] {
        commandTimeout_ = 0;
        if (!pendingCommand_) return;
        const mqtt::Command c = *std::exchange(pendingCommand_, std::nullopt);
        publishResult(c, kNoAnswer, QStringLiteral("Centrala nie odpowiada."));
    });
}

void MqttBridge::onCommandResult(std::uint8_t command, std::uint8_t result)
{
    if (!pendingCommand_ || commandLetter(pendingCommand_->action) != command) return;
    timers_.cancel(std::exchange(commandTimeout_, 0));
    const mqtt::Command c = *std::exchange(pendingCommand_, std::nullopt);
    publishResult(c, result, resultText(result));
}

void MqttBridge::publishResult(const mqtt::Command& command, int result, const QString& text)
{
    log(QStringLiteral("MQTT: wynik ") + mqtt::actionName(command.action) + u' ' +
        QString::number(command.number) + QStringLiteral(": ") + text);
    client_.publish(mqtt::resultTopic(prefix_), mqtt::resultJson(command, result, text), 1, false);
}

} // namespace tolvex
