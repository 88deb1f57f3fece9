#include "Program.h"
#include "CommonTexts.h"
#include "LinkIndicator.h"
#include "WindowTable.h"

#include "BarIcons.h"
#include "ConnectionSettings.h"
#include "DiagnosticsLog.h"
#include "LinkPort.h"
#include "LinkPropertiesDialog.h"
#include "MapColoursDialog.h"
#include "MapList.h"
#include "MapWindows.h"
#include "MapsListWindow.h"
#include "OperatorPrompts.h"
#include "PartitionPropertiesDialog.h"
#include "SavingWindow.h"
#include "ZonePropertiesDialog.h"
#include "PanelLayout.h"
#include "PlaceholderWindow.h"
#include "ProgramHelp.h"
#include "SerialPortDevice.h"
#include "StartupArguments.h"
#include "SystemDataFile.h"
#include "MainBar.h"
#include "RelayStatusWindow.h"
#include "PasswordWindow.h"
#include "KeypadWindow.h"
#include "ConnectionSettingsDialog.h"
#include "NamesWindow.h"
#include "AboutWindow.h"
#include "AlarmWindow.h"
#include "EventFilterWindow.h"
#include "EventListWindow.h"
#include "EventPrintText.h"
#include "EventPrinting.h"
#include "PrintWindow.h"
#include "ServiceOptionsDialog.h"
#include "SoundPlayer.h"
#include "TroublesWindow.h"
#include "CardWindow.h"
#include "UserWindow.h"
#include "SystemsDialog.h"
#include "WindowPositions.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

