#pragma once

#include <QString>

namespace tolvex {

// What the relay server keeps per installation, under the value names it has always used.
struct ServerSettings
{
    static constexpr int kDefaultServerPort = 8090;
    static constexpr int kMinServerPort = 1000;
    static constexpr int kMaxServerPort = 9999;
    static constexpr int kMinComNumber = 1;
    static constexpr int kMaxComNumber = 10;
    static inline const QString kDefaultAccessCode = QStringLiteral("5150426373");

    int DPRT = kDefaultServerPort;         // TCP port the server listens on
    QString DataPath = kDefaultAccessCode; // access code; the cipher key is derived from it
    int CPNR = 1;                          // serial port number: the port is "COM" + CPNR
    bool srvract = false;                  // "Server Active" as the operator left it
    int LNG = 0;                           // language: 0 English, 2 German, any other Polish

    QString comPortName() const { return QStringLiteral("COM%1").arg(CPNR); }

    friend bool operator==(const ServerSettings&, const ServerSettings&) = default;
};

} // namespace tolvex
