/*
 * Drives a libmosquitto handle without a thread of its own: socket notifiers and a periodic timer
 * call the library's loop functions, and the library answers through static callbacks that get the
 * object back from the user pointer. start() leads to connectNow(), which builds a new handle,
 * begins the connection and watches its socket. A failure or a broken link ends in
 * scheduleRetry(), whose timer runs connectNow() again. The flags started_, stopping_ and
 * connected_ decide which of these steps may still act.
 */
#include "MqttClient.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace tolvex {

namespace {

void initialiseLibrary()
{
    // The library keeps process-wide state (OpenSSL among it); initialised once, never cleaned up
    // while a client might still exist.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString errorText(int rc)
{
    return QString::fromUtf8(mosquitto_strerror(rc));
}

QByteArray optionalPath(const QString& path)
{
    return path.isEmpty() ? QByteArray() : QFile::encodeName(path);
}

// libmosquitto takes a null pointer, not an empty string, as "no client certificate" or "no key".
const char* orNull(const QByteArray& bytes)
{
    return bytes.isEmpty() ? nullptr : bytes.constData();
}

} // namespace

MqttClient::MqttClient(TimerService& timers, QObject* parent)
    : QObject(parent), timers_(timers), miscTimer_(timers, kMiscIntervalMs, [this] { misc(); })
{
    initialiseLibrary();
}

MqttClient::~MqttClient()
{
    stop();
}

// The options are checked before anything is started, so false means that no timer runs and no
// handle exists. True means only that connecting has begun: a failed first attempt is left to the
// retry timer.
bool MqttClient::start(const Options& options)
{
    stop();
    options_ = options;
    lastError_.clear();
    if (options_.host.trimmed().isEmpty()) {
        lastError_ = QStringLiteral("brak adresu brokera");
        return false;
    }
    for (const QString& file : {options_.caFile, options_.certFile, options_.keyFile}) {
        if (!file.isEmpty() && !QFileInfo(file).isReadable()) {
            lastError_ = QStringLiteral("nie można odczytać pliku ") + file;
            return false;
        }
    }
    // Each start asks for MQTT 5 again, even if the previous broker had forced 3.1.1.
    protocol_ = 5;
    retryMs_ = kFirstRetryMs;
    stopping_ = false;
    started_ = true;
    miscTimer_.start();
    // Comes after started_ is set, because connectNow() returns at once without it.
    connectNow();
    return true;
}

// False can leave a half-configured handle behind, and connectNow() destroys it. The version,
// login, will and TLS settings must all be in place before the connection begins, since they shape
// the handshake and the CONNECT packet.
bool MqttClient::createHandle()
{
    // A fresh library object for every connection: what the previous one had in flight is
    // forgotten there (the bridge sends it again from its own records), so the library never
    // replays old messages nor holds a queue that grows while the broker is away.
    handle_ = mosquitto_new(options_.clientId.isEmpty() ? nullptr : options_.clientId.toUtf8().constData(),
                            true, this);
    if (handle_ == nullptr) {
        lastError_ = QStringLiteral("brak pamięci");
        return false;
    }
    mosquitto_connect_callback_set(handle_, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(handle_, &MqttClient::onDisconnect);
    mosquitto_message_callback_set(handle_, &MqttClient::onMessage);
    mosquitto_publish_callback_set(handle_, &MqttClient::onPublish);
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION,
                         protocol_ == 5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    if (!options_.user.isEmpty())
        mosquitto_username_pw_set(handle_, options_.user.toUtf8().constData(),
                                  options_.password.isEmpty() ? nullptr
                                                              : options_.password.toUtf8().constData());
    if (!options_.willTopic.isEmpty())
        mosquitto_will_set(handle_, options_.willTopic.toUtf8().constData(),
                           static_cast<int>(options_.willPayload.size()), options_.willPayload.constData(), 1,
                           true);
    if (!options_.caFile.isEmpty()) {
        const QByteArray ca = optionalPath(options_.caFile);
        const QByteArray cert = optionalPath(options_.certFile);
        const QByteArray key = optionalPath(options_.keyFile);
        const int rc =
            mosquitto_tls_set(handle_, ca.constData(), nullptr, orNull(cert), orNull(key), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            lastError_ = QStringLiteral("TLS: ") + errorText(rc);
            return false;
        }
    }
    return true;
}

void MqttClient::destroyHandle()
{
    // The notifiers go first, so none is still watching the descriptor when the library closes it.
    dropSocket();
    if (handle_ != nullptr) mosquitto_destroy(std::exchange(handle_, nullptr));
}

void MqttClient::stop()
{
    if (!started_) return;
    // Set before mosquitto_disconnect(), whose callback would otherwise go through lost(). The one
    // disconnected() signal for a stop is emitted at the end of this method.
    stopping_ = true;
    started_ = false;
    // A retry left pending would call back into this object after the stop.
    timers_.cancel(std::exchange(retry_, 0));
    miscTimer_.stop();
    if (connected_ && handle_ != nullptr) {
        // What was queued (the last retained state among it) goes out before the DISCONNECT.
        for (int i = 0; i < 100 && mosquitto_want_write(handle_); ++i)
            if (mosquitto_loop_write(handle_, 1) != MOSQ_ERR_SUCCESS) break;
        mosquitto_disconnect(handle_);
        mosquitto_loop_write(handle_, 1);
    }
    destroyHandle();
    const bool was = std::exchange(connected_, false);
    if (was) Q_EMIT disconnected(QStringLiteral("zatrzymano"));
}

int MqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (handle_ == nullptr || !connected_) return -1;
    int mid = 0;
    const int rc = mosquitto_publish(handle_, &mid, topic.toUtf8().constData(),
                                     static_cast<int>(payload.size()), payload.constData(), qos, retain);
    // The library may still hold the bytes; without this the write notifier could stay off and
    // they would wait for the next misc() or read.
    updateWriteWatch();
    return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

bool MqttClient::subscribe(const QString& topic, int qos)
{
    if (handle_ == nullptr || !connected_) return false;
    const int rc = mosquitto_subscribe(handle_, nullptr, topic.toUtf8().constData(), qos);
    updateWriteWatch();
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::connectNow()
{
    // The timer that led here has fired. With the old id still set, scheduleRetry() would take a
    // retry to be pending and refuse to plan another.
    retry_ = 0;
    if (!started_) return;
    // The old handle is freed here, on a fresh turn from the timer or from start(), and not in the
    // callback that reported the loss.
    destroyHandle();
    if (!createHandle()) {
        destroyHandle();
        scheduleRetry();
        return;
    }
    // The host name is looked up here, synchronously; an address or a name the resolver knows
    // at once (hosts file, local cache) costs nothing.
    const int rc = mosquitto_connect_async(handle_, options_.host.toUtf8().constData(), options_.port,
                                           options_.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        // errno holds the cause only for MOSQ_ERR_ERRNO, and it is read before other calls can
        // change it.
        lost(rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno)) : errorText(rc));
        return;
    }
    watchSocket();
}

void MqttClient::watchSocket()
{
    const int fd = mosquitto_socket(handle_);
    if (fd < 0) return;
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &MqttClient::readReady);
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &MqttClient::writeReady);
    updateWriteWatch();
}

