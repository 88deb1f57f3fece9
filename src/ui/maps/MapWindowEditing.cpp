// The map window's edit mode: who may enter it, the mouse drawing and arranging the shapes, the
// new shapes, undo, the dialogs behind the tool bar and storing the map when it ends.
#include "MapWindow.h"

#include "MapCursors.h"
#include "MapGeometry.h"
#include "MapHints.h"
#include "MapList.h"
#include "SystemModel.h"
#include "Translation.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

// Administrators 241 to 248, 249 and the service user may edit maps.
constexpr int kMapUndoDepth = 32;

QPoint clampedToPositive(QPoint p)
{
    return {std::max(p.x(), 0), std::max(p.y(), 0)};
}

} // namespace

// --- mouse ---------------------------------------------------------------------------------------

void MapWindow::updateCursor(QPoint p)
{
    if (!editing_) {
        this->plan()->unsetCursor();
        return;
    }
    if (drawing_ >= 0) {
        const PartitionShape& s = map_.partitions[static_cast<std::size_t>(drawing_)];
        if (drag_ == Drag::PlaceVertex)
            this->plan()->setCursor(mapCursor(MapCursor::Drawing));
        else if (vertexAt(s.vertices, p - QPoint(s.left, s.top)) == 0)
            this->plan()->setCursor(mapCursor(MapCursor::OverVertex));
        else
            this->plan()->setCursor(mapCursor(MapCursor::AddVertex));
        return;
    }
    if (drag_ == Drag::MoveVertex) {
        this->plan()->setCursor(mapCursor(MapCursor::OverVertex));
        return;
    }
    if (drag_ == Drag::MoveShape) {
        this->plan()->setCursor(mapCursor(MapCursor::Moving));
        return;
    }
    const ShapeRef ref = shapeAt(p);
    if (ref.kind == ShapeRef::Partition) {
        const PartitionShape& s = map_.partitions[static_cast<std::size_t>(ref.index)];
        this->plan()->setCursor(mapCursor(vertexAt(s.vertices, p - QPoint(s.left, s.top)) >= 0
                                       ? MapCursor::OverVertex
                                       : MapCursor::Moving));
    } else if (ref.kind == ShapeRef::Link) {
        const LinkShape& l = map_.links[static_cast<std::size_t>(ref.index)];
        switch (linkGripAt(QSize(l.width, l.height), p - QPoint(l.left, l.top))) {
        case LinkGrip::Right:
            this->plan()->setCursor(Qt::SizeHorCursor);
            break;
        case LinkGrip::Bottom:
            this->plan()->setCursor(Qt::SizeVerCursor);
            break;
        case LinkGrip::Corner:
            this->plan()->setCursor(Qt::SizeFDiagCursor);
            break;
        case LinkGrip::None:
            this->plan()->setCursor(mapCursor(MapCursor::Moving));
            break;
        }
    } else if (ref.kind == ShapeRef::Zone) {
        this->plan()->setCursor(mapCursor(MapCursor::Moving));
    } else {
        this->plan()->unsetCursor();
    }
}

void MapWindow::planPress(QPoint p, Qt::MouseButton button)
{
    lastPoint_ = p;
    if (button == Qt::RightButton) {
        showMenuAt(p);
        return;
    }
    if (button != Qt::LeftButton) return;

    if (!editing_) {
        selected_ = shapeAt(p);
        if (selected_.kind == ShapeRef::Link &&
            (map_.links[static_cast<std::size_t>(selected_.index)].tag & mapTag::kFilled)) {
            pressedLink_ = selected_.index;
            this->plan()->update();
        }
        return;
    }

    if (drawing_ >= 0) {
        PartitionShape& s = map_.partitions[static_cast<std::size_t>(drawing_)];
        const QPoint local = p - QPoint(s.left, s.top);
        if (!s.vertices.empty() && vertexAt(s.vertices, local) == 0) {
            finishPolygon();
            return;
        }
        if (appendPolygonVertex(s.vertices, local)) {
            dragVertex_ = static_cast<int>(s.vertices.size()) - 1;
            drag_ = Drag::PlaceVertex;
        }
        updateCursor(p);
        this->plan()->update();
        return;
    }

    selected_ = shapeAt(p);
    dragStart_ = p;
    // The map before the drag becomes an undo step once the drag changes something.
    if (selected_.kind != ShapeRef::None) pendingUndo_ = map_;
    switch (selected_.kind) {
    case ShapeRef::Link: {
        const LinkShape& l = map_.links[static_cast<std::size_t>(selected_.index)];
        dragStartPosition_ = QPoint(l.left, l.top);
        dragStartSize_ = QSize(l.width, l.height);
        dragGrip_ = linkGripAt(dragStartSize_, p - dragStartPosition_);
        drag_ = dragGrip_ == LinkGrip::None ? Drag::MoveShape : Drag::ResizeLink;
        break;
    }
    case ShapeRef::Zone: {
        const ZoneShape& z = map_.zones[static_cast<std::size_t>(selected_.index)];
        dragStartPosition_ = QPoint(z.left, z.top);
        drag_ = Drag::MoveShape;
        break;
    }
    case ShapeRef::Partition: {
        const PartitionShape& s = map_.partitions[static_cast<std::size_t>(selected_.index)];
        dragStartPosition_ = QPoint(s.left, s.top);
        dragVertex_ = vertexAt(s.vertices, p - dragStartPosition_);
        drag_ = dragVertex_ >= 0 ? Drag::MoveVertex : Drag::MoveShape;
        break;
    }
    case ShapeRef::None:
        drag_ = Drag::None;
        break;
    }
    updateCursor(p);
}

