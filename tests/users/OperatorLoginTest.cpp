/*
 * Drives the operator login window without a real window or panel. A test types a code and presses
 * OK, then plays the panel's part itself by calling onOwnRecord or onCodeRefused. The fake host
 * records what the window asked of it, and time moves only when a test advances the virtual
 * timers, so delays can be checked to the millisecond. Close signals collect in one vector that is
 * compared whole, which catches a second close as well as a missing one.
 */
#include "OperatorLogin.h"

#include "FakeLoginHost.h"

#include "TimerService.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it must stay in the global namespace
// beside QString. Inside the anonymous namespace below it would not be found, and failure messages
// would not show readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace tolvex;
using tolvex::testing_login::FakeLoginHost;

namespace {


class LoginFixture : public ::testing::Test
{
protected:
    // The lambdas capture the fixture and have no context object; the connections end when login,
    // a member of the same fixture, is destroyed.
    LoginFixture()
    {
        QObject::connect(&login, &OperatorLogin::closeRequested, [this](bool ok) { closes.push_back(ok); });
        QObject::connect(&login, &OperatorLogin::focusCode, [this] { ++focused; });
    }

    // Stops at the moment OK is pressed. Where the code goes to the panel, the test must still
    // deliver the answer.
    void typeAndOk(const QString& code)
    {
        login.editCode(code);
        login.pressOk();
    }
    // Logs user 3 in and lets the greeting close.
    void logIn()
    {
        login.openForLogin();
        typeAndOk(QStringLiteral("1234"));
        login.onOwnRecord({3, QStringLiteral("Jan"), {}, false});
        timers.advanceBy(OperatorLogin::kLoginCloseMs);
        // Drops the close of the login itself, so later comparisons cover only the window under
        // test. The request for 1234 stays in host.requests and has to be counted by tests that
        // check its size.
        closes.clear();
    }

    VirtualTimerService timers;
    FakeLoginHost host;
    // Must stay declared after timers and host: members are built in declaration order, and login
    // is handed both at construction.
    OperatorLogin login{timers, host};
    std::vector<bool> closes;
    int focused = 0;
};

TEST_F(LoginFixture, CodeFieldTakesDigitsOnlyUpToSixteen)
{
    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // Each edit replaces the whole field, so the cases do not build on each other. Seventeen
    // digits keep the first sixteen, and separators vanish without ending the number: " 9-8 7"
    // gives 987.
    const std::vector<Case> cases{
        {"12ab34", "1234"},
        {"1234567890123456", "1234567890123456"},
        {"12345678901234567", "1234567890123456"},
        {" 9-8 7", "987"},
        {"ąść", ""},
    };
    login.openForLogin();
    for (const Case& c : cases) {
        login.editCode(QString::fromUtf8(c.typed));
        EXPECT_EQ(login.fieldText(), QString::fromUtf8(c.kept)) << c.typed;
    }
    EXPECT_TRUE(OperatorLogin::acceptsCharacter(u'0'));
    EXPECT_FALSE(OperatorLogin::acceptsCharacter(u'a'));
}

TEST_F(LoginFixture, ShortCodeBeepsAndLocksForTheRefill)
{
    login.openForLogin();
    // Three digits are too few, so the code is turned down locally and no request reaches the
    // host.
    typeAndOk(QStringLiteral("123"));
    EXPECT_TRUE(host.requests.isEmpty());
    EXPECT_EQ(host.beeps, 1);
    EXPECT_TRUE(login.busy());
    EXPECT_FALSE(login.fieldEnabled());
    EXPECT_FALSE(login.okEnabled());
    EXPECT_EQ(login.fieldText(), QString());
    EXPECT_EQ(login.progress(), 0);

    login.pressOk(); // OK is disabled during the lock
    EXPECT_EQ(host.beeps, 1);
    // One step short of the full refill the lock must still hold; the next step releases
    // everything together and only then sets the no-answer ticks.
    timers.advanceBy(OperatorLogin::kLockStepMs * (OperatorLogin::kLockScale - 1));
    EXPECT_TRUE(login.busy());
    EXPECT_EQ(host.noAnswerTicks, 0);
    timers.advanceBy(OperatorLogin::kLockStepMs);
    EXPECT_FALSE(login.busy());
    EXPECT_TRUE(login.fieldEnabled());
    EXPECT_TRUE(login.okEnabled());
    EXPECT_EQ(login.progress(), OperatorLogin::kLockScale);
    EXPECT_EQ(host.noAnswerTicks, OperatorLogin::kNoAnswerTicksAfterLock);
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(login.shown());
}

TEST_F(LoginFixture, FourthRefusedCodeClosesTheWindow)
{
    login.openForLogin();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        typeAndOk(QStringLiteral("9999"));
        login.onCodeRefused();
        EXPECT_TRUE(login.shown()) << attempt;
        EXPECT_EQ(login.fieldText(), QString()) << "a refused code is cleared";
        // The lock after a refusal has to run out first, because OK does nothing while it lasts
        // and the next attempt would never be submitted.
        timers.advanceBy(OperatorLogin::kLockStepMs * OperatorLogin::kLockScale);
    }
    typeAndOk(QStringLiteral("9999"));
    login.onCodeRefused();
    EXPECT_FALSE(login.shown());
    EXPECT_EQ(closes, std::vector<bool>{false});
    // One beep for each of the four refusals.
    EXPECT_EQ(host.beeps, 4);
    EXPECT_EQ(host.closedWithoutOperatorCount, 1) << "nobody logged in: the program ends or starts over";
    EXPECT_EQ(login.loggedInUser(), -1);

