/*
 * Walks the program through a fixed list of steps and saves pictures of its windows. The
 * constructor only builds the list; start() arms a timer, and next() runs one step per timer shot
 * until the list is used up. A step usually saves the view that the step before it opened, closes
 * it and opens the next one, so the order of the list matters. The example views write directly
 * into the workstation's model, live state, troubles and user table, and later views build on what
 * earlier ones left there.
 */
#include "ScreenshotTour.h"

#include "Program.h"
#include "MainBar.h"
#include "ConnectionSettingsDialog.h"
#include "AboutWindow.h"
#include "SystemsDialog.h"
#include "AlarmWindow.h"
#include "EventArchive.h"
#include "EventFilterWindow.h"
#include "CardWindow.h"
#include "EventListWindow.h"
#include "MapFiles.h"
#include "MapWindow.h"
#include "MapWindows.h"
#include "PanelLayout.h"
#include "UserWindow.h"
#include "ServiceOptionsDialog.h"
#include "TroublesWindow.h"
#include "Workstation.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <tuple>
#include <QToolButton>

namespace tolvex {

namespace {
// Wait between two steps, during which the event loop can show and paint the window that the next
// step grabs.
constexpr int kDrawPauseMs = 400;
}

ScreenshotTour::ScreenshotTour(Program& program, QString folder, QObject* parent)
    : QObject(parent), program_(program), folder_(std::move(folder))
{
    MainBar& bar = program_.bar();
    // The steps run long after the constructor returns. Capturing bar by reference is still valid
    // then, because it refers to the program's own bar, which has to outlive the tour.
    steps_ = {
        [this] { program_.splash().showSplash(); },
        [this] {
            save(&program_.splash(), QStringLiteral("splash"));
            program_.splash().close();
            program_.bar().show();
        },
        [this, &bar] {
            save(&bar, QStringLiteral("bar"));
            bar.popupMainMenu(bar.picture()->mapToGlobal(MainBar::kF10MenuPoint));
        },
        [this, &bar] {
            save(bar.mainMenu(), QStringLiteral("menu"));
            // The main menu must still be open here: the submenu is placed at the top right corner
            // of its entry's row. popup() returns at once, unlike exec(), so the step can end and
            // the pause can run.
            bar.mainMenu()->setActiveAction(bar.menu().configuration->menuAction());
            bar.menu().configuration->popup(bar.mainMenu()->mapToGlobal(
                bar.mainMenu()->actionGeometry(bar.menu().configuration->menuAction()).topRight()));
        },
        [this, &bar] {
            save(bar.menu().configuration, QStringLiteral("menu-konfiguracja"));
            bar.menu().configuration->close();
            bar.mainMenu()->close();
            bar.toolButtonCom()->menu()->popup(
                bar.toolButtonCom()->mapToGlobal(QPoint(MainBar::kButtonSize, 0)));
        },
        [this, &bar] {
            save(bar.toolButtonCom()->menu(), QStringLiteral("link-menu"));
            bar.toolButtonCom()->menu()->close();
            program_.showSystemsDialog();
        },
        [this] {
            save(&program_.systemsDialog(), QStringLiteral("systems-dialog"));
            program_.systemsDialog().openSettings();
        },
    };
    // Two steps per tab, so that a pause lies between switching and saving. The index is captured
    // by value because the loop is over when the steps run; tab 0 is saved as
    // connection-settings-1.
    for (int tab = 0; tab < 3; ++tab) {
        steps_.push_back([this, tab] {
            ConnectionSettingsDialog& konf = program_.connectionSettings();
            if (auto* pages = konf.findChild<QTabWidget*>()) pages->setCurrentIndex(tab);
        });
        steps_.push_back([this, tab] {
            save(&program_.connectionSettings(), QStringLiteral("connection-settings-%1").arg(tab + 1));
        });
    }
    steps_.push_back([this] {
        program_.connectionSettings().hide();
        program_.systemsDialog().hide();
        showAlarmExample();
    });
    steps_.push_back([this] {
        save(&program_.alarmWindow(), QStringLiteral("alarm-window"));
        program_.alarmWindow().close();
        showTroublesExample();
    });
    steps_.push_back([this] { save(&program_.troublesWindow(), QStringLiteral("troubles-window")); });
    steps_.push_back([this] {
        program_.troublesWindow().close();
        showEventsExample();
    });
    // Saves the plain list first, then ticks the colours box for the picture the next step takes
    // of the same window.
    steps_.push_back([this] {
        auto* list = qobject_cast<EventListWindow*>(program_.window(WindowId::Events));
        save(list, QStringLiteral("event-list"));
        if (list != nullptr) list->coloursBox()->setChecked(true);
    });
    steps_.push_back([this] {
        auto* list = qobject_cast<EventListWindow*>(program_.window(WindowId::Events));
        save(list, QStringLiteral("event-list-colours"));
        if (list != nullptr) list->selectButton()->click();
    });
    // The filter picture was prepared by the click in the step before. Both event windows are
    // closed here so that they do not cover the service options in the whole-screen pictures.
    steps_.push_back([this] {
        save(program_.window(WindowId::EventFilter), QStringLiteral("event-filter"));
        program_.window(WindowId::EventFilter)->close();
        program_.window(WindowId::Events)->close();
        program_.window(WindowId::ServiceOptions)->show();
    });
    steps_.push_back([this] {
        QWidget* options = program_.window(WindowId::ServiceOptions);
        save(options, QStringLiteral("service-options-1"));
        if (auto* dialog = qobject_cast<ServiceOptionsDialog*>(options)) dialog->pages()->setCurrentIndex(1);
    });
    // The step before saved the first page and switched to index 1, so this picture shows the
    // second page.
    steps_.push_back([this] {
        QWidget* options = program_.window(WindowId::ServiceOptions);
        save(options, QStringLiteral("service-options-2"));
        options->hide();
        showUsersExample();
    });
    steps_.push_back([this] {
        save(&program_.userWindow(), QStringLiteral("user-window"));
        // As "Karta" opens it for the user on display.
        if (auto* cards = qobject_cast<CardWindow*>(program_.window(WindowId::Cards))) cards->showFor(kProximityCards);
    });
    steps_.push_back([this] {
        save(program_.window(WindowId::Cards), QStringLiteral("card-window"));
        program_.window(WindowId::Cards)->close();
        program_.userWindow().close();
        showMapExample(true);
    });
    steps_.push_back([this] {
        save(program_.maps().windowAt(0), QStringLiteral("map-edit"));
        showMapExample(false);
    });
    // Two pictures a refresh apart: the zone in alarm blinks.
    steps_.push_back([this] { save(program_.maps().windowAt(0), QStringLiteral("map-alarm")); });
    steps_.push_back([this] {
        program_.maps().windowAt(0)->refreshState();
        save(program_.maps().windowAt(0), QStringLiteral("map-alarm-2"));
        program_.maps().closeSystem();
    });
}

// The event list needs an archive: the example house's last day, written into a folder of the
// tour's own, which the workstation then treats as the open system's.
void ScreenshotTour::showEventsExample()
{
    Workstation& ws = program_.workstation();
    // Kept in a member because QTemporaryDir deletes its folder when destroyed, and the
    // workstation goes on using this path after the function returns.
    exampleFolder_ = std::make_unique<QTemporaryDir>();
    ws.setSystemFolder(exampleFolder_->path());
    struct Example
    {
        int eventClass;
        bool restore;
        int code;
        int partition;
        int source;
        int minutes;
    };
    // Class, end, code, partition, source (zone or user), minutes of the day.
    const Example day[] = {
        {2, true, 1, 1, 241, 7 * 60 + 2},  {2, false, 13, 1, 0, 7 * 60 + 3}, {4, false, 14, 1, 1, 7 * 60 + 40},
        {0, false, 1, 1, 5, 12 * 60 + 5},  {0, false, 2, 1, 5, 12 * 60 + 5}, {0, true, 1, 1, 5, 12 * 60 + 9},
        {5, false, 28, 1, 0, 14 * 60 + 30}, {5, true, 28, 1, 0, 14 * 60 + 52}, {4, false, 15, 1, 65, 17 * 60 + 11},
        {2, false, 2, 1, 241, 22 * 60 + 15},
    };
    // The marker comes first and the ten example events follow, so the archive gets eleven
    // records.
    std::vector<EventRecord> records{notContinuousMarker()};
    // Each entry is eight bytes long, so the addresses advance by 8, from 0x4000 for the first
    // event to 0x4048 for the tenth.
    std::int32_t address = 0x4000;
    for (const Example& e : day) {
        EventRecord r;
        r.address = address;
        address += 8;
        // Packs the event into the entry's bit fields. The class sits above the low five bits of
        // byte 1; the minutes are split between the low four bits of byte 2 and byte 3; byte 4
        // holds the partition minus one from bit 3 up, the end flag in bit 2 and the code's high
        // bits below it. The first example, class 2 at minute 422 (0x1A6), gives 0x4F, 0xC1, 0xA6,
        // 0x04, 0x01, 0xF1 after the leading byte.
        r.entry = {0x85,
                   static_cast<std::uint8_t>((e.eventClass << 5) | 15),
                   static_cast<std::uint8_t>((12 << 4) | (e.minutes >> 8)),
                   static_cast<std::uint8_t>(e.minutes & 0xFF),
                   static_cast<std::uint8_t>(((e.partition - 1) << 3) | (e.restore ? 4 : 0) | (e.code >> 8)),
                   static_cast<std::uint8_t>(e.code & 0xFF),
                   static_cast<std::uint8_t>(e.source),
                   0};
        r.year = {2, 20, 26};
        records.push_back(r);
    }
    // Written before the window is shown, so the archive is already in place when the list is
    // opened.
    EventArchive::write(QDir(exampleFolder_->path()).filePath(QString::fromLatin1(EventArchive::kFileName)), records);
    program_.window(WindowId::Events)->show();
}

// The alarm and troubles windows need a panel to list anything: the tour gives them an example
// house as a connected panel would report it (names, an operator, the state and trouble
// messages), without any link.
void ScreenshotTour::prepareExampleHouse()
{
    Workstation& ws = program_.workstation();
    SystemModel& model = ws.model;
    const PanelLayout& l = model.layout();
    // Names lie 16 bytes apart and numbers count from 1, so zone 5 is written 64 bytes into the
    // zone name table.
    const auto name = [&model](std::uint32_t table, int number, QStringView text) {
        model.writeText(table + static_cast<std::uint32_t>(number - 1) * 16, SystemModel::kNameWidth, text);
    };
    model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, u"Dom Kowalskich");
    // Partition names start 16 bytes into the partition table, hence the added offset.
    name(l.partitionTable + 16, 1, u"Parter");
    name(l.zoneNames, 3, u"Drzwi wejściowe");
    name(l.zoneNames, 5, u"Kuchnia");
    name(l.zoneNames, 12, u"Salon");
    name(l.expanderNames, 1, u"Ekspander parter");
    model.image()[l.expanderTypes] = 1;
    name(l.keypadNames, 1, u"Hol");
    ws.session.markPanelIdentified(QStringLiteral("104"));
    ws.users.setLoggedInUser(255);
    program_.enableSystemEntries(true);
}

