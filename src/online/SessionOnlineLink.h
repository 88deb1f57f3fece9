#pragma once

#include "OnlineLink.h"

#include <functional>

namespace tolvex {

class DiagnosticsLog;
class LinkSession;

// The online exchange's view of a live modem session: the link session for the state, the
// sends, the receive buffer and the keypad message slot; the parts around it (the troubles'
// clearing, the login, the troubles window) through the functions it is given. An unset
// function answers "nothing" (0, false, an empty message).
class SessionOnlineLink final : public OnlineLink
{
public:
    struct Parts
    {
        std::function<int()> troubleClearCounter;
        std::function<void(int)> setTroubleClearCounter;
        std::function<LinkMessage()> troubleClearMessage;
        std::function<bool()> operatorLoggedIn;
        std::function<bool()> troublesWindowShown;
    };

    SessionOnlineLink(LinkSession& session, DiagnosticsLog& log) : session_(session), log_(log) {}
    void setParts(Parts parts) { parts_ = std::move(parts); }

    LinkState linkState() const override;
    void setLinkState(LinkState state) override;
    void sendRaw(const ModemFrame& frame) override;
    void deliver(const LinkMessage& message, int bodyLength) override;
    void timeOut() override;
    void startResponseTimer() override;
    void stopResponseTimer() override;
    std::span<const std::uint8_t> receivedBytes() const override;
    void dropReceived(std::size_t count) override;
    void clearReceived() override;
    void clearModemSilence() override;
    std::optional<LinkMessage> pendingKeypadMessage() const override;
    void setPendingKeypadMessage(const LinkMessage& message) override;
    void clearPendingKeypadMessage() override;
    int troubleClearCounter() const override;
    void setTroubleClearCounter(int counter) override;
    LinkMessage troubleClearMessage() const override;
    bool panelIdentified() const override;
    bool operatorLoggedIn() const override;
    bool troublesWindowShown() const override;
    QString firmwareVersion() const override;
    void log(const QString& line) override;
    std::uint64_t sendCount() const override;

private:
    LinkSession& session_;
    DiagnosticsLog& log_;
    Parts parts_;
};

} // namespace tolvex