void MapWindow::planMove(QPoint p, Qt::MouseButtons buttons)
{
    lastPoint_ = p;
    if (!editing_) {
        updateHint(p);
        return;
    }
    const QPoint delta = p - dragStart_;
    const QSize plan = planSize();
    const QPoint inside(std::clamp(p.x(), 0, std::max(plan.width() - 1, 0)),
                        std::clamp(p.y(), 0, std::max(plan.height() - 1, 0)));
    // A release that never reached the plan ends the drag all the same.
    if (!(buttons & Qt::LeftButton)) drag_ = Drag::None;
    if (drag_ == Drag::MoveShape || drag_ == Drag::MoveVertex || drag_ == Drag::ResizeLink)
        commitPendingUndo();

    switch (drag_) {
    case Drag::PlaceVertex: {
        PartitionShape& s = map_.partitions[static_cast<std::size_t>(drawing_)];
        if (dragVertex_ >= 0 && dragVertex_ < static_cast<int>(s.vertices.size()))
            s.vertices[static_cast<std::size_t>(dragVertex_)] = inside - QPoint(s.left, s.top);
        this->plan()->update();
        break;
    }
    case Drag::MoveShape: {
        const QPoint to = clampedToPositive(dragStartPosition_ + delta);
        if (selected_.kind == ShapeRef::Link) {
            LinkShape& l = map_.links[static_cast<std::size_t>(selected_.index)];
            l.left = to.x();
            l.top = to.y();
        } else if (selected_.kind == ShapeRef::Zone) {
            ZoneShape& z = map_.zones[static_cast<std::size_t>(selected_.index)];
            z.left = to.x();
            z.top = to.y();
        } else if (selected_.kind == ShapeRef::Partition) {
            PartitionShape& s = map_.partitions[static_cast<std::size_t>(selected_.index)];
            s.left = to.x();
            s.top = to.y();
        }
        updatePlanSize();
        this->plan()->update();
        break;
    }
    case Drag::MoveVertex: {
        PartitionShape& s = map_.partitions[static_cast<std::size_t>(selected_.index)];
        if (dragVertex_ >= 0 && dragVertex_ < static_cast<int>(s.vertices.size())) {
            s.vertices[static_cast<std::size_t>(dragVertex_)] = inside - QPoint(s.left, s.top);
            renormalise(s);
        }
        updatePlanSize();
        this->plan()->update();
        break;
    }
    case Drag::ResizeLink: {
        LinkShape& l = map_.links[static_cast<std::size_t>(selected_.index)];
        const QSize size = resizedLink(dragStartSize_, dragGrip_, delta);
        l.width = size.width();
        l.height = size.height();
        updatePlanSize();
        this->plan()->update();
        break;
    }
    case Drag::None:
        updateHighlight(p);
        break;
    }
    updateCursor(p);
}

void MapWindow::planRelease(QPoint p, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) return;
    if (!editing_) {
        if (pressedLink_ >= 0) {
            pressedLink_ = -1;
            this->plan()->update();
        }
        // Releasing a pressed link opens its target, when the list of maps has it.
        if (selected_.kind == ShapeRef::Link) {
            const int position = map_.links[static_cast<std::size_t>(selected_.index)].targetPosition();
            const int count = hooks_.mapCount ? hooks_.mapCount() : 0;
            if (position >= 1 && position <= count && hooks_.openMap) hooks_.openMap(position);
        }
        return;
    }
    if (drag_ == Drag::PlaceVertex) dragVertex_ = -1;
    drag_ = Drag::None;
    pendingUndo_.reset();
    updateCursor(p);
}

