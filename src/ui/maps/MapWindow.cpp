// The map window in view mode: the plan painted from the map and the live state, the hints, the
// window menu with its panel commands. Edit mode is in MapWindowEditing.cpp.
#include "MapWindow.h"

#include "LiveState.h"
#include "MapGeometry.h"
#include "MapHints.h"
#include "MapStateStyle.h"
#include "PanelLayout.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>

namespace tolvex {

namespace {

const QColor kPressedLinkColour = Qt::yellow;

} // namespace

// The plan: one widget on which every shape is painted; it passes its mouse to the window.
class MapPlan : public QWidget
{
public:
    explicit MapPlan(MapWindow& window) : QWidget(nullptr), window_(window)
    {
        // Without tracking, Qt sends move events only while a button is held, and planMove would
        // not hear of plain pointing.
        setMouseTracking(true);
        // Qt no longer erases the widget before painting, so paintPlan must cover the whole
        // exposed area itself; its first step fills it with the background colour.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Only the exposed rectangle is passed on, which lets paintPlan skip shapes outside it.
        window_.paintPlan(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { window_.planPress(e->position().toPoint(), e->button()); }
    void mouseMoveEvent(QMouseEvent* e) override { window_.planMove(e->position().toPoint(), e->buttons()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        window_.planRelease(e->position().toPoint(), e->button());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { window_.planDoubleClick(e->position().toPoint()); }

private:
    MapWindow& window_;
};

MapWindow::MapWindow(const SystemModel& model, const LiveState& live, TimerService& timers, QWidget* parent)
    : QWidget(parent), model_(model), live_(live), dialogs_(DialogServices::desktop())
{
    setObjectName(QStringLiteral("TFormAMap"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    // The scroll area stretches the plan to fill the viewport but doesn't shrink it below its
    // minimum size. That is why updatePlanSize sets a minimum and not a size.
    scroll_->setWidgetResizable(true);
    plan_ = new MapPlan(*this);
    // The plan is created without a parent; setWidget makes the scroll area its owner.
    scroll_->setWidget(plan_);
    layout->addWidget(scroll_, 1);
    // Has to run before toolBar_ is put into the layout and hidden.
    buildToolBar();
    layout->addWidget(toolBar_);
    toolBar_->hide();
    menu_ = new QMenu(this);

    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { undo(); });
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, [this] {
        // The hook is looked up when the key is pressed, so it may be set after construction or
        // not at all.
        if (hooks_.help) hooks_.help(helpTopic());
    });

    resize(480, 360);
    updateCaption();
    // Started last, because refreshState works on the plan and the views.
    timer_ = std::make_unique<Timer>(timers, kRefreshMs, [this] { refreshState(); });
    timer_->start();
}

MapWindow::~MapWindow() = default;

void MapWindow::setDialogs(DialogServices dialogs)
{
    dialogs_ = dialogs.completedWith(DialogServices::desktop());
}

QWidget* MapWindow::plan() const
{
    return plan_;
}

// --- the map and its views -----------------------------------------------------------------------

int MapWindow::zoneLimit() const
{
    return model_.layout().zoneCount;
}

// Takes over a new map and drops the state tied to the old one. Selection, hover, drawing and
// pressed link are indexes into the map's lists, so keeping them would point at other shapes or
// past the end.
void MapWindow::setMap(MapDocument map)
{
    const int limit = zoneLimit();
    // Zone numbers run from 1 to the panel's zone count; shapes with other numbers are removed, so
    // the zone lookups by number stay within the panel's range.
    std::erase_if(map.zones, [limit](const ZoneShape& z) { return z.zone < 1 || z.zone > limit; });
    // Stores the size that zoneLook derives from the tag. shapeAt tests the stored size while
    // zoneAppearance draws the derived one, so both have to agree.
    for (ZoneShape& z : map.zones) {
        const ZoneLook look = zoneLook(z.tag, QSize(z.width, z.height));
        z.width = look.size.width();
        z.height = look.size.height();
    }
    map_ = std::move(map);
    // The white pixels are made transparent once here, not at each repaint.
    picture_ = seeThroughPicture(map_.picture, map_.pictureTransparent);
    selected_ = {};
    hovered_ = {};
    drawing_ = -1;
    drag_ = Drag::None;
    pendingUndo_.reset();
    pressedLink_ = -1;
    // The view lists must match the new map's lists in length before the next paint, which indexes
    // them by shape. The plan's size then follows from the new picture and shapes.
    resetViews();
    updatePlanSize();
    updateCaption();
    plan_->update();
}

void MapWindow::resetViews()
{
    // Gives each shape a neutral look until the next refreshState: partitions hatched in the
    // PartitionOff colour, zones as for flags of 0.
    partitionViews_.assign(map_.partitions.size(), PartitionView{});
    for (PartitionView& v : partitionViews_)
        v.look = PartitionLook{map_.colours[MapColour::PartitionOff], FillPattern::DiagonalHatch};
    zoneViews_.assign(map_.zones.size(), ZoneView{});
    for (std::size_t i = 0; i < map_.zones.size(); ++i)
        zoneViews_[i].look =
            zoneStateLook(0, map_.colours[MapColour::ZoneQuiet], map_.zones[i].tag, map_.colours);
}

void MapWindow::refreshState()
{
    // A hidden window has nothing to show, and edit mode paints fixed colours, so the views are
    // left as they are until both conditions end.
    if (!isVisible() || editing_) return;
    bool changed = false;
    // Both lengths are checked so that the index stays inside the map's list and the view list.
    for (std::size_t i = 0; i < map_.partitions.size() && i < partitionViews_.size(); ++i) {
        const PartitionLook look =
            partitionLook(live_.partitions().flags(map_.partitions[i].partition()), map_.colours);
        changed |= !(look == partitionViews_[i].look);
        partitionViews_[i].look = look;
    }
    for (std::size_t i = 0; i < map_.zones.size() && i < zoneViews_.size(); ++i) {
        const ZoneShape& z = map_.zones[i];
        // The zone's previous colour is an input too, so the result can depend on what was shown
        // before, and the call order of refreshes counts.
        const ZoneStateLook look =
            zoneStateLook(live_.zones().flags(z.zone), zoneViews_[i].look.colour, z.tag, map_.colours);
        // Compared before the view is overwritten; a refresh that changes no look causes no
        // repaint.
        changed |= !(look == zoneViews_[i].look);
        zoneViews_[i].look = look;
    }
    if (changed) plan_->update();
}

std::uint32_t MapWindow::zoneColour(int index) const
{
    // An index outside the list gives 0 here and false in zoneVisible, so callers needn't check it
    // first.
    return index >= 0 && index < static_cast<int>(zoneViews_.size())
               ? zoneViews_[static_cast<std::size_t>(index)].look.colour
               : 0;
}

bool MapWindow::zoneVisible(int index) const
{
    return index >= 0 && index < static_cast<int>(zoneViews_.size()) &&
           zoneViews_[static_cast<std::size_t>(index)].look.visible;
}

// --- names ---------------------------------------------------------------------------------------

QString MapWindow::partitionName(int partition) const
{
    return model_.partitionName(partition);
}

QString MapWindow::zoneName(int zone) const
{
    return model_.nameOf(model_.layout().zoneNames, zone);
}

int MapWindow::zonePartition(int zone) const
{
    // 0 stands for "no partition", since real partition numbers start at 1; highlighted relies on
    // it.
    if (zone < 1 || zone > zoneLimit()) return 0;
    // The panel data holds one byte per zone with the partition counted from 0. Zone 5 reads the
    // byte at offset 4, and a value of 2 there means partition 3.
    return model_.byteAt(model_.layout().zonePartition + static_cast<std::uint32_t>(zone - 1)) + 1;
}

QString MapWindow::partitionText(const PartitionShape& shape) const
{
    // The name wins when both tag bits are set; with neither, the text is empty and
    // partitionAppearance shows none.
    if (shape.tag & mapTag::kShowName) {
        return partitionEntryText(shape.partition(), partitionName(shape.partition()));
    }
    if (shape.tag & mapTag::kShowDescription) return shape.description;
    return {};
}

QString MapWindow::linkText(const LinkShape& shape) const
{
    if (shape.tag & mapTag::kShowName) {
        const int count = hooks_.mapCount ? hooks_.mapCount() : 0;
        const int position = shape.targetPosition();
        // Target positions count from 1. If the position is outside the list or the hooks aren't
        // set, the text falls back to the hint stored with the link.
        if (hooks_.mapName && position >= 1 && position <= count) return hooks_.mapName(position);
        return shape.hint;
    }
    if (shape.tag & mapTag::kShowDescription) return shape.description;
    return {};
}

QString MapWindow::captionPrefix() const
{
    const QString system = model_.readText(workstation::kSystemName, workstation::kSystemNameWidth);
    // A blank system name gives no prefix at all, so the caption doesn't begin with a lone dash.
    if (SystemModel::isBlankName(system)) return {};
    return system.left(kCaptionNameWidth) + QStringLiteral(" - ");
}

void MapWindow::updateCaption(const QString& hint)
{
    // Built from its parts each time, as "system - map : hint"; calling it without a hint removes
    // the previous one.
    QString caption = captionPrefix() + map_.name;
    if (!hint.isEmpty()) caption += QStringLiteral(" : ") + hintCaptionText(hint);
    setWindowTitle(caption);
}

// --- appearance ----------------------------------------------------------------------------------

bool MapWindow::highlighted(ShapeRef ref) const
{
    // Highlighting exists only in edit mode and follows hovered_, which updateHighlight keeps.
    if (!editing_ || hovered_.kind == ShapeRef::None) return false;
    if (ref == hovered_) return true;
    // The hovered shape's partition group: the partition shape and all zones of the partition.
    int group = 0;
    if (hovered_.kind == ShapeRef::Partition)
        group = map_.partitions[static_cast<std::size_t>(hovered_.index)].partition();
    else if (hovered_.kind == ShapeRef::Zone)
        group = zonePartition(map_.zones[static_cast<std::size_t>(hovered_.index)].zone);
    // The group stays 0 for a hovered link or a zone without a partition; such a shape is
    // highlighted alone.
    if (group == 0) return false;
    if (ref.kind == ShapeRef::Partition)
        return map_.partitions[static_cast<std::size_t>(ref.index)].partition() == group;
    if (ref.kind == ShapeRef::Zone)
        return zonePartition(map_.zones[static_cast<std::size_t>(ref.index)].zone) == group;
    return false;
}

ShapeAppearance MapWindow::partitionAppearance(int index) const
{
    // The look comes in three forms: the polygon being drawn, the live state in view mode, and
    // fixed colours in edit mode. Text and font are the same for all of them.
    const PartitionShape& s = map_.partitions[static_cast<std::size_t>(index)];
    ShapeAppearance a;
    a.kind = ShapeKind::Polygon;
    a.vertices = s.vertices;
    a.text = partitionText(s);
    a.showText = !a.text.isEmpty();
    a.font = fontOfRecord(s.font);
    a.textColour = mapColour(s.font.color);
    a.textOffset = QPoint(s.textOffsetX, s.textOffsetY);
    a.centredText = s.textCentred;
    if (index == drawing_) {
        // Drawing covers the plan so that every click lands on the new shape.
        a.rect = QRect(QPoint(s.left, s.top), planSize() - QSize(5, 5));
        a.editDraw = true;
        a.showPoints = true;
        a.penColour = mapColour(map_.colours[MapColour::Frame]);
        a.brushColour = mapColour(map_.colours[MapColour::Frame]);
        // Returns before the normal rectangle is worked out, because that one would only span the
        // vertices placed so far.
        return a;
    }
    a.rect = QRect(QPoint(s.left, s.top), polygonControlSize(s.vertices));
    if (!editing_) {
        const PartitionLook& look = partitionViews_[static_cast<std::size_t>(index)].look;
        // In view mode partitions have no outline; the colour and pattern come from the look that
        // refreshState stored.
        a.pen = false;
        a.brushColour = mapColour(look.colour);
        a.pattern = look.pattern;
        return a;
    }
    // Edit mode ignores the live state and shows the same look that resetViews gives.
    a.brushColour = mapColour(map_.colours[MapColour::PartitionOff]);
    a.pattern = FillPattern::DiagonalHatch;
    a.penColour = mapColour(map_.colours[MapColour::Frame]);
    if (highlighted({ShapeRef::Partition, index})) {
        a.penColour = mapColour(kMapHighlightColour);
        a.penWidth = 2;
        a.showPoints = true;
        a.showRect = true;
    }
    return a;
}

ShapeAppearance MapWindow::zoneAppearance(int index) const
{
    const ZoneShape& z = map_.zones[static_cast<std::size_t>(index)];
    // Kind, size and number display are derived from the tag again here, with the stored size as
    // input.
    const ZoneLook look = zoneLook(z.tag, QSize(z.width, z.height));
    ShapeAppearance a;
    a.kind = look.kind;
    a.rect = QRect(z.left, z.top, look.size.width(), look.size.height());
    a.showText = look.showNumber;
    a.text = QString::number(z.zone);
    a.font = QFont(QStringLiteral("MS Sans Serif"));
    a.font.setPointSize(6);
    a.centredText = true;
    if (!editing_) {
        // Blinking or hidden zones aren't handled here: paintPlan leaves out those whose look
        // isn't visible.
        const ZoneStateLook& state = zoneViews_[static_cast<std::size_t>(index)].look;
        a.brushColour = mapColour(state.colour);
        a.pattern = state.solid ? FillPattern::Solid : FillPattern::DiagonalHatch;
        a.font.setStrikeOut(state.struckOut);
        return a;
    }
    a.brushColour = mapColour(map_.colours[MapColour::ZoneQuiet]);
    a.penColour = mapColour(map_.colours[MapColour::Frame]);
    if (highlighted({ShapeRef::Zone, index})) {
        // A highlighted zone changes its fill as well as its outline, unlike a partition, which
        // keeps its fill and shows its vertices and box.
        a.brushColour = mapColour(kMapHighlightColour);
        a.penWidth = 2;
    }
    return a;
}

ShapeAppearance MapWindow::linkAppearance(int index) const
{
    const LinkShape& l = map_.links[static_cast<std::size_t>(index)];
    ShapeAppearance a;
    a.kind = ShapeKind::RoundRect;
    a.rect = QRect(l.left, l.top, l.width, l.height);
    a.text = linkText(l);
    a.showText = !a.text.isEmpty();
    a.font = fontOfRecord(l.font);
    a.textColour = mapColour(l.font.color);
    a.textOffset = QPoint(l.textOffsetX, l.textOffsetY);
    a.centredText = l.textCentred;
    a.pen = (l.tag & mapTag::kOutline) != 0;
    a.brush = (l.tag & mapTag::kFilled) != 0;
    // The pressed colour replaces the link's own for as long as pressedLink_ holds its index.
    a.brushColour = index == pressedLink_ ? kPressedLinkColour : mapColour(l.colour);
    if (editing_) {
        // While editing, the outline is forced on, so a link with neither outline nor fill can
        // still be seen and grasped.
        a.pen = true;
        a.penStyle = Qt::DotLine;
        a.penColour = mapColour(map_.colours[MapColour::Frame]);
    }
    return a;
}

QSize MapWindow::planSize() const
{
    // The larger of both sizes, since the plan can be stretched beyond its minimum by the scroll
    // area, or not yet have been laid out to it.
    return plan_->minimumSize().expandedTo(plan_->size());
}

// The plan grows to the picture and to every shape on it.
void MapWindow::updatePlanSize()
{
    // Starts from the picture, 0 by 0 if there is none, and widens to the right and bottom edge of
    // each shape. With a 640 by 480 picture, a 20 wide zone at left 700 makes the plan 720 wide.
    QSize size = picture_.size();
    for (const PartitionShape& s : map_.partitions) {
        // Without vertices there is no extent to add.
        if (s.vertices.empty()) continue;
        const QSize c = polygonControlSize(s.vertices);
        size = size.expandedTo(QSize(s.left + c.width(), s.top + c.height()));
    }
    for (const ZoneShape& z : map_.zones)
        size = size.expandedTo(QSize(z.left + z.width, z.top + z.height));
    for (const LinkShape& l : map_.links)
        size = size.expandedTo(QSize(l.left + l.width, l.top + l.height));
    plan_->setMinimumSize(size);
}

void MapWindow::paintPlan(QPainter& painter, const QRect& area)
{
    // This fill is what makes the plan's WA_OpaquePaintEvent setting valid; it must stay first and
    // cover the whole area.
    painter.fillRect(area, mapColour(map_.colours[MapColour::Background]));
    // A see-through plan lies over the partitions, so its walls stay visible across their
    // colours; an opaque plan would hide them all, so it is the ground they are drawn on (a
    // hatched area still lets it show). Zones and links lie on top of both.
    const bool planOnTop = map_.pictureTransparent;
    if (!planOnTop && !picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
    for (int i = 0; i < static_cast<int>(map_.partitions.size()); ++i) {
        const ShapeAppearance a = partitionAppearance(i);
        // The rectangle test spares the drawing of shapes that the exposed area doesn't touch.
        if (a.rect.intersects(area)) paintMapShape(painter, a);
    }
    if (planOnTop && !picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
    for (int i = 0; i < static_cast<int>(map_.zones.size()); ++i) {
        // Zones whose state look is currently invisible are skipped in view mode; edit mode shows
        // them all, so that each can be worked on.
        if (!editing_ && !zoneViews_[static_cast<std::size_t>(i)].look.visible) continue;
        const ShapeAppearance a = zoneAppearance(i);
        if (a.rect.intersects(area)) paintMapShape(painter, a);
    }
    for (int i = 0; i < static_cast<int>(map_.links.size()); ++i) {
        const ShapeAppearance a = linkAppearance(i);
        if (a.rect.intersects(area)) paintMapShape(painter, a);
    }
    // A polygon being drawn stays above everything, as it takes every click.
    if (drawing_ >= 0) paintMapShape(painter, partitionAppearance(drawing_));
}

QImage MapWindow::renderPlan()
{
    const QSize size = plan_->size().expandedTo(plan_->minimumSize());
    // The image starts with undefined pixels; paintPlan gets the full rectangle and so fills all
    // of it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintPlan(painter, QRect(QPoint(0, 0), size));
    return image;
}

// --- hit testing, hints and highlight ------------------------------------------------------------

MapWindow::ShapeRef MapWindow::shapeAt(QPoint p) const
{
    // Searches against the painting order: links, zones, partitions, and within each list from the
    // last to the first. Where shapes overlap, the one drawn on top is found. With zones 0 and 1
    // overlapping, zone 1 is returned.
    for (int i = static_cast<int>(map_.links.size()) - 1; i >= 0; --i) {
        const LinkShape& l = map_.links[static_cast<std::size_t>(i)];
        if (QRect(l.left, l.top, l.width, l.height).contains(p)) return {ShapeRef::Link, i};
    }
    for (int i = static_cast<int>(map_.zones.size()) - 1; i >= 0; --i) {
        const ZoneShape& z = map_.zones[static_cast<std::size_t>(i)];
        // A zone that isn't painted can't be hit either, so during a dark phase the partition
        // beneath it is found.
        if (!editing_ && !zoneViews_[static_cast<std::size_t>(i)].look.visible) continue;
        if (QRect(z.left, z.top, z.width, z.height).contains(p)) return {ShapeRef::Zone, i};
    }
    for (int i = static_cast<int>(map_.partitions.size()) - 1; i >= 0; --i) {
        // The unfinished polygon is left out, so the search can find what lies beneath it.
        if (i == drawing_) continue;
        const PartitionShape& s = map_.partitions[static_cast<std::size_t>(i)];
        // Vertices are stored relative to the partition's corner, so the point is shifted the same
        // way. In edit mode a hit on a vertex counts too, even where the point falls just outside
        // the polygon.
        const QPoint local = p - QPoint(s.left, s.top);
        if (insidePolygon(s.vertices, local) || (editing_ && vertexAt(s.vertices, local) >= 0))
            return {ShapeRef::Partition, i};
    }
    return {};
}

void MapWindow::updateHint(QPoint p)
{
    // The same text goes to the tool tip and the caption. Over empty ground it stays empty, which
    // clears both.
    const ShapeRef ref = shapeAt(p);
    QString hint;
    switch (ref.kind) {
    case ShapeRef::Partition: {
        const int n = map_.partitions[static_cast<std::size_t>(ref.index)].partition();
        hint = partitionHint(n, partitionName(n), live_.partitions().flags(n));
        break;
    }
    case ShapeRef::Zone: {
        const int n = map_.zones[static_cast<std::size_t>(ref.index)].zone;
        hint = zoneHint(n, zoneName(n), live_.zones().flags(n));
        break;
    }
    case ShapeRef::Link: {
        const LinkShape& l = map_.links[static_cast<std::size_t>(ref.index)];
        const int count = hooks_.mapCount ? hooks_.mapCount() : 0;
        // The same range check and fallback as in linkText, but the tag bits aren't consulted: a
        // link has its hint even if it shows no text.
        hint = hooks_.mapName && l.targetPosition() >= 1 && l.targetPosition() <= count
                   ? hooks_.mapName(l.targetPosition())
                   : l.hint;
        break;
    }
    case ShapeRef::None:
        break;
    }
    // Set only when the text differs, as this can run for each mouse move.
    if (plan_->toolTip() != hint) plan_->setToolTip(hint);
    updateCaption(hint);
}

void MapWindow::updateHighlight(QPoint p)
{
    // While a polygon is being drawn nothing counts as hovered, so no other shape lights up under
    // the pointer.
    const ShapeRef ref = drawing_ >= 0 ? ShapeRef{} : shapeAt(p);
    // The repaint is requested only when the pointer enters another shape or leaves one.
    if (ref == hovered_) return;
    hovered_ = ref;
    plan_->update();
}

// --- menus ---------------------------------------------------------------------------------------

void MapWindow::fillPartitionMenu(QMenu* menu, const std::function<void(int)>& chosen)
{
    // The entry runs long after this method has returned, so the callback and the number are
    // captured by value; capturing the reference would leave it dangling.
    for (int p = 1; p <= kPartitionCount; ++p)
        menu->addAction(partitionEntryText(p, partitionName(p)), this, [chosen, p] { chosen(p); });
}

void MapWindow::fillZoneMenu(QMenu* menu, const std::function<void(int)>& chosen)
{
    for (int z = 1; z <= zoneLimit(); ++z)
        menu->addAction(zoneEntryText(z, zoneName(z)), this, [chosen, z] { chosen(z); });
}

void MapWindow::fillLinkMenu(QMenu* menu, const std::function<void(int)>& chosen)
{
    // Without the mapCount hook the count is 0 and the menu stays empty. The number passed on is
    // the position in the list, counted from 1.
    const int count = hooks_.mapCount ? hooks_.mapCount() : 0;
    for (int m = 1; m <= count; ++m) {
        const QString name = hooks_.mapName ? hooks_.mapName(m) : QString();
        menu->addAction(QString::number(m) + QStringLiteral(": ") + name, this, [chosen, m] { chosen(m); });
    }
}

QMenu* MapWindow::prepareMenu(QPoint p)
{
    // Rebuilds the one menu for the shape under the point, the mode and the live state. It doesn't
    // open it; showMenuAt does that.
    menuPoint_ = p;
    // In edit mode the selection is replaced even by "none", so clicking empty ground disables the
    // shape entries. In view mode empty ground keeps the earlier selection.
    const ShapeRef under = shapeAt(p);
    // A zone is selected by pressing it; partitions and links also by pointing at them.
    if (under.kind != ShapeRef::None || editing_) selected_ = under;

    menu_->clear();
    // The submenus of the previous opening go with their entries.
    qDeleteAll(menu_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    // Panel commands need view mode and a connection. Otherwise the set keeps its default and is
    // still read by the loop below.
    const bool commands = !editing_ && !(hooks_.offline && hooks_.offline());
    MapCommandSet set;
    if (commands && selected_.kind == ShapeRef::Partition) {
        set = partitionCommands(
            live_.partitions().flags(map_.partitions[static_cast<std::size_t>(selected_.index)].partition()));
    } else if (commands && selected_.kind == ShapeRef::Zone) {
        const int zone = map_.zones[static_cast<std::size_t>(selected_.index)].zone;
        // A zone's commands depend on its partition's flags as well as its own.
        set = zoneCommands(live_.zones().flags(zone), live_.partitions().flags(zonePartition(zone)));
    }
    QAction* defaultAction = nullptr;
    // An entry is made for each command, and those outside the set are only hidden, so the order
    // of the entries is the same for each shape.
    for (int i = 0; i < kMapCommandCount; ++i) {
        const auto command = static_cast<MapCommand>(i);
        QAction* action =
            menu_->addAction(mapCommandText(command), this, [this, command] { runCommand(command); });
        action->setVisible(set.has(command));
        if (set.defaultEntry() == command) defaultAction = action;
    }
    menu_->addSeparator();
    QAction* properties = menu_->addAction(tr("Właściwości"), this, [this] { editSelectedProperties(); });
    properties->setVisible(editing_);
    properties->setEnabled(selected_.kind != ShapeRef::None);
    // In edit mode the default entry is the properties, whatever the command loop has chosen.
    if (editing_) defaultAction = properties;
    menu_->addSeparator();
    menu_->addAction(tr("Manipulator"), this, [this] {
        if (hooks_.showKeypad) hooks_.showKeypad();
    });
    menu_->addSeparator();
    QAction* edit = menu_->addAction(tr("Edycja mapy"), this, [this] {
        // The mode is read when the entry is chosen, not when the menu is built.
        if (editing_)
            leaveEditMode();
        else
            enterEditMode();
    });
    edit->setCheckable(true);
    edit->setChecked(editing_);
    menu_->addSeparator();
    menu_->addAction(tr("Zapisz rozmiary/położenie"), this, [this] {
        if (hooks_.savePosition) hooks_.savePosition(*this);
    });
    if (editing_) {
        // New zones and links are placed where the menu was opened, since the pointer has moved on
        // by the time an entry is chosen. A partition needs no point, as its vertices are placed
        // by drawing.
        const QPoint at = p;
        fillPartitionMenu(menu_->addMenu(tr("Nowy obszar")), [this](int n) { startPartition(n); });
        fillZoneMenu(menu_->addMenu(tr("Nowa czujka")), [this, at](int n) { addZone(n, at); });
        fillLinkMenu(menu_->addMenu(tr("Nowy link")), [this, at](int n) { addLink(n, at); });
        QAction* remove = menu_->addAction(tr("Usuń"), this, [this] { deleteSelected(); });
        remove->setEnabled(selected_.kind != ShapeRef::None);
        // Changing the order moves partitions to other indexes, and drawing_ is such an index, so
        // reordering is disabled while a polygon is being drawn.
        const bool partition = selected_.kind == ShapeRef::Partition && drawing_ < 0;
        menu_->addAction(tr("Przesuń pod spód"), this, [this] { moveSelectedPartition(false); })
            ->setEnabled(partition);
        menu_->addAction(tr("Przesuń na wierzch"), this, [this] { moveSelectedPartition(true); })
            ->setEnabled(partition);
    }
    // May be null when no command is the default; the menu then has no default entry.
    menu_->setDefaultAction(defaultAction);
    return menu_;
}

void MapWindow::showMenuAt(QPoint p)
{
    // No menu while a polygon is being drawn: its entries could delete or replace shapes in the
    // middle of it.
    if (drawing_ >= 0) return;
    prepareMenu(p);
    // popup returns at once, so the chosen entry acts later on the selection that prepareMenu
    // left.
    menu_->popup(plan_->mapToGlobal(p));
}

void MapWindow::runCommand(MapCommand command)
{
    if (!hooks_.command || editing_) return;
    // Stays 0 unless the command fits the kind of the selected shape. Bypass with a partition
    // selected, for instance, sends nothing.
    int number = 0;
    if (selected_.kind == ShapeRef::Partition &&
        (command == MapCommand::Arm || command == MapCommand::ClearAlarm || command == MapCommand::Disarm))
        number = map_.partitions[static_cast<std::size_t>(selected_.index)].partition();
    else if (selected_.kind == ShapeRef::Zone &&
             (command == MapCommand::Bypass || command == MapCommand::Unbypass))
        number = map_.zones[static_cast<std::size_t>(selected_.index)].zone;
    if (number == 0) return;
    hooks_.command(command, number, mapCommandText(command));
}

// --- window --------------------------------------------------------------------------------------

void MapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; size and place must not be reset then.
    if (event->spontaneous()) return;
    if (!sizedToPlan_) {
        // The first time, the window takes the plan's size (within the screen); a stored place
        // given back below wins.
        sizedToPlan_ = true;
        // The 24 pixels leave some room around the plan.
        QSize wanted = plan_->minimumSize() + QSize(24, 24);
        if (editing_) wanted.rwidth() += toolBar_->sizeHint().width();
        // At most 90 % of the available screen: a 2000 by 600 plan asks for 2024 by 624 and gets
        // 1728 by 624 where 1920 by 1080 is available.
        if (const QScreen* s = screen()) wanted = wanted.boundedTo(s->availableSize() * 0.9);
        // Only ever grows the window; a small plan keeps the size it already has.
        resize(wanted.expandedTo(size()));
    }
    // Runs at each showing by the program, not just the first, and after the resize so that a
    // stored size isn't overwritten.
    if (hooks_.restorePosition) hooks_.restorePosition(*this);
}

void MapWindow::bringToFront()
{
    // show() alone leaves a minimised window on the task bar, where an operator sent to the map
    // of an alarm would not see it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MapWindow::closeEvent(QCloseEvent* event)
{
    // Closing normally just hides the window, so editing is ended first; refreshState does nothing
    // as long as editing_ is set.
    if (editing_) leaveEditMode();
    QWidget::closeEvent(event);
}

} // namespace tolvex
