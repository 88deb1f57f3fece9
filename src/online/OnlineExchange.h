#pragma once

#include "ModemFrame.h"
#include "ProtocolConfig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace tolvex {

class LinkMessage;
class LiveState;
class OnlineLink;
class SystemModel;
class TimerService;

// The seven bytes of online record 0x1A: the panel clock (BCD) and the status flags.
using KeypadStatusBlock = std::array<std::uint8_t, 7>;

// Pages of the diagnostics window that the online records write.
enum class DiagnosticsPage : std::uint8_t
{
    RxBuf,
    ZoneOutputTable, // "Tablica Z/O"
};

// Where the online exchange hands what it does not keep itself. An unset handler drops its data.
struct OnlineHandlers
{
    // Trouble bytes of records 0x86..0x89 and 0x8E, and of the carried message 84 (as 0x87).
    std::function<void(std::uint8_t type, std::span<const std::uint8_t> payload)> troubleRecord;
    // Carried trouble message 72 (the panel cleared its trouble memory).
    std::function<void(const LinkMessage& message)> troubleMessage;
    std::function<void(const KeypadStatusBlock& block)> keypadStatus;
    // Carried keypad messages: identification 34, LCD, LEDs, beeps and terminal mode.
    std::function<void(const LinkMessage& message)> keypadMessage;
    // The keypad's option P: on with message 112, off before every other carried message.
    std::function<void(bool on)> keypadOptionP;
    // A carried message whose prefix asked for the keypad's terminal mode.
    std::function<void()> terminalModeOn;
    // Message 100, a user record; its handler continues the exchange.
    std::function<void(const LinkMessage& message)> userRecord;
    // Message 110, the result of a command.
    std::function<void(const LinkMessage& message)> commandResult;
    // The panel refused the workstation's communication identifier: the "Ding" sound and the
    // warning box with this text.
    std::function<void(const QString& warning)> identifierRejected;
    // Replaces the text of a diagnostics window page.
    std::function<void(DiagnosticsPage page, const QStringList& lines)> diagnosticsPage;
};

// The modem link's online exchange: the workstation asks with an "OL" frame for one record of
// live state at a time (or carries a keypad message), and the panel answers with an "ol" frame
// holding that record or a panel message of its own. The records update the live state, the
// image's administrator bytes and the keypad status block; carried messages go to the parts that
// own their codes.
class OnlineExchange
{
public:
    static constexpr std::uint16_t kKeypadStatusRecord = 0x1A;
    static constexpr std::uint16_t kAdministratorRecord = 0x8F;

    OnlineExchange(SystemModel& model, LiveState& state, OnlineLink& link, TimerService& timers);

    void setHandlers(OnlineHandlers handlers) { handlers_ = std::move(handlers); }
    // The scrambler the panel shares; the defaults until the settings override it.
    void setScrambler(const ScramblerTable& table) { scrambler_ = table; }

    // The record type to ask for after `previous` when no keypad message is carried. After 0x1A
    // it counts the turn: with firmware "104" or later every 16th turn starts the full state
    // chain with 0x8F; other firmware starts it at 0x84 in the same turn, since it is never asked
    // for 0x8F; every other turn asks for 0x1A again.
    std::uint16_t nextOnlineType(std::uint16_t previous);

    // Builds the next "OL" request, empties the receive buffer and sends it. Returns the frame
    // sent; empty when the link's state allows no request.
    ModemFrame buildOnlineRequest();

    // Works on an "ol" answer in the receive buffer; an incomplete frame stays for the next call.
    void onOnlineFrame();

    // Handles an "ng", "h?" or "i?" answer in the receive buffer; false when none of them is
    // there complete and checked ("na" belongs to the block reader).
    bool onShortAnswer();

    const KeypadStatusBlock& keypadStatusBlock() const { return keypadStatus_; }
    std::uint16_t previousType() const { return previousType_; }

    // The warning shown when the panel refuses the workstation's identifier.
    static QString identifierRejectedText();

private:
    std::uint16_t successor(std::uint16_t type) const;
    std::uint16_t afterKeypadStatus();
    void queueTroubleClearing();
    int panelTypeCode() const;

    // The record's payload: the answer's bytes from offset 10 up to its check byte.
    void decodeRecord(std::uint8_t type, std::span<const std::uint8_t> payload);
    void decodeZoneRecord(std::uint8_t type, std::span<const std::uint8_t> payload);
    void decodeArmingModes(std::span<const std::uint8_t> payload);
    void passTroubles(std::uint8_t type, std::span<const std::uint8_t> payload);
    void showTroubleMemory(std::span<const std::uint8_t> payload);
    // Hands a carried panel message to its owner. False when the handling of the frame ends with
    // the message (a user record, whose handler continues the exchange).
    bool dispatchWrapped(std::span<const std::uint8_t> payload);
    void queueKeypadAnswer(std::uint8_t first, std::uint8_t second);

    SystemModel& model_;
    LiveState& state_;
    OnlineLink& link_;
    TimerService& timers_;
    ScramblerTable scrambler_;
    OnlineHandlers handlers_;

    std::uint16_t previousType_ = 0;
    int turnCounter_ = 0;
    KeypadStatusBlock keypadStatus_{};
};

} // namespace tolvex
