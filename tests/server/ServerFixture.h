#pragma once

#include "FakeLinkPort.h"
#include "RelayServer.h"
#include "RelayTestClient.h"
#include "ServerLog.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tolvex::test {

// A relay server on a real loopback port, with its clock in virtual time and its serial port a
// fake one (the keypad side is injected by the test). The log goes to a file in a temporary
// folder and is collected line by line.
class ServerFixture : public ::testing::Test
{
protected:
    static constexpr char kCode[] = "5150426373";

    ServerFixture()
    {
        ensureApplication();
        settings.DPRT = freeTcpPort();
        QObject::connect(&log, &ServerLog::lineAdded, [this](const QString& line) { lines << line; });
    }

    // Starts the server as the window does when "Server Active" is ticked, and runs the first
    // tick (which opens the serial port).
    void start(bool firstTick = true)
    {
        server = std::make_unique<RelayServer>(timers, port, log, settings, nullptr);
        server->setActive(true);
        if (firstTick) timers.advanceBy(1000);
    }

    // A client that has connected and received the greeting, which offers to hold requests.
    std::unique_ptr<RelayTestClient> connectClient(const QString& code = QString::fromLatin1(kCode))
    {
        auto client = std::make_unique<RelayTestClient>(code);
        EXPECT_TRUE(client->connectTo(static_cast<quint16>(settings.DPRT)));
        EXPECT_EQ(client->greeting(), QByteArray("Hello! +HOLD\r\n"));
        spinUntil([&] { return server->clientConnected(); });
        return client;
    }

    void injectPanelBytes(int count, char value = 'k')
    {
        const QByteArray b(count, value);
        port.inject(span(b));
    }

    QString logText() const { return lines.join(QLatin1Char('\n')); }
    bool logHas(const QString& text) const { return logText().contains(text); }

    QTemporaryDir dir;
    VirtualTimerService timers;
    FakeLinkPort port{timers};
    ServerLog log{timers, dir.filePath(QStringLiteral("morvelsrv.log")), false};
    QStringList lines;
    ServerSettings settings;
    std::unique_ptr<RelayServer> server;
};

} // namespace tolvex::test
