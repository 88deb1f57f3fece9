/*
 * Shows the program's maps as a list and edits the shared vector behind it in place: adding,
 * deleting, building an automatic map and changing the order. List row i stands for maps_[i], so
 * the methods that change the vector call refresh() to fill the list again before they move the
 * selection. A new map takes a free number, has leftover files of that number deleted, then goes
 * through addMap(); removal goes through removeMap(). Windows, edit mode and operator checks are
 * optional hooks, tested before each call.
 */
#include "MapsListWindow.h"

#include "AutomaticMap.h"
#include "MapFiles.h"
#include "MapList.h"
#include "Translation.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

// The comparison is strict: user 241 is the first who can get the "Auto" button, user 240 cannot.
constexpr int kMapsAutoAbove = 240;

} // namespace

// Both maps and model are kept as references, so they must outlive the window.
MapsListWindow::MapsListWindow(std::vector<MapEntry>& maps, const SystemModel& model, QWidget* parent)
    : QDialog(parent), maps_(maps), model_(model), dialogs_(DialogServices::desktop())
{
    setObjectName(QStringLiteral("TFormMapy"));
    setWindowTitle(translated("tolvex::MapsListWindow", kCaption));
    setMinimumWidth(kMinimumWidth);

    title_ = new QLabel(tr("Zdefiniowane mapy:"), this);
    list_ = new QListWidget(this);
    raise_ = new QToolButton(this);
    raise_->setArrowType(Qt::UpArrow);
    raise_->setToolTip(tr("Wyższy priorytet"));
    lower_ = new QToolButton(this);
    lower_->setArrowType(Qt::DownArrow);
    lower_->setToolTip(tr("Niższy priorytet"));
    new_ = new QPushButton(tr("Nowy"), this);
    delete_ = new QPushButton(tr("Usuń"), this);
    auto_ = new QPushButton(tr("Auto"), this);
    auto_->setToolTip(translated("tolvex::MapsListWindow", kAutoHint));
    close_ = new QPushButton(tr("Zamknij"), this);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(raise_);
    arrows->addWidget(lower_);
    arrows->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(arrows);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, delete_, auto_, close_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(new_, &QPushButton::clicked, this, [this] { newMap(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(auto_, &QPushButton::clicked, this, [this] { automaticMap(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(raise_, &QToolButton::clicked, this, [this] { raiseSelected(); });
    connect(lower_, &QToolButton::clicked, this, [this] { lowerSelected(); });
    // Must come after list_ and auto_ are created. No hooks are set yet, so the user counts as -1
    // and "Auto" starts hidden; setHooks() does not refresh, so the next showEvent() brings it up
    // to date.
    refresh();
}

void MapsListWindow::setDialogs(const DialogServices& dialogs)
{
    dialogs_ = dialogs.completedWith(DialogServices::desktop());
}

// Picks up changes made to maps_, the user or the connection state while the window was hidden.
void MapsListWindow::showEvent(QShowEvent* event)
{
    refresh();
    QDialog::showEvent(event);
}

QString MapsListWindow::folder() const
{
    return hooks_.systemFolder ? hooks_.systemFolder() : QString();
}

bool MapsListWindow::offline() const
{
    return hooks_.offline && hooks_.offline();
}

void MapsListWindow::refresh()
{
    // Read before clear(), which resets the current row to -1.
    const int row = list_->currentRow();
    list_->clear();
    for (const MapEntry& map : maps_) list_->addItem(map.name);
    // Falls back to the last row when the list got shorter: old row 2 with two maps left gives
    // min(2, 1) = 1. With no selection or no maps the result is -1, which select() ignores.
    select(std::min(row, list_->count() - 1));
    const int user = hooks_.loggedInUser ? hooks_.loggedInUser() : -1;
    auto_->setVisible(user > kMapsAutoAbove && offline());
}

void MapsListWindow::select(int row)
{
    if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
}

// The number must fit in 8 bits, or the cast cuts it. The map is listed and selected before
// createMapWindow runs, and the caller gets a copy that later changes to the vector cannot
// invalidate.
MapEntry MapsListWindow::addMap(int number, const QString& name)
{
    MapEntry entry{name, static_cast<std::uint8_t>(number), false};
    maps_.push_back(entry);
    refresh();
    select(list_->count() - 1);
    if (hooks_.createMapWindow) hooks_.createMapWindow(entry);
    return entry;
}

// The window is released while the map is still in maps_. The entry is then found by number
// because names need not be unique: newMap() only rejects an empty one.
void MapsListWindow::removeMap(const MapEntry& map)
{
    if (hooks_.releaseMapWindow) hooks_.releaseMapWindow(map);
    const auto it = std::find_if(maps_.begin(), maps_.end(), [&](const MapEntry& e) { return e.number == map.number; });
    if (it != maps_.end()) maps_.erase(it);
    refresh();
}

bool MapsListWindow::newMap()
{
    const auto name = dialogs_.askText(this, translated("tolvex::MapsListWindow", kNewMapTitle),
                                       translated("tolvex::MapsListWindow", kNamePrompt));
    // A cancelled prompt ends quietly, while an accepted but empty name gets an error message.
    if (!name) return false;
    if (name->isEmpty()) {
        dialogs_.error(this, mapList::missingNameText());
        return false;
    }
    const auto number = mapList::nextFreeNumber(maps_);
    if (!number) {
        dialogs_.error(this, mapList::tooManyMapsText());
        return false;
    }
    // Files left by a map of this number that is gone must not come back with the new map.
    deleteMapFiles(folder(), *number);
    const MapEntry entry = addMap(*number, *name);
    // Edit mode needs a map that is already listed, so a refusal is undone with removeMap(). A
    // missing hook counts as a refusal. listChanged is not called here, because the list ends as
    // it began.
    if (!hooks_.enterEditMode || !hooks_.enterEditMode(entry)) {
        removeMap(entry);
        return false;
    }
    if (hooks_.showMap) hooks_.showMap(entry);
    if (hooks_.listChanged) hooks_.listChanged();
    close();
    return true;
}

bool MapsListWindow::deleteSelected()
{
    const int row = list_->currentRow();
    // Row -1 means nothing is selected; the upper check covers a vector that became shorter since
    // the last refresh().
    if (row < 0 || row >= static_cast<int>(maps_.size())) return false;
    // A copy, so the name and number stay valid when removeMap() erases the element.
    const MapEntry map = maps_[static_cast<std::size_t>(row)];
    if (!dialogs_.question(this, tr("Czy na pewno chcesz usunąć mapę:\n\"%1\" ?").arg(map.name)))
        return false;
    // Without a connection the confirmation is enough. Otherwise the operator must be identified
    // and allowed to edit maps; a cancelled or missing password window stops quietly. Files and
    // list are untouched until these checks pass.
    if (!offline()) {
        const auto user = hooks_.identifyOperator ? hooks_.identifyOperator() : std::nullopt;
        if (!user) return false;
        if (!mapList::mayEditMaps(*user)) {
            dialogs_.error(this, translated("tolvex::MapsListWindow", kNoDeleteRights));
            return false;
        }
    }
    deleteMapFiles(folder(), map.number);
    removeMap(map);
    select(std::min(row, list_->count() - 1));
    if (hooks_.listChanged) hooks_.listChanged();
    return true;
}

bool MapsListWindow::automaticMap()
{
    const auto number = mapList::nextFreeNumber(maps_);
    if (!number) {
        dialogs_.error(this, mapList::tooManyMapsText());
        return false;
    }
    // The hook's size is used first, then the primary screen's available area, then 1024 x 768
    // when there is no screen. A default QSize is invalid, so a missing hook leads to the
    // fallback.
    QSize screen = hooks_.screenSize ? hooks_.screenSize() : QSize();
    if (!screen.isValid()) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        screen = primary ? primary->availableSize() : QSize(1024, 768);
    }
    const AutomaticMapLayout layout = buildAutomaticMap(model_, screen);
    MapDocument map;
    map.number = *number;
    map.name = mapList::automaticMapName();
    map.partitions = layout.partitions;
    map.zones = layout.zones;
    // Old files of this number go first, then the new ones are written, and only then is the map
    // added: addMap() calls createMapWindow, which loads those files.
    deleteMapFiles(folder(), *number);
    const MapStoreResult stored = storeMap(folder(), map);
    if (!stored.ok) dialogs_.error(this, stored.error);

    const MapEntry entry = addMap(*number, map.name);
    if (hooks_.showMap) hooks_.showMap(entry);
    if (hooks_.listChanged) hooks_.listChanged();
    close();
    return true;
}

bool MapsListWindow::raiseSelected()
{
    const int row = list_->currentRow();
    if (!mapList::raise(maps_, row)) return false;
    refresh();
    // refresh() restores the old row, which now holds the neighbour, so the selection is moved to
    // follow the map: from row 2 to row 1.
    select(row - 1);
    if (hooks_.listChanged) hooks_.listChanged();
    return true;
}

bool MapsListWindow::lowerSelected()
{
    const int row = list_->currentRow();
    // When nothing could be moved, the list is not rebuilt and listChanged is not called.
    if (!mapList::lower(maps_, row)) return false;
    refresh();
    select(row + 1);
    if (hooks_.listChanged) hooks_.listChanged();
    return true;
}

} // namespace tolvex
