/*
 * Passes bytes between one TCP client and whoever is connected to the signals. client_ decides
 * everything: it is set on accepting a connection, cleared on its end, and while it is set further
 * connections are aborted.
 */
#include "TcpEndpoint.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace tolvex {

TcpEndpoint::TcpEndpoint(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
}

TcpEndpoint::~TcpEndpoint() = default;

bool TcpEndpoint::listen(const QHostAddress& address, std::uint16_t port)
{
    if (server_->listen(address, port)) return true;
    error_ = server_->errorString();
    return false;
}

std::uint16_t TcpEndpoint::serverPort() const
{
    return server_->serverPort();
}

void TcpEndpoint::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (client_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray got = socket->readAll();
            if (!got.isEmpty()) Q_EMIT bytesIn(got);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Cleared before the signal, so a listener already sees hasClient() as false.
            if (client_ == socket) client_.clear();
            socket->deleteLater();
            Q_EMIT clientDisconnected();
        });
        Q_EMIT clientConnected();
    }
}

void TcpEndpoint::write(const QByteArray& bytes)
{
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState) return;
    // A block is dropped whole, never cut: 4000 bytes waiting plus 100 new exceed 4096, so all 100
    // are counted as dropped.
    if (client_->bytesToWrite() + bytes.size() > qsizetype(kMaxPending)) {
        dropped_ += std::size_t(bytes.size());
        return;
    }
    client_->write(bytes);
}

} // namespace tolvex
