/*
 * Checks how live zone and partition flags become the lines of the alarm list, how a line is
 * traced back to its item, and how the list's texts are stored. The line tests set flags on the
 * fixture's live state and compare whole strings, so a change of padding or order fails them. The
 * reverse test takes such lines and expects the item number back. The store test works on an ini
 * file in a temporary directory, so nothing is left behind.
 */
#include "AlarmList.h"
#include "AlarmModelFixture.h"
#include "SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using test::AlarmModelFixture;

// Builds the expected line independently of the code under test. With zone 12 and "Salon" the head
// has 17 characters and gets 11 blanks, so " - " starts at column 28 and the text at column 31.
// leftJustified does not cut, so a head longer than 28 would push the rest to the right.
QString zoneLine(int zone, const QString& name, const QString& text, const QString& map = QStringLiteral("BRAK"))
{
    const QString head = (QStringLiteral("Wejście ") + QString::number(zone) + QStringLiteral(": ") + name).leftJustified(28);
    return (head + QStringLiteral(" - ") + text).leftJustified(60) + QStringLiteral(" Mapa: ") + map;
}

TEST(AlarmLines, ExactLayoutOfAZoneLine)
{
    AlarmModelFixture f;
    f.live.setZoneFlag(12, ZoneFlag::Alarm, true);
    const QStringList lines = alarmLines(f.model, f.live, AlarmTexts{}, {});
    ASSERT_EQ(lines.size(), 1);
    // Word, number, name padded to 28; " - " and the text padded to 60; the map part.
    EXPECT_EQ(lines[0], QStringLiteral("Wejście 12: Salon            - ALARM                         Mapa: BRAK"));
    // The head, the separator and the padded text end exactly at column 60, which is where the map
    // part has to begin.
    EXPECT_EQ(lines[0].indexOf(QStringLiteral(" Mapa: ")), 60);
}

