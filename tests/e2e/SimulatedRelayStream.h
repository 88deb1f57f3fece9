#pragma once

// A relay connection whose far end is a relay in the same process - our relay server, an older
// build of it, or the Ethernet module - with a SimulatedPanel on its keypad line, so whole TCP/IP
// connections run in virtual time. The relay passes the request's keypad bytes (everything after
// the token and the request marker, padding included) to the keypad and answers with what the
// keypad sent since the previous answer; our relay server keeps the operator's announcement to
// itself. The Ethernet module and the older server answer every request at once. Our relay server
// greets with its offer to hold requests and holds one that carries the hold token while it has
// nothing for it: the first burst the keypad sends answers it, or after kHoldMs an empty reply; a
// request that arrives meanwhile answers the held one first (and is counted: the client must never
// do that). The network carries each message `latencyMs` one way.

#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelayStream.h"
#include "RelayWire.h"
#include "SimulatedPanel.h"
#include "TimerService.h"

#include <QByteArray>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tolvex::test {

struct SimulatedRelayOptions
{
    // Our relay server (plain "Hello!" greeting, replies of keypad bytes only); false: the
    // Ethernet module (enciphered greeting, replies led by its token).
    bool relayServer = true;
    // Our relay server as it is now; false: an older build that neither offers nor holds.
    bool holdsRequests = true;
    QString key = QStringLiteral("5150426373");
    QString requestMarker = ProtocolConfig::defaults().requestMarker;
    QString moduleMarker = ProtocolConfig::defaults().moduleMarker;
    QString moduleVersion = QStringLiteral("1.02");
    std::uint8_t moduleToken = 0x5C;
    int latencyMs = 1;
};

class SimulatedRelayStream final : public RelayStream
{
public:
    // What went by on the connection, for tests and the benchmark to look at.
    struct Request
    {
        std::int64_t atMs = 0; // when the relay took it
        std::uint8_t token = 0;
        std::vector<std::uint8_t> keypad; // what followed the token and the marker, padding included
        std::int64_t answeredAtMs = -1;   // when the relay answered it
        // Whether it carried a frame at all (padding is 0xFF only).
        bool carriesFrame() const { return std::ranges::any_of(keypad, [](std::uint8_t b) { return b != 0xFF; }); }
    };

    SimulatedRelayStream(TimerService& timers, SimulatedPanel& panel, SimulatedRelayOptions options)
        : timers_(timers), panel_(panel), options_(std::move(options)),
          cipher_(options_.relayServer ? RelayCipher::relayServerKey(options_.key)
                                       : RelayCipher::moduleKey(options_.key))
    {
        QObject::connect(&panel_, &SimulatedPanel::bytesOut, this, [this](const QByteArray& bytes) {
            // The keypad streams whether anyone listens or not; the relay keeps it for its client.
            if (!open_) return;
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
            if (pending_.size() > kMaxPending)
                pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(kMaxPending));
            if (held_) answer();
        });
    }

    static constexpr std::size_t kMaxPending = 4096;

    const std::vector<Request>& requests() const { return requests_; }
    // Requests that came while an earlier one was still held.
    int overtakingRequests() const { return overtaking_; }
    // Called with every request the relay takes.
    void onRequest(std::function<void(const Request&)> hook) { requestHook_ = std::move(hook); }

    // ---- RelayStream ----
    void connectToHost(const QString&, std::uint16_t) override
    {
        later([this] {
            open_ = true;
            Q_EMIT connected();
            // The relay greets as soon as it has accepted.
            if (options_.relayServer) {
                toClient(options_.holdsRequests ? QByteArray(kServerGreeting)
                                                : QByteArrayLiteral("Hello!\r\n"));
            } else {
                std::vector<std::uint8_t> greeting(16, 0xFF);
                greeting[0] = options_.moduleToken;
                greeting[1] = 0x01;
                greeting[2] = 0x00;
                const QByteArray marker = options_.moduleMarker.toLatin1().leftJustified(6, ' ', true);
                std::copy(marker.begin(), marker.end(), greeting.begin() + 3);
                greeting[9] = ' ';
                greeting[10] = ' ';
                const QByteArray version = options_.moduleVersion.toLatin1().leftJustified(4, ' ', true);
                std::copy(version.begin(), version.end(), greeting.begin() + 11);
                toClient(bytesOf(cipher_.encipher(greeting)));
            }
        });
    }
    bool isConnected() const override { return open_ && !closed_; }
    QByteArray readAll() override
    {
        QByteArray out;
        out.swap(unread_);
        return out;
    }
    void write(std::span<const std::uint8_t> bytes) override
    {
        if (closed_) return;
        const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        later([this, copy] { atRelay(copy); });
    }
    void close() override
    {
        closed_ = true;
        open_ = false;
    }

