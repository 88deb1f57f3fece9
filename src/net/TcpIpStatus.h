#pragma once

#include "ProtocolConfig.h"
#include "RelaySettings.h"
#include "RelayStream.h"
#include "TimerService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tolvex {

class LinkSession;
class RelayClient;

// The TCP/IP link's side of the program, without widgets: what the status window ("TCP/IP
// client status") shows - the relay, the activity sign, the status lines - together with the
// outgoing queue the session fills, the 3-second timer that keeps a client running while the
// TCP/IP link is active, and the one client (RelayClient) it starts. The window (RelayStatusWindow) binds
// to its signals.
//
// Everything runs on the main thread: the session appends frames to the queue through its relay
// sink, the client takes the queue when it builds a request and hands reply bytes straight to
// the session's ring, each inside one callback, so nothing is shared between threads.
class TcpIpStatus : public QObject
{
    Q_OBJECT

public:
    using StreamFactory = std::function<std::unique_ptr<RelayStream>()>;

    static constexpr int kRetryMs = 3000;
    static constexpr std::size_t kQueueSize = 255;
    // The status lines kept; older ones are dropped so that a relay that stays away for weeks
    // (a line every few seconds) cannot fill the memory.
    static constexpr int kMaxLines = 1000;

    // Binds itself to the session: its relay sink fills the queue, the client's data phase sets
    // and clears the relay transport's connected flag, reply bytes go to session.receiveRelayBytes.
    TcpIpStatus(TimerService& timers, LinkSession& session, QObject* parent = nullptr);
    ~TcpIpStatus() override;

    // ---- Set-up ----
    // Streams for the clients; the program's default is a TCP socket.
    void setStreamFactory(StreamFactory factory) { streamFactory_ = std::move(factory); }
    // The request and module markers (the settings' "protocol" group may override them).
    void setProtocol(const ProtocolConfig& protocol) { protocol_ = protocol; }
    // While this holds, "!" does not bring the window up (the systems dialog is in front).
    void setSystemsDialogShowing(std::function<bool()> showing)
    {
        systemsDialogShowing_ = std::move(showing);
    }
    // Seeds the token generator of every client from now on; unset, each client gets a fresh
    // random seed.
    void setTokenSeed(std::optional<std::uint32_t> seed) { tokenSeed_ = seed; }

    // ---- Control ----
    // The connect action of the TCP/IP link: empties the queue, sets the session's ipLink,
    // starts the retry timer and its first tick at once. A client still running from before
    // is stopped first.
    void start(const RelaySettings& settings);
    // Closes the connection, stops the client and the timer, clears the list.
    void stop();
    // The timer's tick: a new client when none runs and the TCP/IP link is active.
    void startClient();

    bool clientRunning() const { return clientRunning_; }
    bool timerActive() const { return retryTimer_.isActive(); }
    const RelaySettings& settings() const { return settings_; }
    // The running client, or nullptr.
    const RelayClient* client() const { return client_.get(); }

    // ---- Outgoing queue ----
    // Appends as much of the frame as fits in 255 bytes; the rest is cut off.
    void queueFrame(std::span<const std::uint8_t> frame);
    std::vector<std::uint8_t> takeQueue();
    std::size_t queuedBytes() const { return queue_.size(); }

    // ---- What the window shows ----
    QString serverText() const { return serverText_; }
    QString sign() const { return sign_; }
    const QStringList& lines() const { return lines_; }
    // A status text as the client hands it over: "!" brings the window up, "" advances the
    // activity sign, any other text becomes a line "date time: text".
    void log(const QString& text);
    // "\", "|", "/", "-" in turn; any other sign starts again at "\".
    static QString nextSign(const QString& sign);
    // The date and time that begin a status line.
    static QString lineTime(const QDateTime& dateTime);

    static QString connectingText() { return tr("Łączę z serwerem..."); }

Q_SIGNALS:
    void serverTextChanged(const QString& text);
    void signChanged(const QString& sign);
    void lineAdded(const QString& line);
    // The oldest line went (beyond kMaxLines).
    void firstLineRemoved();
    void linesCleared();
    void bringUpRequested();

private:
    void setSign(const QString& sign);
    void onClientFinished();

    TimerService& timers_;
    LinkSession& session_;
    StreamFactory streamFactory_;
    ProtocolConfig protocol_;
    std::function<bool()> systemsDialogShowing_;
    std::optional<std::uint32_t> tokenSeed_;
    RelaySettings settings_;
    Timer retryTimer_;

    std::unique_ptr<RelayClient> client_;
    // Ended clients wait here for the next turn: one may end inside its own callback.
    std::vector<std::unique_ptr<RelayClient>> retired_;
    TimerId reap_ = 0;
    bool clientRunning_ = false;

    std::vector<std::uint8_t> queue_;
    QString serverText_;
    QString sign_;
    QStringList lines_;
};

} // namespace tolvex