namespace tolvex {

namespace {

const QString kSystemFile = SystemDataFile::kFileName;

// The maps a system's data file lists, to be stored back with the system: the program keeps the
// list of the open system's maps whether or not their windows are open.
std::vector<MapEntry> mapsOf(const QString& folderPath)
{
    const auto read = SystemDataFile::readRecord(QDir(folderPath).filePath(kSystemFile));
    return read.record ? mapList::entriesOf(*read.record) : std::vector<MapEntry>{};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The desktop's services

ProgramServices ProgramServices::desktop()
{
    ProgramServices s;
    s.dialogs = DialogServices::desktop(QStringLiteral("Tolvex"));
    s.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.quit = [] { QCoreApplication::quit(); };
    s.pickFolder = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(parent, title);
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    s.pickPicture = [](QWidget* parent, const QString& title, const QString& folder) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(
            parent, title, folder,
            QStringLiteral("Obrazy (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff);;Bitmaps (*.bmp)"));
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    return s;
}

// ---------------------------------------------------------------------------------------------
// Texts and pure rules

QString Program::exclusiveExitQuestion()
{
    return QStringLiteral("UWAGA") + QStringLiteral("!!!") + QLatin1Char('\n') +
           QStringLiteral("Zakończenie programu spowoduje wyłączenie komputera.") + QLatin1Char('\n') +
           QStringLiteral("Kontynuować?");
}

QString Program::shutdownFailedText(const QString& command)
{
    return QStringLiteral("Nie udało się wyłączyć komputera poleceniem: ") + command;
}

std::optional<std::pair<QString, QStringList>> Program::splitCommand(const QString& command)
{
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return std::nullopt;
    const QString program = parts.takeFirst();
    return std::make_pair(program, parts);
}

// ---------------------------------------------------------------------------------------------
// Creation

Program::Program(TimerService& timers, LinkPort& port, ProgramSetup setup, ProgramServices services,
                 QObject* parent)
    : QObject(parent), timers_(timers), port_(port), setup_(std::move(setup)), services_(std::move(services)),
      store_(setup_.settingsFile), log_(std::make_unique<DiagnosticsLog>())
{
    // The settings come first: the windows are built for them.
    settings_.load(store_);
    if (auto* serial = dynamic_cast<SerialPortDevice*>(&port_)) serial->setPortNameMap(store_.portNameMap());

    ws_ = std::make_unique<Workstation>(timers_, *log_, port_);
    linkIndicator_ = new LinkIndicator(ws_->session, this);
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
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(help_.get());

    prompts_ = std::make_unique<OperatorPrompts>(ws_->login);
    mapWindows_ = std::make_unique<MapWindows>(
        MapWindows::Context{ws_->model, ws_->live, timers_, store_, ws_->commands, *prompts_}, services_.dialogs);
    createWindows();
    wireBar();
    wireWorkstation();
    wireAlarms();
    wireUsers();
    wireMaps();
    wireEventWindows();
    wireTray();

    idleTimer_ = std::make_unique<Timer>(timers_, kIdleTickMs, [this] { tick(); });
    eventTimer_ = std::make_unique<Timer>(timers_, std::max(1, settings_.autoEventReadSeconds) * 1000,
                                          [this] { eventTimerExpired(); });
    troublesTimer_ = std::make_unique<Timer>(timers_, kTroublesTickMs, [this] { troublesTimerExpired(); });
    setExclusive(settings_.exclusive);
}

Program::~Program()
{
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(help_.get());
    idleTimer_.reset();
    eventTimer_.reset();
    troublesTimer_.reset();
    delete tray_;
    // The map windows show the workstation's state: they go first.
    mapWindows_.reset();
    // Windows are top-level widgets without a parent; they go before the workstation they show.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        delete *it;
    windows_.clear();
}

QWidget* Program::addWindow(QWidget* window)
{
    windows_.push_back(window);
    return window;
}

void Program::createWindows()
{
    for (const WindowEntry& entry : kWindowTable) {
        QWidget* w = createWindow(entry.id);
        if (w == nullptr) w = new PlaceholderWindow(windowName(entry.id), QString::fromUtf16(entry.placeholderCaption));
        w->setObjectName(windowName(entry.id));
        if (entry.helpTopic > 0) w->setProperty(ProgramHelp::kTopicProperty, entry.helpTopic);
        addWindow(w);
    }
}

QWidget* Program::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::MainBar:
        return bar_ = new MainBar();
    case WindowId::Keypad:
        return keypad_ = new KeypadWindow(ws_->keypad);
    case WindowId::ConnectionSettings:
        connectionSettings_ = new ConnectionSettingsDialog(settings_);
        connectionSettings_->setDialogs(services_.dialogs);
        return connectionSettings_;
    case WindowId::Names:
        names_ = new NamesWindow(ws_->model, ws_->blocks);
        names_->setSettings(&store_);
        names_->setOperatorNumber([this] { return loggedInUser(); });
        names_->setSaveSystem([this] { storeSystem(); });
        return names_;
    case WindowId::Password:
        return passwordWindow_ = new PasswordWindow(ws_->login);
    case WindowId::About:
        aboutWindow_ = new AboutWindow(timers_);
        aboutWindow_->setVersion(setup_.version);
        return aboutWindow_;
    case WindowId::Systems: {
        systemsDialog_ = new SystemsDialog(store_, settings_, setup_.programFolder, connectionSettings_);
        systemsDialog_->setModel(&ws_->model);
        systemsDialog_->setDialogs(services_.dialogs);
        return systemsDialog_;
    }
    case WindowId::RelayStatus:
        return tcpStatus_ = new RelayStatusWindow(ws_->relay);
    case WindowId::Alarm:
        return alarm_ = new AlarmWindow(ws_->model, ws_->live, timers_);
    case WindowId::Events:
        eventList_ = new EventListWindow(ws_->events, ws_->model, eventTexts_);
        eventList_->setDialogs(services_.dialogs);
        eventList_->setPositionStore(&store_);
        return eventList_;
    case WindowId::EventFilter:
        return eventFilter_ = new EventFilterWindow(ws_->model);
    case WindowId::ServiceOptions:
        serviceOptions_ = new ServiceOptionsDialog(settings_, store_, ws_->model);
        serviceOptions_->setDialogs(services_.dialogs);
        serviceOptions_->setEventReadIntervalHandler([this](int ms) { eventTimer_->setInterval(ms); });
        serviceOptions_->setExclusiveHandler([this](bool on) { setExclusive(on); });
        serviceOptions_->setPrintNowHandler([this] { printLastHours(); });
        return serviceOptions_;
    case WindowId::Print:
        print_ = new PrintWindow(ws_->model, eventTexts_);
        print_->setClock([this] { return timers_.currentDateTime(); });
        return print_;
    case WindowId::Troubles:
        return troubles_ = new TroublesWindow(ws_->troubles, timers_);
    case WindowId::Maps: {
        auto* list = new MapsListWindow(mapWindows_->entries(), ws_->model);
        list->setDialogs(services_.dialogs);
        mapWindows_->setListWindow(list);
        return list;
    }
    case WindowId::Users: {
        users_ = new UserWindow(ws_->userProtocol, ws_->model, ws_->commandLink);
        users_->setDialogs(services_.dialogs);
        return users_;
    }
    case WindowId::Cards:
        return cards_ = new CardWindow(ws_->cards, ws_->model, ws_->users, timers_);
    case WindowId::Saving: {
        auto* saving = new SavingWindow();
        mapWindows_->setSavingWindow(saving);
        return saving;
    }
    // The shape and colour dialogs are made afresh for the shape they edit (MapWindows); these
    // instances only hold their place in the program's windows.
    case WindowId::MapColours:
        return new MapColoursDialog(MapColours{});
    case WindowId::LinkProperties:
        return new LinkPropertiesDialog(LinkShape{}, {});
    case WindowId::ZoneProperties: {
        // Until it shows a zone the dialog carries the caption's fixed part.
        auto* zone = new ZonePropertiesDialog(ZoneShape{}, QString());
        zone->setWindowTitle(QString::fromUtf16(kWindowTable[static_cast<std::size_t>(id)].placeholderCaption));
        return zone;
    }
    case WindowId::AreaProperties:
        return new PartitionPropertiesDialog(PartitionShape{}, {});
    default:
        // The features still to come show their placeholder.
        return nullptr;
    }
}

QWidget* Program::window(WindowId id) const
{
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

// ---------------------------------------------------------------------------------------------
// Wiring

void Program::wireBar()
{
    const MainBar::MainMenu& m = bar_->menu();
    connect(bar_, &MainBar::mainMenuAboutToShow, this, &Program::prepareMainMenu);
    connect(bar_, &MainBar::closeRequested, this, [this] { requestClose(); });
    connect(bar_, &MainBar::linkNameClicked, this, [this] {
        if (ws_->session.ipLink()) showWindow(WindowId::RelayStatus);
    });
    connect(bar_, &MainBar::previewMenuAboutToShow, this,
            [this] { bar_->rebuildPreviewMenu(alarmsListed(), mapWindowNames()); });
    connect(bar_, &MainBar::alarmsChosen, this, [this] { showWindow(WindowId::Alarm); });
    connect(bar_, &MainBar::linkMenuAboutToShow, this, [this] {
        bar_->linkMenu().switchOn->setEnabled(ws_->session.canSwitchOn());
        bar_->linkMenu().switchOff->setEnabled(!ws_->session.ipLink() && !ws_->session.modemLink() &&
                                               ws_->session.canSwitchOff());
    });
    connect(bar_->linkMenu().settings, &QAction::triggered, this,
            [this] { openConnectionSettings(-1, false); });
    connect(bar_->linkMenu().switchOn, &QAction::triggered, this, [this] {
        if (ws_->session.openKeypadPort(true)) logInAgain();
    });
    connect(bar_->linkMenu().switchOff, &QAction::triggered, this,
            [this] { ws_->session.closeKeypadPort(); });

    connect(bar_->toolButtonMan(), &QToolButton::clicked, this, &Program::openKeypadWindow);
    connect(bar_->toolButtonZda(), &QToolButton::clicked, this, &Program::openEventList);
    connect(bar_->toolBtnUsers(), &QToolButton::clicked, this,
            [this] { showWindow(WindowId::Users); });
    connect(bar_->toolButtonQuit(), &QToolButton::clicked, this, &Program::abortReading);

    connect(m.alarms, &QAction::triggered, this, [this] { showWindow(WindowId::Alarm); });
    connect(m.troubles, &QAction::triggered, this, [this] { showWindow(WindowId::Troubles); });
    connect(m.minimise, &QAction::triggered, this, &Program::minimise);
    connect(m.keypad, &QAction::triggered, this, &Program::openKeypadWindow);
    connect(m.events, &QAction::triggered, this, &Program::openEventList);
    connect(m.users, &QAction::triggered, this, [this] { showWindow(WindowId::Users); });
    connect(m.connect, &QAction::triggered, this, &Program::showSystemsDialog);
    connect(m.loginAgain, &QAction::triggered, this, &Program::logInAgain);
    connect(m.hide, &QAction::triggered, this, &Program::hideOrShowBar);
    connect(m.stayOnTop, &QAction::toggled, bar_, &MainBar::setStayOnTop);
    connect(m.linkSettings, &QAction::triggered, this, [this] { openConnectionSettings(-1, false); });
    connect(m.options, &QAction::triggered, this, &Program::openServiceOptions);
    connect(m.savePositions, &QAction::triggered, this, &Program::savePositions);
    connect(m.maps, &QAction::triggered, this, [this] { showWindow(WindowId::Maps); });
    connect(m.exportMaps, &QAction::triggered, this, [this] { mapWindows_->exportMaps(bar_); });
    // The systems dialog lists the systems afresh each time it is shown.
    connect(m.importMaps, &QAction::triggered, this, [this] { mapWindows_->importMaps(bar_); });
    connect(bar_, &MainBar::mapChosen, this, [this](int index) { mapWindows_->showAt(index); });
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
    connect(m.about, &QAction::triggered, this, [this] { aboutWindow_->showSplash(); });
    connect(m.updateCheck, &QAction::triggered, this, [this] { showWindow(WindowId::UpdateCheck); });
    connect(m.diagnostics, &QAction::triggered, this, [this] { showWindow(WindowId::Diagnostics); });
}

void Program::wireWorkstation()
{
    LinkSession& session = ws_->session;
    connect(linkIndicator_, &LinkIndicator::hintsChanged, this,
            [this](const QString& linkHint, const QString& mainHint) {
                bar_->setLinkHint(linkHint);
                bar_->setBarHint(mainHint);
                updateTray();
            });
    connect(linkIndicator_, &LinkIndicator::imageChanged, this, [this](int image) {
        bar_->setLinkImage(image);
        updateTray();
    });
    connect(&session, &LinkSession::portUnavailable, this, [this](const QString& name, bool report) {
        if (!report || quietPortOpen_) return;
        if (services_.dialogs.beep) services_.dialogs.beep();
        if (services_.dialogs.error) services_.dialogs.error(bar_, LinkIndicator::portUnavailableText(name));
    });
    connect(&ws_->blocks, &BlockReader::progressChanged, this, &Program::updateProgress);
    connect(&ws_->events, &EventReader::progressChanged, this, &Program::updateProgress);
    outputs_ = std::make_unique<EventOutputs>(store_, ws_->model, eventTexts_);
    outputs_->setBeep(services_.dialogs.beep);
    connect(&ws_->events, &EventReader::archiveSaved, this, &Program::runEventOutputs);
    connect(&ws_->events, &EventReader::passEnded, this, [this] {
        eventTimer_->setInterval(std::max(1, settings_.autoEventReadSeconds) * 1000);
        eventTimer_->start();
    });
    connect(ws_.get(), &Workstation::eventListWanted, this, [this] {
        if (QWidget* list = window(WindowId::Events); list != nullptr && !list->isVisible()) showWindow(WindowId::Events);
    });
    connect(&ws_->blocks, &BlockReader::namesChanged, names_, [this] {
        if (names_->isVisible()) names_->refresh();
    });
    connect(&ws_->login, &OperatorLogin::changed, this, &Program::syncPasswordWindow);
    connect(ws_.get(), &Workstation::loginAbandoned, this, &Program::loginAbandoned);
    // The panel refused the workstation (service access blocked, unsupported panel): the next
    // tick drops the link on the bar's side too.
    connect(ws_.get(), &Workstation::linkDropped, this, [this] { phase_ = MainPhase::DropLink; });
    connect(ws_.get(), &Workstation::errorRaised, this, [this](const QString& text) { workstationErrors_ << text; });
    connect(ws_.get(), &Workstation::beepRequested, this, [this] { beepPending_ = true; });
    connect(&ws_->login, &OperatorLogin::closeRequested, this, [this](bool) { syncPasswordWindow(); });

    systemsDialog_->setConnectHandler([this](const ConnectChoice& choice) { return connectTo(choice); });
    systemsDialog_->setSettingsHandler([this](int tab) { openConnectionSettings(tab, true); });
    systemsDialog_->setBeforeShowHandler([this] {
        tcpStatus_->hide();
        ws_->stopRelay();
        storeSystem();
        ws_->session.forgetPanel();
    });
    ws_->relay.setSystemsDialogShowing([this] { return systemsDialog_->isVisible(); });
    ws_->setSystemsDialogShowing([this] { return systemsDialog_->isVisible(); });
    connect(systemsDialog_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Rejected) {
            // "Zamknij" closes the program; when the operator stays, the bar goes on.
            if (!requestClose() && startupDialog_) afterStartupConnection();
            return;
        }
        if (startupDialog_)
            afterStartupConnection();
        else
            phase_ = MainPhase::RestoreBar;
    });
}

