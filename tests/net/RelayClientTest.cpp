// The relay client in virtual time against a scripted relay: the greetings of both relay kinds,
// every ending of the failure table with its status texts and the retry 3 s later, the poll
// cycle with its tokens, the queue and the replies reaching the session's ring.
#include "RelayRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace tolvex {
namespace {

using test::RelayRig;
using Bytes = std::vector<std::uint8_t>;

QString connecting()
{
    return TcpIpStatus::connectingText();
}

// One way for a client to end. The script gets a rig whose client has just started and whose
// connection is still open to either outcome, and it must take that client to its end. It may move
// the virtual clock, since the test measures how much time it used.
struct EndingCase
{
    const char* name;
    bool relayServer;
    std::function<void(RelayRig&)> script;
    QStringList texts; // after "Łączę z serwerem..."
};

std::vector<EndingCase> endingCases()
{
    const QString dropped = QStringLiteral("Zerwano połączenie (błędne hasło?)");
    const QString connected = QStringLiteral("Połączony.");
    const QString busy = QStringLiteral("Serwer zajęty, rozłączenie.");
    const QString badGreeting = QStringLiteral("Błąd zgłoszenia serwera");
    // Builds a script that connects and greets as a module of the given version. Versions 1.01 and
    // 1.02 are taken into the data phase elsewhere in these tests, so 1.00 and 1.03 below stand
    // just outside the accepted range on either side. The pointer is captured by value and has to
    // outlive the returned script, which string literals do.
    const auto module = [](const char* version) {
        return [version](RelayRig& r) {
            r.stream().accept();
            r.stream().deliver(RelayRig::moduleGreeting(r.cipher(), version));
        };
    };
    // Builds a script whose greeting is one enciphered block: a leading byte, the text, then 0xFF
    // up to 16 bytes. BUSY gives 33 42 55 53 59 and eleven times FF. A text over 15 characters
    // would be cut by the resize.
    const auto enciphered = [](const char* text) {
        return [text](RelayRig& r) {
            Bytes plain{0x33};
            plain.insert(plain.end(), text, text + std::strlen(text));
            plain.resize(16, 0xFF);
            r.stream().accept();
            r.stream().deliver(r.cipher().encipher(plain));
        };
    };
    return {
        {"refused",
         true,
         [](RelayRig& r) { r.stream().drop(QStringLiteral("Connection refused")); },
         {QStringLiteral("Nie uzyskano połączenia. (Connection refused)")}},
        {"host unknown",
         false,
         [](RelayRig& r) { r.stream().drop(QStringLiteral("Host not found")); },
         {QStringLiteral("Nie uzyskano połączenia. (Host not found)")}},
        {"server busy",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().deliver(QByteArray("Server Busy!\r\n"));
         },
         {connected, busy}},
        {"server busy said while closing",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             // The bytes are already there when the connection drops. The expected ending is the
             // busy text and not the dropped one, so what was received has to be looked at before
             // the close is reported.
             r.stream().arriveSilently(QByteArray("Server Busy!\r\n"));
             r.stream().drop(QStringLiteral("The remote host closed the connection"));
         },
         {connected, busy}},
        {"server greeting of another form",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().deliver(QByteArray("220 ftp ready\r\n"));
         },
         {connected, badGreeting}},
        {"server says too little, then nothing",
         true,
         [](RelayRig& r) {
             r.timers.advanceBy(1); // off the retry timer's beat, so the two do not coincide
             r.stream().accept();
             // Two bytes are too few to judge, so the client goes on waiting. They arrive at the
             // moment of the accept, which leaves three full silent waits to follow. The ending is
             // the bad greeting, while a server that closes without a word gives the dropped text.
             r.stream().deliver(QByteArray("Hi"));
             r.timers.advanceBy(3 * RelayClient::kServerGreetingWaitMs);
         },
         {connected, badGreeting}},
        {"server closes before greeting",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().drop(QStringLiteral("The remote host closed the connection"));
         },
         {connected, dropped}},
        {"our relay server where the module was expected",
         false,
         [](RelayRig& r) {
             r.stream().accept();
             // The length is given because the text holds zero bytes, at which a plain C string
             // would end. The 8 characters and 8 zeros make 16 bytes, the size of the enciphered
             // greetings above, so the client has a whole block to judge and ends without any
             // wait.
             r.stream().deliver(QByteArray("Hello!\r\n\0\0\0\0\0\0\0\0", 16));
         },
         {connected, badGreeting}},
        {"module silent",
         false,
         [](RelayRig& r) {
             r.timers.advanceBy(1);
             r.stream().accept();
             // Nothing has arrived at all, so three module waits end with the dropped text and not
             // with the bad greeting.
             r.timers.advanceBy(3 * RelayClient::kModuleGreetingWaitMs);
         },
         {connected, dropped}},
        {"module busy", false, enciphered("BUSY"), {connected, busy}},
        {"module with another key",
         false,
         [](RelayRig& r) {
             r.stream().accept();
             // The greeting is well formed but enciphered under another code's key. The client
             // gets the right amount of data and can tell only by deciphering it, so no module
             // line is shown before the error.
             r.stream().deliver(RelayRig::moduleGreeting(
                 RelayCipher(RelayCipher::moduleKey(QStringLiteral("INNE"))), "1.02"));
         },
         {connected, badGreeting}},
        {"module version 1.00",
         false,
         module("1.00"),
         {connected, QStringLiteral("Moduł: KLNB01  1.00"), QStringLiteral("Nie znana wersja modułu Lanbo"),
          QStringLiteral("Rozłączam.")}},
        {"module version 1.03",
         false,
         module("1.03"),
         {connected, QStringLiteral("Moduł: KLNB01  1.03"), QStringLiteral("Nie znana wersja modułu Lanbo"),
          QStringLiteral("Rozłączam.")}},
        {"module panel not ready",
         false,
         enciphered("NOT READY"),
         {connected, QStringLiteral("Centrala nie gotowa, rozłączenie.")}},
        {"server lost in the data phase",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().deliver(QByteArray("Hello!\r\n"));
             // One poll interval lets the first request go out, so the drop falls while a reply is
             // awaited. From the data phase on the dropped text carries the reason in brackets,
             // which it does not during the greeting.
             r.timers.advanceBy(RelayClient::kPollMs);
             r.stream().drop(QStringLiteral("The remote host closed the connection"));
         },
         {connected, QStringLiteral("Odbiera dane... "),
          QStringLiteral("Zerwano połączenie (błędne hasło?) (The remote host closed the connection)")}},
        {"server answers a wrong key with Bad login",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().deliver(QByteArray("Hello!\r\n"));
             r.timers.advanceBy(RelayClient::kPollMs);
             // A reply is a 4-byte length, high byte first, and then its data: 4 + 9 = 13 bytes.
             // The literal is split after the length because a hex escape takes every hex digit
             // that follows, and the B, a and d of the text would be drawn into it.
             r.stream().arriveSilently(QByteArray("\0\0\0\x09"
                                                  "Bad login",
                                                  13));
             r.stream().drop(QStringLiteral("The remote host closed the connection"));
         },
         {connected, QStringLiteral("Odbiera dane... "),
          QStringLiteral("Zerwano połączenie (błędne hasło?) (The remote host closed the connection)")}},
        {"module sends a negative length",
         false,
         [module](RelayRig& r) {
             module("1.01")(r);
             r.timers.advanceBy(RelayClient::kPollMs);
             // Read as a signed number with the high byte first, 80 00 00 00 is -2147483648. No
             // data follows the length, so the client has to refuse it on these four bytes alone.
             r.stream().deliver(QByteArray("\x80\0\0\0", 4));
         },
         {connected, QStringLiteral("Moduł: KLNB01  1.01"), QStringLiteral("Odbiera dane... "),
          QStringLiteral("Zerwano połączenie (błędne hasło?) (Błędna długość odpowiedzi)")}},
        {"server sends a gigabyte length",
         true,
         [](RelayRig& r) {
             r.stream().accept();
             r.stream().deliver(QByteArray("Hello!\r\n"));
             r.timers.advanceBy(RelayClient::kPollMs);
             // 40 00 00 00 is 1073741824, a positive number, so a check of the sign alone would
             // let it pass and the client would wait for a gigabyte. It needs an upper limit as
             // well.
             r.stream().deliver(QByteArray("\x40\0\0\0", 4));
         },
         {connected, QStringLiteral("Odbiera dane... "),
          QStringLiteral("Zerwano połączenie (błędne hasło?) (Błędna długość odpowiedzi)")}},
    };
}

