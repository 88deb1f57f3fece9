#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>

class QTcpServer;
class QTcpSocket;

namespace tolvex {

// The keypad's byte stream served over TCP, unchanged, to one client at a time: what the client
// sends reaches the panel, what the panel sends goes to the client. A second client that
// connects while one is served is closed at once (a serial socket has one cable). Output the
// client does not take is dropped beyond kMaxPending bytes, as on the line.
class TcpEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t kMaxPending = 4096;

    explicit TcpEndpoint(QObject* parent = nullptr);
    ~TcpEndpoint() override;

    // Port 0 picks a free port; serverPort() tells which. False with errorText() on failure.
    bool listen(const QHostAddress& address, std::uint16_t port);
    std::uint16_t serverPort() const;
    QString errorText() const { return error_; }
    bool hasClient() const { return !client_.isNull(); }

    void write(const QByteArray& bytes);
    std::size_t droppedBytes() const { return dropped_; }

Q_SIGNALS:
    void bytesIn(const QByteArray& bytes);
    void clientConnected();
    void clientDisconnected();

private:
    void onNewConnection();

    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    QString error_;
    std::size_t dropped_ = 0;
};

} // namespace tolvex
