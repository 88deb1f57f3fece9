/*
 * Keeps the map windows of the open system and ties them to the rest of the program through
 * function hooks. entries_ holds the maps in list order and windows_ holds the windows by map
 * number, so a lookup by position goes through the entry's number. Opening a system fills both,
 * taking shapes from the system folder and colours from the settings store. A command given on a
 * map passes the offline check and the password prompt before it goes to the panel. The list and
 * saving windows are borrowed pointers and must stay alive while they are set here.
 */
#include "MapWindows.h"

#include "ControlCommands.h"
#include "LinkPropertiesDialog.h"
#include "LiveState.h"
#include "MapColourSettings.h"
#include "MapColoursDialog.h"
#include "MapFiles.h"
#include "MapList.h"
#include "MapMenuRules.h"
#include "MapWindow.h"
#include "MapsListWindow.h"
#include "OperatorPrompts.h"
#include "PanelLayout.h"
#include "PartitionPropertiesDialog.h"
#include "SavingWindow.h"
#include "SettingsStore.h"
#include "SystemArchive.h"
#include "SystemModel.h"
#include "WindowPositions.h"
#include "ZonePropertiesDialog.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace tolvex {

namespace {

// A truncated file counts as one more damaged record: 2 skipped records and a missing end are
// reported as 3. A map whose only trouble is its picture gets the heading and the picture's error,
// without the line on records.
QString damagedMapText(const QString& name, const MapLoadReport& report)
{
    QString text = QCoreApplication::translate("tolvex::MapWindows", "Mapa \"%1\":").arg(name);
    if (report.skippedRecords > 0 || report.truncated)
        text +=
            QCoreApplication::translate("tolvex::MapWindows", "\npominięto uszkodzone zapisy kształtów (%1).")
                .arg(report.skippedRecords + (report.truncated ? 1 : 0));
    if (!report.pictureError.isEmpty()) text += QLatin1Char('\n') + report.pictureError;
    return text;
}

} // namespace

MapWindows::MapWindows(Context context, DialogServices dialogs, QObject* parent)
    : QObject(parent), ctx_(context), dialogs_(std::move(dialogs))
{
}

MapWindows::~MapWindows()
{
    // The program is going: nobody is to hear of the list emptied.
    blockSignals(true);
    // Maps still in edit mode are stored from here and the list window is refreshed, so the list
    // window and whatever the hooks reach must still exist.
    closeSystem();
}

// The hooks that depend on hooks_ look it up when called, so the list window may be set before
// setHooks. Until then offline answers false, the logged-in user is -1 and the screen size is
// empty. The list must not be null.
void MapWindows::setListWindow(MapsListWindow* list)
{
    list_ = list;
    MapsListWindow::Hooks h;
    h.systemFolder = [this] { return folder_; };
    h.offline = [this] { return hooks_.offline && hooks_.offline(); };
    h.loggedInUser = [this] { return hooks_.loggedInUser ? hooks_.loggedInUser() : -1; };
    h.identifyOperator = [this] { return ctx_.prompts.identify(); };
    // No problem text is asked for on this path, so damage found while loading is not reported to
    // the operator.
    h.createMapWindow = [this](const MapEntry& entry) { createWindow(entry); };
    h.enterEditMode = [this](const MapEntry& entry) {
        MapWindow* w = windowOf(entry.number);
        return w != nullptr && w->enterEditMode();
    };
    h.showMap = [this](const MapEntry& entry) {
        if (MapWindow* w = windowOf(entry.number)) w->bringToFront();
    };
    h.releaseMapWindow = [this](const MapEntry& entry) { releaseWindow(entry.number); };
    h.listChanged = [this] {
        if (hooks_.storeSystem) hooks_.storeSystem();
        Q_EMIT listChanged();
    };
    h.screenSize = [this] { return hooks_.screenSize ? hooks_.screenSize() : QSize(); };
    list_->setHooks(std::move(h));
}

int MapWindows::zoneCount() const
{
    return static_cast<int>(ctx_.model.layout().zoneCount);
}

// Turns a map's number, which names its window and settings, into its present place in the list.
// With maps numbered 4, 1, 7 in that order, 7 gives 2 and 3 gives -1. The result holds only until
// the list is next edited.
int MapWindows::positionOf(int number) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].number == number) return static_cast<int>(i);
    return -1;
}