TEST(RelayClient, EveryEndingIsReportedAndRetriedThreeSecondsLater)
{
    for (const EndingCase& c : endingCases()) {
        SCOPED_TRACE(c.name);
        RelayRig rig(c.relayServer);
        rig.start();
        ASSERT_EQ(rig.stream().connectCalls, 1);
        EXPECT_EQ(rig.stream().host, QStringLiteral("10.1.2.3"));
        EXPECT_EQ(rig.stream().port, 8091);
        // The retry ticks are counted from the start of the link and not from the ending, so the
        // time the script spends has to be known to find the next tick.
        const std::int64_t started = rig.timers.nowMs();
        c.script(rig);

        // The whole list is compared, so an extra line or a second report of the same ending fails
        // as well as a missing one.
        EXPECT_EQ(rig.texts(), QStringList{connecting()} + c.texts);
        EXPECT_FALSE(rig.status.clientRunning());
        EXPECT_FALSE(rig.session.relay().connected());
        EXPECT_TRUE(rig.streamClosed());

        // The next 3-second tick starts a new client.
        const std::int64_t sinceStart = rig.timers.nowMs() - started;
        // The first multiple of the retry interval after the time already spent. An ending at 250
        // ms gives (0 + 1) * 3000 = 3000, so the retry comes 2750 ms later; an ending at exactly
        // 3000 ms gives 6000, as that tick has passed.
        const std::int64_t nextTick = (sinceStart / TcpIpStatus::kRetryMs + 1) * TcpIpStatus::kRetryMs;
        // Stopping 1 ms short of the tick shows that the retry is not early, and the single step
        // after it shows that it is not late.
        rig.timers.advanceBy(nextTick - sinceStart - 1);
        EXPECT_EQ(rig.streams.size(), 1u);
        rig.timers.advanceBy(1);
        ASSERT_EQ(rig.streams.size(), 2u);
        EXPECT_TRUE(rig.status.clientRunning());
        EXPECT_EQ(rig.texts().last(), connecting());
    }
}

