/*
 * Plays both the modem and the panel against a ModemDialogue and checks what comes out: the writes
 * on a fake port, the window's lines, boxes and captions, and the call state. The tests first run
 * initialise(), which ends in Idle with the modem ready, then dial or ring, inject replies with
 * says() and move a virtual clock, so nothing waits in real time. Write counts are taken as a
 * start index before the step under test, because the port keeps the initialisation's writes too.
 * Call settings are handed over through a hook that copies the fixture's record when asked, so a
 * test may change them after initialise(). Most calls end in a timed hang-up, so kHangUpMs has to
 * pass before Idle is expected.
 */
#include "ModemDialogueFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// Counts exact matches, so a command needs its "\r" and a frame is looked up by its bracketed tag,
// as in "[ST]". The result is an int so that it compares with plain literals.
int countOf(const std::vector<std::string>& writes, const std::string& text)
{
    return static_cast<int>(std::count(writes.begin(), writes.end(), text));
}

// Digits, "W" and "," pass through; spaces, dashes, small letters, "*", "#" and "+" are dropped,
// and a number of nothing else becomes empty. "D" turns into "W", "E" into one comma and "F" into
// three, so "1D2E3F4" gives "1W2,3,,,4". By the same rule the fixture's number 12D34 appears as
// 12W34 in the tests below.
TEST_F(ModemDialogueTest, DialStringKeepsWhatTheModemDials)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("0 22-123 45 67"), QStringLiteral("02212345 67").remove(u' ')},
        {QStringLiteral("9W0,1"), QStringLiteral("9W0,1")},
        {QStringLiteral("1D2E3F4"), QStringLiteral("1W2,3,,,4")},
        {QStringLiteral("abc*#+"), QString()},
    };
    for (const auto& [number, dialled] : cases)
        EXPECT_EQ(ModemDialogue::dialString(number), dialled) << number.toStdString();
}

TEST_F(ModemDialogueTest, DialWarnsOutsideTheStatesThatMayDial)
{
    begin();
    dialogue.dial();
    // Runs begin() a second time, so the dialogue starts over from the port's opening and reaches
    // Idle.
    initialise();
    call.externalModem = true;
    dialogue.dial();
    // The dial before this one was accepted and left Idle, so this one gets the second warning.
    // Two boxes in total also show that the accepted dial raised none.
    dialogue.dial();
    EXPECT_EQ(view.boxes, (QStringList{QStringLiteral("Modem nie gotowy."),
                                       QStringLiteral("Modem telefonuje/odbiera telefon")}));
    // The next dial() asks the hook for the settings again and finds the number empty.
    call.telephoneNumber.clear();
    dialogue.closeButton();
    timers.advanceBy(kHangUpMs);
    const std::size_t writes = port.writes.size();
    // The dialogue is Idle again after the hang-up, so the missing number is the one reason left
    // to refuse.
    dialogue.dial();
    // Gives a queued command time to reach the port; without this wait an unchanged write count
    // would prove nothing.
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(view.boxes.back(), QStringLiteral("Brak numeru telefonu do centrali Altrina.\r"));
    EXPECT_EQ(view.sounds.back(), QStringLiteral("Ding"));
    EXPECT_EQ(port.writes.size(), writes);
}

// A panel with its built-in modem: the number is dialled with ";" and "ATA" follows the
// modem's "OK"; an "ERROR" while dialling brings "ATDR".
TEST_F(ModemDialogueTest, BuiltInModemDialsWithSemicolonThenAnswersAfterOk)
{
    initialise();
    const std::size_t from = port.writes.size();
    dialogue.dial();
    // With the built-in modem the writer pauses before each write, so the command shows up on the
    // port after kWriteDelayMs and not at once.
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(dialogue.callState(), CallState::AwaitingOk);
    EXPECT_EQ(view.list.back(), QStringLiteral("ŁĄCZENIE Z NUMEREM: 12W34"));
    EXPECT_EQ(view.closeCaption, QStringLiteral("Ro&złącz"));
    EXPECT_FALSE(view.visible(ModemCallView::Button::Connect));
    // The ";" returns the modem to command mode after dialling, so its OK means the number is out
    // and "ATA" may follow.
    ok();
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(dialogue.callState(), CallState::Dialling);
    EXPECT_EQ(view.list.back(), QStringLiteral("Wybrano numer"));
    // An ERROR in this state does not end the call: the dialogue writes "ATDR" and goes on waiting
    // with the dialling interval.
    says("\r\nERROR\r\n");
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATM1DT12W34;\r", "ATA\r", "ATDR\r"}));
    EXPECT_EQ(session.responseTimerInterval(), ModemDialogue::kDialMs);
}

