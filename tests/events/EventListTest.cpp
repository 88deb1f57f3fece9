// The cells and colours of the event list and the event filter, without windows.
#include "EventFilter.h"
#include "EventFixture.h"
#include "EventListRows.h"
#include "EventTable.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>

namespace tolvex {
namespace {

using testing_events::EventModel;
using testing_events::EventFields;
using testing_events::makeEvent;
using testing_events::predictableLibrary;

// Puts records straight into a table and reads them back as rows. The model holds no names, so
// sources show plain numbers such as "S:2,".
class EventListRowFixture : public ::testing::Test
{
protected:
    EventListRow rowOf(int slot) { return eventListRow(*table, slot, m.model, library); }

    std::unique_ptr<EventTable> table = std::make_unique<EventTable>();
    EventModel m{kAltrina128};
    EventTextLibrary library = predictableLibrary();
};

TEST(EventListHex, UpperCaseWithAnEvenNumberOfDigits)
{
    // An odd number of digits gets one leading zero: 5 becomes "05", and the five digits of
    // 0x2FFF8 become six. Zero still gives two digits.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x4000, "4000"}, {5, "05"}, {0, "00"}, {0xAB, "AB"}, {0x2FFF8, "02FFF8"}, {0xFFFFFFFF, "FFFFFFFF"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(evenHex(value), QString::fromLatin1(text)) << value;
}

TEST_F(EventListRowFixture, AnOrdinaryEventFillsEveryColumn)
{
    // Kind 2 (code 2): partition and user.
    EventRecord r = makeEvent({.eventClass = 2, .code = 2, .partition = 2, .source = 13, .area = 3, .status1 = 1,
                               .status2 = 2});
    // makeEvent gives each record the address 0x4000; another value here shows that the address
    // column follows the record.
    r.address = 0x4008;
    (*table)[7] = r;
    const EventListRow row = rowOf(7);
    EXPECT_EQ(row[kColNumber], QStringLiteral("7"));
    // The cells are cut from the formatted line, so the date keeps its trailing blank and the
    // description its padding to 46 characters. Comparisons elsewhere must allow for these blanks.
    EXPECT_EQ(row[kColDate], QStringLiteral("15.06.2024 "));
    EXPECT_EQ(row[kColTime], QStringLiteral("10:00"));
    EXPECT_EQ(row[kColDescription], QStringLiteral("Opis").leftJustified(46));
    EXPECT_TRUE(row[kColSource].startsWith(QStringLiteral("S:2,"))) << row[kColSource].toStdString();
    EXPECT_EQ(row[kColArea], QStringLiteral("3"));
    EXPECT_EQ(row[kColPartition], QStringLiteral("2"));
    EXPECT_EQ(row[kColSourceNo], QStringLiteral("13"));
    EXPECT_EQ(row[kColStatus], QStringLiteral(" + !"));
    EXPECT_EQ(row[kColAddress], QStringLiteral("4008"));
    // The eight entry bytes as makeEvent packs them. 09 is status 2 * 4 + 1, 4F is class 2 * 32 +
    // day 15, 62 58 is month 6 with 600 minutes (0x258), 08 is partition 2, 02 the code, 0D user
    // 13, and 40 is area 3 as (3 - 1) * 32.
    EXPECT_EQ(row[kColBytes], QStringLiteral("09 4F 62 58 08 02 0D 40 "));
}

TEST_F(EventListRowFixture, ModuleEventsShowTheBusAndAddressInThePartitionColumn)
{
    // Kind 3 (code 3): the source names a module "K:"; E4 bit 2 picks the second bus.
    for (const bool second : {false, true}) {
        // E4 becomes 0x20, or 0x24 with the restore flag. The upper five bits give address 4 both
        // times, and only bit 2 changes the bus.
        EventRecord r = makeEvent({.eventClass = 4, .code = 3, .restore = second, .partition = 5});
        (*table)[1] = r;
        EXPECT_EQ(rowOf(1)[kColPartition], second ? QStringLiteral("2:4") : QStringLiteral("1:4"));
    }
}

TEST_F(EventListRowFixture, UnreadSlotsAreEmptyAndMarkersShowOnlyTheirText)
{
    // A slot that was not read gives a wholly empty row, without even its number. Slots on either
    // side of the table give the same, so a caller may pass them without a range check.
    EXPECT_EQ(rowOf(3), EventListRow{});
    EXPECT_EQ(rowOf(-1), EventListRow{});
    EXPECT_EQ(rowOf(EventTable::kSlots), EventListRow{});

    table->setHead(0x4010);
    const EventListRow head = rowOf(0);
    EXPECT_EQ(head[kColNumber], QStringLiteral("0"));
    EXPECT_TRUE(head[kColDescription].contains(kStartOfMemoryText));
    // Relies on the column order: the cells from the source column to the last are the ones a
    // marker must leave blank.
    for (int c = kColSource; c < kEventListColumns; ++c)
        EXPECT_TRUE(head[static_cast<std::size_t>(c)].isEmpty()) << c;

    (*table)[2] = notContinuousMarker();
    const EventListRow gap = rowOf(2);
    EXPECT_EQ(gap[kColDescription], kDiscontinuityText);
    for (int c = kColSource; c < kEventListColumns; ++c)
        EXPECT_TRUE(gap[static_cast<std::size_t>(c)].isEmpty()) << c;
}

TEST_F(EventListRowFixture, TheOldestSlotFormatsWithoutAnOlderNeighbour)
{
    // Class 6 code 50 is the event that joins the next older entry, and the last slot has none
    // after it. Formatting must not read past the table's end; the row still gets its number.
    EventRecord r = makeEvent({.eventClass = 6, .code = 50, .source = 10});
    (*table)[EventTable::kSlots - 1] = r;
    EXPECT_EQ(rowOf(EventTable::kSlots - 1)[kColNumber], QString::number(EventTable::kSlots - 1));
}

TEST(EventListColours, ByClassWithBlueForReaderCodes)
{
    struct Case
    {
        int eventClass, code;
        std::int32_t address;
        Qt::GlobalColor colour;
    };
    // Address -1 marks an unused slot and wins over the class, so the row stays transparent. In
    // class 4 only certain codes turn blue: 65 does, while its neighbour 66 keeps the class colour
    // cyan.
    const Case cases[] = {
        {0, 1, 0x4000, Qt::red},     {1, 1, 0x4000, Qt::red},      {0, 1, -1, Qt::transparent},
        {2, 1, 0x4000, Qt::green},   {3, 1, 0x4000, Qt::magenta},  {4, 1, 0x4000, Qt::cyan},
        {4, 64, 0x4000, Qt::blue},   {4, 65, 0x4000, Qt::blue},    {4, 73, 0x4000, Qt::blue},
        {4, 85, 0x4000, Qt::blue},   {4, 87, 0x4000, Qt::blue},    {4, 89, 0x4000, Qt::blue},
        {4, 66, 0x4000, Qt::cyan},   {5, 1, 0x4000, Qt::yellow},   {6, 1, 0x4000, Qt::white},
        {7, 1, 0x4000, Qt::lightGray},
    };
    for (const Case& c : cases) {
        EventRecord r = makeEvent({.eventClass = c.eventClass, .code = c.code});
        r.address = c.address;
        EXPECT_EQ(eventClassColour(r), c.colour) << c.eventClass << " " << c.code;
    }
}

TEST(EventFilterDates, ReadPositionByPosition)
{
    // Day, month and year are read from fixed positions, and the separators may be dashes or dots.
    // " 5-06-2024" works, but "5-06-2024" is shifted by one and fails. The result is year * 10000
    // + month * 100 + day, so dates compare as plain integers, and 0 means no valid date.
    const std::pair<const char*, int> cases[] = {
        {"15-06-2024", 20240615},  {" 5-06-2024", 20240605}, {" 5.06.2024 10:00 - Opis", 20240605},
        {"15.06.2024 ", 20240615}, {"31-12-1999", 19991231}, {"29-02-2024", 20240229},
        {"29-02-2023", 0},         {"31-04-2024", 0},        {"00-06-2024", 0},
        {"15-00-2024", 0},         {"15-13-2024", 0},        {"15-06-0000", 0},
        {"??.??.???? ", 0},        {"", 0},                  {"5-06-2024", 0},
        {"15-06-20", 0},           {"xx", 0},                {"3", 0},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(readEventDate(QString::fromUtf8(text)), date) << text;
}

TEST(EventFilterDescription, NumberListsJoinRunsOfThree)
{
    // Bit 0 of the first byte is number 1. 0x17 is 1 0111 in binary, so 1, 2, 3 and 5 are chosen.
    // Two neighbours stay separate, and three or more become a range. Runs go on across bytes:
    // 0xC0, 0x01 is 7, 8 and 9. No number at all gives "-".
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{0x17}, "1÷3,5 "}, {{0x00}, "-"},  {{0x01}, "1 "},         {{0x03}, "1,2 "},
        {{0xFF}, "1÷8 "},   {{0x80}, "8 "}, {{0x80, 0x01}, "8,9 "}, {{0xC0, 0x01, 0, 0x80}, "7÷9,32 "},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(selectionNumberList(bytes), QString::fromUtf8(text)) << text;
}

TEST(EventFilterDescription, NamesEveryChosenCriterion)
{
    std::array<QString, 8> names;
    for (int c = 0; c < 8; ++c)
        names[static_cast<std::size_t>(c)] = QStringLiteral("k%1").arg(c);

    // The default settings choose everything, and a criterion that excludes nothing is not
    // mentioned, so the description is empty.
    EventFilterSettings all;
    EXPECT_EQ(eventFilterDescription(all, names), QString());

    EventFilterSettings s;
    s.classes = {true, false, false, false, false, false, true, true};
    s.areas = 0x17;
    s.dateRange = true;
    s.from = QStringLiteral(" 1-06-2024");
    s.to = QStringLiteral("15-06-2024");
    s.textOn = true;
    s.textMode = EventFilterSettings::TextMode::Except;
    s.text = QStringLiteral("Garaż");
    EXPECT_EQ(eventFilterDescription(s, names),
              QStringLiteral("k0, k6, k7; Partycja:1÷3,5  w okresie:  1-06-2024 ÷ 15-06-2024; "
                             "oprócz zawierających tekst: \"Garaż\""));

    EventFilterSettings p;
    // The scope decides which mask is described. 0x01 in the second partition byte is partition 9.
    p.scope = EventFilterSettings::Scope::Partitions;
    p.areas = 0x01; // not shown in partition mode
    p.partitions = {0x00, 0x01, 0x00, 0x00};
    p.textOn = true;
    p.textMode = EventFilterSettings::TextMode::Also;
    p.text = QStringLiteral("   "); // blank: no text part
    EXPECT_EQ(eventFilterDescription(p, names), QStringLiteral("Strefa:9  "));
    p.text = QStringLiteral("x");
    EXPECT_EQ(eventFilterDescription(p, names), QStringLiteral("Strefa:9  oraz zawierające tekst: \"x\""));
}

// A small archive laid out as the list holds it (slot 1 newest) and the filter run over it.
class EventFilterRun : public ::testing::Test
{
protected:
    // The filter gets each event twice: as a record for class, area and partition, and as a
    // formatted line for the date and the text. A test may set the two independently.
    struct Event
    {
        EventFields fields;
        const char* line; // what formatting gives, for the date and the text
    };

