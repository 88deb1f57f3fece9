// The maps as the whole program wires them, opened offline in virtual time: the windows of a
// system's maps, the alarm and troubles windows leading to them, storing which maps open with the
// system, the maps list window's buttons, export and import through the bar, and damaged files.
#include "ProgramFixture.h"

#include "AlarmWindow.h"
#include "LiveState.h"
#include "MainBar.h"
#include "MapFiles.h"
#include "MapList.h"
#include "MapWindow.h"
#include "MapWindows.h"
#include "MapsListWindow.h"
#include "SystemArchive.h"
#include "SystemDataFile.h"
#include "TroublesWindow.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace tolvex;
using namespace tolvex::testing_program;

namespace {

const QString kOffline = SystemsCatalog::kOfflineEntry;
// The folder differs from the system's name on purpose of lookup: files are found through the
// folder, while the archive path and the export and import texts use the name.
const QString kFolder = QStringLiteral("Biuro");
const QString kSystemName = QStringLiteral("Biuro Kowalskich");

// A 150 by 90 rectangle. With the left edge at 5 it contains the point (50, 50), which the edit
// mode test uses to select a partition.
PartitionShape partitionShape(int partition, int left)
{
    PartitionShape s;
    s.left = left;
    s.top = 10;
    // The partition's number is carried in the tag, combined with the show-name value.
    s.tag = mapTag::withNumber(mapTag::kShowName, partition);
    s.description = QStringLiteral("Strefa %1").arg(partition);
    s.vertices = {{0, 0}, {150, 0}, {150, 90}, {0, 90}};
    return s;
}

// The zone number is stored twice, in its own field and in the tag, so both must come from the
// same argument.
ZoneShape zoneShape(int zone, int left)
{
    ZoneShape s;
    s.zone = zone;
    s.left = left;
    s.top = 40;
    s.tag = mapTag::withNumber(mapTag::kNewZoneLow, zone);
    s.text = QStringLiteral("Wejście %1").arg(zone);
    return s;
}

MapDocument mapDocument(int number, const QString& name, std::vector<PartitionShape> partitions,
                        std::vector<ZoneShape> zones)
{
    MapDocument m;
    m.number = number;
    m.name = name;
    m.partitions = std::move(partitions);
    m.zones = std::move(zones);
    return m;
}

// The first map in priority order, "Piętro" (number 2, opens with the system): partition 2,
// zones 12 and 5. The second, "Parter" (number 1): partition 1, zones 12 and 3. Zone 12 is on
// both; the first map in the list names it.
const MapDocument& upstairs()
{
    // Built on the first call and kept until the process ends, so tests can hold pointers and
    // references to it and compare against the same shapes.
    static const MapDocument m = mapDocument(2, QStringLiteral("Piętro"), {partitionShape(2, 5)},
                                             {zoneShape(12, 20), zoneShape(5, 60)});
    return m;
}
const MapDocument& groundFloor()
{
    static const MapDocument m = mapDocument(1, QStringLiteral("Parter"), {partitionShape(1, 5)},
                                             {zoneShape(12, 20), zoneShape(3, 60)});
    return m;
}

// Reads the list from disk and not from the running program. A record that cannot be read gives an
// empty list, so a test expecting entries fails on the comparison.
std::vector<MapEntry> storedEntries(const QString& folder)
{
    const auto read = SystemDataFile::readRecord(QDir(folder).filePath(SystemDataFile::kFileName));
    return read.record ? mapList::entriesOf(*read.record) : std::vector<MapEntry>{};
}

void writeEntries(const QString& folder, const std::vector<MapEntry>& entries)
{
    const QString path = QDir(folder).filePath(SystemDataFile::kFileName);
    // The record is read, changed and written back whole, so everything but the map list keeps its
    // stored value.
    auto read = SystemDataFile::readRecord(path);
    ASSERT_TRUE(read.record.has_value());
    mapList::storeEntries(*read.record, entries);
    ASSERT_TRUE(SystemDataFile::writeRecord(path, *read.record).ok);
}

// The system's own files (the data file and map files) with their contents.
QMap<QString, QByteArray> systemFiles(const QString& folder)
{
    // Keyed by file name, so comparing two of these maps checks the set of files as well as their
    // bytes, whatever folder they came from.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Std*")}, QDir::Files, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly)) files.insert(name, f.readAll());
    }
    return files;
}