// The speaker setting becomes the digit after "M" and toneDialling picks "DT" or "DP". An external
// modem gets no ";" and there is no OK to wait for, so the state goes straight to Dialling without
// AwaitingOk.
TEST_F(ModemDialogueTest, ToneOffDialsByPulsesAndExternalModemDialsPlainly)
{
    modem.toneDialling = false;
    modem.speaker = 0;
    initialise();
    call.externalModem = true;
    const std::size_t from = port.writes.size();
    dialogue.dial();
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATM0DP12W34\r"}));
    EXPECT_EQ(dialogue.callState(), CallState::Dialling);
    EXPECT_TRUE(dialogue.externalPanelModem());
}

// The double call: the first dial with the speaker on, the operator's key after the rings, a
// pause counted down from 8 and then the single-call dial.
TEST_F(ModemDialogueTest, DoubleCallPausesThenDialsAsSingleCall)
{
    call.doubleCall = true;
    initialise();
    const std::size_t from = port.writes.size();
    dialogue.dial();
    timers.advanceBy(kWriteDelayMs);
    // "M2" stands here although the second dial below has "M1": the first dial of a double call
    // overrides the speaker setting. It also goes without ";" even with the built-in modem.
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATM2DT12W34\r"}));
    EXPECT_EQ(dialogue.callState(), CallState::DoubleCall);
    EXPECT_EQ(view.list.mid(view.list.size() - 2),
              (QStringList{QStringLiteral("TELEFONUJE DO: 12W34"),
                           QStringLiteral("Po 3 dzwonkach naciśnij spację")}));
    says("\r\nRING\r\n"); // the panel's ring heard back is no incoming call
    EXPECT_EQ(dialogue.callState(), CallState::DoubleCall);

    const qsizetype linesBefore = view.allLines.size();
    dialogue.doubleCallKey();
    EXPECT_EQ(dialogue.callState(), CallState::Pause);
    EXPECT_EQ(view.closeCaption, QStringLiteral("&Zamknij"));
    // One millisecond short of the eight-second pause. The hang-up runs inside the pause, so its
    // three writes come before the second dial.
    timers.advanceBy(7999);
    EXPECT_EQ(dialogue.callState(), CallState::Pause);
    timers.advanceBy(1 + kWriteDelayMs);
    // The countdown shows both ends, 8 and 0, which makes nine lines after the disconnection line.
    QStringList expected{QStringLiteral("Rozłączenie.")};
    for (int n = 8; n >= 0; --n)
        expected << QStringLiteral("Pauza: %1 sek.").arg(n);
    EXPECT_EQ(view.allLines.mid(linesBefore, expected.size()), expected);
    // The second dial is that of an ordinary built-in call, with ";" and the set speaker mode, so
    // the state afterwards is AwaitingOk.
    EXPECT_EQ(writtenTexts(port, from),
              (std::vector<std::string>{"ATM2DT12W34\r", "+++", "ATH\r", "ATH\r", "ATM1DT12W34;\r"}));
    EXPECT_EQ(dialogue.callState(), CallState::AwaitingOk);
}

// With rings set to 6, five rings give five sounds and no write, and the sixth brings "ATA". The
// clock moves after each ring so that an answer given too early would be seen on the port.
TEST_F(ModemDialogueTest, SixRingsAnswerAtTheSixth)
{
    modem.rings = 6;
    initialise();
    const std::size_t from = port.writes.size();
    for (int ring = 1; ring <= 5; ++ring) {
        says("\r\nRING\r\n");
        timers.advanceBy(kWriteDelayMs);
    }
    EXPECT_EQ(dialogue.callState(), CallState::Ringing);
    EXPECT_TRUE(writtenTexts(port, from).empty());
    EXPECT_EQ(view.sounds.size(), 5);
    EXPECT_EQ(view.closeCaption, QStringLiteral("&Przerwij"));
    says("\r\nRING\r\n");
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATA\r"}));
    // The whole list is compared: six rings leave a single ring line, and the lines of the
    // initialisation are gone.
    EXPECT_EQ(view.list, (QStringList{QStringLiteral("Odebrano sygnał dzwonka..."),
                                      QStringLiteral("Odebranie telefonu...")}));
    EXPECT_EQ(dialogue.callState(), CallState::Dialling);
    // Answering shares the Dialling state with an outgoing call but waits with its own interval,
    // kAnswerMs instead of kDialMs.
    EXPECT_EQ(session.responseTimerInterval(), ModemDialogue::kAnswerMs);
}