TEST(RelayClient, GreetingWaitsGiveUpOnlyAfterThreeSilentWaits)
{
    struct Case
    {
        bool relayServer;
        int waitMs;
    };
    for (const Case c :
         {Case{true, RelayClient::kServerGreetingWaitMs}, Case{false, RelayClient::kModuleGreetingWaitMs}}) {
        SCOPED_TRACE(c.relayServer);
        RelayRig rig(c.relayServer);
        rig.start();
        rig.stream().accept();
        // A wait that brings something does not count: a trickling greeting still arrives.
        rig.timers.advanceBy(c.waitMs - 1);
        rig.stream().deliver(QByteArray(c.relayServer ? "He" : "\x01"));
        // The silence is counted from the byte just received. With a wait of W the byte comes at W
        // - 1 and the client gives up at 4W - 1. Had the byte been ignored the end would come at
        // 3W, and had the wait not begun anew on its arrival, at 4W.
        rig.timers.advanceBy(3 * c.waitMs - 1);
        EXPECT_TRUE(rig.status.clientRunning());
        rig.timers.advanceBy(1);
        EXPECT_FALSE(rig.status.clientRunning());
    }
}

TEST(RelayClient, NotReadyModuleGetsTheEncipheredAcknowledgement)
{
    RelayRig rig(false);
    rig.start();
    rig.stream().accept();
    // The leading byte differs from the one used in the table of endings, so that the answer can
    // be seen to repeat what this module sent and not a fixed value.
    Bytes plain{0x44, 'N', 'O', 'T', ' ', 'R', 'E', 'A', 'D', 'Y'};
    plain.resize(16, 0xFF);
    rig.stream().deliver(rig.cipher().encipher(plain));

    Bytes ok{0x44, 'O', 'K'};
    ok.resize(16, 0xFF);
    EXPECT_EQ(rig.requests(), std::vector<Bytes>{ok});
    // One block of 16 bytes and 4 bytes in front of it. Nothing else was written, so the client
    // ends after the acknowledgement without sending a request.
    EXPECT_EQ(rig.stream().written.size(), 20u);
}

