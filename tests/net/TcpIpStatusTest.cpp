// The status model of the TCP/IP link: its lines, the activity sign, bringing the window up, and
// how Start and Stop govern the client and the session's flags.
#include "RelayRig.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using test::RelayRig;

TEST(TcpIpStatus, StatusTextsBecomeDatedLinesOrSignsOrABringUp)
{
    RelayRig rig(true);
    bool dialogShowing = false;
    // The status asks through this function each time, and the variable is captured by reference,
    // so changing it below takes effect at once.
    rig.status.setSystemsDialogShowing([&] { return dialogShowing; });
    // The line below is stamped 61 s after the rig's starting time, so the stamps follow the
    // virtual clock.
    rig.timers.advanceBy(61500);

    rig.status.log(QStringLiteral("Połączony."));
    EXPECT_EQ(rig.status.lines(), QStringList{QStringLiteral("05.01.2026 09:06:01: Połączony.")});

    // An empty text turns the sign and adds no line, and an exclamation mark asks for the window.
    // With the systems dialog showing, that request is dropped and not kept for later.
    rig.status.log(QString());
    EXPECT_EQ(rig.status.sign(), QStringLiteral("\\"));
    rig.status.log(QStringLiteral("!"));
    EXPECT_EQ(rig.bringUps, 1);
    dialogShowing = true;
    rig.status.log(QStringLiteral("!"));
    EXPECT_EQ(rig.bringUps, 1);
    EXPECT_EQ(rig.status.lines().size(), 1);
}

TEST(TcpIpStatus, SignTurnsThroughFourSignsAndRestartsFromAnyOther)
{
    struct Case
    {
        const char* from;
        const char* to;
    };
    // The last two cases are signs from outside the circle: the 1 set by a start and the empty
    // sign from before it. Both lead to the backslash.
    for (const Case c : {Case{"\\", "|"}, Case{"|", "/"}, Case{"/", "-"}, Case{"-", "\\"}, Case{"1", "\\"},
                         Case{"", "\\"}}) {
        EXPECT_EQ(TcpIpStatus::nextSign(QString::fromLatin1(c.from)), QString::fromLatin1(c.to)) << c.from;
    }
}

TEST(TcpIpStatus, OldestLinesGoBeyondTheLimit)
{
    RelayRig rig(true);
    int removed = 0;
    QObject::connect(&rig.status, &TcpIpStatus::firstLineRemoved, [&] { ++removed; });
    for (int i = 0; i < TcpIpStatus::kMaxLines + 5; ++i)
        rig.status.log(QString::number(i));
    EXPECT_EQ(rig.status.lines().size(), TcpIpStatus::kMaxLines);
    EXPECT_EQ(removed, 5);
    EXPECT_EQ(rig.texts().first(), QStringLiteral("5"));
}

TEST(TcpIpStatus, StartShowsTheRelayAndKeepsOneClient)
{
    RelayRig rig(false);
    QString shown;
    QObject::connect(&rig.status, &TcpIpStatus::serverTextChanged, [&](const QString& t) { shown = t; });
    // Queued before the start, so these bytes belong to no connection and the start discards them.
    // A frame queued after it is kept for the first request.
    rig.status.queueFrame(std::vector<std::uint8_t>{1, 2, 3});
    rig.start();
    EXPECT_EQ(shown, QStringLiteral("10.1.2.3:8091"));
    EXPECT_TRUE(rig.session.ipLink());
    EXPECT_TRUE(rig.status.clientRunning());
    EXPECT_TRUE(rig.status.timerActive());
    EXPECT_EQ(rig.status.queuedBytes(), 0u);
    EXPECT_EQ(rig.status.sign(), QStringLiteral("1"));

    // Ticks while a client runs start nothing.
    rig.timers.advanceBy(3 * TcpIpStatus::kRetryMs);
    EXPECT_EQ(rig.streams.size(), 1u);

    // Starting again replaces the running client.
    rig.start();
    ASSERT_EQ(rig.streams.size(), 2u);
    // The old stream is deleted later and not inside the start, so the clock has to move before
    // its guarded pointer turns null.
    rig.timers.advanceBy(1);
    EXPECT_TRUE(rig.streams[0].isNull()) << "the old client is gone";
    EXPECT_FALSE(rig.streams[1].isNull());
    EXPECT_TRUE(rig.status.clientRunning());
}

TEST(TcpIpStatus, StopEndsTheClientClearsTheListAndRetriesNoMore)
{
    RelayRig rig(true);
    rig.reachDataPhase();
    rig.timers.advanceBy(RelayClient::kPollMs);
    // The guarded pointer shows whether the stream still exists. It must outlive the stop for a
    // moment, or its closed flag could not be read below.
    const QPointer<test::FakeRelayStream> stream = rig.streams.back();
    int cleared = 0;
    QObject::connect(&rig.status, &TcpIpStatus::linesCleared, [&] { ++cleared; });

    rig.status.stop();
    ASSERT_FALSE(stream.isNull());
    EXPECT_TRUE(stream->closed);
    EXPECT_FALSE(rig.session.relay().connected());
    EXPECT_FALSE(rig.status.clientRunning());
    EXPECT_FALSE(rig.status.timerActive());
    EXPECT_TRUE(rig.status.lines().isEmpty());
    EXPECT_EQ(cleared, 1);

    // A reply that was under way when it stopped reaches nobody.
    rig.timers.advanceBy(10 * TcpIpStatus::kRetryMs);
    EXPECT_EQ(rig.streams.size(), 1u);
    EXPECT_TRUE(rig.status.lines().isEmpty());
}

TEST(TcpIpStatus, NoClientStartsWhenTheTcpIpLinkIsNoLongerActive)
{
    RelayRig rig(true);
    rig.start();
    // The client has to end first, so that the next tick would normally start another. The change
    // of link then has to keep that tick from doing so.
    rig.stream().drop(QStringLiteral("Connection refused"));
    rig.session.useKeypadLink();
    rig.timers.advanceBy(2 * TcpIpStatus::kRetryMs);
    EXPECT_EQ(rig.streams.size(), 1u);
}

} // namespace
} // namespace tolvex
