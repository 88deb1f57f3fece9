/*
 * Keeps a relay client going for the TCP/IP link and carries bytes and status texts between it,
 * the session and the window's signals. start() stores the settings and makes the first client.
 * Each client gets hooks that lead back into this object, and after one reports its end, a later
 * tick of the retry timer builds the next. Outgoing frames gather in one queue, which the client
 * empties through its hook.
 */
#include "TcpIpStatus.h"

#include "LinkSession.h"
#include "RelayClient.h"
#include "TcpRelayStream.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tolvex {

TcpIpStatus::TcpIpStatus(TimerService& timers, LinkSession& session, QObject* parent)
    : QObject(parent), timers_(timers), session_(session),
      streamFactory_([] { return std::make_unique<TcpRelayStream>(); }),
      protocol_(ProtocolConfig::defaults()), retryTimer_(timers, kRetryMs, [this] { startClient(); })
{
    session_.relay().setSink([this](std::span<const std::uint8_t> frame) { queueFrame(frame); });
}

TcpIpStatus::~TcpIpStatus()
{
    // The scheduled callback captures this, so it must not fire after destruction; the relay sink
    // is replaced below for the same reason.
    timers_.cancel(reap_);
    if (client_) {
        // Ending here must not reach back into a half-destroyed owner.
        auto client = std::move(client_);
        // client_ is already empty here, so onClientFinished() returns before it retires anything
        // or schedules a reap.
        client->stop();
    }
    session_.relay().setSink({});
}

// ---------------------------------------------------------------------------------------------
// Control

void TcpIpStatus::start(const RelaySettings& settings)
{
    if (client_) client_->stop();
    settings_ = settings;
    queue_.clear();
    // Must come before startClient(), which does nothing unless the session reports ipLink().
    session_.useRelayLink();
    clientRunning_ = false;
    retryTimer_.start();
    startClient();
}

void TcpIpStatus::stop()
{
    retryTimer_.stop();
    if (client_) client_->stop();
    clientRunning_ = false;
    session_.relay().setConnected(false);
    // Cleared after the client has stopped, so any text logged while stopping goes too.
    lines_.clear();
    Q_EMIT linesCleared();
}

void TcpIpStatus::startClient()
{
    if (clientRunning_ || !session_.ipLink()) return;
    serverText_ = settings_.serverText();
    Q_EMIT serverTextChanged(serverText_);
    log(connectingText());

    RelayClient::Hooks hooks;
    hooks.status = [this](const QString& text) { log(text); };
    hooks.takeQueue = [this] { return takeQueue(); };
    hooks.received = [this](std::span<const std::uint8_t> bytes) { session_.receiveRelayBytes(bytes); };
    hooks.dataPhase = [this](bool on) { session_.relay().setConnected(on); };
    hooks.finished = [this] { onClientFinished(); };
    const std::uint32_t seed = tokenSeed_ ? *tokenSeed_ : QRandomGenerator::global()->generate();
    client_ = std::make_unique<RelayClient>(timers_, streamFactory_(), settings_, protocol_, std::move(hooks),
                                            seed);
    // Set before start(), so that a client finishing inside that call leaves the flag false and
    // the next tick can replace it.
    clientRunning_ = true;
    setSign(QStringLiteral("1"));
    client_->start();
}

void TcpIpStatus::onClientFinished()
{
    clientRunning_ = false;
    session_.relay().setConnected(false);
    if (!client_) return;
    retired_.push_back(std::move(client_));
    // One pending reap serves every client retired before it fires; 0 means none is scheduled.
    if (reap_ == 0)
        reap_ = timers_.schedule(0, [this] {
            reap_ = 0;
            retired_.clear();
        });
}

// ---------------------------------------------------------------------------------------------
// Outgoing queue

void TcpIpStatus::queueFrame(std::span<const std::uint8_t> frame)
{
    // The queue grows only here and never past kQueueSize, so this cannot wrap. With 250 bytes
    // waiting, a 10-byte frame adds its first 5.
    const std::size_t room = kQueueSize - queue_.size();
    const std::size_t taken = std::min(room, frame.size());
    queue_.insert(queue_.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(taken));
    // A client whose relay holds requests sends it without waiting for the poll.
    if (client_) client_->frameQueued();
}

std::vector<std::uint8_t> TcpIpStatus::takeQueue()
{
    std::vector<std::uint8_t> out;
    // The swap leaves the queue empty, so the same bytes are not handed out twice.
    out.swap(queue_);
    return out;
}

// ---------------------------------------------------------------------------------------------
// What the window shows

QString TcpIpStatus::nextSign(const QString& sign)
{
    static const QString kSigns[] = {QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("/"),
                                     QStringLiteral("-")};
    // "-" at index 3 wraps to (3 + 1) % 4 = 0. The "1" set for a new client matches nothing, so
    // its first step gives "\".
    for (std::size_t i = 0; i < std::size(kSigns); ++i)
        if (sign == kSigns[i]) return kSigns[(i + 1) % std::size(kSigns)];
    return kSigns[0];
}

QString TcpIpStatus::lineTime(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void TcpIpStatus::log(const QString& text)
{
    if (text == QStringLiteral("!")) {
        if (!(systemsDialogShowing_ && systemsDialogShowing_())) Q_EMIT bringUpRequested();
        return;
    }
    if (text.isEmpty()) {
        setSign(nextSign(sign_));
        return;
    }
    const QString line = lineTime(timers_.currentDateTime()) + QStringLiteral(": ") + text;
    lines_.append(line);
    Q_EMIT lineAdded(line);
    // Trimming follows lineAdded, so a listener mirroring the signals briefly holds one line more
    // than kMaxLines.
    while (lines_.size() > kMaxLines) {
        lines_.removeFirst();
        Q_EMIT firstLineRemoved();
    }
}

void TcpIpStatus::setSign(const QString& sign)
{
    if (sign == sign_) return;
    sign_ = sign;
    Q_EMIT signChanged(sign_);
}

} // namespace tolvex