TEST_F(ModemDialogueTest, ManualAnsweringWaitsForTheOperator)
{
    modem.autoAnswer = false;
    initialise();
    const std::size_t from = port.writes.size();
    // Both rings arrive in one piece, so the reader has to split the input into lines itself.
    says("\r\nRING\r\n\r\nRING\r\n");
    timers.advanceBy(kWriteDelayMs);
    EXPECT_TRUE(view.visible(ModemCallView::Button::Answer));
    EXPECT_TRUE(writtenTexts(port, from).empty());
    dialogue.answer();
    timers.advanceBy(kWriteDelayMs);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATA\r"}));
}

// The greeting names the panel; one byte off and no start request goes out.
class IdentifierMismatchTest : public ModemDialogueTest, public testing::WithParamInterface<int>
{
};

// The parameter is the index of the identifier byte to spoil.
TEST_P(IdentifierMismatchTest, RefusesBeforeAnyStartRequest)
{
    initialise();
    call.externalModem = true;
    dialogue.dial();
    // With an external modem the writer makes no long pause, so one millisecond is enough for the
    // dial command to leave.
    timers.advanceBy(1);
    says("\r\nCONNECT 9600/ARQ\r\n");
    // The text after CONNECT does not matter for accepting the line, and it is shown to the
    // operator as received.
    EXPECT_EQ(view.list.mid(view.list.size() - 2), (QStringList{QStringLiteral("Odebrano sygnał z centrali."),
                                                                QStringLiteral("(CONNECT 9600/ARQ)")}));
    auto other = kPanelId;
    // Flips the lowest bit, so index 0 turns 0x0A into 0x0B. dialogueFrame() computes the check
    // over the changed bytes, which keeps the frame intact: the refusal comes from the identifier,
    // not from a bad check.
    other[static_cast<std::size_t>(GetParam())] ^= 0x01;
    const std::size_t from = port.writes.size();
    says(dialogueFrame("hi", other));
    EXPECT_EQ(view.boxes,
              QStringList{QStringLiteral("IDENTYFIKATOR KOMUNIKACJ CENTRALI JEST \rNIEZGODNY Z DANYMI W "
                                         "KOMPUTERZE.\r\rDalsza komunikacja jest niemożliwa.")});
    EXPECT_EQ(view.sounds.back(), QStringLiteral("Ding"));
    // The extra second leaves room for a start request to show itself after the hang-up.
    timers.advanceBy(kHangUpMs + 1000);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"+++", "ATH\r", "ATH\r"}));
    EXPECT_EQ(view.list.back(), QStringLiteral("Rozłączono."));
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    // The logout hook runs although the panel never accepted the call.
    EXPECT_EQ(logouts, 1);
}

// Range leaves out its upper end, so the indices are 0 to 4, one for each identifier byte.
INSTANTIATE_TEST_SUITE_P(EachByte, IdentifierMismatchTest, testing::Range(0, 5));

TEST_F(ModemDialogueTest, StartRequestGoesFourTimesThenTheCallEnds)
{
    initialise();
    const std::size_t from = port.writes.size();
    greeted();
    const Bytes st = unscrambledFrame(port.writes.back().bytes);
    EXPECT_EQ(tagOf(st), "ST");
    // Bytes 5 to 9 carry the 0102030405 of the call settings, not the 0A0B0C0D0E the panel greeted
    // with; mixing up the two identifiers would fail here.
    EXPECT_EQ(Bytes(st.begin() + 5, st.begin() + 10), (Bytes{0x01, 0x02, 0x03, 0x04, 0x05}));
    EXPECT_TRUE(modemXorOk(st));
    // greeted() already brought the first request; three intervals add three more, which makes
    // four. The fourth interval ends the call instead of sending a fifth.
    timers.advanceBy(3 * ModemDialogue::kStartRequestMs);
    EXPECT_EQ(countOf(writtenTexts(port, from), "[ST]"), 4);
    EXPECT_EQ(dialogue.callState(), CallState::Greeted);
    timers.advanceBy(ModemDialogue::kStartRequestMs);
    EXPECT_EQ(view.list.back(), QStringLiteral("BRAK ODPOWIEDZI CENTRALI"));
    timers.advanceBy(kHangUpMs);
    // Counted again after the hang-up, so a leftover timer cannot have sent another request.
    EXPECT_EQ(countOf(writtenTexts(port, from), "[ST]"), 4);
    EXPECT_EQ(view.list.back(), QStringLiteral("Rozłączono."));
    EXPECT_EQ(view.caption, QStringLiteral("Modem gotowy"));
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    EXPECT_EQ(logouts, 1);
}

