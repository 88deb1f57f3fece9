/*
 * Runs a whole Program under a test fixture and checks what an operator would see from the splash,
 * through the systems dialog, to the bar and out again. A test stores system folders and settings
 * where it needs them, builds the program with makeProgram(), then moves it on with ticks() and
 * the fixture's clock. Messages, questions, started commands and quit requests land in the
 * fixture's own lists and counters, which the checks read afterwards. Those records and the
 * settings file outlast a single Program, so a test that builds several in a loop clears the
 * records it reads and resets the program at the end of each pass.
 */
#include "AlarmTexts.h"
#include "ConnectionFeature.h"
#include "EventsFeature.h"
#include "ExclusiveShutdown.h"
#include "ServiceOptionsDialog.h"
#include "ModemFeature.h"
#include "ProgramFixture.h"
#include "PseudoTerminal.h"

#include "MainSettings.h"
#include "PanelLayout.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "MainBar.h"
#include "RelayStatusWindow.h"
#include "PasswordWindow.h"
#include "Workstation.h"

#include <QAction>
#include <QSignalSpy>
#include <QTableWidget>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace tolvex;
using namespace tolvex::testing_program;

namespace {

const QString kOffline = SystemsCatalog::kOfflineEntry;

// Reads the name back from the file on disk through a fresh SystemModel, so a match proves that
// the system was stored and not merely changed in the running program's model. A failed load gives
// "<unreadable>", which no test expects, so the failure shows up in the comparison.
QString storedSystemName(const QString& folder)
{
    SystemModel model;
    const auto loaded = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, model);
    if (!loaded.ok) return QStringLiteral("<unreadable>");
    return model.readText(workstation::kSystemName, workstation::kSystemNameWidth);
}

} // namespace

