#pragma once

#include "BarIcons.h"
#include "ConnectionSettings.h"
#include "DialogServices.h"
#include "EventOutputs.h"
#include "EventTextLibrary.h"
#include "MainSettings.h"
#include "WindowTable.h"
#include "MenuRules.h"
#include "SettingsStore.h"
#include "SystemRecord.h"
#include "TimerService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSystemTrayIcon;
class QWidget;

namespace tolvex {

class LinkIndicator;

class DiagnosticsLog;
class LinkPort;
class ProgramHelp;
class MainBar;
class RelayStatusWindow;
class PasswordWindow;
class KeypadWindow;
class ConnectionSettingsDialog;
class NamesWindow;
class AboutWindow;
class SystemsDialog;
class AlarmWindow;
class TroublesWindow;
class ServiceOptionsDialog;
class EventListWindow;
class EventFilterWindow;
class PrintWindow;
class EventOutputs;
class MapWindows;
class UserWindow;
class CardWindow;
class OperatorPrompts;
class Workstation;
struct ConnectChoice;

// What the program asks of the desktop. The program uses the desktop's own; tests put in their
// own so that no message box waits for a click and no command is ever run.
struct ProgramServices
{
    // Message boxes, questions, the typed name of a new system and the beep, shared with the
    // dialogs.
    DialogServices dialogs;
    // Starts a program without waiting for it (the shutdown command); false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void(const QUrl& url)> openUrl;
    // Ends the event loop once the program has closed.
    std::function<void()> quit;
    // Whether the program may put its icon into the desktop's tray (when the desktop has one).
    bool trayAllowed = true;
    // A folder or a picture file chosen by the operator; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> pickFolder;
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& folder)> pickPicture;

    static ProgramServices desktop();
};

// Where the program runs: its folder (the systems), its settings file, its arguments.
struct ProgramSetup
{
    QString programFolder;
    QString settingsFile;
    // The program's arguments without its own path.
    QStringList arguments;
    QString helpFolder;
    // The version text shown by the splash ("1.04.136").
    QString version;
};

// The program tolvex: every window of the run, created once at start in their fixed order; the
// bar with its one-second tick and start-up phases; the start-up connection from the command
// line; the connect action behind the systems dialog for each link kind; logging in again,
// the tray icon, the help, the exclusive mode and closing.
class Program : public QObject
{
    Q_OBJECT

public:
    enum class MainPhase : int
    {
        Running = 0,
        RestoreBar = 44444,
        DropLink = 55555,
        AwaitSplash = 65534,
        Splash = 65535,
    };

    static constexpr int kIdleTickMs = 1000;
    static constexpr int kTroublesTickMs = 3000;
    static constexpr int kStartupNoAnswerTicks = 100;
    static inline const QString kPositionKey = QStringLiteral("pos");
    static inline const QString kTcpIpComingText =
        QStringLiteral("Połączenie TCP/IP będzie dostępne wkrótce.");
    static inline const QString kModemMissingText =
        QStringLiteral("Połączenie przez modem nie jest dostępne w tej wersji programu.");
    static QString exclusiveExitQuestion();
    // "Przerwij" while the events are read: Yes, No or Cancel.
    static QString eventInterruptQuestion();
    static QString shutdownFailedText(const QString& command);

    // The shutdown command as a program and its arguments (no shell); nothing for an empty text.
    static std::optional<std::pair<QString, QStringList>> splitCommand(const QString& command);

    Program(TimerService& timers, LinkPort& port, ProgramSetup setup, ProgramServices services,
            QObject* parent = nullptr);
    ~Program() override;

    // Starts the bar's timers; the first tick shows the splash.
    void start();

    // ---- Operations of the bar ----
    // Closing the bar ("Wyjście", the window's close): false when the operator chose to stay.
    bool requestClose();
    // SIGTERM / SIGINT: closes like "Wyjście", but never waits for a question and never shuts
    // the computer down.
    void closeBySignal();
    void logInAgain();
    void showSystemsDialog();
    // The connection settings dialog; from the bar (not the systems dialog) on the current
    // system and the tab of the link in use.
    void openConnectionSettings(int tab, bool fromSystemsDialog);
    void savePositions();
    void abortReading();
    void setPhase(MainPhase phase) { phase_ = phase; }
    void enableSystemEntries(bool on);
    void applyUserRights();
    // Messages other parts leave for the tick to show, once each.
    void setPendingInformation(const QString& text) { pendingInformation_ = text; }
    void setPendingError(const QString& text) { pendingError_ = text; }
    void setPendingConfirmation(const QString& text) { pendingConfirmation_ = text; }
    // The bar's main menu as it opens (also from the tray).
    void prepareMainMenu();
    void setExclusive(bool on);
    void hideOrShowBar();
    void minimise();