TEST(RelayClient, ServerPollCycleCarriesTheQueueAndFreshTokens)
{
    RelayRig rig(true);
    const Bytes early{0xFF, 0xFF, 0x09, 0x09, 0xFF, 0xAA};
    rig.start();
    // This has to come after the start, because starting the link empties the queue.
    rig.status.queueFrame(early); // queued before the connection: goes with the first request
    rig.stream().accept();
    rig.stream().deliver(QByteArray("Hello!\r\n"));
    ASSERT_TRUE(rig.session.relay().connected());
    EXPECT_EQ(rig.texts(),
              (QStringList{connecting(), QStringLiteral("Połączony."), QStringLiteral("Odbiera dane... ")}));
    EXPECT_EQ(rig.bringUps, 1);
    EXPECT_EQ(rig.status.sign(), QStringLiteral("1"));

    // The first request waits a full poll interval after the greeting. Both sides of the boundary
    // are checked, here and after each reply below.
    rig.timers.advanceBy(RelayClient::kPollMs - 1);
    EXPECT_TRUE(rig.requests().empty());
    rig.timers.advanceBy(1);
    ASSERT_EQ(rig.requests().size(), 1u);
    Bytes first = rig.requests()[0];
    // The layout of a request: the token in byte 0, the marker in bytes 1 to 3, the queued bytes
    // from byte 4, then padding. Here that is 1 + 3 + 6 = 10 bytes, filled up to 16.
    EXPECT_EQ(Bytes(first.begin() + 1, first.begin() + 4), (Bytes{'T', 'V', 'Q'}));
    EXPECT_EQ(Bytes(first.begin() + 4, first.begin() + 10), early);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(rig.status.queuedBytes(), 0u);

    // Replies of our relay server are keypad bytes from byte 0; each one advances the sign and
    // the next request follows 250 ms later.
    const QStringList signs{QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("/"),
                            QStringLiteral("-"), QStringLiteral("\\")};
    Bytes received;
    std::set<std::uint8_t> tokens;
    for (int i = 0; i < signs.size(); ++i) {
        // The replies have 1, 0, 3, 4 and 5 bytes with the values 0x10, none, 0x12, 0x13 and 0x14.
        // The empty one must turn the sign and bring on the next request just as the others do,
        // while adding nothing to the ring.
        const Bytes keypad =
            i == 1 ? Bytes{} : Bytes(static_cast<std::size_t>(i + 1), static_cast<std::uint8_t>(0x10 + i));
        rig.reply(keypad);
        received.insert(received.end(), keypad.begin(), keypad.end());
        EXPECT_EQ(rig.status.sign(), signs[i]);
        rig.timers.advanceBy(RelayClient::kPollMs - 1);
        EXPECT_EQ(rig.requests().size(), static_cast<std::size_t>(i + 1));
        rig.timers.advanceBy(1);
        ASSERT_EQ(rig.requests().size(), static_cast<std::size_t>(i + 2));
    }
    EXPECT_EQ(rig.session.ring().unread(), received);
    for (const Bytes& r : rig.requests()) {
        // An ordinary token stays below 255 whatever is drawn.
        EXPECT_LT(r[0], 255);
        tokens.insert(r[0]);
    }
    // There are six requests by now, the first and one after each of five replies. Single repeats
    // are allowed, as the tokens are drawn by chance; only six equal ones fail.
    EXPECT_GT(tokens.size(), 1u) << "the token is drawn afresh for every request";
}

TEST(RelayClient, LateReplyIsSkippedAndItsBytesStillReachTheRing)
{
    RelayRig rig(true);
    rig.reachDataPhase();
    rig.timers.advanceBy(RelayClient::kPollMs);
    ASSERT_EQ(rig.requests().size(), 1u);

    // A request without a reply is given up after the reply wait, and the next one follows a poll
    // interval later. The client keeps running, so a slow relay does not count as a lost one.
    rig.timers.advanceBy(RelayClient::kReplyWaitMs + RelayClient::kPollMs - 1);
    EXPECT_EQ(rig.requests().size(), 1u);
    rig.timers.advanceBy(1);
    EXPECT_EQ(rig.requests().size(), 2u);
    EXPECT_TRUE(rig.status.clientRunning());

    // With a relay that does not hold requests, the late reply also settles the request now out:
    // the third request follows one poll interval later, although only one reply has come for two
    // requests.
    rig.reply({0x01, 0x02, 0x03});
    EXPECT_EQ(rig.session.ring().unread(), (Bytes{0x01, 0x02, 0x03}));
    rig.timers.advanceBy(RelayClient::kPollMs);
    EXPECT_EQ(rig.requests().size(), 3u);
}

