#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

namespace tolvex {

// The byte stream under the relay client: a TCP connection in the program, a scripted fake in
// tests. Everything is asynchronous and reported on the thread that owns the stream, so the
// client never blocks and all its waits are timers of the TimerService.
class RelayStream : public QObject
{
    Q_OBJECT

public:
    explicit RelayStream(QObject* parent = nullptr) : QObject(parent) {}
    ~RelayStream() override = default;

    // Starts connecting; connected() or failed() follows.
    virtual void connectToHost(const QString& host, std::uint16_t port) = 0;
    virtual bool isConnected() const = 0;
    // Everything received and not yet read.
    virtual QByteArray readAll() = 0;
    // Hands the bytes to the connection at once (write and flush).
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // Ends the connection after what was written has gone out. No signal follows.
    virtual void close() = 0;

Q_SIGNALS:
    void connected();
    void readyRead();
    // Connecting failed or the connection was lost; errorText is the transport's own text.
    // Emitted at most once.
    void failed(const QString& errorText);
};

} // namespace tolvex