// Builds the document from three sources: the entry gives number, name and the shown flag, the
// store gives colours, the folder gives the shapes. Without an open folder the first two are all
// it has. The problem text is written only on damage, so the caller must pass an empty string to
// tell the cases apart.
MapDocument MapWindows::loadDocument(const MapEntry& entry, QString* problem) const
{
    MapDocument doc;
    doc.number = entry.number;
    doc.name = entry.name;
    doc.shownAtOpen = entry.shownAtOpen;
    const QString port = hooks_.keypadPortName ? hooks_.keypadPortName() : QString();
    doc.colours = readMapColours(ctx_.store, port, entry.number);
    if (!folder_.isEmpty()) {
        const MapLoadReport report = loadMap(folder_, doc, zoneCount());
        if (!report.clean() && problem != nullptr) *problem = damagedMapText(entry.name, report);
    }
    return doc;
}

// Closing the old system comes first and clears folder_ and entries_, so the folder argument must
// not refer to folder_ itself. listChanged is therefore emitted twice, first with an empty list
// and then with the new one. Windows are made for unmarked maps too; they just stay hidden.
void MapWindows::openSystem(const QString& folder, std::vector<MapEntry> entries, bool showMarked)
{
    closeSystem();
    folder_ = folder;
    entries_ = std::move(entries);
    QStringList problems;
    for (const MapEntry& entry : entries_) {
        QString problem;
        MapWindow* w = createWindow(entry, &problem);
        if (!problem.isEmpty()) problems << problem;
        if (showMarked && entry.shownAtOpen) w->show();
    }
    if (list_ != nullptr) list_->refresh();
    Q_EMIT listChanged();
    // The other maps open whatever one of them holds; the operator hears which could not be used
    // whole.
    if (!problems.isEmpty() && dialogs_.error) dialogs_.error(nullptr, problems.join(QStringLiteral("\n\n")));
}

// The order matters: leaving edit mode stores the map through the storeMap hook, which refuses
// when folder_ is empty, so the folder is cleared after the windows are gone. The windows are
// deleted at once, not through the event loop, so this must not be called from inside a map
// window's own code.
void MapWindows::closeSystem()
{
    for (auto& [number, window] : windows_) {
        // A map still in edit mode is stored as closing it would.
        if (window->editing()) window->leaveEditMode();
        delete window;
    }
    windows_.clear();
    entries_.clear();
    folder_.clear();
    if (list_ != nullptr) {
        list_->hide();
        list_->refresh();
    }
    Q_EMIT listChanged();
}

// The windows, entries and folder all stay, so a map can be shown again without loading it. Edit
// mode is ended first, as in closeSystem.
void MapWindows::hideAll()
{
    for (auto& [number, window] : windows_) {
        if (window->editing()) window->leaveEditMode();
        window->hide();
    }
}

// Replaces any window the same number already has. The window has no parent: windows_ holds the
// pointer until releaseWindow or closeSystem deletes it. Hooks and dialogs are set before the
// document, so they are in place when setMap runs.
MapWindow* MapWindows::createWindow(const MapEntry& entry, QString* problem)
{
    releaseWindow(entry.number);
    auto* w = new MapWindow(ctx_.model, ctx_.live, ctx_.timers);
    w->setObjectName(QStringLiteral("TFormAMap"));
    w->setDialogs(dialogs_);
    wire(*w, entry.number);
    windows_[entry.number] = w;
    w->setMap(loadDocument(entry, problem));
    return w;
}

// The window leaves windows_ first, so lookups stop finding it at once. deleteLater keeps the
// object alive until control returns to the event loop, which lets calls still running on it
// finish. A number without a window is ignored.
void MapWindows::releaseWindow(int number)
{
    const auto it = windows_.find(number);
    if (it == windows_.end()) return;
    MapWindow* w = it->second;
    windows_.erase(it);
    w->hide();
    w->deleteLater();
}

