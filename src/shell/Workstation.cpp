#include "Workstation.h"

#include "Cp1250.h"
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "FirmwareVersion.h"
#include "LinkPort.h"
#include "SystemDataFile.h"
#include "TimerService.h"
#include "UserCode.h"

#include <QDir>

#include <algorithm>

namespace tolvex {

namespace {
constexpr std::uint32_t kWorkstationFields = 0xC000;
}

Workstation::Workstation(TimerService& timerService, DiagnosticsLog& diagnostics, LinkPort& port, QObject* parent)
    : QObject(parent), timers(timerService), log(diagnostics), live(model), session(timers, log, port),
      relay(timers, session),
      commandLink(session), commands(commandLink, timers, log, model), userProtocol(users, model, commandLink, log),
      cards(users, commandLink, log, timers),
      userReading(userProtocol, users, model, commandLink, log),
      blocks(model, session, timers, log), keypad(timers, model, live, log, *this), login(timers, *this),
      driver(session, *static_cast<ConnectionHost*>(this)), troubles(model, live, commandLink, log),
      events(model, session, timers, log), onlineLink(session, log), online(model, live, onlineLink, timers)
{
    session.setRouteHandler(LinkRoute::StateMessages,
                            [this](const LinkMessage& m, int bodyLength) { live.onStateMessage(m, bodyLength); });
    session.setRouteHandler(LinkRoute::Keypad, [this](const LinkMessage& m, int) { keypad.onKeypadMessage(m); });
    session.setRouteHandler(LinkRoute::Troubles, [this](const LinkMessage& m, int) {
        // The extended framing ends every message with the keypad's status byte; it is no part
        // of the panel's trouble message, whose optional last byte would otherwise be misread.
        if (session.extendedFraming() && m.size() > 1)
            troubles.onTroubleMessage(LinkMessage::fromBytes(m.bytes().first(m.size() - 1)));
        else
            troubles.onTroubleMessage(m);
    });
    troubles.setHost(TroubleHost{
        [this] { return users.operatorCode(); },
        [this] { return session.panelIdentified() && !session.offline() && users.loggedIn(); },
        [this] { return session.modemLink(); },
    });
    connect(&commands, &ControlCommands::troubleClearingEnded, &troubles, &TroubleMonitor::clearingAnswered);

    events.setHost(static_cast<EventReaderHost*>(this));
    events.attach();
    connect(&driver, &ConnectionDriver::eventReadingDue, this, [this] {
        if (events.passRunning()) return;
        events.startPass();
        events.setEventsPending(true);
        Q_EMIT eventListWanted();
    });
    connect(&driver, &ConnectionDriver::troublesRefreshDue, &troubles, [this] { troubles.pollTroubles(); });
    commands.attach(session);
    userProtocol.attach(session);
    cards.attach(userProtocol);
    connect(&driver, &ConnectionDriver::userButtonsRefreshDue, &userProtocol, &UserProtocol::finishWriteIfDone);
    userProtocol.bindResults(commands);
    blocks.attach();

    connect(&commands, &ControlCommands::beepRequested, this, [this] { beep(); });
    connect(&commands, &ControlCommands::errorBoxNow, this, &Workstation::showError);
    connect(&commands, &ControlCommands::messageForOperator, this, &Workstation::showError);
    connect(&commands, &ControlCommands::linkDropRequested, this, [this] { dropLink(); });
    connect(&commands, &ControlCommands::passwordRefused, this, [this](bool) { login.onCodeRefused(); });

    connect(&userProtocol, &UserProtocol::selfAnswered, this, [this](int user, bool) {
        const UserRecord* record = users.record(user);
        LoginUser answer;
        answer.number = user;
        answer.valid = true;
        if (record) {
            answer.name = record->name;
            const std::uint32_t r = record->rights;
            answer.rights = QByteArray(reinterpret_cast<const char*>(&r), 3);
        }
        login.onOwnRecord(answer);
    });
    connect(&userProtocol, &UserProtocol::messageForOperator, this, &Workstation::showError);
    connect(&userProtocol, &UserProtocol::changedNamesUnread, this, [this] { blocks.readNamesAgain(); });
    // After a user was created or changed the panel's user table and who owns a card are read
    // again, so the tree and its pictures follow what the panel now holds.
    connect(&userProtocol, &UserProtocol::userDataUnread, this, [this] { blocks.markUserDataUnread(); });
    connect(&userProtocol, &UserProtocol::cardOwnershipUnread, this, [this] { userProtocol.markOwnershipUnread(); });

    blocks.setHost(this);
    // A reading that finished before the full read was asked off again ("Odczytaj
    // konfigurację") starts over.
    connect(&blocks, &BlockReader::userReadingDue, this, [this] {
        if (userReading.done() || userReading.ownershipOnly()) userReading.restart();
        userReading.step();
    });
    connect(&blocks, &BlockReader::stageFinished, this, [this](ReadStage stage) {
        if (stage == ReadStage::Configuration) ownershipAskedForConfiguration_ = false;
    });
    connect(&blocks, &BlockReader::userSlotRead, this, [this](int slot, std::uint8_t creator) {
        if (UserRecord* r = users.record(slot + 1)) r->creator = creator;
    });

    // The users are read: the blocks follow, the user tables first.
    connect(&userReading, &UserReading::finished, this, [this] { blocks.setFullReadRequested(true); });

    // The identifier warning is the connection driver's box to show.
    connect(&blocks, &BlockReader::warningRaised, this, [this](const QString& text) {
        showError(text);
        blocks.clearPendingWarning();
    });

    connect(&driver, &ConnectionDriver::passwordWindowWanted, this, [this] { login.openForLogin(); });
    connect(&driver, &ConnectionDriver::passwordSubmitted, this, &Workstation::submitCode);
    connect(&driver, &ConnectionDriver::errorRaised, this, &Workstation::showError);

    connect(&login, &OperatorLogin::closeRequested, this, [this](bool) {
        if (login.shown())
            login.escape();
    });
    wireModemSession();
}

Workstation::~Workstation() = default;

// ---- BlockReaderHost ----

int Workstation::operatorNumber() const
{
    return users.loggedInUser();
}

UserCodeBytes Workstation::operatorCode() const
{
    return users.operatorCode();
}

bool Workstation::keypadKeyRecentlyPressed() const
{
    return timers.nowMs() < keysHeldUntilMs_;
}

// ---- ConnectionHost ----

int Workstation::loggedInUser() const
{
    return users.loggedIn() ? users.loggedInUser() : -1;
}

std::uint32_t Workstation::operatorRights() const
{
    const UserRecord* r = users.operatorRecord();
    return r ? r->rights : 0u;
}

bool Workstation::systemsDialogShowing() const
{
    return systemsDialogShowing_ && systemsDialogShowing_();
}

bool Workstation::passwordWindowShowing() const
{
    return login.shown();
}

bool Workstation::tcpClientRunning() const
{
    return relay.clientRunning();
}

bool Workstation::modemPortOpen() const
{
    return session.modemPort().open;
}

int Workstation::areaCount() const
{
    return static_cast<int>(model.layout().areaCount);
}

// The user window's displayed user is read by the connection step, one request per second at
// most, so that the window never talks to the panel on its own except for writes.
int Workstation::selectedUser() const
{
    return userProtocol.displayedUser() > 0 ? userProtocol.displayedUser() : -1;
}

bool Workstation::userRecordNeedsRead(int user) const
{
    return userProtocol.recordNeedsRead(user);
}

bool Workstation::userLocksNeedRead(int user) const
{
    return userProtocol.locksNeedRead(user);
}

void Workstation::readUserRecord(int user)
{
    userProtocol.User_Read(user);
}

void Workstation::readUserLocks(int user)
{
    userProtocol.UsersGetLocks(user);
}

int Workstation::gaugeKind() const
{
    if (events.passRunning()) return 3;
    return blocks.progress().reading ? 1 : 0;
}

void Workstation::requestNextEventBlock()
{
    events.readEvent();
}

bool Workstation::startEventPassIfIdle()
{
    const LinkState state = session.linkState();
    if (events.passRunning() || session.offline() || !session.panelIdentified() || !users.loggedIn() ||
        (state != LinkState::Stop && state != LinkState::Success))
        return false;
    events.startPass();
    return true;
}

// ---- EventReaderHost ----

bool Workstation::keypadHoldOff() const
{
    return keypadKeyRecentlyPressed();
}

QString Workstation::archivePath() const
{
    return systemFolder_.isEmpty() ? QString() : QDir(systemFolder_).filePath(QString::fromLatin1(EventArchive::kFileName));
}

bool Workstation::notificationsTaken() const
{
    return blocks.done().configurationRead && !autoRefreshStopped_;
}

void Workstation::requestNextBlock()
{
    blocks.requestNextBlock();
}

bool Workstation::planNextStage()
{
    // On panels later than "103" the card and key ownership goes with the configuration: when the
    // configuration is due again (the user window opened or was refreshed) and the ownership is
    // marked unread, the ownership is asked first, once, and the blocks follow.
    if (userReading.ownershipOnly() && userReading.running()) return userReading.step();
    if (!ownershipAskedForConfiguration_ && blocks.fullReadRequested() && userReading.done() &&
        !blocks.progress().reading && !blocks.done().configurationRead && !userProtocol.ownershipRead() &&
        firmwareLaterThan103(session.firmwareVersion())) {
        ownershipAskedForConfiguration_ = true;
        userReading.readOwnershipAgain();
        if (userReading.running()) return true;
    }
    return blocks.planNextStage();
}

bool Workstation::eventAutoRead() const
{
    return events.eventsPending();
}

bool Workstation::everythingLoaded() const
{
    return blocks.everythingRead();
}

void Workstation::forgetConnection()
{
    users.clear();
    login.resetLogin();
    userReading.restart();
    userProtocol.markOwnershipUnread();
    ownershipAskedForConfiguration_ = false;
    live.clear();
}

void Workstation::endConnection(bool systemClosed)
{
    if (login.shown()) login.dismiss();
    stop();
    session.setLinkState(LinkState::Stop);
    session.setOffline(false);
    session.forgetPanel();
    forgetConnection();
    // A pass of this connection cannot go on in the next; the archive keeps what was saved.
    events.reset();
    if (systemClosed) {
        blocks.systemClosed();
        // Another system's troubles must never be shown for the next one.
        troubles.reset();
    }
}

void Workstation::prepareConnection(const std::optional<QString>& password)
{
    linkDropped_ = false;
    forgetConnection();
    blocks.connectionStarted();
    keypad.connectionStarted();
    if (password)
        driver.setPendingPassword(*password);
    driver.rearmLinkLossWatch();
}

bool Workstation::connectKeypad(const QString& portName, const std::optional<QString>& password)
{
    // Choosing another link ends the TCP/IP client.
    relay.stop();
    prepareConnection(password);
    if (!session.connectKeypad(portName))
        return false;
    tick_.emplace(timers, 1000, [this] { tick(); });
    tick_->start();
    return true;
}

void Workstation::connectModem()
{
    relay.stop();
    prepareConnection(std::nullopt);
    session.useModemLink();
    tick_.emplace(timers, 1000, [this] { tick(); });
    tick_->start();
}

bool Workstation::connectRelay(const RelaySettings& settings, const std::optional<QString>& password)
{
    relay.stop();
    prepareConnection(password);
    session.resetConnectState();
    // Our relay server passes the keypad's stream through, so the keypad is probed for the
    // extended framing as on the keypad link; behind the module the probe is left out and the
    // basic framing kept.
    if (settings.relayServer)
        session.selectKeypadFraming();
    relay.start(settings);
    tick_.emplace(timers, 1000, [this] { tick(); });
    tick_->start();
    return true;
}

void Workstation::stopRelay()
{
    relay.stop();
}

void Workstation::stop()
{
    tick_.reset();
    relay.stop();
    session.closeKeypadPort();
}

void Workstation::tick()
{
    driver.connectionStep();
    live.tickHold();
}

void Workstation::submitCode(const QString& code)
{
    if (!login.shown())
        login.openForLogin();
    login.editCode(code);
    login.pressOk();
}

void Workstation::dropTheLink()
{
    linkDropped_ = true;
    stop();
    Q_EMIT linkDropped();
}

// ---- KeypadHost ----

void Workstation::queueKeypadMessage(const KeypadMessage& message)
{
    session.queueCommand(message.toLinkMessage());
}

bool Workstation::panelIdentified() const
{
    return session.panelIdentified();
}

bool Workstation::operatorLoggedIn() const
{
    return users.loggedIn();
}

bool Workstation::modemLink() const
{
    return session.modemLink();
}

QString Workstation::keypadVersionText() const
{
    return session.keypadVersionText();
}

bool Workstation::identificationBlockedByWindow() const
{
    // The password window greets the operator for a moment after the login; the panel's
    // identification must not wait for it to close.
    return login.shown() && login.loggedInUser() < 0;
}

void Workstation::setTerminalMode(bool on)
{
    session.setTerminalMode(on);
}

void Workstation::setPanelIdentified(const QString& firmwareVersion)
{
    session.markPanelIdentified(firmwareVersion);
}

void Workstation::markCommunicationVerified()
{
    blocks.markIdentifierVerified();
}

void Workstation::storeSystemAfterIdentification()
{
    if (systemFolder_.isEmpty())
        return;
    // The stored system brings back what was read before (names, configuration); the connection
    // fields and the panel type of this connection are kept over it.
    const std::uint8_t type = model.panelType();
    std::vector<std::uint8_t> fields(model.image().begin() + kWorkstationFields, model.image().end());
    const auto loaded = SystemDataFile::loadSystem(systemFolder_, SystemDataFile::kFileName, model);
    std::copy(fields.begin(), fields.end(), model.image().begin() + kWorkstationFields);
    model.selectPanelType(type);
    const auto stored = SystemDataFile::storeSystem(systemFolder_, SystemDataFile::kFileName, model,
                                                    loaded.ok ? std::span<const MapEntry>(loaded.maps)
                                                              : std::span<const MapEntry>());
    if (!stored.ok)
        showError(stored.error);
}

void Workstation::markConfigurationForRereading()
{
    blocks.markConfigurationUnread();
}

void Workstation::setConnectionText(const QString& text)
{
    connectionText_ = text;
}

void Workstation::refusePanel(const QString& errorText)
{
    beep();
    showError(errorText);
    dropTheLink();
}

void Workstation::holdBackBlockReading(int lcdTicks)
{
    keysHeldUntilMs_ = timers.nowMs() + static_cast<std::int64_t>(lcdTicks) * VirtualKeypad::kLcdTickMs;
}

void Workstation::setTroublesTimer(bool troublesPresent)
{
    troublesPresent_ = troublesPresent;
}

// ---- LoginHost ----

bool Workstation::offline() const
{
    return session.offline();
}

bool Workstation::ipLink() const
{
    return session.ipLink();
}

void Workstation::requestOwnRecord(const QString& code)
{
    userProtocol.User_GetSelf(code);
}

void Workstation::beep()
{
    Q_EMIT beepRequested();
}

void Workstation::operatorLoggedIn(const LoginUser&, const QString&)
{
    // The user protocol has already made the answering user the operator and kept the encoded
    // code in his record; the typed text is not kept anywhere else.
    driver.rearmLinkLossWatch();
}

void Workstation::sendRelayText(const QString& text)
{
    // The announcement travels like any message: framed for the keypad and queued for the
    // relay, which recognises it by its "User:".
    const QByteArray bytes = cp1250::encode(text);
    session.sendMessage(LinkMessage::fromBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}));
}

void Workstation::setNoAnswerTicks(int ticks)
{
    driver.noAnswerTicks = static_cast<std::uint16_t>(std::clamp(ticks, 0, 0xFFFF));
}

void Workstation::showError(const QString& text)
{
    Q_EMIT errorRaised(text);
}

void Workstation::dropLink()
{
    dropTheLink();
}

void Workstation::closedWithoutOperator()
{
    // Not a lost link: the operator gave up logging in. The program decides what follows (it
    // ends with "Auto", or offers the systems again), so the link is closed quietly.
    stop();
    Q_EMIT loginAbandoned();
}

} // namespace tolvex
