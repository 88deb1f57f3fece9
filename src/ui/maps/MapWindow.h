#pragma once

#include "DialogServices.h"
#include "MapData.h"
#include "MapMenuRules.h"
#include "MapShapePainter.h"

#include <QImage>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class QToolButton;

namespace tolvex {

class LiveState;
class MapPlan;
class SystemModel;
class Timer;
class TimerService;

// A map window "TFormAMap": the plan of one map with its partition areas, zone shapes and link
// buttons, recoloured from the live state every 800 ms, with hints and the menu that works the
// panel; in edit mode the same window draws and arranges the shapes. Everything the window needs
// from the rest of the program (passwords, commands, files, dialogs, other maps) comes through
// its hooks.
class MapWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 800;
    static constexpr int kCaptionNameWidth = 16;
    static constexpr int kViewHelpTopic = 308;
    static constexpr int kEditHelpTopic = 309;
    // How far a new zone or link is placed up and left of the pointer, when there is room.
    static constexpr int kNewShapeLead = 25;
    // Partitions a map can place, whatever the panel.
    static constexpr int kPartitionCount = 32;
    static inline const QString kNoEditRights = QStringLiteral(QT_TRANSLATE_NOOP(
        "tolvex::MapWindow",
        "Użytkownik nie ma uprawnień do edycji map.\nUprawnieni są tylko administratorzy i serwis systemu."));
    static inline const QString kNoMapName =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapWindow", "Brak nazwy mapy."));

    // What the shape under a point or the selection is.
    struct ShapeRef
    {
        enum Kind
        {
            None,
            Partition,
            Zone,
            Link,
        };
        Kind kind = None;
        int index = -1;
        bool operator==(const ShapeRef&) const = default;
    };

    struct Hooks
    {
        // Working without a connection to the panel: no commands, editing without a password.
        std::function<bool()> offline;
        // A panel command confirmed by the password window titled `title`; `number` is the
        // partition or zone.
        std::function<void(MapCommand command, int number, const QString& title)> command;
        // The password window identifying the operator before editing: the user number, or
        // nothing when cancelled.
        std::function<std::optional<int>()> identifyOperator;
        // "Manipulator": the keypad window.
        std::function<void()> showKeypad;
        // The window's stored place: given back when shown, stored by "Zapisz rozmiary/położenie".
        std::function<void(QWidget& window)> restorePosition;
        std::function<void(const QWidget& window)> savePosition;
        // The list of maps: how many there are and the name at a 1-based position; opening the
        // map at a position (a link was clicked).
        std::function<int()> mapCount;
        std::function<QString(int position)> mapName;
        std::function<void(int position)> openMap;
        // Map files: writing this map (an error text, empty when stored) and reading it again
        // (nothing: keep what is shown).
        std::function<QString(const MapDocument& map)> storeMap;
        std::function<std::optional<MapDocument>()> reloadMap;
        // The properties dialogs of the shapes and the colours dialog; true when applied.
        std::function<bool(PartitionShape& shape)> editPartition;
        std::function<bool(ZoneShape& shape)> editZone;
        std::function<bool(LinkShape& shape)> editLink;
        std::function<bool(MapColours& colours)> editColours;
        // "&Plan": the picture file picked by the operator, nothing when cancelled.
        std::function<std::optional<QString>()> pickPicture;
        // The map got a new name ("&Nazwa").
        std::function<void(const QString& name)> renamed;
        // The font of new partition shapes and links (the default map font).
        std::function<FontRecord()> defaultFont;
        std::function<void(int topic)> help;
    };

    MapWindow(const SystemModel& model, const LiveState& live, TimerService& timers,
              QWidget* parent = nullptr);
    ~MapWindow() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setDialogs(DialogServices dialogs);

    // Replaces the shown map (loading, reloading); shapes of zones beyond the panel's zone count
    // are dropped.
    void setMap(MapDocument map);
    const MapDocument& map() const { return map_; }

    // Shows the map on request (the bar, an alarm or trouble line, the maps list): a minimised
    // window comes back as it was, above the others and active.
    void bringToFront();

    bool editing() const { return editing_; }
    int helpTopic() const { return editing_ ? kEditHelpTopic : kViewHelpTopic; }
    // "Edycja mapy" / "&Koniec". Entering asks for an authorised operator unless offline; false
    // when the window stays in view mode. Leaving stores and reloads the map.
    bool enterEditMode();
    void leaveEditMode();