// The hooks keep the map's number and look up its position on each use, because the position
// shifts when the list is reordered or a map is removed. The port name is also asked for anew each
// time, as it is part of the key for places and colours.
void MapWindows::wire(MapWindow& window, int number)
{
    MapWindow* w = &window;
    const auto port = [this] { return hooks_.keypadPortName ? hooks_.keypadPortName() : QString(); };
    MapWindow::Hooks h;
    h.offline = [this] { return hooks_.offline && hooks_.offline(); };
    h.command = [this](MapCommand command, int item, const QString& title) { runCommand(command, item, title); };
    h.identifyOperator = [this] { return ctx_.prompts.identify(); };
    h.showKeypad = [this] {
        if (hooks_.showKeypad) hooks_.showKeypad();
    };
    h.restorePosition = [this, port, number](QWidget& win) {
        restoreWindowPosition(win, ctx_.store, mapPositionSubkey(port(), number));
    };
    h.savePosition = [this, port, number](const QWidget& win) {
        saveWindowPosition(win, ctx_.store, mapPositionSubkey(port(), number));
        ctx_.store.sync();
    };
    h.mapCount = [this] { return static_cast<int>(entries_.size()); };
    // Positions are 1-based here while entries_ is 0-based. With 3 maps, 1 to 3 give names and 0
    // or 4 gives an empty one; openMap subtracts 1 for the same reason.
    h.mapName = [this](int position) {
        return position >= 1 && position <= static_cast<int>(entries_.size())
                   ? entries_[static_cast<std::size_t>(position - 1)].name
                   : QString();
    };
    h.openMap = [this](int position) { showAt(position - 1); };
    // An empty string means success. The colours live in the settings store and are written even
    // when the map file could not be.
    h.storeMap = [this, port](const MapDocument& map) {
        if (folder_.isEmpty()) return mapFileWriteFailedText();
        const MapStoreResult stored = storeMap(folder_, map);
        writeMapColours(ctx_.store, port(), map.number, map.colours);
        ctx_.store.sync();
        return stored.ok ? QString() : stored.error;
    };
    // Gives nothing when the map has since left the list; otherwise the stored state is read
    // again.
    h.reloadMap = [this, number]() -> std::optional<MapDocument> {
        const int i = positionOf(number);
        if (i < 0) return std::nullopt;
        return loadDocument(entries_[static_cast<std::size_t>(i)]);
    };
    ShapeFontHooks fonts;
    fonts.defaultFont = [this] { return hooks_.defaultFont ? hooks_.defaultFont() : FontRecord{}; };
    fonts.rememberFont = [this](const FontRecord& font) {
        if (hooks_.rememberFont) hooks_.rememberFont(font);
    };
    // The dialog works towards its own result, and the shape is replaced only on acceptance, so
    // cancelling reports no change.
    h.editPartition = [this, w, fonts](PartitionShape& shape) {
        PartitionPropertiesDialog d(shape, PartitionPropertiesDialog::partitionEntries(ctx_.model), w);
        d.setFontHooks(fonts);
        if (d.exec() != QDialog::Accepted) return false;
        shape = d.shape();
        return true;
    };
    // The change handler holds a reference to the shape, which stays valid because exec returns
    // before this function does. The way the dialog was closed is not consulted: its last state is
    // taken and a change is reported.
    h.editZone = [this, w](ZoneShape& shape) {
        const QString name = ctx_.model.nameOf(ctx_.model.layout().zoneNames, shape.zone);
        ZonePropertiesDialog d(shape, name, w);
        // Changes show on the plan at once; the dialog's last state stays.
        d.setChangeHandler([&shape, w](const ZoneShape& changed) {
            shape = changed;
            w->plan()->update();
        });
        d.exec();
        shape = d.shape();
        return true;
    };
    h.editLink = [this, w, fonts](LinkShape& shape) {
        LinkPropertiesDialog d(shape, LinkPropertiesDialog::mapEntries(entries_), w);
        d.setFontHooks(fonts);
        if (d.exec() != QDialog::Accepted) return false;
        shape = d.shape();
        return true;
    };
    h.editColours = [w](MapColours& colours) { return editMapColours(colours, w); };
    h.pickPicture = [this, w]() -> std::optional<QString> {
        if (!hooks_.pickPicture) return std::nullopt;
        return hooks_.pickPicture(w, tr("Plan"), folder_);
    };
    // The entry is renamed before the refresh, the storing and the signal, since each of them is
    // to work from the new name.
    h.renamed = [this, number](const QString& name) {
        const int i = positionOf(number);
        if (i < 0) return;
        entries_[static_cast<std::size_t>(i)].name = name;
        if (list_ != nullptr) list_->refresh();
        if (hooks_.storeSystem) hooks_.storeSystem();
        Q_EMIT listChanged();
    };
    h.defaultFont = fonts.defaultFont;
    h.help = [this](int topic) {
        if (hooks_.help) hooks_.help(topic);
    };
    window.setHooks(std::move(h));
}

// The number is a partition for arming, disarming and clearing an alarm, and a zone for the two
// bypass commands. Offline is checked before the prompt, so no code is asked for in vain; a
// cancelled prompt sends nothing.
void MapWindows::runCommand(MapCommand command, int number, const QString& title)
{
    if (hooks_.offline && hooks_.offline()) return;
    const std::optional<QString> code = ctx_.prompts.askCode(title);
    if (!code) return;
    switch (command) {
    case MapCommand::Arm:
        ctx_.commands.armPartition(number, 1, *code);
        break;
    case MapCommand::ClearAlarm:
        ctx_.commands.clearAlarm(number, *code);
        break;
    case MapCommand::Disarm:
        ctx_.commands.disarmPartition(number, *code);
        break;
    case MapCommand::Bypass:
        ctx_.commands.bypassZone(number, *code);
        break;
    case MapCommand::Unbypass:
        ctx_.commands.unbypassZone(number, *code);
        break;
    }
}

