#pragma once

#include "LiveState.h"
#include "ModemFrame.h"
#include "OnlineExchange.h"
#include "OnlineLink.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::test {

using Bytes = std::vector<std::uint8_t>;

// The session side of the online exchange as plain state: every call is recorded in `calls` in
// the order it came, so a test can check what happened before what.
class FakeOnlineLink : public OnlineLink
{
public:
    int state = static_cast<int>(LinkState::Online); // the state number, as the tests write it
    Bytes buffer;
    std::vector<ModemFrame> sent;
    std::vector<std::pair<LinkMessage, int>> delivered;
    std::optional<LinkMessage> pending;
    int clearCounter = 0;
    LinkMessage clearMessage = LinkMessage::fromBytes(Bytes{'H', 'C', 'l', 'r', 'M', 'T', 1, 2, 3, 4, 0x93});
    bool identified = true;
    bool loggedIn = true;
    bool troublesShown = false;
    QString firmware = QStringLiteral("104");
    QStringList logs;
    std::vector<std::string> calls;

    LinkState linkState() const override { return static_cast<LinkState>(state); }
    void setLinkState(LinkState s) override { state = static_cast<int>(s); }
    void sendRaw(const ModemFrame& frame) override
    {
        sent.push_back(frame);
        calls.emplace_back("send");
    }
    void deliver(const LinkMessage& message, int bodyLength) override
    {
        delivered.emplace_back(message, bodyLength);
        calls.emplace_back("deliver");
    }
    void timeOut() override { calls.emplace_back("timeOut"); }
    void startResponseTimer() override { calls.emplace_back("start"); }
    void stopResponseTimer() override { calls.emplace_back("stop"); }
    std::span<const std::uint8_t> receivedBytes() const override { return buffer; }
    void dropReceived(std::size_t count) override
    {
        buffer.erase(buffer.begin(),
                     buffer.begin() + static_cast<std::ptrdiff_t>(std::min(count, buffer.size())));
    }
    void clearReceived() override
    {
        buffer.clear();
        calls.emplace_back("clear");
    }
    void clearModemSilence() override { calls.emplace_back("silence"); }
    std::optional<LinkMessage> pendingKeypadMessage() const override { return pending; }
    void setPendingKeypadMessage(const LinkMessage& message) override { pending = message; }
    void clearPendingKeypadMessage() override { pending.reset(); }
    int troubleClearCounter() const override { return clearCounter; }
    void setTroubleClearCounter(int counter) override { clearCounter = counter; }
    LinkMessage troubleClearMessage() const override { return clearMessage; }
    bool panelIdentified() const override { return identified; }
    bool operatorLoggedIn() const override { return loggedIn; }
    bool troublesWindowShown() const override { return troublesShown; }
    QString firmwareVersion() const override { return firmware; }
    void log(const QString& line) override { logs.append(line); }

    int count(const std::string& call) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// The model, live state, fake session and exchange wired together, on an Altrina 128 by default.
struct OnlineRig
{
    SystemModel model;
    LiveState live{model};
    FakeOnlineLink link;
    VirtualTimerService timers;
    OnlineExchange exchange{model, live, link, timers};
    const ScramblerTable& table = ProtocolConfig::defaults().scrambler;

    // Sends one poll and returns the record type it asked for (the unscrambled code byte).
    int pollType()
    {
        const ModemFrame frame = exchange.buildOnlineRequest();
        if (frame.empty()) return -1;
        Bytes plain(frame.bytes().begin(), frame.bytes().end());
        unscramble(plain, table);
        return plain[6];
    }
};

// A panel answer as the panel builds it: 0x01 0x01, tag, seed 0, count, code, identifier bytes,
// data, XOR check, 0xFF, then scrambled with `seed`.
inline Bytes panelFrame(const char* tag, std::uint8_t count, std::uint8_t code, const Bytes& data,
                        std::uint8_t seed, const ScramblerTable& table = ProtocolConfig::defaults().scrambler)
{
    const Bytes head{0x01,
                     0x01,
                     static_cast<std::uint8_t>(tag[0]),
                     static_cast<std::uint8_t>(tag[1]),
                     0,
                     count,
                     code,
                     0xA1,
                     0xB2,
                     0xC3};
    Bytes f(head.size() + data.size() + 2);
    std::copy(head.begin(), head.end(), f.begin());
    std::copy(data.begin(), data.end(), f.begin() + static_cast<std::ptrdiff_t>(head.size()));
    const std::size_t checkAt = f.size() - 2;
    for (std::size_t i = 0; i < checkAt; ++i)
        f[checkAt] ^= f[i];
    f[checkAt + 1] = 0xFF;
    scramble(f, seed, table);
    return f;
}

// An "ol" record answer (count 0, the record type in the code byte).
inline Bytes recordFrame(std::uint8_t type, const Bytes& payload, std::uint8_t seed = 0x5A)
{
    return panelFrame("ol", 0, type, payload, seed);
}

// An "ol" answer carrying a panel message.
inline Bytes wrappedFrame(const Bytes& message, std::uint8_t seed = 0x5A)
{
    return panelFrame("ol", static_cast<std::uint8_t>(message.size()), 0, message, seed);
}

} // namespace tolvex::test
