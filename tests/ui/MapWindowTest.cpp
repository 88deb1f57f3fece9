// The map window on the offscreen platform, in virtual time: what the plan shows of the live
// state, drawing a polygon, links, entering edit mode and the menu's entries.
#include "MapWindow.h"

#include "LiveState.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace tolvex {
namespace {

// Partition n's name starts at partitionTable + (n - 1) * 32 + 16, so partition 2's name is at
// offset 48.
constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr std::uint32_t kPartitionNameOffset = 16;

// Vertices are relative to left and top, with the smallest coordinate at 2. rectangleRoom(1, 10,
// 10, 100, 60) therefore has its corners at (12, 12) and (112, 72) on the plan; the points and
// rectangles in the tests are worked out from that.
PartitionShape rectangleRoom(int partition, int left, int top, int width, int height)
{
    PartitionShape s;
    s.left = left;
    s.top = top;
    s.tag = mapTag::withNumber(0, partition);
    s.vertices = {QPoint(2, 2), QPoint(2 + width, 2), QPoint(2 + width, 2 + height), QPoint(2, 2 + height)};
    return s;
}

// How many pixels of the rectangle have exactly this colour.
int pixelsOf(const QImage& image, const QRect& area, std::uint32_t bbggrr)
{
    // The table's colour is turned into Qt's channel order first. The mask below drops the alpha
    // byte, so only red, green and blue decide a match.
    const QRgb wanted = mapColour(bbggrr).rgb();
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=.
    // QRect(21, 101, 28, 28) covers x 21 to 48, 784 pixels in all.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0x00FFFFFFu) == (wanted & 0x00FFFFFFu)) ++count;
    return count;
}

// Builds a window over a small house: two rooms, zone 3 and two links. The hooks and dialogs
// record what the window asks for, so a test drives the window by plan points and then reads
// commands, opened, stored and errors.
class MapWindowFixture : public ::testing::Test
{
protected:
    MapWindowFixture()
    {
        // Longer than captions show: the caption tests expect only the first 16 characters, "Dom
        // Kowalskich n".
        model.writeText(workstation::kSystemName, workstation::kSystemNameWidth,
                        u"Dom Kowalskich nad jeziorem");
        const PanelLayout& l = model.layout();
        model.writeText(l.partitionTable + kPartitionNameOffset, SystemModel::kNameWidth, u"Parter");
        model.writeText(l.partitionTable + kPartitionRecordSize + kPartitionNameOffset,
                        SystemModel::kNameWidth, u"Piętro");
        // Zone names lie 16 bytes apart and count from 0, so zone 3 is at 2 * 16 = 32.
        model.writeText(l.zoneNames + 2 * 16, SystemModel::kNameWidth, u"Salon");
        // Zone 3 belongs to partition 1, zone 4 to partition 2.
        model.image()[l.zonePartition + 2] = 0;
        // Index and value both count from 0: byte 3 is zone 4 and value 1 is partition 2.
        model.image()[l.zonePartition + 3] = 1;

        map.number = 1;
        map.name = QStringLiteral("Parter domu");
        // The rooms cover x 12 to 112 and x 152 to 252, both y 12 to 72, which leaves a gap where
        // a wall can be drawn.
        map.partitions = {rectangleRoom(1, 10, 10, 100, 60), rectangleRoom(2, 150, 10, 100, 60)};
        ZoneShape zone;
        zone.zone = 3;
        zone.left = 20;
        zone.top = 100;
        zone.width = 30;
        zone.height = 30;
        // The two 3s differ: the shifted one is the form of the symbol, the last one is the zone
        // number.
        zone.tag = mapTag::withNumber(mapTag::kZone | (3u << mapTag::kFormShift), 3);
        map.zones = {zone};
        LinkShape link;
        link.left = 300;
        link.top = 100;
        link.tag = mapTag::withNumber(mapTag::kLink | mapTag::kFilled, 2);
        LinkShape farLink = link;
        farLink.left = 300;
        farLink.top = 200;
        // Target 5 lies beyond the 2 maps that the mapCount hook reports, so this link must lead
        // nowhere.
        farLink.tag = mapTag::withNumber(mapTag::kLink | mapTag::kFilled, 5);
        map.links = {link, farLink};

        MapWindow::Hooks hooks;
        // The hooks capture the fixture, so a test can change offline or user later and the window
        // sees the new value at its next call, without another setHooks().
        hooks.offline = [this] { return offline; };
        hooks.command = [this](MapCommand c, int n, const QString& title) {
            commands.emplace_back(c, n, title);
        };
        hooks.identifyOperator = [this] { return user; };
        hooks.mapCount = [] { return 2; };
        hooks.mapName = [](int position) { return QStringLiteral("Mapa %1").arg(position); };
        hooks.openMap = [this](int position) { opened.push_back(position); };
        // An empty string means the map was stored; other text is the error to show.
        hooks.storeMap = [this](const MapDocument& m) {
            stored.push_back(m);
            return QString();
        };
        // Plays the part of the map's file: the last stored map, or the initial one while nothing
        // has been stored.
        hooks.reloadMap = [this]() -> std::optional<MapDocument> {
            return stored.empty() ? map : stored.back();
        };
        window.setHooks(hooks);
        DialogServices dialogs;
        // Errors and information go into one list, so an empty list proves that neither was shown.
        dialogs.error = [this](QWidget*, const QString& text) { errors.push_back(text); };
        dialogs.information = [this](QWidget*, const QString& text) { errors.push_back(text); };
        window.setDialogs(dialogs);
        window.setMap(map);
        window.resize(500, 400);
    }

