#pragma once

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "FakeRelayStream.h"
#include "RelayCipher.h"
#include "LinkSession.h"
#include "RelayClient.h"
#include "TcpIpStatus.h"
#include "TimerService.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::test {

// The TCP/IP link as the program wires it - the session, the status model and its clients - in
// virtual time, with every client's connection a FakeRelayStream that the test answers.
struct RelayRig
{
    static constexpr std::uint8_t kModuleToken = 0x5C;

    VirtualTimerService timers;
    DiagnosticsLog log;
    FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    TcpIpStatus status{timers, session};
    std::vector<QPointer<FakeRelayStream>> streams;
    RelaySettings settings;
    int bringUps = 0;

    explicit RelayRig(bool relayServer)
    {
        settings.host = QStringLiteral("10.1.2.3");
        settings.port = 8091;
        settings.relayServer = relayServer;
        settings.key = relayServer ? QStringLiteral("5150426373") : QStringLiteral("Q7W2E9R4T6Y1");
        status.setTokenSeed(7);
        status.setStreamFactory([this] {
            auto stream = std::make_unique<FakeRelayStream>();
            streams.emplace_back(stream.get());
            return stream;
        });
        QObject::connect(&status, &TcpIpStatus::bringUpRequested, [this] { ++bringUps; });
    }

    void start() { status.start(settings); }

    FakeRelayStream& stream()
    {
        EXPECT_FALSE(streams.empty());
        EXPECT_FALSE(streams.back().isNull()) << "the latest client is gone";
        return *streams.back();
    }

    // Closed by the client, or gone with it (a stream closes when destroyed).
    bool streamClosed() const { return streams.back().isNull() || streams.back()->closed; }

    RelayCipher cipher() const
    {
        return RelayCipher(settings.relayServer ? RelayCipher::relayServerKey(settings.key)
                                                : RelayCipher::moduleKey(settings.key));
    }

    // The status lines without their date and time.
    QStringList texts() const
    {
        QStringList out;
        for (const QString& line : status.lines())
            out << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
        return out;
    }

    // The module's greeting plaintext with the given version, enciphered with `key`.
    static std::vector<std::uint8_t> moduleGreeting(const RelayCipher& cipher, const char* version,
                                                    std::uint8_t token = kModuleToken)
    {
        std::vector<std::uint8_t> plain{token, 0x01, 0x00, 'K', 'L', 'N', 'B', '0', '1', ' ', ' '};
        plain.insert(plain.end(), version, version + 4);
        plain.push_back(0xFF);
        return cipher.encipher(plain);
    }

    // Connects and greets as the relay of the rig's kind would; the client is in its data phase.
    void reachDataPhase()
    {
        start();
        stream().accept();
        if (settings.relayServer)
            stream().deliver(QByteArray("Hello!\r\n"));
        else
            stream().deliver(moduleGreeting(cipher(), "1.02"));
        ASSERT_TRUE(session.relay().connected());
    }

    // The requests the latest client sent, deciphered.
    std::vector<std::vector<std::uint8_t>> requests() { return stream().messages(cipher()); }

    // The relay answers with this plaintext.
    void reply(const std::vector<std::uint8_t>& plaintext)
    {
        stream().deliver(frameRelayMessage(cipher().encipher(plaintext)));
    }
};

} // namespace tolvex::test