TEST_F(ProgramFixture, EveryWindowExistsOnceInItsOrderAndNothingShowsBeforeTheFirstTick)
{
    Program& p = makeProgram();
    QStringList names;
    for (const QWidget* w : p.windows())
        names << w->objectName();
    // The whole list is compared, order included, so adding, removing, renaming or moving a window
    // has to be matched here.
    EXPECT_EQ(names,
              (QStringList{"TForm1",         "TFormTesty",  "TFormKeypad",  "TFormKonf",    "TFormEvents",
                           "TFormEventSort", "TFormNazwy",  "TFormKolor",   "TFormPropLnk", "TFormUser",
                           "TFormHaslo",     "TFormAlarm",  "TFormMapy",    "TFormAwaria",  "TFormDrukuj",
                           "TFormOprog",     "TFormWeProp", "TFormOpcSerw", "TForm2",       "TFormPropStr",
                           "TFormModProc",   "TFormModem",  "TFormPol",     "TForm3",       "TFormPxDl",
                           "TForm6"}));
    // Holds just the windows whose caption is pinned. The trailing space in "Wejście " is part of
    // the expected text.
    const std::pair<const char*, const char*> captions[] = {
        {"TFormTesty", "Testy"},
        {"TFormKonf", "TCP/IP / Modem"},
        {"TFormEvents", "Lista zdarzeń : wszystkie zdarzenia"},
        {"TFormEventSort", "Wybierz"},
        {"TFormUser", "Użytkownicy"},
        {"TFormWeProp", "Wejście "},
        {"TFormOpcSerw", "Serwis Tolvex"},
        {"TForm2", "Zapisuje..."},
        {"TFormModProc", "Inicjowanie modemu"},
        {"TFormPol", "Tolvex - połącz"},
        {"TForm3", "TCP/IP client status"},
        {"TFormPxDl", "Karta"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(p.window(QString::fromLatin1(name))->windowTitle(), QString::fromUtf8(caption)) << name;
    // No tick has run yet, so building the program must not show anything by itself.
    for (const QWidget* w : p.windows())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(p.phase(), Program::MainPhase::Splash);
}

TEST_F(ProgramFixture, SplashThenTheSystemsDialogThenTheBarWhenAConnectionIsChosen)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro Kowalskich"));
    Program& p = makeProgram();
    // The first tick shows the splash and moves the phase from Splash to AwaitSplash.
    ticks(1);
    EXPECT_TRUE(p.splash().isVisible());
    EXPECT_EQ(p.phase(), Program::MainPhase::AwaitSplash);
    EXPECT_FALSE(p.bar().menu().diagnostics->isVisible());
    EXPECT_FALSE(p.bar().toolButtonMan()->isEnabled()) << "no system is open yet";
    ticks(3);
    EXPECT_EQ(p.phase(), Program::MainPhase::AwaitSplash) << "nothing happens while the splash shows";
    EXPECT_FALSE(p.systemsDialog().isVisible());

    // The splash closes by the fixture's clock, so the test moves that clock by the full display
    // time; the tick after it lets the program go on to the systems dialog.
    clock.advanceBy(AboutWindow::kAutoCloseMs);
    ticks(1);
    EXPECT_TRUE(p.systemsDialog().isVisible()) << "without \"Auto\" the operator chooses";
    EXPECT_FALSE(p.bar().isVisible()) << "the bar waits for the choice";

    // Accepting the dialog shows the bar at once but leaves the phase at RestoreBar; it takes one
    // more tick to reach Running.
    ASSERT_TRUE(startFromDialog(kOffline, QStringLiteral("Biuro")));
    EXPECT_FALSE(p.systemsDialog().isVisible());
    EXPECT_TRUE(p.bar().isVisible());
    EXPECT_EQ(p.phase(), Program::MainPhase::RestoreBar);
    ticks(1);
    EXPECT_EQ(p.phase(), Program::MainPhase::Running);
    // The hint is the name stored inside the system, "Biuro Kowalskich", and not the folder name
    // "Biuro".
    EXPECT_EQ(p.bar().barHint(), QStringLiteral("Biuro Kowalskich"));
    EXPECT_EQ(p.bar().size(), QSize(MainBar::kWidth, MainBar::kHeight));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(ProgramFixture, WorkingWithoutConnectionOpensTheSystemAsUser253)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro Kowalskich"));
    // The service menu check further down depends on this setting being off.
    writeSettings([](SettingsStore& s) { s.writeBool({}, MainSettings::kSe, false); });
    Program& p = makeProgram();
    throughSplash();
    ASSERT_TRUE(startFromDialog(kOffline, QStringLiteral("Biuro")));
    ticks(2);

    Workstation& ws = p.workstation();
    EXPECT_EQ(p.loggedInUser(), 253);
    EXPECT_TRUE(ws.session.offline());
    // Working offline counts as having an identified panel even though no keypad port is open.
    EXPECT_TRUE(ws.session.panelIdentified());
    EXPECT_FALSE(ws.session.keypadPortOpen());
    EXPECT_EQ(p.currentSystemFolder(), QStringLiteral("Biuro"));
    EXPECT_EQ(ws.model.readText(workstation::kSystemName, workstation::kSystemNameWidth),
              QStringLiteral("Biuro Kowalskich"));
    // The same label reads "IP" on a TCP/IP link; without a connection it shows "0".
    EXPECT_EQ(p.bar().st2()->text(), QStringLiteral("0"));
    EXPECT_FALSE(ws.login.shown()) << "nobody is asked for a password";

    // User 253 has no rights of the panel: no user editing, no events; maps and names are his.
    const MainBar& bar = p.bar();
    EXPECT_FALSE(bar.menu().users->isVisible());
    EXPECT_FALSE(bar.toolBtnUsers()->isEnabled());
    EXPECT_FALSE(bar.menu().events->isVisible());
    EXPECT_FALSE(bar.toolButtonZda()->isEnabled());
    EXPECT_TRUE(bar.toolButtonMan()->isEnabled());
    EXPECT_TRUE(bar.tbPodgl()->isEnabled());

    // Emitting aboutToShow by hand does the job of opening the menu: the item texts and visibility
    // checked next are those the program gives when the menu is about to appear.
    Q_EMIT bar.mainMenu()->aboutToShow();
    EXPECT_EQ(bar.menu().connect->text(), QStringLiteral("Połącz ponownie..."));
    EXPECT_TRUE(bar.menu().connect->isVisible());
    EXPECT_FALSE(bar.menu().loginAgain->isVisible());
    EXPECT_EQ(bar.menu().names->text(), QStringLiteral("Nazwy"));
    EXPECT_FALSE(bar.menu().service->menuAction()->isVisible()) << "\"Se\" is off";
    EXPECT_TRUE(bar.menu().maps->isVisible());

    // The system has no map to preview, so the menu holds one disabled entry instead of being
    // empty.
    Q_EMIT bar.previewMenu()->aboutToShow();
    ASSERT_EQ(bar.previewMenu()->actions().size(), 1);
    EXPECT_EQ(bar.previewMenu()->actions().first()->text(), MainBar::kNoMap);
    EXPECT_FALSE(bar.previewMenu()->actions().first()->isEnabled());
}

TEST_F(ProgramFixture, AutomaticStartFollowsTheCommandLine)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro Kowalskich"));
    addSystem(QStringLiteral("Com2_"), QStringLiteral("Sklep"));
    addSystem(QStringLiteral("Magazyn"), QStringLiteral("Magazyn"));
    // COM5 is mapped to a path that does not exist in the test's own folder, so opening it fails
    // on every machine and the error message proves that the program tried that port.
    writeSettings([&](SettingsStore& s) {
        s.writeBool({}, MainSettings::kAuto, true);
        s.writeText(QStringLiteral("ports"), QStringLiteral("COM5"),
                    dir.filePath(QStringLiteral("no-such-port")));
    });
    // The remembered choice is "Magazyn" without a connection, so a case that ends with another
    // folder or connection did not get it from here.
    rememberChoice(QStringLiteral("Magazyn"), kOffline);
    const QString missingPort = QStringLiteral("Port COM5 niedostępny lub już w użyciu. ");

    // One command line and its expected result. opensOffline decides three checks at once: the
    // session's state, the folder that counts as open and whether the missing port is reported.
    struct Case
    {
        const char* what;
        QStringList arguments;
        QString connection;
        QString folder;
        bool opensOffline;
        bool serviceEntry;
    };
    // The port name is found inside a longer argument, so "xCOM5x" selects COM5. The system is
    // matched by its stored name without regard to case: "biuro kowalskich" leads to the folder
    // "Biuro". A code in first place gives "Com2_" in spite of the remembered "Magazyn".
    const Case cases[] = {
        {"no arguments: the last choice at once", {}, kOffline, "Magazyn", true, false},
        {"no port, no code: the last choice at once", {"/serw"}, kOffline, "Magazyn", true, true},
        {"a port and a system name in any case", {"COM5", "biuro kowalskich"}, "COM5", "Biuro", false, false},
        {"a port and a code: the system stays", {"xCOM5x", "PASS:1111"}, "COM5", "Magazyn", false, false},
        {"the code first: the stored port's folder", {"PASS:1111"}, kOffline, "Com2_", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture collects errors across programs, and the check below compares the complete
        // list.
        errors.clear();
        makeProgram(c.arguments);
        throughSplash();
        SystemsDialog& pol = program->systemsDialog();
        EXPECT_FALSE(pol.isVisible()) << "the dialog is only prepared";
        EXPECT_EQ(pol.currentConnection(), c.connection);
        EXPECT_EQ(pol.currentSystemFolder(), c.folder);
        EXPECT_EQ(program->workstation().session.offline(), c.opensOffline);
        // When the port fails to open, the dialog still shows the chosen folder but no system
        // counts as open, so the current folder stays empty.
        EXPECT_EQ(program->currentSystemFolder(), c.opensOffline ? c.folder : QString());
        EXPECT_EQ(errors, c.opensOffline ? QStringList{} : QStringList{missingPort});
        // Of the cases in the table, "/serw" alone expects the diagnostics entry to be shown.
        EXPECT_EQ(program->bar().menu().diagnostics->isVisible(), c.serviceEntry);
        EXPECT_TRUE(program->bar().isVisible()) << "the bar shows after an automatic start, connected or not";
        program.reset();
        // The dialog remembers what was chosen; every case starts from the same choice.
        rememberChoice(QStringLiteral("Magazyn"), kOffline);
    }
}

TEST_F(ProgramFixture, APortThatDoesNotOpenLeavesTheDialogOpen)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    writeSettings([&](SettingsStore& s) {
        s.writeText(QStringLiteral("ports"), QStringLiteral("COM5"),
                    dir.filePath(QStringLiteral("no-such-port")));
    });
    Program& p = makeProgram();
    throughSplash();
    // The start itself reports failure through its return value; the checks after it make sure the
    // operator can still choose something else.
    EXPECT_FALSE(startFromDialog(QStringLiteral("COM5"), QStringLiteral("Biuro")));
    EXPECT_TRUE(p.systemsDialog().isVisible());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Port COM5 niedostępny lub już w użyciu. ")});
    // A lower bound is enough here: the test requires a beep but does not tie the program to an
    // exact number of them.
    EXPECT_GE(beeps, 1);
    EXPECT_FALSE(p.bar().isVisible());

    // The modem's port on the same missing device is reported the same way.
    p.settings().modemPort.setPortName(QStringLiteral("COM5"));
    EXPECT_FALSE(startFromDialog(SystemsCatalog::kModemEntry, QStringLiteral("Biuro")));
    // Errors were not cleared since the first attempt, so the list must now hold the same message
    // twice, once for the keypad port and once for the modem.
    EXPECT_EQ(errors, QStringList(2, QStringLiteral("Port COM5 niedostępny lub już w użyciu. ")));
    EXPECT_TRUE(informations.isEmpty());
    EXPECT_TRUE(p.systemsDialog().isVisible());
    EXPECT_FALSE(p.modem().windowActive());
}