    // The live-state refresh that the timer runs (does nothing hidden or in edit mode).
    void refreshState();
    // The caption: the first 16 characters of the system name + " - " (unless blank), the
    // map's name.
    QString captionPrefix() const;

    // The plan at its full size, as it is on screen.
    QImage renderPlan();
    QWidget* plan() const;
    QWidget* toolBar() const { return toolBar_; }

    // The shape at a point of the plan (topmost first: links, zones, partitions).
    ShapeRef shapeAt(QPoint planPoint) const;
    ShapeRef selected() const { return selected_; }

    // The window menu for the shape at a plan point, prepared but not shown.
    QMenu* prepareMenu(QPoint planPoint);
    QMenu* menu() const { return menu_; }

    // Edit operations (also reachable from the menu and tool bar).
    void startPartition(int partition);
    void addZone(int zone, QPoint planPoint);
    void addLink(int position, QPoint planPoint);
    void deleteSelected();
    void moveSelectedPartition(bool toTop);
    void editSelectedProperties();
    void editColours();
    void pickPicture();
    void renameMap();
    bool undo();
    bool drawingPolygon() const { return drawing_ >= 0; }

    // The zone shape's colour and visibility in view mode.
    std::uint32_t zoneColour(int index) const;
    bool zoneVisible(int index) const;

    // Plan-level mouse handling (the plan widget forwards its events).
    void planPress(QPoint planPoint, Qt::MouseButton button);
    void planMove(QPoint planPoint, Qt::MouseButtons buttons);
    void planRelease(QPoint planPoint, Qt::MouseButton button);
    void planDoubleClick(QPoint planPoint);
    void paintPlan(QPainter& painter, const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct PartitionView
    {
        PartitionLook look;
    };
    struct ZoneView
    {
        ZoneStateLook look;
    };
    enum class Drag
    {
        None,
        MoveShape,
        MoveVertex,
        ResizeLink,
        PlaceVertex,
    };

    void buildToolBar();
    void fillPartitionMenu(QMenu* menu, const std::function<void(int)>& chosen);
    void fillZoneMenu(QMenu* menu, const std::function<void(int)>& chosen);
    void fillLinkMenu(QMenu* menu, const std::function<void(int)>& chosen);
    void showMenuAt(QPoint planPoint);
    void runCommand(MapCommand command);

    void resetViews();
    void updateCaption(const QString& hint = QString());
    void updateHint(QPoint planPoint);
    void updateHighlight(QPoint planPoint);
    void updateCursor(QPoint planPoint);
    void updatePlanSize();
    void remember();
    void commitPendingUndo();
    void finishPolygon();
    void renormalise(PartitionShape& shape);
    void storeAndReload();

    QString partitionName(int partition) const;
    QString zoneName(int zone) const;
    QString partitionText(const PartitionShape& shape) const;
    QString linkText(const LinkShape& shape) const;
    int zonePartition(int zone) const;
    int zoneLimit() const;
    QSize planSize() const;

    ShapeAppearance partitionAppearance(int index) const;
    ShapeAppearance zoneAppearance(int index) const;
    ShapeAppearance linkAppearance(int index) const;
    bool highlighted(ShapeRef ref) const;

    const SystemModel& model_;
    const LiveState& live_;
    Hooks hooks_;
    DialogServices dialogs_;
    MapDocument map_;
    QImage picture_; // the map's picture ready to draw (white see-through when transparent)
    std::vector<PartitionView> partitionViews_;
    std::vector<ZoneView> zoneViews_;
    int pressedLink_ = -1;

    bool editing_ = false;
    ShapeRef selected_;
    ShapeRef hovered_;
    int drawing_ = -1; // partition shape being drawn
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPoint dragStartPosition_;
    QSize dragStartSize_;
    int dragVertex_ = -1;
    LinkGrip dragGrip_ = LinkGrip::None;
    QPoint lastPoint_;
    QPoint menuPoint_;
    struct LastZone
    {
        std::uint32_t low;
        int width;
        int height;
    };
    std::optional<LastZone> lastZone_;
    std::deque<MapDocument> undo_;
    bool sizedToPlan_ = false;
    std::optional<MapDocument> pendingUndo_;

    QScrollArea* scroll_ = nullptr;
    MapPlan* plan_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QMenu* menu_ = nullptr;
    std::unique_ptr<Timer> timer_;
};

} // namespace tolvex
