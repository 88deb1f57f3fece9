// The alarm and troubles windows on the offscreen platform, in virtual time: when they show
// themselves, what they list, their sound and blinking, and what their buttons and keys do.
#include "AlarmWindow.h"
#include "TroublesWindow.h"

#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "LiveState.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "TroubleMonitor.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

// The tests change the live state and then call the window's refresh themselves. Each hook appends
// what it was called with to a member, so a test can check the number and the order of the calls
// as well as the last one.
class AlarmWindowFixture : public ::testing::Test
{
protected:
    AlarmWindowFixture()
    {
        // A zone's name sits at its number less one, in slots of 16 bytes: zone 12 is slot 11, 176
        // bytes into the names. The flags below count zones from 1, so zone 12 there is the one
        // listed as Salon.
        model.writeText(model.layout().zoneNames + 11 * 16, SystemModel::kNameWidth, u"Salon");
        // Longer than the window title shows: the title test expects only its first 16 characters,
        // "Dom Kowalskich n".
        model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, u"Dom Kowalskich nad jeziorem");
        AlarmWindow::Hooks hooks;
        // Reads the member at each call, so a test may change texts after the hooks are set, as
        // the one that turns playSound off does.
        hooks.texts = [this] { return texts; };
        hooks.listingAllowed = [this] { return allowed; };
        hooks.openMap = [this](const AlarmItem& item) {
            // Only the number is kept, so a zone and a partition with the same number would look
            // alike; tests that list both use different numbers.
            opened.push_back(item.number);
            return true;
        };
        hooks.sound = [this](bool on) { sounds.push_back(on); };
        hooks.raiseProgram = [this] { ++raised; };
        hooks.systemStateImage = [this](bool alarm) { pictures.push_back(alarm); };
        hooks.systemName = [this] { return model.readText(workstation::kSystemName, workstation::kSystemNameWidth); };
        window.setHooks(hooks);
    }

    VirtualTimerService timers;
    SystemModel model;
    LiveState live{model};
    // Built from references to the model, the live state and the timers, so these must be declared
    // above it; they are then also destroyed after it.
    AlarmWindow window{model, live, timers};
    AlarmTexts texts;
    bool allowed = true;
    std::vector<int> opened;
    std::vector<bool> sounds;
    std::vector<bool> pictures;
    int raised = 0;
};

TEST_F(AlarmWindowFixture, AnAlarmWithSoundBringsTheWindowUpCallingAndOpensTheMap)
{
    live.setZoneFlag(12, ZoneFlag::Alarm, true);
    // The first argument brings the window up, the second asks for sound. Later tests pass them
    // apart: (true, false) shows it silently, (false, false) leaves a hidden window hidden.
    window.refresh(true, true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sounds, std::vector<bool>{true});
    ASSERT_EQ(window.list()->count(), 1);
    EXPECT_TRUE(window.list()->item(0)->text().startsWith(QStringLiteral("Wejście 12: Salon")));
    EXPECT_EQ(window.list()->currentRow(), 0);
    // No key or button was used yet: the refresh itself opened the map of the alarm.
    EXPECT_EQ(opened, std::vector<int>{12});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dom Kowalskich n - ALARM"));
    EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("ALARM"));

    // Closing stops the sound.
    window.closeButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(sounds, (std::vector<bool>{true, false}));
}

TEST_F(AlarmWindowFixture, RaiseWithoutSoundIsSilentAndTheSoundSwitchSilencesAnAlarm)
{
    live.setZoneFlag(12, ZoneFlag::TamperAlarmMemory, true);
    window.refresh(true, false);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(sounds.empty());
    // Hides the window so that the visibility check below proves a second showing. Sounds stay
    // empty after this too: closing reports "off" only when a sound was on.
    window.close();

    texts.playSound = false;
    live.setZoneFlag(12, ZoneFlag::Alarm, true);
    window.refresh(true, true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(sounds.empty());
    // The memory flag is still set, so the same zone gives two lines, one for each flag.
    EXPECT_EQ(window.list()->count(), 2);
}

TEST_F(AlarmWindowFixture, AQuietRefreshKeepsTheWindowHiddenAndBlinksTheBarButton)
{
    live.setZoneFlag(12, ZoneFlag::AlarmMemory, true);
    window.refresh(false, false);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.list()->count(), 1);
    // Drops what the refresh itself reported, leaving just the pictures of the timer ticks to be
    // counted.
    pictures.clear();
    timers.advanceBy(4 * AlarmWindow::kBlinkMs);
    // The alarm picture and the normal one take turns, one blink each.
    EXPECT_EQ(pictures, (std::vector<bool>{true, false, true, false}));

    // Everything cleared: the window closes, the blinking ends on the normal picture.
    live.setZoneFlag(12, ZoneFlag::AlarmMemory, false);
    window.refresh(false, false);
    pictures.clear();
    // Three periods but one picture: the first tick restores the normal one and stops the
    // blinking, so the other two add nothing.
    timers.advanceBy(3 * AlarmWindow::kBlinkMs);
    EXPECT_EQ(pictures, std::vector<bool>{false});
    EXPECT_FALSE(window.blinking());
}

