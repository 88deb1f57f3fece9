/*
 * Follows outgoing messages from sendMessage, sendRaw and askKeypad to the bytes on the wire. On
 * the port links a message goes into a single send slot, and a writer run by the timer service
 * empties it, in some cases after a 300 ms wait; the relay link passes the frame to its sink
 * during the call. When the response timer expires, timeOut repeats the request of the current
 * state or falls back to askKeypad. Time is simulated: the port sees no write until
 * timers.advanceBy runs, and atMs is the moment of the write on that clock.
 */
#include "LinkSessionTestAccess.h"
#include "ModemFrame.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

LinkMessage msg(const Bytes& bytes)
{
    return LinkMessage::fromBytes(bytes);
}

TEST_F(SessionTest, OnlyTheLastMessageOfATurnIsWrittenAndWhole)
{
    openBasicLink();
    LinkSessionTestAccess::setQuietTicks(session, 9);
    ASSERT_TRUE(session.sendMessage(msg({0x0E, 0x01, 0x02})));
    // Replaces the first message in the slot, although both calls return true.
    ASSERT_TRUE(session.sendMessage(msg({0x20, 0xFF, 0x03})));
    EXPECT_EQ(session.keypadBusy(), 3);
    EXPECT_EQ(session.quietTicks(), 0);
    EXPECT_TRUE(port.writes.empty());

    // Advancing by zero runs the writer that the send scheduled; the write lowers the busy count
    // from 3 to 2 and leaves the slot empty.
    timers.advanceBy(0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, written({0x20, 0xFF, 0x03}, false));
    EXPECT_EQ(session.keypadBusy(), 2);
    EXPECT_TRUE(session.sendSlotEmpty());
    EXPECT_TRUE(session.responseTimerActive());
    EXPECT_EQ(session.responseTimerInterval(), 1500);

    // Stays short of the 1500 ms time-out, so a second write could come only from the slot.
    timers.advanceBy(1000);
    EXPECT_EQ(port.writes.size(), 1u);
}

struct SlowCase
{
    std::uint8_t command;
    bool delayed;
};

class SlowCommandTest : public SessionTest, public testing::WithParamInterface<SlowCase>
{
};

TEST_P(SlowCommandTest, CommandsThePanelNeedsTimeForWait300Ms)
{
    const SlowCase c = GetParam();
    openBasicLink();
    session.sendMessage(msg({c.command, 0x01}));
    timers.advanceBy(0);
    // The writer stops the response timer before it waits.
    EXPECT_EQ(session.responseTimerActive(), !c.delayed);
    // 299 ms is one short of the wait: a delayed command must still be held back, and one that is
    // not delayed was written at 0 ms.
    timers.advanceBy(299);
    EXPECT_EQ(port.writes.size(), c.delayed ? 0u : 1u);
    timers.advanceBy(1);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].atMs, c.delayed ? 300 : 0);
    EXPECT_EQ(port.writes[0].bytes, written({c.command, 0x01}, false));
}

// The values sit at the edges: 3 and 5 next to 4, and 95 and 104 just outside 96 to 103.
INSTANTIATE_TEST_SUITE_P(Commands, SlowCommandTest,
                         testing::Values(SlowCase{4, true}, SlowCase{96, true}, SlowCase{100, true},
                                         SlowCase{103, true}, SlowCase{3, false}, SlowCase{5, false},
                                         SlowCase{95, false}, SlowCase{104, false}));

TEST_F(SessionTest, AMessageSentDuringTheDelayReplacesTheDelayedOne)
{
    openBasicLink();
    session.sendMessage(msg({96, 0x11}));
    timers.advanceBy(100);
    // Overwrites the slot while the writer waits. The wait is not restarted, so the new message
    // leaves at 300 ms, counted from the first one, and not at 400.
    session.sendMessage(msg({0x0E, 0x22}));
    timers.advanceBy(100);
    EXPECT_TRUE(port.writes.empty());
    timers.advanceBy(100);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].atMs, 300);
    EXPECT_EQ(port.writes[0].bytes, written({0x0E, 0x22}, false));
    timers.advanceBy(5000);
    EXPECT_EQ(port.writes.size(), 1u);
}

