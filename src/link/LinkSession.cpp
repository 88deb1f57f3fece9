#include "LinkSession.h"

#include "ByteText.h"

#include <algorithm>
#include <string_view>

namespace tolvex {

namespace {

constexpr std::uint8_t kTerminalBit = 0x80;
constexpr std::uint8_t kProbeCommand = 0x6F;
constexpr std::uint8_t kProbeVersion = 0x66;
constexpr std::uint8_t kIdentifyCommand = 0x09;
constexpr std::size_t kSlotCommandOffset = 2; // the command after 0xFF 0xFF
constexpr std::size_t kModemFrameMinimum = 11;
constexpr int kShortOnlineRetries = 7;
constexpr int kCreateOnlineRetries = 13;
// Enough passes to take every frame a full ring can hold; a scanner that neither consumes nor
// asks to rescan ends the loop long before.
constexpr int kMaxScanPasses = 4 * static_cast<int>(KeypadRing::kSize);

// The panel takes these commands (4 and the user commands 96 to 103) only after a pause behind
// the previous frame; written straight after it they are lost and only the time-out repeats them.
bool needsSlowStart(std::uint8_t command)
{
    return command == 4 || (command >= 96 && command <= 103);
}

constexpr std::string_view kNoCarrier = "\r\nNO CARR";

// The held bytes end with the first two or more characters of text, but not all of it.
bool endsInBeginningOf(std::span<const std::uint8_t> held, std::string_view text)
{
    for (std::size_t n = 2; n < text.size() && n <= held.size(); ++n) {
        if (std::equal(held.end() - static_cast<std::ptrdiff_t>(n), held.end(), text.begin())) return true;
    }
    return false;
}

// The memory blocks a reading asks for one at a time (80 to 83, 86); the event reader's route
// also takes event summaries, which ask for nothing.
bool isMemoryBlock(std::uint8_t command)
{
    return (command >= 80 && command <= 83) || command == 86;
}

} // namespace

LinkSession::LinkSession(TimerService& timers, DiagnosticsLog& log, LinkPort& port, QObject* parent)
    : QObject(parent), timers_(timers), log_(log), port_(port), keypad_(*this), relay_(*this), modem_(*this),
      responseTimer_(timers, kResponseMs, [this] { timeOut(); })
{
    connect(&port_, &LinkPort::OnRxCharSignal, this, &LinkSession::onRxChar);
    connect(&port_, &LinkPort::portLost, this, &LinkSession::onPortLost);
}

LinkSession::~LinkSession()
{
    cancelWriter();
    cancelProbes();
}

// ---------------------------------------------------------------------------------------------
// Plug-in slots

void LinkSession::setRouteHandler(LinkRoute route, MessageHandler handler)
{
    const auto i = static_cast<std::size_t>(route);
    if (i < routeHandlers_.size()) routeHandlers_[i] = std::move(handler);
}

void LinkSession::setRepeatHandler(LinkState state, Action handler)
{
    repeatHandlers_.at(static_cast<std::size_t>(state)) = std::move(handler);
}

void LinkSession::call(const Action& action)
{
    if (action) action();
}

// ---------------------------------------------------------------------------------------------
// Sending

bool LinkSession::sendMessage(const LinkMessage& message)
{
    ticksSinceSend_ = 0;
    ++sendCount_;
    if (transport_->pacedByKeypad()) keypadBusy_ = 3;
    return transport_->send(message);
}

bool LinkSession::sendRaw(std::span<const std::uint8_t> bytes)
{
    ticksSinceSend_ = 0;
    ++sendCount_;
    return fillSlot(bytes);
}

bool LinkSession::quietTick(int limit)
{
    if (++ticksSinceSend_ < limit) return false;
    ticksSinceSend_ = 0;
    return true;
}

void LinkSession::markPanelIdentified(const QString& firmwareVersion)
{
    firmwareVersion_ = firmwareVersion;
    panelIdentified_ = true;
}

void LinkSession::useTransport(LinkTransport& transport)
{
    if (transport_ == &modem_ && &transport != &modem_) {
        call(modemHooks_.hangUp);
        modemPort_.open = false;
    }
    transport_ = &transport;
    heldRequest_.reset();
}

void LinkSession::useRelayLink()
{
    useTransport(relay_);
}

void LinkSession::useModemLink()
{
    useTransport(modem_);
}

void LinkSession::useKeypadLink()
{
    useTransport(keypad_);
}

bool LinkSession::fillSlot(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > slot_.size()) return false;
    // A message the writer has not taken yet is replaced whole: the panel answers only the
    // latest request, and half of one followed by another would be a broken frame.
    std::ranges::copy(bytes, slot_.begin());
    slotSize_ = bytes.size();
    signalWriter();
    return true;
}

