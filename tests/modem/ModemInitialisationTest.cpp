/*
 * Checks how the dialogue brings a modem from an opened port to ready, and how that fails. The
 * path is fixed: six silent polls, a timed hang-up, "ATZ", a command built from the settings and
 * the two strings of the modem record, each sent after the OK to the one before. The tests step a
 * virtual clock through these waits, so the time passed to advanceBy() has to cover the writer's
 * delay as well. Failures, test mode and closing the window are checked for what they leave behind
 * in the port, the timer and the window.
 */
#include "ModemDialogueFixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// Settings and the command they must give. The speaker is the digit after "M" and the volume the
// digit after "L". checkDialTone chooses between "X4" and "X0", and isdn puts "H" in place of the
// "X" part: speaker 0 and volume 1 with isdn give "ATHM0L1".
struct AtCase
{
    const char* name;
    bool checkDialTone;
    bool isdn;
    int speaker;
    int volume;
    const char* second; // the command after the reset
};

class AtDialogueTest : public ModemDialogueTest, public testing::WithParamInterface<AtCase>
{
};

// Each "OK" brings the next command; the hang-up comes before the reset.
TEST_P(AtDialogueTest, EachOkBringsTheNextCommand)
{
    const AtCase& c = GetParam();
    // Set before initialise(), whose begin() copies the modem record into the port settings.
    modem.checkDialTone = c.checkDialTone;
    modem.isdn = c.isdn;
    modem.speaker = c.speaker;
    modem.volume = c.volume;
    initialise();
    // The whole history of the port is compared, so an extra or repeated command fails too. The
    // last two commands are the fixture's init strings with "AT" in front.
    EXPECT_EQ(writtenTexts(port),
              (std::vector<std::string>{"+++", "ATH\r", "ATH\r", "ATZ\r", std::string(c.second) + "\r",
                                        "ATE0V1\r", "ATS0=0\r"}));
    EXPECT_EQ(view.list.back(), QStringLiteral("*** MODEM ZAINICJOWANY ***"));
    EXPECT_EQ(view.caption, QStringLiteral("Modem gotowy"));
    EXPECT_TRUE(view.visible(ModemCallView::Button::Connect));
    EXPECT_TRUE(view.visible(ModemCallView::Button::Minimize));
    EXPECT_EQ(session.modem().silence(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, AtDialogueTest,
                         testing::Values(AtCase{"Pulse", false, false, 1, 1, "ATX0M1L1"},
                                         AtCase{"ExchangeTones", true, false, 2, 3, "ATX4M2L3"},
                                         AtCase{"Isdn", false, true, 0, 1, "ATHM0L1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemDialogueTest, SecondCommandWaitsHalfASecondAfterTheResetsOk)
{
    begin();
    timers.advanceBy(6 * ModemDialogue::kInitPollMs + kHangUpMs + kWriteDelayMs);
    ok();
    // The delay counts from the moment the OK arrives, not from when "ATZ" was written.
    const std::int64_t okAt = timers.nowMs();
    timers.advanceBy(ModemDialogue::kSecondCommandDelayMs - 1);
    EXPECT_EQ(lastWrite(), "ATZ\r");
    timers.advanceBy(1 + kWriteDelayMs);
    EXPECT_EQ(lastWrite(), "ATX0M1L1\r");
    // The writer's own pause comes on top of the dialogue's delay.
    EXPECT_EQ(port.writes.back().atMs, okAt + ModemDialogue::kSecondCommandDelayMs + kWriteDelayMs);
}

// The hang-up's waits run on the clock in the order the modem needs them, and the line stays
// the hang-up's: a message asked for meanwhile is written only when it is over.
TEST_F(ModemDialogueTest, HangUpIsATimedSequenceThatHoldsTheLine)
{
    begin();
    timers.advanceBy(6 * ModemDialogue::kInitPollMs); // the sixth silent poll starts the hang-up
    const std::int64_t t0 = timers.nowMs();
    const std::array<std::uint8_t, 3> other{'X', 'Y', '\r'};
    timers.advanceBy(250);
    // Asked for 250 ms into the hang-up, after "+++" and before the first "ATH"; bytes sent in
    // between would spoil the escape, which needs a quiet line around it.
    session.sendRaw(other);
    // Now at 1450 ms, between the two "ATH" commands; the next 250 ms reach 1700 ms, where DTR is
    // raised again.
    timers.advanceBy(1200);
    EXPECT_EQ(port.dtr, 0) << "DTR is down during the second half";
    timers.advanceBy(250);
    EXPECT_EQ(port.dtr, 1);
    ASSERT_EQ(port.writes.size(), 3u) << "nothing else while the hang-up runs";
    // The second between "+++" and "ATH" is the guard time a Hayes modem needs to take the escape.
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {t0 + 200, "+++"}, {t0 + 1200, "ATH\r"}, {t0 + 1500, "ATH\r"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(port.writes[i].atMs, expected[i].first) << i;
        EXPECT_EQ(std::string(port.writes[i].bytes.begin(), port.writes[i].bytes.end()), expected[i].second);
    }
    timers.advanceBy(kHangUpMs + kWriteDelayMs);
    EXPECT_EQ(lastWrite(), "ATZ\r");
    EXPECT_GE(port.writes.back().atMs, t0 + kHangUpMs);
}

// How far the initialisation gets and how it ends. An ERROR leaves the port open, while silence
// closes it, which portClosed tells apart.
struct InitFailure
{
    const char* name;
    int oks;           // commands answered before the failure
    const char* reply; // nullptr: the modem stays silent
    const char* line;
    bool portClosed;
};

class InitFailureTest : public ModemDialogueTest, public testing::WithParamInterface<InitFailure>
{
};

TEST_P(InitFailureTest, EndsWithItsTextAndSendsNothingMore)
{
    const InitFailure& c = GetParam();
    begin();
    timers.advanceBy(6 * ModemDialogue::kInitPollMs + kHangUpMs + kWriteDelayMs);
    // Uses the long delay after each OK, though it is needed only after the first; the excess does
    // no harm because the next command just waits for its reply.
    for (int i = 0; i < c.oks; ++i) {
        ok();
        timers.advanceBy(ModemDialogue::kSecondCommandDelayMs + kWriteDelayMs);
    }
    const std::size_t writes = port.writes.size();
    if (c.reply) says(c.reply);
    // Long enough for a silent modem to be given up, and for a retry after an ERROR to show itself
    // in the write count.
    timers.advanceBy(10 * ModemDialogue::kCommandMs);
    EXPECT_EQ(view.list.back(), QString::fromUtf8(c.line));
    if (c.reply) {
        // The modem's own word stays in the list above the verdict.
        EXPECT_EQ(view.list.at(view.list.size() - 2), QStringLiteral("ERROR"));
    }
    EXPECT_EQ(port.writes.size(), writes);
    EXPECT_EQ(port.isOpen(), !c.portClosed);
    EXPECT_EQ(view.closeCaption, QStringLiteral("&Zamknij"));
    EXPECT_FALSE(dialogue.ready());
    EXPECT_EQ(session.modemPhase(), ModemPhase::None);
    dialogue.closeButton();
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(view.systemsDialogs, 1);
    EXPECT_EQ(port.writes.size(), writes) << "no stop request to a modem that never answered";
}

// ErrorToSecondString answers three commands, so the ERROR meets "ATS0=0". Its reply starts with
// the echoed command, which must not be taken for the modem's answer.
INSTANTIATE_TEST_SUITE_P(
    Failures, InitFailureTest,
    testing::Values(
        InitFailure{"ErrorToReset", 0, "\r\nERROR\r\n", "*** BŁĘDNE POLECENIE ***", false},
        InitFailure{"ErrorToSecondString", 3, "ATS0=0\r\r\nERROR\r\n", "*** BŁĘDNE POLECENIE ***", false},
        InitFailure{"SilenceAfterReset", 0, nullptr, "*** MODEM NIE ODPOWIADA ***", true},
        InitFailure{"SilenceAfterSecondCommand", 1, nullptr, "*** MODEM NIE ODPOWIADA ***", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Text heard while polling must neither count as a failure nor hold up the reset.
TEST_F(ModemDialogueTest, OutputBeforeTheResetDoesNotStopThePolling)
{
    begin();
    timers.advanceBy(150);
    says("\r\nNO CARRIER\r\n"); // what a modem says when the program starts on an old call
    timers.advanceBy(6 * ModemDialogue::kInitPollMs + kHangUpMs + kWriteDelayMs);
    EXPECT_EQ(lastWrite(), "ATZ\r");
}

TEST_F(ModemDialogueTest, TestModeShowsOnlyOkAndReportsTheOutcome)
{
    // Empty until the signal comes, so a missing report differs from a reported failure.
    std::optional<bool> outcome;
    QObject::connect(&dialogue, &ModemDialogue::testFinished,
                     [&](bool initialised) { outcome = initialised; });
    // The fixture's initialise() would begin without test mode, so its steps are repeated here by
    // hand.
    begin(true);
    timers.advanceBy(6 * ModemDialogue::kInitPollMs + kHangUpMs + kWriteDelayMs);
    ok();
    timers.advanceBy(ModemDialogue::kSecondCommandDelayMs + kWriteDelayMs);
    ok();
    timers.advanceBy(kWriteDelayMs);
    ok();
    timers.advanceBy(kWriteDelayMs);
    ok();
    EXPECT_TRUE(view.visible(ModemCallView::Button::Ok));
    EXPECT_FALSE(view.visible(ModemCallView::Button::Connect));
    says("\r\nRING\r\n");
    EXPECT_EQ(dialogue.callState(), CallState::Idle) << "a test answers no call";
    // Confirming the test reports success and closes the port, so no modem link outlives it.
    dialogue.testOk();
    EXPECT_EQ(outcome, std::optional<bool>(true));
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ModemDialogueTest, ClosingTheWindowEndsTheModemLink)
{
    int ended = 0;
    QObject::connect(&dialogue, &ModemDialogue::ended, [&] { ++ended; });
    initialise();
    dialogue.closeButton(); // idle: the window closes and the systems dialog opens
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(view.systemsDialogs, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(view.caption, QStringLiteral("Inicjowanie modemu"));
    // The modem states set their own intervals on the shared response timer; the session's
    // interval has to be back for the next link.
    EXPECT_EQ(session.responseTimerInterval(), LinkSession::kResponseMs);
    EXPECT_FALSE(session.responseTimerActive());
    EXPECT_EQ(logouts, 1);
}

} // namespace
