#pragma once

#include "LinkMessage.h"
#include "PanelLayout.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "ProgramFrameParser.h"
#include "TimerService.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

namespace tolvex {

// The LCD keypad whose RS-232 socket the workstation is plugged into.
struct KeypadOptions
{
    // A newer keypad also speaks the extended framing; an old one knows only the basic framing
    // and passes over extended frames as noise.
    bool extendedFraming = true;
    // Bytes 1..7 of its version answer (command 111). The workstation shows them as
    // decimal(byte 2) "." hex(byte 3) " " hex(byte 4) hex(byte 5) "-" hex(byte 6) "-" hex(byte 7):
    // the default reads "2.15 2019-05-14".
    std::array<std::uint8_t, 7> version{0x00, 0x02, 0x15, 0x20, 0x19, 0x05, 0x14};
};

struct PanelOptions
{
    PanelType type = kAltrina128;
    // Three digits; the workstation accepts "100" to "104" and refuses any other. Versions above
    // "103" add the schedule days byte to the user read answer and the user write request.
    QString firmware = QStringLiteral("104");
    QDate firmwareDate{2019, 3, 14};
    int language = 0; // 0 "PL", 1 "EN", ... one digit
    // The service user's code is refused with result 131 (service access blocked).
    bool serviceBlocked = false;
    // An older panel model: it identifies itself with the 5-character short form instead of the
    // 14 characters (the workstation reads it as message 44 and refuses the panel).
    bool olderPanel = false;
    QByteArray olderPanelVersion = QByteArrayLiteral("10512"); // read as "Ridan v.1.05.12"
    // The panel's communication identifier; a fresh system on the workstation stores all zero.
    std::array<std::uint8_t, 5> commIdentifier{};
    // The workstation's identifier the panel accepts over the modem; a fresh system on the
    // workstation stores all zero as well.
    std::array<std::uint8_t, 5> computerIdentifier{};
    KeypadOptions keypad;

    // The event memory at start-up: this many events of history before it, and with
    // eventRingWrapped a full round of the ring more, the newest written at start-up; without
    // either, only the restart entry.
    int eventHistory = 0;
    bool eventRingWrapped = false;
    // The new-event notification (message 26 with 13 body bytes) after each new event.
    bool eventNotifications = true;
    // Seconds of the panel clock a new event's monitoring status stays pending (0..3600).
    int eventPendingSeconds = PanelEvents::kDefaultPendingSeconds;

    // The keypad line runs at 4800 bit/s: about 480 bytes a second, sent in small bursts.
    int bytesPerSecond = 480;
    int tickMs = 40;
    // How long the keypad reports itself busy after each message it takes from the workstation.
    int busyMs = 200;
};

// A communication identifier that a fresh workstation system (all zero) does not match.
inline constexpr std::array<std::uint8_t, 5> kForeignCommIdentifier{0x13, 0x57, 0x9B, 0xDF, 0x24};

// An Altrina panel as seen through one LCD keypad's RS-232 socket: the keypad streams the
// panel's state messages without pause, paced to the line's speed, starting each frame with its
// ready/busy mark; the workstation's requests are answered in the stream ahead of the next state
// message, and new-event notifications follow the answers. The keypad status shows the clock of
// the panel's event memory. The keypad starts in the basic framing and changes to the framing of the last
// checked frame it received (the extended one only when it speaks it).
class SimulatedPanel : public QObject
{
    Q_OBJECT

public:
    SimulatedPanel(TimerService& timers, PanelOptions options, QObject* parent = nullptr);
    ~SimulatedPanel() override;

    // Bytes from the workstation, in pieces of any size.
    void receive(std::span<const std::uint8_t> bytes);

    const PanelOptions& options() const { return options_; }
    PanelLiveState& state() { return state_; }
    const PanelLiveState& state() const { return state_; }
    bool extendedFraming() const { return extended_; }
    // False for a while after each message taken from the workstation.
    bool ready() const;

    // The 14 identification characters of message 34: panel type, firmware digits, firmware
    // year, month and day, language, one blank - all as ASCII characters.
    QByteArray identification() const;
    // A message from the workstation that another way in (the modem link's "OL" frames) carried:
    // counted and answered as the keypad answers it. The answers in the order they are sent.
    std::vector<LinkMessage> answerCarried(const LinkMessage& message);

    // Messages taken from the workstation, by command code (a block read is "U").
    std::size_t receivedCount(std::uint8_t command) const;
    // Every command code taken so far with its count.
    const std::map<std::uint8_t, std::size_t>& receivedCounts() const { return received_; }
    void resetCounts();

    // The panel's memory, users and keypad behind the requests.
    PanelRequestHandler& requests() { return requests_; }
    const PanelRequestHandler& requests() const { return requests_; }

Q_SIGNALS:
    // What the keypad puts on the line, one burst per tick.
    void bytesOut(const QByteArray& bytes);
    // A checked message from the workstation, before it is acted on.
    void messageReceived(const tolvex::LinkMessage& message, bool extended);

private:
    void onFrame(const ProgramFrame& frame);
    void tick();
    QByteArray frameFor(const LinkMessage& message) const;
    LinkMessage nextMessage();
    std::vector<LinkMessage> answersTo(const LinkMessage& message);

    TimerService& timers_;
    PanelOptions options_;
    PanelLiveState state_;
    PanelRequestHandler requests_;
    ProgramFrameParser parser_;
    Timer ticker_;
    bool extended_ = false;
    std::int64_t busyUntil_ = -1;
    struct Answer
    {
        LinkMessage message;
        // The keypad's version answer exists only in the extended framing; should the
        // workstation change back to the basic framing before it is sent, it is dropped. Other
        // answers may end in bytes only the extended framing carries (basicFramingSize): the
        // basic framing sends them without.
        bool extendedOnly = false;
    };
    std::deque<Answer> answers_;
    std::vector<StateMessageKey> cycle_;
    std::size_t cyclePos_ = 0;
    std::int64_t lastTick_ = 0;
    std::int64_t credit_ = 0; // bytes the line could have carried since the last burst, x1000
    std::map<std::uint8_t, std::size_t> received_;
};

} // namespace tolvex
