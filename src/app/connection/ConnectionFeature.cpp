#include "ConnectionFeature.h"

#include "CommonTexts.h"
#include "ConnectionSettingsDialog.h"
#include "KeypadWindow.h"
#include "LinkIndicator.h"
#include "MainBar.h"
#include "MainSettings.h"
#include "MenuRules.h"
#include "PasswordWindow.h"
#include "ProgramServices.h"
#include "RelayStatusWindow.h"
#include "StartupArguments.h"
#include "SystemDataFile.h"
#include "SystemsDialog.h"
#include "Translation.h"
#include "Workstation.h"

#include <QDir>

namespace tolvex {

ConnectionFeature::ConnectionFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context) {}

QWidget* ConnectionFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::ConnectionSettings:
        connectionSettings_ = new ConnectionSettingsDialog(c_.settings);
        connectionSettings_->setDialogs(c_.services.dialogs);
        return connectionSettings_;
    case WindowId::Password:
        return passwordWindow_ = new PasswordWindow(c_.ws.login);
    case WindowId::Systems:
        systemsDialog_ = new SystemsDialog(c_.store, c_.settings, c_.setup.programFolder, connectionSettings_);
        systemsDialog_->setModel(&c_.ws.model);
        systemsDialog_->setDialogs(c_.services.dialogs);
        return systemsDialog_;
    case WindowId::RelayStatus:
        return relayStatus_ = new RelayStatusWindow(c_.ws.relay);
    default:
        return nullptr;
    }
}

void ConnectionFeature::wire()
{
    Workstation& ws = c_.ws;
    connect(&ws.session, &LinkSession::portUnavailable, this, [this](const QString& name, bool report) {
        if (!report || quietPortOpen_) return;
        if (c_.services.dialogs.beep) c_.services.dialogs.beep();
        if (c_.services.dialogs.error) c_.services.dialogs.error(&c_.host.bar(), LinkIndicator::portUnavailableText(name));
    });
    connect(&ws.login, &OperatorLogin::changed, this, &ConnectionFeature::syncPasswordWindow);
    connect(&ws.login, &OperatorLogin::closeRequested, this, [this](bool) { syncPasswordWindow(); });
    connect(&ws, &Workstation::loginAbandoned, this, &ConnectionFeature::loginAbandoned);
    // The panel refused the workstation (service access blocked, unsupported panel): the next
    // tick drops the link on the bar's side too.
    connect(&ws, &Workstation::linkDropped, this, [this] { c_.host.setPhase(MainPhase::DropLink); });

    systemsDialog_->setConnectHandler([this](const ConnectChoice& choice) { return connectTo(choice); });
    systemsDialog_->setSettingsHandler([this](int tab) { openConnectionSettings(tab, true); });
    systemsDialog_->setBeforeShowHandler([this] {
        relayStatus_->hide();
        c_.ws.stopRelay();
        c_.host.storeSystem();
        c_.ws.session.forgetPanel();
    });
    ws.relay.setSystemsDialogShowing([this] { return systemsDialog_->isVisible(); });
    ws.setSystemsDialogShowing([this] { return systemsDialog_->isVisible(); });
    connect(systemsDialog_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Rejected) {
            // "Zamknij" closes the program; when the operator stays, the bar goes on.
            if (!c_.host.requestClose() && startupDialog_) afterStartupConnection();
            return;
        }
        if (startupDialog_)
            afterStartupConnection();
        else
            c_.host.setPhase(MainPhase::RestoreBar);
    });
}

void ConnectionFeature::closeSystemWindows()
{
    relayStatus_->hide();
}

void ConnectionFeature::prepareForConnect()
{
    passwordWindow_->hide();
    c_.host.closeSystemWindows();
    c_.ws.endConnection(true);
    c_.host.enableSystemEntries(false);
}

