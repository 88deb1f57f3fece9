/*
 * Builds the running program and drives it: the constructor creates the workstation, the features
 * and one window for each window-table entry, then connects them. After start() a timer calls
 * tick(), which shows queued messages, reports milestones and advances phase_ from the splash to
 * normal running. Signals from the workstation set pending members that the next tick picks up, so
 * its boxes appear in one place. Closing goes through closeProgram(), which sets closed_; from
 * then on ticks and further close requests do nothing.
 */
#include "Program.h"

#include "AboutWindow.h"
#include "AlarmsFeature.h"
#include "BarFeature.h"
#include "ConnectionFeature.h"
#include "DiagnosticsFeature.h"
#include "DiagnosticsLog.h"
#include "EventsFeature.h"
#include "ExclusiveShutdown.h"
#include "ImportFeature.h"
#include "KeypadWindow.h"
#include "MainBar.h"
#include "MapWindows.h"
#include "MapsFeature.h"
#include "MqttFeature.h"
#include "MenuRules.h"
#include "ModemFeature.h"
#include "NamesWindow.h"
#include "OperatorPrompts.h"
#include "PlaceholderWindow.h"
#include "ProgramHelp.h"
#include "SerialPortDevice.h"
#include "StartupArguments.h"
#include "SystemDataFile.h"
#include "SystemsDialog.h"
#include "UpdateCheckFeature.h"
#include "UsersFeature.h"
#include "WindowPositions.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QToolButton>

