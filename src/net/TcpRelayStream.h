#pragma once

#include "RelayStream.h"

#include <QTcpSocket>

namespace tolvex {

// The relay stream over a QTcpSocket on the main thread. TCP keep-alive is switched on once
// connected: the poll cycle notices a dead relay itself, but a half-open connection left by a
// relay that lost power must not linger in the operating system either.
class TcpRelayStream final : public RelayStream
{
    Q_OBJECT

public:
    explicit TcpRelayStream(QObject* parent = nullptr);
    ~TcpRelayStream() override;

    void connectToHost(const QString& host, std::uint16_t port) override;
    bool isConnected() const override;
    QByteArray readAll() override;
    void write(std::span<const std::uint8_t> bytes) override;
    void close() override;

private:
    void fail(const QString& text);

    QTcpSocket socket_;
    bool failed_ = false;
    bool closed_ = false;
};

} // namespace tolvex
