#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace tolvex::test {

// A tiny HTTP server on 127.0.0.1 at a free port for tests of the program's HTTP clients. Each
// path has a canned answer (raw bytes: status line, headers, body) sent once the request's head
// has arrived; an answer marked silent is never sent (the server accepts, reads and keeps
// quiet), one marked keepOpen leaves the connection open after it. Unknown paths get a 404.
class TestHttpServer : public QObject
{
public:
    struct Answer
    {
        QByteArray bytes;
        bool silent = false;
        bool keepOpen = false;
    };

    TestHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                sockets_.emplace_back(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
                connect(s, &QTcpSocket::disconnected, this, [this] { ++closedConnections_; });
            }
        });
    }

    // An answer with a status, the body and Content-Length (unless withLength is false: then
    // the body ends where the connection does).
    static QByteArray response(int status, const QByteArray& reason, const QByteArray& body,
                               bool withLength = true)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        head += "Content-Type: text/plain\r\nConnection: close\r\n";
        if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return head + "\r\n" + body;
    }
    static QByteArray ok(const QByteArray& body) { return response(200, "OK", body); }

    void answer(const QString& path, Answer a) { answers_[path] = std::move(a); }
    void answer(const QString& path, const QByteArray& bytes) { answers_[path] = Answer{bytes}; }

    quint16 port() const { return port_ != 0 ? port_ : server_.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port()); }
    // Stops listening: the port then refuses connections.
    void stopListening()
    {
        port_ = server_.serverPort();
        server_.close();
    }

    // The paths requested so far, in order.
    const QStringList& requests() const { return requests_; }
    int closedConnections() const { return closedConnections_; }

private:
    void onReadyRead(QTcpSocket* s)
    {
        QByteArray& head = pending_[s];
        head += s->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
        head.clear();
        requests_ << path;
        const Answer a = answers_.value(path, Answer{response(404, "Not Found", "no such file")});
        if (a.silent) return;
        s->write(a.bytes);
        if (!a.keepOpen) s->disconnectFromHost();
    }

    QTcpServer server_;
    quint16 port_ = 0;
    std::vector<QPointer<QTcpSocket>> sockets_;
    QMap<QTcpSocket*, QByteArray> pending_;
    QMap<QString, Answer> answers_;
    QStringList requests_;
    int closedConnections_ = 0;
};

} // namespace tolvex::test