    // Separators and hidden actions are skipped, so a position in this list can differ from the
    // position in menu()->actions().
    std::vector<QString> shownEntries() const
    {
        std::vector<QString> texts;
        for (QAction* a : window.menu()->actions())
            if (!a->isSeparator() && a->isVisible()) texts.push_back(a->text());
        return texts;
    }

    // Goes straight to the window's handlers in plan coordinates, with no widget event and no move
    // between press and release. ThePlanWidgetPassesTheMouseOn covers the way through the widget.
    void click(QPoint p)
    {
        window.planPress(p, Qt::LeftButton);
        window.planRelease(p, Qt::LeftButton);
    }

    // Members are constructed in the order they are declared: timers, model and live must stay
    // before window, which is built from them, and model before live.
    VirtualTimerService timers;
    SystemModel model;
    LiveState live{model};
    MapWindow window{model, live, timers};
    // Tests that change the picture, colours or shapes here hand the map to the window again with
    // setMap().
    MapDocument map;
    bool offline = false;
    // The operator that identification yields; nullopt means it was cancelled.
    std::optional<int> user = 241;
    std::vector<std::tuple<MapCommand, int, QString>> commands;
    std::vector<int> opened;
    std::vector<MapDocument> stored;
    std::vector<QString> errors;
};

// The flags are set first and take effect at the next refresh. Advancing by exactly kRefreshMs
// runs one refresh, so each step of the blinking can be checked by itself.
TEST_F(MapWindowFixture, ThePlanShowsTheLiveStateAndBlinksAZoneInAlarm)
{
    // A see-through picture: white lets the partitions show, its black wall stays on top.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(60, 0, 4, 300), Qt::black);
    map.picture = picture;
    map.pictureTransparent = true;
    window.setMap(map);

    live.setZoneFlag(3, ZoneFlag::Alarm, true);
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarm, true);
    live.setPartitionFlag(2, PartitionFlag::Arming, true);
    window.show();
    const MapColours& c = map.colours;
    // The zone is 30 x 30 at (20, 100); one pixel is left off on each side to keep its frame out
    // of the counts.
    const QRect zoneArea(21, 101, 28, 28);
    // Ends at x 53, before the wall at x 60 to 63, so that the whole area can be required to have
    // the alarm colour.
    const QRect room1(14, 14, 40, 50);
    const QRect room2(155, 15, 90, 50);

    timers.advanceBy(MapWindow::kRefreshMs);
    QImage plan = window.renderPlan();
    EXPECT_GT(pixelsOf(plan, zoneArea, c[MapColour::ZoneAlarm]), 0);
    EXPECT_EQ(pixelsOf(plan, zoneArea, c[MapColour::ZoneQuiet]), 0);
    EXPECT_EQ(pixelsOf(plan, room1, c[MapColour::PartitionAlarm]), room1.width() * room1.height());
    // This point is inside room 1 and on the wall: the picture's dark pixels must cover the
    // partition's fill.
    EXPECT_EQ(plan.pixelColor(61, 30), QColor(Qt::black));
    // Arming: the exit colour, cross-hatched over the background.
    EXPECT_GT(pixelsOf(plan, room2, c[MapColour::PartitionExit]), 0);
    EXPECT_GT(pixelsOf(plan, room2, c[MapColour::Background]), 0);
    EXPECT_EQ(pixelsOf(plan, room2, c[MapColour::PartitionOff]), 0);

