/*
 * Connects the maps to the program: it owns the MapWindows object, creates the windows that belong
 * to maps and fills the hooks with calls to the host, the session and the settings. MapWindows is
 * made in the constructor because createWindow already hands it the list and saving windows, while
 * wire supplies the hooks. Opening a system reads its map list from the data file and passes it
 * on. After closeAll the object is gone, and the other methods that use it must not be called.
 */
#include "MapsFeature.h"

#include "LinkPropertiesDialog.h"
#include "MainSettings.h"
#include "MapColoursDialog.h"
#include "MapList.h"
#include "MapWindows.h"
#include "MapsListWindow.h"
#include "PartitionPropertiesDialog.h"
#include "ProgramHelp.h"
#include "ProgramServices.h"
#include "SavingWindow.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "Workstation.h"
#include "ZonePropertiesDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace tolvex {

namespace {

// The maps a system's data file lists, to be stored back with the system: the program keeps the
// list of the open system's maps whether or not their windows are open.
std::vector<MapEntry> mapsOf(const QString& folderPath)
{
    // A data file that cannot be read gives an empty list, so the system opens with no maps.
    const auto read = SystemDataFile::readRecord(QDir(folderPath).filePath(SystemDataFile::kFileName));
    return read.record ? mapList::entriesOf(*read.record) : std::vector<MapEntry>{};
}

} // namespace

MapsFeature::MapsFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context)
{
    maps_ = std::make_unique<MapWindows>(
        MapWindows::Context{c_.ws.model, c_.ws.live, c_.timers, c_.store, c_.ws.commands, c_.prompts},
        c_.services.dialogs);
}

// Defined here because the unique_ptr needs the full MapWindows type to delete it, and the header
// only declares the class.
MapsFeature::~MapsFeature() = default;

// Answers null for a window that belongs to another feature. MapWindows keeps plain pointers to
// the list and saving windows and does not delete them.
QWidget* MapsFeature::createWindow(WindowId id)
{
    switch (id) {
    case WindowId::Maps: {
        auto* list = new MapsListWindow(maps_->entries(), c_.ws.model);
        list->setDialogs(c_.services.dialogs);
        maps_->setListWindow(list);
        return list;
    }
    case WindowId::Saving: {
        auto* saving = new SavingWindow();
        maps_->setSavingWindow(saving);
        return saving;
    }
    // The shape and colour dialogs are made afresh for the shape they edit (MapWindows); these
    // instances only hold their place in the program's windows.
    case WindowId::MapColours:
        return new MapColoursDialog(MapColours{});
    case WindowId::LinkProperties:
        return new LinkPropertiesDialog(LinkShape{}, {});
    case WindowId::ZoneProperties: {
        // Until it shows a zone the dialog carries the caption's fixed part.
        auto* zone = new ZonePropertiesDialog(ZoneShape{}, QString());
        zone->setWindowTitle(
            QCoreApplication::translate("tolvex::WindowTable", windowEntry(id).placeholderCaption));
        return zone;
    }
    case WindowId::AreaProperties:
        return new PartitionPropertiesDialog(PartitionShape{}, {});
    default:
        return nullptr;
    }
}

// The hooks ask the host and the session at each call, so a changed port or login is seen without
// wiring again.
void MapsFeature::wire()
{
    ProgramHost& host = c_.host;
    Workstation& ws = c_.ws;
    MapWindows::Hooks h;
    h.offline = [&ws] { return ws.session.offline(); };
    h.loggedInUser = [&host] { return host.loggedInUser(); };
    h.keypadPortName = [&ws] { return ws.session.keypadPort().portName; };
    h.systemName = [&host] { return host.systemName(); };
    h.showKeypad = [&host] { host.openKeypadWindow(); };
    h.help = [&host](int topic) { host.help().open(topic); };
    h.defaultFont = [this] { return c_.settings.font.value_or(FontRecord{}); };
    h.rememberFont = [this](const FontRecord& font) {
        c_.settings.font = font;
        c_.settings.save(c_.store);
        c_.store.sync();
    };
    h.pickPicture = c_.services.pickPicture;
    h.pickFolder = c_.services.pickFolder;
    h.storeSystem = [&host] { host.storeSystem(); };
    // The system is loaded into the model before the maps open, because loading a map takes the
    // zone count from the model. If that load fails, the map list is still tried from the data
    // file alone.
    h.reloadSystem = [this] {
        const QString path = c_.host.currentSystemPath();
        const auto loaded = SystemDataFile::loadSystem(path, SystemDataFile::kFileName, c_.ws.model);
        maps_->openSystem(path, loaded.ok ? loaded.maps : mapsOf(path));
    };
    h.screenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableSize() : QSize(1024, 768);
    };
    maps_->setHooks(std::move(h));
}

// The model should already hold this system, as its zone count is used while the maps load.
void MapsFeature::openSystem(const QString& path)
{
    maps_->openSystem(path, mapsOf(path));
}

// Nothing is released here: the map list and the windows stay for the next showing. The list
// window may not exist yet, hence the check.
void MapsFeature::closeSystemWindows()
{
    if (QWidget* list = c_.host.window(WindowId::Maps)) list->hide();
    maps_->hideAll();
}

// Destroying MapWindows stores maps still being edited and touches the list window, so the host,
// the session and that window must still be alive.
void MapsFeature::closeAll()
{
    maps_.reset();
}

} // namespace tolvex
