#include "RelayServer.h"

#include "Cp1250.h"
#include "LinkPort.h"
#include "ProtocolConfig.h"
#include "ServerLog.h"
#include "ServerSettingsFile.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>
#include <limits>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tolvex {

namespace {

// The wire texts are protocol, not language; the greeting is kServerGreeting (RelayWire.h).
constexpr char kBusy[] = "Server Busy!\r\n";
constexpr char kBadLogin[] = "Bad login";
constexpr char kUser[] = "User:";
// What an empty plaintext counts as: neither a request nor an announcement.
constexpr char kEmptyText[] = "___";
// "User:" is followed by the operator's name; the log shows this many characters of it.
constexpr int kUserLogLength = 17;

// Keep-alive probes after 60 s of silence on the line, every 10 s, 6 unanswered ones end it:
// a client machine that vanished is noticed within two minutes instead of the system's two
// hours.
constexpr int kKeepAliveIdleS = 60;
constexpr int kKeepAliveIntervalS = 10;
constexpr int kKeepAliveCount = 6;

void enableKeepAlive(QTcpSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0) return;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleS, sizeof kKeepAliveIdleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalS, sizeof kKeepAliveIntervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveCount, sizeof kKeepAliveCount);
}

// Text a peer chose goes into the log as one line: control characters would break the line
// (or the terminal that shows the service's output) and become dots.
QString printable(QString text)
{
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) ch = QLatin1Char('.');
    }
    return text;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

std::span<const std::uint8_t> spanOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

RelayServer::RelayServer(TimerService& timers, LinkPort& port, ServerLog& log, const ServerSettings& settings,
                         ServerSettingsFile* store, QObject* parent)
    : QObject(parent), timers_(timers), port_(port), log_(log), store_(store), settings_(settings),
      cipher_(std::make_unique<RelayCipher>(RelayCipher::relayServerKey(settings.DataPath))),
      tick_(timers, 1000, [this] { onTick(); })
{
    setRequestMarker(QString());
    setReceiveBatch(kSerialReceiveBatch);
    connect(&port_, &LinkPort::OnRxCharSignal, this, [this](int) { collectSerial(true); });
}

RelayServer::~RelayServer()
{
    // The sockets are children and go with this object; none of them may call back into a
    // server that is half destroyed.
    for (QObject* child : children())
        child->disconnect(this);
    if (idleCheck_ != 0) timers_.cancel(idleCheck_);
    if (holdEnd_ != 0) timers_.cancel(holdEnd_);
}

void RelayServer::setRequestMarker(const QString& marker)
{
    const QString effective = marker.size() == 3 ? marker : ProtocolConfig::defaults().requestMarker;
    requestMarker_ = cp1250::encode(effective);
}

bool RelayServer::isListening() const
{
    return server_ != nullptr && server_->isListening();
}

// ---- The TCP server ----

void RelayServer::setActive(bool on, bool remember)
{
    if (on) {
        if (server_ == nullptr) startServer();
        if (!tick_.isActive()) tick_.start();
    } else {
        stopServer();
        tick_.stop();
    }
    active_ = on;
    if (remember) {
        settings_.srvract = on;
        storeSettings();
    }
    Q_EMIT activeChanged(on);
}

void RelayServer::startServer()
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &RelayServer::onNewConnection);
    listen();
}

void RelayServer::listen()
{
    if (server_ == nullptr || server_->isListening()) return;
    if (server_->listen(QHostAddress::Any, static_cast<quint16>(settings_.DPRT))) return;
    // The port may be taken by another program; the tick tries again every second, and the log
    // says why once rather than every second.
    const QString line = texts().serverPortLabel + QLatin1Char(' ') + QString::number(settings_.DPRT) +
                         QStringLiteral(" - ") + server_->errorString();
    if (!log_.lastLine().endsWith(line)) log_.add(line);
}

