#include "LinkSession.h"
#include "CommonTexts.h"

#include "ByteText.h"
#include "KeypadFrame.h"
#include "ModemFrame.h"

#include <algorithm>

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

QString portInactive()
{
    return QStringLiteral("Port COM nieaktywny");
}

} // namespace

LinkSession::LinkSession(TimerService& timers, DiagnosticsLog& log, LinkPort& port, QObject* parent)
    : QObject(parent), timers_(timers), log_(log), port_(port),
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
    ticksSinceSend = 0;
    keypadBusy = 3;
    if (modemLink) {
        // In the modem dialogue the "message" is an AT command or a dialogue frame, written as is.
        if (linkState == LinkState::Modem) return fillSlot(message.bytes());
        modemBuffer_.clear();
        const ModemFrame frame =
            buildModemFrame("OL", 0, message.bytes(), computerIdentifierText,
                            static_cast<std::uint8_t>(timers_.nowMs() & 0xFF), scrambler);
        return !frame.empty() && fillSlot(frame.bytes());
    }
    const KeypadFrame frame = buildKeypadFrame(message, extendedFraming);
    if (frame.empty()) return false;
    if (ipLink) {
        if (!relaySink_) return false;
        relaySink_(frame.bytes());
        return true;
    }
    return fillSlot(frame.bytes());
}

bool LinkSession::sendRaw(std::span<const std::uint8_t> bytes)
{
    ticksSinceSend = 0;
    return fillSlot(bytes);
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
    if (linkState != LinkState::Modem)
        responseTimer_.setInterval(modemLink && !modemPort.isdn() ? kAnalogueModemResponseMs : kResponseMs);
    if (modemLink && !externalPanelModem) {
        // The panel's built-in modem needs a pause between frames.
        writerDelay_ = timers_.schedule(kSlowCommandDelayMs, [this] {
            writerDelay_ = 0;
            writerWrite();
        });
        return;
    }
    writerWrite();
}

void LinkSession::writerWrite()
{
    if (!port_.isOpen() || slotSize_ == 0) return;
    startResponseTimer();
    port_.write(slot_.data(), static_cast<int>(slotSize_));
    slotSize_ = 0;
    keypadBusy = 2;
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
    if (modemLink) {
        if (linkState != LinkState::Modem && linkState != LinkState::UsersGetSelf) onlinePoll();
        return;
    }
    const bool paced = keypadBusy == 0 || !kpdVersionChecked || ipLink;
    const bool reachable = keypadPortOpen() || ipLink;
    if (!paced || !reachable) return;
    if (!kpdVersionChecked) {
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
    if (!panelIdentified) {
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
    log_.add(QStringLiteral("RS Time Out, tryb = ") + stateName(linkState));
    if (linkState == LinkState::Stop || linkState == LinkState::UsersGetSelf) {
        // The relay may simply not be connected yet; that is no reason to give up the probe.
        if (newRsCount > 0 && (!ipLink || tcpConnected)) --newRsCount;
        if (newRsCount == 0) {
            extendedFraming = false;
            kpdVersionChecked = true;
            log_.add(QStringLiteral("Check KPD Version TIMEOUT"));
        }
        if (ipLink)
            log_.add(tcpConnected ? QStringLiteral("TCP connected") : QStringLiteral("TCP NOT connected"));
    }
    if (modemLink) ++modemUserRetries;

    const int state = static_cast<int>(linkState);
    switch (linkState) {
    case LinkState::BlockRead:
    case LinkState::EventRead:
    case LinkState::Modem:
        runRepeat(linkState);
        return;
    case LinkState::Online:
        if (modemLink)
            runRepeat(linkState);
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
        const bool pollFirst =
            modemLink && ((modemUserRetries < kShortOnlineRetries &&
                           (linkState == LinkState::UsersGetSelf || linkState == LinkState::UsersPutLocks ||
                            linkState == LinkState::UsersChange || linkState == LinkState::UsersDelete)) ||
                          (modemUserRetries < kCreateOnlineRetries && linkState == LinkState::UsersCreate));
        if (pollFirst)
            onlinePoll();
        else
            runRepeat(linkState);
        return;
    }
    askKeypad();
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
        const std::span<const std::uint8_t> got(chunk.data(), static_cast<std::size_t>(n));
        if (modemLink)
            modemBuffer_.append(got);
        else
            feedRing(got, kScanThreshold);
    }
    if (modemLink && modemBuffer_.count() > 3) modemDispatch();
}

void LinkSession::receiveRelayBytes(std::span<const std::uint8_t> bytes)
{
    feedRing(bytes, kRelayScanThreshold);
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
        if (ring_.pending() >= scanAt) scanRing();
    }
}