// Has to be the first view that uses the example house, because it is the one that sets the house
// up. The later views rely on the names, the identified panel and the enabled menu entries from
// here.
void ScreenshotTour::showAlarmExample()
{
    prepareExampleHouse();
    LiveState& live = program_.workstation().live;
    live.setPartitionFlag(1, PartitionFlag::BurglaryAlarm, true);
    live.setZoneFlag(5, ZoneFlag::Alarm, true);
    live.setZoneFlag(5, ZoneFlag::TamperAlarm, true);
    live.setZoneFlag(12, ZoneFlag::AlarmMemory, true);
    program_.alarmWindow().refresh(true, false);
}

void ScreenshotTour::showTroublesExample()
{
    Workstation& ws = program_.workstation();
    ws.live.setZoneFlag(3, ZoneFlag::TamperViolated, true);
    // Message 84 (mains lost at expander 1) and its memory twin 90 with a battery trouble.
    const auto summary = [&ws](std::uint8_t code, std::uint8_t mains, std::uint8_t battery) {
        // Builds a 48-byte message that is zero except for its code and the two trouble bytes,
        // then appends the sum of all bytes modulo 256 as byte 49. For the first message that is
        // 84 + 1 = 85.
        std::vector<std::uint8_t> bytes(48, 0);
        bytes[0] = code;
        bytes[17] = mains;
        bytes[25] = battery;
        std::uint8_t sum = 0;
        for (const std::uint8_t b : bytes)
            sum = static_cast<std::uint8_t>(sum + b);
        bytes.push_back(sum);
        ws.troubles.onTroubleMessage(LinkMessage::fromBytes(bytes));
    };
    summary(84, 0x01, 0x00);
    summary(90, 0x00, 0x01);
    program_.troublesWindow().show();
}

