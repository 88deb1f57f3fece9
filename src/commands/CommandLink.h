#pragma once

#include "LinkMessage.h"
#include "LinkState.h"

#include <QString>

namespace tolvex {

// What the panel commands and the user requests need of the link session: send a message, run
// the response timer, move the session's LinkState and repeat a request as after a time-out.
// SessionCommandLink implements it on the session; tests implement it with a fake that records.
class CommandLink
{
public:
    virtual ~CommandLink() = default;

    // False when nothing could be sent.
    virtual bool sendMessage(const LinkMessage& message) = 0;
    virtual void startResponseTimer() = 0;
    virtual void stopResponseTimer() = 0;
    virtual LinkState linkState() const = 0;
    virtual void setLinkState(LinkState state) = 0;
    // The response time-out handling, run at once: the request of the current state is repeated.
    virtual void timeOut() = 0;
    // The panel's three-character firmware version text from its identification; empty before.
    virtual QString firmwareVersion() const = 0;
};

} // namespace tolvex
