/*
 * Drives ControlCommands first against a recording link and then over a real LinkSession on a fake
 * port. A command goes to the link at once, after which a pause of kCommandPauseMs runs in virtual
 * time; its end writes the log lines and starts the response timer, unless the answer has already
 * come. Answers enter through the 111 and 110 handlers, which stop the timer, write to the log,
 * set the link state and emit signals. The fixture turns those signals into strings in one list,
 * so the tests can check their order as well as their content.
 */
#include "LinkSessionTestAccess.h"
#include "ControlCommands.h"

#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "FakeLinkPort.h"
#include "KeypadFrame.h"
#include "ResultCodes.h"
#include "SessionCommandLink.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace tolvex {
namespace {

using test::FakeCommandLink;

// The commands over a recording link, with every hook writing what it was asked to do.
class ControlCommandsTest : public ::testing::Test
{
protected:
    ControlCommandsTest()
    {
        // Builds a slot without parameters that appends a fixed text; Qt lets such a slot serve a
        // signal whatever arguments the signal carries.
        const auto record = [this](const QString& text) { return [this, text] { events << text; }; };
        QObject::connect(&commands, &ControlCommands::beepRequested, record(QStringLiteral("beep")));
        QObject::connect(&commands, &ControlCommands::troubleClearingEnded, record(QStringLiteral("troubles done")));
        commands.setDisplayedUserQuery([this] { return displayed; });
        // The command byte is printed as a character and the result in decimal: command 0x71 with
        // result 0x85 reads "user111 q 133".
        QObject::connect(&commands, &ControlCommands::userResult111, [this](std::uint8_t c, std::uint8_t r) {
            events << QStringLiteral("user111 %1 %2").arg(QChar(c)).arg(r);
        });
        QObject::connect(&commands, &ControlCommands::userResult110,
                         [this](std::uint8_t c, std::uint8_t r, std::uint8_t u) {
                             events << QStringLiteral("user110 %1 %2 %3").arg(QChar(c)).arg(r).arg(u);
                         });
        QObject::connect(&commands, &ControlCommands::messageForOperator,
                         [this](const QString& t) { events << QStringLiteral("pending ") + t; });
        QObject::connect(&commands, &ControlCommands::errorBoxNow,
                         [this](const QString& t) { events << QStringLiteral("box ") + t; });
        QObject::connect(&commands, &ControlCommands::readingDisplayEnded, record(QStringLiteral("end reading")));
        QObject::connect(&commands, &ControlCommands::linkDropRequested, record(QStringLiteral("drop link")));
        QObject::connect(&commands, &ControlCommands::passwordRefused, [this](bool untick) {
            events << (untick ? QStringLiteral("refused untick") : QStringLiteral("refused"));
        });
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SystemModel model;
    FakeCommandLink link;
    // Built from the four members above, so it has to stay below them: members are constructed in
    // declaration order.
    ControlCommands commands{link, timers, log, model};
    QStringList events;
    int displayed = 0;
};

TEST_F(ControlCommandsTest, CommandIsSentAtOnceAndLoggedWithoutItsCodeAfterTheWait)
{
    struct Case
    {
        const char* name;
        std::function<bool(ControlCommands&)> send;
        const char16_t* logLine;
        std::uint8_t command;
    };
    const Case cases[] = {
        {"arm", [](ControlCommands& c) { return c.armPartition(3, 1, u"4321"); }, u"Arm part. 3", 0x70},
        {"disarm", [](ControlCommands& c) { return c.disarmPartition(3, u"4321"); }, u"Disarm part. 3", 0x71},
        {"clear", [](ControlCommands& c) { return c.clearAlarm(3, u"4321"); }, u"Clr Alarm part. 3", 0x72},
        {"bypass", [](ControlCommands& c) { return c.bypassZone(40, u"4321"); }, u"Bypass zone 40", 0x73},
        {"unbypass", [](ControlCommands& c) { return c.unbypassZone(40, u"4321"); }, u"Bypass zone 40", 0x74},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's objects, so traces of the previous one are removed first.
        // Its pause has already run out by now, otherwise the next send would be refused.
        link.sent.clear();
        link.timerRunning = false;
        log.clear();
        ASSERT_TRUE(c.send(commands)) << c.name;
        ASSERT_EQ(link.sent.size(), 1u) << c.name;
        EXPECT_EQ(link.sent[0].command(), c.command) << c.name;
        // Nothing happens in the wait after the command.
        timers.advanceBy(ControlCommands::kCommandPauseMs - 1);
        EXPECT_TRUE(log.isEmpty()) << c.name;
        EXPECT_FALSE(link.timerRunning) << c.name;
        timers.advanceBy(1);
        ASSERT_EQ(log.size(), 2u) << c.name;
        EXPECT_EQ(log.lines()[0], QString::fromUtf16(c.logLine)) << c.name;
        // The second line is a hex dump in which asterisks replace the eight code bytes. Code 4321
        // would be packed as 43 21, the pair searched for below.
        const QString dump = log.lines()[1];
        EXPECT_TRUE(dump.startsWith(QStringLiteral("%1 ** ** ** ** ** ** ** ** ").arg(c.command, 2, 16)))
            << c.name << " " << dump.toStdString();
        EXPECT_FALSE(dump.contains(QStringLiteral("43 21"))) << c.name;
        EXPECT_TRUE(link.timerRunning) << c.name;
    }
}

TEST_F(ControlCommandsTest, NothingIsSentForAnItemOutOfRangeOrDuringTheWait)
{
    model.selectPanelType(kAltrina24);
    // The limit comes from the selected panel's layout, so the first zone past its count is
    // refused before anything reaches the link.
    EXPECT_FALSE(commands.bypassZone(model.layout().zoneCount + 1, u"1234"));
    EXPECT_FALSE(commands.armPartition(33, 1, u"1234"));
    EXPECT_TRUE(link.sent.empty());

    ASSERT_TRUE(commands.disarmPartition(1, u"1234"));
    EXPECT_FALSE(commands.armPartition(1, 1, u"1234")); // the first command's wait still runs
    timers.advanceBy(ControlCommands::kCommandPauseMs);
    EXPECT_TRUE(commands.armPartition(1, 1, u"1234"));
    EXPECT_EQ(link.sent.size(), 2u);

    link.acceptSends = false;
    // Lets the previous pause run out, so that the refusal below comes from the link and not from
    // a pending command. A send the link turns down must leave no pause behind, or later commands
    // would be blocked for nothing.
    timers.advanceBy(ControlCommands::kCommandPauseMs);
    EXPECT_FALSE(commands.clearAlarm(1, u"1234"));
    EXPECT_FALSE(commands.commandPending());
}

// An answer that overtakes the pause cancels the start of the response timer; starting it then
// would mean waiting for an answer already handled. The log line is still due at the end of the
// pause.
TEST_F(ControlCommandsTest, ResultDuringTheWaitLeavesTheResponseTimerOff)
{
    ASSERT_TRUE(commands.armPartition(1, 1, u"1234"));
    commands.onResult111(0x70, 0);
    timers.advanceBy(ControlCommands::kCommandPauseMs);
    EXPECT_FALSE(link.timerRunning);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Arm part. 1")));
}

// One answer and what it should cause. The events are compared whole and in order, while the log
// lines need only be present, so an empty list there checks nothing.
struct ResultCase
{
    const char* name;
    bool answer110;
    std::uint8_t command;
    std::uint8_t result;
    std::uint8_t user; // 110 only
    // Supplies the user for a 111 answer, which has no user byte. Result 131 to 'b' with user 255
    // reports the blocked service and drops the link; with 12 it is an ordinary refusal. A 110
    // answer brings its own user, so its blocked row works with 0 here.
    int displayed;
    LinkState state;
    QStringList events;
    QStringList logLines;
};

TEST_F(ControlCommandsTest, ResultAnswersLogReportAndMoveTheLink)
{
    const QString blocked = serviceBlockedText();
    // A 111 success moves the link to Success for 'e' but leaves it alone for 0x70, 'g' and 'H'. A
    // refusal moves it to Stop and ends the reading display. The 110 answer 3 to 'e' is passed on
    // as result 0, since the user to delete is gone either way, yet the log keeps the original
    // text.
    const ResultCase cases[] = {
        {"arm ok",
         false,
         0x70,
         0,
         0,
         0,
         LinkState::UsersChange,
         {QStringLiteral("user111 p 0")},
         {QStringLiteral("Rx: Operacja wykonana."), QStringLiteral("Rx: 70 OK")}},
        {"delete ok",
         false,
         'e',
         0,
         0,
         7,
         LinkState::Success,
         {QStringLiteral("user111 e 0")},
         {QStringLiteral("Rx: Operacja wykonana."), QStringLiteral("Rx: 65 OK")}},
        {"change ok keeps state",
         false,
         'g',
         0,
         0,
         7,
         LinkState::UsersChange,
         {QStringLiteral("user111 g 0")},
         {QStringLiteral("Rx: 67 OK")}},
        {"wrong code",
         false,
         0x70,
         1,
         0,
         0,
         LinkState::Stop,
         {QStringLiteral("beep"), QStringLiteral("user111 p 1"), QStringLiteral("refused"),
          QStringLiteral("end reading")},
         {QStringLiteral("Rx: Złe hasło dostępu do centrali.")}},
        {"unknown code",
         false,
         0x71,
         0x85,
         0,
         0,
         LinkState::Stop,
         {QStringLiteral("beep"), QStringLiteral("user111 q 133"), QStringLiteral("refused"),
          QStringLiteral("end reading")},
         {QStringLiteral("Rx: Błąd komunikacji: kod 85")}},
        {"service blocked",
         false,
         'b',
         131,
         0,
         255,
         LinkState::Stop,
         {QStringLiteral("beep"), QStringLiteral("user111 b 131"), QStringLiteral("pending ") + blocked,
          QStringLiteral("end reading"), QStringLiteral("drop link")},
         {QStringLiteral("Rx: Błąd komunikacji: użytkownik nie ma prawa odczytu.")}},
        {"131 for another user",
         false,
         'b',
         131,
         0,
         12,
         LinkState::Stop,
         {QStringLiteral("beep"), QStringLiteral("user111 b 131"), QStringLiteral("refused"),
          QStringLiteral("end reading")},
         {}},
        {"trouble clearing",
         false,
         'H',
         0,
         0,
         0,
         LinkState::UsersChange,
         {QStringLiteral("troubles done"), QStringLiteral("user111 H 0")},
         {QStringLiteral("Rx: 48 OK")}},
        {"110 ok",
         true,
         'g',
         0,
         5,
         0,
         LinkState::Success,
         {QStringLiteral("user110 g 0 5")},
         {QStringLiteral("Rx: Operacja wykonana. u: 5")}},
        {"110 delete of missing user counts as done",
         true,
         'e',
         3,
         9,
         0,
         LinkState::Success,
         {QStringLiteral("user110 e 0 9")},
         {QStringLiteral("Rx: Wybrany użytkownik nie istnieje. u: 9")}},
        {"110 refused",
         true,
         'f',
         4,
         255,
         0,
         LinkState::Stop,
         {QStringLiteral("user110 f 4 255"), QStringLiteral("refused untick"), QStringLiteral("end reading")},
         {QStringLiteral("Rx: Wybrany użytkownik już istnieje. u: 255")}},
        {"110 service blocked",
         true,
         'b',
         131,
         255,
         0,
         LinkState::Stop,
         {QStringLiteral("user110 b 131 255"), QStringLiteral("box ") + blocked,
          QStringLiteral("end reading"), QStringLiteral("drop link")},
         {}},
        {"110 to another command reaches no user",
         true,
         'H',
         2,
         4,
         0,
         LinkState::Stop,
         {QStringLiteral("refused untick"), QStringLiteral("end reading")},
         {}},
    };
    for (const ResultCase& c : cases) {
        events.clear();
        log.clear();
        // UsersChange differs from both Success and Stop, so a state that should stay can be told
        // from one that should move; the running timer likewise makes the stop visible.
        link.state = LinkState::UsersChange;
        link.timerRunning = true;
        displayed = c.displayed;
        if (c.answer110)
            commands.onResult110(c.command, c.result, c.user);
        else
            commands.onResult111(c.command, c.result);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(link.state, c.state) << c.name;
        EXPECT_FALSE(link.timerRunning) << c.name;
        for (const QString& line : c.logLines)
            EXPECT_TRUE(log.lines().contains(line)) << c.name << ": " << line.toStdString();
    }
}

// A 111 answer needs three bytes: 111, command and result. A 110 answer adds the user as a fourth,
// so three bytes fall short by one. Neither short message may emit a signal or touch the state.
TEST_F(ControlCommandsTest, ShortResultMessagesAreDropped)
{
    link.state = LinkState::UsersChange;
    commands.onMessage111(LinkMessage::fromBytes(std::array<std::uint8_t, 2>{111, 0x70}), 0);
    commands.onMessage110(LinkMessage::fromBytes(std::array<std::uint8_t, 3>{110, 'g', 0}), 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(link.state, LinkState::UsersChange);

    commands.onMessage110(LinkMessage::fromBytes(std::array<std::uint8_t, 4>{110, 'g', 0, 17}), 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("user110 g 0 17")});
}

// The commands on the real session: the command goes out as a keypad frame, the result
// messages come back through the session's dispatcher.
TEST(ControlCommandsSession, CommandTravelsAsAKeypadFrameAndResultsReturnThroughTheSession)
{
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    SessionCommandLink link{session};
    ControlCommands commands{link, timers, log, model};
    // Joins the commands to the session's dispatcher; the answers delivered below reach them
    // through it.
    commands.attach(session);

    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    session.useBasicFraming();
    timers.advanceBy(2000);
    session.releaseKeypadPacing();
    // Writes made while connecting are dropped, so that the front write is the command's frame.
    port.writes.clear();

    ASSERT_TRUE(commands.armPartition(1, 1, u"1234"));
    timers.advanceBy(ControlCommands::kCommandPauseMs);
    const auto expected = buildKeypadFrame(*armMessage(1, 1, u"1234"), false);
    ASSERT_FALSE(port.writes.empty());
    EXPECT_EQ(port.writes.front().bytes,
              std::vector<std::uint8_t>(expected.bytes().begin(), expected.bytes().end()));
    EXPECT_TRUE(session.responseTimerActive());

    // Sets a state other than the expected one, so the move to Stop can be seen. Result 2 also has
    // to end the response timer that the command started.
    session.setLinkState(LinkState::Success);
    session.deliver(LinkMessage::fromBytes(std::array<std::uint8_t, 3>{111, 0x70, 2}), 0);
    EXPECT_EQ(session.linkState(), LinkState::Stop);
    EXPECT_FALSE(session.responseTimerActive());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Rx: Brak uprawnienia do wykonania tej operacji.")));

    session.deliver(LinkMessage::fromBytes(std::array<std::uint8_t, 4>{110, 'g', 0, 5}), 0);
    EXPECT_EQ(session.linkState(), LinkState::Success);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Rx: Operacja wykonana. u: 5")));
}

} // namespace
} // namespace tolvex
