#pragma once

#include "CommandLink.h"

namespace tolvex {

class LinkSession;

// The commands' and user requests' view of the one link session.
class SessionCommandLink final : public CommandLink
{
public:
    explicit SessionCommandLink(LinkSession& session) : session_(session) {}

    bool sendMessage(const LinkMessage& message) override;
    void startResponseTimer() override;
    void stopResponseTimer() override;
    LinkState linkState() const override;
    void setLinkState(LinkState state) override;
    void timeOut() override;
    QString firmwareVersion() const override;

private:
    LinkSession& session_;
};

} // namespace tolvex
