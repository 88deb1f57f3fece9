#include "ModemFeature.h"

#include "ConnectionSettings.h"
#include "ConnectionSettingsDialog.h"
#include "MainBar.h"
#include "MainSettings.h"
#include "ModemCallWindow.h"
#include "ModemDialogue.h"
#include "ModemSettingsWindow.h"
#include "ProgramServices.h"
#include "SettingsStore.h"
#include "Workstation.h"

#include <QDir>

namespace tolvex {

ModemFeature::ModemFeature(const ProgramContext& context, QObject* parent)
    : QObject(parent), c_(context),
      catalog_(QDir(context.setup.programFolder).filePath(ModemCatalog::kFileName))
{
    ModemDialogue::Hooks hooks;
    hooks.settings = [this] {
        const ConnectionSettings s = ConnectionSettings::load(c_.ws.model);
        ModemCallSettings m;
        m.telephoneNumber = s.telephoneNumber;
        m.computerIdentifier = s.computerIdentifier;
        m.panelIdentifier = s.panelIdentifier;
        m.externalModem = s.externalModem;
        m.doubleCall = s.doubleCall;
        m.doubleCallRings = s.rings;
        return m;
    };
    hooks.logout = [this] { logout(); };
    hooks.abortReading = [this] {
        // As "Przerwij" on the bar: the reading of blocks is given up.
        c_.ws.session.setLinkState(LinkState::Stop);
        c_.ws.blocks.abortStage();
    };
    dialogue_ = std::make_unique<ModemDialogue>(c_.ws.session, c_.timers, c_.log, std::move(hooks));
}

ModemFeature::~ModemFeature() = default;

QWidget* ModemFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::ModemProgress:
        callWindow_ = new ModemCallWindow(*dialogue_);
        callWindow_->setDialogs(c_.services.dialogs);
        dialogue_->setView(callWindow_);
        return callWindow_;
    case WindowId::Modem:
        settingsWindow_ = new ModemSettingsWindow(catalog_, c_.settings.modemPort);
        settingsWindow_->setDialogs(c_.services.dialogs);
        settingsWindow_->setPortsProvider([this] {
            PortNameMap map = c_.store.portNameMap();
            const QStringList ports = map.availablePorts(PortNameMap::systemSerialDevices());
            c_.store.storePortNameMap(map);
            return ports;
        });
        return settingsWindow_;
    default:
        return nullptr;
    }
}

void ModemFeature::wire()
{
    ModemCallWindow::Hooks hooks;
    hooks.openSystemsDialog = [this] {
        if (showSystemsDialog_) showSystemsDialog_();
    };
    hooks.hideReadProgress = [this] { c_.host.bar().setProgress(false, 0, 0, QString(), false); };
    callWindow_->setHooks(std::move(hooks));

    settingsWindow_->setTestHandler([this](const PortSettingsRecord& record) { runTest(record); });
    connect(settingsWindow_, &ModemSettingsWindow::recordChanged, this, [this] {
        // The session takes the new settings with the next call; a call under way keeps its own.
        if (!c_.ws.session.modemPort().open) c_.ws.session.setModemPort(c_.settings.modemPort);
        if (auto* konf =
                qobject_cast<ConnectionSettingsDialog*>(c_.host.window(WindowId::ConnectionSettings)))
            konf->reload();
    });
    if (auto* konf = qobject_cast<ConnectionSettingsDialog*>(c_.host.window(WindowId::ConnectionSettings)))
        konf->setDetailsHandler([this] { openSettings(); });

    connect(dialogue_.get(), &ModemDialogue::testFinished, this, [this](bool) { finishTest(); });
    connect(dialogue_.get(), &ModemDialogue::ended, this, [this] {
        if (testing_) {
            finishTest();
            return;
        }
        // The modem link is over: the port is closed and the connection step stops. When another
        // link was chosen, that link's connect action resets the connection itself.
        if (!endingForOtherLink_) c_.ws.endConnection(false);
        if (c_.ws.session.modemPort().open) c_.ws.session.closeModemPort();
        c_.ws.session.useKeypadLink();
    });
}

void ModemFeature::stop()
{
    if (c_.ws.session.modemPort().open) c_.ws.session.closeModemPort();
}

bool ModemFeature::windowActive() const
{
    return callWindow_->isVisible() || callWindow_->inTray();
}

void ModemFeature::showCallWindow()
{
    callWindow_->showWindow();
}

bool ModemFeature::connectModem()
{
    LinkSession& s = c_.ws.session;
    s.stopResponseTimer();
    if (s.keypadPortOpen()) s.closeKeypadPort();
    // The connection reset before this closed the serial port whatever its flag says; the modem
    // port opens anew with the settings as they are now.
    if (s.modemPort().open) s.closeModemPort();
    s.setModemPort(c_.settings.modemPort);
    if (!s.openModemPort(true)) {
        s.setLinkState(LinkState::None);
        return false;
    }
    c_.ws.connectModem();
    s.setLinkState(LinkState::Modem);
    dialogue_->begin(s.modemPort(), false);
    return true;
}

void ModemFeature::endModemLink()
{
    if (!c_.ws.session.modemPort().open && !windowActive()) return;
    // The other link opens the same serial port at once, so the modem is not given the
    // hang-up's 1.7 s: closing the port drops DTR, on which the modem hangs up (the maker's
    // initialisation sets "&D2" for that).
    endingForOtherLink_ = true;
    callWindow_->closeWindow();
    if (callWindow_->isVisible() || callWindow_->inTray()) callWindow_->hide();
    if (c_.ws.session.modemPort().open) c_.ws.session.closeModemPort();
    c_.ws.session.useKeypadLink();
    endingForOtherLink_ = false;
}

void ModemFeature::openSettings()
{
    settingsWindow_->setWindowModality(Qt::ApplicationModal);
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void ModemFeature::runTest(const PortSettingsRecord& record)
{
    LinkSession& s = c_.ws.session;
    // A call under way owns the port.
    if (s.modemPort().open || testing_) {
        if (c_.services.dialogs.beep) c_.services.dialogs.beep();
        return;
    }
    if (s.keypadPortOpen()) s.closeKeypadPort();
    s.setModemPort(record);
    if (!s.openModemPort(true)) {
        s.setModemPort(c_.settings.modemPort);
        return;
    }
    testing_ = true;
    callWindow_->setWindowModality(Qt::ApplicationModal);
    s.setLinkState(LinkState::Modem);
    dialogue_->begin(s.modemPort(), true);
    callWindow_->showWindow();
}

void ModemFeature::finishTest()
{
    // Closing the window below ends the dialogue, which reports it ended: that comes back here.
    if (!testing_ || finishingTest_) return;
    finishingTest_ = true;
    if (callWindow_->isVisible()) callWindow_->closeWindow();
    LinkSession& s = c_.ws.session;
    if (s.modemPort().open) s.closeModemPort();
    s.setResponseTimer(LinkSession::kResponseMs, false, s.responseTimerTag());
    s.useKeypadLink();
    s.setModemPort(c_.settings.modemPort);
    callWindow_->setWindowModality(Qt::NonModal);
    testing_ = false;
    finishingTest_ = false;
}

void ModemFeature::logout()
{
    Workstation& ws = c_.ws;
    if (ws.login.shown()) ws.login.dismiss();
    ws.login.resetLogin();
    ws.users.setLoggedInUser(-1);
    ws.session.forgetPanel();
}

} // namespace tolvex