void LinkSession::signalWriter()
{
    // While the writer waits before a write it takes the slot's content when the wait ends,
    // so a replacement made meanwhile goes out then and needs no turn of its own.
    if (writerRun_ != 0 || writerDelay_ != 0) return;
    writerRun_ = timers_.schedule(0, [this] {
        writerRun_ = 0;
        writerTurn();
    });
}

void LinkSession::writerTurn()
{
    if (!port_.isOpen() || slotSize_ == 0) return;
    stopResponseTimer();
    if (slotSize_ > kSlotCommandOffset && needsSlowStart(slot_[kSlotCommandOffset])) {
        writerDelay_ = timers_.schedule(kSlowCommandDelayMs, [this] {
            writerDelay_ = 0;
            writerAfterCommandDelay();
        });
        return;
    }
    writerAfterCommandDelay();
}

void LinkSession::writerAfterCommandDelay()
{
    if (!port_.isOpen() || slotSize_ == 0) return;
    // The modem dialogue sets its own time-outs per command.
    if (linkState_ != LinkState::Modem) responseTimer_.setInterval(transport_->responseMs());
    if (const int delay = transport_->frameDelayMs(); delay > 0) {
        writerDelay_ = timers_.schedule(delay, [this] {
            writerDelay_ = 0;
            writerWrite();
        });
        return;
    }
    writerWrite();
}

void LinkSession::writerWrite()
{
    if (!port_.isOpen() || slotSize_ == 0 || lineHeld_) return;
    startResponseTimer();
    port_.write(slot_.data(), static_cast<int>(slotSize_));
    slotSize_ = 0;
    if (transport_->pacedByKeypad()) keypadBusy_ = 2;
}

void LinkSession::holdLine(bool held)
{
    lineHeld_ = held;
    if (!held && slotSize_ != 0) signalWriter();
}

