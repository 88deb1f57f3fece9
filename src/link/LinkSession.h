#pragma once

#include "DiagnosticsLog.h"
#include "KeypadRing.h"
#include "KeypadScanner.h"
#include "LinkMessage.h"
#include "LinkPort.h"
#include "LinkRoute.h"
#include "LinkState.h"
#include "ModemReceiveBuffer.h"
#include "PortSettingsRecord.h"
#include "ProtocolConfig.h"
#include "TimerService.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tolvex {

// The link session: the one object through which the program talks to the panel. It sends
// messages in the framing of the active link, finds frames in the received bytes and hands each
// message to the feature that owns its command code; when an answer does not come in time it
// asks the owner of the current LinkState to repeat its request.
//
// Everything runs on the main thread. Writing is a continuation on the timer service rather
// than a thread: a send fills the single send slot and schedules the writer, so several sends
// in one turn leave only the last message to be written, whole, as the panel expects.
//
// Three link kinds share the session: the keypad link (the serial port to an LCD keypad), the
// TCP/IP link (`ipLink`: the same keypad frames through the relay client's outgoing queue) and
// the modem link (`modemLink`: ModemFrames through the serial port to a modem). The later
// features plug in through handler slots: route handlers for received messages, repeat
// handlers per LinkState, the modem hooks and the relay sink.
class LinkSession : public QObject
{
    Q_OBJECT

public:
    using MessageHandler = std::function<void(const LinkMessage& message, int bodyLength)>;
    using Action = std::function<void()>;
    using RelaySink = std::function<void(std::span<const std::uint8_t> frame)>;

    // The parts of the modem link and of the frame handlers that the modem dispatcher hands the
    // receive buffer (modemBuffer()) to. Missing hooks do nothing.
    struct ModemHooks
    {
        Action initStep;     // modem dialogue, ModemPhase Init: the initialisation step
        Action modemReceive; // modem dialogue, ModemPhase Ready or Hangup
        Action carrierLost;  // "NO CARR" arrived outside the dialogue
        Action shortAnswer;  // an "ng", "na", "h?" or "i?" frame is in the buffer
        Action readFrame;    // LinkState BlockRead: the block answer
        Action eventFrame;   // LinkState EventRead: the event block answer
        Action onlineFrame;  // LinkState 5 to 13: the online answer
        Action hangUp;       // ends a modem call when another link is chosen
    };

    static constexpr int kResponseMs = 1500;
    static constexpr int kAnalogueModemResponseMs = 4500;
    static constexpr int kSlowCommandDelayMs = 300;
    static constexpr int kProbeSpacingMs = 100;
    static constexpr std::size_t kScanThreshold = 50;
    static constexpr std::size_t kRelayScanThreshold = 20;
    static constexpr int kReadChunk = 1024;
    static constexpr int kGoodFrameCredit = 10;

    LinkSession(TimerService& timers, DiagnosticsLog& log, LinkPort& port, QObject* parent = nullptr);
    ~LinkSession() override;
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // ---- Session state, read and written by the features on the main thread ----
    LinkState linkState = LinkState::None;
    ModemPhase modemPhase = ModemPhase::None;
    // The keypad link uses the extended framing.
    bool extendedFraming = false;
    // The keypad version probe is over (answered or given up).
    bool kpdVersionChecked = true;
    // Response time-outs left before the probe gives up; 10 after each good extended frame.
    int newRsCount = 0;
    QString keypadVersionText;
    // Pacing of the keypad link: 3 while a message waits to be written, 2 after the write, one
    // less with each keypad-ready report while 1 or 2. Nothing new is sent while it is not 0.
    int keypadBusy = 0;
    bool panelIdentified = false;
    bool ipLink = false;
    bool modemLink = false;
    // Working without a connection ("Bez połączenia").
    bool offline = false;
    bool terminalOn = false;
    // Ticks of the main timer since the last send; every send clears it.
    int ticksSinceSend = 0;
    // Body length of the last message delivered (0 for single-length commands).
    int bodyLength = 0;
    // The panel's three-character firmware version, set by the identification.
    QString firmwareVersion;