// True only when the partition, zone and link files are all there; picture files are not asked
// about.
bool mapFilesExist(const QString& folder, int number)
{
    return QFile::exists(QDir(folder).filePath(mapFiles::partitionFileName(number))) &&
           QFile::exists(QDir(folder).filePath(mapFiles::zoneFileName(number))) &&
           QFile::exists(QDir(folder).filePath(mapFiles::linkFileName(number)));
}

// Not the opposite of mapFilesExist: a single leftover file makes this true, while the other needs
// its three. Deletion is therefore checked with this one and creation with the other.
bool anyMapFileExists(const QString& folder, int number)
{
    for (const QString& name : mapFiles::fileNamesOf(number))
        if (QFile::exists(QDir(folder).filePath(name))) return true;
    return false;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

// Walks the list by index, so the names come in priority order and not in the order the windows
// were shown. An index without a window is skipped.
QStringList visibleMaps(const Program& p)
{
    QStringList shown;
    for (int i = 0; i < static_cast<int>(p.maps().entries().size()); ++i)
        if (const MapWindow* w = p.maps().windowAt(i); w != nullptr && w->isVisible()) shown << w->map().name;
    return shown;
}

class ProgramMapsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The base class creates the program folder, which must exist before a system can be added
        // to it.
        ProgramFixture::SetUp();
        addSystem(kFolder, kSystemName);
        for (const MapDocument* m : {&upstairs(), &groundFloor()})
            ASSERT_TRUE(storeMap(folder(), *m).ok);
        // Each entry holds the name, the number and whether the map opens with the system. The
        // order of the list is the priority, so index 0 is map number 2 and index 1 is map number
        // 1.
        writeEntries(folder(), {{upstairs().name, 2, true}, {groundFloor().name, 1, false}});
    }

    QString folder() const { return systemPath(kFolder); }

    // The program with the operator's folder choice faked, through the splash, with the system
    // opened without a connection (user 253).
    void openOffline()
    {
        // The set-up is spelled out here instead of calling makeProgram(), because pickFolder has
        // to be in the services before the program is constructed with them.
        ProgramSetup setup;
        setup.programFolder = home();
        setup.settingsFile = settingsFile();
        setup.helpFolder = dir.filePath(QStringLiteral("help"));
        setup.version = QStringLiteral("1.04.136");
        ProgramServices s = services();
        // pickedFolder is read when the dialog is asked for, so a test can change the answer
        // between two uses of the same program.
        s.pickFolder = [this](QWidget*, const QString& title) {
            pickTitles << title;
            return pickedFolder;
        };
        // The new program is constructed before the assignment releases an old one. A test that
        // opens the system a second time must reset program first, or two programs would exist at
        // once.
        program = std::make_unique<Program>(clock, port, setup, s);
        program->start();
        // A fatal failure inside a helper only leaves that helper, so it has to be checked here to
        // stop this function too. Callers wrap openOffline() for the same reason.
        ASSERT_NO_FATAL_FAILURE(throughSplash());
        ASSERT_TRUE(startFromDialog(kOffline, kFolder));
        ticks(2);
        ASSERT_EQ(program->loggedInUser(), 253);
    }

    // Finds the window by its object name, which also works when the bar's maps entry was never
    // triggered, as in the export test.
    MapsListWindow& mapsList() const
    {
        auto* list = qobject_cast<MapsListWindow*>(program->window(QStringLiteral("TFormMapy")));
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // Nothing here stands for a cancelled folder dialog.
    std::optional<QString> pickedFolder;
    QStringList pickTitles;
};

