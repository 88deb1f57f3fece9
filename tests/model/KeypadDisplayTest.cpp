/*
 * Feeds panel messages to a virtual keypad and checks its screen, LEDs, hold time and the messages
 * it queues for the host. Time moves in two steps: display ticks of half a second, which drive the
 * keep-alive, the hold countdown and the idle clock, and LED ticks, eight to a full blink pattern.
 * The screen is one string of 32 characters, cells 0 to 15 for the first line and 16 to 31 for the
 * second. A held text covers the idle clock until its time runs out or the panel clears it.
 */
#include "KeypadFixture.h"

#include "Cp1250.h"
#include "KeypadCharacters.h"

using namespace tolvex;
using namespace tolvex::testing_keypad;

namespace {

// 12:34:56 on 5 March 2026, service mode and troubles flagged.
const Bytes kStatus{26, 0x56, 0x34, 0x12, 0x05, 0x03, 0x26, 0xC0};

// Short lines are filled with spaces to 16 cells; a longer text is not cut and would shift the
// second line.
QString padded(const char* line1, const char* line2)
{
    return QString::fromUtf8(line1).leftJustified(16, u' ') + QString::fromUtf8(line2).leftJustified(16, u' ');
}

TEST_F(KeypadFixture, ShowingQueuesGreetingAndFirstKeepAliveAfterSixTicks)
{
    // The fixture showed the window.
    keypad.windowShown();
    EXPECT_EQ(host.queued, std::vector<Bytes>{{'B'}});
    host.queued.clear();
    ticks(5);
    EXPECT_TRUE(host.queued.empty());
    ticks(1);
    EXPECT_EQ(host.queued, std::vector<Bytes>{{6}});
    ticks(29);
    EXPECT_EQ(host.queued.size(), 1U);
    ticks(1);
    EXPECT_EQ(lastQueued(), (Bytes{6}));
}

// A keypad made with the program, its window never opened, sent (6) every 15 s; that cleared the
// link's quiet count just before the troubles refresh was due, so the troubles were never asked for.
TEST_F(KeypadFixture, KeypadIsSilentUntilItsWindowIsShownAndAfterItCloses)
{
    // Both keypads share one host, so the fixture's own has to be silent for the queue to speak
    // for the second one alone. The 120 ticks are 60 s, room for several keep-alives.
    keypad.windowClosed();
    VirtualKeypad unshown{timers, model, live, log, host};
    ticks(120);
    EXPECT_TRUE(host.queued.empty()) << "created, never shown";

    unshown.windowShown();
    ticks(6);
    EXPECT_EQ(host.queued, (std::vector<Bytes>{{'B'}, {6}}));
    unshown.windowClosed();
    host.queued.clear();
    ticks(120);
    EXPECT_TRUE(host.queued.empty()) << "closed";
}

TEST_F(KeypadFixture, IdleScreenWaitsForStatusThenShowsThePanelClock)
{
    ticks(1);
    EXPECT_EQ(screen(), VirtualKeypad::kWaitingText);
    receive(kStatus);
    ticks(1); // an even tick: the colon is shown
    EXPECT_EQ(screen(), padded("           12:34", ""));
    ticks(1);
    EXPECT_EQ(screen(), padded("           12 34", "")) << "the clock's colon blinks";
}

TEST_F(KeypadFixture, IdleScreenLightsTroubleAndServiceFromTheStatusByte)
{
    receive(kStatus);
    EXPECT_TRUE(host.troublesTimer);
    ticks(1);
    // 0xF0 has four neighbouring bits set: half the blink cycle on, half off. The flag byte 0xC0
    // lights both LEDs, and 0x00 below must put them out and end the troubles timer again.
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledAwaria), 0xF0);
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledSerwis), 0xF0);

    Bytes quiet = kStatus;
    quiet.back() = 0x00;
    receive(quiet);
    EXPECT_FALSE(host.troublesTimer);
    ticks(1);
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledAwaria), 0);
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledSerwis), 0);
}

