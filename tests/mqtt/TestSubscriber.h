/*
 * Connects in the constructor and then leaves the traffic to the library's thread, whose callbacks
 * store messages under a mutex and count subscriptions in an atomic. The test's thread reads
 * copies of that store, so it can poll while messages arrive. A successful connect means only that
 * the socket opened and the request went out; a test that needs live messages should wait for
 * subscriptions() to rise before it triggers them. The destructor ends the thread before the
 * object goes.
 */
#pragma once

// What a real subscriber receives: a libmosquitto client on the library's own network thread
// (not the bridge's event-loop client), subscribed to "#" again at every connection, keeping every
// message it gets. It also publishes, as Home Assistant would.

#include <QByteArray>
#include <QString>

#include <mosquitto.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvex::test {

class TestSubscriber
{
public:
    // retained is true for a message the broker had stored before the subscription; one delivered
    // live arrives with it false, even if published as retained.
    struct Message
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };

    struct Tls
    {
        QByteArray caFile;
        QByteArray certFile;
        QByteArray keyFile;
    };

    explicit TestSubscriber(int port, const QByteArray& user = {}, const QByteArray& password = {},
                            std::optional<Tls> tls = std::nullopt)
    {
        mosquitto_lib_init();
        // Without an id the library makes up a random one, which requires a clean session. The
        // broker then keeps no subscriptions, so the callback below has to subscribe at each
        // connection.
        handle_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(handle_, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "#", 1);
        });
        mosquitto_subscribe_callback_set(handle_, [](mosquitto*, void* self, int, int, const int*) {
            ++static_cast<TestSubscriber*>(self)->subscriptions_;
        });
        // The library frees the message after the callback returns, so topic and payload are
        // copied.
        mosquitto_message_callback_set(handle_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* s = static_cast<TestSubscriber*>(self);
            const std::lock_guard lock(s->mutex_);
            s->messages_.push_back({QString::fromUtf8(m->topic),
                                    QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                                    m->retain});
        });
        mosquitto_reconnect_delay_set(handle_, 1, 1, false);
        if (!user.isEmpty()) mosquitto_username_pw_set(handle_, user.constData(), password.constData());
        if (tls)
            mosquitto_tls_set(handle_, tls->caFile.constData(), nullptr,
                              tls->certFile.isEmpty() ? nullptr : tls->certFile.constData(),
                              tls->keyFile.isEmpty() ? nullptr : tls->keyFile.constData(), nullptr);
        connected_ = mosquitto_connect(handle_, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS;
        mosquitto_loop_start(handle_);
    }

    ~TestSubscriber()
    {
        // The disconnect lets the network loop finish; without it the unforced stop would wait
        // forever. The handle is destroyed last, once no callback can run.
        mosquitto_disconnect(handle_);
        mosquitto_loop_stop(handle_, false);
        mosquitto_destroy(handle_);
    }

    bool connected() const { return connected_; }
    // SUBACKs received: one more after every reconnection.
    int subscriptions() const { return subscriptions_; }

    std::vector<Message> messages() const
    {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<QByteArray> payloadsOf(const QString& topic) const
    {
        std::vector<QByteArray> out;
        for (const Message& m : messages())
            if (m.topic == topic) out.push_back(m.payload);
        return out;
    }
    std::optional<QByteArray> last(const QString& topic) const
    {
        const std::vector<QByteArray> all = payloadsOf(topic);
        if (all.empty()) return std::nullopt;
        return all.back();
    }
    bool has(const QString& topic, const QByteArray& payload) const
    {
        // Only the newest payload counts: an earlier match followed by something else gives false.
        const auto l = last(topic);
        return l && *l == payload;
    }
    void clear()
    {
        const std::lock_guard lock(mutex_);
        messages_.clear();
    }

    bool publish(const QString& topic, const QByteArray& payload, bool retain = false)
    {
        // Success means the library accepted the message, not that the broker has it.
        return mosquitto_publish(handle_, nullptr, topic.toUtf8().constData(),
                                 static_cast<int>(payload.size()), payload.constData(), 1,
                                 retain) == MOSQ_ERR_SUCCESS;
    }

private:
    mosquitto* handle_ = nullptr;
    bool connected_ = false;
    std::atomic<int> subscriptions_{0};
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

} // namespace tolvex::test