bool LinkSession::writeLine(std::span<const std::uint8_t> bytes)
{
    if (!port_.isOpen() || bytes.empty()) return false;
    return port_.write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

void LinkSession::setLineDtr(bool on)
{
    if (port_.isOpen()) port_.setDTR(on ? 1 : 0);
}

void LinkSession::purgeLineInput()
{
    if (port_.isOpen()) port_.purgeInput();
}

void LinkSession::cancelWriter()
{
    timers_.cancel(writerRun_);
    timers_.cancel(writerDelay_);
    writerRun_ = 0;
    writerDelay_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Response timer

void LinkSession::stopResponseTimer()
{
    responseTimer_.stop();
}

void LinkSession::startResponseTimer()
{
    // Enabling a window timer that already runs leaves its interval running: the connection
    // step enables it every second while it waits for the identification, and a restart each
    // time would keep the 1500 ms expiry from ever coming. A fresh interval after a write comes
    // from the writer, which stops the timer first.
    if (!responseTimer_.isActive())
        responseTimer_.start();
}

void LinkSession::setResponseTimer(int intervalMs, bool enabled, int tag)
{
    responseTimerTag_ = tag;
    responseTimer_.setInterval(std::max(1, intervalMs));
    if (enabled)
        responseTimer_.start();
    else
        responseTimer_.stop();
}

// ---------------------------------------------------------------------------------------------
// Requests

void LinkSession::askKeypad()
{
    if (modemLink()) {
        // Over the modem the panel is asked by the online poll.
        if (linkState_ != LinkState::Modem && linkState_ != LinkState::UsersGetSelf) onlinePoll();
        return;
    }
    const bool paced = keypadBusy_ == 0 || !kpdVersionChecked_ || !transport_->pacedByKeypad();
    if (!paced || !transport_->reachable()) return;
    if (!kpdVersionChecked_) {
        // A probe sequence under way is not started again; its three messages are the probe.
        if (probes_[0] != 0 || probes_[1] != 0) return;
        sendProbe();
        for (std::size_t i = 0; i < probes_.size(); ++i) {
            probes_[i] = timers_.schedule(kProbeSpacingMs * static_cast<int>(i + 1), [this, i] {
                probes_[i] = 0;
                sendProbe();
            });
        }
        return;
    }
    if (!panelIdentified_) {
        log_.add(QStringLiteral("AskKPD: Version?"));
        sendMessage(LinkMessage(kIdentifyCommand));
        return;
    }
    if (pendingCommand_) {
        const LinkMessage command = *pendingCommand_;
        pendingCommand_.reset();
        log_.add(QStringLiteral("AskKPD: ") + hexText(command.command()) + QLatin1Char('/') +
                 QString::number(command.size()) + QLatin1Char('?'));
        sendMessage(command);
    }
}

void LinkSession::sendProbe()
{
    // Each probe is written on its own: the next one comes 100 ms later, after the writer's turn.
    log_.add(QStringLiteral("AskKPD: KPD Version?"));
    const std::array<std::uint8_t, 1> body{kProbeVersion};
    sendMessage(LinkMessage(kProbeCommand, body));
}

void LinkSession::cancelProbes()
{
    for (TimerId& id : probes_) {
        timers_.cancel(id);
        id = 0;
    }
}

void LinkSession::timeOut()
{
    log_.add(QStringLiteral("RS Time Out, tryb = ") + stateName(linkState_));
    if (linkState_ == LinkState::Stop || linkState_ == LinkState::UsersGetSelf) {
        // The relay may simply not be connected yet; that is no reason to give up the probe.
        if (newRsCount_ > 0 && (!ipLink() || relay_.connected())) --newRsCount_;
        if (newRsCount_ == 0) {
            extendedFraming_ = false;
            kpdVersionChecked_ = true;
            log_.add(QStringLiteral("Check KPD Version TIMEOUT"));
        }
        if (ipLink())
            log_.add(relay_.connected() ? QStringLiteral("TCP connected") : QStringLiteral("TCP NOT connected"));
    }
    if (modemLink()) modem_.countUserRetry();

    const int state = static_cast<int>(linkState_);
    switch (linkState_) {
    case LinkState::BlockRead:
    case LinkState::EventRead:
        readingTurn([this, reading = linkState_] { runRepeat(reading); });
        return;
    case LinkState::Modem:
        runRepeat(linkState_);
        return;
    case LinkState::Online:
        if (modemLink())
            runRepeat(linkState_);
        else
            askKeypad();
        return;
    default:
        break;
    }
    if (state >= static_cast<int>(LinkState::UsersGetSelf) &&
        state <= static_cast<int>(LinkState::UsersDelete)) {
        // Over the modem a user operation that went unanswered is often lost in the online
        // exchange; polling first keeps the call alive and gives the answer a chance to come.
        const int retries = modem_.userRetries();
        const bool pollFirst =
            modemLink() && ((retries < kShortOnlineRetries &&
                             (linkState_ == LinkState::UsersGetSelf || linkState_ == LinkState::UsersPutLocks ||
                              linkState_ == LinkState::UsersChange || linkState_ == LinkState::UsersDelete)) ||
                            (retries < kCreateOnlineRetries && linkState_ == LinkState::UsersCreate));
        if (pollFirst)
            onlinePoll();
        else
            runRepeat(linkState_);
        return;
    }
    askKeypad();
}

template <typename Turn>
void LinkSession::readingTurn(Turn&& turn)
{
    const LinkState state = linkState_;
    const std::uint64_t sendsBefore = sendCount_;
    turn();
    if (sendCount_ != sendsBefore) {
        heldRequest_.reset();
        return;
    }
    // Nothing went out while the keypad was busy: the reading's repeat - what the response
    // timer would run later - is due as soon as the keypad is ready. That holds for an answer
    // that was cut short or named another block too: the repeat asks for the block still wanted.
    const bool reading = state == LinkState::BlockRead || state == LinkState::EventRead;
    if (reading && linkState_ == state && keypadBusy_ != 0 && transport_->pacedByKeypad())
        heldRequest_ = state;
}

void LinkSession::sendHeldRequest()
{
    if (!heldRequest_ || keypadBusy_ != 0) return;
    const LinkState state = *heldRequest_;
    if (state != linkState_) {
        heldRequest_.reset();
        return;
    }
    // The connection step sends a queued command (a key of the keypad window, its keep-alive)
    // before the reading's next request; so does the ready report.
    if (pendingCommand_ && panelIdentified_ && kpdVersionChecked_) {
        const std::uint64_t sendsBefore = sendCount_;
        askKeypad();
        if (sendCount_ != sendsBefore) return;
    }
    heldRequest_.reset();
    readingTurn([this, state] { runRepeat(state); });
}

void LinkSession::runRepeat(LinkState state)
{
    const Action& handler = repeatHandlers_.at(static_cast<std::size_t>(state));
    if (handler)
        handler();
    else
        askKeypad();
}

void LinkSession::onlinePoll()
{
    call(repeatHandlers_.at(static_cast<std::size_t>(LinkState::Online)));
}

// ---------------------------------------------------------------------------------------------
// Receiving

void LinkSession::onRxChar(int count)
{
    std::array<std::uint8_t, kReadChunk> chunk;
    int remaining = count;
    while (remaining > 0) {
        const int n = port_.read(chunk.data(), std::min(remaining, kReadChunk));
        if (n <= 0) break;
        remaining -= n;
        transport_->received(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(n)));
    }
}

void LinkSession::receiveRelayBytes(std::span<const std::uint8_t> bytes)
{
    relay_.received(bytes);
}

void LinkSession::feedRing(std::span<const std::uint8_t> bytes, std::size_t scanAt)
{
    // More than the ring holds may arrive at once. The bytes go in as far as there is room,
    // and the scanner takes frames out in between, so a burst loses nothing that the scanner
    // can read. Only when the ring is full and the scanner cannot take anything out are the
    // oldest unread bytes dropped - never overwritten in place, which would leave the read
    // position in the middle of newer bytes.
    while (!bytes.empty()) {
        if (ring_.room() == 0) {
            const std::size_t drop = std::min(bytes.size(), KeypadRing::kMaxPending);
            ring_.consume(drop);
        }
        const std::size_t stored = ring_.append(bytes);
        bytes = bytes.subspan(stored);
        // A request held back for the keypad waits for its ready report: every piece is
        // looked at then, so the report is seen when it arrives rather than with the next
        // 50 bytes, which at the keypad line's pace come up to a tenth of a second later.
        if (ring_.pending() >= scanAt || (heldRequest_ && ring_.pending() > 0)) scanRing();
    }
}

void LinkSession::scanRing()
{
    for (int pass = 0; pass < kMaxScanPasses; ++pass) {
        const bool extended = extendedFraming_;
        const ScanResult result =
            extended ? scanExtended(ring_.bytes(), ring_.readPos(), ring_.pending())
                     : scanBasic(ring_.bytes(), ring_.readPos(), ring_.pending(), firmwareVersion_);
        // Consumed before the message is handed on: a handler may close the port and empty
        // the ring.
        ring_.consume(result.consumed);
        takeScanResult(result, extended);
        if (result.consumed == 0 && result.kind != ScanKind::Rescan) return;
    }
}

void LinkSession::takeScanResult(const ScanResult& result, bool extended)
{
    for (const QString& line : result.diagnostics)
        log_.add(line);
    const bool goodFrame = result.kind == ScanKind::Message || result.kind == ScanKind::KeypadVersion;
    if (goodFrame && extended) newRsCount_ = kGoodFrameCredit;
    bool nowReady = false;
    if (goodFrame && result.keypadReady && (keypadBusy_ == 1 || keypadBusy_ == 2)) nowReady = --keypadBusy_ == 0;
    if (result.kind == ScanKind::KeypadVersion) {
        keypadVersionText_ = result.keypadVersionText.left(255);
        kpdVersionChecked_ = true;
        log_.add(QStringLiteral("KPD VER: ") + keypadVersionText_);
    } else if (result.kind == ScanKind::Message) {
        if (extended)
            log_.add(QStringLiteral("--NEW-RS------>") + hexText(result.message.command()) +
                     QStringLiteral(" / ") + QString::number(result.status & 63));
        deliver(result.message, result.bodyLength);
    }
    // The frame's own message first (it may be the answer that asks for the next block itself),
    // then what waited for the keypad.
    if (nowReady) sendHeldRequest();
}

void LinkSession::deliver(LinkMessage message, int bodyLengthOfMessage)
{
    if (message.empty()) return;
    if (message.command() & kTerminalBit) {
        terminalOn_ = true;
        log_.add(QStringLiteral("TERMINAL ON"));
        message.setCommand(message.command() & ~kTerminalBit);
    }
    bodyLength_ = bodyLengthOfMessage;
    const std::uint8_t code = message.command();
    const std::uint64_t sendsBefore = sendCount_;
    const LinkRoute route =
        routeFor(code, RouteContext{bodyLengthOfMessage, linkState_, !eventAutoRead_ && firstStageDone_});
    if (route == LinkRoute::Unrouted) {
        log_.add(QStringLiteral("_____________RX:_____") + hexText(code));
    } else if (route != LinkRoute::Ignored) {
        const MessageHandler& handler = routeHandlers_[static_cast<std::size_t>(route)];
        const bool readingAnswer =
            route == LinkRoute::BlockReader || (route == LinkRoute::EventReader && isMemoryBlock(code));
        if (handler && readingAnswer)
            readingTurn([&] { handler(message, bodyLengthOfMessage); });
        else if (handler)
            handler(message, bodyLengthOfMessage);
    }
    // Over the modem every answer is followed by the next poll - unless its handler has just
    // asked the next thing itself: the send slot holds one message, and the poll would take the
    // place of that request, which then waited for its time-out.
    if (modemLink() && sendCount_ == sendsBefore) askKeypad();
    Q_EMIT traffic();
}

void LinkSession::modemDispatch()
{
    ModemReceiveBuffer& buffer = modemBuffer_;
    if (linkState_ == LinkState::Modem) {
        // Everything is the modem's dialogue now.
        switch (modemPhase_) {
        case ModemPhase::Init:
            log_.add(QStringLiteral("modinit_"));
            stopResponseTimer();
            call(modemHooks_.initStep);
            break;
        case ModemPhase::Ready:
        case ModemPhase::Hangup:
            log_.add(QStringLiteral("modready_"));
            call(modemHooks_.modemReceive);
            break;
        case ModemPhase::None:
            break;
        }
        return;
    }
    if (buffer.count() <= 4) return;
    if (buffer.contains(kNoCarrier)) {
        call(modemHooks_.carrierLost);
        return;
    }
    // The modem's report arrives in pieces at the line's pace; looking for a frame start now
    // would cut its beginning off and it would never be recognised.
    if (endsInBeginningOf(buffer.bytes(), kNoCarrier)) return;
    if (!buffer.alignOnFrameStart() || buffer.count() < kModemFrameMinimum) return;
    if (buffer.count() > kModemFrameMinimum) {
        using namespace std::string_view_literals;
        const bool shortAnswer = buffer.contains("\x01\x01ng"sv) || buffer.contains("\x01\x01na"sv) ||
                                 buffer.contains("\x01\x01h?"sv) || buffer.contains("\x01\x01i?"sv);
        if (shortAnswer) {
            call(modemHooks_.shortAnswer);
            return;
        }
        if (buffer.contains("\x01\x01zw"sv) && keypadPort_.open) {
            buffer.clear();
            log_.add(QStringLiteral("RxZW"));
            return;
        }
        const int state = static_cast<int>(linkState_);
        if (linkState_ == LinkState::BlockRead) {
            stopResponseTimer();
            call(modemHooks_.readFrame);
        } else if (linkState_ == LinkState::EventRead) {
            stopResponseTimer();
            call(modemHooks_.eventFrame);
        } else if (state >= static_cast<int>(LinkState::Online) &&
                   state <= static_cast<int>(LinkState::UsersDelete)) {
            stopResponseTimer();
            call(modemHooks_.onlineFrame);
        } else {
            // A frame nobody waits for: step past its start and ask again at once.
            buffer.dropFront(1);
            modem_.clearSilence();
            timeOut();
        }
    }
    Q_EMIT traffic();
}

void LinkSession::onPortLost()
{
    PortSettingsRecord& record = modemLink() ? modemPort_ : keypadPort_;
    log_.add(QStringLiteral("Port ") + record.portName.toUpper() + QStringLiteral(" odłączony"));
    closePort(record);
}

// ---------------------------------------------------------------------------------------------
// Ports and connecting

bool LinkSession::openPort(PortSettingsRecord& record, bool report)
{
    ring_.clear();
    if (!record.open) {
        port_.setParity(record.parity);
        port_.setStopbits(record.stopbits);
        port_.setDatabits(record.databits);
        port_.setBaudRate(record.baudRate);
        port_.setDatabits(record.databits);
        port_.setDeviceName(record.portName);
        if (!port_.isOpen()) port_.open();
        if (port_.isOpen()) {
            record.open = true;
            port_.setDTR(record.dtr ? 1 : 0);
            port_.setRTS(record.rts ? 1 : 0);
            panelIdentified_ = false;
        }
    }
    const QString name = record.portName.toUpper();
    const bool isOpen = port_.isOpen();
    setResponseTimer(kResponseMs, isOpen, kResponseMs);
    if (isOpen)
        Q_EMIT portOpened(name);
    else
        Q_EMIT portUnavailable(name, report);
    return isOpen;
}

bool LinkSession::openKeypadPort(bool report)
{
    return openPort(keypadPort_, report);
}

void LinkSession::closeKeypadPort()
{
    closePort(keypadPort_);
}

bool LinkSession::openModemPort(bool report)
{
    return openPort(modemPort_, report);
}

void LinkSession::closeModemPort()
{
    closePort(modemPort_);
}

void LinkSession::setKeypadPort(const PortSettingsRecord& record)
{
    keypadPort_ = record;
}

void LinkSession::closePort(PortSettingsRecord& record)
{
    linkState_ = LinkState::Stop;
    // Nothing meant for this port may go out on the next one.
    cancelProbes();
    cancelWriter();
    slotSize_ = 0;
    lineHeld_ = false;
    heldRequest_.reset();
    port_.close();
    record.open = false;
    Q_EMIT portClosed();
}

void LinkSession::resetConnectState()
{
    useBasicFraming();
    keypadVersionText_.clear();
    linkState_ = LinkState::Stop;
    closePort(keypadPort_);
    ring_.clear();
    panelIdentified_ = false;
    Q_EMIT connectionReset();
}

void LinkSession::selectKeypadFraming()
{
    kpdVersionChecked_ = false;
    extendedFraming_ = true;
    newRsCount_ = 2;
}

void LinkSession::useExtendedFraming()
{
    extendedFraming_ = true;
    kpdVersionChecked_ = true;
}

void LinkSession::useBasicFraming()
{
    extendedFraming_ = false;
    kpdVersionChecked_ = true;
}

bool LinkSession::connectKeypad(const QString& portName)
{
    resetConnectState();
    selectKeypadFraming();
    useTransport(keypad_);
    keypadPort_.setPortName(portName);
    return openPort(keypadPort_, true);
}

} // namespace tolvex