    // Event i of the list goes to slot i + 1 at address 0x4100 - 8 * (i + 1), below the head in
    // slot 0. run() depends on this spacing to find the original slot again.
    void lay(const std::vector<Event>& events)
    {
        archive.assign(EventTable::kSlots, EventRecord{});
        archive[0].address = 0x4100;
        table->setHead(0x4100);
        (*table)[0].entry[0] = 0x55; // cleared by the filter
        lines.assign(events.size() + 1, QString());
        for (std::size_t i = 0; i < events.size(); ++i) {
            archive[i + 1] = makeEvent(events[i].fields);
            archive[i + 1].address = 0x4100 - 8 * static_cast<std::int32_t>(i + 1);
            lines[i + 1] = QString::fromUtf8(events[i].line);
        }
    }

    // The slots (1-based archive positions) the filter kept, in table order.
    std::vector<int> run(const EventFilterSettings& s, int* result = nullptr)
    {
        // The callback is asked by archive slot. Slots beyond the events laid out have no line and
        // give an empty text instead of reading past the vector.
        const int n = filterEvents(s, archive, *table, [this](int slot) {
            return slot < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(slot)] : QString();
        });
        if (result) *result = n;
        std::vector<int> kept;
        // Kept events stand without gaps from slot 1, so the first address of -1 ends them. The
        // address tells where each came from: (0x4100 - 0x40F0) / 8 is slot 2.
        for (int i = 1; i < EventTable::kSlots && (*table)[i].address != -1; ++i)
            kept.push_back((0x4100 - (*table)[i].address) / 8);
        return kept;
    }