TEST_F(ModemDialogueTest, CallBackLeavesTheModemReadyToAnswer)
{
    // A single ring is enough to answer, so the panel's return call below needs one RING.
    modem.rings = 1;
    initialise();
    greeted();
    // "sd" ends this call by a hang-up but leaves the modem initialised; the following ring is
    // answered without a new initialisation.
    says(dialogueFrame("sd", kPanelId));
    EXPECT_EQ(view.list.mid(view.list.size() - 2),
              (QStringList{QStringLiteral("Centrala będzie oddzwaniać."), QStringLiteral("Czekaj...")}));
    timers.advanceBy(kHangUpMs);
    EXPECT_TRUE(dialogue.ready());
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    EXPECT_TRUE(view.visible(ModemCallView::Button::Connect));
    const std::size_t from = port.writes.size();
    says("\r\nRING\r\n");
    timers.advanceBy(1);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"ATA\r"}));
}

// Accepted, connected for a while, suspended; then a second call stopped by the close button,
// whose stop request is repeated until the panel confirms it.
TEST_F(ModemDialogueTest, AcceptedCallRunsUntilSuspendedOrStopped)
{
    int connected = 0;
    QObject::connect(&dialogue, &ModemDialogue::connected, [&] { ++connected; });
    initialise();
    greeted();
    says(dialogueFrame("su", kPanelId));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(session.linkState(), LinkState::Success);
    EXPECT_EQ(dialogue.callState(), CallState::Connected);
    EXPECT_EQ(view.closeCaption, QStringLiteral("&Zakończ"));
    EXPECT_TRUE(view.visible(ModemCallView::Button::Suspend));
    // 3,725,000 ms are 3725 s: 3600 + 2 * 60 + 5, hence 1:02:05. The panel sends nothing
    // meanwhile, so silence does not end a connected call here.
    timers.advanceBy(3'725'000);
    EXPECT_EQ(view.caption, QStringLiteral("Połączenie: 1:02:05"));

    std::size_t from = port.writes.size();
    dialogue.suspend();
    timers.advanceBy(1);
    EXPECT_EQ(writtenTexts(port, from), (std::vector<std::string>{"[ZW]"}));
    EXPECT_EQ(view.list, QStringList{QStringLiteral("Wysłano polecenie zawieszenia łączności.")});
    // The program's requests have capital tags and the panel's replies small ones: "ZW" is
    // confirmed by "zw", as "SP" is by "sp" below.
    says(dialogueFrame("zw", kPanelId));
    timers.advanceBy(kHangUpMs);
    EXPECT_EQ(view.list.back(), QStringLiteral("Zawieszono połączenie."));
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    // Suspending keeps the login; stopping the second call below brings the first logout.
    EXPECT_EQ(logouts, 0);

    // A suspended call leaves the modem ready, so the second call can be dialled straight away.
    greeted();
    says(dialogueFrame("su", kPanelId));
    // Puts the session in the middle of reading from an identified panel, so that closing has an
    // operation to abort.
    session.markPanelIdentified(QStringLiteral("104"));
    session.setLinkState(LinkState::BlockRead);
    from = port.writes.size();
    dialogue.closeButton();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(session.modemPhase(), ModemPhase::Hangup);
    // The first millisecond lets the first stop request out; two response intervals then repeat it
    // twice, which makes three.
    timers.advanceBy(1);
    timers.advanceBy(2 * session.responseTimerInterval());
    EXPECT_EQ(countOf(writtenTexts(port, from), "[SP]"), 3);
    says(dialogueFrame("sp", kPanelId));
    timers.advanceBy(kHangUpMs);
    EXPECT_EQ(view.list.back(), QStringLiteral("Zakończono połączenie."));
    EXPECT_EQ(logouts, 1);
    EXPECT_TRUE(dialogue.ready());
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
}

