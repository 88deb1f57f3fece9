#pragma once

#include "LinkSessionTestAccess.h"
#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "KeypadFrame.h"
#include "LinkSession.h"
#include "TestRing.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tolvex::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::span<const std::uint8_t> s)
{
    return Bytes(s.begin(), s.end());
}

// A basic frame as the keypad sends it: start byte (0xFE ready, 0xFF not ready), prefix,
// command and body, then the 8-bit sum.
inline Bytes basicFrame(std::uint8_t start, std::initializer_list<std::uint8_t> content)
{
    return keypadSent(start, content);
}

// An extended frame as the keypad sends it: content is [prefix] command body status.
inline Bytes extendedFrame(const Bytes& content)
{
    return bytesOf(buildKeypadFrame(LinkMessage::fromBytes(content), true).bytes());
}

// What the program writes for a message.
inline Bytes written(const Bytes& message, bool extended)
{
    return bytesOf(buildKeypadFrame(LinkMessage::fromBytes(message), extended).bytes());
}

// Idle line: bytes that hold no frame start in either framing and complete the bytes after a
// frame that the scanners look at.
inline Bytes idle(std::size_t n)
{
    return Bytes(n, 0xFF);
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Received
{
    LinkRoute route;
    Bytes message;
    int bodyLength;
};

// A session over a fake port in virtual time, with every route recorded.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
    {
        for (int r = 0; r < kLinkRouteSlots; ++r) {
            const auto route = static_cast<LinkRoute>(r);
            session.setRouteHandler(route, [this, route](const LinkMessage& m, int bodyLength) {
                received.push_back({route, bytesOf(m.bytes()), bodyLength});
            });
        }
    }

    // A keypad link on COM3 whose probe is over: basic framing, nothing pending.
    void openBasicLink()
    {
        ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
        session.useBasicFraming();
    }

    bool logHas(const QString& line) const { return log.lines().contains(line); }
    qsizetype logCount(const QString& line) const { return log.lines().count(line); }

    VirtualTimerService timers;
    DiagnosticsLog log;
    FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    std::vector<Received> received;
};

} // namespace tolvex::test
