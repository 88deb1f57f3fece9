/*
 * Forwards each call unchanged to the LinkSession and keeps no state of its own; the session is
 * held by reference, so it must outlive this object.
 */
#include "SessionCommandLink.h"

#include "LinkSession.h"

namespace tolvex {

bool SessionCommandLink::sendMessage(const LinkMessage& message)
{
    return session_.sendMessage(message);
}

void SessionCommandLink::startResponseTimer()
{
    session_.startResponseTimer();
}

void SessionCommandLink::stopResponseTimer()
{
    session_.stopResponseTimer();
}

LinkState SessionCommandLink::linkState() const
{
    return session_.linkState();
}

void SessionCommandLink::setLinkState(LinkState state)
{
    session_.setLinkState(state);
}

void SessionCommandLink::timeOut()
{
    session_.timeOut();
}

QString SessionCommandLink::firmwareVersion() const
{
    return session_.firmwareVersion();
}

} // namespace tolvex
