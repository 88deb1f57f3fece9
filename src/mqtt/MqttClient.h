#pragma once

#include "TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
struct mosquitto;
struct mosquitto_message;

namespace tolvex {

// One connection to an MQTT broker on libmosquitto, driven from the thread's Qt event loop: the
// library's socket is watched with QSocketNotifier (read always, write while the library has
// bytes to send), its housekeeping (keep-alive, retries) runs on a one-second timer of the
// program's clock. No thread of the library's own, so every callback arrives on the caller's
// thread and nothing needs a lock. After a lost connection it connects again by itself, after 1,
// 2, 4 ... at most 30 seconds.
//
// MQTT 5 is asked for first; a broker that refuses the protocol version gets 3.1.1 from then on.
class MqttClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMiscIntervalMs = 1000;
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 30000;

    struct Options
    {
        QString host = QStringLiteral("127.0.0.1");
        int port = 1883;
        QString clientId;
        QString user;
        QString password;
        // TLS when caFile is set; the client certificate and key are optional.
        QString caFile;
        QString certFile;
        QString keyFile;
        // The last will (retained, QoS 1); none when willTopic is empty.
        QString willTopic;
        QByteArray willPayload;
        int keepAliveSeconds = 30;
    };

    explicit MqttClient(TimerService& timers, QObject* parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Connects, and keeps connecting. False (with lastError()) when the options cannot be used
    // (a TLS file that cannot be read, an empty host).
    bool start(const Options& options);
    // Disconnects cleanly (the broker does not send the will) and stops connecting.
    void stop();

    bool isConnected() const { return connected_; }
    bool running() const { return started_; }
    // 5 or 4 (3.1.1), as last asked for.
    int protocolVersion() const { return protocol_; }
    QString lastError() const { return lastError_; }
    const Options& options() const { return options_; }

    // Queues the message with the library; the message id, or -1 when not connected or refused.
    int publish(const QString& topic, const QByteArray& payload, int qos, bool retain);
    bool subscribe(const QString& topic, int qos);

Q_SIGNALS:
    void connected();
    void disconnected(const QString& reason);
    // retained: the broker sent it from its store, not as it was published.
    void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
    // The broker acknowledged a message of QoS 1 or 2 (the id publish() gave).
    void published(int messageId);

private:
    static void onConnect(mosquitto* m, void* self, int rc);
    static void onDisconnect(mosquitto* m, void* self, int rc);
    static void onMessage(mosquitto* m, void* self, const mosquitto_message* message);
    static void onPublish(mosquitto* m, void* self, int mid);

    bool createHandle();
    void destroyHandle();
    void connectNow();
    void watchSocket();
    void dropSocket();
    void updateWriteWatch();
    void lost(const QString& reason);
    void scheduleRetry();
    void readReady();
    void writeReady();
    void misc();

    TimerService& timers_;
    Options options_;
    mosquitto* handle_ = nullptr;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    Timer miscTimer_;
    TimerId retry_ = 0;
    int retryMs_ = kFirstRetryMs;
    int protocol_ = 5;
    bool connected_ = false;
    bool stopping_ = false;
    bool started_ = false;
    QString lastError_;
};

} // namespace tolvex