    // The second refresh is the other half of the blink, in which the zone has its quiet colour.
    timers.advanceBy(MapWindow::kRefreshMs);
    plan = window.renderPlan();
    EXPECT_EQ(pixelsOf(plan, zoneArea, c[MapColour::ZoneAlarm]), 0);
    EXPECT_GT(pixelsOf(plan, zoneArea, c[MapColour::ZoneQuiet]), 0);

    // The alarm turns into its memory: steady.
    live.setZoneFlag(3, ZoneFlag::Alarm, false);
    live.setZoneFlag(3, ZoneFlag::AlarmMemory, true);
    // Two refreshes cover both halves of the blink. All 784 pixels must keep the memory colour in
    // each, which a blinking zone would fail.
    for (int tick = 0; tick < 2; ++tick) {
        timers.advanceBy(MapWindow::kRefreshMs);
        EXPECT_EQ(pixelsOf(window.renderPlan(), zoneArea, c[MapColour::ZoneAlarmMemory]),
                  zoneArea.width() * zoneArea.height());
    }
}

// Draws the same state on a see-through and on an opaque plan. Both must show partition 1 filled
// with the alarm colour and partition 2 hatched; only what shows between the hatch lines differs.
TEST_F(MapWindowFixture, APartitionOnAnOpaquePlanNeverShowedItsColour)
{
    // Partition 1 in alarm, armed, with alarm memory; partition 2 at rest (hatched). The plan has
    // white paper and a black wall between the rooms; the background is blue, so that the paper
    // of an opaque plan can be told from the background that shows through a see-through one.
    live.setPartitionFlag(1, PartitionFlag::Armed, true);
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarm, true);
    // Three flags at once check the precedence: the alarm colour must win over armed and alarm
    // memory.
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarmMemory, true);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(128, 0, 4, 300), Qt::black);
    map.picture = picture;
    // Colours are 0x00BBGGRR, so this is pure blue.
    map.colours[MapColour::Background] = 0x00FF0000;
    const MapColours& c = map.colours;
    const QRect alarmed(14, 14, 90, 50);
    const QRect resting(155, 15, 90, 50);

    // Pairs the kind of plan with the colour expected between the hatch lines: the background
    // through a see-through plan, the white paper on an opaque one.
    const std::pair<bool, std::uint32_t> kinds[] = {{true, c[MapColour::Background]}, {false, 0x00FFFFFF}};
    for (const auto& [transparent, showingThrough] : kinds) {
        SCOPED_TRACE(transparent ? "transparent plan" : "opaque plan");
        map.pictureTransparent = transparent;
        window.setMap(map);
        window.show();
        timers.advanceBy(MapWindow::kRefreshMs);
        const QImage plan = window.renderPlan();
        EXPECT_EQ(pixelsOf(plan, alarmed, c[MapColour::PartitionAlarm]), alarmed.width() * alarmed.height());
        // A hatch is thin lines, so the limits are loose: of 90 * 50 = 4500 pixels, more than 225
        // must have the partition's colour and more than 2250 what lies beneath.
        EXPECT_GT(pixelsOf(plan, resting, c[MapColour::PartitionOff]),
                  resting.width() * resting.height() / 20);
        EXPECT_GT(pixelsOf(plan, resting, showingThrough), resting.width() * resting.height() / 2);
        EXPECT_EQ(plan.pixelColor(129, 40), QColor(Qt::black)) << "the wall between the rooms";
        window.hide();
    }
}

TEST_F(MapWindowFixture, HiddenOrEditingWindowsDoNotFollowTheState)
{
    live.setZoneFlag(3, ZoneFlag::Violated, true);
    timers.advanceBy(MapWindow::kRefreshMs);
    // zoneColour() takes the position in the map's zone list, not the zone number: 0 is zone 3. A
    // refresh interval has passed, yet the hidden window still has the quiet colour.
    EXPECT_EQ(window.zoneColour(0), map.colours[MapColour::ZoneQuiet]);
    window.show();
    timers.advanceBy(MapWindow::kRefreshMs);
    EXPECT_EQ(window.zoneColour(0), map.colours[MapColour::ZoneViolated]);
}