void Program::wireAlarms()
{
    const auto systemName = [this] { return this->systemName(); };
    AlarmWindow::Hooks alarm;
    alarm.texts = [this] { return AlarmTexts::load(store_, ws_->session.keypadPort().portName); };
    alarm.listingAllowed = [this] { return loggedInUser() >= 0 && bar_->tbPodgl()->isEnabled(); };
    alarm.mapName = [this](bool partition, int number) { return mapWindows_->nameHolding(partition, number); };
    alarm.openMap = [this](const AlarmItem& item) { return mapWindows_->openHolding(item); };
    alarm.sound = [this](bool on) { playAlarmSound(on); };
    alarm.raiseProgram = [this] {
        if (settings_.barVisible || tray_ == nullptr) bar_->showNormal();
        bar_->raise();
    };
    alarm.systemStateImage = [this](bool on) {
        alarmPicture_ = on;
        updateSystemStatePicture();
    };
    alarm.systemName = systemName;
    alarm_->setHooks(std::move(alarm));
    alarm_->setPositionStore(&store_);
    connect(&ws_->live, &LiveState::alarmRefresh, alarm_, &AlarmWindow::refresh);

    TroublesWindow::Hooks troubles;
    troubles.systemName = systemName;
    troubles.mayShow = [this] { return troublesAllowed(); };
    troubles.systemStateImage = [this](bool on) {
        troublePicture_ = on;
        updateSystemStatePicture();
    };
    troubles.openMap = [this](const AlarmItem& item) { return mapWindows_->openHolding(item); };
    troubles_->setHooks(std::move(troubles));
    troubles_->setPositionStore(&store_);
}