void MapWindow::planDoubleClick(QPoint p)
{
    showMenuAt(p);
}

// --- entering and leaving ------------------------------------------------------------------------

bool MapWindow::enterEditMode()
{
    if (editing_) return true;
    const bool offline = hooks_.offline && hooks_.offline();
    if (!offline) {
        const std::optional<int> user = hooks_.identifyOperator ? hooks_.identifyOperator() : std::nullopt;
        if (!user) return false;
        if (!mapList::mayEditMaps(*user)) {
            dialogs_.error(this, translated("tolvex::MapWindow", kNoEditRights));
            return false;
        }
    }
    editing_ = true;
    if (hooks_.reloadMap) {
        if (auto map = hooks_.reloadMap()) setMap(std::move(*map));
    }
    undo_.clear();
    toolBar_->show();
    resize(width() + toolBar_->sizeHint().width(), height());
    this->plan()->update();
    return true;
}

void MapWindow::leaveEditMode()
{
    if (!editing_) return;
    if (drawing_ >= 0) finishPolygon();
    QString error;
    if (hooks_.storeMap) error = hooks_.storeMap(map_);
    if (!error.isEmpty()) dialogs_.error(this, error);
    editing_ = false;
    hovered_ = {};
    drag_ = Drag::None;
    undo_.clear();
    const int barWidth = toolBar_->width();
    toolBar_->hide();
    resize(std::max(width() - barWidth, 100), height());
    this->plan()->unsetCursor();
    // A map that could not be written stays as edited rather than fall back to the old files.
    if (error.isEmpty() && hooks_.reloadMap) {
        if (auto map = hooks_.reloadMap()) {
            setMap(std::move(*map));
            return;
        }
    }
    resetViews();
    this->plan()->update();
}

void MapWindow::remember()
{
    undo_.push_back(map_);
    while (undo_.size() > static_cast<std::size_t>(kMapUndoDepth))
        undo_.pop_front();
}

void MapWindow::commitPendingUndo()
{
    if (!pendingUndo_) return;
    undo_.push_back(std::move(*pendingUndo_));
    pendingUndo_.reset();
    while (undo_.size() > static_cast<std::size_t>(kMapUndoDepth))
        undo_.pop_front();
}

bool MapWindow::undo()
{
    if (!editing_ || undo_.empty()) return false;
    MapDocument previous = std::move(undo_.back());
    undo_.pop_back();
    const bool renamed = previous.name != map_.name;
    const bool pictureChanged = previous.picture.cacheKey() != map_.picture.cacheKey() ||
                                previous.pictureTransparent != map_.pictureTransparent;
    map_ = std::move(previous);
    if (pictureChanged) picture_ = seeThroughPicture(map_.picture, map_.pictureTransparent);
    selected_ = {};
    hovered_ = {};
    drawing_ = -1;
    drag_ = Drag::None;
    pendingUndo_.reset();
    resetViews();
    updatePlanSize();
    updateCaption();
    this->plan()->update();
    if (renamed && hooks_.renamed) hooks_.renamed(map_.name);
    return true;
}

void MapWindow::renormalise(PartitionShape& shape)
{
    PolygonFrame frame{QPoint(shape.left, shape.top), QSize(), shape.vertices};
    renormalisePolygon(frame);
    shape.left = frame.position.x();
    shape.top = frame.position.y();
    shape.vertices = std::move(frame.vertices);
}

void MapWindow::finishPolygon()
{
    if (drawing_ < 0) return;
    PartitionShape& s = map_.partitions[static_cast<std::size_t>(drawing_)];
    renormalise(s);
    selected_ = {ShapeRef::Partition, drawing_};
    drawing_ = -1;
    drag_ = Drag::None;
    dragVertex_ = -1;
    updatePlanSize();
    this->plan()->update();
}

// --- edit operations -----------------------------------------------------------------------------

void MapWindow::startPartition(int partition)
{
    if (!editing_ || partition < 1 || partition > kPartitionCount) return;
    if (drawing_ >= 0) finishPolygon();
    remember();
    PartitionShape s;
    s.left = 1;
    s.top = 1;
    s.tag = mapTag::withNumber(mapTag::kShowName, partition);
    if (hooks_.defaultFont) s.font = hooks_.defaultFont();
    map_.partitions.push_back(std::move(s));
    partitionViews_.push_back(
        PartitionView{{map_.colours[MapColour::PartitionOff], FillPattern::DiagonalHatch}});
    drawing_ = static_cast<int>(map_.partitions.size()) - 1;
    selected_ = {ShapeRef::Partition, drawing_};
    this->plan()->update();
}