TEST_F(ModemDialogueTest, WrongWorkstationIdentifierEndsTheCall)
{
    initialise();
    // The three replies lead to the same ending. Each round dials anew, which works only if the
    // round before returned to Idle, and each adds one logout, hence 3 at the end.
    for (const char* tag : {"h?", "i?", "st"}) {
        greeted();
        says(dialogueFrame(tag, kPanelId));
        timers.advanceBy(kHangUpMs);
        EXPECT_EQ(view.list.mid(view.list.size() - 2),
                  (QStringList{QStringLiteral("Błędne hasło komputera."), QStringLiteral("Rozłączam.")}))
            << tag;
        EXPECT_EQ(dialogue.callState(), CallState::Idle) << tag;
    }
    EXPECT_EQ(logouts, 3);
}

// One final report of the modem and the text it must leave. hangsUp tells whether "+++" is
// expected afterwards: of the cases below, NO CARRIER brings it, while BUSY, NO DIALTONE and NO
// ANSWER end the call without it.
struct LineReport
{
    const char* name;
    const char* report;
    const char* line;
    bool hangsUp;
};

class LineReportTest : public ModemDialogueTest, public testing::WithParamInterface<LineReport>
{
};

TEST_P(LineReportTest, EndsTheCallWithItsText)
{
    const LineReport& c = GetParam();
    initialise();
    call.externalModem = true;
    dialogue.dial();
    timers.advanceBy(1);
    // Taken after the dial command has left, so the count of "+++" covers the reaction to the
    // report alone.
    const std::size_t from = port.writes.size();
    says(c.report);
    // The full hang-up time passes in each case, so a "+++" where none is expected would be
    // caught.
    timers.advanceBy(kHangUpMs);
    EXPECT_EQ(view.list.mid(view.list.size() - 2),
              (QStringList{QString::fromUtf8(c.line), QStringLiteral("Rozłączono.")}));
    EXPECT_EQ(countOf(writtenTexts(port, from), "+++"), c.hangsUp ? 1 : 0);
    EXPECT_EQ(view.caption, QStringLiteral("Modem gotowy"));
    EXPECT_EQ(view.closeCaption, QStringLiteral("&Zamknij"));
    EXPECT_EQ(view.readProgressHides, 1);
    EXPECT_TRUE(dialogue.ready());
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    EXPECT_TRUE(view.visible(ModemCallView::Button::Connect));
}