namespace tolvex {

// ---------------------------------------------------------------------------------------------
// Creation

Program::Program(TimerService& timers, LinkPort& port, ProgramSetup setup, ProgramServices services,
                 QObject* parent)
    : QObject(parent), timers_(timers), port_(port), setup_(std::move(setup)), services_(std::move(services)),
      store_(setup_.settingsFile), log_(std::make_unique<DiagnosticsLog>())
{
    // The settings come first: the windows are built for them.
    settings_.load(store_);
    // Only a real serial port needs the map from COM names to devices; with another LinkPort the
    // cast gives null and the step is skipped.
    if (auto* serial = dynamic_cast<SerialPortDevice*>(&port_)) serial->setPortNameMap(store_.portNameMap());

    // The session gets the stored port records before any feature exists, and starts stopped, so
    // nothing is under way while the windows are being built.
    ws_ = std::make_unique<Workstation>(timers_, *log_, port_);
    ws_->session.setKeypadPort(settings_.keypadPort);
    ws_->session.setModemPort(settings_.modemPort);
    ws_->session.setLinkState(LinkState::Stop);
    ws_->relay.setProtocol(store_.protocolConfig());

    connect(this, &Program::milestone, log_.get(), &DiagnosticsLog::add);

    // The event texts come from their own library, so that another edition can replace it; the
    // program works without it and says once why the events show only their class and code.
    eventTexts_ = EventTextLibrary::load();
    if (!eventTexts_.loaded()) log_->add(eventTexts_.loadError());

    help_ = std::make_unique<ProgramHelp>(setup_.helpFolder, services_.openUrl);
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(help_.get());

    prompts_ = std::make_unique<OperatorPrompts>(ws_->login, timers_);
    OperatorPrompts::Link promptLink;
    promptLink.offline = [this] { return ws_->session.offline(); };
    // Reachable asks for more than not being offline: the panel must also be identified and the
    // link indicator up.
    promptLink.panelReachable = [this] {
        return !ws_->session.offline() && ws_->session.panelIdentified() && ws_->driver.linkIndicatorUp();
    };
    promptLink.error = [this](const QString& text) {
        if (services_.dialogs.error) services_.dialogs.error(QApplication::activeWindow(), text);
    };
    prompts_->setLink(std::move(promptLink));
    // The context dereferences ws_, log_ and prompts_, so all three must have been created by now.
    const ProgramContext context{*this, timers_, *ws_,        store_,      settings_, services_,
                                 setup_, *log_,  eventTexts_, *prompts_};
    barFeature_ = std::make_unique<BarFeature>(context);
    connection_ = std::make_unique<ConnectionFeature>(context);
    alarms_ = std::make_unique<AlarmsFeature>(context);
    users_ = std::make_unique<UsersFeature>(context);
    maps_ = std::make_unique<MapsFeature>(context);
    events_ = std::make_unique<EventsFeature>(context);
    update_ = std::make_unique<UpdateCheckFeature>(context);
    importing_ = std::make_unique<ImportFeature>(context);
    diagnostics_ = std::make_unique<DiagnosticsFeature>(context);
    modem_ = std::make_unique<ModemFeature>(context);
    // The order counts: the features are asked for windows, wired, started and stopped in this
    // sequence, and the first one to supply a window wins.
    features_ = {barFeature_.get(), connection_.get(), alarms_.get(), users_.get(),   maps_.get(),
                 events_.get(),     importing_.get(),  update_.get(), diagnostics_.get()};
    features_.push_back(modem_.get());
    mqtt_ = std::make_unique<MqttFeature>(context);
    features_.push_back(mqtt_.get());

    // The windows come before the wiring, because wireWorkstation() connects to names_, which is
    // set while the windows are created. Likewise bar_ must be set before wireBar().
    createWindows();
    bar_ = &barFeature_->bar();
    for (ProgramFeature* feature : features_)
        feature->wire();
    wireBar();
    wireBarMenu();
    wireWorkstation();

    // The timer is only created here; start() sets it going, so no tick meets a half-built
    // program.
    idleTimer_ = std::make_unique<Timer>(timers_, kIdleTickMs, [this] { tick(); });
    setExclusive(settings_.exclusive);
}

Program::~Program()
{
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(help_.get());
    // Without the timer no tick can reach a feature that is being stopped. After a normal close
    // the features have already been stopped by closeProgram(), so their stop() must bear a second
    // call.
    idleTimer_.reset();
    for (ProgramFeature* feature : features_)
        feature->stop();
    // The map windows show the workstation's state: they go first.
    maps_->closeAll();
    // Windows are top-level widgets without a parent; they go before the workstation they show.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        delete *it;
    windows_.clear();
}

void Program::createWindows()
{
    // Each pass appends exactly one window, so a window's index in windows_ is its row in
    // kWindowTable. window() uses the numeric WindowId as that index, which means the table's rows
    // must stay in the order of the enum values. A new id needs its row at the matching place, or
    // the wrong window opens.
    for (const WindowEntry& entry : kWindowTable) {
        QWidget* w = nullptr;
        for (ProgramFeature* feature : features_)
            if ((w = feature->createWindow(entry.id)) != nullptr) break;
        if (w == nullptr) w = createOwnWindow(entry.id);
        // The features still to come show their placeholder.
        if (w == nullptr)
            w = new PlaceholderWindow(
                windowName(entry.id),
                QCoreApplication::translate("tolvex::WindowTable", entry.placeholderCaption));
        w->setObjectName(windowName(entry.id));
        if (entry.helpTopic > 0) w->setProperty(ProgramHelp::kTopicProperty, entry.helpTopic);
        windows_.push_back(w);
    }
}

QWidget* Program::createOwnWindow(WindowId id)
{
    // Reached only for ids no feature has supplied. keypad_ and names_ are plain pointers for
    // later use; the windows themselves are deleted through windows_. Both are used elsewhere
    // without a null check, so these two cases must go on creating them.
    switch (id) {
    case WindowId::Keypad:
        return keypad_ = new KeypadWindow(ws_->keypad);
    case WindowId::Names:
        names_ = new NamesWindow(ws_->model, ws_->blocks);
        names_->setSettings(&store_);
        names_->setOperatorNumber([this] { return loggedInUser(); });
        names_->setSaveSystem([this] { storeSystem(); });
        return names_;
    default:
        return nullptr;
    }
}

QWidget* Program::window(WindowId id) const
{
    // An id beyond the table gives null instead of reading past the end.
    const auto i = static_cast<std::size_t>(id);
    return i < windows_.size() ? windows_[i] : nullptr;
}

QWidget* Program::window(const QString& name) const
{
    const auto id = windowByName(name);
    return id ? window(*id) : nullptr;
}

void Program::showWindow(WindowId id)
{
    if (QWidget* w = window(id)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void Program::openKeypadWindow()
{
    showWindow(WindowId::Keypad);
}

MapWindows& Program::maps() const { return maps_->windows(); }
SystemsDialog& Program::systemsDialog() const { return connection_->systemsDialog(); }
ConnectionSettingsDialog& Program::connectionSettings() const { return connection_->connectionSettings(); }
PasswordWindow& Program::passwordWindow() const { return connection_->passwordWindow(); }
AlarmWindow& Program::alarmWindow() const { return alarms_->alarmWindow(); }
TroublesWindow& Program::troublesWindow() const { return alarms_->troublesWindow(); }
UserWindow& Program::userWindow() const { return users_->userWindow(); }
bool Program::alarmsListed() const { return alarms_->alarmsListed(); }
AboutWindow& Program::splash() const { return barFeature_->splash(); }
bool Program::trayShown() const { return barFeature_->trayShown(); }
QString Program::trayHint() const { return barFeature_->trayHint(); }
void Program::prepareMainMenu() { barFeature_->prepareMainMenu(); }
void Program::setExclusive(bool on) { barFeature_->setExclusive(on); }
void Program::hideOrShowBar() { barFeature_->hideOrShowBar(); }
void Program::minimise() { barFeature_->minimise(); }
QStringList Program::mapWindowNames() const { return maps_->windows().names(); }
bool Program::connectTo(const ConnectChoice& choice) { return connection_->connectTo(choice); }
void Program::logInAgain() { connection_->logInAgain(); }
void Program::showSystemsDialog() { connection_->showSystemsDialog(); }

// ---------------------------------------------------------------------------------------------
// Wiring

void Program::wireBar()
{
    connect(bar_, &MainBar::closeRequested, this, [this] { requestClose(); });
    // The relay's status has a meaning only over TCP/IP, so a click on the link name does nothing
    // on the other links.
    connect(bar_, &MainBar::linkNameClicked, this, [this] {
        if (ws_->session.ipLink()) showWindow(WindowId::RelayStatus);
    });
    connect(bar_, &MainBar::alarmsChosen, this, [this] { showWindow(WindowId::Alarm); });
    connect(bar_->linkMenu().settings, &QAction::triggered, this,
            [this] { connection_->openConnectionSettings(-1, false); });
    connect(bar_->linkMenu().switchOn, &QAction::triggered, this, [this] { connection_->switchOn(); });
    connect(bar_->linkMenu().switchOff, &QAction::triggered, this, [this] { ws_->session.closeKeypadPort(); });

    connect(bar_->toolButtonMan(), &QToolButton::clicked, this, &Program::openKeypadWindow);
    connect(bar_->toolButtonZda(), &QToolButton::clicked, this, [this] { events_->openEventList(); });
    connect(bar_->toolBtnUsers(), &QToolButton::clicked, this, [this] { showWindow(WindowId::Users); });
    connect(bar_->toolButtonQuit(), &QToolButton::clicked, this, &Program::abortReading);
    connect(bar_, &MainBar::mapChosen, this, [this](int index) { maps().showAt(index); });
}

void Program::wireBarMenu()
{
    const MainBar::MainMenu& m = bar_->menu();
    connect(m.alarms, &QAction::triggered, this, [this] { showWindow(WindowId::Alarm); });
    connect(m.troubles, &QAction::triggered, this, [this] { showWindow(WindowId::Troubles); });
    connect(m.keypad, &QAction::triggered, this, &Program::openKeypadWindow);
    connect(m.events, &QAction::triggered, this, [this] { events_->openEventList(); });
    connect(m.users, &QAction::triggered, this, [this] { showWindow(WindowId::Users); });
    connect(m.connect, &QAction::triggered, this, &Program::showSystemsDialog);
    connect(m.loginAgain, &QAction::triggered, this, &Program::logInAgain);
    connect(m.linkSettings, &QAction::triggered, this, [this] { connection_->openConnectionSettings(-1, false); });
    connect(m.options, &QAction::triggered, this, [this] { events_->openServiceOptions(); });
    connect(m.savePositions, &QAction::triggered, this, &Program::savePositions);
    connect(m.maps, &QAction::triggered, this, [this] { showWindow(WindowId::Maps); });
    connect(m.exportMaps, &QAction::triggered, this, [this] { maps().exportMaps(bar_); });
    connect(m.importMaps, &QAction::triggered, this, [this] { maps().importMaps(bar_); });
    connect(m.konfigoImport, &QAction::triggered, this, [this] { importing_->importKonfigoData(); });
    // One menu entry does two things. Whoever may edit locally gets the names window, refilled
    // just before it is shown; for anyone else the block reader is told to read the names again.
    connect(m.names, &QAction::triggered, this, [this] {
        if (MenuRules::mayEditLocally(loggedInUser(), ws_->session.offline())) {
            names_->refresh();
            names_->show();
            names_->raise();
        } else {
            ws_->blocks.readNamesAgain();
        }
    });
    connect(m.exit, &QAction::triggered, this, [this] { requestClose(); });
    connect(m.updateCheck, &QAction::triggered, this, [this] { showWindow(WindowId::UpdateCheck); });
    connect(m.diagnostics, &QAction::triggered, this, [this] { showWindow(WindowId::Diagnostics); });
}

void Program::wireWorkstation()
{
    // A hidden window is left alone, since the menu entry refreshes it before showing it. With
    // names_ as the context object, Qt drops the connection when the window is deleted.
    connect(&ws_->blocks, &BlockReader::namesChanged, names_, [this] {
        if (names_->isVisible()) names_->refresh();
    });
    // Error texts queue up and are each shown, while beeps share one flag: three requests between
    // two ticks sound once.
    connect(ws_.get(), &Workstation::errorRaised, this, [this](const QString& text) { workstationErrors_ << text; });
    connect(ws_.get(), &Workstation::beepRequested, this, [this] { beepPending_ = true; });
    connect(events_.get(), &EventsFeature::alarmTextsChanged, alarms_.get(), &AlarmsFeature::alarmTextsChanged);
    // The systems dialog's "Modem" and the other links reach the modem link through its feature.
    connection_->setModemLink({[this] { return modem_->windowActive(); }, [this] { modem_->showCallWindow(); },
                               [this] { return modem_->connectModem(); }, [this] { modem_->endModemLink(); }});
    modem_->setSystemsDialogOpener([this] { showSystemsDialog(); });
}

// ---------------------------------------------------------------------------------------------
// The tick

void Program::start()
{
    idleTimer_->start();
    for (ProgramFeature* feature : features_)
        feature->start();
}

void Program::tick()
{
    if (closed_) return;
    ++ticks_;
    events_->tick(ticks_);
    showPendingMessages();
    watchMilestones();

    // One phase is handled per tick. A phase set here or by a called method takes effect on the
    // next tick.
    switch (phase_) {
    case MainPhase::Splash:
        // The diagnostics entry appears only if the first program argument is the service
        // argument; isEmpty() guards first(), which must not be called on an empty list.
        bar_->menu().diagnostics->setVisible(!setup_.arguments.isEmpty() &&
                                             setup_.arguments.first() == StartupArguments::kServiceArgument);
        enableSystemEntries(false);
        barFeature_->splash().showSplash();
        phase_ = MainPhase::AwaitSplash;
        break;
    case MainPhase::AwaitSplash:
        // Leaving phase_ unchanged makes the next tick look again, so the connection at start
        // waits until the splash is gone.
        if (barFeature_->splash().isVisible()) break;
        phase_ = MainPhase::Running;
        if (!connection_->startupConnection()) connection_->afterStartupConnection();
        break;
    case MainPhase::RestoreBar:
        restoreBar();
        break;
    case MainPhase::DropLink:
        connection_->dropLink();
        break;
    case MainPhase::Running:
        runConnectionStepWithoutLink();
        break;
    }
    // Logging in, logging out and changing the operator all show up as a difference here, so no
    // login signal is needed. With nobody logged in the number is -1.
    if (appliedUser_ != loggedInUser()) applyUserRights();
    barFeature_->tick();
}

void Program::showPendingMessages()
{
    const DialogServices& d = services_.dialogs;
    // The workstation's boxes and beep wait for the tick, like every other message.
    for (const QString& text : std::exchange(workstationErrors_, {}))
        if (d.error) d.error(bar_, text);
    if (std::exchange(beepPending_, false) && d.beep) d.beep();
    if (!pendingInformation_.isEmpty()) {
        const QString text = std::exchange(pendingInformation_, QString());
        if (d.information) d.information(bar_, text);
    }
    if (!pendingError_.isEmpty()) {
        const QString text = std::exchange(pendingError_, QString());
        if (d.error) d.error(bar_, text);
    }
    // The confirmation ends the connection: the keypad port is closed before the box opens, and
    // the systems dialog follows once the box is done.
    if (!pendingConfirmation_.isEmpty()) {
        const QString text = std::exchange(pendingConfirmation_, QString());
        if (ws_->session.keypadPortOpen()) ws_->session.closeKeypadPort();
        if (d.information) d.information(bar_, text);
        showSystemsDialog();
    }
}

void Program::runConnectionStepWithoutLink()
{
    // While a link is up the workstation runs the connection step on its own second; without one
    // the bar runs it, so the indicator and the link kind follow the closed link.
    LinkSession& s = ws_->session;
    // Any one of the three links counts as up. Running the step here as well would then do it
    // twice, once from the tick and once from the workstation.
    const bool linkUp = s.keypadPortOpen() || s.ipLink() || s.modemPort().open;
    if (!linkUp) ws_->driver.connectionStep();
    bar_->setLinkName(ws_->driver.linkName);
}

void Program::watchMilestones()
{
    // Milestones are sent on the change from false to true, not on every tick. When the panel is
    // lost both remembered flags fall back to false, because read depends on identified, so a new
    // connection reports both again.
    const bool identified = ws_->session.panelIdentified() && !ws_->session.offline();
    if (identified && !identifiedSeen_)
        Q_EMIT milestone(QStringLiteral("Centrala zidentyfikowana: ") + systemName().trimmed());
    identifiedSeen_ = identified;
    const bool read = identified && ws_->blocks.everythingRead();
    if (read && !readSeen_) Q_EMIT milestone(QStringLiteral("Odczyt danych zakończony"));
    readSeen_ = read;
}

void Program::restoreBar()
{
    phase_ = MainPhase::Running;
    // The bar's place is kept per system, under the position key followed by "/" and the folder;
    // savePositions() writes the same key. The fixed size is set afterwards, so the bar has its
    // own size whatever the restoring did.
    restoreWindowPosition(*bar_, store_, kPositionKey + QLatin1Char('/') + currentFolder_);
    bar_->setFixedSize(MainBar::kWidth, MainBar::kHeight);
    bar_->setBarHint(systemName().left(static_cast<int>(workstation::kSystemNameWidth)));
    barFeature_->updateTray();
    runConnectionStepWithoutLink();
}

// ---------------------------------------------------------------------------------------------
// The open system

QString Program::currentSystemPath() const
{
    // No open system gives an empty path, so that the program folder itself is not taken for a
    // system's folder.
    return currentFolder_.isEmpty() ? QString() : QDir(setup_.programFolder).filePath(currentFolder_);
}

void Program::setCurrentSystem(const QString& folder, const QString& name)
{
    // The folder must be set before the maps are opened, because currentSystemPath() is built from
    // it.
    currentFolder_ = folder;
    currentName_ = name;
    maps_->openSystem(currentSystemPath());
}

QString Program::systemName() const
{
    return ws_->model.readText(workstation::kSystemName, workstation::kSystemNameWidth);
}

int Program::loggedInUser() const
{
    // -1 stands for nobody, so it cannot be confused with user number 0.
    return ws_->users.loggedIn() ? ws_->users.loggedInUser() : -1;
}

void Program::closeSystemWindows()
{
    for (ProgramFeature* feature : features_)
        feature->closeSystemWindows();
    keypad_->hide();
}

bool Program::storeSystem()
{
    // Having nothing to store counts as success: without an identified panel the file on disk is
    // left as it is. False therefore means just one thing, a failed write, and the operator has
    // been told if an error dialog is provided.
    if (!ws_->session.panelIdentified() || currentFolder_.isEmpty()) return true;
    const auto stored = SystemDataFile::storeSystem(currentSystemPath(), SystemDataFile::kFileName, ws_->model,
                                                    maps().entries());
    if (!stored.ok) {
        if (services_.dialogs.error) services_.dialogs.error(bar_, stored.error);
        return false;
    }
    Q_EMIT milestone(QStringLiteral("Zapisano ") + SystemDataFile::kFileName + QStringLiteral(" systemu ") +
                     currentFolder_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rights and the bar

void Program::enableSystemEntries(bool on)
{
    bar_->enableSystemEntries(on);
}

void Program::applyUserRights()
{
    // The number is taken over before the checks below, so each change of user is handled once.
    // After a logout the method stops at the -1 test, and the bar keeps the rights it had until
    // the next operator's are applied.
    appliedUser_ = loggedInUser();
    const UserRecord* record = ws_->users.operatorRecord();
    if (appliedUser_ < 0 || record == nullptr || record->slotEmpty) return;
    bar_->applyRights(MenuRules::rightsStateFor(appliedUser_, record->rights, ws_->session.offline()));
    systemsDialog().setOperator(appliedUser_, ws_->session.offline());
    // Alarms that were on before anybody logged in changed nothing since: the new operator must
    // still see them.
    if (!ws_->session.offline()) alarms_->showAlarmsToNewOperator();
    Q_EMIT milestone(QStringLiteral("Zalogowany użytkownik: ") + QString::number(appliedUser_));
}

void Program::abortReading()
{
    // A running event pass is interrupted first and the block reading then goes on untouched; it
    // takes another press, with no pass running, to give that up too.
    if (events_->interruptPass()) return;
    // No events are read: the block reading is given up.
    ws_->session.setLinkState(LinkState::Stop);
    ws_->blocks.abortStage();
    barFeature_->updateProgress();
}

void Program::savePositions()
{
    // The session holds the keypad port record in use, so it is copied back before the settings
    // are saved.
    settings_.keypadPort = ws_->session.keypadPort();
    settings_.save(store_);
    // Dereferencing window() relies on createWindows() having made a window, if only a
    // placeholder, for every row of the table.
    for (const WindowEntry& entry : kWindowTable)
        if (entry.positionKept) saveWindowPosition(*window(entry.id), store_, kPositionKey);
    saveWindowPosition(*bar_, store_, kPositionKey + QLatin1Char('/') + currentFolder_);
    store_.sync();
    // The maps: their places, and which of them open with the system.
    maps().savePositions();
}

// ---------------------------------------------------------------------------------------------
// Closing

bool Program::requestClose()
{
    // A second request reports success without asking again or running the shutdown command twice.
    if (closed_) return true;
    const int user = loggedInUser();
    bool shutdown = false;
    if (user == MenuRules::kExclusiveExitUser) {
        // The operator who may leave the exclusive mode: the mode ends for this close, the stored
        // setting stays for the next start.
        bar_->setExclusive(false);
    } else if (settings_.exclusive) {
        // In exclusive mode the operator must agree to the shutdown. Without a question dialog
        // nobody can agree, so the program stays open.
        if (!services_.dialogs.question || !services_.dialogs.question(bar_, exclusiveShutdown::question()))
            return false;
        shutdown = true;
    }
    // The shutdown command runs only after the system and the settings have been stored, and
    // quitting comes last.
    closeProgram();
    if (shutdown) exclusiveShutdown::run(settings_.shutdownCommand, services_);
    if (services_.quit) services_.quit();
    return true;
}

void Program::closeBySignal()
{
    // Unlike requestClose(), this path asks nothing and never runs the shutdown command, even in
    // exclusive mode.
    if (closed_) return;
    closeProgram();
    if (services_.quit) services_.quit();
}

void Program::closeProgram()
{
    // Set first, so that a tick or close request arriving during the steps below returns at once.
    closed_ = true;
    idleTimer_->stop();
    for (ProgramFeature* feature : features_)
        feature->stop();
    // The system is stored while the session still stands, because storeSystem() skips the write
    // unless the panel is identified. Its result is not used: a failed write shows its message,
    // but the close goes on.
    storeSystem();
    ws_->stop();
    settings_.keypadPort = ws_->session.keypadPort();
    settings_.save(store_);
    store_.sync();
    // The windows are only hidden here, since they show state the workstation owns; the destructor
    // deletes them.
    for (QWidget* w : windows_)
        w->hide();
}

} // namespace tolvex