void MapWindow::addZone(int zone, QPoint p)
{
    if (!editing_ || zone < 1 || zone > zoneLimit()) return;
    remember();
    ZoneShape z;
    z.zone = zone;
    const std::uint32_t low = lastZone_ ? lastZone_->low : mapTag::kNewZoneLow;
    z.tag = mapTag::withNumber(low, zone);
    if (lastZone_) {
        z.width = lastZone_->width;
        z.height = lastZone_->height;
    }
    const ZoneLook look = zoneLook(z.tag, QSize(z.width, z.height));
    z.width = look.size.width();
    z.height = look.size.height();
    z.left = p.x() >= kNewShapeLead ? p.x() - kNewShapeLead : std::max(p.x(), 0);
    z.top = p.y() >= kNewShapeLead ? p.y() - kNewShapeLead : std::max(p.y(), 0);
    z.text = QString::number(zone) + QStringLiteral(": ") + zoneDisplayName(zone, zoneName(zone));
    map_.zones.push_back(std::move(z));
    zoneViews_.push_back(
        ZoneView{zoneStateLook(0, map_.colours[MapColour::ZoneQuiet], map_.zones.back().tag, map_.colours)});
    selected_ = {ShapeRef::Zone, static_cast<int>(map_.zones.size()) - 1};
    updatePlanSize();
    this->plan()->update();
}

void MapWindow::addLink(int position, QPoint p)
{
    if (!editing_ || position < 1 || position > kMaxMaps) return;
    remember();
    LinkShape l;
    l.tag = mapTag::withNumber(mapTag::kLink | mapTag::kShowName, position);
    l.hint = hooks_.mapName ? hooks_.mapName(position) : QString();
    l.textCentred = true;
    if (hooks_.defaultFont) l.font = hooks_.defaultFont();
    l.left = p.x() >= kNewShapeLead ? p.x() - kNewShapeLead : std::max(p.x(), 0);
    l.top = p.y() >= kNewShapeLead ? p.y() - kNewShapeLead : std::max(p.y(), 0);
    map_.links.push_back(std::move(l));
    selected_ = {ShapeRef::Link, static_cast<int>(map_.links.size()) - 1};
    updatePlanSize();
    this->plan()->update();
}