// Moves without a button are hovering. The caption is the system name, the map name and, over a
// partition, its name and state; the tool tip follows the same shape.
TEST_F(MapWindowFixture, CaptionAndHints)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dom Kowalskich n - Parter domu"));
    live.setPartitionFlag(1, PartitionFlag::Armed, true);
    window.planMove(QPoint(40, 40), Qt::NoButton);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dom Kowalskich n - Parter domu : 1: Parter - czuwa. "));
    EXPECT_EQ(window.plan()->toolTip(), QStringLiteral("1: Parter - \nczuwa. "));
    window.planMove(QPoint(310, 110), Qt::NoButton);
    // The link leads to map 2, and the mapName hook turns that number into this text.
    EXPECT_EQ(window.plan()->toolTip(), QStringLiteral("Mapa 2"));
    window.planMove(QPoint(480, 390), Qt::NoButton);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dom Kowalskich n - Parter domu"));
    EXPECT_TRUE(window.plan()->toolTip().isEmpty());

    // A system name of blanks only counts as none: the caption must drop the separator along with
    // it.
    model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, u"  ");
    window.planMove(QPoint(480, 390), Qt::NoButton);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Parter domu"));
}

TEST_F(MapWindowFixture, LinksOpenTheirTargetOnlyWhenTheListHasIt)
{
    window.show();
    // Press and release are sent separately here, because the pressed look exists only between
    // them. In 0x00BBGGRR the value 0x0000FFFF is full green and red, that is yellow.
    window.planPress(QPoint(320, 120), Qt::LeftButton);
    // Pressed and filled: yellow until released.
    EXPECT_GT(pixelsOf(window.renderPlan(), QRect(330, 120, 40, 20), 0x0000FFFF), 0);
    window.planRelease(QPoint(320, 120), Qt::LeftButton);
    EXPECT_EQ(pixelsOf(window.renderPlan(), QRect(330, 120, 40, 20), 0x0000FFFF), 0);
    EXPECT_EQ(opened, std::vector<int>{2});

    click(QPoint(320, 220)); // target 5 of 2 maps
    // The list still holds only the first link's target; the second click added nothing.
    EXPECT_EQ(opened, std::vector<int>{2});
}

TEST_F(MapWindowFixture, ThePlanWidgetPassesTheMouseOn)
{
    window.show();
    QWidget* plan = window.plan();
    QTest::mouseClick(plan, Qt::LeftButton, Qt::NoModifier, QPoint(320, 120));
    EXPECT_EQ(opened, std::vector<int>{2});

    live.setPartitionFlag(1, PartitionFlag::Armed, true);
    QTest::mouseClick(plan, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    // mouseClick() has already returned, so the menu has to open without blocking. A menu run with
    // exec() would hold the test here until it was closed.
    EXPECT_TRUE(window.menu()->isVisible());
    EXPECT_EQ(window.menu()->defaultAction()->text(), QStringLiteral("Wyłącz czuwanie"));
    window.menu()->close();
}

// prepareMenu() sets the menu up for the shape at a point without opening it, so entries can be
// read and triggered directly. Each change of state needs a new call before the menu is read
// again.
TEST_F(MapWindowFixture, MenuEntriesFollowTheStateOfTheShape)
{
    using Entries = std::vector<QString>;
    const QString keypad = QStringLiteral("Manipulator");
    const QString edit = QStringLiteral("Edycja mapy");
    const QString save = QStringLiteral("Zapisz rozmiary/położenie");

    window.prepareMenu(QPoint(40, 40));
    EXPECT_EQ(shownEntries(), (Entries{QStringLiteral("Załącz czuwanie"), keypad, edit, save}));
    EXPECT_EQ(window.menu()->defaultAction()->text(), QStringLiteral("Załącz czuwanie"));

    live.setPartitionFlag(1, PartitionFlag::Armed, true);
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarmMemory, true);
    window.prepareMenu(QPoint(40, 40));
    EXPECT_EQ(shownEntries(), (Entries{QStringLiteral("Skasuj alarm"), QStringLiteral("Wyłącz czuwanie"),
                                       keypad, edit, save}));
    // The index counts all actions, hidden ones and separators too: the disarm entry is at 2 here
    // although it is second in the shown list.
    window.menu()->actions().at(2)->trigger();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::make_tuple(MapCommand::Disarm, 1, QStringLiteral("Wyłącz czuwanie")));

    // The zone's partition is armed: no zone commands; once it rests, the bypass toggles.
    window.prepareMenu(QPoint(30, 110));
    // (30, 110) is on zone 3. The armed flag is set on partition 1 only, so the window has to find
    // the zone's partition through the model.
    EXPECT_EQ(shownEntries(), (Entries{keypad, edit, save}));
    EXPECT_EQ(window.menu()->defaultAction(), nullptr);
    live.setPartitionFlag(1, PartitionFlag::Armed, false);
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarmMemory, false);
    live.setZoneFlag(3, ZoneFlag::Bypassed, true);
    window.prepareMenu(QPoint(30, 110));
    EXPECT_EQ(shownEntries(), (Entries{QStringLiteral("Odblokuj czujkę"), keypad, edit, save}));
    window.menu()->defaultAction()->trigger();
    // For a zone's entry the number passed on is the zone, not its partition.
    EXPECT_EQ(commands.back(), std::make_tuple(MapCommand::Unbypass, 3, QStringLiteral("Odblokuj czujkę")));

    // Without a connection the panel cannot be commanded.
    offline = true;
    window.prepareMenu(QPoint(40, 40));
    // Partition 1 is at rest again and would offer arming; offline, the keypad, editing and saving
    // entries remain.
    EXPECT_EQ(shownEntries(), (Entries{keypad, edit, save}));
}