TEST(KeypadStatusClock, BcdDigitsAndCentury)
{
    struct Case
    {
        VirtualKeypad::StatusBlock block;
        QDateTime expected;
    };
    // Bytes run seconds, minutes, hours, day, month, year, flags. Day 0xF1 still reads 31, so its
    // two top bits are ignored, and the short year decides the century: 99 gives 1999, 89 gives
    // 2089. Input that is no date yields an invalid QDateTime.
    const std::vector<Case> cases{
        {{0x59, 0x59, 0x23, 0xF1, 0x12, 0x99, 0}, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {{0x00, 0x00, 0x00, 0x01, 0x01, 0x89, 0}, QDateTime(QDate(2089, 1, 1), QTime(0, 0, 0))},
        {{0x0A, 0x00, 0x00, 0x01, 0x01, 0x20, 0}, QDateTime()}, // not a BCD digit
        {{0x00, 0x00, 0x00, 0x31, 0x02, 0x20, 0}, QDateTime()}, // 31 February
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeypad::statusClock(c.block), c.expected);
}

TEST_F(KeypadFixture, HeldTextStaysItsHoldTimeThenTheIdleScreenReturns)
{
    receive(kStatus);
    receive(116, {5}, QByteArray("ALARM STREFA 1  ") + QByteArray("WEJSCIE 12      "));
    // A hold of 5 s is ten ticks, so the text must survive the ninth. The tenth is even, which is
    // why the returning clock shows its colon.
    ticks(9);
    EXPECT_EQ(screen(), padded("ALARM STREFA 1", "WEJSCIE 12"));
    EXPECT_FALSE(wasQueued({65, 0}));
    ticks(1);
    EXPECT_EQ(lastQueued(), (Bytes{65, 0})) << "the end of a hold is reported";
    EXPECT_EQ(screen().left(16), QStringLiteral("           12:34"));
    EXPECT_EQ(screen().mid(16), QString(16, u' '));
}

TEST_F(KeypadFixture, HoldOf127SecondsNeverEnds)
{
    receive(115, {0x7F}, QByteArray(32, 'M'));
    EXPECT_EQ(keypad.holdTicks(), VirtualKeypad::kEndlessHold);
    // 600 ticks are 300 s, well past the 254 ticks a literal 127 s would last.
    ticks(600);
    EXPECT_EQ(screen(), QString(32, u'M'));
    receive({114});
    EXPECT_EQ(screen(), QString(32, u' '));
    EXPECT_EQ(keypad.holdTicks(), 0);
}

TEST_F(KeypadFixture, TextMessageHeaderChoosesClearingHoldAndCursor)
{
    receive(116, {0x7F}, QByteArray(32, '.'));
    // No clearing: cursor to 0, three characters, hold 2 s, cursor 20 mode 1.
    receive(65, {0x63}, "ABC", {2, 0x20 | 20});
    // The low bits of header 0x63 give the count 3, and with 0x80 clear the old dots stay in the
    // 29 untouched cells. The trailing cursor byte 0x34 holds the position in its low five bits
    // (20) and the mode in the two above (1).
    EXPECT_EQ(screen(), QStringLiteral("ABC") + QString(29, u'.'));
    EXPECT_EQ(keypad.holdTicks(), 4);
    EXPECT_EQ(keypad.lcd().cursor(), 20);
    EXPECT_EQ(keypad.lcd().cursorMode(), 1);
    // Clearing, then a byte below 32 moves the cursor to the second line.
    receive(117, {0x80 | 4}, QByteArray("X\x10YZ", 4));
    // The count 4 includes the control byte 0x10, which puts the cursor on cell 16, the start of
    // line two.
    EXPECT_EQ(screen(), padded("X", "YZ"));
    // A header promising more than the message holds is dropped whole.
    receive(65, {0x85}, "AB");
    EXPECT_EQ(screen(), padded("X", "YZ"));
}

TEST_F(KeypadFixture, LineMessagesWriteTheirLine)
{
    receive(116, {0x7F}, QByteArray(32, '.'));
    receive(124, {}, "PIERWSZA LINIA  ");
    receive(125, {}, "DRUGA LINIA     ");
    EXPECT_EQ(screen(), padded("PIERWSZA LINIA", "DRUGA LINIA"));

    receive(121, {}, "LINIA 2 121     ", {0x80 | 0x40 | 18});
    EXPECT_EQ(screen().mid(16), QStringLiteral("LINIA 2 121     "));
    EXPECT_EQ(keypad.lcd().cursor(), 18);
    EXPECT_EQ(keypad.lcd().cursorMode(), 2);

    // Message 35 puts its extra character in the last cell of line one and its text in line two.
    // 122 leaves a blank in that cell, and 123 puts the choice letter there, here T.
    receive(35, {'Q'}, "TRZECIA 35      ");
    EXPECT_EQ(screen(), padded("PIERWSZA LINIA Q", "TRZECIA 35"));
    receive(122, {}, "BLANK 122       ");
    EXPECT_EQ(screen(), padded("PIERWSZA LINIA", "BLANK 122"));
    receive(123, {}, "WYBOR 123       ");
    EXPECT_EQ(screen(), padded("PIERWSZA LINIA T", "WYBOR 123"));
    receive(126, {}, QByteArray("OBIE LINIE 126  ") + "DRUGA           ", {3});
    EXPECT_EQ(screen(), padded("OBIE LINIE 126", "DRUGA"));
    EXPECT_EQ(keypad.lcd().cursor(), 3);

    // Too short: dropped.
    receive(124, {}, "KROTKA");
    EXPECT_EQ(screen(), padded("OBIE LINIE 126", "DRUGA"));
}

TEST_F(KeypadFixture, Message127KeepsLineTwoUnderTheIdleClock)
{
    receive(kStatus);
    // The literal has 15 characters, and the length 16 takes in its terminating zero. Both that
    // and the 0x01 come out as spaces.
    receive(127, {5}, QByteArray("ST\x01REFA 1 CZUWA", 16));
    ticks(2);
    EXPECT_EQ(screen(), QStringLiteral("           12:34") + QStringLiteral("ST REFA 1 CZUWA "));
    // Together 22 ticks, or 11 s: line two must still be there under the clock.
    ticks(20);
    EXPECT_EQ(screen().mid(16), QStringLiteral("ST REFA 1 CZUWA ").left(16));
}

TEST_F(KeypadFixture, TerminalModeKeepsThePanelsScreenAndOffWith153ClearsIt)
{
    receive(kStatus);
    receive({119});
    receive(124, {}, "TERMINAL        ");
    ticks(3);
    EXPECT_EQ(screen().left(16), QStringLiteral("TERMINAL        "));
    receive({120, 153});
    EXPECT_EQ(screen(), QString(32, u' '));
}

TEST_F(KeypadFixture, LedBlockBlinksInEightPhasesPerSecond)
{
    receive({118, 0xFF, 0x00, 0xAA, 0x0F, 0x80, 0x01});
    std::vector<int> grupa;
    std::vector<int> awaria;
    // Phases 64, 32 ... 1, 128 after one to eight LED ticks.
    for (int i = 0; i < 8; ++i) {
        timers.advanceBy(VirtualKeypad::kLedTickMs);
        grupa.push_back(keypad.ledLit(VirtualKeypad::ledGrupa));
        awaria.push_back(keypad.ledLit(VirtualKeypad::ledAwaria));
    }
    EXPECT_EQ(grupa, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(awaria, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(keypad.ledLit(VirtualKeypad::ledSixth) == false);
    // Seven LED ticks on from phase 128 comes phase 1, the one bit set in pattern 0x01.
    timers.advanceBy(7 * VirtualKeypad::kLedTickMs);
    EXPECT_TRUE(keypad.ledLit(VirtualKeypad::ledSixth)) << "bit 0 is the last phase";
}

TEST_F(KeypadFixture, ArmingAndAlarmLedsFollowTheWatchedPartitions)
{
    const PanelLayout& layout = model.layout();
    // The settings used here are partition masks, lowest byte first: 0x05 has bits 0 and 2, and
    // bit 0 of the next byte is partition 8 + 1.
    model.image()[layout.keypadSettings[keypadSettingB]] = 0x05; // partitions 1 and 3
    model.image()[layout.keypadSettings[keypadSettingD] + 1] = 0x01; // partition 9
    auto oneSecond = [&] { timers.advanceBy(8 * VirtualKeypad::kLedTickMs); };

    oneSecond();
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledCzuwanie), 0);
    live.setPartitionFlag(3, PartitionFlag::ExitTime, true);
    live.setPartitionFlag(2, PartitionFlag::BurglaryAlarm, true); // not watched
    oneSecond();
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledCzuwanie), 0xF0);
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledAlarm), 0);
    live.setPartitionFlag(1, PartitionFlag::Armed, true);
    live.setPartitionFlag(9, PartitionFlag::FireAlarmMemory, true);
    oneSecond();
    // Partition 3 still has its exit time, so the steady 0xFF for armed wins over 0xF0. The alarm
    // memory's 0xCC is two phases on, two off.
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledCzuwanie), 0xFF);
    EXPECT_EQ(keypad.ledPattern(VirtualKeypad::ledAlarm), 0xCC);
}