TEST_F(SessionTest, RawFramesGoOutUnchangedAndOversizedOnesAreRefused)
{
    openBasicLink();
    session.releaseKeypadPacing();
    // The closing 0xFF would be doubled in a framed message; sendRaw must leave it single.
    const Bytes raw{0x01, 0x01, 'R', 'D', 0x00, 0x12, 0x34, 0xAA, 0xBB, 0xCC, 0x5A, 0xFF};
    ASSERT_TRUE(session.sendRaw(raw));
    timers.advanceBy(0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, raw);

    EXPECT_FALSE(session.sendRaw(Bytes(256, 0x41)));
    // 200 bytes of 0xFF stuff to 400: no room in the slot, and a cut frame must never go out.
    EXPECT_FALSE(session.sendMessage(msg(Bytes(200, 0xFF))));
    // A refused frame must leave nothing behind in the slot for the writer to send later.
    timers.advanceBy(1000);
    EXPECT_EQ(port.writes.size(), 1u);
}

TEST_F(SessionTest, NothingIsWrittenWhileThePortIsClosed)
{
    session.sendMessage(msg({0x0E}));
    timers.advanceBy(1000);
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(SessionTest, TheRelayLinkHandsFramesToItsQueueAtOnce)
{
    std::vector<Bytes> queued;
    session.useRelayLink();
    // Set so that the expected frame shows the relay link following the session's framing flag.
    LinkSessionTestAccess::setExtendedFraming(session, true);
    EXPECT_FALSE(session.sendMessage(msg({0x09}))); // no relay client yet
    session.relay().setSink([&queued](std::span<const std::uint8_t> f) { queued.push_back(bytesOf(f)); });
    ASSERT_TRUE(session.sendMessage(msg({0x09})));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], written({0x09}, true));
    timers.advanceBy(1000);
    EXPECT_TRUE(port.writes.empty());
}

// Two independent choices: isdn shortens the response time from 4500 to 1500 ms, and
// externalPanelModem removes the 300 ms wait before the write.
struct ModemTimingCase
{
    bool isdn;
    bool externalPanelModem;
    std::int64_t interval;
    std::int64_t writtenAt;
};

class ModemWriteTest : public SessionTest, public testing::WithParamInterface<ModemTimingCase>
{
protected:
    void SetUp() override
    {
        session.useModemLink();
        // The record is a copy, so the changed port name takes effect only through setModemPort.
        PortSettingsRecord modemPort = session.modemPort();
        modemPort.setPortName(QStringLiteral("COM4"));
        session.setModemPort(modemPort);
        ASSERT_TRUE(session.openModemPort(false));
        session.modem().setComputerIdentifier(QStringLiteral("0011223344"));
    }
};

TEST_P(ModemWriteTest, MessagesTravelInOnlineFramesWithTheModemsTimings)
{
    const ModemTimingCase c = GetParam();
    PortSettingsRecord modemPort = session.modemPort();
    // The offset counts from the start of the whole record, so the size of the line settings
    // before it is subtracted to index modemSettings.
    modemPort.modemSettings[PortSettingsRecord::kIsdnOffset - PortSettingsRecord::kLineSize] = c.isdn;
    session.setModemPort(modemPort);
    session.modem().setExternalPanelModem(c.externalPanelModem);
    session.setLinkState(LinkState::Success);
    // Leftover received bytes, which the next send must clear so that they are not taken for the
    // start of its answer.
    session.modemBuffer().append(Bytes{0x01, 0x01, 'o', 'l'});

    ASSERT_TRUE(session.sendMessage(msg({0x60, 0x01, 0x02})));
    EXPECT_EQ(session.modemBuffer().count(), 0u);
    timers.advanceBy(c.writtenAt);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].atMs, c.writtenAt);
    EXPECT_EQ(session.responseTimerInterval(), c.interval);

    Bytes frame = port.writes[0].bytes;
    // Four header bytes, one byte not compared below, count, code, three identifier bytes and
    // three message bytes make 13; two more follow the message.
    ASSERT_EQ(frame.size(), 15u);
    // Works in place and has to come first, because the XOR check and the fields below hold only
    // for the plain bytes.
    unscramble(frame, session.modem().scrambler());
    EXPECT_TRUE(modemXorOk(frame));
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x01, 0x01, 'O', 'L'}));
    EXPECT_EQ(frame[5], 3); // count
    EXPECT_EQ(frame[6], 0); // code of a carried message
    // Of the identifier 0011223344 the frame carries the last three bytes.
    EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 10), (Bytes{0x22, 0x33, 0x44}));
    EXPECT_EQ(Bytes(frame.begin() + 10, frame.begin() + 13), (Bytes{0x60, 0x01, 0x02}));
}