TEST(RelayClient, ModuleKeepsItsTokenAndTakesTheRepliesAfterIt)
{
    RelayRig rig(false);
    rig.reachDataPhase();
    EXPECT_EQ(rig.texts()[2], QStringLiteral("Moduł: KLNB01  1.02"));
    rig.timers.advanceBy(RelayClient::kPollMs);
    ASSERT_EQ(rig.requests().size(), 1u);
    EXPECT_EQ(rig.requests()[0][0], RelayRig::kModuleToken);

    // One reply of the module and what must hold after it: the token that opens the next request
    // and everything the ring holds by then. Nothing reads the ring here, so its contents add up
    // from step to step.
    struct Step
    {
        Bytes reply;
        std::uint8_t nextToken;
        Bytes ring;
    };
    // The first byte of a reply becomes the next token only when data follows it. 61 A1 A2 sets
    // the token to 61 and puts A1 A2 in the ring; 62 alone and the empty reply leave both as they
    // were; 63 A3 changes both again.
    const Step steps[] = {
        {{0x61, 0xA1, 0xA2}, 0x61, {0xA1, 0xA2}},
        {{0x62}, 0x61, {0xA1, 0xA2}}, // the token alone: nothing taken
        {{}, 0x61, {0xA1, 0xA2}},
        {{0x63, 0xA3}, 0x63, {0xA1, 0xA2, 0xA3}},
    };
    std::size_t sent = 1;
    for (const Step& s : steps) {
        rig.reply(s.reply);
        rig.timers.advanceBy(RelayClient::kPollMs);
        ASSERT_EQ(rig.requests().size(), ++sent);
        EXPECT_EQ(rig.requests().back()[0], s.nextToken);
        EXPECT_EQ(rig.session.ring().unread(), s.ring);
    }
}

TEST(RelayClient, QueueKeepsAtMost255BytesAndARequestAtMost255)
{
    RelayRig rig(true);
    rig.reachDataPhase();
    // The session appends each frame it sends on the TCP/IP link.
    Bytes frames;
    for (int i = 0; i < 60; ++i) {
        const Bytes body{static_cast<std::uint8_t>(i), 0x01};
        // Sending succeeds for all 60 frames although the queue fills up on the way, so the
        // session is not told when bytes no longer fit.
        ASSERT_TRUE(rig.session.sendMessage(LinkMessage(0x20, body)));
    }
    EXPECT_EQ(rig.status.queuedBytes(), TcpIpStatus::kQueueSize);
    // Taking the queue empties it, so the bytes are put back after the look at them and the poll
    // finds the queue as it was.
    const Bytes queued = rig.status.takeQueue();
    rig.status.queueFrame(queued);

    rig.timers.advanceBy(RelayClient::kPollMs);
    ASSERT_EQ(rig.requests().size(), 1u);
    const Bytes request = rig.requests()[0];
    ASSERT_EQ(request.size(), 255u);
    // The token and the marker use 4 of the 255 bytes, which leaves room for the first 251 of the
    // queue. The remaining 4 are not kept for the next request: the queue is empty afterwards.
    EXPECT_EQ(Bytes(request.begin() + 4, request.end()), Bytes(queued.begin(), queued.begin() + 251));
    EXPECT_EQ(rig.status.queuedBytes(), 0u);
}

// ---- A relay server that holds requests for the panel's answer ----

const QByteArray kHoldingGreeting("Hello! +HOLD\r\n");

// What followed the token and the marker, padding left out.
Bytes keypadBytesOf(const Bytes& request)
{
    Bytes out(request.begin() + 4, request.end());
    // Only the 0xFF at the end are dropped, so a frame's own leading FF FF stay. A frame that
    // itself ended in 0xFF would come out short, which is why the frames compared this way end in
    // another value. A request with nothing queued gives an empty result.
    while (!out.empty() && out.back() == 0xFF)
        out.pop_back();
    return out;
}

