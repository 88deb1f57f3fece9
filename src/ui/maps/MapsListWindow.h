#pragma once

#include "DialogServices.h"
#include "SystemRecord.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tolvex {

class SystemModel;

// The list of maps "TFormMapy" ("Mapy"): the maps of the open system in priority order, with
// "Nowy", "Usuń", "Auto" (the automatic map), "Zamknij" and the priority arrows. The window edits
// the program's list of maps in place; everything else a map needs (its window, edit mode, the
// password window) goes through the hooks.
class MapsListWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapsListWindow", "Mapy"));
    static constexpr int kHelpTopic = 305;
    static constexpr int kMinimumWidth = 280;
    static inline const QString kNewMapTitle =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapsListWindow", "Nowa mapa"));
    static inline const QString kNamePrompt =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapsListWindow", "Nazwa:"));
    static inline const QString kNoDeleteRights = QStringLiteral(
        QT_TRANSLATE_NOOP("tolvex::MapsListWindow", "Użytkownik nie ma uprawnień do usuwania map."));
    static inline const QString kAutoHint = QStringLiteral(
        QT_TRANSLATE_NOOP("tolvex::MapsListWindow", "Automatycznie tworzy tabelę wszystkich stref i wejść"));

    struct Hooks
    {
        // The open system's folder, where the map files are.
        std::function<QString()> systemFolder;
        // Working without connection ("Bez połączenia").
        std::function<bool()> offline;
        // The logged-in user number (-1 none).
        std::function<int()> loggedInUser;
        // The password window identifying the operator: the user number, nothing when cancelled.
        std::function<std::optional<int>()> identifyOperator;
        // A map joined the list (it is already in it): create its window, which loads its files.
        std::function<void(const MapEntry& map)> createMapWindow;
        // Switch the new map's window into edit mode; false when that was refused or cancelled.
        std::function<bool(const MapEntry& map)> enterEditMode;
        std::function<void(const MapEntry& map)> showMap;
        // The map leaves the list: release its window.
        std::function<void(const MapEntry& map)> releaseMapWindow;
        // The list changed (order, a map added or removed): menus and the data file follow it.
        std::function<void()> listChanged;
        // The screen the automatic map is laid out for.
        std::function<QSize()> screenSize;
    };

    MapsListWindow(std::vector<MapEntry>& maps, const SystemModel& model, QWidget* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setDialogs(const DialogServices& dialogs);

    // Lists the maps again and shows "Auto" to users above 240 working without connection.
    void refresh();

    // The buttons' actions; each returns whether the list changed.
    bool newMap();            // "Nowy"
    bool deleteSelected();    // "Usuń"
    bool automaticMap();      // "Auto"
    bool raiseSelected();     // "Wyższy priorytet"
    bool lowerSelected();     // "Niższy priorytet"

    QListWidget* list() const { return list_; }
    QLabel* title() const { return title_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* autoButton() const { return auto_; }
    QPushButton* closeButton() const { return close_; }
    QToolButton* raiseButton() const { return raise_; }
    QToolButton* lowerButton() const { return lower_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Appends the map, creates its window; the caller finishes or takes it back.
    MapEntry addMap(int number, const QString& name);
    void removeMap(const MapEntry& map);
    void select(int row);
    QString folder() const;
    bool offline() const;

    std::vector<MapEntry>& maps_;
    const SystemModel& model_;
    Hooks hooks_;
    DialogServices dialogs_;
    QLabel* title_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* auto_ = nullptr;
    QPushButton* close_ = nullptr;
    QToolButton* raise_ = nullptr;
    QToolButton* lower_ = nullptr;
};

} // namespace tolvex