void Program::wireUsers()
{
    UserWindow::Hooks h;
    // Every write and delete is confirmed with the operator's own password, unless the password
    // window's remember box says it was given already.
    h.askOperatorPassword = [this] { return prompts_->askCode(QStringLiteral("Użytkownicy"), true); };
    h.rememberTicked = [this] { return ws_->login.remember(); };
    h.clearRemember = [this] { ws_->login.setRemember(false); };
    h.markConfigurationUnread = [this] { ws_->blocks.markConfigurationUnread(); };
    users_->setHooks(std::move(h));

    CardWindow::Hooks c;
    c.displayedUser = [this] { return users_->displayedUser(); };
    c.hasTreeEntry = [this](int user) { return users_->hasTreeEntry(user); };
    c.selectUser = [this](int user) { users_->selectUser(user); };
    c.redrawTree = [this] { users_->redrawTree(); };
    c.rememberTicked = [this] { return ws_->login.remember(); };
    c.clearRemember = [this] { ws_->login.setRemember(false); };
    c.askPassword = [this] { return prompts_->askCode(cards_->windowTitle(), true); };
    c.addButtonIcon = [this](int kind) {
        const QPushButton* b = kind == UserWindow::kDallasMode ? users_->dallasButton() : users_->cardButton();
        return b != nullptr ? b->icon() : QIcon();
    };
    c.dialogs = services_.dialogs;
    cards_->setHooks(std::move(c));
    connect(users_, &UserWindow::cardWindowWanted, cards_, [this](int mode) { cards_->showFor(mode); });
    connect(users_, &UserWindow::displayedUserChanged, cards_, [this] { cards_->displayedUserChanged(); });
    // The connection step refreshes the window's buttons once a second.
    connect(&ws_->driver, &ConnectionDriver::userButtonsRefreshDue, users_, [this] {
        if (users_->isVisible()) users_->tick();
    });
}

void Program::wireMaps()
{
    MapWindows::Hooks h;
    h.offline = [this] { return ws_->session.offline(); };
    h.loggedInUser = [this] { return loggedInUser(); };
    h.keypadPortName = [this] { return ws_->session.keypadPort().portName; };
    h.systemName = [this] { return systemName(); };
    h.showKeypad = [this] { openKeypadWindow(); };
    h.help = [this](int topic) { help_->open(topic); };
    h.defaultFont = [this] { return settings_.font.value_or(FontRecord{}); };
    h.rememberFont = [this](const FontRecord& font) {
        settings_.font = font;
        settings_.save(store_);
        store_.sync();
    };
    h.pickPicture = services_.pickPicture;
    h.pickFolder = services_.pickFolder;
    h.storeSystem = [this] { storeSystem(); };
    h.reloadSystem = [this] {
        const QString path = currentSystemPath();
        const auto loaded = SystemDataFile::loadSystem(path, kSystemFile, ws_->model);
        mapWindows_->openSystem(path, loaded.ok ? loaded.maps : mapsOf(path));
    };
    h.screenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableSize() : QSize(1024, 768);
    };
    mapWindows_->setHooks(std::move(h));
    connect(mapWindows_.get(), &MapWindows::listChanged, this, [this] {
        bar_->rebuildMapSubmenu(mapWindowNames());
        bar_->rebuildPreviewMenu(alarmsListed(), mapWindowNames());
    });
}

QStringList Program::mapWindowNames() const
{
    return mapWindows_->names();
}

void Program::wireEventWindows()
{
    EventListWindow::Hooks hooks;
    hooks.refresh = [this] { ws_->startEventPassIfIdle(); };
    hooks.autoRefreshStopped = [this](bool stopped) { ws_->setAutoRefreshStopped(stopped); };
    hooks.storedColours = [this] { return settings_.eventsInColour; };
    hooks.archivePath = [this] { return ws_->archivePath(); };
    hooks.storeColours = [this](bool on) {
        settings_.eventsInColour = on;
        settings_.save(store_);
    };
    eventList_->setHooks(std::move(hooks));
    eventList_->setFilterWindow(eventFilter_);
    connect(eventList_, &EventListWindow::printRequested, this,
            [this](int firstSlot, int lastSlot, const QString& name, const QString& caption) {
                print_->setEvents(&ws_->events.table(), firstSlot, lastSlot, name, caption);
                print_->setWindowModality(Qt::ApplicationModal);
                showWindow(WindowId::Print);
            });
}

void Program::updateSystemStatePicture()
{
    using Picture = BarIcons::SystemStatePicture;
    bar_->setSystemStatePicture(alarmPicture_     ? Picture::Alarm
                                : troublePicture_ ? Picture::Trouble
                                                  : Picture::Normal);
}

void Program::playAlarmSound(bool on)
{
    if (!on) {
        SoundPlayer::stopSound();
        return;
    }
    if (!SoundPlayer::playSound(AlarmWindow::kSoundName, true) && !soundMissingLogged_) {
        // The alarm window goes on without its siren; the operator still sees it blink.
        soundMissingLogged_ = true;
        log_->add(QStringLiteral("Brak wyjścia dźwięku: okno alarmu bez sygnału syreny"));
    }
}

bool Program::alarmsListed() const
{
    return alarm_ != nullptr && alarm_->list()->count() > 0;
}

bool Program::troublesAllowed() const
{
    const UserRecord* record = ws_->users.operatorRecord();
    return loggedInUser() >= 0 && record != nullptr && (record->rights & MenuRules::kRightTroubles) != 0;
}