// Escape in the password window, or its fourth refused code, with nobody logged in: with "Auto"
// the program ends, otherwise the systems dialog comes back for another choice.
TEST_F(ProgramFixture, ClosingThePasswordWindowWithNobodyLoggedInEndsOrReturnsToTheSystems)
{
    for (const bool autoConnect : {false, true}) {
        SCOPED_TRACE(autoConnect ? "Auto" : "no Auto");
        quits = 0;
        errors.clear();
        // A pseudo terminal is a device that really opens, while the test sends nothing through
        // it, so the port is open and nobody gets logged in. It is declared inside the loop so
        // that each pass has its own, and program.reset() at the end of the pass runs before it
        // goes out of scope.
        test::PseudoTerminal panelLine;
        ASSERT_FALSE(panelLine.path().isEmpty());
        addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
        writeSettings([&](SettingsStore& s) {
            s.writeBool({}, MainSettings::kAuto, autoConnect);
            s.writeText(QStringLiteral("ports"), QStringLiteral("COM5"), panelLine.path());
        });
        // Both passes remember the same system and port. With "Auto" the program starts from this
        // choice, without it the test has to start from the dialog.
        rememberChoice(QStringLiteral("Biuro"), QStringLiteral("COM5"));
        Program& p = makeProgram();
        throughSplash();
        if (!autoConnect) {
            ASSERT_TRUE(startFromDialog(QStringLiteral("COM5"), QStringLiteral("Biuro")));
        }
        ticks(3);
        ASSERT_TRUE(p.workstation().login.shown()) << "the port is open and nobody is logged in";
        ASSERT_TRUE(p.workstation().session.keypadPortOpen());

        // Calls the window's escape handling directly instead of sending a key event. The two
        // ticks afterwards give the program time to close the port and then quit or bring the
        // dialog back.
        p.workstation().login.escape();
        ticks(2);
        EXPECT_FALSE(p.workstation().session.keypadPortOpen());
        EXPECT_FALSE(p.workstation().login.shown());
        if (autoConnect) {
            EXPECT_EQ(quits, 1) << "the program ends";
        } else {
            EXPECT_EQ(quits, 0);
            EXPECT_TRUE(p.systemsDialog().isVisible()) << "the operator chooses again";
        }
        program.reset();
    }
}