TEST(RelayClient, HoldingServerIsAskedAtOnceWhileThePanelIsAskedAndOnTheCycleAtRest)
{
    RelayRig rig(true);
    rig.start();
    rig.stream().accept();
    rig.stream().deliver(kHoldingGreeting);
    ASSERT_TRUE(rig.session.relay().connected());
    ASSERT_TRUE(rig.status.client()->serverHolds());
    const auto count = [&rig] { return rig.requests().size(); };
    const auto last = [&rig] { return rig.requests().back(); };

    // At rest: the 250 ms cycle with ordinary tokens, as with any relay.
    rig.timers.advanceBy(RelayClient::kPollMs - 1);
    EXPECT_EQ(count(), 0u);
    rig.timers.advanceBy(1);
    ASSERT_EQ(count(), 1u);
    EXPECT_LT(last()[0], kHoldToken);
    rig.reply({0x31});
    rig.timers.advanceBy(RelayClient::kPollMs - 1);
    EXPECT_EQ(count(), 1u);
    rig.timers.advanceBy(1);
    ASSERT_EQ(count(), 2u);
    EXPECT_LT(last()[0], kHoldToken);
    rig.reply({0x32});

    // A frame queued between polls leaves at once, marked to be held.
    rig.timers.advanceBy(100);
    const Bytes first{0xFF, 0xFF, 0x55, 0x01};
    rig.status.queueFrame(first);
    EXPECT_EQ(count(), 2u) << "sent from inside the session's call";
    // Moving the clock by nothing runs what is due at this very moment. The request is put off to
    // such a step so that it does not go out from within the call that queued the frame.
    rig.timers.advanceBy(0);
    ASSERT_EQ(count(), 3u);
    EXPECT_EQ(last()[0], kHoldToken);
    EXPECT_EQ(keypadBytesOf(last()), first);

    // One request at a time: a frame queued while the relay holds the last one waits for its reply
    // (the relay answers within its hold; the client's own wait is the 5 s reply time-out).
    const Bytes second{0xFF, 0xFF, 0x55, 0x02};
    rig.status.queueFrame(second);
    rig.timers.advanceBy(kHoldMs);
    EXPECT_EQ(count(), 3u);
    rig.reply({0x33});
    rig.timers.advanceBy(0);
    ASSERT_EQ(count(), 4u);
    EXPECT_EQ(last()[0], kHoldToken);
    EXPECT_EQ(keypadBytesOf(last()), second);
    // The follow-up time runs from this request, the last to carry a frame. The empty requests
    // after it do not extend it.
    const std::int64_t secondSent = rig.timers.nowMs();

    // Until kFollowUpMs after the frame each reply is followed at once by a request the relay may
    // hold; then the cycle is back, with ordinary tokens.
    std::size_t expected = 4;
    // Each round answers 60 ms after the request, and the condition keeps that answer strictly
    // inside the follow-up time. The loop therefore fits any length of it.
    while (rig.timers.nowMs() + 60 < secondSent + RelayClient::kFollowUpMs) {
        rig.timers.advanceBy(60);
        rig.reply({0x34});
        rig.timers.advanceBy(0);
        ASSERT_EQ(count(), ++expected);
        EXPECT_EQ(last()[0], kHoldToken);
        EXPECT_TRUE(keypadBytesOf(last()).empty());
    }
    // Moves to the exact end of the follow-up time, at most 60 ms away. A reply at that instant
    // already counts as outside it, so the next request waits for the full poll interval.
    rig.timers.advanceBy(secondSent + RelayClient::kFollowUpMs - rig.timers.nowMs());
    rig.reply({0x35});
    rig.timers.advanceBy(RelayClient::kPollMs - 1);
    EXPECT_EQ(count(), expected);
    rig.timers.advanceBy(1);
    ASSERT_EQ(count(), expected + 1);
    EXPECT_LT(last()[0], kHoldToken);
}