private:
    static QByteArray bytesOf(const std::vector<std::uint8_t>& v)
    {
        return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
    }

    void later(std::function<void()> fn)
    {
        QPointer<SimulatedRelayStream> self(this);
        timers_.schedule(options_.latencyMs, [self, fn = std::move(fn)] {
            if (self) fn();
        });
    }

    void toClient(const QByteArray& bytes)
    {
        later([this, bytes] {
            if (closed_) return;
            unread_.append(bytes);
            Q_EMIT readyRead();
        });
    }

    void atRelay(const std::vector<std::uint8_t>& bytes)
    {
        if (closed_) return;
        reader_.append(bytes);
        std::vector<std::uint8_t> message;
        while (reader_.next(message) == RelayMessageReader::Result::Message) {
            const std::vector<std::uint8_t> plain = cipher_.decipher(message);
            const QByteArray marker = options_.requestMarker.toLatin1();
            if (plain.size() < 4 || !std::equal(marker.begin(), marker.end(), plain.begin() + 1)) continue;
            takeRequest(plain[0], std::span<const std::uint8_t>(plain).subspan(4));
        }
    }

    void takeRequest(std::uint8_t token, std::span<const std::uint8_t> keypad)
    {
        if (held_) {
            ++overtaking_;
            answer();
        }
        Request request;
        request.atMs = timers_.nowMs();
        request.token = token;
        request.keypad.assign(keypad.begin(), keypad.end());
        const QByteArray text(reinterpret_cast<const char*>(keypad.data()), static_cast<qsizetype>(keypad.size()));
        // Our relay server logs the operator's announcement and keeps it from the panel.
        if (!(options_.relayServer && text.contains("User:")) && !keypad.empty())
            panel_.receive(keypad);
        requests_.push_back(request);
        if (requestHook_) requestHook_(requests_.back());

        // The panel takes the request's bytes as they come; what it sends comes in its next burst.
        const bool holds = options_.relayServer && options_.holdsRequests && token == kHoldToken;
        if (holds && pending_.empty()) {
            held_ = true;
            QPointer<SimulatedRelayStream> self(this);
            holdEnd_ = timers_.schedule(kHoldMs, [self] {
                if (self && self->held_) self->answer();
            });
            return;
        }
        answer();
    }

    void answer()
    {
        if (held_) {
            held_ = false;
            timers_.cancel(holdEnd_);
        }
        requests_.back().answeredAtMs = timers_.nowMs();
        std::vector<std::uint8_t> reply;
        if (!options_.relayServer) reply.push_back(options_.moduleToken);
        reply.insert(reply.end(), pending_.begin(), pending_.end());
        pending_.clear();
        toClient(bytesOf(frameRelayMessage(cipher_.encipher(reply))));
    }

    TimerService& timers_;
    SimulatedPanel& panel_;
    SimulatedRelayOptions options_;
    RelayCipher cipher_;
    RelayMessageReader reader_{static_cast<std::int32_t>(kMaxRequestPlaintext)};
    bool open_ = false;
    bool closed_ = false;
    QByteArray unread_;
    std::vector<std::uint8_t> pending_;
    std::vector<Request> requests_;
    std::function<void(const Request&)> requestHook_;
    bool held_ = false;
    TimerId holdEnd_ = 0;
    int overtaking_ = 0;
};

} // namespace tolvex::test