void LinkSession::scanRing()
{
    for (int pass = 0; pass < kMaxScanPasses; ++pass) {
        const bool extended = extendedFraming;
        const ScanResult result =
            extended ? scanExtended(ring_.bytes(), ring_.readPos(), ring_.pending())
                     : scanBasic(ring_.bytes(), ring_.readPos(), ring_.pending(), firmwareVersion);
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
    if (goodFrame && extended) newRsCount = kGoodFrameCredit;
    if (goodFrame && result.keypadReady && (keypadBusy == 1 || keypadBusy == 2)) --keypadBusy;
    if (result.kind == ScanKind::KeypadVersion) {
        keypadVersionText = result.keypadVersionText.left(255);
        kpdVersionChecked = true;
        log_.add(QStringLiteral("KPD VER: ") + keypadVersionText);
        return;
    }
    if (result.kind != ScanKind::Message) return;
    if (extended)
        log_.add(QStringLiteral("--NEW-RS------>") + hexText(result.message.command()) +
                 QStringLiteral(" / ") + QString::number(result.status & 63));
    deliver(result.message, result.bodyLength);
}

void LinkSession::deliver(LinkMessage message, int bodyLengthOfMessage)
{
    if (message.empty()) return;
    if (message.command() & kTerminalBit) {
        terminalOn = true;
        log_.add(QStringLiteral("TERMINAL ON"));
        message.setCommand(message.command() & ~kTerminalBit);
    }
    bodyLength = bodyLengthOfMessage;
    const std::uint8_t code = message.command();
    const LinkRoute route =
        routeFor(code, RouteContext{bodyLengthOfMessage, linkState, !eventAutoRead_ && firstStageDone_});
    if (route == LinkRoute::Unrouted) {
        log_.add(QStringLiteral("_____________RX:_____") + hexText(code));
    } else if (route != LinkRoute::Ignored) {
        const MessageHandler& handler = routeHandlers_[static_cast<std::size_t>(route)];
        if (handler) handler(message, bodyLengthOfMessage);
    }
    // Over the modem every answer is followed by the next poll.
    if (modemLink) askKeypad();
    toggleLinkImage();
}

void LinkSession::modemDispatch()
{
    ModemReceiveBuffer& buffer = modemBuffer_;
    if (linkState == LinkState::Modem) {
        // Everything is the modem's dialogue now.
        switch (modemPhase) {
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
    if (buffer.contains("\r\nNO CARR")) {
        call(modemHooks_.carrierLost);
        return;
    }
    if (!buffer.alignOnFrameStart() || buffer.count() < kModemFrameMinimum) return;
    if (buffer.count() > kModemFrameMinimum) {
        using namespace std::string_view_literals;
        const bool shortAnswer = buffer.contains("\x01\x01ng"sv) || buffer.contains("\x01\x01na"sv) ||
                                 buffer.contains("\x01\x01h?"sv) || buffer.contains("\x01\x01i?"sv);
        if (shortAnswer) {
            call(modemHooks_.shortAnswer);
            return;
        }
        if (buffer.contains("\x01\x01zw"sv) && keypadPort.open) {
            buffer.clear();
            log_.add(QStringLiteral("RxZW"));
            return;
        }
        const int state = static_cast<int>(linkState);
        if (linkState == LinkState::BlockRead) {
            stopResponseTimer();
            call(modemHooks_.readFrame);
        } else if (linkState == LinkState::EventRead) {
            stopResponseTimer();
            call(modemHooks_.eventFrame);
        } else if (state >= static_cast<int>(LinkState::Online) &&
                   state <= static_cast<int>(LinkState::UsersDelete)) {
            stopResponseTimer();
            call(modemHooks_.onlineFrame);
        } else {
            // A frame nobody waits for: step past its start and ask again at once.
            buffer.dropFront(1);
            modemSilence = 0;
            timeOut();
        }
    }
    toggleLinkImage();
}

void LinkSession::onPortLost()
{
    PortSettingsRecord& record = modemLink ? modemPort : keypadPort;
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
            panelIdentified = false;
        }
    }
    const QString name = record.portName.toUpper();
    const bool isOpen = port_.isOpen();
    if (isOpen) {
        setHints(QStringLiteral("Port ") + name + QStringLiteral(" aktywny"),
                 offline ? offlineTitle() : QStringLiteral("Tolvex na ") + name);
    } else {
        setHints(portInactive(), mainHint_);
        if (report) {
            pendingErrorText_ =
                QStringLiteral("Port ") + name + QStringLiteral(" niedostępny lub już w użyciu. ");
            beepRequested_ = true;
            Q_EMIT errorRaised(pendingErrorText_);
        }
    }
    setResponseTimer(kResponseMs, isOpen, kResponseMs);
    return isOpen;
}

void LinkSession::closePort(PortSettingsRecord& record)
{
    linkState = LinkState::Stop;
    // Nothing meant for this port may go out on the next one.
    cancelProbes();
    cancelWriter();
    slotSize_ = 0;
    port_.close();
    record.open = false;
    setHints(portInactive(), offline ? offlineTitle() : QStringLiteral("Tolvex"));
    Q_EMIT portClosed();
}

void LinkSession::resetConnectState()
{
    extendedFraming = false;
    keypadVersionText.clear();
    kpdVersionChecked = true;
    linkState = LinkState::Stop;
    closePort(keypadPort);
    ring_.clear();
    panelIdentified = false;
    Q_EMIT connectionReset();
}

void LinkSession::selectKeypadFraming()
{
    kpdVersionChecked = false;
    extendedFraming = true;
    newRsCount = 2;
}

bool LinkSession::connectKeypad(const QString& portName)
{
    resetConnectState();
    selectKeypadFraming();
    ipLink = false;
    if (modemLink) {
        call(modemHooks_.hangUp);
        modemLink = false;
        modemPort.open = false;
    }
    keypadPort.setPortName(portName);
    return openPort(keypadPort, true);
}

// ---------------------------------------------------------------------------------------------
// What the main bar shows

void LinkSession::setHints(const QString& linkButton, const QString& main)
{
    linkButtonHint_ = linkButton;
    mainHint_ = main;
    Q_EMIT hintsChanged(linkButtonHint_, mainHint_);
}

void LinkSession::setLinkButtonImage(int image)
{
    if (image == linkButtonImage_) return;
    linkButtonImage_ = image;
    Q_EMIT linkImageChanged(image);
}

void LinkSession::toggleLinkImage()
{
    setLinkButtonImage(linkButtonImage_ == 1 ? 2 : 1);
}

void LinkSession::clearPendingError()
{
    pendingErrorText_.clear();
    beepRequested_ = false;
}

} // namespace tolvex
