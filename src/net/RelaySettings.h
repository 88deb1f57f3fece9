#pragma once

#include <QString>

namespace tolvex {

// Where and how the TCP/IP link reaches its relay (per alarm system, from the connection
// settings).
struct RelaySettings
{
    static constexpr int kDefaultPort = 8090;

    QString host = QStringLiteral("127.0.0.1");
    int port = kDefaultPort;
    // The shared key: up to 24 characters for our relay server, up to 12 for the module.
    QString key = QStringLiteral("Q7W2E9R4T6Y1");
    // true: our relay server morvelsrv; false: the maker's Ethernet module Lanbo.
    bool relayServer = false;

    // host + ":" + port, as the status window shows the relay.
    QString serverText() const { return host + QLatin1Char(':') + QString::number(port); }
};

} // namespace tolvex