void Program::wireTray()
{
    if (!services_.trayAllowed || !QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray the bar is the only way into the program: it keeps its task bar button.
        return;
    }
    bar_->setWindowFlag(Qt::Tool, true);
    for (std::size_t i = 0; i < trayPictures_.size(); ++i)
        trayPictures_[i] = BarIcons::trayPicture(static_cast<int>(i));
    trayPictureShown_ = 0;
    trayHintShown_ = QStringLiteral("Tolvex");
    tray_ = new QSystemTrayIcon(trayPictures_[0]);
    tray_->setToolTip(trayHintShown_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) bar_->popupMainMenu(QCursor::pos());
    });
    tray_->show();
}

// ---------------------------------------------------------------------------------------------
// The tick

void Program::start()
{
    idleTimer_->start();
    troublesTimer_->start();
}

void Program::tick()
{
    if (closed_) return;
    ++ticks_;
    if (ticks_ % 30 == 0 && dailyPrintout_.check(timers_.currentDateTime().time(), settings_.dailyPrintoutTime))
        printLastHours();
    showPendingMessages();
    watchMilestones();

    switch (phase_) {
    case MainPhase::Splash:
        bar_->menu().diagnostics->setVisible(!setup_.arguments.isEmpty() &&
                                             setup_.arguments.first() == StartupArguments::kServiceArgument);
        enableSystemEntries(false);
        aboutWindow_->showSplash();
        phase_ = MainPhase::AwaitSplash;
        break;
    case MainPhase::AwaitSplash:
        if (aboutWindow_->isVisible()) break;
        phase_ = MainPhase::Running;
        startupConnection();
        if (!startupDialog_) afterStartupConnection();
        break;
    case MainPhase::RestoreBar:
        restoreBar();
        break;
    case MainPhase::DropLink:
        dropLink();
        break;
    case MainPhase::Running:
        runConnectionStepWithoutLink();
        break;
    }
    linkIndicator_->setLinkUp(ws_->driver.linkIndicatorUp());
    if (ws_->events.eventsPending() && !eventTimer_->isActive()) {
        const QWidget* list = window(WindowId::Events);
        if (list == nullptr || !list->isActiveWindow()) eventTimer_->start();
    }
    if (appliedUser_ != loggedInUser()) applyUserRights();
    updateTray();
}

void Program::showPendingMessages()
{
    // The workstation's boxes and beep wait for the tick, like every other message.
    for (const QString& text : std::exchange(workstationErrors_, {}))
        if (services_.dialogs.error) services_.dialogs.error(bar_, text);
    if (std::exchange(beepPending_, false) && services_.dialogs.beep) services_.dialogs.beep();
    if (!pendingInformation_.isEmpty()) {
        const QString text = std::exchange(pendingInformation_, QString());
        if (services_.dialogs.information) services_.dialogs.information(bar_, text);
    }
    if (!pendingError_.isEmpty()) {
        const QString text = std::exchange(pendingError_, QString());
        if (services_.dialogs.error) services_.dialogs.error(bar_, text);
    }
    if (!pendingConfirmation_.isEmpty()) {
        const QString text = std::exchange(pendingConfirmation_, QString());
        if (ws_->session.keypadPortOpen()) ws_->session.closeKeypadPort();
        if (services_.dialogs.information) services_.dialogs.information(bar_, text);
        showSystemsDialog();
    }
}

void Program::runConnectionStepWithoutLink()
{
    // While a link is up the workstation runs the connection step on its own second; without one
    // the bar runs it, so the indicator and the link kind follow the closed link.
    LinkSession& s = ws_->session;
    const bool linkUp = s.keypadPortOpen() || s.ipLink() || s.modemPort().open;
    if (!linkUp) ws_->driver.connectionStep();
    bar_->setLinkName(ws_->driver.linkName);
}

void Program::watchMilestones()
{
    const bool identified = ws_->session.panelIdentified() && !ws_->session.offline();
    if (identified && !identifiedSeen_)
        Q_EMIT milestone(QStringLiteral("Centrala zidentyfikowana: ") + systemName().trimmed());
    identifiedSeen_ = identified;
    const bool read = identified && ws_->blocks.everythingRead();
    if (read && !readSeen_) Q_EMIT milestone(QStringLiteral("Odczyt danych zakończony"));
    readSeen_ = read;
}

void Program::eventTimerExpired()
{
    eventTimer_->stop();
    // With "EvARd" on, the flag clears and the next idle connection step reads the events again.
    ws_->events.setEventsPending(!settings_.autoEventRead);
}

QString Program::eventInterruptQuestion()
{
    return QStringLiteral("Przerwanie odczytu zdarzeń:") + QLatin1Char('\r') +
           QStringLiteral("TAK - zdarzenia zostaną odczytane później,") + QLatin1Char('\r') +
           QStringLiteral("NIE - przerwij i zapisz, starsze nieodczytane zdarzenia nie będą mogły być ") +
           QStringLiteral("ponownie odczytane.");
}

void Program::openServiceOptions()
{
    serviceOptions_->setSystemDataFile(currentFolder_.isEmpty() ? QString()
                                                                : QDir(currentSystemPath()).filePath(kSystemFile));
    serviceOptions_->reload();
    // The dialog saves the main settings and the alarm texts when it closes.
    serviceOptions_->setWindowModality(Qt::ApplicationModal);
    showWindow(WindowId::ServiceOptions);
}

void Program::runEventOutputs()
{
    EventOutputOptions options;
    options.textFilePath = ws_->model.readText(workstation::kEventTextFile, workstation::kTextWidth);
    options.accessEventsOnly = settings_.accessEventsOnly;
    options.printoutPort = settings_.continuousPrintoutPort;
    options.systemFolder = currentSystemPath();
    outputs_->run(ws_->events.table(), options);
}

