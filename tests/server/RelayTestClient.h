#pragma once

#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelayWire.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tolvex::test {

// One Qt application object for the whole test program.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "server_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds; the limit only keeps a broken build from hanging,
// no result depends on it.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A TCP port nobody listens on at the moment.
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

inline QByteArray bytes(std::span<const std::uint8_t> v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

inline std::span<const std::uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

// The client side of the relay protocol, as the program's TCP/IP link speaks it, driven step
// by step by a test on the same event loop as the server.
class RelayTestClient
{
public:
    explicit RelayTestClient(const QString& accessCode) : cipher_(RelayCipher::relayServerKey(accessCode)) {}

    // True once connected, even when the server has already closed again (a refusal).
    bool connectTo(quint16 port)
    {
        bool connected = false;
        const auto watch =
            QObject::connect(&socket_, &QTcpSocket::connected, [&connected] { connected = true; });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        spinUntil([&] { return connected || socket_.state() == QAbstractSocket::UnconnectedState; });
        QObject::disconnect(watch);
        return connected;
    }

    // The greeting line with its CR LF, or what arrived before the server closed.
    QByteArray greeting()
    {
        spinUntil([&] {
            pump();
            return buffer_.contains("\r\n") || closed();
        });
        const qsizetype end = buffer_.indexOf("\r\n");
        const QByteArray line = end < 0 ? buffer_ : buffer_.left(end + 2);
        buffer_.remove(0, line.size());
        return line;
    }

    // A request as the program forms it: token, request marker, queued keypad bytes, padding.
    void sendRequest(const QByteArray& queued = {}, std::uint8_t token = 0x41)
    {
        const QByteArray marker = ProtocolConfig::defaults().requestMarker.toLatin1();
        sendPlain(bytes(buildRequestPlaintext(token, span(marker), span(queued))));
    }

    void sendPlain(const QByteArray& plaintext)
    {
        sendRaw(bytes(frameRelayMessage(cipher_.encipher(span(plaintext)))));
    }

    void sendRaw(const QByteArray& raw)
    {
        socket_.write(raw);
        socket_.flush();
    }

    // The next length-prefixed message as it came (not deciphered); empty when the connection
    // closed first.
    std::optional<QByteArray> rawMessage()
    {
        std::optional<QByteArray> message;
        spinUntil([&] {
            pump();
            if (buffer_.size() >= 4) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(buffer_.constData());
                const qsizetype length = (qsizetype(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
                if (buffer_.size() >= 4 + length) {
                    message = buffer_.mid(4, length);
                    buffer_.remove(0, 4 + length);
                    return true;
                }
            }
            return closed();
        });
        return message;
    }

    // The next reply, deciphered.
    std::optional<QByteArray> reply()
    {
        const auto raw = rawMessage();
        if (!raw) return std::nullopt;
        return bytes(cipher_.decipher(span(*raw)));
    }

    bool waitClosed(int limitMs = 5000)
    {
        return spinUntil(
            [&] {
                pump();
                return closed();
            },
            limitMs);
    }
    bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    // Bytes received and not yet taken as a greeting or a message.
    const QByteArray& pending() const { return buffer_; }
    QTcpSocket& socket() { return socket_; }

private:
    void pump() { buffer_ += socket_.readAll(); }

    RelayCipher cipher_;
    QTcpSocket socket_;
    QByteArray buffer_;
};

} // namespace tolvex::test