    // Opening again starts the count afresh.
    login.openForLogin();
    typeAndOk(QStringLiteral("9999"));
    login.onCodeRefused();
    EXPECT_TRUE(login.shown());
}

TEST_F(LoginFixture, AcceptedLoginGreetsTheOperatorAndClosesAfterASecond)
{
    host.ip = true;
    login.openForLogin();
    typeAndOk(QStringLiteral("24680"));
    EXPECT_EQ(host.requests, QStringList{QStringLiteral("24680")});
    // The field stays locked while the answer is awaited.
    EXPECT_FALSE(login.fieldEnabled());

    login.onOwnRecord({7, QStringLiteral("Administrator główny budynku A"), {}, false});
    EXPECT_EQ(login.loggedInUser(), 7);
    EXPECT_EQ(host.loggedIn, 7);
    EXPECT_EQ(host.loggedInCode, QStringLiteral("24680"));
    EXPECT_EQ(login.labelText(), QStringLiteral("Witam:"));
    EXPECT_EQ(login.fieldText(), QStringLiteral("Administrator główny budynku A"));
    // The field that held the code now shows the name, so masking must be off and typing
    // impossible.
    EXPECT_FALSE(login.masked());
    EXPECT_TRUE(login.readOnly());
    EXPECT_EQ(login.okCaption(), QStringLiteral("Zamknij"));
    // The relay text is cut to 28 characters: "User: " takes 6, leaving the first 22 of the name,
    // which end at the "b" of "budynku".
    EXPECT_EQ(host.relay, QStringList{QStringLiteral("User: Administrator główny b")});

    // Pins the delay from both sides: still open one millisecond early, closed on the next.
    timers.advanceBy(OperatorLogin::kLoginCloseMs - 1);
    EXPECT_TRUE(login.shown());
    timers.advanceBy(1);
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(host.closedWithoutOperatorCount, 0);
    // Closing undoes the greeting, so the next opening does not show the name or an unmasked
    // field.
    EXPECT_EQ(login.okCaption(), QStringLiteral("OK"));
    EXPECT_TRUE(login.masked());
    EXPECT_EQ(login.fieldText(), QString());
}

TEST_F(LoginFixture, OkOnTheGreetingClosesAtOnce)
{
    login.openForLogin();
    typeAndOk(QStringLiteral("1234"));
    login.onOwnRecord({3, QStringLiteral("Jan"), {}, false});
    login.pressOk();
    EXPECT_EQ(closes, std::vector<bool>{true});
    // OK on the greeting only closes; the single request is the one that logged the user in.
    EXPECT_EQ(host.requests.size(), 1);
}