TEST_F(ProgramMapsTest, OpeningTheSystemMakesAWindowPerMapAndShowsTheMarkedOne)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Parter"}));

    // One window per map, each holding its own map's shapes.
    const MapDocument* expected[] = {&upstairs(), &groundFloor()};
    for (int i = 0; i < 2; ++i) {
        const MapWindow* w = p.maps().windowAt(i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QStringLiteral("TFormAMap"));
        EXPECT_EQ(w->map().number, expected[i]->number);
        EXPECT_EQ(w->map().zones, expected[i]->zones) << i;
        EXPECT_EQ(w->map().partitions, expected[i]->partitions) << i;
    }
    // Counting the application's top-level widgets finds windows the map list no longer knows
    // about. Hidden windows are included, so "Parter" counts although it is not shown.
    int mapWindows = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("TFormAMap")) ++mapWindows;
    EXPECT_EQ(mapWindows, 2) << "a window is left over from opening the system";
    EXPECT_EQ(visibleMaps(p), QStringList{"Piętro"});

    // Both menus that list maps name them in priority order; a chosen entry shows its map.
    const MainBar& bar = p.bar();
    EXPECT_EQ(actionTexts(bar.menu().preview), (QStringList{"Piętro", "Parter"}));
    // The menu is never popped up in the test, so the signal that opening it would send is emitted
    // by hand before its entries are read.
    Q_EMIT bar.previewMenu()->aboutToShow();
    EXPECT_EQ(actionTexts(bar.previewMenu()), (QStringList{"Piętro", "Parter"}));
    // Choosing "Parter" adds its window to the visible ones; "Piętro" stays open.
    bar.menu().preview->actions().at(1)->trigger();
    EXPECT_EQ(visibleMaps(p), (QStringList{"Piętro", "Parter"}));
}

