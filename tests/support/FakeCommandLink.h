/*
 * Stands in for the session behind CommandLink, with no port or clock. Calls leave their trace in
 * public fields, which a test can also preset to choose the answers. The timer is only a flag, so
 * nothing expires by itself, and timeOut() counts without touching the state.
 */
#pragma once

#include "CommandLink.h"

#include <vector>

namespace tolvex::test {

// A link session that only records: what was sent, the response timer and the LinkState.
class FakeCommandLink final : public CommandLink
{
public:
    std::vector<LinkMessage> sent;
    bool acceptSends = true;
    bool timerRunning = false;
    int timeOuts = 0;
    LinkState state = LinkState::Success;
    QString firmware = QStringLiteral("104");

    bool sendMessage(const LinkMessage& message) override
    {
        // A refused message is not added to sent.
        if (!acceptSends) return false;
        sent.push_back(message);
        return true;
    }
    void startResponseTimer() override { timerRunning = true; }
    void stopResponseTimer() override { timerRunning = false; }
    LinkState linkState() const override { return state; }
    void setLinkState(LinkState s) override { state = s; }
    void timeOut() override { ++timeOuts; }
    QString firmwareVersion() const override { return firmware; }
};

inline std::vector<std::uint8_t> bytesOf(const LinkMessage& m)
{
    return {m.bytes().begin(), m.bytes().end()};
}

} // namespace tolvex::test