    // Modem link: the panel answers through an external modem ("Modem zewn.").
    bool externalPanelModem = false;
    // Modem link: response time-outs in the dialogue (the modem link counts them modulo 16).
    int modemSilence = 0;
    // Modem link: response time-outs since the last user operation.
    int modemUserRetries = 0;
    // Modem link: the workstation's identifier, 10 hexadecimal digits.
    QString computerIdentifierText;
    ScramblerTable scrambler = ProtocolConfig::defaults().scrambler;
    // TCP/IP link: the relay client's data phase is running.
    bool tcpConnected = false;

    PortSettingsRecord keypadPort = PortSettingsRecord::keypadDefaults();
    PortSettingsRecord modemPort;

    // The automatic event reading option of the event reader, and whether the first stage of
    // the configuration reading has finished: together they decide who takes event summaries.
    void setEventAutoRead(bool on) { eventAutoRead_ = on; }
    void setFirstReadingStageDone(bool done) { firstStageDone_ = done; }
    bool eventAutoRead() const { return eventAutoRead_; }
    bool firstReadingStageDone() const { return firstStageDone_; }

    // ---- Plug-in slots ----
    void setRouteHandler(LinkRoute route, MessageHandler handler);
    // The request to repeat when the response timer expires in `state`. States without one
    // fall back to askKeypad. The handler of LinkState Online is the modem link's online poll.
    void setRepeatHandler(LinkState state, Action handler);
    void setModemHooks(ModemHooks hooks) { modemHooks_ = std::move(hooks); }
    // Receives each keypad frame sent while the TCP/IP link is active (the relay client's
    // outgoing queue, which keeps at most 255 bytes).
    void setRelaySink(RelaySink sink) { relaySink_ = std::move(sink); }

    // ---- Sending ----
    // Frames the message for the active link and fills the send slot (or hands the frame to the
    // relay sink). False when nothing could be sent: a frame beyond the slot's 255 bytes, or no
    // relay sink on the TCP/IP link.
    bool sendMessage(const LinkMessage& message);
    // A ready frame (a ModemFrame a feature built itself) into the send slot, unchanged.
    bool sendRaw(std::span<const std::uint8_t> bytes);
    bool sendSlotEmpty() const { return slotSize_ == 0; }

    // Command queued for askKeypad (one message at a time; a new one replaces it).
    void queueCommand(const LinkMessage& message) { pendingCommand_ = message; }
    const std::optional<LinkMessage>& pendingCommand() const { return pendingCommand_; }
    void clearPendingCommand() { pendingCommand_.reset(); }

    // ---- Response timer ----
    void stopResponseTimer();
    void startResponseTimer();
    void setResponseTimer(int intervalMs, bool enabled, int tag);
    bool responseTimerActive() const { return responseTimer_.isActive(); }
    std::int64_t responseTimerInterval() const { return responseTimer_.interval(); }
    int responseTimerTag() const { return responseTimerTag_; }

    // ---- Requests ----
    // The request sent when nothing else is due: keypad probe, identification request or the
    // queued command (on the modem link the online poll).
    void askKeypad();
    // Response timer expiry: falls back to the basic framing when the probe goes unanswered,
    // then repeats the request of the current state.
    void timeOut();

    // ---- Receiving ----
    // The receive dispatcher: clears and reports the terminal bit, then hands the message to
    // its route's handler.
    void deliver(LinkMessage message, int bodyLength);
    // Bytes from the TCP/IP relay into the ring, scanned from 20 pending bytes on. Main thread
    // only: the relay client hands its bytes over to it.
    void receiveRelayBytes(std::span<const std::uint8_t> bytes);
    KeypadRing& ring() { return ring_; }
    const KeypadRing& ring() const { return ring_; }
    ModemReceiveBuffer& modemBuffer() { return modemBuffer_; }

