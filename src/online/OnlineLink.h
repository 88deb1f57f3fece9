#pragma once

#include "LinkMessage.h"
#include "LinkState.h"
#include "ModemFrame.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// What the online exchange needs from the link session and the parts around it on the modem
// link. The session implements it; tests implement it with a fake whose calls only record.
class OnlineLink
{
public:
    virtual ~OnlineLink() = default;

    virtual LinkState linkState() const = 0;
    virtual void setLinkState(LinkState state) = 0;

    // Hands a ready frame to the writer.
    virtual void sendRaw(const ModemFrame& frame) = 0;
    // The receive dispatcher, for panel messages carried inside "ol" answers.
    virtual void deliver(const LinkMessage& message, int bodyLength) = 0;
    // The response time-out handler, run at once: repeats the request of the current state.
    virtual void timeOut() = 0;
    // Enables the response timer without changing its interval; restarting a running timer
    // begins a fresh interval.
    virtual void startResponseTimer() = 0;
    virtual void stopResponseTimer() = 0;

    // The modem receive buffer: the bytes held, from the oldest.
    virtual std::span<const std::uint8_t> receivedBytes() const = 0;
    // Removes the first `count` bytes (all of them when fewer are held).
    virtual void dropReceived(std::size_t count) = 0;
    virtual void clearReceived() = 0;
    // A frame start arrived: the modem link's silence counter starts again.
    virtual void clearModemSilence() = 0;

    // The keypad's one outgoing message slot, which the next online request carries.
    virtual std::optional<LinkMessage> pendingKeypadMessage() const = 0;
    virtual void setPendingKeypadMessage(const LinkMessage& message) = 0;
    virtual void clearPendingKeypadMessage() = 0;

    // The troubles window's trouble-memory clearing: its counter (0 when idle) and the clearing
    // message with its check byte.
    virtual int troubleClearCounter() const = 0;
    virtual void setTroubleClearCounter(int counter) = 0;
    virtual LinkMessage troubleClearMessage() const = 0;

    virtual bool panelIdentified() const = 0;
    virtual bool operatorLoggedIn() const = 0;
    virtual bool troublesWindowShown() const = 0;
    // The panel's three-character firmware version from its identification; empty before.
    virtual QString firmwareVersion() const = 0;

    // A line for the diagnostics log.
    virtual void log(const QString& line) = 0;

    // Requests handed to the writer so far, so that a handler's own request is not followed by
    // the exchange's next one in the same turn (the send slot keeps only the last). A link that
    // does not count answers 0 throughout.
    virtual std::uint64_t sendCount() const { return 0; }
};

} // namespace tolvex