void Program::printLastHours()
{
    // The list is prepared from the archive unless a pass is filling it.
    if (!ws_->events.passRunning()) ws_->events.loadArchive();
    const QDateTime now = timers_.currentDateTime();
    const int hours = settings_.dailyPrintoutHours;
    const QStringList lines = eventprint::lastHoursLines(ws_->events.table(), now, hours, ws_->model, eventTexts_);
    QPrinter printer;
    // A printer that no longer exists leaves the system's default one.
    if (!settings_.dailyPrintoutPrinter.isEmpty() && !QPrinterInfo::printerInfo(settings_.dailyPrintoutPrinter).isNull())
        printer.setPrinterName(settings_.dailyPrintoutPrinter);
    printLines(printer, lines, systemName().left(static_cast<int>(workstation::kSystemNameWidth)),
               QStringLiteral("ostatnie ") + QString::number(hours) + QStringLiteral(" godz."),
               eventprint::printedAtText(now));
}

void Program::openEventList()
{
    showWindow(WindowId::Events);
    ws_->startEventPassIfIdle();
}

void Program::troublesTimerExpired()
{
    troublesCounter_ = (troublesCounter_ + 1) % 4;
    // Every 3 s while the troubles window is open; otherwise every 12 s, and only while the
    // panel reports troubles to an operator who may see them.
    if (troubles_->isVisible() || (troublesCounter_ == 0 && ws_->troublesReported() && troublesAllowed()))
        troubles_->pollTroubles();
}

// ---------------------------------------------------------------------------------------------
// Phases

void Program::startupConnection()
{
    startupDialog_ = false;
    if (!settings_.autoConnect) {
        startupDialog_ = true;
        showSystemsDialog();
        return;
    }
    systemsDialog_->prepare();
    const StartupArguments args =
        StartupArguments::parse(setup_.arguments, settings_.tcpIpLinkCurrent, ws_->session.keypadPort().portName);
    if (args.hasArguments) {
        if (args.password) pendingPassword_ = *args.password;
        if (!args.connection.isEmpty()) systemsDialog_->selectConnection(args.connection);
        if (!args.connectAtOnce) {
            if (args.systemChoice == StartupArguments::SystemChoice::LinkFolder)
                systemsDialog_->selectSystemByFolder(args.linkFolder);
            else if (args.systemChoice == StartupArguments::SystemChoice::ByName)
                systemsDialog_->selectSystemByName(args.systemName);
        }
    }
    systemsDialog_->connectChosen();
}

void Program::afterStartupConnection()
{
    startupDialog_ = false;
    phase_ = MainPhase::RestoreBar;
    ws_->driver.noAnswerTicks = kStartupNoAnswerTicks;
    // Without a tray a hidden bar could never be reached again.
    if (settings_.barVisible || tray_ == nullptr) bar_->show();
    runConnectionStepWithoutLink();
}

void Program::restoreBar()
{
    phase_ = MainPhase::Running;
    restoreWindowPosition(*bar_, store_, kPositionKey + QLatin1Char('/') + currentFolder_);
    bar_->setFixedSize(MainBar::kWidth, MainBar::kHeight);
    bar_->setBarHint(systemName().left(static_cast<int>(workstation::kSystemNameWidth)));
    updateTray();
    runConnectionStepWithoutLink();
}

void Program::loginAbandoned()
{
    passwordWindow_->hide();
    // With "Auto" nobody is there to choose a system: the program ends (in exclusive mode only
    // when the operator confirms, as for any close). Otherwise the systems dialog comes back.
    if (settings_.autoConnect && requestClose()) return;
    phase_ = MainPhase::AwaitSplash;
}

void Program::dropLink()
{
    if (ws_->session.keypadPortOpen()) ws_->session.closeKeypadPort();
    if (ws_->login.shown()) ws_->login.dismiss();
    passwordWindow_->hide();
    tcpStatus_->hide();
    ws_->stopRelay();
    phase_ = MainPhase::Running;
}

// ---------------------------------------------------------------------------------------------
// Connecting

QString Program::currentSystemPath() const
{
    return currentFolder_.isEmpty() ? QString() : QDir(setup_.programFolder).filePath(currentFolder_);
}

QString Program::systemName() const
{
    return ws_->model.readText(workstation::kSystemName, workstation::kSystemNameWidth);
}

int Program::loggedInUser() const
{
    return ws_->users.loggedIn() ? ws_->users.loggedInUser() : -1;
}

void Program::closeSystemWindows()
{
    for (const WindowId id : {WindowId::Users, WindowId::Maps, WindowId::Events, WindowId::Alarm, WindowId::Troubles})
        if (QWidget* w = window(id)) w->hide();
    // Closed, not only hidden: a teaching or deleting in progress is abandoned with it.
    cards_->close();
    keypad_->hide();
    tcpStatus_->hide();
    mapWindows_->hideAll();
}

void Program::prepareForConnect()
{
    passwordWindow_->hide();
    closeSystemWindows();
    ws_->endConnection(true);
    enableSystemEntries(false);
}

