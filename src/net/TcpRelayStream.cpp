/*
 * Passes a QTcpSocket's signals on as the stream's own and reduces errors and disconnects to a
 * single failed(). closed_ silences all three signals once close() or the destructor has run, and
 * failed_ blocks a second report. Neither flag is reset, so a stream serves one connection.
 */
#include "TcpRelayStream.h"

namespace tolvex {

TcpRelayStream::TcpRelayStream(QObject* parent) : RelayStream(parent)
{
    QObject::connect(&socket_, &QTcpSocket::connected, this, [this] {
        socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!closed_) Q_EMIT connected();
    });
    QObject::connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        if (!closed_) Q_EMIT readyRead();
    });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, this,
                     [this](QAbstractSocket::SocketError) { fail(socket_.errorString()); });
    // A lost connection can raise both errorOccurred and disconnected; the first to arrive is
    // reported.
    QObject::connect(&socket_, &QTcpSocket::disconnected, this, [this] { fail(socket_.errorString()); });
}

TcpRelayStream::~TcpRelayStream()
{
    // Set before abort(), whose disconnected signal would otherwise emit failed() during
    // destruction.
    closed_ = true;
    socket_.abort();
}

void TcpRelayStream::connectToHost(const QString& host, std::uint16_t port)
{
    socket_.connectToHost(host, port);
}

bool TcpRelayStream::isConnected() const
{
    return socket_.state() == QAbstractSocket::ConnectedState;
}

QByteArray TcpRelayStream::readAll()
{
    return socket_.readAll();
}

void TcpRelayStream::write(std::span<const std::uint8_t> bytes)
{
    if (closed_ || socket_.state() != QAbstractSocket::ConnectedState) return;
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_.flush();
}

void TcpRelayStream::close()
{
    if (closed_) return;
    // Set first, so the disconnect requested below is not reported as a failure.
    closed_ = true;
    if (socket_.state() == QAbstractSocket::ConnectedState) {
        // What was written is already with the operating system (write flushes), so a graceful
        // close delivers it before the end of the connection.
        socket_.flush();
        socket_.disconnectFromHost();
    } else {
        // Without an established connection there is nothing to deliver, so a pending attempt is
        // dropped at once.
        socket_.abort();
    }
}

void TcpRelayStream::fail(const QString& text)
{
    if (failed_ || closed_) return;
    failed_ = true;
    Q_EMIT failed(text);
}

} // namespace tolvex
