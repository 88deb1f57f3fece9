#pragma once

#include "AlarmList.h"
#include "DialogServices.h"
#include "MapData.h"
#include "SystemRecord.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace tolvex {

class ControlCommands;
class LiveState;
class MapWindow;
class MapsListWindow;
class OperatorPrompts;
class SavingWindow;
class SettingsStore;
class SystemModel;
class TimerService;
enum class MapCommand;

// The maps of the open system for the program: the list in priority order (as "Std.dat" keeps
// it), one map window per map, created when the system opens and released when it closes; the
// map windows' hooks (commands through the password window, the files, the dialogs, links to
// other maps); the lookups of the alarm and troubles windows; export and import.
class MapWindows : public QObject
{
    Q_OBJECT

public:
    struct Context
    {
        SystemModel& model;
        LiveState& live;
        TimerService& timers;
        SettingsStore& store;
        ControlCommands& commands;
        OperatorPrompts& prompts;
    };

    struct Hooks
    {
        std::function<bool()> offline;
        std::function<int()> loggedInUser;
        std::function<QString()> keypadPortName;
        std::function<QString()> systemName;
        std::function<void()> showKeypad;
        std::function<void(int topic)> help;
        // The default font of map texts ("Font") and making a font that default.
        std::function<FontRecord()> defaultFont;
        std::function<void(const FontRecord& font)> rememberFont;
        // A file or folder picked by the operator; nothing when cancelled.
        std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& folder)> pickPicture;
        std::function<std::optional<QString>(QWidget* parent, const QString& title)> pickFolder;
        // The list changed: the data file is written again.
        std::function<void()> storeSystem;
        // After an import: the system's data file is read again into the model.
        std::function<void()> reloadSystem;
        std::function<QSize()> screenSize;
    };

    MapWindows(Context context, DialogServices dialogs, QObject* parent = nullptr);
    ~MapWindows() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The program's windows this one works with (created in the program's window order).
    void setListWindow(MapsListWindow* list);
    void setSavingWindow(SavingWindow* saving) { saving_ = saving; }

    // The list of the open system, edited in place by the maps list window.
    std::vector<MapEntry>& entries() { return entries_; }
    const std::vector<MapEntry>& entries() const { return entries_; }

    // Opens the system's maps: one window per entry, the maps marked shown at open shown.
    void openSystem(const QString& folder, std::vector<MapEntry> entries, bool showMarked = true);
    // Releases every map window (another system is opened, the program closes).
    void closeSystem();
    // Hides every map window (the link is dropped, another login).
    void hideAll();

    QStringList names() const;
    // Shows the map at a list position (0-based), as the bar's menus do.
    void showAt(int index);
    MapWindow* windowAt(int index) const;
    MapWindow* windowOf(int number) const;

    // The first map in priority order that shows the partition or zone: its name, or the window
    // shown (false when no map shows it).
    QString nameHolding(bool partition, int number) const;
    bool openHolding(const AlarmItem& item);

    // "Zapisz rozmiary/położenie": each map's place, and shown at open for the visible ones.
    void savePositions();

    // "Exportuj mapy" / "Importuj mapy" of the bar.
    void exportMaps(QWidget* parent);
    void importMaps(QWidget* parent);

Q_SIGNALS:
    // The list of maps changed (names, order, a map added or removed): the menus follow.
    void listChanged();

private:
    // A window for the map, its files loaded (what could not be used goes to `problem`).
    MapWindow* createWindow(const MapEntry& entry, QString* problem = nullptr);
    // The list position of the first map that shows the partition or zone; -1 for none.
    int indexHolding(bool partition, int number) const;
    void releaseWindow(int number);
    MapDocument loadDocument(const MapEntry& entry, QString* problem = nullptr) const;
    void wire(MapWindow& window, int number);
    void runCommand(MapCommand command, int number, const QString& title);
    int zoneCount() const;
    int positionOf(int number) const;

    Context ctx_;
    DialogServices dialogs_;
    Hooks hooks_;
    QString folder_;
    std::vector<MapEntry> entries_;
    std::map<int, MapWindow*> windows_;
    MapsListWindow* list_ = nullptr;
    SavingWindow* saving_ = nullptr;
};

} // namespace tolvex
