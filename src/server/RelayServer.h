#pragma once

#include "RelayCipher.h"
#include "RelayWire.h"
#include "ServerSettings.h"
#include "ServerTexts.h"
#include "TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace tolvex {

class LinkPort;
class ServerLog;
class ServerSettingsFile;

// The relay server morvelsrv without its window: it owns the keypad's serial port and serves
// its byte stream to one TCP client at a time. The client's requests (length-prefixed,
// enciphered with the key derived from the access code) carry keypad bytes for the port; each
// valid request is answered with everything the port delivered since the previous answer.
//
// Everything runs on the thread that owns the server (the main thread): the listening socket,
// the client's socket and the serial port all report through the event loop. The panel buffer
// is therefore filled and emptied on one thread and needs no lock, and bytes that arrive from
// the port while an answer is built wait in the port until the answer has been sent: they
// belong to the next answer by construction.
//
// The greeting offers to hold requests (RelayWire.h). A request with the hold token that finds
// the panel buffer empty waits for the keypad, at most kHoldMs: the port then reports every
// arrival instead of its batches, and the first bytes answer the request. The port goes back to its
// batches at the next ordinary request, so a client at rest (and every older client, which never
// asks) costs what it always did. A request that comes while another is held answers the held one
// first: there is never more than one, and replies keep the order of their requests.
//
// Limits against hostile or broken peers (none of them ever touches the served client):
// - a request may be at most kMaxRequestLength (512) bytes; a valid request is never longer
//   than 255, so a length prefix that is negative or larger ends that connection at once,
//   before anything of that size is allocated;
// - a connection that completes no request for the idle limit (30 s unless set otherwise) is
//   dropped; that covers a peer that sends nothing after connecting and one that stops
//   halfway through a request;
// - the socket reads at most kSocketReadBuffer bytes ahead of the server, and of those the
//   server keeps only an unfinished request (at most 516 bytes) between reads, so a peer that
//   floods the server holds no more memory than that;
// - a refused connection ("Server Busy!") is closed at once; if the goodbye cannot be
//   delivered it is cut off after the idle limit;
// - TCP keep-alive runs on every accepted connection, so a client whose machine vanished
//   without closing is noticed by the system.
class RelayServer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int32_t kMaxRequestLength = 512;
    static constexpr std::int64_t kDefaultIdleLimitMs = 30000;
    static constexpr qint64 kSocketReadBuffer = 4096;
    static constexpr int kPanelBufferCapacity = 32768;
    // The client fetches every 250 ms; more than this unfetched means nobody is fetching.
    static constexpr int kPanelBufferLimit = 500;
    static constexpr int kOverflowLimit = 10;
    static constexpr int kDataTicks = 5;
    // The port wakes the server once this many bytes have gathered (about a quarter of a
    // second of a keypad's stream); the server also reads what is there at every request and
    // every tick, so no byte waits longer than that and a steady stream costs a few wake-ups
    // a second instead of one every few bytes.
    static constexpr int kSerialReceiveBatch = 128;

    enum class ClientStatus
    {
        NoConnections,
        Connected,
        Disconnected
    };
    enum class PortStatus
    {
        Closed,
        Active,
        NotAvailable
    };
    enum class DataStatus
    {
        NoDataYet,
        Receiving,
        Silent
    };

    // The port is opened by the once-a-second tick as "COM" + CPNR; its owner has set how port
    // names map to devices. `store` (may be null) receives the settings whenever they are to be
    // kept.
    RelayServer(TimerService& timers, LinkPort& port, ServerLog& log, const ServerSettings& settings,
                ServerSettingsFile* store, QObject* parent = nullptr);
    ~RelayServer() override;

    // The three characters by which a correctly deciphered request is recognised.
    void setRequestMarker(const QString& marker);
    void setIdleLimitMs(std::int64_t ms) { idleLimitMs_ = ms; }

    // "Server Active": starts or stops the TCP server and the once-a-second tick. With
    // remember set the choice becomes "srvract" and the settings are stored; a server run as
    // a service is active without changing what the window will start with.
    void setActive(bool on, bool remember = true);
    bool isActive() const { return active_; }
    bool isListening() const;

    // Takes effect at the next start of the TCP server; values outside 1000..9999 are ignored.
    void setServerPort(int port);
    // The cipher follows the new code at once.
    void setAccessCode(const QString& code);
    // Closes the port; the tick opens the new one (within a second while the server is active).
    void setComPortNumber(int number);
    void setLanguage(int language);
    void storeSettings();

    const ServerSettings& settings() const { return settings_; }
    const ServerTexts& texts() const { return serverTexts(settings_.LNG); }

    bool clientConnected() const { return client_ != nullptr; }
    std::int32_t requestCount() const { return requestCount_; }
    std::uint16_t overflowCount() const { return overflowCount_; }
    int dataTicks() const { return dataTicks_; }
    qsizetype panelBufferSize() const { return panelBuffer_.size(); }

    ClientStatus clientStatus() const { return clientStatus_; }
    PortStatus portStatus() const { return portStatus_; }
    DataStatus dataStatus() const { return dataStatus_; }
    // The status texts in the current language, as the window shows them.
    QString clientStatusText() const;
    QString portStatusText() const;
    QString dataStatusText() const;