TEST_F(KeypadFixture, SettingsWithAMatchingSumAreStoredAndAnswered)
{
    Bytes settings(28);
    for (std::size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<std::uint8_t>(0x10 + i);
    settings[21] = 0x01; // clock format h:nn:ss
    settings[25] = 3 * 8; // language 3
    settings[27] = 0xA5;
    std::uint8_t sum = 0;
    for (auto b : settings)
        sum = static_cast<std::uint8_t>(sum + b);
    const PanelLayout& layout = model.layout();
    model.image()[layout.keypadOptionByte] = 0x30;

    Bytes bad{32};
    bad.insert(bad.end(), settings.begin(), settings.end());
    // The sum covers the 28 settings bytes modulo 256, without the message code 32. A sum that is
    // off by one must leave the model untouched and get no answer.
    bad.push_back(static_cast<std::uint8_t>(sum + 1));
    receive(bad);
    EXPECT_TRUE(host.queued.empty());
    EXPECT_EQ(model.byteAt(layout.keypadSettings[keypadSettingB]), 0);

    Bytes good = bad;
    good.back() = sum;
    receive(good);
    EXPECT_EQ(host.queued, (std::vector<Bytes>{{5, 'f'}}));
    const auto at = [&](KeypadSettingIndex i, int offset = 0) {
        return model.byteAt(layout.keypadSettings[i] + static_cast<std::uint32_t>(offset));
    };
    EXPECT_EQ(at(keypadSettingA), 0x10);
    EXPECT_EQ(at(keypadSettingA, 7), 0x17);
    EXPECT_EQ(at(keypadSettingB), 0x18);
    EXPECT_EQ(at(keypadSettingC, 3), 0x1F);
    EXPECT_EQ(at(keypadSettingD), 0x20);
    EXPECT_EQ(at(keypadSettingE), 0x24);
    EXPECT_EQ(at(keypadClockFormat), 0x01);
    EXPECT_EQ(at(keypadSettingF), 0x26);
    // The option byte takes its low four bits from 0xA5 and keeps its upper four: 0x30 becomes
    // 0x35.
    EXPECT_EQ(model.byteAt(layout.keypadOptionByte), 0x35);
    EXPECT_EQ(keypad.language(), 3);
    EXPECT_EQ(keypad.clockFormat(), 1);
}

TEST_F(KeypadFixture, SettingsQueryBeepsAndUnknownCodes)
{
    receive({38});
    EXPECT_EQ(host.queued, (std::vector<Bytes>{{'C', 'f'}}));
    receive({113, 0xF0, 0x0F, 0x01});
    EXPECT_EQ(beeps, std::vector<quint32>{0xF00F01});
    receive({31});
    EXPECT_EQ(tones, (std::vector<std::pair<int, int>>{{800, 200}}));
}

TEST(KeypadCharacters, SymbolCodesAndChoiceLetterPerLanguage)
{
    EXPECT_EQ(keypadSymbol(0, 0xC1), 0);
    EXPECT_EQ(keypadSymbol(0, 0x88), 7);
    EXPECT_EQ(keypadSymbol(2, 0x8D), 3);
    EXPECT_EQ(keypadSymbol(13, 0xBB), 6);
    EXPECT_EQ(keypadSymbol(14, 0x86), 2);
    // 0 is a valid symbol number, so a plain character is reported as -1.
    EXPECT_EQ(keypadSymbol(0, 'A'), -1);
    EXPECT_EQ(keypadSymbol(99, 0xC1), 0) << "unknown languages use the first table";
    EXPECT_EQ(keypadChoiceLetter(0), u'T');
    EXPECT_EQ(keypadChoiceLetter(14), u'N');
    EXPECT_EQ(keypadChoiceLetter(15), u'O');
}

} // namespace