bool Program::connectTo(const ConnectChoice& choice)
{
    using Kind = ConnectChoice::Kind;
    if (choice.kind == Kind::Modem) {
        if (services_.dialogs.information) services_.dialogs.information(systemsDialog_, kModemMissingText);
        return false;
    }
    prepareForConnect();
    // The chosen system becomes the current one once its link is up (or it is opened offline).
    const QString path = QDir(setup_.programFolder).filePath(choice.systemFolder);
    const auto makeCurrent = [this, &choice, &path] {
        currentFolder_ = choice.systemFolder;
        currentName_ = choice.systemName;
        mapWindows_->openSystem(path, mapsOf(path));
    };
    ws_->setSystemFolder(path);
    // The model starts from the chosen system as stored, with the settings the dialog holds:
    // the panel's identification later keeps these workstation fields (the system's name, its
    // link settings) over what the panel sends, so they must be in place before it.
    if (choice.kind != Kind::Offline) {
        SystemDataFile::loadSystem(path, kSystemFile, ws_->model);
        choice.settings.store(ws_->model);
    }
    settings_.externalModem = choice.settings.externalModem;
    settings_.doubleCall = choice.settings.doubleCall;
    passwordWindow_->setSystemName(choice.systemName);
    keypad_->setSystemCaption(choice.systemName, choice.portName);
    const std::optional<QString> password = std::exchange(pendingPassword_, std::nullopt);

    switch (choice.kind) {
    case Kind::Serial: {
        settings_.tcpIpLinkCurrent = false;
        passwordWindow_->setLink(false, false, choice.portName);
        // A port that does not open has been reported; the dialog stays for another choice.
        if (!ws_->connectKeypad(choice.portName, password)) {
            ws_->setSystemFolder(currentSystemPath());
            if (!currentFolder_.isEmpty())
                SystemDataFile::loadSystem(currentSystemPath(), kSystemFile, ws_->model);
            return false;
        }
        makeCurrent();
        return true;
    }
    case Kind::Offline: {
        settings_.tcpIpLinkCurrent = false;
        ws_->session.useKeypadLink();
        ws_->session.setOffline(true);
        // Working without a connection is user 253: present, without rights of the panel.
        ws_->users.setLoggedInUser(MenuRules::kOfflineUser);
        if (UserRecord* r = ws_->users.record(MenuRules::kOfflineUser)) {
            r->slotEmpty = false;
            r->rights = 0;
        }
        ws_->session.assumePanelIdentified();
        // The model first: the maps open once, against the zones of this system's panel.
        SystemDataFile::loadSystem(path, kSystemFile, ws_->model);
        makeCurrent();
        applyUserRights();
        bar_->setBarHint(offlineTitle());
        return true;
    }
    case Kind::TcpIp: {
        settings_.tcpIpLinkCurrent = true;
        RelaySettings relay;
        relay.host = choice.settings.serverAddress;
        relay.port = choice.settings.serverPort;
        relay.key = choice.settings.serverKey;
        relay.relayServer = choice.settings.relayServer;
        passwordWindow_->setLink(true, false, QString());
        makeCurrent();
        ws_->connectRelay(relay, password);
        tcpStatus_->show();
        return true;
    }
    case Kind::Modem:
        break;
    }
    return false;
}

void Program::logInAgain()
{
    closeSystemWindows();
    // Stored while the panel still counts as identified: a system never identified is not
    // written over.
    storeSystem();
    ws_->endConnection(true);
    enableSystemEntries(false);
    quietPortOpen_ = true;
    ws_->connectKeypad(ws_->session.keypadPort().portName, std::exchange(pendingPassword_, std::nullopt));
    quietPortOpen_ = false;
    phase_ = MainPhase::RestoreBar;
}

void Program::showSystemsDialog()
{
    if (systemsDialog_->isVisible()) return;
    systemsDialog_->setOperator(loggedInUser(), ws_->session.offline());
    systemsDialog_->setWindowModality(Qt::ApplicationModal);
    systemsDialog_->show();
    systemsDialog_->raise();
    systemsDialog_->activateWindow();
}

void Program::openConnectionSettings(int tab, bool fromSystemsDialog)
{
    const bool wasOpen = ws_->session.keypadPortOpen();
    if (wasOpen) ws_->session.closeKeypadPort();
    if (connectionSettings_->isVisible()) connectionSettings_->close();
    if (!fromSystemsDialog) {
        // From the bar the dialog edits the current system: the open one as the model holds it,
        // else as its data file says.
        const QString file = QDir(currentSystemPath()).filePath(kSystemFile);
        if (ws_->session.panelIdentified())
            barSettings_ = ConnectionSettings::load(ws_->model);
        else if (auto loaded = ConnectionSettings::loadFile(file))
            barSettings_ = *loaded;
        connectionSettings_->setSystem(currentFolder_.isEmpty() ? QString() : file, currentName_,
                         currentFolder_.isEmpty() ? nullptr : &barSettings_);
        tab = ws_->session.ipLink()      ? ConnectionSettingsDialog::kTcpIpTab
              : ws_->session.modemLink() ? ConnectionSettingsDialog::kModemTab
                                       : ConnectionSettingsDialog::kSerialTab;
    }
    connectionSettings_->setOperator(loggedInUser(), ws_->session.offline());
    connectionSettings_->setWindowModality(Qt::ApplicationModal);
    connect(
        connectionSettings_, &QDialog::finished, this,
        [this, wasOpen, fromSystemsDialog](int result) {
            // The open system is stored again at its close: what the dialog stored goes into
            // the model first, so it is not written back over.
            if (!fromSystemsDialog && result == QDialog::Accepted && ws_->session.panelIdentified())
                barSettings_.store(ws_->model);
            if (wasOpen) ws_->session.openKeypadPort(true);
            if (ws_->session.ipLink() && !systemsDialog_->isVisible()) tcpStatus_->show();
            if (passwordWindow_->isVisible()) passwordWindow_->activateWindow();
            // New settings take effect with a new login; the systems dialog connects by itself.
            if (!ws_->session.offline() && !systemsDialog_->isVisible()) logInAgain();
        },
        Qt::SingleShotConnection);
    connectionSettings_->openOnTab(tab);
}

