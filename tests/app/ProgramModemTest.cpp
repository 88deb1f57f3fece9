// The modem link as the program wires it: "Modem" in the systems dialog opens the modem port on
// a pseudo-terminal standing in for the modem, shows the modem window and sends the modem its
// commands; another link ends it; "Szczegóły" opens the modem settings.
#include "ConnectionSettings.h"
#include "ConnectionSettingsDialog.h"
#include "DemoSystem.h"
#include "ModemCallWindow.h"
#include "ModemDialogue.h"
#include "ModemFeature.h"
#include "ModemSettingsWindow.h"
#include "PanelLayout.h"
#include "ProgramFixture.h"
#include "PseudoTerminal.h"
#include "TroublesWindow.h"
#include "Workstation.h"

#include <QPushButton>
#include <QTest>

namespace tolvex::testing_program {
namespace {

// Drives the program's modem link end to end, with the test playing the modem at the far end of a
// pseudo-terminal. A case prepares settings, builds the program, passes the splash and then works
// the real windows, checking widgets, session state and the bytes that reach the line. Two kinds
// of time meet here: program delays pass when the fixture's clock is advanced by hand, while bytes
// on the terminal need real waiting through runUntil. So a reply is first sent and seen to be
// taken in, and then the clock is moved to release the next command.
constexpr int kModemHangUpMs = 1700;

class ProgramModemTest : public ProgramFixture
{
protected:
    // What the program wrote to the modem until `text` came (or the helper's limit passed).
    QByteArray modemReceives(const QByteArray& text)
    {
        // Starts empty on each call, so a check sees the bytes read since the previous call and
        // not the whole conversation.
        QByteArray got;
        // Bytes can arrive in pieces, so they are gathered until the text is complete. The result
        // of the wait is dropped: on a timeout the caller gets what did come, and its own check
        // fails on that.
        test::PseudoTerminal::runUntil([&] {
            got += modemLine.receive(1);
            return got.contains(text);
        });
        return got;
    }