INSTANTIATE_TEST_SUITE_P(Modems, ModemWriteTest,
                         testing::Values(ModemTimingCase{false, false, 4500, 300},
                                         ModemTimingCase{false, true, 4500, 0},
                                         ModemTimingCase{true, false, 1500, 300},
                                         ModemTimingCase{true, true, 1500, 0}));

TEST_F(SessionTest, TheModemDialogueWritesCommandsUnframedAndKeepsItsTimeOut)
{
    session.useModemLink();
    session.modem().setExternalPanelModem(true);
    ASSERT_TRUE(session.openModemPort(false));
    session.setLinkState(LinkState::Modem);
    // Must stand before the send: in the Modem state sending keeps this 6000 ms, whereas a message
    // in an online frame sets 1500 or 4500.
    session.setResponseTimer(6000, false, 0);
    const Bytes command{'A', 'T', 'Z', '\r'};
    ASSERT_TRUE(session.sendMessage(msg(command)));
    timers.advanceBy(0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, command);
    EXPECT_EQ(session.responseTimerInterval(), 6000);
    EXPECT_TRUE(session.responseTimerActive());
}

// ---- askKeypad ----

struct AskCase
{
    const char* name;
    // Busy count given to the session; above 0 it holds back these requests on the keypad port but
    // not on the relay.
    int rsNotReady;
    bool versionChecked;
    bool portOpen;
    bool ipLink;
    bool identified;
    bool pending;
    const char* line; // nullptr: nothing is sent
    Bytes sent;
};

class AskKeypadTest : public SessionTest, public testing::WithParamInterface<AskCase>
{
};

TEST_P(AskKeypadTest, SendsTheRequestThatIsDue)
{
    const AskCase& c = GetParam();
    if (c.portOpen) openBasicLink();
    std::vector<Bytes> sent;
    // Relay frames land in sent here and port writes are added after the call, so one check covers
    // both links.
    session.relay().setSink([&sent](std::span<const std::uint8_t> f) { sent.push_back(bytesOf(f)); });
    if (c.ipLink) session.useRelayLink();
    LinkSessionTestAccess::setKeypadBusy(session, c.rsNotReady);
    LinkSessionTestAccess::setProbeDone(session, c.versionChecked);
    if (c.identified) session.assumePanelIdentified(); else session.forgetPanel();
    if (c.pending) session.queueCommand(msg({0x0E, 0x01, 0x02}));
    log.clear();

    session.askKeypad();
    timers.advanceBy(0);
    for (const auto& w : port.writes)
        sent.push_back(w.bytes);

    if (c.line == nullptr) {
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(log.isEmpty()) << log.lastLine().toStdString();
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], written(c.sent, false));
    EXPECT_EQ(log.lines().first(), QString::fromUtf8(c.line));
    EXPECT_FALSE(session.pendingCommand().has_value());
}

// The log text 0E/3 names the command code in hex and the length of the whole message.
// RelayIgnoresPacing sends with the port closed and a busy count of 2, where the port link would
// send nothing.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AskKeypadTest,
    testing::Values(AskCase{"Identification", 0, true, true, false, false, false, "AskKPD: Version?", {0x09}},
                    AskCase{"KeypadBusy", 2, true, true, false, false, false, nullptr, {}},
                    AskCase{"PortClosed", 0, true, false, false, false, false, nullptr, {}},
                    AskCase{
                        "RelayIgnoresPacing", 2, true, false, true, false, false, "AskKPD: Version?", {0x09}},
                    AskCase{"QueuedCommand", 0, true, true, false, true, true, "AskKPD: 0E/3?", {0x0E, 1, 2}},
                    AskCase{"NothingDue", 0, true, true, false, true, false, nullptr, {}},
                    AskCase{"QueuedCommandWaitsForPacing", 1, true, true, false, true, true, nullptr, {}}),
    [](const testing::TestParamInfo<AskCase>& i) { return std::string(i.param.name); });