TEST_F(MapWindowFixture, OnlyAdministratorsAndServiceMayEdit)
{
    // Cancelling the identification refuses the edit mode silently, while an operator without the
    // right gets a message.
    user = std::nullopt; // cancelled
    EXPECT_FALSE(window.enterEditMode());
    EXPECT_TRUE(errors.empty());

    user = 12;
    EXPECT_FALSE(window.enterEditMode());
    EXPECT_EQ(errors, std::vector<QString>{MapWindow::kNoEditRights});
    // The window is not shown in this test, so isVisible() would be false in both cases.
    // isVisibleTo() tells whether the tool bar would appear with the window.
    EXPECT_FALSE(window.toolBar()->isVisibleTo(&window));

    user = 255;
    EXPECT_TRUE(window.enterEditMode());
    EXPECT_TRUE(window.toolBar()->isVisibleTo(&window));
    EXPECT_EQ(window.helpTopic(), MapWindow::kEditHelpTopic);
    window.prepareMenu(QPoint(40, 40));
    std::vector<QString> texts = shownEntries();
    EXPECT_EQ(texts.front(), QStringLiteral("Właściwości"));
    EXPECT_EQ(window.menu()->defaultAction()->text(), QStringLiteral("Właściwości"));
    EXPECT_EQ(texts.back(), QStringLiteral("Przesuń na wierzch"));

    // Leaving stores the map once.
    window.leaveEditMode();
    EXPECT_FALSE(window.editing());
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(MapWindowFixture, AMapThatCannotBeWrittenKeepsItsEdits)
{
    offline = true;
    MapWindow::Hooks hooks;
    hooks.offline = [] { return true; };
    hooks.storeMap = [](const MapDocument&) { return QStringLiteral("Nie udało się utworzyć pliku."); };
    // Returns the map with its single zone. The two zones expected at the end prove that a failed
    // store does not replace the edits with this one.
    hooks.reloadMap = [this]() -> std::optional<MapDocument> { return map; };
    window.setHooks(hooks);
    ASSERT_TRUE(window.enterEditMode());
    window.addZone(3, QPoint(200, 200));
    window.leaveEditMode();
    EXPECT_FALSE(window.editing());
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Nie udało się utworzyć pliku.")});
    EXPECT_EQ(window.map().zones.size(), 2u);
}

// Clicks add vertices until one lands close to the first. The finished shape is then dragged and
// the drag undone, which checks that a whole drag is one step.
TEST_F(MapWindowFixture, DrawingAPolygonEndsOnItsFirstVertex)
{
    offline = true;
    ASSERT_TRUE(window.enterEditMode());
    window.startPartition(3);
    ASSERT_TRUE(window.drawingPolygon());

    click(QPoint(50, 150));
    // A vertex being placed follows the pointer until the button is released.
    window.planPress(QPoint(150, 150), Qt::LeftButton);
    window.planMove(QPoint(160, 155), Qt::LeftButton);
    window.planRelease(QPoint(160, 155), Qt::LeftButton);
    click(QPoint(160, 220));
    // Near, but not on, the first vertex closes it.
    click(QPoint(53, 147));
    // (53, 147) is 3 pixels from (50, 150) in each direction: close enough to end the drawing, and
    // it adds no vertex of its own.
    EXPECT_FALSE(window.drawingPolygon());

    const PartitionShape& s = window.map().partitions.back();
    EXPECT_EQ(s.partition(), 3);
    // The smallest x and y, 50 and 150, must end up at 2, so left is 48 and top 148. The second
    // vertex, released at (160, 155), becomes (112, 7).
    EXPECT_EQ(QPoint(s.left, s.top), QPoint(48, 148));
    EXPECT_EQ(s.vertices, (std::vector<QPoint>{QPoint(2, 2), QPoint(112, 7), QPoint(112, 72)}));

    // The closed polygon is a shape now: dragging inside moves it, never above or left of 0.
    window.planPress(QPoint(100, 170), Qt::LeftButton);
    // The drag is 100 to the left and 170 up, which would put the shape at (-52, -22); both
    // coordinates stop at 0.
    window.planMove(QPoint(0, 0), Qt::LeftButton);
    window.planRelease(QPoint(0, 0), Qt::LeftButton);
    EXPECT_EQ(QPoint(window.map().partitions.back().left, window.map().partitions.back().top), QPoint(0, 0));
    // A click that moves nothing is no step to undo.
    click(QPoint(30, 110));
    // The click before this selected without moving. Had it been recorded, this undo would use up
    // that empty step and leave the shape at (0, 0).
    ASSERT_TRUE(window.undo());
    EXPECT_EQ(QPoint(window.map().partitions.back().left, window.map().partitions.back().top),
              QPoint(48, 148));
}

TEST_F(MapWindowFixture, NewShapesAndTheirGrips)
{
    offline = true;
    ASSERT_TRUE(window.enterEditMode());

    window.addZone(3, QPoint(100, 10));
    const ZoneShape& z = window.map().zones.back();
    // New shapes go 25 pixels left of and above the point: x 100 gives 75. For y, 10 - 25 would be
    // above the plan, and the expected top is 10 itself, not 0.
    EXPECT_EQ(QRect(z.left, z.top, z.width, z.height), QRect(75, 10, 20, 20));
    EXPECT_EQ(z.tag, mapTag::withNumber(mapTag::kNewZoneLow, 3));
    EXPECT_EQ(z.text, QStringLiteral("3: Salon"));

    window.addLink(2, QPoint(40, 400));
    const LinkShape& l = window.map().links.back();
    EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(15, 375, 120, 60));
    // The number sits above the low 16 bits, hence 2 * 65536; the low half holds the kind and
    // form.
    EXPECT_EQ(l.tag, 0x8000u + 2u * 65536u + 1u);
    EXPECT_EQ(l.hint, QStringLiteral("Mapa 2"));

    // Dragging the bottom-right corner resizes, never below 3 × 3.
    window.planPress(QPoint(133, 433), Qt::LeftButton);
    // The link spans (15, 375) to (135, 435), so the press was 2 pixels inside its corner. The
    // pointer ends far above and left of the link, where only the minimum size is left.
    window.planMove(QPoint(0, 0), Qt::LeftButton);
    window.planRelease(QPoint(0, 0), Qt::LeftButton);
    EXPECT_EQ(QSize(window.map().links.back().width, window.map().links.back().height), QSize(3, 3));

    // Dragging a vertex moves it and the polygon is renormalised.
    window.planPress(QPoint(12, 12), Qt::LeftButton);
    window.planMove(QPoint(2, 5), Qt::LeftButton);
    window.planRelease(QPoint(2, 5), Qt::LeftButton);
    const PartitionShape& room = window.map().partitions.front();
    // The dragged corner is now at (2, 5) on the plan, the smallest x and y, so left is 0 and top
    // 3. The neighbour at (112, 12) has not moved on the plan but becomes (112, 9) relative to the
    // new origin.
    EXPECT_EQ(QPoint(room.left, room.top), QPoint(0, 3));
    EXPECT_EQ(room.vertices.front(), QPoint(2, 2));
    EXPECT_EQ(room.vertices[1], QPoint(112, 9));

    // The selection is the shape grabbed last, partition 1, so partition 2 remains.
    window.deleteSelected();
    EXPECT_EQ(window.map().partitions.size(), 1u);
    EXPECT_EQ(window.map().partitions.front().partition(), 2);
}

