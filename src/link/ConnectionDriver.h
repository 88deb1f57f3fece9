#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tolvex {

class LinkSession;

// What the connection step asks of the parts that own the data and the windows. Every hook is
// optional: an unset one counts as "nothing to do" (a predicate as false, a number as 0), so the
// step runs before every part is wired in.
struct ConnectionHooks
{
    // The operator (user number, negative while nobody is logged in) and his rights word.
    std::function<int()> loggedInUser;
    std::function<std::uint32_t()> operatorRights;
    // The login prompt.
    std::function<bool()> systemsDialogShowing;
    std::function<bool()> passwordWindowShowing;
    std::function<void()> showPasswordWindow;
    // Submits a password given on the command line ("PASS:") to the open password window.
    std::function<void(const QString& code)> submitPassword;
    std::function<bool()> tcpClientRunning;
    std::function<bool()> modemPortOpen;
    // The operator's error box; the core only says what it reads.
    std::function<void(const QString& text)> showError;
    // User window: refresh of its buttons; the selected user and the marks of its record.
    std::function<void()> refreshUserButtons;
    std::function<int()> selectedUser;
    std::function<bool(int user)> userRecordNeedsRead;  // neither refused nor requested
    std::function<bool(int user)> userLocksNeedRead;    // neither refused nor answered
    std::function<void(int user)> usersRead;
    std::function<void(int user)> usersGetLocks;
    std::function<int()> areaCount;
    std::function<bool()> keypadWindowBusy;
    // Reading: the main bar's gauge kind (1 configuration and names, 3 events, 0 none).
    std::function<int()> gaugeKind;
    std::function<void()> requestNextBlock;
    std::function<void()> requestNextEventBlock;
    std::function<bool()> planNextStage;
    std::function<bool()> eventAutoRead;
    // Starts the event memory reading (event window, newest first, gauge kind 3, auto-read set).
    std::function<void()> startEventReading;
    // Sends the troubles request of the troubles window.
    std::function<void()> troublesRefresh;
    // Every loaded flag of names, users, locks and configuration: the normal cursor.
    std::function<bool()> everythingLoaded;
    // The service options' scheduled-time check, every 30th tick outside event reading.
    std::function<void()> scheduledTimeCheck;
};

// The once-a-second step that moves a connection through login, identification, configuration
// and names, the event memory and idle operation, and keeps the link busy. It sends nothing
// itself: it calls the parts that own the requests and the session's idle request.
class ConnectionDriver
{
public:
    // Rights word bits the step looks at.
    static constexpr std::uint32_t kRightManageUsers = 1u << 7;
    static constexpr std::uint32_t kRightReadEvents = 1u << 11;
    static constexpr int kKeepAliveTicks = 15;

    ConnectionDriver(LinkSession& session, ConnectionHooks hooks);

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

private:
    bool loggedIn() const;
    bool linkUp() const;
    void mainChoice();

    LinkSession& session_;
    ConnectionHooks hooks_;
    std::optional<QString> pendingPassword_;
    int idleTicks_ = 0;
    bool linkIndicatorUp_ = false;
};

} // namespace tolvex