bool ConnectionFeature::connectTo(const ConnectChoice& choice)
{
    using Kind = ConnectChoice::Kind;
    ProgramHost& host = c_.host;
    Workstation& ws = c_.ws;
    if (choice.kind == Kind::Modem) {
        if (!modemLink_.connect) {
            if (c_.services.dialogs.information) c_.services.dialogs.information(systemsDialog_, translated("tolvex::ConnectionFeature", kModemMissingText));
            return false;
        }
        // A call under way (or its window in the tray) is shown again, not started anew.
        if (modemLink_.active && modemLink_.active()) {
            ws.session.forgetPanel();
            host.setCurrentSystem(choice.systemFolder, choice.systemName);
            if (modemLink_.show) modemLink_.show();
            return true;
        }
    } else if (modemLink_.end) {
        modemLink_.end();
    }
    prepareForConnect();
    // The chosen system becomes the current one once its link is up (or it is opened offline).
    const QString path = QDir(c_.setup.programFolder).filePath(choice.systemFolder);
    const auto makeCurrent = [&host, &choice] { host.setCurrentSystem(choice.systemFolder, choice.systemName); };
    ws.setSystemFolder(path);
    // The model starts from the chosen system as stored, with the settings the dialog holds:
    // the panel's identification later keeps these workstation fields (the system's name, its
    // link settings) over what the panel sends, so they must be in place before it.
    if (choice.kind != Kind::Offline) {
        SystemDataFile::loadSystem(path, SystemDataFile::kFileName, ws.model);
        choice.settings.store(ws.model);
    }
    c_.settings.externalModem = choice.settings.externalModem;
    c_.settings.doubleCall = choice.settings.doubleCall;
    passwordWindow_->setSystemName(choice.systemName);
    if (auto* keypad = qobject_cast<KeypadWindow*>(host.window(WindowId::Keypad)))
        keypad->setSystemCaption(choice.systemName, choice.portName);
    const std::optional<QString> password = std::exchange(pendingPassword_, std::nullopt);

    switch (choice.kind) {
    case Kind::Serial:
        c_.settings.tcpIpLinkCurrent = false;
        passwordWindow_->setLink(false, false, choice.portName);
        // A port that does not open has been reported; the dialog stays for another choice.
        if (!ws.connectKeypad(choice.portName, password)) {
            ws.setSystemFolder(host.currentSystemPath());
            if (!host.currentSystemFolder().isEmpty())
                SystemDataFile::loadSystem(host.currentSystemPath(), SystemDataFile::kFileName, ws.model);
            return false;
        }
        makeCurrent();
        return true;
    case Kind::Offline:
        c_.settings.tcpIpLinkCurrent = false;
        ws.session.useKeypadLink();
        ws.session.setOffline(true);
        // Working without a connection is user 253: present, without rights of the panel.
        ws.users.setLoggedInUser(MenuRules::kOfflineUser);
        if (UserRecord* r = ws.users.record(MenuRules::kOfflineUser)) {
            r->slotEmpty = false;
            r->rights = 0;
        }
        ws.session.assumePanelIdentified();
        // The model first: the maps open once, against the zones of this system's panel.
        SystemDataFile::loadSystem(path, SystemDataFile::kFileName, ws.model);
        makeCurrent();
        host.applyUserRights();
        host.bar().setBarHint(offlineTitle());
        return true;
    case Kind::TcpIp: {
        c_.settings.tcpIpLinkCurrent = true;
        RelaySettings relay;
        relay.host = choice.settings.serverAddress;
        relay.port = choice.settings.serverPort;
        relay.key = choice.settings.serverKey;
        relay.relayServer = choice.settings.relayServer;
        passwordWindow_->setLink(true, false, QString());
        makeCurrent();
        ws.connectRelay(relay, password);
        relayStatus_->show();
        return true;
    }
    case Kind::Modem:
        c_.settings.tcpIpLinkCurrent = false;
        passwordWindow_->setLink(false, true, QString());
        if (!modemLink_.connect()) {
            ws.setSystemFolder(host.currentSystemPath());
            if (!host.currentSystemFolder().isEmpty())
                SystemDataFile::loadSystem(host.currentSystemPath(), SystemDataFile::kFileName, ws.model);
            return false;
        }
        makeCurrent();
        return true;
    }
    return false;
}

void ConnectionFeature::logInAgain()
{
    // On a modem call the modem session logs in again by itself.
    if (modemLinkActive()) {
        c_.ws.session.forgetPanel();
        c_.ws.users.setLoggedInUser(-1);
        c_.ws.login.resetLogin();
        return;
    }
    c_.host.closeSystemWindows();
    // Stored while the panel still counts as identified: a system never identified is not
    // written over.
    c_.host.storeSystem();
    c_.ws.endConnection(true);
    c_.host.enableSystemEntries(false);
    quietPortOpen_ = true;
    c_.ws.connectKeypad(c_.ws.session.keypadPort().portName, std::exchange(pendingPassword_, std::nullopt));
    quietPortOpen_ = false;
    c_.host.setPhase(MainPhase::RestoreBar);
}

bool ConnectionFeature::modemLinkActive() const
{
    return c_.ws.session.modemLink() && modemLink_.active && modemLink_.active();
}

void ConnectionFeature::switchOn()
{
    if (c_.ws.session.openKeypadPort(true)) logInAgain();
}

void ConnectionFeature::showSystemsDialog()
{
    if (systemsDialog_->isVisible()) return;
    systemsDialog_->setOperator(c_.host.loggedInUser(), c_.ws.session.offline());
    systemsDialog_->setWindowModality(Qt::ApplicationModal);
    systemsDialog_->show();
    systemsDialog_->raise();
    systemsDialog_->activateWindow();
}

