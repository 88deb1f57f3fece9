#pragma once

#include "EventTextLibrary.h"
#include "MainSettings.h"
#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "ProgramServices.h"
#include "SettingsStore.h"
#include "TimerService.h"
#include "WindowTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tolvex {

class AboutWindow;
class AlarmWindow;
class AlarmsFeature;
class BarFeature;
class ConnectionFeature;
class ConnectionSettingsDialog;
class DiagnosticsFeature;
class DiagnosticsLog;
class EventsFeature;
class ImportFeature;
class KeypadWindow;
class LinkPort;
class MainBar;
class MapWindows;
class MapsFeature;
class MqttFeature;
class ModemFeature;
class NamesWindow;
class OperatorPrompts;
class PasswordWindow;
class ProgramHelp;
class SystemsDialog;
class TroublesWindow;
class UserWindow;
class UsersFeature;
class UpdateCheckFeature;
class Workstation;
struct ConnectChoice;

// The program tolvex: every window of the run, created once at start in the window table's fixed
// order by the feature that owns it (the bar, the connection, alarms, events, users, maps, the
// import, the update check, the diagnostics; the keypad and names windows are the program's
// own); the one-second tick with the start-up phases; the menus' connections; the open system;
// closing. The features do their own work; the program asks them.
class Program : public QObject, public ProgramHost
{
    Q_OBJECT

public:
    using MainPhase = tolvex::MainPhase;

    static constexpr int kIdleTickMs = 1000;
    static inline const QString kPositionKey = QStringLiteral("pos");

    Program(TimerService& timers, LinkPort& port, ProgramSetup setup, ProgramServices services,
            QObject* parent = nullptr);
    ~Program() override;

    // Starts the bar's timers; the first tick shows the splash.
    void start();

    // ---- Operations of the bar ----
    // Closing the bar ("Wyjście", the window's close): false when the operator chose to stay.
    bool requestClose() override;
    // SIGTERM / SIGINT: closes like "Wyjście", but never waits for a question and never shuts
    // the computer down.
    void closeBySignal();
    void logInAgain();
    void showSystemsDialog();
    void savePositions();
    void abortReading();
    void setPhase(MainPhase phase) override { phase_ = phase; }
    void enableSystemEntries(bool on) override;
    void applyUserRights() override;
    // Messages other parts leave for the tick to show, once each.
    void setPendingInformation(const QString& text) { pendingInformation_ = text; }
    void setPendingError(const QString& text) { pendingError_ = text; }
    void setPendingConfirmation(const QString& text) { pendingConfirmation_ = text; }
    // The bar's main menu as it opens (also from the tray).
    void prepareMainMenu();
    void setExclusive(bool on) override;
    void hideOrShowBar();
    void minimise();

    // ---- What the features ask ----
    MainBar& bar() const override { return *bar_; }
    QWidget* window(WindowId id) const override;
    void showWindow(WindowId id) override;
    void openKeypadWindow() override;
    MapWindows& maps() const override;
    ProgramHelp& help() const override { return *help_; }
    int loggedInUser() const override;
    QString systemName() const override;
    const QString& currentSystemFolder() const override { return currentFolder_; }
    QString currentSystemPath() const override;
    const QString& currentSystemName() const override { return currentName_; }
    void setCurrentSystem(const QString& folder, const QString& name) override;
    bool storeSystem() override;
    void closeSystemWindows() override;
    bool trayShown() const override;
    bool alarmsListed() const override;
    void runConnectionStepWithoutLink() override;

    // ---- State ----
    MainPhase phase() const { return phase_; }
    bool closed() const { return closed_; }
    const MainSettings& settings() const { return settings_; }
    MainSettings& settings() { return settings_; }
    SettingsStore& store() { return store_; }
    Workstation& workstation() { return *ws_; }
    DiagnosticsLog& log() { return *log_; }
    QString trayHint() const;
    // Every window of the program in the order of creation.
    const std::vector<QWidget*>& windows() const { return windows_; }
    // The window of this object name; nullptr for a name the program has none of.
    QWidget* window(const QString& name) const;
    SystemsDialog& systemsDialog() const;
    ConnectionSettingsDialog& connectionSettings() const;
    AboutWindow& splash() const;
    PasswordWindow& passwordWindow() const;
    // The event-text library bound at start (not loaded: every event shows as its class and code).
    const EventTextLibrary& eventTexts() const { return eventTexts_; }
    // Map windows of the open system by name, in priority order.
    QStringList mapWindowNames() const;
    OperatorPrompts& prompts() const { return *prompts_; }
    AlarmWindow& alarmWindow() const;
    TroublesWindow& troublesWindow() const;
    UserWindow& userWindow() const;
    ConnectionFeature& connection() const { return *connection_; }
    EventsFeature& events() const { return *events_; }
    ModemFeature& modem() const { return *modem_; }

    // The connect action the systems dialog calls on "Start".
    bool connectTo(const ConnectChoice& choice);

Q_SIGNALS:
    // One line of what the program did (logged in, identified, read, stored), for the log file.
    void milestone(const QString& text);

private:
    void createWindows();
    QWidget* createOwnWindow(WindowId id);
    void wireBar();
    void wireBarMenu();
    void wireWorkstation();
    void tick();
    void showPendingMessages();
    void restoreBar();
    void closeProgram();
    void watchMilestones();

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
    // The password window asked for one answer (commands, confirmations, identification).
    std::unique_ptr<OperatorPrompts> prompts_;

    // The features, in the order they are wired.
    std::unique_ptr<BarFeature> barFeature_;
    std::unique_ptr<ConnectionFeature> connection_;
    std::unique_ptr<AlarmsFeature> alarms_;
    std::unique_ptr<UsersFeature> users_;
    std::unique_ptr<MapsFeature> maps_;
    std::unique_ptr<EventsFeature> events_;
    std::unique_ptr<UpdateCheckFeature> update_;
    std::unique_ptr<ImportFeature> importing_;
    std::unique_ptr<DiagnosticsFeature> diagnostics_;
    std::unique_ptr<MqttFeature> mqtt_;
    std::unique_ptr<ModemFeature> modem_;
    std::vector<ProgramFeature*> features_;

    std::vector<QWidget*> windows_;
    MainBar* bar_ = nullptr;
    KeypadWindow* keypad_ = nullptr;
    NamesWindow* names_ = nullptr;

    std::unique_ptr<Timer> idleTimer_; // Timer_IDLE
    int ticks_ = 0;

    MainPhase phase_ = MainPhase::Splash;
    QString pendingInformation_;
    QString pendingError_;
    QString pendingConfirmation_;

    QString currentFolder_;
    QString currentName_;
    bool closed_ = false;
    int appliedUser_ = -1;
    QStringList workstationErrors_;
    bool beepPending_ = false;
    bool identifiedSeen_ = false;
    bool readSeen_ = false;
};

} // namespace tolvex