TEST_F(AlarmWindowFixture, NothingIsListedWithoutAnOperator)
{
    // Even a refresh that asks for both the window and the sound must then do nothing visible or
    // audible.
    allowed = false;
    live.setZoneFlag(12, ZoneFlag::Alarm, true);
    window.refresh(true, true);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.list()->count(), 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(AlarmWindowFixture, EnterSpaceAndDoubleClickOpenTheMapOfTheLine)
{
    live.setZoneFlag(12, ZoneFlag::Alarm, true);
    live.setPartitionFlag(3, PartitionFlag::FireAlarm, true);
    window.refresh(true, false);
    // Forgets any map opened by the refresh, so that only the keys and the button are counted.
    opened.clear();
    window.list()->setCurrentRow(0); // the partition line
    QTest::keyClick(window.list(), Qt::Key_Return);
    window.list()->setCurrentRow(1);
    QTest::keyClick(window.list(), Qt::Key_Space);
    // Row 1 is still current, so the button opens zone 12 a second time, which gives the second 12
    // in the expected list.
    window.mapButton()->click();
    EXPECT_EQ(opened, (std::vector<int>{3, 12, 12}));
}

// Records which of the watched windows was raised last.
class RaiseOrder : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange) last = watched;
        // Returning false lets the event go on to the window; the filter only watches.
        return false;
    }
    QObject* last = nullptr;
};