// The user window needs users: the example house's administrator, who created two users, one
// of them with a card, as the panel would have reported them.
void ScreenshotTour::showUsersExample()
{
    Workstation& ws = program_.workstation();
    UserTable& users = ws.users;
    // Fills one user record and marks its data, locks and children as read, as if the panel had
    // already answered. Names are padded with spaces to 16 characters.
    const auto user = [&users](int number, const QString& name, std::uint32_t partitions, std::uint32_t rights) {
        UserRecord* r = users.record(number);
        r->number = static_cast<std::uint8_t>(number);
        r->name = name.leftJustified(16);
        r->partitions = partitions;
        r->rights = rights;
        r->dataRead = r->locksRead = r->childrenKnown = true;
        return r;
    };
    UserRecord* admin = user(241, QStringLiteral("Jan Kowalski"), 0xFF, 0xFFFFFF);
    // Clears the children before adding users 1 and 2. The same relation is written into the
    // panel's user table below, where both users' entries name 241, and the two must agree.
    admin->children = {};
    admin->setChild(1, true);
    admin->setChild(2, true);
    user(1, QStringLiteral("Anna Żak"), 0x3, 0x90F)->hasCard = true;
    user(2, QStringLiteral("Piotr Wiśniewski"), 0x1, 0x1);
    const PanelLayout& l = ws.model.layout();
    // The panel's user table says who created whom.
    ws.model.image()[l.userTableA] = 241;
    ws.model.image()[l.userTableA + 1] = 241;
    // Offset 2 is the third expander in both tables: its type is the third byte, its name starts
    // 32 bytes into the names.
    ws.model.image()[l.expanderTypes + 2] = 11;
    ws.model.writeText(l.expanderNames + 2 * 16, 16, u"Czytnik kart");
    // Replaces user 255 from the house's set-up with the administrator who created both users.
    users.setLoggedInUser(241);
    program_.userWindow().show();
    // User 1 is the one with a card, and the card window opened by the next step takes the user on
    // display.
    program_.userWindow().selectUser(1);
}