TEST_F(ProgramMapsTest, AlarmAndTroubleLinesLeadToTheFirstMapHoldingTheItem)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    LiveState& live = p.workstation().live;
    AlarmWindow& alarms = p.alarmWindow();

    struct Case
    {
        const char* what;
        bool partition;
        int number;
        QString map; // empty: no map holds it
    };
    const Case cases[] = {
        {"a zone on both maps: the first in priority order", false, 12, "Piętro"},
        {"a zone on the second map only", false, 3, "Parter"},
        {"a zone on no map", false, 40, ""},
        {"a partition on the second map", true, 1, "Parter"},
        {"a partition on the first map", true, 2, "Piętro"},
        {"a partition on no map", true, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hiding the maps first means that whatever is visible after the click was opened by the
        // click.
        p.maps().hideAll();
        if (c.partition)
            live.setPartitionFlag(c.number, PartitionFlag::BurglaryAlarm, true);
        else
            live.setZoneFlag(c.number, ZoneFlag::Alarm, true);
        // The flag was set straight in the live state, so the list is refreshed by hand. Exactly
        // one line is expected, which holds only because each pass clears its flag at the end.
        alarms.refresh(false, false);
        ASSERT_EQ(alarms.list()->count(), 1);
        const QString line = alarms.list()->item(0)->text();
        // The line names the map the button will open. Zone 12 lies on both maps and gets
        // "Piętro", the first in the list; zone 40 lies on none and gets "BRAK".
        EXPECT_TRUE(line.endsWith(QStringLiteral(" Mapa: ") + (c.map.isEmpty() ? QStringLiteral("BRAK") : c.map)))
            << line.toStdString();
        alarms.list()->setCurrentRow(0);
        alarms.mapButton()->click();
        // For an item on no map the click must leave every map hidden.
        EXPECT_EQ(visibleMaps(p), c.map.isEmpty() ? QStringList{} : QStringList{c.map});
        if (c.partition)
            live.setPartitionFlag(c.number, PartitionFlag::BurglaryAlarm, false);
        else
            live.setZoneFlag(c.number, ZoneFlag::Alarm, false);
    }

    // The troubles window's zone lines open the zone's first map the same way.
    TroublesWindow& troubles = p.troublesWindow();
    const std::pair<int, QString> troubleCases[] = {{3, "Parter"}, {5, "Piętro"}, {12, "Piętro"}, {40, ""}};
    for (const auto& [zone, map] : troubleCases) {
        SCOPED_TRACE(zone);
        p.maps().hideAll();
        // Another flag than in the alarm cases, set for one zone at a time so that the troubles
        // list has a single line.
        live.setZoneFlag(zone, ZoneFlag::TamperViolated, true);
        troubles.refresh();
        ASSERT_EQ(troubles.list()->count(), 1);
        troubles.list()->setCurrentRow(0);
        troubles.mapButton()->click();
        EXPECT_EQ(visibleMaps(p), map.isEmpty() ? QStringList{} : QStringList{map})
            << troubles.list()->item(0)->text().toStdString();
        live.setZoneFlag(zone, ZoneFlag::TamperViolated, false);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// Both ways to a map, the alarm window's button and the bar's entry, must restore its window when
// it is minimised and make it the active one.
TEST_F(ProgramMapsTest, AMinimisedMapCouldNotBeBroughtBack)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    LiveState& live = p.workstation().live;
    AlarmWindow& alarms = p.alarmWindow();

    struct Case
    {
        const char* what;
        int number; // the map shown
        std::function<void()> show;
    };
    const Case cases[] = {
        {"the alarm window's \"Mapa\" for a zone of \"Parter\"", 1,
         [&] {
             live.setZoneFlag(3, ZoneFlag::Alarm, true);
             alarms.refresh(false, false);
             alarms.list()->setCurrentRow(0);
             alarms.mapButton()->click();
             // Cleared after the click, so that the alarm does not stay on for the second case.
             live.setZoneFlag(3, ZoneFlag::Alarm, false);
         }},
        {"the bar's entry of \"Piętro\"", 2, [&] { p.bar().menu().preview->actions().at(0)->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapWindow* w = p.maps().windowOf(c.number);
        ASSERT_NE(w, nullptr);
        // "Parter" does not open with the system, so the window is shown before it is minimised.
        // Qt still counts a minimised window as visible, which is why isMinimized() is checked
        // separately below.
        w->show();
        w->showMinimized();
        ASSERT_TRUE(w->isMinimized());
        c.show();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isMinimized());
        // Activation may arrive as an event, so pending events are handled before the active
        // window is asked for.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), w);
    }
}

// A picture that could not be loaded must survive on disk when the map is stored: the two steps
// that write the map files are checked one after the other against the damaged bytes.
TEST_F(ProgramMapsTest, EndingEditModeDeletedAPictureThatFailedToLoad)
{
    // "Parter"'s opaque plan does not decode (a copy cut short, a disk that did not answer).
    const QString pictureFile = QDir(folder()).filePath(mapFiles::opaquePictureFileName(1));
    const QByteArray damaged("BM cut short");
    {
        // The inner block closes the file, so the bytes are on disk before the program reads the
        // map.
        QFile f(pictureFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(damaged), damaged.size());
    }
    ASSERT_NO_FATAL_FAILURE(openOffline());
    // The damaged plan is reported once, by file name, and the map still gets its window.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(mapFiles::opaquePictureFileName(1)));
    MapWindow* w = program->maps().windowOf(1);
    ASSERT_NE(w, nullptr);
    w->show();

    // "Przesuń pod spód" and "&Koniec" each write the map files, the plan's file stays.
    ASSERT_TRUE(w->enterEditMode());
    // Selects the shape under the point; moveSelectedPartition() works on that selection, so the
    // kind is asserted first.
    w->prepareMenu(QPoint(50, 50));
    ASSERT_EQ(w->selected().kind, MapWindow::ShapeRef::Partition);
    w->moveSelectedPartition(false);
    // Checked before edit mode ends, so that a lost picture can be traced to this step and not to
    // the later one.
    EXPECT_EQ(systemFiles(folder()).value(mapFiles::opaquePictureFileName(1)), damaged);
    w->addZone(7, QPoint(100, 100));
    w->leaveEditMode();
    const QMap<QString, QByteArray> files = systemFiles(folder());
    EXPECT_EQ(files.value(mapFiles::opaquePictureFileName(1)), damaged);
    EXPECT_FALSE(files.contains(mapFiles::transparentPictureFileName(1)));
    // "Parter" starts with two zones, so three are expected once zone 7 is added.
    EXPECT_EQ(w->map().zones.size(), groundFloor().zones.size() + 1) << "the shapes are stored";
}

TEST_F(ProgramMapsTest, SavingPositionsStoresWhichMapsOpenWithTheSystem)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    // The windows are put in the opposite state to the stored marks, so both marks must change,
    // while the order and the numbers stay the same.
    p.maps().windowAt(0)->hide();
    p.maps().showAt(1);
    p.bar().menu().savePositions->trigger();
    EXPECT_EQ(storedEntries(folder()),
              (std::vector<MapEntry>{{"Piętro", 2, false}, {"Parter", 1, true}}));

    // The next opening shows what was stored.
    program.reset();
    // The second program reads the marks from disk, so only what was really stored can make
    // "Parter" open and "Piętro" stay closed.
    ASSERT_NO_FATAL_FAILURE(openOffline());
    EXPECT_EQ(visibleMaps(*program), QStringList{"Parter"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// The steps build on each other: the new map gets number 3 because 1 and 2 are taken, deleting
// "Parter" frees 1, and the automatic map then takes it.
TEST_F(ProgramMapsTest, TheMapsListAddsDeletesAndBuildsTheAutomaticMap)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    p.bar().menu().maps->trigger();
    MapsListWindow& list = mapsList();
    ASSERT_TRUE(list.isVisible());
    EXPECT_TRUE(list.autoButton()->isVisible()) << "user 253 works without a connection";

    // "Nowy": the named map joins the end of the list, its window opens in edit mode, the data
    // file lists it.
    newSystemName = QStringLiteral("Garaż");
    // The faked text question answers with newSystemName whatever is asked, so it supplies the
    // map's name here.
    list.newButton()->click();
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Parter", "Garaż"}));
    MapWindow* garage = p.maps().windowAt(2);
    ASSERT_NE(garage, nullptr);
    EXPECT_TRUE(garage->editing());
    EXPECT_TRUE(garage->isVisible());
    EXPECT_EQ(garage->map().number, 3);
    // The new map is on the screen but is stored as not opening with the system.
    EXPECT_EQ(storedEntries(folder()),
              (std::vector<MapEntry>{{"Piętro", 2, true}, {"Parter", 1, false}, {"Garaż", 3, false}}));
    EXPECT_EQ(actionTexts(p.bar().menu().preview), (QStringList{"Piętro", "Parter", "Garaż"}));
    // Leaving edit mode writes the new map's files into the system's folder.
    garage->addZone(7, QPoint(100, 100));
    garage->leaveEditMode();
    EXPECT_TRUE(mapFilesExist(folder(), 3));
    MapDocument garageOnDisk;
    // The number tells loadMap which files to read, so it is set before the call; the zones come
    // from disk and not from the window.
    garageOnDisk.number = 3;
    loadMap(folder(), garageOnDisk, static_cast<int>(p.workstation().model.layout().zoneCount));
    ASSERT_EQ(garageOnDisk.zones.size(), 1u);
    EXPECT_EQ(garageOnDisk.zones.front().zone, 7);

    // "Usuń" confirmed: the map's files and its window are gone, the list is shorter.
    answer = true;
    // Row 1 is "Parter", as the rows follow the list order.
    list.list()->setCurrentRow(1);
    list.deleteButton()->click();
    // value(0) gives an empty text when no question was asked, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(questions.value(0), QStringLiteral("Czy na pewno chcesz usunąć mapę:\n\"Parter\" ?"));
    EXPECT_FALSE(anyMapFileExists(folder(), 1));
    EXPECT_EQ(p.maps().windowOf(1), nullptr);
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Garaż"}));
    EXPECT_EQ(storedEntries(folder()), (std::vector<MapEntry>{{"Piętro", 2, true}, {"Garaż", 3, false}}));

    // "Auto": the automatic map takes the free number 1, its files are written and its window
    // shows what they hold.
    list.autoButton()->click();
    const QString automatic = mapList::automaticMapName();
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Garaż", automatic}));
    // The files of the old number 1 were just shown to be gone, so the ones found here belong to
    // the automatic map.
    EXPECT_TRUE(mapFilesExist(folder(), 1));
    const MapWindow* autoWindow = p.maps().windowOf(1);
    ASSERT_NE(autoWindow, nullptr);
    EXPECT_TRUE(autoWindow->isVisible());
    MapDocument onDisk;
    onDisk.number = 1;
    EXPECT_TRUE(loadMap(folder(), onDisk, static_cast<int>(p.workstation().model.layout().zoneCount)).clean());
    EXPECT_FALSE(onDisk.partitions.empty());
    // The window is compared with a separate reading of the files, which ties what is drawn to
    // what is stored.
    EXPECT_EQ(autoWindow->map().partitions, onDisk.partitions);
    EXPECT_EQ(autoWindow->map().zones, onDisk.zones);
    EXPECT_EQ(storedEntries(folder()),
              (std::vector<MapEntry>{{"Piętro", 2, true}, {"Garaż", 3, false}, {automatic, 1, false}}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(ProgramMapsTest, ExportThenImportThroughTheBarBringsTheMapsBack)
{
    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    const QString chosen = dir.filePath(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The archive is a folder inside the chosen one, with a path built from the system's name.
    const QString archive = systemArchive::archiveFolderPath(chosen, kSystemName);
    const QMap<QString, QByteArray> before = systemFiles(folder());
    ASSERT_TRUE(before.contains(mapFiles::zoneFileName(1)));

    answer = true;
    pickedFolder = chosen;
    p.bar().menu().exportMaps->trigger();
    EXPECT_EQ(questions, QStringList{systemArchive::exportQuestionText(kSystemName)});
    EXPECT_EQ(informations, QStringList{systemArchive::exportDoneText(archive)});
    // The comparison covers the data file as well as the map files, so the archive also holds the
    // list of maps.
    EXPECT_EQ(systemFiles(archive), systemFiles(folder()));

    // The system changes after the export: "Parter" is deleted.
    mapsList().list()->setCurrentRow(1);
    // The answer is still true from the export question, so this deletion is confirmed as well.
    mapsList().deleteButton()->click();
    ASSERT_EQ(p.mapWindowNames(), QStringList{"Piętro"});
    ASSERT_FALSE(anyMapFileExists(folder(), 1));

    informations.clear();
    // Export was given the parent folder, but import is given the archive folder itself.
    pickedFolder = archive;
    p.bar().menu().importMaps->trigger();
    EXPECT_EQ(informations, QStringList{systemArchive::importDoneText(kSystemName)});
    EXPECT_EQ(pickTitles, (QStringList{"Zapisz do:", "Importuj archiwum:"}));
    // The deleted files are back and the data file again lists both maps, which is what lets the
    // windows below be made anew.
    EXPECT_EQ(systemFiles(folder()), systemFiles(archive));
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Parter"}));
    ASSERT_NE(p.maps().windowOf(1), nullptr);
    EXPECT_EQ(p.maps().windowOf(1)->map().zones, groundFloor().zones);
    EXPECT_EQ(visibleMaps(p), QStringList{"Piętro"}) << "the maps marked so open again";
    EXPECT_EQ(actionTexts(p.bar().menu().preview), (QStringList{"Piętro", "Parter"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

    // No archive chosen: the operator is told, the open maps stay as they are.
    pickedFolder.reset();
    // With the folder dialog cancelled, the import ends with one message and must not touch the
    // open maps.
    p.bar().menu().importMaps->trigger();
    EXPECT_EQ(errors, QStringList{systemArchive::noArchiveText()});
    EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Parter"}));
    EXPECT_EQ(visibleMaps(p), QStringList{"Piętro"});
}

TEST_F(ProgramMapsTest, ADamagedMapFileOpensTheRestAndIsReportedOnce)
{
    const QString zoneFile = QDir(folder()).filePath(mapFiles::zoneFileName(groundFloor().number));
    QFile f(zoneFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // The file must hold exactly two records, one for each zone of "Parter"; both damaged versions
    // below are cut or changed by that size.
    ASSERT_EQ(whole.size(), static_cast<qsizetype>(2 * mapFiles::kZoneRecordSize));

    struct Case
    {
        const char* what;
        QByteArray contents;
    };
    // This copy keeps its full length, so the first record fails on its check while the second can
    // still be read.
    QByteArray badCheck = whole;
    badCheck[10] = static_cast<char>(badCheck[10] ^ 0x5A); // inside the first record, past its check
    const Case cases[] = {
        {"a record failing its check", badCheck},
        {"a file ending inside its second record", whole.left(mapFiles::kZoneRecordSize + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows expect the same single message, so the one from the row before must not
        // remain.
        errors.clear();
        // Truncating matters for the second row: its contents are shorter, and the end of the
        // previous file would otherwise complete the cut record.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.contents), c.contents.size());
        f.close();
        ASSERT_NO_FATAL_FAILURE(openOffline());
        Program& p = *program;
        EXPECT_EQ(p.mapWindowNames(), (QStringList{"Piętro", "Parter"}));
        ASSERT_NE(p.maps().windowOf(2), nullptr);
        ASSERT_NE(p.maps().windowOf(1), nullptr);
        EXPECT_EQ(p.maps().windowOf(2)->map().zones, upstairs().zones) << "the other map opens whole";
        // One zone is left in either case: the second record when the first fails its check, the
        // first when the second is cut after 100 bytes.
        EXPECT_EQ(p.maps().windowOf(1)->map().zones.size(), 1u) << "the undamaged record stays";
        EXPECT_EQ(p.maps().windowOf(1)->map().partitions, groundFloor().partitions);
        EXPECT_EQ(errors, QStringList{QStringLiteral("Mapa \"Parter\":\npominięto uszkodzone zapisy kształtów (1).")});
        // The program is released before the next pass rewrites the file and constructs another
        // one.
        program.reset();
    }
}

TEST_F(ProgramMapsTest, AnotherSystemReplacesTheMapsAndLeavesTheFirstSystemsListAlone)
{
    // "Magazyn" has a map of the same number as "Parter", with other shapes.
    const QString other = QStringLiteral("Magazyn");
    addSystem(other, QStringLiteral("Magazyn"));
    // It shares number 1 with "Parter" but holds zone 30 and no partitions, so a window kept from
    // the first system would be noticed.
    const MapDocument hall = mapDocument(1, QStringLiteral("Hala"), {}, {zoneShape(30, 10)});
    ASSERT_TRUE(storeMap(systemPath(other), hall).ok);
    writeEntries(systemPath(other), {{hall.name, 1, true}});

    ASSERT_NO_FATAL_FAILURE(openOffline());
    Program& p = *program;
    p.showSystemsDialog();
    ASSERT_TRUE(startFromDialog(kOffline, other));
    ticks(2);
    EXPECT_EQ(p.currentSystemFolder(), other);
    EXPECT_EQ(p.mapWindowNames(), QStringList{"Hala"});
    // Number 2 exists only in the first system, so its window has to be gone.
    EXPECT_EQ(p.maps().windowOf(2), nullptr);
    ASSERT_NE(p.maps().windowOf(1), nullptr);
    EXPECT_EQ(p.maps().windowOf(1)->map().zones, hall.zones) << "the map is read from the new system's folder";
    EXPECT_EQ(visibleMaps(p), QStringList{"Hala"});
    EXPECT_EQ(actionTexts(p.bar().menu().preview), QStringList{"Hala"});
    // Read from the first system's folder after the switch: its order, numbers and marks must be
    // those written in SetUp().
    EXPECT_EQ(storedEntries(folder()),
              (std::vector<MapEntry>{{"Piętro", 2, true}, {"Parter", 1, false}}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

} // namespace