INSTANTIATE_TEST_SUITE_P(Reports, LineReportTest,
                         testing::Values(LineReport{"NoCarrier", "\r\nNO CARRIER\r\n",
                                                    "Brak sygnałów centrali (NO CARRIER)", true},
                                         LineReport{"Busy", "\r\nBUSY\r\n", "Linia zajęta (BUSY)", false},
                                         LineReport{"NoDialTone", "\r\nNO DIALTONE\r\n",
                                                    "Brak sygnału na linii (NO DIALTONE)", false},
                                         LineReport{"NoAnswer", "\r\nNO ANSWER\r\n",
                                                    "Brak sygnałów centrali (NO ANSWER)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A waiting state and how it gives up. intervalMs is one expiry of its response timer; six of them
// make the whole wait.
struct Silence
{
    const char* name;
    const char* reply; // what brings the state
    CallState state;
    int intervalMs;
    const char* line; // nullptr: back to idle without a line
};

class SilenceTest : public ModemDialogueTest, public testing::WithParamInterface<Silence>
{
};

// Each state waits six of its intervals, then gives up with its text.
TEST_P(SilenceTest, GivesUpAtTheSixthExpiry)
{
    const Silence& c = GetParam();
    // High enough that one ring is not answered and the dialogue stays in Ringing.
    modem.rings = 9;
    initialise();
    // Ringing starts from Idle by an incoming call, so nothing may be dialled for it.
    if (c.state != CallState::Ringing) {
        call.externalModem = true;
        dialogue.dial();
        timers.advanceBy(1);
    }
    if (c.reply) says(c.reply);
    ASSERT_EQ(dialogue.callState(), c.state);
    // Five expiries must change nothing; the sixth comes with the next advance, which also covers
    // the hang-up.
    timers.advanceBy(5 * std::int64_t(c.intervalMs));
    EXPECT_EQ(dialogue.callState(), c.state);
    timers.advanceBy(c.intervalMs + kHangUpMs);
    EXPECT_EQ(dialogue.callState(), CallState::Idle);
    if (c.line) {
        EXPECT_EQ(view.list.mid(view.list.size() - 2),
                  (QStringList{QString::fromUtf8(c.line), QStringLiteral("Rozłączono.")}));
    } else {
        // An unanswered ring is no failed call: the list is emptied and the window goes back to
        // the tray.
        EXPECT_TRUE(view.list.isEmpty());
        EXPECT_TRUE(view.inTray);
    }
}

// NoConnection has no reply because dialling alone brings its state.
INSTANTIATE_TEST_SUITE_P(
    States, SilenceTest,
    testing::Values(Silence{"Ringing", "\r\nRING\r\n", CallState::Ringing, ModemDialogue::kRingMs, nullptr},
                    Silence{"NoGreeting", "\r\nCONNECT 2400\r\n", CallState::ModemConnected,
                            ModemDialogue::kAnswerMs, "BRAK ZGŁOSZENIA CENTRALI"},
                    Silence{"NoConnection", nullptr, CallState::Dialling, ModemDialogue::kDialMs,
                            "BRAK SYGNAŁÓW CENTRALI"}),
    [](const auto& info) { return std::string(info.param.name); });

// Noise, half frames, damaged and unknown frames: dropped, the buffer stays small, and the
// greeting that follows is still taken.
TEST_F(ModemDialogueTest, GarbageIsDroppedAndTheGreetingStillCounts)
{
    initialise();
    call.externalModem = true;
    dialogue.dial();
    timers.advanceBy(1);
    says("\r\nCONNECT 2400\r\n");
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        Bytes noise(static_cast<std::size_t>(rng() % 300), 0);
        // At least about a third of the bytes are 0x01, so the pair that opens a frame turns up
        // often and the reader keeps meeting false starts.
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0x01 : rng());
        says(noise);
        // A piece has at most 299 bytes, so the bound allows 1024 kept bytes plus the newest
        // piece.
        EXPECT_LE(session.modemBuffer().count(), 1024u + 300u);
    }
    // Drops what the noise left behind, so that the frames below are judged on their own, and
    // empties the log so that the CRC line can only come from the damaged greeting.
    session.modemBuffer().clear();
    log.clear();
    says(dialogueFrame("hi", kPanelId, 0x11, true));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("RXMODEM: Hi with bad CRC")));
    says(Bytes{0x01, 0x01, 'q', 'q', 0, 0, 0, 0, 0, 0, 0, 0xFF}); // no frame of the dialogue
    says(Bytes(3000, 0x55));                                      // longer than anything it knows
    says(Bytes{0x01, 0x01, 'h'});                                 // half a frame
    // Follows directly on the half frame, so the reader has to give up that start to find this
    // one.
    says(dialogueFrame("hi", kPanelId));
    timers.advanceBy(1);
    EXPECT_EQ(dialogue.callState(), CallState::Greeted);
}

// Switching links in the middle of a hang-up must cancel its remaining steps; they would otherwise
// write "+++" and "ATH" to a port that now belongs to the keypad link.
TEST_F(ModemDialogueTest, AnotherLinkTakesThePortAtOnce)
{
    int ended = 0;
    QObject::connect(&dialogue, &ModemDialogue::ended, [&] { ++ended; });
    initialise();
    call.externalModem = true;
    dialogue.dial();
    timers.advanceBy(1);
    dialogue.closeButton(); // a hang-up starts
    const std::size_t from = port.writes.size();
    session.useKeypadLink();
    // Far longer than a hang-up, so a step still scheduled would have run by now.
    timers.advanceBy(10 * kHangUpMs);
    EXPECT_TRUE(writtenTexts(port, from).empty()) << "nothing of the modem reaches the next link";
    // A completed hang-up raises DTR as its last step, so 0 shows that this step did not run
    // either.
    EXPECT_EQ(port.dtr, 0);
    EXPECT_EQ(ended, 1);
}

} // namespace
