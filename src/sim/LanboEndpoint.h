#pragma once

#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelayWire.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace tolvex {

// How the simulated Ethernet module presents itself.
struct LanboOptions
{
    // The module's access key (the workstation's "Hasło dostępu do servera").
    QString key = QStringLiteral("Q7W2E9R4T6Y1");
    // Four characters, "X.YZ"; the workstation takes "1.01" and "1.02".
    QString version = QStringLiteral("1.02");
    // The panel behind the module is not ready: the module says so and lets the client go.
    bool notReady = false;
    // The markers of the relay protocol the module was programmed with.
    QString requestMarker = ProtocolConfig::defaults().requestMarker;
    QString moduleMarker = ProtocolConfig::defaults().moduleMarker;
};

// The maker's Ethernet module Lanbo fitted to the panel, simulated: it serves the keypad's byte
// stream over TCP to one client at a time, enciphered with the module key. A client first gets
// the 16-byte enciphered greeting (its token, the module marker and the version); then every
// request (token, request marker, keypad bytes) is answered with the token and what the keypad
// sent since the previous request. A request without the request marker - a client with another
// key - ends the connection.
class LanboEndpoint : public QObject
{
    Q_OBJECT

public:
    // Keypad output kept for the client between two requests; the oldest goes first beyond it.
    static constexpr std::size_t kMaxPending = 4096;
    // No request of the workstation is longer.
    static constexpr std::int32_t kMaxRequest = static_cast<std::int32_t>(kMaxRequestPlaintext);

    explicit LanboEndpoint(LanboOptions options, QObject* parent = nullptr);
    ~LanboEndpoint() override;

    // Port 0 picks a free port; serverPort() tells which. False with errorText() on failure.
    bool listen(const QHostAddress& address, std::uint16_t port);
    std::uint16_t serverPort() const;
    QString errorText() const { return error_; }
    bool hasClient() const { return !client_.isNull(); }

    // Keypad bytes for the client's next reply.
    void write(const QByteArray& bytes);

    // The greeting's plaintext: the token, two bytes, the module marker at characters 4 to 9,
    // two blanks, the version at characters 12 to 15, 0xFF. Not ready: the token,
    // "NOT READY" and 0xFF bytes.
    static std::array<std::uint8_t, 16> greetingPlaintext(std::uint8_t token, const LanboOptions& options);

Q_SIGNALS:
    // Keypad bytes the client sent (everything after the token and the request marker).
    void bytesIn(const QByteArray& bytes);
    void clientConnected();
    void clientDisconnected();
    // A request that did not carry the request marker closed the connection.
    void requestRefused();

private:
    void onNewConnection();
    void onClientBytes();
    void dropClient();

    LanboOptions options_;
    RelayCipher cipher_;
    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    RelayMessageReader reader_{kMaxRequest};
    std::uint8_t token_ = 0;
    std::vector<std::uint8_t> pending_;
    QString error_;
};

} // namespace tolvex
