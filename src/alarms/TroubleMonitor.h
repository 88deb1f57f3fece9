#pragma once

#include "LinkMessage.h"
#include "TroubleImage.h"

#include <QCollator>
#include <QObject>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tolvex {

class CommandLink;
class DiagnosticsLog;
class LiveState;
class SystemModel;

// What the trouble monitor needs to know about the connection.
struct TroubleHost
{
    // The logged-in operator's four packed code bytes, which every trouble request carries.
    std::function<std::array<std::uint8_t, 4>()> operatorCode;
    // Whether a request may go out now: the panel is identified and an operator is logged in.
    std::function<bool()> pollAllowed;
    // The modem link polls the trouble records through its online exchange instead.
    std::function<bool()> modemLink;
};

// The panel's troubles as the workstation knows them: the current and the memory image, filled
// from the panel's trouble messages (keypad and TCP/IP links) or trouble records (modem link);
// the trouble request with its clearing of the trouble memory; and the list the troubles window
// shows. No window: the window asks for the list and shows it.
class TroubleMonitor : public QObject
{
    Q_OBJECT

public:
    // The clearing command goes out with every 5th poll from the button on, until the panel
    // answers or the 25th poll has passed.
    static constexpr int kClearEvery = 5;
    static constexpr int kLastClearTurn = 25;
    // Panels later than "103" are asked for more every 6th request.
    static constexpr int kExtendedEvery = 6;

    TroubleMonitor(const SystemModel& model, const LiveState& live, CommandLink& link, DiagnosticsLog& log,
                   QObject* parent = nullptr);

    void setHost(TroubleHost host) { host_ = std::move(host); }

    // Messages 72, 84 and 87..94 as received, without the framing's status byte. A message with
    // a bad check is dropped and logged; the images keep what they held.
    void onTroubleMessage(const LinkMessage& message);
    // The modem link's trouble records 0x86..0x89 and 0x8E (payload only).
    void onTroubleRecord(std::uint8_t type, std::span<const std::uint8_t> payload);

    // The trouble request (or, while clearing, the clearing command) to the panel. Nothing on the
    // modem link or while no request is allowed. True when a message went out.
    bool pollTroubles();
    // "Skasuj pamięć awarii": the following polls carry the clearing command.
    void startClearing();
    // The panel answered the clearing command: no more clearing polls.
    void clearingAnswered() { clearCounter_ = 0; }
    int clearingCounter() const { return clearCounter_; }
    // The modem link's online exchange counts the clearing turns in the same counter.
    void setClearingCounter(int counter) { clearCounter_ = counter; }
    // The modem link's online exchange carries the clearing instead of the polls: the same turn
    // rule, the message queued in the keypad slot. Returns the message to carry, when it is due.
    std::optional<LinkMessage> nextModemClearing();
    // The clearing message with its check byte.
    LinkMessage clearingMessage() const;

    // Forgets what was received (another system, a new connection).
    void reset();

    // The prefix of a memory line, "PAMIĘĆ: " in the program's language: whoever reads the
    // listing (the MQTT bridge) tells the memory lines from the current ones by it.
    static QString memoryPrefix();

    struct Listing
    {
        // Sorted; the memory lines with their prefix.
        QStringList lines;
        // The memory holds a trouble that is not current (always false before firmware "104").
        bool memoryHeld = false;
    };
    // Rebuilds the zone sections from the live state, removes what is current from the memory and
    // lists both images.
    Listing refresh();

    const TroubleImage& current() const { return current_; }
    const TroubleImage& memory() const { return memory_; }
    const JammingLevels& jamming() const { return jamming_; }

Q_SIGNALS:
    // A message or record changed what may be listed: the window redraws.
    void troublesReceived();

private:
    QString firmware() const;
    bool laterFirmware() const;
    void fillFromSummary(TroubleImage& image, const LinkMessage& m, bool statusForm);
    void rebuildZoneSections();

    const SystemModel& model_;
    const LiveState& live_;
    CommandLink& link_;
    DiagnosticsLog& log_;
    TroubleHost host_;

    TroubleImage current_{};
    TroubleImage memory_{};
    JammingLevels jamming_{};
    int clearCounter_ = 0;
    int requestCounter_ = 0;
    // Alphabetical without regard to case, as an operator reads a list; made once, the list is
    // sorted after every trouble message.
    QCollator collator_;
};

} // namespace tolvex
