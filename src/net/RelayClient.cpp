#include "RelayClient.h"

#include <QStringList>

#include <algorithm>

namespace tolvex {

namespace {

QString withError(const QString& text, const QString& error)
{
    return text + QStringLiteral(" (") + error + QLatin1Char(')');
}

QString greetingText(const QByteArray& bytes, int length)
{
    return QString::fromLatin1(bytes.constData(), std::min<qsizetype>(length, bytes.size())).toUpper();
}

} // namespace

RelayClient::RelayClient(TimerService& timers, std::unique_ptr<RelayStream> stream,
                         const RelaySettings& settings, const ProtocolConfig& protocol, Hooks hooks,
                         std::uint32_t seed, QObject* parent)
    : QObject(parent), timers_(timers), stream_(std::move(stream)), settings_(settings),
      requestMarker_(protocol.requestMarker.toLatin1()), moduleMarker_(protocol.moduleMarker.toUpper()),
      hooks_(std::move(hooks)), cipher_(settings.relayServer ? RelayCipher::relayServerKey(settings.key)
                                                             : RelayCipher::moduleKey(settings.key)),
      random_(seed)
{
    connect(stream_.get(), &RelayStream::connected, this, &RelayClient::onConnected);
    connect(stream_.get(), &RelayStream::readyRead, this, &RelayClient::onReadyRead);
    connect(stream_.get(), &RelayStream::failed, this, &RelayClient::onFailed);
}

RelayClient::~RelayClient()
{
    cancelTimers();
    // The owner destroys a client after it has ended; one destroyed while running only closes.
    if (phase_ != Phase::Ended && stream_) stream_->close();
}

void RelayClient::start()
{
    if (phase_ != Phase::Idle) return;
    phase_ = Phase::Connecting;
    if (settings_.port < 1 || settings_.port > 65535) {
        // A number the settings dialog lets through but TCP cannot use must not be cut down to
        // some other port.
        status(withError(noConnectionText(), tr("Błędny numer portu: ") + QString::number(settings_.port)));
        end();
        return;
    }
    if (stream_->isConnected()) {
        onConnected();
        return;
    }
    stream_->connectToHost(settings_.host, static_cast<std::uint16_t>(settings_.port));
}

void RelayClient::stop()
{
    if (phase_ == Phase::Ended) return;
    stream_->close();
    end();
}

void RelayClient::frameQueued()
{
    frameWaiting_ = true;
    if (!serverHolds_ || phase_ != Phase::DataPhase || repliesOwed_ > 0) return;
    // At the next turn rather than inside the sender's call: frames queued together leave together.
    scheduleRequest(0);
}

// ---------------------------------------------------------------------------------------------
// Stream events

void RelayClient::onConnected()
{
    if (phase_ != Phase::Connecting) return;
    phase_ = Phase::Greeting;
    status(connectedText());
    startGreetingWait();
}

void RelayClient::onReadyRead()
{
    switch (phase_) {
    case Phase::Greeting:
        takeGreetingBytes(stream_->readAll());
        return;
    case Phase::DataPhase:
        readReplies();
        return;
    default:
        stream_->readAll();
        return;
    }
}

void RelayClient::onFailed(const QString& errorText)
{
    switch (phase_) {
    case Phase::Connecting:
        status(withError(noConnectionText(), errorText));
        end();
        return;
    case Phase::Greeting:
        // A relay may say its greeting and close at once ("Server Busy!"): what arrived counts.
        greeting_.append(stream_->readAll());
        if (greetingComplete() || (settings_.relayServer && !greeting_.isEmpty())) {
            if (settings_.relayServer)
                evaluateServerGreeting();
            else
                evaluateModuleGreeting();
            return;
        }
        closeWith({droppedText()});
        return;
    case Phase::DataPhase:
        readReplies();
        if (phase_ != Phase::DataPhase) return;
        closeWith({withError(droppedText(), errorText)});
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Greeting

void RelayClient::startGreetingWait()
{
    timers_.cancel(greetingWait_);
    const int waitMs = settings_.relayServer ? kServerGreetingWaitMs : kModuleGreetingWaitMs;
    greetingWait_ = timers_.schedule(waitMs, [this] {
        greetingWait_ = 0;
        onGreetingWaitOver();
    });
}

void RelayClient::onGreetingWaitOver()
{
    if (phase_ != Phase::Greeting) return;
    if (++fruitlessWaits_ < kGreetingWaits) {
        startGreetingWait();
        return;
    }
    // Given up: our relay server's greeting is judged by what has arrived (blanks for the
    // rest); the module's 16 bytes cannot be read, which ends the client as an error.
    if (settings_.relayServer)
        evaluateServerGreeting();
    else
        closeWith({droppedText()});
}

void RelayClient::takeGreetingBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return;
    greeting_.append(bytes);
    if (!greetingComplete()) {
        // The wait brought something: only waits that bring nothing count towards giving up.
        startGreetingWait();
        return;
    }
    timers_.cancel(greetingWait_);
    greetingWait_ = 0;
    if (settings_.relayServer)
        evaluateServerGreeting();
    else
        evaluateModuleGreeting();
}

bool RelayClient::greetingComplete() const
{
    return greeting_.size() >= (settings_.relayServer ? kServerGreetingMinimum : kGreetingSize);
}

void RelayClient::evaluateServerGreeting()
{
    QByteArray buffer(kGreetingSize, ' ');
    std::copy_n(greeting_.constData(), std::min<qsizetype>(greeting_.size(), kGreetingSize), buffer.data());
    const QString text = greetingText(buffer, 12);
    if (text.contains(QStringLiteral("BUSY"))) {
        closeWith({busyText()});
    } else if (text.contains(QStringLiteral("HELLO"))) {
        // Only a whole line counts: the rest of a greeting cut short would arrive after the first
        // request had gone out and be read as the length of its reply.
        const qsizetype lineEnd = buffer.indexOf("\r\n");
        serverHolds_ = lineEnd >= 0 && buffer.left(lineEnd).contains(kHoldCapability);
        enterDataPhase();
    } else {
        closeWith({badGreetingText()});
    }
}

void RelayClient::evaluateModuleGreeting()
{
    const QByteArray raw = greeting_.left(kGreetingSize);
    // A plain greeting is our relay server's: the settings name the wrong kind of relay.
    const QString plain = greetingText(raw, kGreetingSize);
    if (plain.contains(QStringLiteral("BUSY")) || plain.contains(QStringLiteral("HELLO"))) {
        closeWith({badGreetingText()});
        return;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(raw.constData());
    const std::vector<std::uint8_t> deciphered =
        cipher_.decipher({data, static_cast<std::size_t>(raw.size())});
    const QByteArray bytes(reinterpret_cast<const char*>(deciphered.data()),
                           static_cast<qsizetype>(deciphered.size()));
    const QString text = greetingText(bytes, 15);

    if (text.contains(QStringLiteral("BUSY"))) {
        closeWith({busyText()});
        return;
    }
    if (text.contains(QStringLiteral("NOT READY"))) {
        // The module waits for this acknowledgement before it lets the connection go.
        token_ = deciphered[0];
        std::vector<std::uint8_t> ok(kGreetingSize, 0xFF);
        ok[0] = token_;
        ok[1] = 'O';
        ok[2] = 'K';
        stream_->write(frameRelayMessage(cipher_.encipher(ok)));
        closeWith({notReadyText()});
        return;
    }
    if (!moduleMarker_.isEmpty() && text.contains(moduleMarker_)) {
        status(tr("Moduł:") + QLatin1Char(' ') + text.mid(3, 12));
        token_ = deciphered[0];
        const QString version = text.mid(11, 4);
        if (version > QStringLiteral("1.00") && version <= QStringLiteral("1.02"))
            enterDataPhase();
        else
            closeWith({unknownModuleText(), disconnectingText()});
        return;
    }
    closeWith({badGreetingText()});
}

// ---------------------------------------------------------------------------------------------
// Data phase

void RelayClient::enterDataPhase()
{
    phase_ = Phase::DataPhase;
    timers_.cancel(greetingWait_);
    greetingWait_ = 0;
    status(QStringLiteral("!"));
    if (phase_ != Phase::DataPhase) return;
    status(receivingText());
    if (phase_ != Phase::DataPhase) return;
    if (hooks_.dataPhase) hooks_.dataPhase(true);
    if (phase_ != Phase::DataPhase) return;
    scheduleNext();
}

bool RelayClient::askingPanel() const
{
    return followUpUntilMs_ >= 0 && timers_.nowMs() < followUpUntilMs_;
}

void RelayClient::scheduleNext()
{
    scheduleRequest(serverHolds_ && (frameWaiting_ || askingPanel()) ? 0 : kPollMs);
}

void RelayClient::scheduleRequest(int delayMs)
{
    timers_.cancel(nextRequest_);
    nextRequest_ = timers_.schedule(delayMs, [this] {
        nextRequest_ = 0;
        sendRequest();
    });
}

void RelayClient::sendRequest()
{
    if (phase_ != Phase::DataPhase) return;
    const std::vector<std::uint8_t> queued =
        hooks_.takeQueue ? hooks_.takeQueue() : std::vector<std::uint8_t>{};
    frameWaiting_ = false;
    if (serverHolds_ && !queued.empty()) followUpUntilMs_ = timers_.nowMs() + kFollowUpMs;
    if (settings_.relayServer) {
        // While the panel is being asked something the server may hold the request for its answer;
        // every other request keeps a token drawn afresh, as an older client's.
        token_ = serverHolds_ && askingPanel() ? kHoldToken : static_cast<std::uint8_t>(random_() % 255);
    }
    const auto* marker = reinterpret_cast<const std::uint8_t*>(requestMarker_.constData());
    const std::vector<std::uint8_t> plaintext =
        buildRequestPlaintext(token_, {marker, static_cast<std::size_t>(requestMarker_.size())}, queued);
    requestSent_ = true;
    stream_->write(frameRelayMessage(cipher_.encipher(plaintext)));
    ++repliesOwed_;
    timers_.cancel(replyWait_);
    replyWait_ = timers_.schedule(kReplyWaitMs, [this] {
        replyWait_ = 0;
        onReplyWaitOver();
    });
}

void RelayClient::onReplyWaitOver()
{
    if (phase_ != Phase::DataPhase) return;
    // Skipped: the next request follows. Should the reply still come, it is read then and its
    // keypad bytes reach the ring all the same - they are gone from the relay's buffer.
    if (!serverHolds_) repliesOwed_ = 0;
    scheduleNext();
}

void RelayClient::readReplies()
{
    const QByteArray bytes = stream_->readAll();
    // The relay answers requests only; anything before the first one is what was left of the
    // greeting line, and read as a length it would break the stream.
    if (!requestSent_) return;
    reader_.append(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    std::vector<std::uint8_t> message;
    while (phase_ == Phase::DataPhase) {
        switch (reader_.next(message)) {
        case RelayMessageReader::Result::NeedMore:
            return;
        case RelayMessageReader::Result::BadLength:
            closeWith({withError(droppedText(), tr("Błędna długość odpowiedzi"))});
            return;
        case RelayMessageReader::Result::Message:
            takeReply(message);
            break;
        }
    }
}

void RelayClient::takeReply(const std::vector<std::uint8_t>& ciphertext)
{
    if (!ciphertext.empty()) {
        const std::vector<std::uint8_t> plaintext = cipher_.decipher(ciphertext);
        // Our relay server sends keypad bytes only; the module puts its token before them.
        const std::size_t skip = settings_.relayServer ? 0 : 1;
        if (plaintext.size() > skip) {
            token_ = plaintext[0];
            if (hooks_.received) hooks_.received(std::span<const std::uint8_t>(plaintext).subspan(skip));
            // A delivered message may have ended the link (a refused panel drops it).
            if (phase_ != Phase::DataPhase) return;
        }
    }
    status(QString());
    if (phase_ != Phase::DataPhase || repliesOwed_ == 0) return;
    if (--repliesOwed_ > 0) return;
    timers_.cancel(replyWait_);
    replyWait_ = 0;
    scheduleNext();
}

// ---------------------------------------------------------------------------------------------
// Ending

void RelayClient::status(const QString& text)
{
    if (hooks_.status) hooks_.status(text);
}

void RelayClient::closeWith(const QStringList& texts)
{
    if (phase_ == Phase::Ended) return;
    stream_->close();
    for (const QString& text : texts)
        status(text);
    end();
}

void RelayClient::end()
{
    if (phase_ == Phase::Ended) return;
    const bool wasDataPhase = phase_ == Phase::DataPhase;
    phase_ = Phase::Ended;
    cancelTimers();
    stream_->close();
    if (wasDataPhase && hooks_.dataPhase) hooks_.dataPhase(false);
    disconnect(stream_.get(), nullptr, this, nullptr);
    if (hooks_.finished) hooks_.finished();
}

void RelayClient::cancelTimers()
{
    for (TimerId* id : {&greetingWait_, &nextRequest_, &replyWait_}) {
        timers_.cancel(*id);
        *id = 0;
    }
}

} // namespace tolvex
