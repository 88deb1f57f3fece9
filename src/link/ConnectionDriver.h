#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tolvex {

class LinkSession;

// What the connection step asks of the parts that own the data and start the requests. Every
// answer has a default ("nothing": false, 0, nobody logged in), so a host answers only what it
// owns and the step runs before every part is wired in. What the step has to tell (show the
// password window, an error box, a troubles refresh, ...) it says by its signals.
class ConnectionHost
{
public:
    virtual ~ConnectionHost() = default;

    // The operator (user number, negative while nobody is logged in) and his rights word.
    virtual int loggedInUser() const { return -1; }
    virtual std::uint32_t operatorRights() const { return 0; }
    // The login prompt waits while either window shows.
    virtual bool systemsDialogShowing() const { return false; }
    virtual bool passwordWindowShowing() const { return false; }
    virtual bool tcpClientRunning() const { return false; }
    virtual bool modemPortOpen() const { return false; }
    virtual bool keypadWindowBusy() const { return false; }
    virtual int areaCount() const { return 0; }
    // The user window's selected user, the marks of its record, and its two readings.
    virtual int selectedUser() const { return -1; }
    virtual bool userRecordNeedsRead(int /*user*/) const { return false; } // neither refused nor requested
    virtual bool userLocksNeedRead(int /*user*/) const { return false; }   // neither refused nor answered
    virtual void readUserRecord(int /*user*/) {}
    virtual void readUserLocks(int /*user*/) {}
    // Reading: the main bar's gauge kind (1 configuration and names, 3 events, 0 none), the next
    // request of a reading under way, and the planning of the next stage (false: nothing left).
    virtual int gaugeKind() const { return 0; }
    virtual void requestNextBlock() {}
    virtual void requestNextEventBlock() {}
    virtual bool planNextStage() { return false; }
    virtual bool eventAutoRead() const { return false; }
    // Every loaded flag of names, users, locks and configuration: the normal cursor.
    virtual bool everythingLoaded() const { return false; }
};

// The once-a-second step that moves a connection through login, identification, configuration
// and names, the event memory and idle operation, and keeps the link busy. It sends nothing
// itself: it calls the parts that own the requests and the session's idle request.
class ConnectionDriver : public QObject
{
    Q_OBJECT

public:
    // Rights word bits the step looks at.
    static constexpr std::uint32_t kRightManageUsers = 1u << 7;
    static constexpr std::uint32_t kRightReadEvents = 1u << 11;
    static constexpr int kKeepAliveTicks = 15;

    ConnectionDriver(LinkSession& session, ConnectionHost& host, QObject* parent = nullptr);

    void connectionStep();

    // Bytes arrived or a login happened: the silence watch starts over.
    void rearmLinkLossWatch() { noAnswerTicks = 100; }
    void setPendingPassword(const QString& code) { pendingPassword_ = code; }

    std::uint16_t noAnswerTicks = 100;
    std::uint16_t lastRingWrite = 0;

    // What the windows show, kept as state for them to read.
    QString linkName;            // under the link button
    QString diagnosticsTimerText; // "Tmr:" line of the diagnostics window
    QString diagnosticsRsText;    // "RsNotReady=" line
    bool busyCursor = true;
    bool eventReadingControlsEnabled = false;
    // A link was up at the last step: the link indicator shows at least its first picture.
    bool linkIndicatorUp() const { return linkIndicatorUp_; }

    static QString linkLossText();

Q_SIGNALS:
    // Nobody is logged in and a link is up: the password window is to show.
    void passwordWindowWanted();
    // A password given on the command line ("PASS:") goes to the open password window.
    void passwordSubmitted(const QString& code);
    // The operator's error box; the core only says what it reads.
    void errorRaised(const QString& text);
    // The user window refreshes its buttons.
    void userButtonsRefreshDue();
    // Nothing was asked for 15 ticks: the troubles window's request keeps the link alive.
    void troublesRefreshDue();
    // Nothing is left to read and the operator may read events: the event memory reading starts
    // (event window, newest first, gauge kind 3, automatic reading set).
    void eventReadingDue();
    // The service options' scheduled-time check, every 30th tick outside event reading.
    void scheduledTimeCheckDue();

private:
    bool loggedIn() const;
    bool linkUp() const;
    void mainChoice();

    LinkSession& session_;
    ConnectionHost& host_;
    std::optional<QString> pendingPassword_;
    int idleTicks_ = 0;
    bool linkIndicatorUp_ = false;
};

} // namespace tolvex
