#pragma once

#include "DiagnosticsLog.h"
#include "KeypadRing.h"
#include "KeypadScanner.h"
#include "LinkMessage.h"
#include "LinkPort.h"
#include "LinkRoute.h"
#include "LinkState.h"
#include "LinkTransport.h"
#include "ModemReceiveBuffer.h"
#include "PortSettingsRecord.h"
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

namespace test {
struct LinkSessionTestAccess;
}

// The link session: the one object through which the program talks to the panel. It sends
// messages in the framing of the active link, finds frames in the received bytes and hands each
// message to the feature that owns its command code; when an answer does not come in time it
// asks the owner of the current LinkState to repeat its request.
//
// Everything runs on the main thread. Writing is a continuation on the timer service rather
// than a thread: a send fills the single send slot and schedules the writer, so several sends
// in one turn leave only the last message to be written, whole, as the panel expects.
//
// Three transports share the session and its framing: the keypad link (the serial port to an
// LCD keypad), the TCP/IP relay (the same keypad frames through the relay client's outgoing
// queue) and the modem (ModemFrames through the serial port to a modem). The session drives
// the active one through the LinkTransport interface. The state of the link is private: the
// features change it through operations named for what happens (a request goes out, the panel
// identified itself, the relay's data phase began), and read it through the accessors.
class LinkSession : public QObject
{
    Q_OBJECT

public:
    using MessageHandler = std::function<void(const LinkMessage& message, int bodyLength)>;
    using Action = std::function<void()>;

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

    // ---- The active link ----
    LinkKind linkKind() const { return transport_->kind(); }
    bool ipLink() const { return linkKind() == LinkKind::Relay; }
    bool modemLink() const { return linkKind() == LinkKind::Modem; }
    // The TCP/IP relay becomes the link (the keypad port is left to the connection step to
    // close); the keypad link is chosen by connectKeypad, the modem by useModemLink.
    void useRelayLink();
    void useModemLink();
    // The keypad link without opening its port (working without a connection).
    void useKeypadLink();
    RelayTransport& relay() { return relay_; }
    const RelayTransport& relay() const { return relay_; }
    ModemTransport& modem() { return modem_; }
    const ModemTransport& modem() const { return modem_; }
    // Working without a connection ("Bez połączenia").
    bool offline() const { return offline_; }
    void setOffline(bool on) { offline_ = on; }

    // ---- What the session waits for ----
    LinkState linkState() const { return linkState_; }
    // A feature records what it waits for when it sends a request (and Success or Stop when an
    // answer ended it), so that a time-out repeats the right request.
    void setLinkState(LinkState state) { linkState_ = state; }
    ModemPhase modemPhase() const { return modemPhase_; }
    void setModemPhase(ModemPhase phase) { modemPhase_ = phase; }

    // ---- The keypad framing ----
    // The keypad link uses the extended framing.
    bool extendedFraming() const { return extendedFraming_; }
    // The keypad version probe is over (answered or given up).
    bool keypadProbeDone() const { return kpdVersionChecked_; }
    // Response time-outs left before the probe gives up; 10 after each good extended frame.
    int probeCredit() const { return newRsCount_; }
    QString keypadVersionText() const { return keypadVersionText_; }
    // The keypad-link framing of a new connection: probe the keypad in the extended framing,
    // falling back after two unanswered time-outs.
    void selectKeypadFraming();
    // The extended framing without a probe (the keypad answered it on an earlier connection).
    void useExtendedFraming();
    // The basic framing, no probe (behind the Ethernet module).
    void useBasicFraming();

