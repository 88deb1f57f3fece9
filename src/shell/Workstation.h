#pragma once

#include "BlockReader.h"
#include "ConnectionDriver.h"
#include "ControlCommands.h"
#include "EventReader.h"
#include "KeypadHost.h"
#include "LiveState.h"
#include "LoginHost.h"
#include "OnlineExchange.h"
#include "OperatorLogin.h"
#include "SessionCommandLink.h"
#include "SessionOnlineLink.h"
#include "RelaySettings.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "TcpIpStatus.h"
#include "TroubleMonitor.h"
#include "CardProtocol.h"
#include "UserProtocol.h"
#include "UserReading.h"
#include "UserTable.h"
#include "VirtualKeypad.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace tolvex {

class DiagnosticsLog;
class LinkPort;
class TimerService;

// One workstation's connection to one alarm system, without windows: the session on a port,
// the model and live state, the keypad, the login, the user protocol, the block reader, the
// control commands and the once-a-second connection step, wired to one another the way the
// program runs them. The windows bind to these members; tests drive the whole of it against
// the simulated panel.
class Workstation : public QObject,
                    private KeypadHost,
                    private LoginHost,
                    private ConnectionHost,
                    private BlockReaderHost,
                    private EventReaderHost
{
    Q_OBJECT

public:
    Workstation(TimerService& timers, DiagnosticsLog& log, LinkPort& port, QObject* parent = nullptr);
    ~Workstation() override;

    // The alarm system's folder, where its "Std.dat" is kept; empty: nothing is stored.
    void setSystemFolder(const QString& folder) { systemFolder_ = folder; }
    // Opens the keypad link on the named port and starts the one-second step. A command-line
    // code ("PASS:") is submitted to the password window as soon as it opens.
    bool connectKeypad(const QString& portName, const std::optional<QString>& password = std::nullopt);
    // Opens the TCP/IP link to the relay (our relay server or the Lanbo module, as the settings
    // say) and starts the one-second step: the session frames as a keypad link would for our
    // relay server (keypad probe, extended framing first) and in the basic framing without a
    // probe for the module; `relay` keeps a client connected, retrying every 3 s. A password is
    // submitted as for connectKeypad.
    bool connectRelay(const RelaySettings& settings, const std::optional<QString>& password = std::nullopt);
    // The modem link's port is open and its dialogue begins: the connection starts over and the
    // one-second step runs, so the login follows once the panel accepts the call.
    void connectModem();
    // Stops the TCP/IP client and its retry timer and clears the status lines; the session's
    // ipLink stays as it is (the next connect chooses the link).
    void stopRelay();
    // Stops the step and every link (serial port, TCP/IP client).
    void stop();
    // Ends the connection and forgets it: the password window is dismissed, the step and every
    // link stop, the session forgets the panel and works with a connection again, nobody is
    // logged in, the live state and the user reading start over. With `systemClosed` also what
    // was read of the system is read again next time. The one reset behind every new
    // connection, logging in again and another system.
    void endConnection(bool systemClosed);

    // The systems dialog is on screen: the password window waits until it closes, so the
    // operator never gets a login prompt over the choice of system.
    void setSystemsDialogShowing(std::function<bool()> showing) { systemsDialogShowing_ = std::move(showing); }
    // The troubles window is on screen: over the modem the trouble records are polled only then.
    void setTroublesWindowShowing(std::function<bool()> showing) { troublesWindowShowing_ = std::move(showing); }

    // The password window was answered: the operator typed a code and pressed OK.
    void submitCode(const QString& code);

    QString connectionText() const { return connectionText_; }
    bool linkWasDropped() const { return linkDropped_; }
    // The keypad status reports troubles (the troubles timer of the bar runs while it does and
    // the operator may see them).
    bool troublesReported() const { return troublesPresent_; }

    TimerService& timers;
    DiagnosticsLog& log;
    SystemModel model;
    LiveState live;
    LinkSession session;
    // The TCP/IP link's client and what its status window shows (RelayStatusWindow binds to it).
    TcpIpStatus relay;
    SessionCommandLink commandLink;
    ControlCommands commands;
    UserTable users;
    UserProtocol userProtocol;
    // Cards and Dallas keys: the card request and its answers (the card window teaches them).
    CardProtocol cards;
    // Panels with firmware later than "103": the users through the user protocol, before the
    // blocks.
    UserReading userReading;
    BlockReader blocks;
    VirtualKeypad keypad;
    OperatorLogin login;
    ConnectionDriver driver;
    // The panel's troubles and trouble memory, and their request.
    TroubleMonitor troubles;
    // The panel's event ring into the event table and the archive "Std.nev".
    EventReader events;
    // The modem link's live state: "OL" polls and their "ol" answers, which also carry the
    // panel's messages to the parts above.
    SessionOnlineLink onlineLink;
    OnlineExchange online;

    // The event list's "Zatrzymaj autom. odświeżanie": new-event notifications start no pass.
    void setAutoRefreshStopped(bool on) { autoRefreshStopped_ = on; }
    // The event list window or its menu entry: a pass starts when the link is idle.
    bool startEventPassIfIdle();
    // The open system's event archive "Std.nev"; empty while no system folder is set.
    QString archivePath() const override;

Q_SIGNALS:
    // A text for an error box (the program shows it on its next tick).
    void errorRaised(const QString& text);
    // The operator is to hear a beep.
    void beepRequested();
    // The password window closed with nobody logged in (Escape, or the fourth refused code); the
    // link is closed.
    void loginAbandoned();
    // The panel's answer ended the connection (the service access blocked, a panel refused);
    // the link is closed.
    void linkDropped();
    // The connection step started the event reading: the event list is to show.
    void eventListWanted();

private:
    void prepareConnection(const std::optional<QString>& password);
    void forgetConnection();
    void tick();
    void dropTheLink();
    void wireModemSession();
    void takeShortAnswer();

    // BlockReaderHost
    int operatorNumber() const override;
    UserCodeBytes operatorCode() const override;
    bool keypadKeyRecentlyPressed() const override;

    // ConnectionHost
    int loggedInUser() const override;
    std::uint32_t operatorRights() const override;
    bool systemsDialogShowing() const override;
    bool passwordWindowShowing() const override;
    bool tcpClientRunning() const override;
    bool modemPortOpen() const override;
    int areaCount() const override;
    int selectedUser() const override;
    bool userRecordNeedsRead(int user) const override;
    bool userLocksNeedRead(int user) const override;
    void readUserRecord(int user) override;
    void readUserLocks(int user) override;
    int gaugeKind() const override;
    void requestNextBlock() override;
    bool planNextStage() override;
    bool eventAutoRead() const override;
    bool everythingLoaded() const override;
    void requestNextEventBlock() override;

    // EventReaderHost
    bool keypadHoldOff() const override;
    bool notificationsTaken() const override;

    // KeypadHost
    void queueKeypadMessage(const KeypadMessage& message) override;
    bool panelIdentified() const override;
    bool operatorLoggedIn() const override;
    bool modemLink() const override;
    QString keypadVersionText() const override;
    bool identificationBlockedByWindow() const override;
    void setTerminalMode(bool on) override;
    void setPanelIdentified(const QString& firmwareVersion) override;
    void markCommunicationVerified() override;
    void storeSystemAfterIdentification() override;
    void markConfigurationForRereading() override;
    void setConnectionText(const QString& text) override;
    void refusePanel(const QString& errorText) override;
    void holdBackBlockReading(int lcdTicks) override;
    void setTroublesTimer(bool troublesPresent) override;

    // LoginHost
    bool offline() const override;
    bool ipLink() const override;
    void requestOwnRecord(const QString& code) override;
    void beep() override;
    void operatorLoggedIn(const LoginUser& user, const QString& code) override;
    void sendRelayText(const QString& text) override;
    void setNoAnswerTicks(int ticks) override;
    void showError(const QString& text) override;
    void dropLink() override;
    void closedWithoutOperator() override;

    QString systemFolder_;
    std::function<bool()> systemsDialogShowing_;
    std::function<bool()> troublesWindowShowing_;
    QString connectionText_;
    bool linkDropped_ = false;
    bool troublesPresent_ = false;
    bool autoRefreshStopped_ = false;
    // The card ownership was asked once for the configuration now being read again.
    bool ownershipAskedForConfiguration_ = false;
    std::int64_t keysHeldUntilMs_ = -1;
    std::optional<Timer> tick_;
};

} // namespace tolvex