TEST_F(MapWindowFixture, HoveringInEditModeHighlightsThePartitionGroup)
{
    ZoneShape other = map.zones.front();
    other.zone = 4; // partition 2
    other.left = 200;
    map.zones.push_back(other);
    // The frame's default is the highlight colour itself.
    map.colours[MapColour::Frame] = 0x00FF0000;
    window.setMap(map);
    offline = true;
    ASSERT_TRUE(window.enterEditMode());
    const QRect zone3(21, 101, 28, 28);
    const QRect zone4(201, 101, 28, 28);

    window.planMove(QPoint(40, 40), Qt::NoButton); // over partition 1
    QImage plan = window.renderPlan();
    EXPECT_GT(pixelsOf(plan, zone3, kMapHighlightColour), 0);
    EXPECT_EQ(pixelsOf(plan, zone4, kMapHighlightColour), 0);
    // The partition's outline and vertex markers in the highlight colour.
    EXPECT_GT(pixelsOf(plan, QRect(10, 10, 5, 5), kMapHighlightColour), 0);

    window.planMove(QPoint(210, 110), Qt::NoButton); // over zone 4: partition 2 and zone 4
    plan = window.renderPlan();
    EXPECT_EQ(pixelsOf(plan, zone3, kMapHighlightColour), 0);
    EXPECT_GT(pixelsOf(plan, zone4, kMapHighlightColour), 0);
    EXPECT_GT(pixelsOf(plan, QRect(150, 10, 5, 5), kMapHighlightColour), 0);
    EXPECT_EQ(pixelsOf(plan, QRect(10, 10, 5, 5), kMapHighlightColour), 0);
}