    // ---- Pacing of the keypad link ----
    // 3 while a message waits to be written, 2 after the write, one less with each keypad-ready
    // report while 1 or 2. Nothing new is sent while it is not 0. Only the keypad link counts:
    // the relay and the modem do not pace by the keypad, so there it stays 0 and a reading's
    // next request goes out with its answer (over the relay: with the next poll).
    int keypadBusy() const { return keypadBusy_; }
    // The links that do not pace by the keypad's ready reports (modem, relay) send at once.
    void releaseKeypadPacing() { keypadBusy_ = 0; }
    // A reading (LinkState BlockRead or EventRead) whose turn - an answer of its own or its
    // repeat - sent nothing because the keypad had not reported ready yet has its next request
    // held back. The session runs the repeat of that state the moment a ready report brings the
    // counter to 0, instead of leaving it to the response timer (which the next connection step
    // starts, or which the reading restarted). A command queued for askKeypad goes first, as the
    // connection step sends it before the reading's request; the reading follows at the next
    // ready report. Whatever else keeps the reading back (a keypad key pressed within 5 s) still
    // does, since the reading itself refuses then.
    std::optional<LinkState> heldRequest() const { return heldRequest_; }

    // ---- The panel ----
    bool panelIdentified() const { return panelIdentified_; }
    // The panel's three-character firmware version, set by the identification.
    QString firmwareVersion() const { return firmwareVersion_; }
    void markPanelIdentified(const QString& firmwareVersion);
    // Working without a connection: the stored system stands for the panel.
    void assumePanelIdentified() { panelIdentified_ = true; }
    void forgetPanel() { panelIdentified_ = false; }
    bool terminalOn() const { return terminalOn_; }
    void setTerminalMode(bool on) { terminalOn_ = on; }
    // Body length of the last message delivered (0 for single-length commands).
    int bodyLength() const { return bodyLength_; }

    // ---- Keep-alive ----
    // One tick of the main timer without a send; true (and the count starts again) when this
    // makes `limit` quiet ticks. Every send clears the count.
    bool quietTick(int limit);
    int quietTicks() const { return ticksSinceSend_; }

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
    // The hooks set so far: the modem dialogue and the frame handlers set their own parts.
    const ModemHooks& modemHooks() const { return modemHooks_; }

    // ---- Sending ----
    // Frames the message for the active link and hands it to its transport. False when nothing
    // could be sent: a frame beyond the slot's 255 bytes, or no relay client on the TCP/IP link.
    bool sendMessage(const LinkMessage& message);
    // A ready frame (a ModemFrame a feature built itself) into the send slot, unchanged.
    bool sendRaw(std::span<const std::uint8_t> bytes);
    bool sendSlotEmpty() const { return slotSize_ == 0; }
    // Messages and frames handed to the transport so far.
    std::uint64_t sendCount() const { return sendCount_; }

    // Command queued for askKeypad (one message at a time; a new one replaces it).
    void queueCommand(const LinkMessage& message) { pendingCommand_ = message; }
    const std::optional<LinkMessage>& pendingCommand() const { return pendingCommand_; }
    void clearPendingCommand() { pendingCommand_.reset(); }

    // ---- The modem line, for the modem dialogue's hang-up ----
    // While the line is held the writer keeps the send slot: the hang-up's escape sequence owns
    // the line, and whatever was asked for meanwhile goes out when it is released.
    void holdLine(bool held);
    bool lineHeld() const { return lineHeld_; }
    // Writes straight to the port, past the send slot and without the response timer (the
    // hang-up times "+++" and "ATH" itself). False when the port is closed.
    bool writeLine(std::span<const std::uint8_t> bytes);
    void setLineDtr(bool on);
    void purgeLineInput();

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
    const PortSettingsRecord& keypadPort() const { return keypadPort_; }
    const PortSettingsRecord& modemPort() const { return modemPort_; }
    // The stored settings of the ports (the keypad port's open flag is the session's own).
    void setKeypadPort(const PortSettingsRecord& record);
    void setModemPort(const PortSettingsRecord& record) { modemPort_ = record; }
    // Opens the keypad port unless its open flag says it is open. On failure with `report`
    // the session raises portUnavailable. The response timer gets 1500 ms and runs only when
    // the port is open. True when the port is open.
    bool openKeypadPort(bool report);
    void closeKeypadPort();
    bool keypadPortOpen() const { return keypadPort_.open; }
    // The modem's port, opened by the modem link's dialogue.
    bool openModemPort(bool report);
    void closeModemPort();
    // The part of a new connection common to every link kind: framing options back to the
    // basic framing, state Stop, keypad port closed, ring emptied, panel not identified.
    void resetConnectState();
    // Connects through the keypad's RS socket on portName (first 6 characters kept).
    bool connectKeypad(const QString& portName);
    // The link button's menu: "Włącz" is offered only when neither the TCP/IP link nor the
    // modem link is active and the keypad port is closed; "Wyłącz" only while it is open.
    bool canSwitchOn() const { return !ipLink() && !modemLink() && !keypadPort_.open; }
    bool canSwitchOff() const { return keypadPort_.open; }

Q_SIGNALS:
    // The keypad port opened (name in upper case).
    void portOpened(const QString& name);
    // The keypad port did not open; `report`: the operator is to see it with a beep.
    void portUnavailable(const QString& name, bool report);
    // The port was closed: the main bar disables its stop button and hides the read progress.
    void portClosed();
    // A message or a modem frame was taken: the link indicator blinks.
    void traffic();
    // A new connection starts: the model is to be cleared.
    void connectionReset();

private:
    friend class KeypadTransport;
    friend struct test::LinkSessionTestAccess;
    friend class RelayTransport;
    friend class ModemTransport;

