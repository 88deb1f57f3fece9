/*
 * Serves a byte stream to one TCP client at a time in enciphered messages. A new client gets a
 * greeting, and after that the endpoint speaks only when asked: each accepted request hands its
 * payload on by signal and is answered with whatever output has gathered meanwhile. The token, the
 * message reader and the gathered output belong to one connection and start afresh with the next.
 */
#include "LanboEndpoint.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace tolvex {

namespace {

QByteArray toBytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

} // namespace

// The key is taken from options_, since the parameter has been moved from; this relies on options_
// being declared before cipher_.
LanboEndpoint::LanboEndpoint(LanboOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), cipher_(RelayCipher::moduleKey(options_.key)),
      server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
}

LanboEndpoint::~LanboEndpoint() = default;

bool LanboEndpoint::listen(const QHostAddress& address, std::uint16_t port)
{
    if (server_->listen(address, port)) return true;
    error_ = server_->errorString();
    return false;
}

std::uint16_t LanboEndpoint::serverPort() const
{
    return server_->serverPort();
}

std::array<std::uint8_t, 16> LanboEndpoint::greetingPlaintext(std::uint8_t token, const LanboOptions& options)
{
    std::array<std::uint8_t, 16> out;
    // The fill supplies the padding: byte 15 of a normal greeting, bytes 10 to 15 behind "NOT
    // READY".
    out.fill(0xFF);
    out[0] = token;
    if (options.notReady) {
        const QByteArray text = QByteArrayLiteral("NOT READY");
        std::copy(text.begin(), text.end(), out.begin() + 1);
        return out;
    }
    out[1] = 0x01; // module type and hardware revision, not read by the workstation
    out[2] = 0x00;
    // Padding and truncating to exactly 6 characters keeps the marker in bytes 3 to 8, whatever
    // its length in the options. The version is held to bytes 11 to 14 in the same way.
    const QByteArray marker = options.moduleMarker.toLatin1().leftJustified(6, ' ', true);
    std::copy(marker.begin(), marker.end(), out.begin() + 3);
    out[9] = ' ';
    out[10] = ' ';
    const QByteArray version = options.version.toLatin1().leftJustified(4, ' ', true);
    std::copy(version.begin(), version.end(), out.begin() + 11);
    return out;
}

void LanboEndpoint::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (client_) {
            // One client at a time, as the module serves one.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        // Half a message or old output from the previous client must not run into the new
        // connection.
        reader_.clear();
        pending_.clear();
        // 255 is left out: a token never takes the value of the padding byte.
        token_ = static_cast<std::uint8_t>(QRandomGenerator::global()->bounded(255));
        connect(socket, &QTcpSocket::readyRead, this, [this] { onClientBytes(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // client_ stays set until the socket reports its end, so a client that connects while
            // the old one is still closing is turned away.
            if (client_ == socket) client_.clear();
            socket->deleteLater();
            Q_EMIT clientDisconnected();
        });
        const auto greeting = greetingPlaintext(token_, options_);
        // The greeting goes out as its bare 16 enciphered bytes, without the framing the replies
        // get.
        socket->write(toBytes(cipher_.encipher(greeting)));
        Q_EMIT clientConnected();
    }
}

void LanboEndpoint::onClientBytes()
{
    if (!client_) return;
    const QByteArray got = client_->readAll();
    reader_.append(
        {reinterpret_cast<const std::uint8_t*>(got.constData()), static_cast<std::size_t>(got.size())});
    std::vector<std::uint8_t> message;
    // One read may bring several requests, each answered in turn, or part of one, which stays in
    // reader_ until the rest arrives.
    for (;;) {
        const auto result = reader_.next(message);
        if (result == RelayMessageReader::Result::NeedMore) return;
        if (result == RelayMessageReader::Result::BadLength || options_.notReady) {
            // Not ready: the client's acknowledgement is all the module waits for.
            dropClient();
            return;
        }
        const std::vector<std::uint8_t> plain = cipher_.decipher(message);
        const QByteArray marker = options_.requestMarker.toLatin1();
        // Four bytes are the least a request has: the token and the marker from byte 1 on.
        // Deciphering with a different key garbles the marker, which is how a wrong key shows.
        if (plain.size() < 4 || !std::equal(marker.begin(), marker.end(), plain.begin() + 1)) {
            Q_EMIT requestRefused();
            dropClient();
            return;
        }
        // A request with nothing behind the marker emits no signal but still gets a reply, so a
        // client can poll for output.
        if (plain.size() > 4)
            Q_EMIT bytesIn(QByteArray(reinterpret_cast<const char*>(plain.data() + 4),
                                      static_cast<qsizetype>(plain.size() - 4)));
        // Receivers of bytesIn may run before the emit returns. One may have ended the connection,
        // and what one passes to write() goes into this very reply.
        if (!client_) return;
        std::vector<std::uint8_t> reply;
        reply.reserve(pending_.size() + 1);
        // With nothing gathered the reply is the token alone.
        reply.push_back(token_);
        reply.insert(reply.end(), pending_.begin(), pending_.end());
        pending_.clear();
        client_->write(toBytes(frameRelayMessage(cipher_.encipher(reply))));
    }
}

void LanboEndpoint::write(const QByteArray& bytes)
{
    if (!client_) return; // the keypad streams without pause; nobody keeps it while no one listens
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    // The newest bytes are kept: 4000 waiting and 200 more make 4200, so the oldest 104 go.
    if (pending_.size() > kMaxPending)
        pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(kMaxPending));
}

void LanboEndpoint::dropClient()
{
    if (!client_) return;
    // Qt closes the socket after the data already written has gone out, so a greeting still on its
    // way is not cut off. The disconnected handler then clears client_.
    client_->disconnectFromHost();
}

} // namespace tolvex