    // ---- State ----
    MainPhase phase() const { return phase_; }
    bool closed() const { return closed_; }
    const MainSettings& settings() const { return settings_; }
    MainSettings& settings() { return settings_; }
    SettingsStore& store() { return store_; }
    Workstation& workstation() { return *ws_; }
    DiagnosticsLog& log() { return *log_; }
    const QString& currentSystemFolder() const { return currentFolder_; }
    QString currentSystemPath() const;
    int loggedInUser() const;
    bool trayShown() const { return tray_ != nullptr; }
    QString trayHint() const;
    // Every window of the program in the order of creation.
    const std::vector<QWidget*>& windows() const { return windows_; }
    QWidget* window(WindowId id) const;
    // The window of this object name; nullptr for a name the program has none of.
    QWidget* window(const QString& name) const;
    MainBar& bar() const { return *bar_; }
    SystemsDialog& systemsDialog() const { return *systemsDialog_; }
    ConnectionSettingsDialog& connectionSettings() const { return *connectionSettings_; }
    AboutWindow& splash() const { return *aboutWindow_; }
    PasswordWindow& passwordWindow() const { return *passwordWindow_; }
    ProgramHelp& help() const { return *help_; }
    // The event-text library bound at start (not loaded: every event shows as its class and code).
    const EventTextLibrary& eventTexts() const { return eventTexts_; }
    // Map windows of the open system by name, in priority order.
    QStringList mapWindowNames() const;
    MapWindows& maps() const { return *mapWindows_; }
    OperatorPrompts& prompts() const { return *prompts_; }
    bool alarmsListed() const;
    AlarmWindow& alarmWindow() const { return *alarm_; }
    TroublesWindow& troublesWindow() const { return *troubles_; }
    UserWindow& userWindow() const { return *users_; }
    // Whether the logged-in operator may see the panel's troubles.
    bool troublesAllowed() const;

    // The connect action the systems dialog calls on "Start".
    bool connectTo(const ConnectChoice& choice);

Q_SIGNALS:
    // One line of what the program did (logged in, identified, read, stored), for the log file.
    void milestone(const QString& text);

private:
    void createWindows();
    void wireBar();
    void wireWorkstation();
    void wireTray();
    void tick();
    void eventTimerExpired();
    void troublesTimerExpired();
    void showPendingMessages();
    void startupConnection();
    void afterStartupConnection();
    void restoreBar();
    void dropLink();
    void runConnectionStepWithoutLink();
    void prepareForConnect();
    void closeSystemWindows();
    bool storeSystem();
    void closeProgram();
    void loginAbandoned();
    void syncPasswordWindow();
    void updateTray();
    void updateProgress();
    void watchMilestones();
    void openKeypadWindow();
    void openEventList();
    void openServiceOptions();
    void wireEventWindows();
    void runEventOutputs();
    // The automatic printout of the last hours ("Drukuj teraz" and the daily time).
    void printLastHours();
    void showWindow(WindowId id);
    void wireAlarms();
    void wireMaps();
    void wireUsers();
    void updateSystemStatePicture();
    void playAlarmSound(bool on);
    QString systemName() const;
    QWidget* addWindow(QWidget* window);
    QWidget* createWindow(WindowId id);

    TimerService& timers_;
    LinkPort& port_;
    ProgramSetup setup_;
    ProgramServices services_;
    SettingsStore store_;
    MainSettings settings_;
    std::unique_ptr<DiagnosticsLog> log_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<ProgramHelp> help_;
    EventTextLibrary eventTexts_;

    std::vector<QWidget*> windows_;
    MainBar* bar_ = nullptr;
    KeypadWindow* keypad_ = nullptr;
    ConnectionSettingsDialog* connectionSettings_ = nullptr;
    NamesWindow* names_ = nullptr;
    PasswordWindow* passwordWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
    SystemsDialog* systemsDialog_ = nullptr;
    RelayStatusWindow* tcpStatus_ = nullptr;
    AlarmWindow* alarm_ = nullptr;
    ServiceOptionsDialog* serviceOptions_ = nullptr;
    EventListWindow* eventList_ = nullptr;
    EventFilterWindow* eventFilter_ = nullptr;
    PrintWindow* print_ = nullptr;
    std::unique_ptr<EventOutputs> outputs_;
    DailyPrintoutSchedule dailyPrintout_;
    TroublesWindow* troubles_ = nullptr;
    UserWindow* users_ = nullptr;
    CardWindow* cards_ = nullptr;
    // What the "Stan systemu" button shows: the alarm window's blink phase, the troubles listed.
    bool alarmPicture_ = false;
    bool troublePicture_ = false;
    bool soundMissingLogged_ = false;
    LinkIndicator* linkIndicator_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    // What the tray shows now, and its pictures as drawn once: the tray follows the link picture,
    // which changes with every message received, and is told only what changed.
    std::array<QIcon, BarIcons::kTrayPictureCount> trayPictures_;
    int trayPictureShown_ = -1;
    QString trayHintShown_;

    std::unique_ptr<Timer> idleTimer_;     // Timer_IDLE
    std::unique_ptr<Timer> eventTimer_;    // Timer_EVN
    std::unique_ptr<Timer> troublesTimer_; // Timer_AWR
    int troublesCounter_ = 0;
    int ticks_ = 0;

    MainPhase phase_ = MainPhase::Splash;
    QString pendingInformation_;
    QString pendingError_;
    QString pendingConfirmation_;
    std::optional<QString> pendingPassword_;

    QString currentFolder_;
    QString currentName_;
    // The password window asked for one answer (commands, confirmations, identification).
    std::unique_ptr<OperatorPrompts> prompts_;
    // The maps of the open system and their windows; the list is stored back with the system.
    std::unique_ptr<MapWindows> mapWindows_;
    // The settings the connection settings dialog edits when opened from the bar.
    ConnectionSettings barSettings_;
    bool startupDialog_ = false;
    bool minimised_ = false;
    bool quietPortOpen_ = false;
    bool closed_ = false;
    int appliedUser_ = -1;
    QStringList workstationErrors_;
    bool beepPending_ = false;
    bool identifiedSeen_ = false;
    bool readSeen_ = false;
};

} // namespace tolvex
