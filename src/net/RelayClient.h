#pragma once

#include "ProtocolConfig.h"
#include "RelayCipher.h"
#include "RelaySettings.h"
#include "RelayStream.h"
#include "RelayWire.h"
#include "TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace tolvex {

// One connection of the TCP/IP link to its relay (our relay server or the Lanbo module): the
// connect, the greeting of the relay's kind, then the data phase, in which every 250 ms the
// queued keypad bytes go out as one enciphered request and the relay's reply brings what the
// keypad sent. A client lives for one connection; whatever ends it (an error, a refusal, stop)
// it reports `finished` once and does nothing more, and the status model starts the next one.
//
// A relay server whose greeting offers to hold requests (RelayWire.h) is not left waiting for the
// cycle while the panel is being asked something: a frame queued while no request is out leaves
// at once, and for kFollowUpMs after a request that carried a frame the next request follows each
// reply at once - the server holds it until the keypad has sent something, so the answer comes
// back as soon as the panel has given it, and the client waits in its socket, not in a loop. At
// rest (nothing sent for kFollowUpMs) the cycle is the 250 ms one with ordinary tokens, exactly as
// with an older server, with which and with the Lanbo module the client keeps that cycle always.
// Either way there is never more than one request without its reply.
//
// It runs on the main thread, driven by the stream's signals and the TimerService; it never
// blocks. The outgoing queue and the session's ring are therefore touched by one thread only:
// the queue is taken whole at the moment a request is built, and a reply's bytes are handed to
// the ring at the moment it is deciphered, so no byte can be lost or delivered twice between
// them and no lock is needed.
class RelayClient : public QObject
{
    Q_OBJECT

public:
    // What the client hands over to its owner. Every hook is optional. The owner must not
    // destroy the client from inside a hook: finished may come from within the client's own
    // stream or timer callbacks.
    struct Hooks
    {
        // A status text for the status window; "!" (bring the window up) and "" (advance the
        // activity sign) included.
        std::function<void(const QString& text)> status;
        // Empties the outgoing queue and returns what it held.
        std::function<std::vector<std::uint8_t>()> takeQueue;
        // Keypad bytes for the session's ring.
        std::function<void(std::span<const std::uint8_t> bytes)> received;
        // The data phase began (true) or ended (false).
        std::function<void(bool on)> dataPhase;
        // The client has ended, for whatever reason.
        std::function<void()> finished;
    };

    enum class Phase
    {
        Idle,
        Connecting,
        Greeting,
        DataPhase,
        Ended
    };

    static constexpr int kPollMs = 250;
    static constexpr int kReplyWaitMs = 5000;
    static constexpr int kServerGreetingWaitMs = 2000;
    static constexpr int kModuleGreetingWaitMs = 5000;
    static constexpr int kGreetingWaits = 3;
    static constexpr int kServerGreetingMinimum = 5;
    static constexpr int kGreetingSize = 16;
    // A reply carries what the keypad sent in one poll period (the relays keep at most a few
    // hundred bytes); a longer length is a hostile or broken relay, refused before anything of
    // that size is allocated.
    static constexpr std::int32_t kMaxReplyLength = 65536;
    // How long after a request that carried a frame the client keeps asking for the answer at
    // once: the keypad puts the answer on the line within a frame or two (about 100 to 200 ms at
    // 4800 bit/s); one later than this still comes with the next poll.
    static constexpr int kFollowUpMs = 500;

    // The cipher is keyed here from the settings' key as the relay's kind requires. `seed`
    // seeds the token generator of our relay server's requests.
    RelayClient(TimerService& timers, std::unique_ptr<RelayStream> stream, const RelaySettings& settings,
                const ProtocolConfig& protocol, Hooks hooks, std::uint32_t seed, QObject* parent = nullptr);
    ~RelayClient() override;
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // Connects (an already connected stream is used as it is).
    void start();
    // Told to stop: closes and ends without a status text.
    void stop();
    // The owner has put a frame into the outgoing queue.
    void frameQueued();

    Phase phase() const { return phase_; }
    std::uint8_t token() const { return token_; }
    // The relay server offered to hold requests for the panel's answer.
    bool serverHolds() const { return serverHolds_; }

    // The texts the client reports.
    static QString connectedText() { return tr("Połączony."); }
    static QString busyText() { return tr("Serwer zajęty, rozłączenie."); }
    static QString badGreetingText() { return tr("Błąd zgłoszenia serwera"); }
    static QString notReadyText() { return tr("Centrala nie gotowa, rozłączenie."); }
    static QString unknownModuleText() { return tr("Nie znana wersja modułu Lanbo"); }
    static QString disconnectingText() { return tr("Rozłączam."); }
    static QString receivingText() { return tr("Odbiera dane... "); }
    static QString noConnectionText() { return tr("Nie uzyskano połączenia."); }
    static QString droppedText() { return tr("Zerwano połączenie (błędne hasło?)"); }

private:
    void onConnected();
    void onReadyRead();
    void onFailed(const QString& errorText);

    void startGreetingWait();
    void onGreetingWaitOver();
    void takeGreetingBytes(const QByteArray& bytes);
    bool greetingComplete() const;
    void evaluateServerGreeting();
    void evaluateModuleGreeting();

    void enterDataPhase();
    // The next request: at once while the panel is being asked something and the server holds,
    // else one poll period from now.
    void scheduleNext();
    void scheduleRequest(int delayMs);
    void sendRequest();
    bool askingPanel() const;
    void onReplyWaitOver();
    void readReplies();
    void takeReply(const std::vector<std::uint8_t>& ciphertext);

    void status(const QString& text);
    // Closes the connection, reports the texts and ends.
    void closeWith(const QStringList& texts);
    void end();
    void cancelTimers();

    TimerService& timers_;
    std::unique_ptr<RelayStream> stream_;
    RelaySettings settings_;
    QByteArray requestMarker_;
    QString moduleMarker_;
    Hooks hooks_;
    RelayCipher cipher_;
    std::mt19937 random_;
    Phase phase_ = Phase::Idle;
    std::uint8_t token_ = 0;

    QByteArray greeting_;
    int fruitlessWaits_ = 0;
    bool waitBroughtBytes_ = false;
    TimerId greetingWait_ = 0;

    RelayMessageReader reader_{kMaxReplyLength};
    bool requestSent_ = false;
    // Requests whose replies have not come. A reply skipped after kReplyWaitMs is forgotten in
    // the fixed cycle, so that one coming late counts for the next request, as it always has.
    // With a holding server it is not: a late reply taken for the next request's would leave a
    // request at the server for every reply, and the server answers a held request at once when
    // the next arrives - the two would chase each other with no pause.
    int repliesOwed_ = 0;
    bool serverHolds_ = false;
    bool frameWaiting_ = false;
    std::int64_t followUpUntilMs_ = -1;
    TimerId nextRequest_ = 0;
    TimerId replyWait_ = 0;
};

} // namespace tolvex