QStringList MapWindows::names() const
{
    QStringList out;
    for (const MapEntry& e : entries_)
        out << e.name;
    return out;
}

MapWindow* MapWindows::windowAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    return windowOf(entries_[static_cast<std::size_t>(index)].number);
}

MapWindow* MapWindows::windowOf(int number) const
{
    const auto it = windows_.find(number);
    return it == windows_.end() ? nullptr : it->second;
}

void MapWindows::showAt(int index)
{
    if (MapWindow* w = windowAt(index)) w->bringToFront();
}

// Searches the documents held by the windows, not the files, and an entry without a window is
// passed over. The result is a list position, not a map number: if maps 5 and 2 stand in that
// order and both show zone 7, it is 0.
int MapWindows::indexHolding(bool partition, int number) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const MapWindow* w = windowOf(entries_[i].number);
        if (w == nullptr) continue;
        const MapDocument& m = w->map();
        const bool holds =
            partition ? std::ranges::any_of(m.partitions, [number](const PartitionShape& s) { return s.partition() == number; })
                      : std::ranges::any_of(m.zones, [number](const ZoneShape& s) { return s.zone == number; });
        if (holds) return static_cast<int>(i);
    }
    return -1;
}

QString MapWindows::nameHolding(bool partition, int number) const
{
    const int i = indexHolding(partition, number);
    return i < 0 ? QString() : entries_[static_cast<std::size_t>(i)].name;
}

bool MapWindows::openHolding(const AlarmItem& item)
{
    const int i = indexHolding(item.partition, item.number);
    if (i < 0) return false;
    showAt(i);
    return true;
}

// A hidden map loses its shown mark but keeps the place stored earlier. The marks live in
// entries_, so the system is stored afterwards to keep them.
void MapWindows::savePositions()
{
    const QString port = hooks_.keypadPortName ? hooks_.keypadPortName() : QString();
    for (MapEntry& e : entries_) {
        MapWindow* w = windowOf(e.number);
        if (w == nullptr) continue;
        e.shownAtOpen = w->isVisible();
        if (w->isVisible()) saveWindowPosition(*w, ctx_.store, mapPositionSubkey(port, e.number));
    }
    ctx_.store.sync();
    if (hooks_.storeSystem) hooks_.storeSystem();
}

void MapWindows::exportMaps(QWidget* parent)
{
    if (folder_.isEmpty()) return;
    // Storing first brings the system's data up to date before the folder is exported.
    if (hooks_.storeSystem) hooks_.storeSystem();
    const QString name = hooks_.systemName ? hooks_.systemName().trimmed() : QString();
    if (dialogs_.question && !dialogs_.question(parent, systemArchive::exportQuestionText(name))) return;
    const std::optional<QString> chosen =
        hooks_.pickFolder ? hooks_.pickFolder(parent, tr("Zapisz do:")) : std::nullopt;
    if (!chosen || chosen->isEmpty()) return;
    if (saving_ != nullptr) saving_->start();
    const systemArchive::Result r = systemArchive::exportSystem(
        folder_, *chosen, name, [this](const QString& file) { return saving_ == nullptr || saving_->step(file); });
    if (saving_ != nullptr) saving_->finish();
    if (r.ok) {
        if (dialogs_.information) dialogs_.information(parent, r.message);
    } else if (dialogs_.error) {
        dialogs_.error(parent, r.message);
    }
}

// Unlike export, a cancelled choice is answered with an error text. Hiding the windows also ends
// edit mode, which must happen before the import: done later, it would store an old map over the
// imported files. The reload runs only on success and before the message; after a failure the old
// windows stay hidden.
void MapWindows::importMaps(QWidget* parent)
{
    if (folder_.isEmpty()) return;
    const std::optional<QString> archive =
        hooks_.pickFolder ? hooks_.pickFolder(parent, tr("Importuj archiwum:")) : std::nullopt;
    if (!archive || archive->isEmpty()) {
        if (dialogs_.error) dialogs_.error(parent, systemArchive::noArchiveText());
        return;
    }
    const QString name = hooks_.systemName ? hooks_.systemName().trimmed() : QString();
    const QString folder = folder_;
    // The map windows hold the old maps: they go first, and come back from the imported files.
    hideAll();
    if (saving_ != nullptr) saving_->start();
    const systemArchive::Result r = systemArchive::importSystem(
        *archive, folder, name, [this](const QString& file) { return saving_ == nullptr || saving_->step(file); });
    if (saving_ != nullptr) saving_->finish();
    if (r.ok && hooks_.reloadSystem) hooks_.reloadSystem();
    if (r.ok) {
        if (dialogs_.information) dialogs_.information(parent, r.message);
    } else if (dialogs_.error) {
        dialogs_.error(parent, r.message);
    }
}

} // namespace tolvex