    // ---- Ports and connecting ----
    // Opens the port of the record (keypad or modem) unless its open flag says it is open;
    // sets the hints; on failure with `report` raises the error text. The response timer gets
    // 1500 ms and runs only when the port is open. True when the port is open.
    bool openPort(PortSettingsRecord& record, bool report);
    void closePort(PortSettingsRecord& record);
    bool keypadPortOpen() const { return keypadPort.open; }
    // The part of a new connection common to every link kind: framing options back to the
    // basic framing, state Stop, keypad port closed, ring emptied, panel not identified.
    void resetConnectState();
    // The keypad-link framing of a new connection: probe the keypad in the extended framing,
    // falling back after two unanswered time-outs.
    void selectKeypadFraming();
    // Connects through the keypad's RS socket on portName (first 6 characters kept).
    bool connectKeypad(const QString& portName);
    // The link button's menu: "Włącz" is offered only when neither the TCP/IP link nor the
    // modem link is active and the keypad port is closed; "Wyłącz" only while it is open.
    bool canSwitchOn() const { return !ipLink && !modemLink && !keypadPort.open; }
    bool canSwitchOff() const { return keypadPort.open; }

    // ---- What the main bar shows ----
    QString linkButtonHint() const { return linkButtonHint_; }
    QString mainHint() const { return mainHint_; }
    // 0 while no link is active; alternates between 1 and 2 with each message received.
    int linkButtonImage() const { return linkButtonImage_; }
    void setLinkButtonImage(int image);
    // The error the operator is to see (with a beep), left for the main tick to show.
    QString pendingErrorText() const { return pendingErrorText_; }
    bool beepRequested() const { return beepRequested_; }
    void clearPendingError();

Q_SIGNALS:
    void hintsChanged(const QString& linkButtonHint, const QString& mainHint);
    void linkImageChanged(int image);
    // A port did not open and the caller asked for a report: beep and show text.
    void errorRaised(const QString& text);
    // The port was closed: the main bar disables its stop button and hides the read progress.
    void portClosed();
    // A new connection starts: the model is to be cleared.
    void connectionReset();

private:
    void onRxChar(int count);
    void onPortLost();
    void feedRing(std::span<const std::uint8_t> bytes, std::size_t scanAt);
    void scanRing();
    void takeScanResult(const ScanResult& result, bool extended);
    void modemDispatch();
    void toggleLinkImage();
    void setHints(const QString& linkButton, const QString& main);

    bool fillSlot(std::span<const std::uint8_t> bytes);
    void signalWriter();
    void writerTurn();
    void writerAfterCommandDelay();
    void writerWrite();
    void cancelWriter();

    void sendProbe();
    void cancelProbes();
    void runRepeat(LinkState state);
    void onlinePoll();
    static void call(const Action& action);

    TimerService& timers_;
    DiagnosticsLog& log_;
    LinkPort& port_;
    Timer responseTimer_;
    int responseTimerTag_ = 0;

    std::array<std::uint8_t, 255> slot_{};
    std::size_t slotSize_ = 0;
    TimerId writerRun_ = 0;
    TimerId writerDelay_ = 0;
    std::array<TimerId, 2> probes_{};

    KeypadRing ring_;
    ModemReceiveBuffer modemBuffer_;
    std::optional<LinkMessage> pendingCommand_;

    std::array<MessageHandler, kLinkRouteSlots> routeHandlers_;
    std::array<Action, kLinkStateCount> repeatHandlers_;
    ModemHooks modemHooks_;
    RelaySink relaySink_;
    bool eventAutoRead_ = false;
    bool firstStageDone_ = false;

    QString linkButtonHint_;
    QString mainHint_;
    int linkButtonImage_ = 0;
    QString pendingErrorText_;
    bool beepRequested_ = false;
};

} // namespace tolvex