// The client asks for a held request only where the server said it can hold one. Anywhere else a
// frame waits for the poll, and the token is the one the relay's kind always had.
TEST(RelayClient, OnlyAServerThatOffersToHoldIsAskedBeforeThePoll)
{
    struct Case
    {
        const char* name;
        bool relayServer;
        QByteArray greeting; // empty: the module's
        bool holds;
    };
    // The line cut short still connects, as it contains the greeting, but the offer to hold counts
    // only when its line is complete. Such a server is treated like the older one.
    const Case cases[]{
        {"our relay server", true, kHoldingGreeting, true},
        {"an older relay server", true, QByteArray("Hello!\r\n"), false},
        {"a greeting line cut short", true, QByteArray("Hello! +HOLD"), false},
        {"the Lanbo module", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayRig rig(c.relayServer);
        rig.start();
        rig.stream().accept();
        if (c.greeting.isEmpty())
            rig.stream().deliver(RelayRig::moduleGreeting(rig.cipher(), "1.02"));
        else
            rig.stream().deliver(c.greeting);
        ASSERT_TRUE(rig.session.relay().connected());
        rig.timers.advanceBy(RelayClient::kPollMs);
        ASSERT_EQ(rig.requests().size(), 1u);
        // Settles the first request so that the next may go out. A module's reply starts with its
        // token, and the token alone brings no keypad data.
        rig.reply(c.relayServer ? Bytes{} : Bytes{RelayRig::kModuleToken});

        rig.timers.advanceBy(100);
        const Bytes frame{0xFF, 0xFF, 0x55, 0x07};
        rig.status.queueFrame(frame);
        rig.timers.advanceBy(0);
        EXPECT_EQ(rig.requests().size(), c.holds ? 2u : 1u);
        // This completes the poll interval since the reply. The other relays send their second
        // request now; the holding server still has its own unanswered, so it gets no third one
        // and the count is 2 for all.
        rig.timers.advanceBy(RelayClient::kPollMs - 100);
        ASSERT_EQ(rig.requests().size(), 2u);
        const Bytes request = rig.requests().back();
        EXPECT_EQ(keypadBytesOf(request), frame);
        if (c.holds)
            EXPECT_EQ(request[0], kHoldToken);
        else if (c.relayServer)
            EXPECT_LT(request[0], kHoldToken);
        else
            EXPECT_EQ(request[0], RelayRig::kModuleToken);
    }
}

// A reply later than the 5 s wait is skipped and the next request goes out. With a holding server
// the late reply must not count as the next request's: the server answers a held request at once
// when another arrives, so two requests in flight would chase each other without a pause.
TEST(RelayClient, LateReplyOfAHoldingServerIsNotTakenForTheNextRequests)
{
    RelayRig rig(true);
    rig.start();
    rig.stream().accept();
    rig.stream().deliver(kHoldingGreeting);
    rig.timers.advanceBy(RelayClient::kPollMs);
    rig.reply({});
    // The first request is settled, so this frame goes out at once as a held request. It is the
    // one left without an answer until after the wait.
    rig.status.queueFrame(Bytes{0xFF, 0xFF, 0x55, 0x03});
    rig.timers.advanceBy(0);
    ASSERT_EQ(rig.requests().size(), 2u);

    rig.timers.advanceBy(RelayClient::kReplyWaitMs + RelayClient::kPollMs);
    ASSERT_EQ(rig.requests().size(), 3u);
    rig.reply({0x41}); // the second request's, late
    // Had the late reply been taken for the third request's, a fourth would have gone out by now.
    // The step stays 1 ms short of the third request's own reply wait, which would also release
    // the next one.
    rig.timers.advanceBy(RelayClient::kReplyWaitMs - 1);
    EXPECT_EQ(rig.requests().size(), 3u) << "the third request is still out";
    rig.reply({0x42});
    rig.timers.advanceBy(RelayClient::kPollMs);
    EXPECT_EQ(rig.requests().size(), 4u);
    EXPECT_EQ(rig.session.ring().unread(), (Bytes{0x41, 0x42}));
}

TEST(RelayClient, PortOutsideTcpRangeIsNotCutToAnotherPort)
{
    RelayRig rig(true);
    // Cut to 16 bits, 99999 would become 34463 and the client would call a port nobody entered.
    // The error is reported in the form of a failed connection and no connect is tried.
    rig.settings.port = 99999;
    rig.start();
    EXPECT_EQ(rig.stream().connectCalls, 0);
    EXPECT_EQ(rig.texts().last(), QStringLiteral("Nie uzyskano połączenia. (Błędny numer portu: 99999)"));
    EXPECT_FALSE(rig.status.clientRunning());
}

} // namespace
} // namespace tolvex