void MapWindow::deleteSelected()
{
    if (!editing_ || selected_.kind == ShapeRef::None) return;
    remember();
    const auto at = static_cast<std::size_t>(selected_.index);
    switch (selected_.kind) {
    case ShapeRef::Partition:
        if (selected_.index == drawing_) drawing_ = -1;
        map_.partitions.erase(map_.partitions.begin() + static_cast<std::ptrdiff_t>(at));
        partitionViews_.erase(partitionViews_.begin() + static_cast<std::ptrdiff_t>(at));
        if (drawing_ > selected_.index) --drawing_;
        break;
    case ShapeRef::Zone:
        map_.zones.erase(map_.zones.begin() + static_cast<std::ptrdiff_t>(at));
        zoneViews_.erase(zoneViews_.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    case ShapeRef::Link:
        map_.links.erase(map_.links.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    case ShapeRef::None:
        break;
    }
    selected_ = {};
    hovered_ = {};
    updatePlanSize();
    this->plan()->update();
}

void MapWindow::storeAndReload()
{
    const QString error = hooks_.storeMap ? hooks_.storeMap(map_) : QString();
    if (!error.isEmpty()) {
        dialogs_.error(this, error);
        return;
    }
    if (hooks_.reloadMap) {
        if (auto map = hooks_.reloadMap()) setMap(std::move(*map));
    }
}

void MapWindow::moveSelectedPartition(bool toTop)
{
    if (!editing_ || selected_.kind != ShapeRef::Partition || drawing_ >= 0) return;
    remember();
    const auto from = map_.partitions.begin() + selected_.index;
    if (toTop)
        std::rotate(from, from + 1, map_.partitions.end());
    else
        std::rotate(map_.partitions.begin(), from, from + 1);
    selected_ = {};
    resetViews();
    storeAndReload();
    this->plan()->update();
}

void MapWindow::editSelectedProperties()
{
    if (!editing_) return;
    const auto at = static_cast<std::size_t>(selected_.index);
    switch (selected_.kind) {
    case ShapeRef::Partition: {
        if (!hooks_.editPartition) return;
        PartitionShape copy = map_.partitions[at];
        if (!hooks_.editPartition(copy)) return;
        remember();
        map_.partitions[at] = std::move(copy);
        break;
    }
    case ShapeRef::Zone: {
        if (!hooks_.editZone) return;
        ZoneShape copy = map_.zones[at];
        const bool applied = hooks_.editZone(copy);
        const ZoneLook look = zoneLook(copy.tag, QSize(copy.width, copy.height));
        copy.width = look.size.width();
        copy.height = look.size.height();
        // Whatever the dialog ended with is what the next new zone starts from.
        lastZone_ = LastZone{copy.tag & 0xFFFFu, copy.width, copy.height};
        if (!applied) return;
        remember();
        map_.zones[at] = std::move(copy);
        break;
    }
    case ShapeRef::Link: {
        if (!hooks_.editLink) return;
        LinkShape copy = map_.links[at];
        if (!hooks_.editLink(copy)) return;
        remember();
        map_.links[at] = std::move(copy);
        break;
    }
    case ShapeRef::None:
        return;
    }
    updatePlanSize();
    this->plan()->update();
}

void MapWindow::editColours()
{
    if (!hooks_.editColours) return;
    MapColours colours = map_.colours;
    if (!hooks_.editColours(colours)) return;
    if (editing_) remember();
    map_.colours = colours;
    if (!editing_) resetViews();
    this->plan()->update();
}

void MapWindow::pickPicture()
{
    if (!editing_ || !hooks_.pickPicture) return;
    const std::optional<QString> file = hooks_.pickPicture();
    if (!file) return;
    remember();
    // A picture that cannot be read leaves the plan blank.
    map_.picture = QImage(*file);
    map_.pictureTransparent = dialogs_.question(this, tr("Przezroczysty plan?"));
    // The operator's own choice: storing now replaces the picture files.
    map_.keepPictureFiles = false;
    picture_ = seeThroughPicture(map_.picture, map_.pictureTransparent);
    updatePlanSize();
    this->plan()->update();
}

void MapWindow::renameMap()
{
    const std::optional<QString> name = dialogs_.askText(this, tr("Nazwa mapy"), tr("Nazwa:"));
    if (!name) return;
    if (name->isEmpty()) {
        dialogs_.error(this, translated("tolvex::MapWindow", kNoMapName));
        return;
    }
    if (editing_) remember();
    map_.name = *name;
    updateCaption();
    if (hooks_.renamed) hooks_.renamed(*name);
}

void MapWindow::buildToolBar()
{
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("editToolBar"));
    auto* column = new QVBoxLayout(toolBar_);
    column->setContentsMargins(2, 2, 2, 2);
    const auto button = [this, column](const QString& text, const QString& name) {
        auto* b = new QToolButton(toolBar_);
        b->setText(text);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(b);
        return b;
    };
    connect(button(tr("&Plan"), QStringLiteral("planButton")), &QToolButton::clicked, this,
            [this] { pickPicture(); });
    connect(button(tr("&Nazwa"), QStringLiteral("nameButton")), &QToolButton::clicked, this,
            [this] { renameMap(); });
    // The three "new shape" buttons open the list to choose from, filled when it opens.
    const auto chooser = [this](QToolButton* b, std::function<void(QMenu*)> fill) {
        b->setPopupMode(QToolButton::InstantPopup);
        auto* list = new QMenu(b);
        b->setMenu(list);
        connect(list, &QMenu::aboutToShow, this, [list, fill] {
            list->clear();
            fill(list);
        });
    };
    chooser(button(tr("&Obszar"), QStringLiteral("partitionButton")),
            [this](QMenu* m) { fillPartitionMenu(m, [this](int n) { startPartition(n); }); });
    chooser(button(tr("&Czujka"), QStringLiteral("zoneButton")),
            [this](QMenu* m) { fillZoneMenu(m, [this](int n) { addZone(n, lastPoint_); }); });
    chooser(button(tr("Link"), QStringLiteral("linkButton")),
            [this](QMenu* m) { fillLinkMenu(m, [this](int n) { addLink(n, lastPoint_); }); });
    connect(button(tr("Ko&lor"), QStringLiteral("colourButton")), &QToolButton::clicked, this,
            [this] { editColours(); });
    connect(button(tr("Pomoc"), QStringLiteral("helpButton")), &QToolButton::clicked, this, [this] {
        if (hooks_.help) hooks_.help(helpTopic());
    });
    connect(button(tr("&Koniec"), QStringLiteral("endButton")), &QToolButton::clicked, this,
            [this] { leaveEditMode(); });
    column->addStretch(1);
}

} // namespace tolvex