void RelayServer::stopServer()
{
    if (server_ != nullptr) {
        server_->disconnect(this);
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    endSession(Ending::Abort);
}

void RelayServer::onNewConnection()
{
    while (server_ != nullptr && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (socket == nullptr) break;
        // Owned by the server object rather than the listening socket, which is freed on a
        // restart while its last connections are still saying goodbye.
        socket->setParent(this);
        socket->setReadBufferSize(kSocketReadBuffer);
        enableKeepAlive(*socket);
        if (client_ != nullptr)
            refuseBusy(socket);
        else
            serve(socket);
    }
}

QString RelayServer::peerText(const QTcpSocket& socket) const
{
    const QHostAddress address = socket.peerAddress();
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

void RelayServer::refuseBusy(QTcpSocket* socket)
{
    log_.add(texts().busy + QStringLiteral(" IP: ") + peerText(*socket) + QLatin1Char(' ') +
             texts().disconnected);
    socket->write(kBusy, sizeof kBusy - 1);
    retire(socket, Ending::Graceful);
}

void RelayServer::serve(QTcpSocket* socket)
{
    client_ = socket;
    clientAddress_ = peerText(*socket);
    reader_.clear();
    connect(socket, &QTcpSocket::readyRead, this, &RelayServer::onClientData);
    connect(socket, &QTcpSocket::disconnected, this, [this] { endSession(Ending::Abort); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (client_ != nullptr && client_->state() != QAbstractSocket::ConnectedState)
            endSession(Ending::Abort);
    });
    setClientStatus(ClientStatus::Connected);
    socket->write(kServerGreeting, sizeof kServerGreeting - 1);
    lastRequestMs_ = timers_.nowMs();
    scheduleIdleCheck(idleLimitMs_);
    if (socket->bytesAvailable() > 0) onClientData();
}

void RelayServer::endSession(Ending how)
{
    if (client_ == nullptr) return;
    QTcpSocket* socket = client_;
    client_ = nullptr;
    if (idleCheck_ != 0) {
        timers_.cancel(idleCheck_);
        idleCheck_ = 0;
    }
    reader_.clear();
    endHold();
    setReceiveBatch(kSerialReceiveBatch);
    retire(socket, how);
    setClientStatus(ClientStatus::Disconnected);
}

void RelayServer::retire(QTcpSocket* socket, Ending how)
{
    socket->disconnect(this);
    if (how == Ending::Graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Whatever was written (the goodbye) still goes out before the connection closes.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // A peer that does not take the goodbye is cut off; one that does takes its timer
            // with it, so a flood of refused connections leaves no timers behind.
            QPointer<QTcpSocket> lingering(socket);
            const TimerId cutOff = timers_.schedule(idleLimitMs_, [lingering] {
                if (lingering) {
                    lingering->abort();
                    lingering->deleteLater();
                }
            });
            TimerService* timers = &timers_;
            connect(socket, &QObject::destroyed, socket, [timers, cutOff] { timers->cancel(cutOff); });
        }
        return;
    }
    socket->abort();
    socket->deleteLater();
}

void RelayServer::scheduleIdleCheck(std::int64_t delayMs)
{
    idleCheck_ = timers_.schedule(delayMs, [this] {
        idleCheck_ = 0;
        checkIdle();
    });
}

void RelayServer::checkIdle()
{
    if (client_ == nullptr) return;
    const std::int64_t silent = timers_.nowMs() - lastRequestMs_;
    if (silent >= idleLimitMs_)
        endSession(Ending::Abort);
    else
        scheduleIdleCheck(idleLimitMs_ - silent);
}

// ---- The client session ----

void RelayServer::onClientData()
{
    std::vector<std::uint8_t> message;
    while (client_ != nullptr && client_->bytesAvailable() > 0) {
        const QByteArray chunk = client_->read(kSocketReadBuffer);
        reader_.append(spanOf(chunk));
        for (;;) {
            const RelayMessageReader::Result result = reader_.next(message);
            if (result == RelayMessageReader::Result::NeedMore) break;
            if (result == RelayMessageReader::Result::BadLength) {
                endSession(Ending::Abort);
                return;
            }
            lastRequestMs_ = timers_.nowMs();
            if (!handleRequest(message)) {
                endSession(Ending::Graceful);
                return;
            }
            if (client_ == nullptr) return;
        }
    }
}

bool RelayServer::handleRequest(const std::vector<std::uint8_t>& ciphertext)
{
    // Whatever comes next is answered after the request that waits: one at a time, in order.
    if (held_) reply();
    const QByteArray plaintext = bytesOf(cipher_->decipher(ciphertext));
    const QByteArray text = plaintext.isEmpty() ? QByteArray(kEmptyText) : plaintext;
    const bool isRequest = text.contains(requestMarker_);
    const qsizetype userAt = text.indexOf(kUser);

    if (isRequest) {
        overflowCount_ = 0;
        if (userAt < 0) {
            // Token and marker stay here; the rest, padding included, is for the keypad.
            if (plaintext.size() > 5 && port_.isOpen()) {
                port_.write(reinterpret_cast<const std::uint8_t*>(plaintext.constData()) + 4,
                            static_cast<int>(plaintext.size() - 4));
            }
        } else {
            const QByteArray name = text.mid(userAt + qsizetype(sizeof kUser - 1), kUserLogLength);
            log_.add(QStringLiteral("U: ") + printable(cp1250::decode(name)));
        }
        if (!plaintext.isEmpty() && static_cast<std::uint8_t>(plaintext[0]) == kHoldToken) {
            replyOrHold();
        } else {
            setReceiveBatch(kSerialReceiveBatch);
            reply();
        }
        return true;
    }
    if (userAt >= 0) {
        log_.add(printable(cp1250::decode(text.mid(userAt))));
        return true;
    }
    log_.add(QStringLiteral("IP: ") + clientAddress_ + QLatin1Char(' ') + texts().refusal);
    const auto frame = frameRelayMessage(spanOf(QByteArray(kBadLogin)));
    client_->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    return false;
}

void RelayServer::replyOrHold()
{
    collectSerial(false);
    if (!panelBuffer_.isEmpty()) {
        reply();
        return;
    }
    held_ = true;
    // The first byte the keypad sends wakes the server, not the batch's last.
    setReceiveBatch(1);
    holdEnd_ = timers_.schedule(kHoldMs, [this] {
        holdEnd_ = 0;
        if (held_) reply();
    });
}

void RelayServer::endHold()
{
    held_ = false;
    if (holdEnd_ != 0) {
        timers_.cancel(holdEnd_);
        holdEnd_ = 0;
    }
}

void RelayServer::setReceiveBatch(int bytes)
{
    if (receiveBatch_ == bytes) return;
    receiveBatch_ = bytes;
    port_.setReceiveBatch(bytes);
}

void RelayServer::reply()
{
    endHold();
    // Bytes the port holds below its batch belong to this answer too.
    collectSerial(false);
    const auto frame = frameRelayMessage(cipher_->encipher(spanOf(panelBuffer_)));
    panelBuffer_.clear();
    client_->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    requestCount_ = requestCount_ == std::numeric_limits<std::int32_t>::max() ? 0 : requestCount_ + 1;
    Q_EMIT requestCountChanged(requestCount_);
}

// ---- The serial port ----

void RelayServer::collectSerial(bool mayRestart)
{
    std::array<std::uint8_t, 1024> chunk{};
    while (port_.isOpen()) {
        const int waiting = port_.bytesWaiting();
        if (waiting <= 0) break;
        const int room = kPanelBufferCapacity - static_cast<int>(panelBuffer_.size());
        const int wanted = std::min({waiting, room, static_cast<int>(chunk.size())});
        const int got = port_.read(chunk.data(), wanted);
        if (got <= 0) break;
        panelBuffer_.append(reinterpret_cast<const char*>(chunk.data()), got);
        dataTicks_ = kDataTicks;
        if (panelBuffer_.size() > kPanelBufferLimit) onPanelBufferOverflow(mayRestart);
    }
    if (held_ && client_ != nullptr && !panelBuffer_.isEmpty()) reply();
}

void RelayServer::onPanelBufferOverflow(bool mayRestart)
{
    // Nobody has fetched the panel's bytes for a while: they are stale, drop them.
    panelBuffer_.clear();
    if (clientStatus_ != ClientStatus::Connected) return;
    ++overflowCount_;
    if (overflowCount_ <= kOverflowLimit || !mayRestart) return;
    // A client that stays connected without fetching blocks every other client; starting the
    // TCP server afresh ends its session.
    // The box goes off and on again; what is stored ("srvract") stays as it was, so a server
    // run as a service does not start its window active after a restart.
    overflowCount_ = 0;
    log_.add(texts().restart);
    setActive(false, false);
    setActive(true, false);
}

void RelayServer::onTick()
{
    // A trickle below the port's batch is taken here at the latest.
    if (port_.isOpen()) collectSerial(true);
    if (!port_.isOpen()) {
        const QString name = settings_.comPortName();
        port_.setDeviceName(name);
        port_.setBaudRate(cbr4800);
        port_.setParity(paNone);
        port_.setStopbits(sb1_0);
        port_.setDatabits(da8);
        const bool opened = port_.open();
        setPortStatus(opened ? PortStatus::Active : PortStatus::NotAvailable);
        const QString line =
            texts().portLinePrefix + name + (opened ? texts().portOpenedLog : texts().portClosedLog);
        if (!log_.lastLine().contains(line)) log_.add(line);
    }
    if (dataTicks_ > 0) --dataTicks_;
    setDataStatus(dataTicks_ > 0 ? DataStatus::Receiving : DataStatus::Silent);
    listen();
}

void RelayServer::setComPortNumber(int number)
{
    if (number < ServerSettings::kMinComNumber || number > ServerSettings::kMaxComNumber) return;
    const bool ticking = tick_.isActive();
    tick_.stop();
    port_.close();
    setPortStatus(PortStatus::Closed);
    dataTicks_ = 0;
    settings_.CPNR = number;
    if (ticking) tick_.start();
}

// ---- Settings ----

void RelayServer::setServerPort(int port)
{
    if (port >= ServerSettings::kMinServerPort && port <= ServerSettings::kMaxServerPort)
        settings_.DPRT = port;
}

void RelayServer::setAccessCode(const QString& code)
{
    settings_.DataPath = code;
    cipher_ = std::make_unique<RelayCipher>(RelayCipher::relayServerKey(code));
}

void RelayServer::setLanguage(int language)
{
    settings_.LNG = language;
    Q_EMIT languageChanged();
}

void RelayServer::storeSettings()
{
    if (store_ != nullptr) store_->store(settings_);
}

// ---- Status texts ----

void RelayServer::setClientStatus(ClientStatus status)
{
    clientStatus_ = status;
    log_.add(clientStatusText());
    Q_EMIT clientStatusChanged();
}

void RelayServer::setPortStatus(PortStatus status)
{
    if (portStatus_ == status) return;
    portStatus_ = status;
    Q_EMIT portStatusChanged();
}

void RelayServer::setDataStatus(DataStatus status)
{
    const QString before = dataStatusText();
    dataStatus_ = status;
    if (dataStatusText() == before) return;
    log_.add(dataStatusText());
    Q_EMIT dataStatusChanged();
}

QString RelayServer::clientStatusText() const
{
    switch (clientStatus_) {
    case ClientStatus::Connected:
        return texts().connected + QStringLiteral(" IP: ") + clientAddress_;
    case ClientStatus::Disconnected:
        return texts().disconnected;
    default:
        return texts().noConnections;
    }
}

QString RelayServer::portStatusText() const
{
    switch (portStatus_) {
    case PortStatus::Active:
        return texts().portActive;
    case PortStatus::NotAvailable:
        return texts().portNotAvailable;
    default:
        return texts().portClosed;
    }
}

QString RelayServer::dataStatusText() const
{
    switch (dataStatus_) {
    case DataStatus::Receiving:
        return texts().panelSending;
    case DataStatus::Silent:
        return texts().panelSilent;
    default:
        return texts().noDataYet;
    }
}

} // namespace tolvex
