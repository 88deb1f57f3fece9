#pragma once

#include "WindowTable.h"

#include <QString>

class QWidget;

namespace tolvex {

class DiagnosticsLog;
class EventTextLibrary;
class MainBar;
class MainSettings;
class MapWindows;
class OperatorPrompts;
class ProgramHelp;
class SettingsStore;
class TimerService;
class Workstation;
struct ProgramServices;
struct ProgramSetup;

// The start-up phase the bar's one-second tick examines; the connection and the link set
// RestoreBar and DropLink.
enum class MainPhase : int
{
    Running = 0,
    RestoreBar = 44444,
    DropLink = 55555,
    AwaitSplash = 65534,
    Splash = 65535,
};

// What a feature of the program asks of the program: the bar, the other windows by their id,
// the open system and the operator, and the few program-wide operations (store the system, close
// the system's windows, the start-up phase). The program is the one implementation; features
// never include it, so they stay apart from each other and from the program's own code.
class ProgramHost
{
public:
    virtual ~ProgramHost() = default;

    virtual MainBar& bar() const = 0;
    virtual QWidget* window(WindowId id) const = 0;
    // Shows, raises and activates a window of the table.
    virtual void showWindow(WindowId id) = 0;
    virtual void openKeypadWindow() = 0;
    virtual MapWindows& maps() const = 0;
    // Whether the alarm window lists anything (the bar's preview menu, the tray's picture).
    virtual bool alarmsListed() const = 0;
    virtual ProgramHelp& help() const = 0;

    // The user logged in at the workstation; -1 while nobody is.
    virtual int loggedInUser() const = 0;
    // The open system's name as its data file holds it.
    virtual QString systemName() const = 0;
    // The open system: its folder name under the program's folder ("" before one is opened),
    // its whole path and the name chosen in the systems dialog.
    virtual const QString& currentSystemFolder() const = 0;
    virtual QString currentSystemPath() const = 0;
    virtual const QString& currentSystemName() const = 0;
    virtual void setCurrentSystem(const QString& folder, const QString& name) = 0;
    // Stores the open system's "Std.dat" (with its maps); false with a message when it failed.
    virtual bool storeSystem() = 0;
    // Hides the windows of the open system, of every feature.
    virtual void closeSystemWindows() = 0;

    virtual bool trayShown() const = 0;
    virtual void setExclusive(bool on) = 0;
    virtual void enableSystemEntries(bool on) = 0;
    virtual void applyUserRights() = 0;
    virtual void setPhase(MainPhase phase) = 0;
    virtual void runConnectionStepWithoutLink() = 0;
    // Closing the program as "Wyjście" does: false when the operator chose to stay.
    virtual bool requestClose() = 0;
};

// Everything a feature works with, handed to it once at creation.
struct ProgramContext
{
    ProgramHost& host;
    TimerService& timers;
    Workstation& ws;
    SettingsStore& store;
    MainSettings& settings;
    const ProgramServices& services;
    const ProgramSetup& setup;
    DiagnosticsLog& log;
    const EventTextLibrary& eventTexts;
    OperatorPrompts& prompts;
};

} // namespace tolvex