// A map of the example house's ground floor: a plan drawn here, the partition over its living
// room and two zones; first in edit mode, then in view mode with the partition and a zone in
// alarm.
void ScreenshotTour::showMapExample(bool editing)
{
    // Called twice, in this order: the editing call creates, stores and opens the map, and the
    // second call works on the window it left open.
    Workstation& ws = program_.workstation();
    if (editing) {
        mapFolder_ = std::make_unique<QTemporaryDir>();
        MapDocument map;
        map.number = 1;
        map.name = QStringLiteral("Parter");
        QImage plan(520, 340, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before anything is drawn. The painter
        // then lives in a block of its own, which ends the painting before the plan is copied into
        // the map.
        plan.fill(Qt::white);
        {
            QPainter p(&plan);
            p.setPen(QPen(Qt::black, 4));
            p.drawRect(10, 10, 490, 310);
            p.drawLine(255, 10, 255, 320);
            p.drawLine(10, 170, 255, 170);
            p.setFont(QFont(QStringLiteral("Sans"), 14));
            p.drawText(60, 90, QStringLiteral("Salon"));
            p.drawText(60, 250, QStringLiteral("Kuchnia"));
            p.drawText(330, 160, QStringLiteral("Sypialnia"));
        }
        map.picture = plan;
        map.pictureTransparent = true;
        PartitionShape room;
        room.left = 14;
        room.top = 14;
        room.tag = mapTag::withNumber(mapTag::kShowName, 1);
        // Taken from left and top, both 14, the corners span 16 to 250 across and 16 to 164 down,
        // just inside the walls drawn at 10, 255 and 170.
        room.vertices = {{2, 2}, {236, 2}, {236, 150}, {2, 150}};
        room.textOffsetX = 8;
        room.textOffsetY = 6;
        map.partitions.push_back(room);
        // These are the two zones that view mode later shows in alarm (5) and violated (3).
        for (const auto& [zone, left, top] : {std::tuple{5, 120, 100}, std::tuple{3, 125, 225}}) {
            ZoneShape z;
            z.zone = zone;
            z.left = left;
            z.top = top;
            map.zones.push_back(z);
        }
        // The map goes to disk first, because openSystem() is given only the folder and an entry.
        // The entry's name and number repeat those of the stored map. As the only entry, its
        // window is found at index 0.
        storeMap(mapFolder_->path(), map);
        program_.maps().openSystem(mapFolder_->path(), {MapEntry{map.name, 1, false}}, false);
        MapWindow* w = program_.maps().windowAt(0);
        // Edit mode without asking for a password: the tour has no panel to identify anybody.
        ws.session.setOffline(true);
        w->show();
        w->enterEditMode();
        // The session is offline only while the mode changes, so later steps find it as it was
        // before.
        ws.session.setOffline(false);
        return;
    }
    MapWindow* w = program_.maps().windowAt(0);
    ws.session.setOffline(true);
    w->leaveEditMode();
    ws.session.setOffline(false);
    // The partition and zone 5 were flagged by the alarm view too; setting them again means this
    // view does not depend on those flags having lasted.
    ws.live.setPartitionFlag(1, PartitionFlag::BurglaryAlarm, true);
    ws.live.setZoneFlag(5, ZoneFlag::Alarm, true);
    ws.live.setZoneFlag(3, ZoneFlag::Violated, true);
    w->refreshState();
}

void ScreenshotTour::start()
{
    QDir().mkpath(folder_);
    step_ = 0;
    QTimer::singleShot(kDrawPauseMs, this, &ScreenshotTour::next);
}

// The next shot is armed only after the step has returned, so a slow step delays the tour and two
// steps never overlap. The 27 steps make 28 pauses, including the one in start(), so finished()
// comes after at least 11.2 seconds.
void ScreenshotTour::next()
{
    if (step_ >= steps_.size()) {
        Q_EMIT finished();
        return;
    }
    steps_.at(step_++)();
    QTimer::singleShot(kDrawPauseMs, this, &ScreenshotTour::next);
}

void ScreenshotTour::save(QWidget* widget, const QString& name)
{
    const QDir dir(folder_);
    // Visibility is checked first because grab() also renders a hidden widget, which would pass
    // off a view that never opened as a good picture. A failure is noted by name, skips the screen
    // picture and does not stop the tour.
    if (!widget->isVisible() || !widget->grab().save(dir.filePath(name + QStringLiteral(".png")))) {
        failures_ << name;
        return;
    }
    saved_ << name;
    // The whole screen shows the window where the operator sees it, with the bar beside it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Window 0 stands for the whole screen. Some platforms refuse this and return a null
        // pixmap; that is not counted as a failure, since the window's own picture is already
        // saved.
        const QPixmap whole = screen->grabWindow(0);
        if (!whole.isNull()) whole.save(dir.filePath(name + QStringLiteral("-screen.png")));
    }
}

} // namespace tolvex