TEST_F(ProgramFixture, TheTcpIpChoiceStartsTheRelayClientAndShowsItsStatus)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    Program& p = makeProgram();
    throughSplash();
    ASSERT_TRUE(startFromDialog(SystemsCatalog::kTcpIpEntry, QStringLiteral("Biuro")));
    EXPECT_TRUE(p.workstation().session.ipLink());
    EXPECT_TRUE(p.window(QStringLiteral("TForm3"))->isVisible());
    // Besides the session, the settings record that the current link is TCP/IP.
    EXPECT_TRUE(p.settings().tcpIpLinkCurrent);
    ticks(2); // the link's own step names it
    EXPECT_EQ(p.bar().st2()->text(), QStringLiteral("IP"));
    p.closeBySignal();
}

TEST_F(ProgramFixture, ClosingInExclusiveMode)
{
    // One attempt to close in exclusive mode. Each entry of started is a program with its argument
    // list, as the fixture records it instead of running it.
    struct Case
    {
        const char* what;
        int user;
        bool answer;
        QString shutdownCommand; // empty: the default
        bool asked;
        bool closes;
        std::vector<std::pair<QString, QStringList>> started;
    };
    // User -1 means that nobody is logged in. The last case shows how the setting is split:
    // /sbin/shutdown -h "now" becomes the program /sbin/shutdown with the arguments -h and now,
    // the quotes removed. It also stands last for a reason: its stored command cannot reach a case
    // that relies on the default.
    const Case cases[] = {
        {"user 16 leaves without a question", 16, false, {}, false, true, {}},
        {"No keeps the program running", 1, false, {}, true, false, {}},
        {"Yes closes and shuts the computer down", -1, true, {}, true, true, {{"systemctl", {"poweroff"}}}},
        {"the shutdown command is a setting",
         255,
         true,
         "/sbin/shutdown -h \"now\"",
         true,
         true,
         {{"/sbin/shutdown", {"-h", "now"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        started.clear();
        quits = 0;
        // This is the reply the fixture gives to a question. User 16 has "No" here and still gets
        // out, which shows that the reply plays no part for him.
        answer = c.answer;
        writeSettings([&](SettingsStore& s) {
            s.writeBool({}, MainSettings::kExclusive, true);
            if (!c.shutdownCommand.isEmpty())
                s.writeText(MainSettings::kExclusiveGroup, MainSettings::kShutdownName, c.shutdownCommand);
        });
        Program& p = makeProgram();
        // Exclusive mode keeps the bar above other windows and disables the two ways of getting it
        // out of sight, minimising and hiding.
        EXPECT_TRUE(p.bar().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(p.bar().menu().minimise->isEnabled());
        EXPECT_FALSE(p.bar().menu().hide->isEnabled());
        // Sets the user directly, without a login, because just the number matters for closing.
        p.workstation().users.setLoggedInUser(c.user);
        // Closes the bar as a window, so the question and the decision come from the program's
        // handling of that close.
        p.bar().close();
        EXPECT_EQ(!questions.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(questions.first(), exclusiveShutdown::question());
        }
        EXPECT_EQ(p.closed(), c.closes);
        EXPECT_EQ(quits, c.closes ? 1 : 0);
        // The comparison also covers the cases with an empty list: neither user 16 nor a "No" may
        // start a shutdown command.
        EXPECT_EQ(started, c.started);
        // Reads the file again through a new SettingsStore, so the value checked is the stored one
        // and not a copy in the running program.
        EXPECT_TRUE(SettingsStore(settingsFile()).readBool({}, MainSettings::kExclusive, false))
            << "the mode stays set for the next start";
        program.reset();
    }
    EXPECT_EQ(exclusiveShutdown::question(),
              QStringLiteral("UWAGA!!!\nZakończenie programu spowoduje wyłączenie komputera.\nKontynuować?"));
}

TEST_F(ProgramFixture, SignalClosesLikeExitStoringTheSystemWithoutAskingOrShuttingDown)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    // In exclusive mode an ordinary close may ask and shut the computer down, so the empty
    // questions and started lists below show that a signal skips both.
    writeSettings([](SettingsStore& s) { s.writeBool({}, MainSettings::kExclusive, true); });
    Program& p = makeProgram();
    throughSplash();
    ASSERT_TRUE(startFromDialog(kOffline, QStringLiteral("Biuro")));
    // A rename in the names window lives in the model until the system is stored.
    p.workstation().model.writeText(workstation::kSystemName, workstation::kSystemNamePadding,
                                    QStringLiteral("Biuro po remoncie"));
    p.settings().barVisible = true;
    p.closeBySignal();

    EXPECT_TRUE(p.closed());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(started.empty());
    // The new name was written to the model alone; finding it in the file proves that closing
    // stored the system.
    EXPECT_EQ(storedSystemName(systemPath(QStringLiteral("Biuro"))), QStringLiteral("Biuro po remoncie"));
    // The test itself wrote nothing but the exclusive flag, so the presence of this key shows that
    // the program saved its main settings while closing.
    SettingsStore stored(settingsFile());
    EXPECT_TRUE(stored.contains({}, MainSettings::kPortRS)) << "the main settings are saved";
    for (const QWidget* w : p.windows())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // Ticks that still arrive after the close must not bring up an error.
    ticks(3);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProgramFixture, LoggingInAgainStoresTheSystemAndStartsOver)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    writeSettings([](SettingsStore& s) { s.writeBool({}, MainSettings::kAuto, true); });
    rememberChoice(QStringLiteral("Biuro"), kOffline);
    Program& p = makeProgram();
    throughSplash();
    // The rest of the test starts from a system opened without a connection, which is what user
    // 253 stands for.
    ASSERT_EQ(p.loggedInUser(), 253);
    Q_EMIT p.bar().mainMenu()->aboutToShow();
    EXPECT_TRUE(p.bar().menu().loginAgain->isVisible()) << "\"Auto\" offers logging in again";
    EXPECT_FALSE(p.bar().menu().connect->isVisible());

    // The change is made in the model just before logging in again, so the stored name tells
    // whether the system was saved before its state was dropped.
    p.workstation().model.writeText(workstation::kSystemName, workstation::kSystemNamePadding,
                                    QStringLiteral("Nowa"));
    p.bar().menu().loginAgain->trigger();
    EXPECT_EQ(storedSystemName(systemPath(QStringLiteral("Biuro"))), QStringLiteral("Nowa"));
    // Everything the offline start had set is taken back: no user, no offline session, no
    // identified panel, and the maps button is disabled.
    EXPECT_EQ(p.loggedInUser(), -1);
    EXPECT_FALSE(p.workstation().session.offline());
    EXPECT_FALSE(p.workstation().session.panelIdentified());
    EXPECT_FALSE(p.bar().toolButtonMan()->isEnabled());
    // Starting over goes back to RestoreBar and does not repeat the splash.
    EXPECT_EQ(p.phase(), Program::MainPhase::RestoreBar);
    EXPECT_TRUE(errors.isEmpty()) << "the port is opened without a report";
}

TEST_F(ProgramFixture, HidingTheBarIsRememberedForTheNextStart)
{
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    writeSettings([](SettingsStore& s) { s.writeBool({}, MainSettings::kAuto, true); });
    rememberChoice(QStringLiteral("Biuro"), kOffline);
    Program& p = makeProgram();
    throughSplash();
    ASSERT_TRUE(p.bar().isVisible());
    Q_EMIT p.bar().mainMenu()->aboutToShow();
    EXPECT_EQ(p.bar().menu().hide->text(), QStringLiteral("Ukryj pasek programu"));
    // The tests have no tray; the program offers hiding only where a tray brings the bar back.
    p.hideOrShowBar();
    EXPECT_FALSE(p.bar().isVisible());
    // The entry is the same action with another text, checked after the menu's aboutToShow has run
    // again.
    Q_EMIT p.bar().mainMenu()->aboutToShow();
    EXPECT_EQ(p.bar().menu().hide->text(), QStringLiteral("Pokaż pasek programu"));
    p.requestClose();
    // The default passed here is true, so a missing value would fail the check; it passes when
    // false was really stored.
    EXPECT_FALSE(SettingsStore(settingsFile()).readBool({}, MainSettings::kShow, true));

    // From here on the new program is reached through the fixture's pointer, since p was bound to
    // the one that has just closed.
    makeProgram();
    EXPECT_FALSE(program->settings().barVisible);
    EXPECT_FALSE(program->bar().menu().hide->isEnabled()) << "without a tray the bar cannot be hidden";
}

TEST_F(ProgramFixture, PendingMessagesAreShownOnceByTheTick)
{
    Program& p = makeProgram();
    // Both messages are set before the tick, so a single tick must show the two of them and
    // neither may displace the other.
    p.setPendingInformation(QStringLiteral("info"));
    p.setPendingError(QStringLiteral("błąd"));
    ticks(1);
    EXPECT_EQ(informations, QStringList{QStringLiteral("info")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("błąd")});
    // A confirmation is reported as an information, which is why it is appended to that list.
    p.setPendingConfirmation(QStringLiteral("Potwierdź"));
    ticks(1);
    EXPECT_EQ(informations, (QStringList{QStringLiteral("info"), QStringLiteral("Potwierdź")}));
    EXPECT_TRUE(p.systemsDialog().isVisible()) << "a confirmation leads to the systems dialog";
    // The counts stay at 2 and 1 after further ticks, so a message is dropped once it has been
    // shown.
    ticks(2);
    EXPECT_EQ(informations.size(), 2);
    EXPECT_EQ(errors.size(), 1);
}

// The alarm window lists with the texts of the keypad port the link uses; the main settings learn
// that port only when positions are saved or the program closes. The service options edited the
// texts of the settings' port instead, and the alarm window never heard of the change.
TEST_F(ProgramFixture, ServiceOptionsEditTheAlarmTextsOfThePortTheLinkUses)
{
    // Loads the complete settings, changes the port name and saves them all, so that every other
    // value keeps what load() gave it.
    writeSettings([](SettingsStore& s) {
        MainSettings settings;
        settings.load(s);
        settings.keypadPort.setPortName(QStringLiteral("COM2"));
        settings.save(s);
    });
    Program& p = makeProgram();
    // Changes a copy of the port record and hands it back to the session. The session now uses
    // COM3 while the settings still say COM2, and the two names let the checks tell which one the
    // options wrote to.
    PortSettingsRecord inUse = p.workstation().session.keypadPort();
    inUse.setPortName(QStringLiteral("COM3"));
    p.workstation().session.setKeypadPort(inUse);
    ASSERT_EQ(p.settings().keypadPort.portName, QStringLiteral("COM2"));

    // The spy has to exist before the options are accepted, or the signal would be missed.
    QSignalSpy changed(&p.events(), &EventsFeature::alarmTextsChanged);
    p.events().openServiceOptions();
    auto* options = qobject_cast<ServiceOptionsDialog*>(p.window(WindowId::ServiceOptions));
    ASSERT_NE(options, nullptr);
    // Row 0, column 1 of the grid holds the title text, the field that is read back below.
    options->alarmTextsGrid()->item(0, 1)->setText(QStringLiteral("UWAGA"));
    options->accept();

    EXPECT_EQ(AlarmTexts::load(p.store(), QStringLiteral("COM3")).title, QStringLiteral("UWAGA"));
    // The texts of COM2 must still give "ALARM"; a changed title here would mean that the options
    // took the port from the settings.
    EXPECT_EQ(AlarmTexts::load(p.store(), QStringLiteral("COM2")).title, QStringLiteral("ALARM"));
    EXPECT_EQ(changed.count(), 1) << "the alarm window lists again with the new texts";
}