TEST_F(SessionTest, TheProbeSendsThreeVersionQuestions100MsApartEvenWhileTheKeypadIsBusy)
{
    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    LinkSessionTestAccess::setKeypadBusy(session, 2);
    session.askKeypad();
    session.askKeypad(); // a second call while the probe runs adds nothing
    // Long enough for writes at 0, 100 and 200 ms. A probe started twice would show as more than
    // three writes.
    timers.advanceBy(250);
    ASSERT_EQ(port.writes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(port.writes[i].atMs, static_cast<std::int64_t>(100 * i));
        EXPECT_EQ(port.writes[i].bytes, written({0x6F, 0x66}, true));
    }
    EXPECT_EQ(logCount(QStringLiteral("AskKPD: KPD Version?")), 3);
}

// ---- Time-outs ----

TEST_F(SessionTest, AnUnansweredProbeFallsBackToTheBasicFramingAfterTwoTimeOuts)
{
    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    EXPECT_TRUE(session.extendedFraming());
    EXPECT_FALSE(session.keypadProbeDone());

    // First time-out at 1500 ms: the probe goes out (1500, 1600, 1700 ms) and restarts the timer.
    timers.advanceBy(1500);
    EXPECT_TRUE(logHas(QStringLiteral("RS Time Out, tryb = stop_")));
    EXPECT_EQ(port.writes.size(), 1u);
    // Reaches 3199 ms. The last question at 1700 ms restarted the 1500 ms timer, so the second
    // time-out is due at 1700 + 1500 = 3200 ms.
    timers.advanceBy(1699);
    EXPECT_EQ(port.writes.size(), 3u);
    EXPECT_TRUE(session.extendedFraming());
    EXPECT_FALSE(logHas(QStringLiteral("Check KPD Version TIMEOUT")));

    timers.advanceBy(1); // 3200 ms: second time-out
    EXPECT_FALSE(session.extendedFraming());
    EXPECT_TRUE(session.keypadProbeDone());
    EXPECT_EQ(logCount(QStringLiteral("Check KPD Version TIMEOUT")), 1);
}

TEST_F(SessionTest, TheRelayProbeWaitsWhileTheRelayIsNotConnected)
{
    session.useRelayLink();
    session.selectKeypadFraming();
    session.setLinkState(LinkState::Stop);
    session.relay().setSink([](std::span<const std::uint8_t>) {});
    // Time-outs without a relay connection cost no credit, so it is still 2 and the extended
    // framing stands. Once connected, two more use it up and the session falls back to the basic
    // framing.
    session.timeOut();
    session.timeOut();
    EXPECT_EQ(session.probeCredit(), 2);
    EXPECT_TRUE(session.extendedFraming());
    EXPECT_EQ(logCount(QStringLiteral("TCP NOT connected")), 2);
    session.relay().setConnected(true);
    session.timeOut();
    session.timeOut();
    EXPECT_FALSE(session.extendedFraming());
    EXPECT_TRUE(logHas(QStringLiteral("TCP connected")));
}

struct RepeatCase
{
    LinkState state;
    bool modem;
    // User retry count before the time-out; on the modem link it decides whether some user
    // operations are polled or repeated.
    int retriesBefore;
    const char* expected; // "ask" or "repeat N"
};

class TimeOutRepeatTest : public SessionTest, public testing::WithParamInterface<RepeatCase>
{
};

TEST_P(TimeOutRepeatTest, RepeatsTheRequestOfTheCurrentState)
{
    const RepeatCase c = GetParam();
    openBasicLink();
    std::vector<std::string> calls;
    // Each handler records its own state number, so a poll standing in for another state shows as
    // repeat 5. The states before BlockRead get no handler and can only ask, unless the modem link
    // polls for them.
    for (int s = static_cast<int>(LinkState::BlockRead); s < kLinkStateCount; ++s)
        session.setRepeatHandler(static_cast<LinkState>(s),
                                 [&calls, s] { calls.push_back("repeat " + std::to_string(s)); });
    if (c.modem) session.useModemLink();
    LinkSessionTestAccess::setModemUserRetries(session, c.retriesBefore);
    session.setLinkState(c.state);
    // A busy count left above 0 would keep askKeypad silent and hide the fallback.
    session.releaseKeypadPacing();
    log.clear();

    session.timeOut();
    // askKeypad has no handler to record it, so its log line stands for the call.
    if (logHas(QStringLiteral("AskKPD: Version?"))) calls.push_back("ask");
    EXPECT_EQ(calls, std::vector<std::string>{c.expected});
    EXPECT_EQ(log.lines().first(), QStringLiteral("RS Time Out, tryb = ") + stateName(c.state));
    EXPECT_EQ(session.modem().userRetries(), c.retriesBefore + (c.modem ? 1 : 0));
}

