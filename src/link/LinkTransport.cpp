#include "LinkTransport.h"

#include "KeypadFrame.h"
#include "LinkSession.h"
#include "ModemFrame.h"

namespace tolvex {

// ---- Keypad link ----

bool KeypadTransport::send(const LinkMessage& message)
{
    const KeypadFrame frame = buildKeypadFrame(message, session_.extendedFraming_);
    return !frame.empty() && session_.fillSlot(frame.bytes());
}

void KeypadTransport::received(std::span<const std::uint8_t> bytes)
{
    session_.feedRing(bytes, LinkSession::kScanThreshold);
}

int KeypadTransport::responseMs() const
{
    return LinkSession::kResponseMs;
}

bool KeypadTransport::reachable() const
{
    return session_.keypadPortOpen();
}

// ---- TCP/IP relay ----

bool RelayTransport::send(const LinkMessage& message)
{
    const KeypadFrame frame = buildKeypadFrame(message, session_.extendedFraming_);
    if (frame.empty() || !sink_) return false;
    sink_(frame.bytes());
    return true;
}

void RelayTransport::received(std::span<const std::uint8_t> bytes)
{
    // The relay hands over what the keypad sent in the last 250 ms at once: a smaller pending
    // count is worth a scan.
    session_.feedRing(bytes, LinkSession::kRelayScanThreshold);
}

int RelayTransport::responseMs() const
{
    return LinkSession::kResponseMs;
}

// ---- Modem ----

bool ModemTransport::send(const LinkMessage& message)
{
    // In the modem dialogue the "message" is an AT command or a dialogue frame, written as is.
    if (session_.linkState_ == LinkState::Modem) return session_.fillSlot(message.bytes());
    // The answer comes in an "ol" frame, which the dispatcher hands to the online exchange only
    // in the states from Online on; a request that sets no state of its own (a command, the
    // card ownership) would otherwise have its answer dropped as unexpected.
    if (session_.linkState_ == LinkState::Stop || session_.linkState_ == LinkState::Success)
        session_.linkState_ = LinkState::Online;
    session_.modemBuffer_.clear();
    const ModemFrame frame = buildModemFrame("OL", 0, message.bytes(), computerIdentifier_,
                                             static_cast<std::uint8_t>(session_.timers_.nowMs() & 0xFF), scrambler_);
    return !frame.empty() && session_.fillSlot(frame.bytes());
}

void ModemTransport::received(std::span<const std::uint8_t> bytes)
{
    session_.modemBuffer_.append(bytes);
    if (session_.modemBuffer_.count() > 3) session_.modemDispatch();
}

int ModemTransport::responseMs() const
{
    // An analogue call answers slower than an ISDN one.
    return session_.modemPort_.isdn() ? LinkSession::kResponseMs : LinkSession::kAnalogueModemResponseMs;
}

int ModemTransport::frameDelayMs() const
{
    // The panel's built-in modem needs a pause between frames; an external one does not.
    return externalPanelModem_ ? 0 : LinkSession::kSlowCommandDelayMs;
}

} // namespace tolvex