// With a map window open, an alarm brought the alarm window up first and then the alarm's map,
// which came up over it: the operator saw the plan and not the alarm.
TEST_F(AlarmWindowFixture, AnAlarmStaysAboveTheMapItOpensAndAboveWindowsOpenedLater)
{
    QWidget map;
    map.setWindowTitle(QStringLiteral("Parter"));
    map.show();
    AlarmWindow::Hooks hooks;
    hooks.texts = [this] { return texts; };
    hooks.openMap = [&map](const AlarmItem&) {
        map.show();
        map.raise();
        map.activateWindow();
        return true;
    };
    window.setHooks(hooks);
    RaiseOrder order;
    // Installed after the map was first shown, so the record starts with the raises caused by the
    // alarm.
    map.installEventFilter(&order);
    window.installEventFilter(&order);

    live.setZoneFlag(12, ZoneFlag::Alarm, true);
    window.refresh(true, true);
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(order.last, &window) << "raised after the map it opened";
    // Activation arrives through the event loop, so it has to be waited for, unlike the order of
    // raising checked above.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));

    // The operator brings the map forward; the next state change puts the alarms on top again.
    map.raise();
    live.setZoneFlag(12, ZoneFlag::TamperAlarm, true);
    // Neither raising nor sound is asked for, yet a window that is already visible must come to
    // the front when its alarms change.
    window.refresh(false, false);
    EXPECT_EQ(order.last, &window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "whatever opens after";
}

// Unlike the alarm fixture, nothing here calls a refresh: a message given to the monitor reaches
// the window through the monitor.
class TroublesWindowFixture : public ::testing::Test
{
protected:
    TroublesWindowFixture()
    {
        model.writeText(model.layout().expanderNames, SystemModel::kNameWidth, u"Ekspander A");
        // Slot 4, 64 bytes into the names, is zone 5.
        model.writeText(model.layout().zoneNames + 4 * 16, SystemModel::kNameWidth, u"Kuchnia");
        link.firmware = QStringLiteral("104");
        monitor.setHost(TroubleHost{[] { return std::array<std::uint8_t, 4>{}; }, [] { return true; }, [] { return false; }});
        TroublesWindow::Hooks hooks;
        hooks.mayShow = [this] { return mayShow; };
        // Keeps only the latest picture, since these tests check the state reached and not the
        // turns of the blinking.
        hooks.systemStateImage = [this](bool trouble) { picture = trouble; };
        hooks.openMap = [this](const AlarmItem& item) {
            opened.push_back(item.number);
            return true;
        };
        // A blank name must leave no trace in the title, which is expected to be just "AWARIA".
        hooks.systemName = [] { return QStringLiteral("   "); };
        window.setHooks(hooks);
    }

    // Message 84 (second form, status 0) with the mains trouble bits of expander 0, or its memory
    // twin 90.
    void mains(std::uint8_t code, std::uint8_t bits)
    {
        std::vector<std::uint8_t> bytes(48, 0);
        bytes[0] = code;
        bytes[17] = bits;
        // The 8-bit sum covers all 48 bytes, the code included, and is added as the 49th. For code
        // 84 with bits 0x01 it is 84 + 1 = 85.
        std::uint8_t sum = 0;
        for (const std::uint8_t b : bytes)
            sum = static_cast<std::uint8_t>(sum + b);
        bytes.push_back(sum);
        monitor.onTroubleMessage(LinkMessage::fromBytes(bytes));
    }

    VirtualTimerService timers;
    SystemModel model;
    LiveState live{model};
    test::FakeCommandLink link;
    DiagnosticsLog log;
    TroubleMonitor monitor{model, live, link, log};
    TroublesWindow window{monitor, timers};
    bool mayShow = true;
    bool picture = false;
    std::vector<int> opened;
};

TEST_F(TroublesWindowFixture, ANewTroubleShowsTheWindowBlinkingAndMarksTheBar)
{
    mains(84, 0x01);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("AWARIA"));
    ASSERT_EQ(window.list()->count(), 1);
    EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("Brak zasilania AC modułu Ekspander A"));
    EXPECT_TRUE(window.blinking());
    EXPECT_TRUE(picture);
    // Clearing applies to the trouble memory, and so far there is only a current trouble.
    EXPECT_FALSE(window.clearButton()->isEnabled());
    EXPECT_FALSE(window.mapButton()->isVisible());
    EXPECT_FALSE(window.refreshButton()->isVisible());
    // Showing asked the panel at once.
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent.back().command(), 'T');

    // The trouble goes, its memory stays: listed with the prefix, and the memory may be cleared.
    mains(84, 0x00);
    mains(90, 0x01);
    ASSERT_EQ(window.list()->count(), 1);
    EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("PAMIĘĆ: Brak zasilania AC modułu Ekspander A"));
    EXPECT_TRUE(window.clearButton()->isEnabled());
    window.clearButton()->click();
    // The button goes off at the click, before the panel has answered, so the same request cannot
    // be clicked twice. After the next poll the last message sent is 'H' instead of 'T'.
    EXPECT_FALSE(window.clearButton()->isEnabled());
    window.pollTroubles();
    EXPECT_EQ(link.sent.back().command(), 'H');

    // The panel empties its memory: the list is empty and the blinking ends.
    monitor.onTroubleMessage(LinkMessage::fromBytes(std::vector<std::uint8_t>{72, 0xE2}));
    EXPECT_EQ(window.list()->count(), 0);
    // The list empties with the message itself, but the blinking needs one more tick to end and
    // put the normal picture back.
    timers.advanceBy(TroublesWindow::kBlinkMs);
    EXPECT_FALSE(window.blinking());
    EXPECT_FALSE(picture);
}

TEST_F(TroublesWindowFixture, AnOperatorWithoutTheRightIsNotShownTheWindow)
{
    mayShow = false;
    mains(84, 0x01);
    EXPECT_FALSE(window.isVisible());
    // The right governs only the showing; the list is filled all the same.
    EXPECT_EQ(window.list()->count(), 1);
}

TEST_F(TroublesWindowFixture, AClosedWindowStaysClosedUntilTheListChanges)
{
    mains(84, 0x01);
    window.close();
    // The same bits again give the same list, so the window stays closed. 0x03 below adds a second
    // bit, which changes the list and shows it again.
    mains(84, 0x01);
    EXPECT_FALSE(window.isVisible());
    mains(84, 0x03);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TroublesWindowFixture, DoubleClickOnAZoneLineOpensItsMap)
{
    // The two lines have different sources: this one a zone flag of the live state, the other the
    // mains message.
    live.setZoneFlag(5, ZoneFlag::TamperViolated, true);
    mains(84, 0x01);
    ASSERT_EQ(window.list()->count(), 2);
    // Goes through both rows so that the test does not depend on which line comes first.
    for (int row = 0; row < window.list()->count(); ++row) {
        QListWidgetItem* item = window.list()->item(row);
        window.list()->setCurrentItem(item);
        // Emits the signal directly, which needs no mouse position over the line.
        Q_EMIT window.list()->itemDoubleClicked(item);
    }
    EXPECT_EQ(opened, std::vector<int>{5}) << "a module line names no zone";
}

} // namespace
} // namespace tolvex