TEST(AlarmLines, WhichFlagsGiveWhichLines)
{
    struct Case
    {
        std::vector<ZoneFlag> flags;
        std::vector<const char16_t*> texts;
    };
    // A present alarm hides its own memory but not the memory of the other kind: tamper alarm with
    // both memories gives "BYŁ ALARM" and "SABOTAŻ". The burglary line comes before the tamper
    // line, and violation or bypass alone lists nothing.
    const Case cases[] = {
        {{ZoneFlag::Alarm, ZoneFlag::TamperAlarm}, {u"ALARM", u"SABOTAŻ"}},
        {{ZoneFlag::Alarm, ZoneFlag::AlarmMemory}, {u"ALARM"}},
        {{ZoneFlag::AlarmMemory}, {u"BYŁ ALARM"}},
        {{ZoneFlag::TamperAlarmMemory}, {u"BYŁ SABOTAŻ"}},
        {{ZoneFlag::TamperAlarm, ZoneFlag::TamperAlarmMemory, ZoneFlag::AlarmMemory}, {u"BYŁ ALARM", u"SABOTAŻ"}},
        {{ZoneFlag::Violated, ZoneFlag::Bypassed}, {}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since flags left from the previous one would add lines.
        AlarmModelFixture f;
        for (const ZoneFlag flag : c.flags)
            f.live.setZoneFlag(5, flag, true);
        QStringList expected;
        for (const char16_t* text : c.texts)
            expected << zoneLine(5, QStringLiteral("Kuchnia"), QString::fromUtf16(text));
        EXPECT_EQ(alarmLines(f.model, f.live, AlarmTexts{}, {}), expected) << c.flags.size();
    }
}

TEST(AlarmLines, PartitionsFirstAndOnlyWithTheirSwitch)
{
    AlarmModelFixture f;
    f.live.setPartitionFlag(1, PartitionFlag::BurglaryAlarm, true);
    f.live.setPartitionFlag(1, PartitionFlag::BurglaryAlarmMemory, true);
    f.live.setPartitionFlag(1, PartitionFlag::FireAlarmMemory, true);
    f.live.setZoneFlag(5, ZoneFlag::Alarm, true);
    // Answers for partition 1 alone; the empty string it returns for zone 5 must appear in the
    // line as "BRAK".
    const MapLookup maps = [](bool partition, int number) {
        return partition && number == 1 ? QStringLiteral("Parter domu") : QString();
    };
    const QString head = QStringLiteral("Strefa 1: Parter").leftJustified(28);
    // The burglary memory is set too but gives no line beside the present burglary alarm, while
    // the fire memory, being another kind, keeps its own. Both partition lines come before the
    // zone.
    EXPECT_EQ(alarmLines(f.model, f.live, AlarmTexts{}, maps),
              (QStringList{(head + QStringLiteral(" - ALARM WŁAMANIOWY")).leftJustified(60) + QStringLiteral(" Mapa: Parter domu"),
                           (head + QStringLiteral(" - BYŁ POŻAR")).leftJustified(60) + QStringLiteral(" Mapa: Parter domu"),
                           zoneLine(5, QStringLiteral("Kuchnia"), QStringLiteral("ALARM"))}));
    // Switching partitions off drops their two lines and leaves the zone line as it was.
    AlarmTexts noPartitions;
    noPartitions.showPartitions = false;
    EXPECT_EQ(alarmLines(f.model, f.live, noPartitions, maps),
              QStringList{zoneLine(5, QStringLiteral("Kuchnia"), QStringLiteral("ALARM"))});
}

TEST(AlarmLines, TheOperatorsWordsAreUsed)
{
    AlarmModelFixture f;
    f.live.setZoneFlag(5, ZoneFlag::Alarm, true);
    AlarmTexts texts;
    texts.zoneWord = QStringLiteral("Czujka");
    texts.zoneAlarm = QStringLiteral("WŁAMANIE");
    // value(0) gives an empty string when the list is empty, so a missing line fails the
    // expectations below instead of reading outside the list.
    const QString line = alarmLines(f.model, f.live, texts, {}).value(0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Czujka 5: Kuchnia"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" - WŁAMANIE"))) << line.toStdString();
}

TEST(AlarmItems, TheNumberOfALineNamesItsItem)
{
    const AlarmTexts texts;
    struct Case
    {
        QString line;
        bool partition;
        int number;
    };
    // The first number in the line counts, so the 2 in "Salon 2" must not replace 12. The word in
    // front tells a partition from a zone, also behind a prefix such as "PAMIĘĆ: ".
    const Case cases[] = {
        {zoneLine(12, QStringLiteral("Salon 2"), QStringLiteral("ALARM")), false, 12},
        {QStringLiteral("Strefa 32: Garaż 1").leftJustified(28) + QStringLiteral(" - POŻAR"), true, 32},
        // Leading zeros and blanks are passed over until the first digit 1-9.
        {QStringLiteral("Sabotaż wejścia  07: Okno"), false, 7},
        {QStringLiteral("PAMIĘĆ: Wejście 105: x"), false, 105},
    };
    for (const Case& c : cases) {
        const auto item = alarmItemOf(c.line, texts);
        ASSERT_TRUE(item) << c.line.toStdString();
        EXPECT_EQ(item->partition, c.partition);
        EXPECT_EQ(item->number, c.number);
    }
    // Without a digit there is no item to name, so the result is empty.
    EXPECT_FALSE(alarmItemOf(QStringLiteral("Brak zasilania AC modułu "), texts));
    EXPECT_FALSE(alarmItemOf(QString(), texts));
}

TEST(AlarmTextsStore, OneSetPerKeypadPortDigitWithDefaults)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("tolvex.ini")));
    EXPECT_EQ(AlarmTexts::load(store, QStringLiteral("COM2")), AlarmTexts{});
    EXPECT_EQ(AlarmTexts::subkeyFor(QStringLiteral("COM3")), QStringLiteral("TXT3"));
    EXPECT_EQ(AlarmTexts::subkeyFor(QStringLiteral("Com2")), QStringLiteral("TXT2"));
    // The fourth character of the port name chooses the set. "CO" has none, and '/' stands just
    // before '0' in the character table, so it tests the lower edge of the digit check; both fall
    // back to the bare key.
    EXPECT_EQ(AlarmTexts::subkeyFor(QStringLiteral("CO")), QStringLiteral("TXT"));
    EXPECT_EQ(AlarmTexts::subkeyFor(QStringLiteral("COM/")), QStringLiteral("TXT"));

    AlarmTexts second;
    second.title = QStringLiteral("ALARM BUDYNEK B");
    second.zoneTamperMemory = QStringLiteral("BYŁ SABOTAŻ CZUJKI");
    // Differs from the default, so that the switch reading as on further down can come only from
    // the unreadable text written over it.
    second.playSound = false;
    second.store(store, QStringLiteral("COM3"));
    EXPECT_EQ(AlarmTexts::load(store, QStringLiteral("COM3")), second);
    EXPECT_EQ(AlarmTexts::load(store, QStringLiteral("COM2")), AlarmTexts{}) << "COM2 keeps its own set";
    EXPECT_EQ(store.readText(QStringLiteral("TXT3"), QStringLiteral("TALARM")), QStringLiteral("ALARM BUDYNEK B"));

    // An empty text keeps the default; an unreadable switch counts as on.
    store.writeText(QStringLiteral("TXT3"), QStringLiteral("BYŁ SABOTAŻ"), QString());
    store.writeText(QStringLiteral("TXT3"), QStringLiteral("PlaySound"), QStringLiteral("tak?"));
    const AlarmTexts loaded = AlarmTexts::load(store, QStringLiteral("COM3"));
    EXPECT_EQ(loaded.zoneTamperMemory, QStringLiteral("BYŁ SABOTAŻ"));
    EXPECT_TRUE(loaded.playSound);
    // The damaged entries affect only themselves; the stored title is still read.
    EXPECT_EQ(loaded.title, QStringLiteral("ALARM BUDYNEK B"));
}

} // namespace
} // namespace tolvex