void ConnectionFeature::openConnectionSettings(int tab, bool fromSystemsDialog)
{
    LinkSession& session = c_.ws.session;
    // The modem's settings cannot change under a call: its window comes up instead.
    if (!fromSystemsDialog && modemLinkActive()) {
        if (c_.services.dialogs.beep) c_.services.dialogs.beep();
        modemLink_.show();
        return;
    }
    const bool wasOpen = session.keypadPortOpen();
    if (wasOpen) session.closeKeypadPort();
    if (connectionSettings_->isVisible()) connectionSettings_->close();
    if (!fromSystemsDialog) {
        // From the bar the dialog edits the current system: the open one as the model holds it,
        // else as its data file says.
        const QString folder = c_.host.currentSystemFolder();
        const QString file = QDir(c_.host.currentSystemPath()).filePath(SystemDataFile::kFileName);
        if (session.panelIdentified())
            barSettings_ = ConnectionSettings::load(c_.ws.model);
        else if (auto loaded = ConnectionSettings::loadFile(file))
            barSettings_ = *loaded;
        connectionSettings_->setSystem(folder.isEmpty() ? QString() : file, c_.host.currentSystemName(),
                                       folder.isEmpty() ? nullptr : &barSettings_);
        tab = session.ipLink()      ? ConnectionSettingsDialog::kTcpIpTab
              : session.modemLink() ? ConnectionSettingsDialog::kModemTab
                                    : ConnectionSettingsDialog::kSerialTab;
    }
    connectionSettings_->setOperator(c_.host.loggedInUser(), session.offline());
    connectionSettings_->setWindowModality(Qt::ApplicationModal);
    connect(
        connectionSettings_, &QDialog::finished, this,
        [this, wasOpen, fromSystemsDialog](int result) {
            LinkSession& s = c_.ws.session;
            // The open system is stored again at its close: what the dialog stored goes into
            // the model first, so it is not written back over.
            if (!fromSystemsDialog && result == QDialog::Accepted && s.panelIdentified())
                barSettings_.store(c_.ws.model);
            if (wasOpen) s.openKeypadPort(true);
            if (s.ipLink() && !systemsDialog_->isVisible()) relayStatus_->show();
            if (passwordWindow_->isVisible()) passwordWindow_->activateWindow();
            // New settings take effect with a new login; the systems dialog connects by itself.
            if (!s.offline() && !systemsDialog_->isVisible()) logInAgain();
        },
        Qt::SingleShotConnection);
    connectionSettings_->openOnTab(tab);
}

bool ConnectionFeature::startupConnection()
{
    startupDialog_ = false;
    if (!c_.settings.autoConnect) {
        startupDialog_ = true;
        showSystemsDialog();
        return true;
    }
    systemsDialog_->prepare();
    const StartupArguments args = StartupArguments::parse(c_.setup.arguments, c_.settings.tcpIpLinkCurrent,
                                                          c_.ws.session.keypadPort().portName);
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
    return startupDialog_;
}

void ConnectionFeature::afterStartupConnection()
{
    startupDialog_ = false;
    c_.host.setPhase(MainPhase::RestoreBar);
    c_.ws.driver.noAnswerTicks = kStartupNoAnswerTicks;
    // Without a tray a hidden bar could never be reached again.
    if (c_.settings.barVisible || !c_.host.trayShown()) c_.host.bar().show();
    c_.host.runConnectionStepWithoutLink();
}

void ConnectionFeature::dropLink()
{
    Workstation& ws = c_.ws;
    if (ws.session.keypadPortOpen()) ws.session.closeKeypadPort();
    if (ws.login.shown()) ws.login.dismiss();
    passwordWindow_->hide();
    relayStatus_->hide();
    ws.stopRelay();
    c_.host.setPhase(MainPhase::Running);
}

void ConnectionFeature::syncPasswordWindow()
{
    const OperatorLogin& login = c_.ws.login;
    if (login.shown() && !passwordWindow_->isVisible()) {
        passwordWindow_->setSystemName(c_.ws.session.panelIdentified() ? QString() : c_.host.currentSystemName());
        passwordWindow_->show();
        passwordWindow_->raise();
        passwordWindow_->activateWindow();
    } else if (!login.shown() && passwordWindow_->isVisible()) {
        passwordWindow_->hide();
    }
}

void ConnectionFeature::loginAbandoned()
{
    passwordWindow_->hide();
    // With "Auto" nobody is there to choose a system: the program ends (in exclusive mode only
    // when the operator confirms, as for any close). Otherwise the systems dialog comes back.
    if (c_.settings.autoConnect && c_.host.requestClose()) return;
    c_.host.setPhase(MainPhase::AwaitSplash);
}

} // namespace tolvex