void MqttClient::dropSocket()
{
    // A notifier may be the one whose signal is being handled: it goes at the next turn.
    for (std::unique_ptr<QSocketNotifier>* n : {&readNotifier_, &writeNotifier_}) {
        if (!*n) continue;
        (*n)->setEnabled(false);
        n->release()->deleteLater();
    }
}

// A socket with room in its send buffer is always writable, so a write notifier left on would fire
// without pause. It is enabled only while the library has bytes waiting.
void MqttClient::updateWriteWatch()
{
    if (writeNotifier_ && handle_ != nullptr) writeNotifier_->setEnabled(mosquitto_want_write(handle_));
}

void MqttClient::readReady()
{
    if (handle_ == nullptr) return;
    // The result is not needed: on a broken link the library calls onDisconnect() from inside this
    // call. The notifiers may then be gone, which updateWriteWatch() checks.
    mosquitto_loop_read(handle_, 1);
    updateWriteWatch();
}

void MqttClient::writeReady()
{
    if (handle_ == nullptr) return;
    mosquitto_loop_write(handle_, 1);
    updateWriteWatch();
}

void MqttClient::misc()
{
    // Between a loss and the next attempt the handle still exists but its socket is no longer
    // watched; housekeeping rests for that time.
    if (handle_ == nullptr || !readNotifier_) return;
    mosquitto_loop_misc(handle_);
    updateWriteWatch();
}