    std::vector<EventRecord> archive;
    std::vector<QString> lines;
    std::unique_ptr<EventTable> table = std::make_unique<EventTable>();
};

TEST_F(EventFilterRun, ClassesAndAreas)
{
    lay({{{.eventClass = 0, .area = 1}, ""},
         {{.eventClass = 2, .area = 2}, ""},
         {{.eventClass = 5, .area = 8}, ""},
         {{.eventClass = 2, .area = 1}, ""}});
    EventFilterSettings s;
    int n = 0;
    EXPECT_EQ(run(s, &n), (std::vector<int>{1, 2, 3, 4}));
    // The returned count includes the head in slot 0: four events and the head make 5.
    EXPECT_EQ(n, 5);
    EXPECT_EQ((*table)[0].address, 0x4100);
    EXPECT_EQ((*table)[0].entry[0], 0);

    s.classes[2] = false;
    EXPECT_EQ(run(s), (std::vector<int>{1, 3}));

    // All areas or none: no area filtering.
    for (const std::uint8_t areas : {std::uint8_t{0}, std::uint8_t{0xFF}}) {
        EventFilterSettings a;
        a.areas = areas;
        EXPECT_EQ(run(a), (std::vector<int>{1, 2, 3, 4})) << int(areas);
    }
    EventFilterSettings a;
    // Bit 0 is area 1 and bit 7 is area 8, so only the second event, in area 2, drops out.
    a.areas = 0x81; // areas 1 and 8
    EXPECT_EQ(run(a), (std::vector<int>{1, 3, 4}));
}

TEST_F(EventFilterRun, PartitionsFilterOnlyTheClassesThatHaveOne)
{
    lay({{{.eventClass = 0, .partition = 9}, ""},
         {{.eventClass = 3, .partition = 2}, ""},
         {{.eventClass = 5, .partition = 2}, ""},
         {{.eventClass = 7, .partition = 30}, ""}});
    EventFilterSettings s;
    s.scope = EventFilterSettings::Scope::Partitions;
    s.areas = 0x01; // ignored in partition mode
    // An empty partition mask does not filter, so nothing is lost before partitions are chosen.
    EXPECT_EQ(run(s), (std::vector<int>{1, 2, 3, 4}));
    s.partitions = {0x00, 0x01, 0x00, 0x00}; // partition 9
    // The second event goes because its class 3 is subject to the partition filter and its
    // partition is 2. The class 5 event has the same partition and stays.
    EXPECT_EQ(run(s), (std::vector<int>{1, 3, 4}));
}

TEST_F(EventFilterRun, TextOnlyAlsoExcept)
{
    lay({{{.eventClass = 0}, "a Garaż"}, {{.eventClass = 2}, "b Biuro"}, {{.eventClass = 5}, "c GARAŻ"}});
    EventFilterSettings s;
    s.textOn = true;
    s.text = QStringLiteral("garaż");
    // The comparison ignores case, for Polish letters too: "garaż" finds "GARAŻ".
    EXPECT_EQ(run(s), (std::vector<int>{1, 3}));
    s.textMode = EventFilterSettings::TextMode::Except;
    EXPECT_EQ(run(s), (std::vector<int>{2}));
    // "Oraz" brings in an event of a class not ticked.
    s.textMode = EventFilterSettings::TextMode::Also;
    // Only class 2 is ticked, which alone would keep event 2; events 1 and 3 come in through their
    // text.
    s.classes = {false, false, true, false, false, false, false, false};
    EXPECT_EQ(run(s), (std::vector<int>{1, 2, 3}));
    // The box unticked or the field empty: the text plays no part.
    s.textMode = EventFilterSettings::TextMode::Only;
    s.classes.fill(true);
    s.text.clear();
    EXPECT_EQ(run(s), (std::vector<int>{1, 2, 3}));
    s.text = QStringLiteral("garaż");
    s.textOn = false;
    EXPECT_EQ(run(s), (std::vector<int>{1, 2, 3}));
}

TEST_F(EventFilterRun, DateRangeKeepsTheRunInsideItAndUndatedEventsWithinTheRun)
{
    // Newest first.
    lay({{{}, "17.06.2024 "},
         {{}, "16.06.2024 "},
         {{}, "??.??.???? "},
         {{}, "16.06.2024 "},
         {{}, "??.??.???? "},
         {{}, " 9.06.2024 "},
         {{}, "??.??.???? "}});
    // Both limits are the same day and both are included. Slot 1 is too new. The run starts at
    // slot 2 and takes the undated slots 3 and 5 with it, until 9 June in slot 6 ends it.
    EventFilterSettings s;
    s.dateRange = true;
    s.from = QStringLiteral("16-06-2024");
    s.to = QStringLiteral("16-06-2024");
    // The undated event after the run's end is outside (not in range any more).
    EXPECT_EQ(run(s), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(EventFilterRun, TheDiscontinuityMarkerSurvivesEveryFilter)
{
    lay({{{.eventClass = 2}, "15.06.2024 "}, {{}, ""}, {{.eventClass = 2}, "10.06.2024 "}});
    archive[2] = notContinuousMarker();
    // The marker needs an address that fits its slot, or run() could not work out that it came
    // from slot 2.
    archive[2].address = 0x4100 - 16;
    EventFilterSettings s;
    s.classes.fill(false);
    s.areas = 0x02;
    s.dateRange = true;
    s.from = QStringLiteral("15-06-2024");
    s.to = QStringLiteral("15-06-2024");
    s.textOn = true;
    s.text = QStringLiteral("nothing");
    EXPECT_EQ(run(s), (std::vector<int>{2}));
}

TEST_F(EventFilterRun, UnusableDatesLeaveTheTableAlone)
{
    lay({{{}, "15.06.2024 "}});
    (*table)[1].address = 0x1234;
    // In turn: a range that runs backwards, a missing start, an end that is not a calendar date,
    // and text that is no date at all.
    const std::pair<const char*, const char*> cases[] = {
        {"16-06-2024", "15-06-2024"}, {"", "15-06-2024"}, {"15-06-2024", "31-02-2024"}, {"abc", "def"}};
    for (const auto& [from, to] : cases) {
        EventFilterSettings s;
        s.dateRange = true;
        s.from = QString::fromLatin1(from);
        s.to = QString::fromLatin1(to);
        int n = 0;
        // Only the result and the table matter here. The result is -1, and the odd address in slot
        // 1 must survive, which shows that the dates are checked before the table is touched.
        run(s, &n);
        EXPECT_EQ(n, -1) << from << " " << to;
        EXPECT_EQ((*table)[1].address, 0x1234);
    }
}

TEST_F(EventFilterRun, AnyArchiveContentAndAnyTextDoNotBreakIt)
{
    // Every byte pattern in the entries, lines that are empty or odd: no crash, everything kept
    // when no criterion is on.
    std::vector<Event> events;
    // The lowest address is 0x4100 - 8 * 300 = 0x37A0, well above -1, so run() does not stop
    // early.
    for (int i = 0; i < 300; ++i)
        events.push_back({{}, ""});
    lay(events);
    for (std::size_t i = 1; i <= 300; ++i)
        for (std::size_t b = 0; b < 8; ++b)
            archive[i].entry[b] = static_cast<std::uint8_t>(i * 31 + b * 97);
    lines[5] = QStringLiteral("\u0000\uFFFF");
    EventFilterSettings s;
    EXPECT_EQ(run(s).size(), 300u);
    s.scope = EventFilterSettings::Scope::Partitions;
    // Choosing every partition filters nothing, even with random class and partition bits.
    s.partitions.fill(0xFF);
    s.textOn = true;
    // These characters would be a broken regular expression. They are searched for literally, no
    // line contains them, and so Except removes nothing.
    s.text = QStringLiteral("\\.*[(");
    s.textMode = EventFilterSettings::TextMode::Except;
    EXPECT_EQ(run(s).size(), 300u);
}

} // namespace
} // namespace tolvex
