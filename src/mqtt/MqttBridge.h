#pragma once

#include "MqttClient.h"
#include "MqttEventFeed.h"
#include "MqttPayloads.h"
#include "MqttSettings.h"
#include "TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace tolvex {

class EventTextLibrary;
class Workstation;

// One workstation's connection to one alarm system, on an MQTT broker: the live state of every
// partition and zone, the troubles and the newly archived events are published, Home Assistant
// finds them by discovery, and (when the settings allow) commands from the broker go to the
// panel through the workstation's control commands with the code they carry.
//
// The bridge only reads the workstation and never waits for the broker: publishing is handed to
// the client, which writes when the socket takes it. While the broker is away nothing queues up:
// the retained state is published whole on the next connection, and the events resume from the
// archive (MqttEventFeed), at most kEventsInFlight unacknowledged at a time.
class MqttBridge : public QObject
{
    Q_OBJECT

public:
    // The live state is compared with what was published after every message from the panel
    // and at this interval (the modem link's online records change it without a message).
    static constexpr int kStateCheckMs = 1000;
    static constexpr int kEventsInFlight = 200;
    // A command the panel has not answered in this time gets a result of its own.
    static constexpr int kCommandAnswerMs = 10000;
    static constexpr int kNoAnswer = -1;

    MqttBridge(Workstation& ws, const EventTextLibrary& texts, TimerService& timers,
               QObject* parent = nullptr);
    ~MqttBridge() override;

    // Starts, or starts again with other settings, for the system of this name; the event note
    // lives beside the workstation's archive. False (with the reason in the status line) when the
    // client cannot start.
    bool start(const MqttSettings& settings, const QString& systemName);
    // "offline" is published and the connection closed.
    void stop();

    bool running() const { return client_.running(); }
    bool connected() const { return client_.isConnected(); }
    QString prefix() const { return prefix_; }
    const MqttSettings& settings() const { return settings_; }
    // The diagnostics window's line.
    QString statusLine() const;
    int eventsPublished() const { return eventsPublished_; }

    MqttClient& client() { return client_; }

private:
    void onConnected();
    void refreshObjects();
    void publishDiscovery(bool all);
    void checkState(bool all);
    void scheduleCheck();
    void publishTroubles(bool all);
    void pumpEvents();
    void onPublished(int messageId);
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    void execute(const mqtt::Command& command);
    void onCommandResult(std::uint8_t command, std::uint8_t result);
    void publishResult(const mqtt::Command& command, int result, const QString& text);
    void log(const QString& line);
    bool linkUp() const;
    QString systemName() const;

    Workstation& ws_;
    const EventTextLibrary& texts_;
    TimerService& timers_;
    MqttClient client_;
    MqttSettings settings_;
    QString prefix_;
    QString systemName_;
    Timer stateTimer_;
    TimerId checkQueued_ = 0;

    // What the broker holds now (since this connection), to publish changes only.
    std::array<std::optional<QString>, PartitionState::kCount + 1> partitionStates_{};
    std::array<std::optional<std::uint16_t>, ZoneState::kCount + 1> zoneFlags_{};
    std::optional<QByteArray> troubles_;
    std::map<QString, QByteArray> discovery_;
    std::vector<int> partitions_;
    std::vector<int> zones_;

    MqttEventFeed feed_;
    QString feedArchive_;
    // Events sent and not yet acknowledged, oldest first: message id and the event.
    std::deque<std::pair<int, EventRecord>> inFlight_;
    int eventsPublished_ = 0;

    std::optional<mqtt::Command> pendingCommand_;
    TimerId commandTimeout_ = 0;
};

} // namespace tolvex
