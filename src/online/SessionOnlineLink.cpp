/*
 * Adapts the link session to the interface the online exchange calls, forwarding each call without
 * keeping protocol state here. Link state, sends, timers, the receive buffer and the outgoing
 * keypad message go to session_, and log lines go to log_. Trouble clearing, login and window
 * state come from the functions in parts_, which are tested at the moment of each call, so
 * setParts may run after construction. The session and the log are held by reference and must
 * outlive this object.
 */
#include "SessionOnlineLink.h"

#include "DiagnosticsLog.h"
#include "LinkSession.h"

#include <algorithm>

namespace tolvex {

LinkState SessionOnlineLink::linkState() const
{
    return session_.linkState();
}

void SessionOnlineLink::setLinkState(LinkState state)
{
    session_.setLinkState(state);
}

void SessionOnlineLink::sendRaw(const ModemFrame& frame)
{
    session_.sendRaw(frame.bytes());
}

void SessionOnlineLink::deliver(const LinkMessage& message, int bodyLength)
{
    session_.deliver(message, bodyLength);
}

void SessionOnlineLink::timeOut()
{
    session_.timeOut();
}

void SessionOnlineLink::startResponseTimer()
{
    session_.startResponseTimer();
}

void SessionOnlineLink::stopResponseTimer()
{
    session_.stopResponseTimer();
}

std::span<const std::uint8_t> SessionOnlineLink::receivedBytes() const
{
    // The span owns no bytes: finish with it before dropReceived or clearReceived changes the
    // buffer.
    return session_.modemBuffer().bytes();
}

void SessionOnlineLink::dropReceived(std::size_t count)
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    // Callers may ask for more than is held, so the count is clamped: 20 asked with 12 held drops
    // 12.
    buffer.dropFront(std::min(count, buffer.count()));
}

void SessionOnlineLink::clearReceived()
{
    session_.modemBuffer().clear();
}

void SessionOnlineLink::clearModemSilence()
{
    session_.modem().clearSilence();
}

std::optional<LinkMessage> SessionOnlineLink::pendingKeypadMessage() const
{
    return session_.pendingCommand();
}

void SessionOnlineLink::setPendingKeypadMessage(const LinkMessage& message)
{
    session_.queueCommand(message);
}

void SessionOnlineLink::clearPendingKeypadMessage()
{
    session_.clearPendingCommand();
}

int SessionOnlineLink::troubleClearCounter() const
{
    return parts_.troubleClearCounter ? parts_.troubleClearCounter() : 0;
}

void SessionOnlineLink::setTroubleClearCounter(int counter)
{
    if (parts_.setTroubleClearCounter) parts_.setTroubleClearCounter(counter);
}

LinkMessage SessionOnlineLink::troubleClearMessage() const
{
    return parts_.troubleClearMessage ? parts_.troubleClearMessage() : LinkMessage();
}

bool SessionOnlineLink::panelIdentified() const
{
    return session_.panelIdentified();
}

bool SessionOnlineLink::operatorLoggedIn() const
{
    // The function is tested first because calling an empty std::function throws.
    return parts_.operatorLoggedIn && parts_.operatorLoggedIn();
}

bool SessionOnlineLink::troublesWindowShown() const
{
    return parts_.troublesWindowShown && parts_.troublesWindowShown();
}

QString SessionOnlineLink::firmwareVersion() const
{
    return session_.firmwareVersion();
}

std::uint64_t SessionOnlineLink::sendCount() const
{
    return session_.sendCount();
}

void SessionOnlineLink::log(const QString& line)
{
    log_.add(line);
}

} // namespace tolvex