void MqttClient::lost(const QString& reason)
{
    dropSocket();
    // Cleared before the signal, so isConnected() is already false in the slots. Failed attempts
    // that never reached connected() emit nothing.
    const bool was = std::exchange(connected_, false);
    if (!reason.isEmpty()) lastError_ = reason;
    if (was) Q_EMIT disconnected(lastError_);
    scheduleRetry();
}

void MqttClient::scheduleRetry()
{
    // The library object is not destroyed here: this may run inside one of its callbacks.
    if (stopping_ || !started_ || retry_ != 0) return;
    retry_ = timers_.schedule(retryMs_, [this] { connectNow(); });
    // The delay doubles after use: 1000, 2000, 4000, 8000, 16000, then 30000, because 32000 is
    // capped. onConnect() sets it back to 1000.
    retryMs_ = std::min(retryMs_ * 2, kLastRetryMs);
}

void MqttClient::onConnect(mosquitto* /*m*/, void* self, int rc)
{
    auto* c = static_cast<MqttClient*>(self);
    if (rc == 0) {
        c->connected_ = true;
        c->retryMs_ = kFirstRetryMs;
        c->lastError_.clear();
        Q_EMIT c->connected();
        return;
    }
    // 3.1.1 answers with its six codes, 5 with its reason codes (128 and above).
    c->lastError_ = QString::fromUtf8(rc < 128 ? mosquitto_connack_string(rc) : mosquitto_reason_string(rc));
    if (c->protocol_ == 5 &&
        (rc == CONNACK_REFUSED_PROTOCOL_VERSION || rc == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION)) {
        // An older broker: the next attempt, at once, speaks 3.1.1.
        c->protocol_ = 4;
        // The refusal is followed by onDisconnect(), where lost() plans the retry with this zero
        // delay. Doubling zero gives zero, so onDisconnect() then restores the first delay for
        // later attempts.
        c->retryMs_ = 0;
    }
}

void MqttClient::onDisconnect(mosquitto* /*m*/, void* self, int rc)
{
    auto* c = static_cast<MqttClient*>(self);
    if (c->stopping_) return;
    // A refusal text saved by onConnect() says more than the general code given here, so it is
    // kept when there is one.
    c->lost(rc == 0 ? QString() : c->lastError_.isEmpty() ? errorText(rc) : c->lastError_);
    if (c->retryMs_ == 0) c->retryMs_ = kFirstRetryMs;
}

void MqttClient::onMessage(mosquitto* /*m*/, void* self, const mosquitto_message* message)
{
    auto* c = static_cast<MqttClient*>(self);
    // Payload and topic are copied, since the library frees the message once the callback returns.
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    Q_EMIT c->messageReceived(QString::fromUtf8(message->topic), payload, message->retain);
}

void MqttClient::onPublish(mosquitto* /*m*/, void* self, int mid)
{
    Q_EMIT static_cast<MqttClient*>(self)->published(mid);
}

} // namespace tolvex