TEST_F(LoginFixture, IdentificationKeepsTheUserAndLeavesTheLoginAlone)
{
    logIn();
    login.openForIdentification();
    EXPECT_EQ(login.mode(), OperatorLogin::Mode::Identification);
    typeAndOk(QStringLiteral("5555"));
    login.onOwnRecord({12, QStringLiteral("Ochrona"), QByteArray("\x01\x02", 2), false});
    EXPECT_EQ(login.labelText(), QStringLiteral("Użytkownik:"));
    EXPECT_EQ(login.identifiedUser().number, 12);
    EXPECT_TRUE(login.identifiedUser().valid);
    EXPECT_EQ(login.loggedInUser(), 3) << "identification never changes the logged-in operator";
    EXPECT_EQ(host.loggedIn, 3);
    // Identification has its own closing delay, separate from the login one.
    timers.advanceBy(OperatorLogin::kIdentificationCloseMs);
    EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(LoginFixture, AnswerAfterTheCodeWasEditedIsIgnored)
{
    logIn();
    login.openForIdentification();
    typeAndOk(QStringLiteral("5555"));
    // The pending answer belongs to 5555, but the field now holds 55556. Accepting it would
    // identify a user for a code no longer on display.
    login.editCode(QStringLiteral("55556"));
    login.onOwnRecord({12, QStringLiteral("Ochrona"), {}, false});
    EXPECT_FALSE(login.identifiedUser().valid);
    EXPECT_EQ(login.labelText(), QStringLiteral("Wpisz hasło: "));
    // No greeting began, so no closing timer may be running either.
    timers.advanceBy(OperatorLogin::kLoginCloseMs);
    EXPECT_TRUE(login.shown());
}

TEST_F(LoginFixture, CommandModeHandsTheCodeToTheCallerWithoutAskingThePanel)
{
    logIn();
    login.openForCommand(QStringLiteral("&Skasuj alarm"));
    // The menu text loses its ampersand and gains a leading space.
    EXPECT_EQ(login.caption(false, false, QStringLiteral("COM1")), QStringLiteral(" Skasuj alarm"));
    // The length check applies here too: 123 beeps and locks, while the four digits of 4321 are
    // accepted.
    typeAndOk(QStringLiteral("123"));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_TRUE(login.shown());
    timers.advanceBy(OperatorLogin::kLockStepMs * OperatorLogin::kLockScale);
    typeAndOk(QStringLiteral("4321"));
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(login.takeTypedCode(), QStringLiteral("4321"));
    EXPECT_EQ(login.takeTypedCode(), QString()) << "the code is not kept after the caller took it";
    EXPECT_TRUE(host.requests.size() == 1) << "only the login asked the panel";
    // Once the command window has closed, the caption names the link again, with the port in
    // capitals.
    EXPECT_EQ(login.caption(false, false, QStringLiteral("com1")), QStringLiteral("Tolvex na  COM1"));
}

TEST_F(LoginFixture, KonfigoVariantHasItsOwnLabelAndNoHelp)
{
    logIn();
    login.openForCommand(QStringLiteral("Import"), true);
    EXPECT_EQ(login.labelText(), QStringLiteral("Wpisz hasło Konfigo:"));
    EXPECT_EQ(login.helpTopic(), 0);
    // Leaving must restore the ordinary label and help topic, or the next login would inherit this
    // variant.
    login.escape();
    EXPECT_EQ(login.labelText(), QStringLiteral("Wpisz hasło: "));
    EXPECT_EQ(login.helpTopic(), OperatorLogin::kHelpTopic);
}

TEST_F(LoginFixture, OfflineAcceptsTheCodeWithoutThePanel)
{
    host.isOffline = true;
    login.openForLogin();
    // Two digits would be too short online; offline the length check does not apply and the window
    // closes as accepted.
    typeAndOk(QStringLiteral("12"));
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_TRUE(host.requests.isEmpty());
    EXPECT_EQ(host.closedWithoutOperatorCount, 0);
    EXPECT_EQ(login.caption(false, false, QString()), QStringLiteral("Tolvex - bez połączenia"));
}

TEST_F(LoginFixture, EscapeForgetsTheCodeAndClosesTheWindow)
{
    login.openForLogin();
    // OK is never pressed, so this covers a code that was typed but not submitted.
    login.editCode(QStringLiteral("1234"));
    login.escape();
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(login.takeTypedCode(), QString());
    EXPECT_EQ(host.closedWithoutOperatorCount, 1);
}

// The program closing the window itself (another connection chosen, the link dropped) is not
// the operator giving up: the program must neither end nor start over for it.
TEST_F(LoginFixture, DismissedByTheProgramTheWindowClosesWithoutGivingUp)
{
    login.openForLogin();
    login.editCode(QStringLiteral("1234"));
    login.dismiss();
    EXPECT_FALSE(login.shown());
    // The close signal is the same false as for Escape; only the host's count tells the two apart.
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_EQ(login.takeTypedCode(), QString());
    EXPECT_EQ(host.closedWithoutOperatorCount, 0);
    // The dismissal must affect just that one closing and not carry over to the next opening.
    login.openForLogin();
    login.escape();
    EXPECT_EQ(host.closedWithoutOperatorCount, 1) << "Escape afterwards still counts";
}

TEST_F(LoginFixture, PendingPasswordIsSubmittedAtOnce)
{
    // A code passed at opening is sent without any press of OK.
    login.openForLogin(QStringLiteral("777111"));
    EXPECT_EQ(host.requests, QStringList{QStringLiteral("777111")});
}

TEST_F(LoginFixture, BlockedServiceAccessDropsTheLink)
{
    login.openForLogin();
    login.setRemember(true);
    typeAndOk(QStringLiteral("0000"));
    // The true argument marks blocked service access: besides the usual refusal, the host gets an
    // error text and is told once to drop the link.
    login.onCodeRefused(true);
    EXPECT_EQ(host.errors, QStringList{QStringLiteral("Dostęp serwisu został zablokowany.")});
    EXPECT_EQ(host.dropped, 1);
    EXPECT_FALSE(login.remember()) << "a refused code unchecks the remember box";
}

TEST_F(LoginFixture, CaptionNamesTheLink)
{
    // With the first or second flag set, the port name passed along is ignored; it appears only
    // when both are false.
    EXPECT_EQ(login.caption(true, false, QStringLiteral("com3")), QStringLiteral("Tolvex na  IP"));
    EXPECT_EQ(login.caption(false, true, QStringLiteral("com3")), QStringLiteral("Tolvex na  MODEM"));
    EXPECT_EQ(login.caption(false, false, QStringLiteral("com3")), QStringLiteral("Tolvex na  COM3"));
    EXPECT_EQ(OperatorLogin::systemLabel(QStringLiteral("Sklep")), QStringLiteral("System: \"Sklep\""));
}

} // namespace