Q_SIGNALS:
    void activeChanged(bool active);
    void clientStatusChanged();
    void requestCountChanged(std::int32_t count);
    void portStatusChanged();
    void dataStatusChanged();
    void languageChanged();

private:
    enum class Ending
    {
        Graceful,
        Abort
    };

    void startServer();
    void stopServer();
    void listen();
    void onNewConnection();
    void serve(QTcpSocket* socket);
    void refuseBusy(QTcpSocket* socket);
    void onClientData();
    // Handles one request; false when the session is to end.
    bool handleRequest(const std::vector<std::uint8_t>& ciphertext);
    // Answers at once, or holds the request while the panel buffer is empty.
    void replyOrHold();
    void reply();
    void endHold();
    void setReceiveBatch(int bytes);
    void endSession(Ending how);
    void retire(QTcpSocket* socket, Ending how);
    void scheduleIdleCheck(std::int64_t delayMs);
    void checkIdle();

    // Takes what the port holds into the panel buffer. Only an event of its own (the port's
    // signal, the tick) may restart the TCP server on overflow; a request being answered may not.
    void collectSerial(bool mayRestart);
    void onPanelBufferOverflow(bool mayRestart);
    void onTick();

    void setClientStatus(ClientStatus status);
    void setPortStatus(PortStatus status);
    void setDataStatus(DataStatus status);
    QString peerText(const QTcpSocket& socket) const;

    TimerService& timers_;
    LinkPort& port_;
    ServerLog& log_;
    ServerSettingsFile* store_;
    ServerSettings settings_;
    std::unique_ptr<RelayCipher> cipher_;
    QByteArray requestMarker_;
    std::int64_t idleLimitMs_ = kDefaultIdleLimitMs;

    bool active_ = false;
    QTcpServer* server_ = nullptr;
    QTcpSocket* client_ = nullptr;
    QString clientAddress_;
    RelayMessageReader reader_{kMaxRequestLength};
    std::int64_t lastRequestMs_ = 0;
    TimerId idleCheck_ = 0;
    bool held_ = false;
    TimerId holdEnd_ = 0;
    int receiveBatch_ = 0;

    QByteArray panelBuffer_;
    std::int32_t requestCount_ = 0;
    std::uint16_t overflowCount_ = 0;
    int dataTicks_ = 0;
    Timer tick_;

    ClientStatus clientStatus_ = ClientStatus::NoConnections;
    PortStatus portStatus_ = PortStatus::Closed;
    DataStatus dataStatus_ = DataStatus::NoDataYet;
};

} // namespace tolvex