    void onRxChar(int count);
    void onPortLost();
    void feedRing(std::span<const std::uint8_t> bytes, std::size_t scanAt);
    void scanRing();
    void takeScanResult(const ScanResult& result, bool extended);
    void modemDispatch();
    bool openPort(PortSettingsRecord& record, bool report);
    void closePort(PortSettingsRecord& record);
    void useTransport(LinkTransport& transport);

    bool fillSlot(std::span<const std::uint8_t> bytes);
    void signalWriter();
    void writerTurn();
    void writerAfterCommandDelay();
    void writerWrite();
    void cancelWriter();

    void sendProbe();
    void cancelProbes();
    void runRepeat(LinkState state);
    // Runs a reading's turn (its answer handler or its repeat) and notes whether it left its
    // next request held back by the keypad's pacing.
    template <typename Turn>
    void readingTurn(Turn&& turn);
    // A ready report brought the counter to 0: the queued command or the held-back request.
    void sendHeldRequest();
    void onlinePoll();
    static void call(const Action& action);

    TimerService& timers_;
    DiagnosticsLog& log_;
    LinkPort& port_;
    KeypadTransport keypad_;
    RelayTransport relay_;
    ModemTransport modem_;
    LinkTransport* transport_ = &keypad_;
    Timer responseTimer_;
    int responseTimerTag_ = 0;

    LinkState linkState_ = LinkState::None;
    ModemPhase modemPhase_ = ModemPhase::None;
    bool extendedFraming_ = false;
    bool kpdVersionChecked_ = true;
    int newRsCount_ = 0;
    QString keypadVersionText_;
    int keypadBusy_ = 0;
    std::optional<LinkState> heldRequest_;
    // Messages and frames handed to the transport so far: a reading's turn that leaves it
    // unchanged sent nothing.
    std::uint64_t sendCount_ = 0;
    bool panelIdentified_ = false;
    bool offline_ = false;
    bool terminalOn_ = false;
    int ticksSinceSend_ = 0;
    int bodyLength_ = 0;
    QString firmwareVersion_;
    PortSettingsRecord keypadPort_ = PortSettingsRecord::keypadDefaults();
    PortSettingsRecord modemPort_;

    std::array<std::uint8_t, 255> slot_{};
    std::size_t slotSize_ = 0;
    TimerId writerRun_ = 0;
    TimerId writerDelay_ = 0;
    std::array<TimerId, 2> probes_{};
    bool lineHeld_ = false;

    KeypadRing ring_;
    ModemReceiveBuffer modemBuffer_;
    std::optional<LinkMessage> pendingCommand_;

    std::array<MessageHandler, kLinkRouteSlots> routeHandlers_;
    std::array<Action, kLinkStateCount> repeatHandlers_;
    ModemHooks modemHooks_;
    bool eventAutoRead_ = false;
    bool firstStageDone_ = false;
};

} // namespace tolvex