    // Each test gets a fresh terminal. As a member of the derived class it is destroyed before the
    // ProgramFixture part, so the tests close the program in their bodies, while the line still
    // exists.
    test::PseudoTerminal modemLine;
};

TEST_F(ProgramModemTest, ModemChoiceShowsTheModemWindowAndInitialisesTheModem)
{
    ASSERT_FALSE(modemLine.path().isEmpty());
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    // Maps the name COM7 to the terminal's path. It must be in the settings before the program is
    // built.
    writeSettings([&](SettingsStore& s) {
        s.writeText(QStringLiteral("ports"), QStringLiteral("COM7"), modemLine.path());
    });
    Program& p = makeProgram();
    p.settings().modemPort.setPortName(QStringLiteral("COM7"));
    throughSplash();

    // The modem entry stands where a link is chosen; the second argument names the system to open.
    ASSERT_TRUE(startFromDialog(SystemsCatalog::kModemEntry, QStringLiteral("Biuro")));
    auto* window = qobject_cast<ModemCallWindow*>(p.window(QStringLiteral("TFormModProc")));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(p.systemsDialog().isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Inicjowanie modemu"));
    EXPECT_TRUE(p.workstation().session.modemLink());
    EXPECT_TRUE(p.workstation().session.modemPort().open);
    EXPECT_EQ(p.workstation().session.linkState(), LinkState::Modem);

    // The silent polls and the hang-up, then the reset command goes to the modem.
    clock.advanceBy(6 * ModemDialogue::kInitPollMs + kModemHangUpMs + LinkSession::kSlowCommandDelayMs);
    // The check uses endsWith because other bytes may come before the command; bytes read after it
    // would fail the test.
    const QByteArray written = modemReceives("ATZ\r");
    EXPECT_TRUE(written.endsWith("ATZ\r")) << written.toStdString();
    modemLine.send("\r\nOK\r\n");
    // The reply has to be processed before the clock moves, since the delay before the next
    // command follows from it. If the step is never reached, the check on the next command fails.
    test::PseudoTerminal::runUntil([&] { return p.modem().dialogue().initStep() >= 3; }, 1000);
    clock.advanceBy(ModemDialogue::kSecondCommandDelayMs + LinkSession::kSlowCommandDelayMs);
    EXPECT_TRUE(modemReceives("ATX0M0L1\r").endsWith("ATX0M0L1\r"))
        << "the modem record as stored: speaker off, volume 1";

    // Choosing "Modem" again while the window is up only shows it again.
    window->hide();
    // The dialog was hidden when the link started, so it has to be brought back before a second
    // choice.
    p.showSystemsDialog();
    ASSERT_TRUE(startFromDialog(SystemsCatalog::kModemEntry, QStringLiteral("Biuro")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(p.workstation().session.modemPort().open) << "the call goes on";

    // Another link ends the modem link: the window closes, the port is free for it.
    p.showSystemsDialog();
    // The offline entry needs no port of its own, so a port still open afterwards could only be
    // the modem's.
    ASSERT_TRUE(startFromDialog(SystemsCatalog::kOfflineEntry, QStringLiteral("Biuro")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(p.workstation().session.modemPort().open);
    EXPECT_FALSE(p.workstation().session.modemLink());
    EXPECT_TRUE(p.workstation().session.offline());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    p.closeBySignal();
}

TEST_F(ProgramModemTest, DetailsOpenTheModemSettingsWhoseOkReachesTheRecordAndTheConnectionSettings)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    Program& p = makeProgram();
    throughSplash();
    ConnectionSettingsDialog& konf = p.connectionSettings();
    konf.openOnTab(ConnectionSettingsDialog::kModemTab);
    // The button is looked up by its caption; if no caption matches, the pointer stays null and
    // the test stops before the click.
    QPushButton* details = nullptr;
    for (QPushButton* b : konf.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Szczegóły")) details = b;
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(details->isEnabled());
    QTest::mouseClick(details, Qt::LeftButton);

    auto* settings = qobject_cast<ModemSettingsWindow*>(p.window(QStringLiteral("TFormModem")));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    // findText gives -1 for a missing entry, hence the check for 0 or more.
    const int korda = settings->modelBox()->findText(ModemCatalog::kBuiltInName);
    ASSERT_GE(korda, 0) << "the maker's modem is listed";
    settings->modelBox()->setCurrentIndex(korda);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand to act as the user.
    Q_EMIT settings->modelBox()->activated(korda);
    QTest::mouseClick(settings->okButton(), Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(ModemSettings::fromRecord(p.settings().modemPort).init2,
              QStringLiteral("S0=0S9=1S7=120S10=255"));
    EXPECT_EQ(ModemSettings::fromRecord(p.workstation().session.modemPort()).modelName,
              ModemCatalog::kBuiltInName)
        << "the next call takes it";
    // The connection settings are still open at this point, so the field must have been refreshed
    // in place.
    EXPECT_EQ(konf.modemNameField()->text(), ModemCatalog::kBuiltInName);
    EXPECT_TRUE(QFile::exists(QDir(home()).filePath(ModemCatalog::kFileName)));
    konf.close();
    p.closeBySignal();
}

TEST_F(ProgramModemTest, TestujInitialisesTheWindowsModemAndGivesThePortBack)
{
    writeSettings([&](SettingsStore& s) {
        s.writeText(QStringLiteral("ports"), QStringLiteral("COM7"), modemLine.path());
    });
    Program& p = makeProgram();
    throughSplash();
    // A copy, not a reference: the test run changes the session's record, and the end of the test
    // compares against this earlier state.
    const PortSettingsRecord stored = p.workstation().session.modemPort();
    auto* settings = qobject_cast<ModemSettingsWindow*>(p.window(QStringLiteral("TFormModem")));
    auto* window = qobject_cast<ModemCallWindow*>(p.window(QStringLiteral("TFormModProc")));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(window, nullptr);
    p.modem().openSettings();
    const int korda = settings->modelBox()->findText(ModemCatalog::kBuiltInName);
    ASSERT_GE(korda, 0);
    settings->modelBox()->setCurrentIndex(korda);
    Q_EMIT settings->modelBox()->activated(korda);
    // The port is typed into the window and not saved with OK, so the test must run on what the
    // window shows.
    settings->portBox()->setEditText(QStringLiteral("COM7"));
    QTest::mouseClick(settings->testButton(), Qt::LeftButton);
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_TRUE(p.modem().testing());
    EXPECT_TRUE(p.workstation().session.modemLink());

    ModemDialogue& dialogue = p.modem().dialogue();
    clock.advanceBy(6 * ModemDialogue::kInitPollMs + kModemHangUpMs + LinkSession::kSlowCommandDelayMs);
    ASSERT_TRUE(modemReceives("ATZ\r").endsWith("ATZ\r"));
    // Each command answered; the speaker on auto at volume 1, whatever the stored record says.
    const char* const commands[] = {"ATX0M1L1\r", "ATE0V1Q0&D2\\N0\\V2\r", "ATS0=0S9=1S7=120S10=255\r"};
    for (const char* command : commands) {
        // Read before the reply is sent, because the reply is what raises it. In the first round
        // the OK answers ATZ, the step goes up, and the advanced clock lets ATX0M1L1 out.
        const int step = dialogue.initStep();
        modemLine.send("\r\nOK\r\n");
        test::PseudoTerminal::runUntil([&] { return dialogue.initStep() > step; }, 1000);
        clock.advanceBy(ModemDialogue::kSecondCommandDelayMs + LinkSession::kSlowCommandDelayMs);
        EXPECT_TRUE(modemReceives(command).endsWith(command)) << command;
    }
    // The loop's three replies answered ATZ and the first two commands; this fourth one answers
    // the last command, ATS0=0S9=1S7=120S10=255.
    modemLine.send("\r\nOK\r\n");
    // The OK button appearing marks the end of the initialisation; isVisibleTo asks about the
    // button relative to its window.
    ASSERT_TRUE(test::PseudoTerminal::runUntil(
        [&] { return window->button(ModemCallView::Button::Ok)->isVisibleTo(window); }, 1000));

    QTest::mouseClick(window->button(ModemCallView::Button::Ok), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(p.modem().testing());
    EXPECT_FALSE(p.workstation().session.modemPort().open);
    EXPECT_FALSE(p.workstation().session.modemLink());
    EXPECT_EQ(p.workstation().session.modemPort(), stored)
        << "the stored modem record is the session's again";
    // The response timer must be back at the session's usual interval as well, or later links
    // would run with another one.
    EXPECT_EQ(p.workstation().session.responseTimerInterval(), LinkSession::kResponseMs);
    EXPECT_TRUE(settings->isVisible()) << "the settings window stays for OK or another test";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    p.closeBySignal();
}

// Over the modem the trouble records are polled only while the troubles window is on screen:
// the online exchange must learn when it shows and hides.
TEST_F(ProgramModemTest, TroublesWindowShowingReachesTheOnlineExchange)
{
    Program& p = makeProgram();
    throughSplash();
    // Held by reference, so the later checks read the live state and not a snapshot.
    const OnlineLink& link = p.workstation().onlineLink;
    EXPECT_FALSE(link.troublesWindowShown());
    p.troublesWindow().show();
    EXPECT_TRUE(link.troublesWindowShown());
    p.troublesWindow().hide();
    EXPECT_FALSE(link.troublesWindowShown());
    p.closeBySignal();
}

// The demonstration over the modem (tolvex-demo-system --modem): at start the program takes the
// demo system over "Modem", opens the modem port named in the settings and initialises the
// modem; the system dials the stored number.
TEST_F(ProgramModemTest, DemoOverTheModemConnectsAtStartWithTheModemChosen)
{
    ASSERT_FALSE(modemLine.path().isEmpty());
    addSystem(QStringLiteral("Demo"), QStringLiteral("Dom Kowalskich"));
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    {
        // The store lives in its own block and is gone before the program is built on the same
        // file.
        SettingsStore store(settingsFile());
        QString error;
        // The port is given as "com7" and expected further down as "COM7", so the case of the name
        // is covered too.
        ASSERT_TRUE(DemoSystem::useModem(store, home(), QStringLiteral("Demo"), QStringLiteral("com7"),
                                         modemLine.path(), QStringLiteral("0221234567"), &error))
            << error.toStdString();
    }
    Program& p = makeProgram();
    throughSplash();
    // No dialog choice comes before this: passing the splash alone must have started the link.
    auto* window = qobject_cast<ModemCallWindow*>(p.window(QStringLiteral("TFormModProc")));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(p.workstation().session.modemLink());
    EXPECT_TRUE(p.workstation().session.modemPort().open);
    EXPECT_EQ(p.workstation().session.modemPort().portName, QStringLiteral("COM7"));
    EXPECT_EQ(ModemSettings::fromRecord(p.workstation().session.modemPort()).modelName,
              ModemCatalog::kBuiltInName);
    const SystemModel& model = p.workstation().model;
    EXPECT_EQ(ConnectionSettings::load(model).telephoneNumber, QStringLiteral("0221234567"));
    // The stored name is padded to a fixed width, so it is trimmed before comparing.
    EXPECT_EQ(model.readText(workstation::kSystemName, workstation::kSystemNamePadding).trimmed(),
              QStringLiteral("Dom Kowalskich"));
    clock.advanceBy(6 * ModemDialogue::kInitPollMs + kModemHangUpMs + LinkSession::kSlowCommandDelayMs);
    EXPECT_TRUE(modemReceives("ATZ\r").endsWith("ATZ\r")) << "the maker's reset command";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    p.closeBySignal();
}

} // namespace
} // namespace tolvex::testing_program