void Program::openKeypadWindow()
{
    keypad_->show();
    keypad_->raise();
    keypad_->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Menus, rights, windows

void Program::enableSystemEntries(bool on)
{
    bar_->enableSystemEntries(on);
}

void Program::applyUserRights()
{
    appliedUser_ = loggedInUser();
    const UserRecord* record = ws_->users.operatorRecord();
    if (appliedUser_ < 0 || record == nullptr || record->slotEmpty) return;
    bar_->applyRights(MenuRules::rightsStateFor(appliedUser_, record->rights, ws_->session.offline()));
    systemsDialog_->setOperator(appliedUser_, ws_->session.offline());
    // Alarms that were on before anybody logged in changed nothing since: the new operator must
    // still see them.
    if (!ws_->session.offline()) alarm_->refresh(true, false);
    Q_EMIT milestone(QStringLiteral("Zalogowany użytkownik: ") + QString::number(appliedUser_));
}

void Program::prepareMainMenu()
{
    if (minimised_) {
        minimised_ = false;
        if (settings_.barVisible) bar_->showNormal();
    }
    MenuRules::MenuInputs in;
    in.alarmsListed = alarmsListed();
    in.troublesReported = ws_->troublesReported();
    const UserRecord* record = ws_->users.operatorRecord();
    in.operatorRights = record ? record->rights : 0;
    in.user = loggedInUser();
    in.autoConnect = settings_.autoConnect;
    in.modemLink = ws_->session.modemLink();
    in.modemDialling = ws_->session.linkState() == LinkState::Modem;
    in.offline = ws_->session.offline();
    in.panelIdentified = ws_->session.panelIdentified();
    in.barVisible = bar_->isVisible();
    in.serviceMenu = settings_.serviceMenuAlwaysOn;
    in.maps = settings_.mapsMenuAlwaysOn;
    in.mapExportImport = settings_.mapExportImportAlwaysOn;
    in.konfigoImport = settings_.konfigoImportAlwaysOn;
    bar_->applyMenuState(MenuRules::menuStateFor(in));
    bar_->rebuildMapSubmenu(mapWindowNames());
}

void Program::setExclusive(bool on)
{
    settings_.exclusive = on;
    // Without a tray "Ukryj" stays off as well: a hidden bar could not be brought back.
    bar_->setExclusive(on);
    if (tray_ == nullptr) bar_->menu().hide->setEnabled(false);
}

void Program::hideOrShowBar()
{
    if (bar_->isVisible())
        bar_->hide();
    else
        bar_->show();
    settings_.barVisible = bar_->isVisible();
}

void Program::minimise()
{
    if (tray_ != nullptr) {
        bar_->hide();
        minimised_ = true;
    } else {
        bar_->showMinimized();
    }
}

void Program::syncPasswordWindow()
{
    if (ws_->login.shown() && !passwordWindow_->isVisible()) {
        passwordWindow_->setSystemName(ws_->session.panelIdentified() ? QString() : currentName_);
        passwordWindow_->show();
        passwordWindow_->raise();
        passwordWindow_->activateWindow();
    } else if (!ws_->login.shown() && passwordWindow_->isVisible()) {
        passwordWindow_->hide();
    }
}

void Program::updateProgress()
{
    if (const EventReader::Progress& e = ws_->events.progress(); e.running) {
        bar_->setProgress(true, e.maximum, e.position, e.hint, true);
    } else {
        const auto& p = ws_->blocks.progress();
        bar_->setProgress(p.visible, p.maximum, p.position, p.hint, p.abortEnabled);
    }
    updateTray();
}

QString Program::trayHint() const
{
    if (bar_->progressPanel()->isVisibleTo(bar_))
        return bar_->barHint() + QStringLiteral(": ") + bar_->gauge()->toolTip() + QStringLiteral("  ");
    return bar_->barHint();
}

void Program::updateTray()
{
    if (tray_ == nullptr) return;
    const QString hint = trayHint();
    if (hint != trayHintShown_) {
        trayHintShown_ = hint;
        tray_->setToolTip(hint);
    }
    const int picture = BarIcons::trayPictureFor(bar_->linkImage(), alarmsListed());
    if (picture != trayPictureShown_) {
        trayPictureShown_ = picture;
        tray_->setIcon(trayPictures_[static_cast<std::size_t>(picture)]);
    }
}

void Program::abortReading()
{
    if (ws_->events.passRunning()) {
        const int answer = services_.dialogs.questionWithCancel
                               ? services_.dialogs.questionWithCancel(bar_, eventInterruptQuestion())
                               : QMessageBox::Cancel;
        if (answer == QMessageBox::Yes || answer == QMessageBox::No)
            ws_->events.interrupt(answer == QMessageBox::No);
        return;
    }
    // The event reading arrives with the event list; here the block reading is given up.
    ws_->session.setLinkState(LinkState::Stop);
    ws_->blocks.abortStage();
    updateProgress();
}

void Program::savePositions()
{
    settings_.keypadPort = ws_->session.keypadPort();
    settings_.save(store_);
    for (const WindowEntry& entry : kWindowTable)
        if (entry.positionKept) saveWindowPosition(*window(entry.id), store_, kPositionKey);
    saveWindowPosition(*bar_, store_, kPositionKey + QLatin1Char('/') + currentFolder_);
    store_.sync();
    // The maps: their places, and which of them open with the system.
    mapWindows_->savePositions();
}

// ---------------------------------------------------------------------------------------------
// Closing

bool Program::storeSystem()
{
    if (!ws_->session.panelIdentified() || currentFolder_.isEmpty()) return true;
    const auto stored = SystemDataFile::storeSystem(currentSystemPath(), kSystemFile, ws_->model,
                                                      mapWindows_->entries());
    if (!stored.ok) {
        if (services_.dialogs.error) services_.dialogs.error(bar_, stored.error);
        return false;
    }
    Q_EMIT milestone(QStringLiteral("Zapisano ") + kSystemFile + QStringLiteral(" systemu ") +
                     currentFolder_);
    return true;
}

bool Program::requestClose()
{
    if (closed_) return true;
    const int user = loggedInUser();
    bool shutdown = false;
    if (user == MenuRules::kExclusiveExitUser) {
        // The operator who may leave the exclusive mode: the mode ends for this close, the stored
        // setting stays for the next start.
        bar_->setExclusive(false);
    } else if (settings_.exclusive) {
        if (!services_.dialogs.question || !services_.dialogs.question(bar_, exclusiveExitQuestion())) return false;
        shutdown = true;
    }
    closeProgram();
    if (shutdown) {
        const auto command = splitCommand(settings_.shutdownCommand);
        const bool started =
            command && services_.startDetached && services_.startDetached(command->first, command->second);
        if (!started && services_.dialogs.error)
            services_.dialogs.error(nullptr, shutdownFailedText(settings_.shutdownCommand));
    }
    if (services_.quit) services_.quit();
    return true;
}

void Program::closeBySignal()
{
    if (closed_) return;
    closeProgram();
    if (services_.quit) services_.quit();
}

void Program::closeProgram()
{
    closed_ = true;
    idleTimer_->stop();
    eventTimer_->stop();
    troublesTimer_->stop();
    storeSystem();
    ws_->stop();
    settings_.keypadPort = ws_->session.keypadPort();
    settings_.save(store_);
    store_.sync();
    for (QWidget* w : windows_)
        w->hide();
    if (tray_ != nullptr) tray_->hide();
}

} // namespace tolvex