TEST_F(MapWindowFixture, PropertiesOrderAndName)
{
    offline = true;
    MapWindow::Hooks hooks;
    window.setHooks({});
    hooks.offline = [] { return true; };
    // Stands in for the zone dialog: it changes the shape in place and returns true for accepted.
    hooks.editZone = [](ZoneShape& z) {
        z.tag = mapTag::withNumber(mapTag::kZone | mapTag::kTriangleDown, z.zone);
        z.width = 40;
        z.height = 30;
        return true;
    };
    hooks.storeMap = [this](const MapDocument& m) {
        stored.push_back(m);
        return QString();
    };
    window.setHooks(hooks);
    ASSERT_TRUE(window.enterEditMode());

    // The zone dialog's last settings shape the next new zone.
    window.prepareMenu(QPoint(30, 110));
    // Works on the shape that prepareMenu() selected at the point, so that call has to come first.
    window.editSelectedProperties();
    EXPECT_EQ(window.map().zones.front().tag, mapTag::withNumber(mapTag::kZone | mapTag::kTriangleDown, 3));
    window.addZone(3, QPoint(300, 300));
    // The mask removes the zone number and leaves kind and form, which must be the dialog's and
    // not those of a first new zone.
    EXPECT_EQ(window.map().zones.back().tag & 0xFFFFu, mapTag::kZone | mapTag::kTriangleDown);
    EXPECT_EQ(QSize(window.map().zones.back().width, window.map().zones.back().height), QSize(40, 30));

    // Partition 1 to the top of the drawing order: the map is stored at once.
    window.prepareMenu(QPoint(40, 40));
    window.moveSelectedPartition(true);
    // Exactly one: the property change and the new zone before it were not stored, only the change
    // of order.
    ASSERT_EQ(stored.size(), 1u);
    // Shapes later in the list are drawn over earlier ones, so the top is the back of the vector.
    EXPECT_EQ(stored.back().partitions.back().partition(), 1);
    EXPECT_EQ(window.map().partitions.front().partition(), 2);

    // An empty name is refused.
    DialogServices dialogs;
    dialogs.error = [this](QWidget*, const QString& text) { errors.push_back(text); };
    // An empty text that was confirmed, which differs from nullopt. The lambda captures typed by
    // reference, so assigning a new value changes the next answer.
    std::optional<QString> typed = QString();
    dialogs.askText = [&typed](QWidget*, const QString&, const QString&) { return typed; };
    window.setDialogs(dialogs);
    window.renameMap();
    EXPECT_EQ(errors, std::vector<QString>{MapWindow::kNoMapName});
    typed = QStringLiteral("Piwnica");
    window.renameMap();
    EXPECT_EQ(window.map().name, QStringLiteral("Piwnica"));
    // The caption has the new name at once, without a mouse move or a refresh.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dom Kowalskich n - Piwnica"));
}

} // namespace
} // namespace tolvex