// The retry limits show at their edges: UsersGetSelf polls at 5 and repeats at 6, UsersCreate
// polls at 11 and repeats at 12. UsersGetList, UsersGetLocks and UsersRead repeat even with no
// retries counted. Online without a modem asks, although handler 5 is installed.
INSTANTIATE_TEST_SUITE_P(States, TimeOutRepeatTest,
                         testing::Values(RepeatCase{LinkState::None, false, 0, "ask"},
                                         RepeatCase{LinkState::Stop, false, 0, "ask"},
                                         RepeatCase{LinkState::Success, false, 0, "ask"},
                                         RepeatCase{LinkState::BlockRead, false, 0, "repeat 3"},
                                         RepeatCase{LinkState::EventRead, false, 0, "repeat 4"},
                                         RepeatCase{LinkState::Online, false, 0, "ask"},
                                         RepeatCase{LinkState::UsersGetSelf, false, 0, "repeat 6"},
                                         RepeatCase{LinkState::UsersCreate, false, 0, "repeat 11"},
                                         RepeatCase{LinkState::Modem, false, 0, "repeat 14"},
                                         // Modem link: the online poll (the handler of state 5) stands in for
                                         // idle requests and, for a while, for the user operations.
                                         RepeatCase{LinkState::Stop, true, 0, "repeat 5"},
                                         RepeatCase{LinkState::Online, true, 0, "repeat 5"},
                                         RepeatCase{LinkState::BlockRead, true, 0, "repeat 3"},
                                         RepeatCase{LinkState::UsersGetSelf, true, 5, "repeat 5"},
                                         RepeatCase{LinkState::UsersGetSelf, true, 6, "repeat 6"},
                                         RepeatCase{LinkState::UsersPutLocks, true, 0, "repeat 5"},
                                         RepeatCase{LinkState::UsersChange, true, 0, "repeat 5"},
                                         RepeatCase{LinkState::UsersDelete, true, 6, "repeat 13"},
                                         RepeatCase{LinkState::UsersGetList, true, 0, "repeat 7"},
                                         RepeatCase{LinkState::UsersGetLocks, true, 0, "repeat 8"},
                                         RepeatCase{LinkState::UsersRead, true, 0, "repeat 10"},
                                         RepeatCase{LinkState::UsersCreate, true, 11, "repeat 5"},
                                         RepeatCase{LinkState::UsersCreate, true, 12, "repeat 11"},
                                         RepeatCase{LinkState::Modem, true, 0, "repeat 14"}));

TEST_F(SessionTest, AStateWithoutARepeatHandlerFallsBackToTheIdleRequest)
{
    openBasicLink();
    session.releaseKeypadPacing();
    session.setLinkState(LinkState::BlockRead);
    session.timeOut();
    EXPECT_TRUE(logHas(QStringLiteral("AskKPD: Version?")));
}

TEST_F(SessionTest, TheResponseTimerRepeatsEvery1500MsWhileNoAnswerComes)
{
    openBasicLink();
    int repeats = 0;
    // Each repeat sends again, and that write restarts the response timer for 1500 ms, which puts
    // the second time-out and its write at 3000 ms.
    session.setRepeatHandler(LinkState::BlockRead, [this, &repeats] {
        ++repeats;
        session.sendMessage(msg({0x55, 0x01}));
    });
    session.setLinkState(LinkState::BlockRead);
    timers.advanceBy(1500);
    EXPECT_EQ(repeats, 1);
    timers.advanceBy(1499);
    EXPECT_EQ(repeats, 1);
    timers.advanceBy(1);
    EXPECT_EQ(repeats, 2);
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].atMs, 3000);
}

} // namespace
