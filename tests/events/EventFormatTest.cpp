/*
 * Checks how an event record becomes a fixed-width text line and a short column text, and checks
 * the helper functions behind them. Most tests build a record from EventFields with makeEvent,
 * send it through format() or source() to formatEvent, and compare with literal strings, so even a
 * shift by one blank fails. The fixture's library returns a known source kind equal to the event
 * code, which lets a test pick the kind by its code. Names and check bytes come from the fixture's
 * panel model, at addresses that depend on the panel type, so changing the type means writing them
 * again. The last test uses the real text library instead.
 */
#include "EventFixture.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <vector>

using namespace tolvex;
using namespace tolvex::testing_events;

namespace {

// Counted from 0. It holds for list lines only: a printed line starts its source at index 80, so
// cutting it here would leave blanks in front.
constexpr int kSourceColumn = 66;

QString pad21(const char16_t* text)
{
    // The first part of a two-part source fills 21 characters: "S:Biuro," has 8 and gets 13
    // blanks. leftJustified does not cut by default, so a longer text would keep its full length.
    return QString::fromUtf16(text).leftJustified(21);
}

// GoogleTest builds a new fixture object for each test, so a panel or library replaced in one test
// does not reach the next.
class EventFormatting : public testing::Test
{
protected:
    // The members below have default initialisers and are built before this body runs, so
    // useNames() already has a model to write into.
    EventFormatting() { useNames(); }

    // The names every source test looks for, on the current panel.
    void useNames()
    {
        // The layout is read on each call, so the addresses fit the panel held at that moment. The
        // blanks after "Biuro" and "Czytnik" are part of the stored names and show which texts
        // trim a name ("S:Biuro,") and which keep it as stored ("M:Czytnik  ").
        const PanelLayout& l = panel.model.layout();
        panel.partitionName(2, QStringLiteral("Biuro   "));
        panel.name(l.zoneNames, 5, QStringLiteral("Drzwi"));
        panel.name(l.userNames, 13, QStringLiteral("Jan"));
        // The table counts from 0, so user 13 is entry 12. 0xE7 is 1110 0111, and the top three
        // bits take no part: an event of user 13 with check 7 gets the name "Jan".
        panel.byte(l.userTableB + 12, 0xE7); // check value 7 in the low five bits
        panel.name(l.expanderNames, 2, QStringLiteral("Czytnik  "));
        panel.name(l.keypadNames, 1, QStringLiteral("Hol"));
        panel.name(l.outputNames, 1, QStringLiteral("Syrena"));
        panel.name(l.timerNames, 3, QStringLiteral("Noc"));
    }
    // The assignment replaces the whole model, so names and bytes written earlier are gone. What a
    // test adds itself must be written after this call.
    void usePanel(PanelType type)
    {
        panel = EventModel(type);
        useNames();
    }

    // The older record stands for the next older entry in the list. It is left blank except where
    // an address is put together from two entries.
    FormattedEvent format(const EventFields& fields, bool print = false, const EventRecord& older = {})
    {
        return formatEvent(makeEvent(fields), older, print, panel.model, library);
    }
    // Leaves print off, because the cut at kSourceColumn fits the list line only.
    QString source(const EventFields& fields) { return format(fields).line.mid(kSourceColumn); }

    EventModel panel{kAltrina128};
    EventTextLibrary library = predictableLibrary();
};

// --- Date and time ---------------------------------------------------------------------------

struct DateCase
{
    EventFields fields;
    const char16_t* dateTime; // characters 1..19
};

TEST_F(EventFormatting, DateAndTimeFillTheFirstNineteenCharacters)
{
    // Fields left out keep their defaults, so {.minutes = 1440} is still 15.06.2024. Designated
    // initialisers must follow the order of the members in EventFields. The last two year bytes
    // are hundreds and the rest: {0, 9, 99} is 999, {0, 9, 98} is 998 and {0, 100, 0} is 10000,
    // the values at and just past the limits.
    const std::vector<DateCase> cases = {
        {{.day = 5, .month = 6, .minutes = 605}, u" 5.06.2024 10:05 - "},
        {{.day = 15, .month = 12, .minutes = 0}, u"15.12.2024  0:00 - "},
        {{.day = 31, .month = 1, .minutes = 1439}, u"31.01.2024 23:59 - "},
        // Day 31 in a month of 30 days or in February; days 29 and 30 pass even in February.
        {{.day = 31, .month = 2}, u"??.??.???? 10:00 - "},
        {{.day = 31, .month = 4}, u"??.??.???? 10:00 - "},
        {{.day = 31, .month = 6}, u"??.??.???? 10:00 - "},
        {{.day = 31, .month = 9}, u"??.??.???? 10:00 - "},
        {{.day = 31, .month = 11}, u"??.??.???? 10:00 - "},
        {{.day = 30, .month = 2}, u"30.02.2024 10:00 - "},
        {{.day = 29, .month = 2, .year = {0, 20, 23}}, u"29.02.2023 10:00 - "},
        {{.day = 0, .month = 6}, u"??.??.???? 10:00 - "},
        {{.day = 1, .month = 0}, u"??.??.???? 10:00 - "},
        {{.day = 1, .month = 13}, u"??.??.???? 10:00 - "},
        // The 12-bit time counts minutes of the day: 1440 and above are not a time.
        {{.minutes = 1440}, u"15.06.2024 ??:?? - "},
        {{.minutes = 4095}, u"15.06.2024 ??:?? - "},
        // Years 999 to 9999 are shown, others are not.
        {{.year = {0, 9, 99}}, u"15.06.0999 10:00 - "},
        {{.year = {0, 9, 98}}, u"15.06.???? 10:00 - "},
        {{.year = {0, 100, 0}}, u"15.06.???? 10:00 - "},
    };
    for (const DateCase& c : cases) {
        // The parts are masked separately. An impossible day or month hides the whole date, a year
        // out of range hides only the year, and a bad time leaves the date readable.
        EXPECT_EQ(format(c.fields).line.left(19), QString::fromUtf16(c.dateTime))
            << "day " << c.fields.day << " month " << c.fields.month << " minutes " << c.fields.minutes;
    }
}

TEST_F(EventFormatting, ClassOneFebruaryThirtyFirstIsNotADate)
{
    EventRecord r = makeEvent({.eventClass = 1});
    // The class sits in the top three bits of the same byte as the day, so it has to be masked
    // off: 0x3F & 0x1F is 31.
    r.entry[1] = 0x3F; // class 1, day 31
    // The low time byte is still 0x58 from makeEvent, so the time is now 88 minutes, or 1:28. The
    // comparison stops after the 11 characters of the date and does not depend on it.
    r.entry[2] = 0x20; // February, time 0x0..
    EXPECT_EQ(formatEvent(r, {}, false, panel.model, library).line.left(11), QStringLiteral("??.??.???? "));
}

struct YearCase
{
    int readingMarker;
    int eventMarker;
    int y1;
    int y2;
    int year;
};

// The full year is y1 * 100 + y2 less the years back, which are the reading's marker minus the
// event's marker, modulo 4. For markers 3 and 1 with 20 and 24 that is 2024 - 2 = 2022; for 0 and
// 3 with 20 and 0 the difference wraps to 1 and gives 1999. Two bits reach at most 3 years back.
// Three years back from year 2 gives 0, not a negative year.
TEST(EventYear, TheMarkerCountsYearsBackFromTheReading)
{
    const std::vector<YearCase> cases = {
        {1, 3, 20, 9, 2007}, // the marker wrapped: 4 - 3 + 1 = 2 years back
        {3, 1, 20, 24, 2022}, {2, 2, 20, 24, 2024},
        {0, 3, 20, 0, 1999},  {0xFD, 1, 20, 24, 2024}, // only the low two bits of Y0 are the marker
        {0, 1, 0, 2, 0},                               // more years back than the year itself
        {0, 1, 0, 3, 0},      {0, 1, 0, 4, 1},
    };
    for (const YearCase& c : cases) {
        // The two markers live in different places: makeEvent puts the event's marker in the top
        // two bits of entry[0], while the reading's marker is the first year byte, copied whole.
        const EventRecord r =
            makeEvent({.yearMarker = c.eventMarker,
                       .year = {static_cast<std::uint8_t>(c.readingMarker), static_cast<std::uint8_t>(c.y1),
                                static_cast<std::uint8_t>(c.y2)}});
        EXPECT_EQ(r.fullYear(), c.year) << c.readingMarker << "/" << c.eventMarker << " " << c.y1 << c.y2;
    }
    EXPECT_EQ(formatEvent(makeEvent({.yearMarker = 3, .year = {1, 20, 9}}), {}, false, SystemModel{},
                          predictableLibrary())
                  .line.left(11),
              QStringLiteral("15.06.2007 "));
}

// --- The line's layout and special records ----------------------------------------------------

TEST_F(EventFormatting, DescriptionStartsAtTwentySourceAfterTheListOrPrintWidth)
{
    // Kind 7 shows the user without a partition, so the source is a single part and needs no
    // padding. User 13 with check 7 matches the byte that useNames() stores, which is why the name
    // appears and not the number.
    const EventFields fields{.eventClass = 2, .code = 7, .partition = 1, .source = 13, .check = 7};
    const QString line = format(fields).line;
    EXPECT_EQ(line.left(kSourceColumn),
              QStringLiteral("15.06.2024 10:00 - Opis").leftJustified(kSourceColumn));
    EXPECT_EQ(line.mid(kSourceColumn), QStringLiteral("U:Jan"));

    // Printing changes only the width before the source, from 66 to 80; the date, description and
    // source texts stay the same.
    const QString printed = format(fields, true).line;
    EXPECT_EQ(printed.left(80), QStringLiteral("15.06.2024 10:00 - Opis").leftJustified(80));
    EXPECT_EQ(printed.mid(80), QStringLiteral("U:Jan"));
}

TEST_F(EventFormatting, SpecialRecordsReplaceDateAndTimeAndHaveNoDescriptionOrSource)
{
    const QString blanks(20, u' ');
    EventRecord start = makeEvent({.eventClass = 6, .code = 411, .source = 2});
    // This byte holds the year marker and both statuses, and clearing it is what makes the record
    // a start-of-memory one. With the default statuses the same class, code and source give an
    // ordinary line that names the remote program, so the test also shows that this name is
    // suppressed.
    start.entry[0] = 0;
    // It carries both signs, a first byte of 0 and year bytes of 0xFF, so the order in which the
    // formatter tests them decides which text appears.
    EventRecord marker; // the archive's not-continuous marker: start of memory wins
    marker.address = 0;
    marker.year = {0xFF, 0xFF, 0xFF};
    // The default statuses make its first byte 0x0F, so only the year bytes mark it as special.
    // Without them the line would show "Opis", partition 1 and user 13.
    EventRecord gap = makeEvent({.eventClass = 2, .code = 2, .source = 13});
    gap.year = {0xFF, 0xFF, 0xFF};

    const QString startLine =
        (blanks + QStringLiteral("POCZĄTEK PAMIĘCI ZDARZEŃ")).leftJustified(kSourceColumn);
    EXPECT_EQ(formatEvent(start, {}, false, panel.model, library).line, startLine);
    EXPECT_EQ(formatEvent(marker, {}, false, panel.model, library).line, startLine);
    EXPECT_EQ(formatEvent(gap, {}, false, panel.model, library).line,
              (blanks + QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ")).leftJustified(kSourceColumn));
    // A line without a source is still padded to the full print width.
    EXPECT_EQ(formatEvent(gap, {}, true, panel.model, library).line.size(), 80);
    // Source kind 0: no partition or device field, only the area and the statuses.
    EXPECT_EQ(formatEvent(marker, {}, false, panel.model, library).columns,
              QStringLiteral("P1") + QString(12, u' ') + QStringLiteral(". ."));
}

// --- Descriptions the library does not know ---------------------------------------------------

TEST_F(EventFormatting, UnknownCodeIsShownByClassAndCodeWithPartitionAndDevice)
{
    // 1000 is the first code the predictable library does not know. It then sets no kind, and the
    // formatter falls back to kind 1, partition and device. The 12 blanks after the code take the
    // place of " TYP:Restore", so both forms of the description have the same length.
    const FormattedEvent known = format({.eventClass = 2, .code = 1000, .partition = 2, .source = 5});
    EXPECT_EQ(known.line, QStringLiteral("15.06.2024 10:00 - ZDARZENIE KLASY:2 KOD:1000            ")
                                  .leftJustified(kSourceColumn) +
                              pad21(u"S:Biuro,") + QStringLiteral("W:Drzwi"));
    EXPECT_EQ(known.columns, QStringLiteral("P1  S2   W5      "));

    const FormattedEvent restore =
        format({.eventClass = 5, .code = 1001, .restore = true, .partition = 3, .source = 70});
    EXPECT_EQ(restore.line, QStringLiteral("15.06.2024 10:00 - ZDARZENIE KLASY:5 KOD:1001 TYP:Restore")
                                    .leftJustified(kSourceColumn) +
                                pad21(u"S:3,") + QStringLiteral("W:70"));
    // Source 70 is M70 here but "W:70" in the line. The column text stops calling numbers zones
    // after 64, while the device text of this panel does so up to 128.
    EXPECT_EQ(restore.columns, QStringLiteral("P1  S3  M70      "));
}

TEST_F(EventFormatting, CodeFourElevenNamesTheRemoteProgramEvenWhenUnknown)
{
    const std::vector<std::pair<int, const char16_t*>> programs = {
        {0, u"Konfigo"}, {1, u"Konfigo(SMS)"}, {2, u"Tolvex"}, {3, u"Tolvex(SMS)"}};
    for (const auto& [e6, text] : programs) {
        const QString known = format({.eventClass = 6, .code = 411, .source = e6}).line;
        EXPECT_EQ(known.mid(kSourceColumn), QString::fromUtf16(text)) << e6;
        // The restore form of code 411 is unknown to the library, so the description falls back to
        // class and code. The source must still name the program, as it is chosen by the code and
        // source number, not by the library's answer.
        const QString unknown = format({.eventClass = 6, .code = 411, .restore = true, .source = e6}).line;
        EXPECT_TRUE(unknown.contains(QStringLiteral("ZDARZENIE KLASY:6 KOD:411 TYP:Restore")));
        EXPECT_EQ(unknown.mid(kSourceColumn), QString::fromUtf16(text)) << e6;
    }
    // Another source number keeps the source of the kind (here the unknown code's kind 1).
    EXPECT_EQ(source({.eventClass = 6, .code = 411, .restore = true, .source = 5}),
              pad21(u"S:1,") + QStringLiteral("W:Drzwi"));
}

TEST_F(EventFormatting, AddressEventJoinsTheOlderEntry)
{
    // The older entry gives the first two numbers, the newer one the last two, each as source byte
    // and then last byte. Area 6 with check 8 makes that byte (6 - 1) * 32 + 8 = 168, and area 1
    // with check 20 makes it 20.
    const EventRecord older = makeEvent({.eventClass = 6, .code = 49, .source = 192, .area = 6, .check = 8});
    EXPECT_EQ(format({.eventClass = 6, .code = 50, .source = 1, .area = 1, .check = 20}, false, older)
                  .line.mid(kSourceColumn),
              QStringLiteral("192.168.1.20"));
    // Only class 6 has the address event.
    EXPECT_EQ(format({.eventClass = 7, .code = 50, .source = 1}, false, older).line.mid(kSourceColumn),
              QString());
}

TEST_F(EventFormatting, WithoutTheLibraryEveryEventIsShownByClassAndCode)
{
    // An empty library knows no code, so even code 1 is shown by its number. Device 211 lies past
    // the last one that has a text, so nothing follows the padded partition, yet the column text
    // still shows the number as M211.
    library = EventTextLibrary{};
    const FormattedEvent e = format({.eventClass = 2, .code = 1, .partition = 2, .source = 211});
    EXPECT_EQ(e.line, QStringLiteral("15.06.2024 10:00 - ZDARZENIE KLASY:2 KOD:1            ")
                              .leftJustified(kSourceColumn) +
                          pad21(u"S:Biuro,"));
    EXPECT_EQ(e.columns, QStringLiteral("P1  S2 M211      "));
}

// --- Column text ------------------------------------------------------------------------------

struct ColumnCase
{
    EventFields fields; // the code is the source kind
    const char16_t* columns;
};

TEST_F(EventFormatting, ColumnTextByKind)
{
    // The text has 17 characters: area, partition or module, device or user, then the two
    // statuses, where 0 is a dot, 1 a plus, 2 an exclamation mark and 3 a blank. For kind 3,
    // partition 6 with the restore bit makes E4 = 5 * 8 + 4 = 44, and 44 >> 2 gives K11. For kind
    // 6, partition 10 makes E4 = 72, and 72 >> 3 gives M9, one less than the partition number.
    const std::vector<ColumnCase> cases = {
        // The example: partition 2, user 13, S1 = 1, S2 = 2.
        {{.code = 2, .partition = 2, .source = 13, .status1 = 1, .status2 = 2}, u"P1  S2  U13   + !"},
        {{.code = 2, .partition = 32, .source = 255, .area = 8, .status1 = 0, .status2 = 3},
         u"P8 S32 U255   .  "},
        {{.code = 1, .partition = 4, .source = 64, .status1 = 1, .status2 = 2}, u"P1  S4  W64   + !"},
        {{.code = 1, .partition = 4, .source = 65, .status1 = 1, .status2 = 2}, u"P1  S4  M65   + !"},
        {{.code = 4, .source = 0, .status1 = 1, .status2 = 2}, u"P1       M0   + !"},
        {{.code = 4, .source = 1, .status1 = 1, .status2 = 2}, u"P1       W1   + !"},
        {{.code = 5, .partition = 7, .source = 9, .status1 = 1, .status2 = 2}, u"P1  S7        + !"},
        // Module fields show E4 shifted by two (with the restore bit) or by three.
        {{.code = 3, .restore = true, .partition = 6, .source = 13, .status1 = 1, .status2 = 2},
         u"P1 K11  U13   + !"},
        {{.code = 6, .partition = 10, .source = 4, .status1 = 1, .status2 = 2}, u"P1  M9   U4   + !"},
        {{.code = 7, .source = 13, .status1 = 1, .status2 = 2}, u"P1            + !"},
        {{.code = 32, .partition = 2, .source = 5, .status1 = 2, .status2 = 0}, u"P1            ! ."},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(format(c.fields).columns, QString::fromUtf16(c.columns)) << "kind " << c.fields.code;
}

// --- Source text by kind ----------------------------------------------------------------------

struct SourceCase
{
    PanelType panel;
    EventFields fields; // the code is the source kind
    QString source;
};

TEST_F(EventFormatting, SourceTextByKind)
{
    // Kinds 1, 2 and 32 trim the partition name before adding the comma.
    const QString biuro = pad21(u"S:Biuro,");
    const QString biuroBlank = pad21(u"S:Biuro    "); // kinds 11..13: the name is not trimmed
    // An expected pad21 with nothing after it means that the first part is still filled up to 21
    // characters, while "" means that no source is written. Kind 3 takes its module from E4:
    // partition 2 is module 2, and bit 2 adds 32, so module 34 is bus 2, address 1. For kind 8,
    // source 66 is head B of module 66 - 64 = 2, but 64 is head A of module 64. For kind 10, no
    // expander entry matches source 200, which ends at output 65.
    const std::vector<SourceCase> cases = {
        {kAltrina128, {.code = 1, .partition = 2, .source = 5}, biuro + "W:Drzwi"},
        {kAltrina128, {.code = 1, .partition = 3, .source = 0}, pad21(u"S:3,") + "M:Płyta główna"},
        {kAltrina128, {.code = 2, .partition = 2, .source = 13, .check = 7}, biuro + "U:Jan"},
        // Module 2, or module 34 on the second bus when E4 bit 2 is set.
        {kAltrina128, {.code = 3, .partition = 2, .source = 13, .check = 7}, pad21(u"K:Czytnik") + "U:Jan"},
        {kAltrina128,
         {.code = 3, .restore = true, .partition = 2, .source = 13, .check = 7},
         pad21(u"K: 2:1") + "U:Jan"},
        {kAltrina128, {.code = 4, .source = 0}, "M:Płyta główna"},
        {kAltrina128, {.code = 5, .partition = 2}, "S:Biuro   "},
        {kAltrina128, {.code = 5, .partition = 9}, "S:9"},
        // Keypads 1..8, the workstation's virtual keypads 9..16, then the programming software.
        {kAltrina128, {.code = 6, .partition = 1, .source = 13, .check = 7}, pad21(u"LCD: Hol") + "U:Jan"},
        {kAltrina128, {.code = 6, .partition = 2, .source = 255}, pad21(u"LCD: 2") + "U:Serwis"},
        {kAltrina128,
         {.code = 6, .partition = 9, .source = 13, .check = 7},
         pad21(u"Tolvex / LCD: Hol") + "U:Jan"},
        {kAltrina128, {.code = 6, .partition = 17, .source = 255}, pad21(u"Konfigo na RS-232") + "U:Serwis"},
        {kAltrina128,
         {.code = 6, .partition = 18, .source = 255},
         pad21(u"Konfigo poł. modemowe") + "U:Serwis"},
        {kAltrina128, {.code = 6, .partition = 19, .source = 255}, pad21(u"LCD: 19") + "U:Serwis"},
        {kAltrina24, {.code = 6, .partition = 9, .source = 255}, pad21(u"Konfigo na RS-232") + "U:Serwis"},
        {kAltrina128, {.code = 7, .source = 252}, "U:Timer"},
        // Reader heads: module q, head B reports q + 64.
        {kAltrina128, {.code = 8, .source = 2}, pad21(u"K:Czytnik") + "Głowica A"},
        {kAltrina128, {.code = 8, .source = 66}, pad21(u"K:Czytnik") + "Głowica B"},
        {kAltrina128, {.code = 8, .source = 64}, pad21(u"K: 2:31") + "Głowica A"},
        {kAltrina128, {.code = 9, .source = 3}, "T3:Noc"},
        {kAltrina128, {.code = 9, .source = 4}, "T4:"},
        {kAltrina128, {.code = 10, .source = 200}, "Wyjście65"},
        // Telephone channels.
        {kAltrina128, {.code = 11, .partition = 2, .source = 0}, biuroBlank + "DTM"},
        {kAltrina128, {.code = 11, .partition = 2, .source = 1}, biuroBlank + "DT1"},
        {kAltrina24, {.code = 11, .partition = 1, .source = 1}, pad21(u"S:1 ") + "DT"},
        {kAltrina128, {.code = 11, .partition = 2, .source = 2}, biuroBlank + "DT2"},
        {kAltrina24, {.code = 11, .partition = 1, .source = 2}, pad21(u"S:1 ")},
        {kAltrina128, {.code = 11, .partition = 2, .source = 130}, biuroBlank + "M:Czytnik  "},
        {kAltrina128, {.code = 11, .partition = 2, .source = 192}, biuroBlank + "M: 2:31"},
        {kAltrina24, {.code = 11, .partition = 1, .source = 161}, pad21(u"S:1 ")},
        {kAltrina128, {.code = 11, .partition = 2, .source = 7}, biuroBlank},
        // Power outputs.
        {kAltrina24, {.code = 12, .source = 5}, "MAN"},
        {kAltrina128, {.code = 12, .source = 5}, "+KPD"},
        {kAltrina24, {.code = 12, .source = 6}, "+EX"},
        {kAltrina64, {.code = 12, .source = 6}, "+EX1/+EX2"},
        {kAltrina24, {.code = 12, .source = 4}, "AUX"},
        {kAltrina128, {.code = 12, .source = 4}, "Wyjście: 4"},
        {kAltrina24, {.code = 12, .source = 3}, pad21(u"S:1 ")},
        {kAltrina128, {.code = 12, .source = 3}, "Wyjście: 3"},
        {kAltrina24, {.code = 12, .source = 1}, "Wyjście: Syrena"},
        {kAltrina128, {.code = 12, .partition = 2, .source = 129}, biuroBlank + "M: 1:0"},
        {kAltrina128, {.code = 12, .partition = 2, .source = 7}, biuroBlank},
        // Outputs.
        {kAltrina128, {.code = 13, .partition = 2, .source = 1}, "Wyjście: Syrena"},
        {kAltrina128, {.code = 13, .partition = 2, .source = 128}, "Wyjście: 128"},
        {kAltrina24, {.code = 13, .partition = 1, .source = 100}, ""},
        {kAltrina128, {.code = 13, .partition = 2, .source = 130}, biuroBlank + "M:Czytnik  "},
        {kAltrina128, {.code = 13, .partition = 2, .source = 0}, biuroBlank},
        // TCP/IP modules on keypad positions.
        {kAltrina128, {.code = 30, .partition = 1}, pad21(u"Moduł TCP/IP:Hol")},
        {kAltrina128, {.code = 30, .partition = 10}, pad21(u"Tolvex: 2")},
        {kAltrina128, {.code = 30, .partition = 18}, pad21(u"Konfigo poł. modemowe")},
        {kAltrina128, {.code = 30, .partition = 19}, pad21(u"")},
        // Zones; numbers above the zones are outputs.
        {kAltrina128, {.code = 32, .partition = 2, .source = 5}, biuro + "W:Drzwi"},
        {kAltrina128, {.code = 32, .partition = 2, .source = 6}, biuro + "W:"},
        {kAltrina24, {.code = 32, .partition = 1, .source = 25}, pad21(u"S:1,")},
        {kAltrina128, {.code = 32, .partition = 2, .source = 129}, pad21(u"Wyjście: 17")},
        {kAltrina64, {.code = 32, .partition = 2, .source = 129}, pad21(u"Wyjście: 9")},
        {kAltrina24, {.code = 32, .partition = 1, .source = 200}, pad21(u"")},
        // Kind 0: nothing, but outputs 1..6 and zones 65..128 for the output switching codes.
        {kAltrina128, {.code = 0, .source = 5}, ""},
        {kAltrina128, {.code = 95, .source = 1}, "Wyjście: Syrena"},
        {kAltrina128, {.code = 96, .source = 70}, "W:70"},
        {kAltrina128, {.code = 95, .source = 7}, ""},
        {kAltrina128, {.code = 96, .source = 64}, ""},
    };
    for (const SourceCase& c : cases) {
        // A fresh model for each case lets panel types be mixed in the table, and no case sees
        // what an earlier one left.
        usePanel(c.panel);
        EXPECT_EQ(source(c.fields), c.source) << "panel " << int(c.panel) << " kind " << c.fields.code << " E6 "
                                            << c.fields.source << " partition " << c.fields.partition;
    }
}

// --- Helper texts -----------------------------------------------------------------------------

TEST_F(EventFormatting, DeviceTextByNumber)
{
    // Numbers run through the device groups one after another: main board 0, zones 1 to 128,
    // expanders 129 to 192, then keypads. An expander without a name shows bus and address counted
    // from 0: 161 - 129 = 32 is bus 2, address 0. A zone without a name shows its number here
    // ("W:6"), whereas the source of kind 32 leaves just "W:".
    const std::vector<std::pair<int, QString>> large = {
        {0, "M:Płyta główna"},
        {5, "W:Drzwi"},
        {6, "W:6"},
        {128, "W:128"},
        {129, "M: 1:0"},
        {130, "M:Czytnik  "},
        {160, "M: 1:31"},
        {161, "M: 2:0"},
        {192, "M: 2:31"},
        {193, "LCD: Hol"},
        {194, "LCD: 2"},
        {201, "Tolvex / LCD: Hol"},
        {208, "Tolvex / LCD: 8"},
        {209, "Konfigo na RS-232"},
        {210, "Konfigo poł. modemowe"},
        {211, ""},
        {255, ""},
    };
    for (const auto& [n, text] : large)
        EXPECT_EQ(deviceText(panel.model, n), text) << n;

    usePanel(kAltrina24); // four keypads: the programs follow at positions 9 and 10
    // Keypads still start at 193. With four of them the workstation's keypads begin at 193 + 4 =
    // 197 and the programming software at 193 + 8 = 201, so 201 means something else than on the
    // large panel.
    const std::vector<std::pair<int, QString>> small = {
        {197, "Tolvex / LCD: Hol"}, {201, "Konfigo na RS-232"}, {202, "Konfigo poł. modemowe"}, {203, ""}};
    for (const auto& [n, text] : small)
        EXPECT_EQ(deviceText(panel.model, n), text) << n;
}

struct UserCase
{
    PanelType panel;
    int user;
    std::uint8_t check; // E7
    QString text;
};

TEST_F(EventFormatting, UserNamesNeedTheirCheckBits)
{
    // User 200 "Nowak" with check value 5, administrator 3 "Szef" with 9; user 10 blank.
    const auto prepare = [this] {
        // Must run after usePanel(), which throws away earlier writes; reading the layout inside
        // the lambda keeps the addresses right for the panel in use. Tables count from 0, so user
        // 200 is entry 199. Only the low five bits are the check value: 0xA5 gives 5 and 0x29
        // gives 9.
        const PanelLayout& l = panel.model.layout();
        panel.name(l.userNames, 200, QStringLiteral("Nowak"));
        panel.byte(l.userTableB + 199, 0xA5);
        panel.name(l.adminNames, 3, QStringLiteral("Szef"));
        panel.byte(l.adminTable + 2, 0x29);
        panel.name(l.adminNames, 1, QStringLiteral("Pierwszy"));
        panel.byte(l.adminTable, 0x01);
    };
    // Users 241 to 248 are administrators 1 to 8 on the large panel, so 243 is number 3. A wrong
    // check value gives the number or the general administrator text instead of the name. A
    // matching check is not enough when the name is blank, as for user 10. User 200 on the small
    // panel shows that the panel's range is tested as well: name and check byte are written there
    // too, yet only the number appears.
    const std::vector<UserCase> cases = {
        {kAltrina128, 200, 0x05, "U:Nowak"},
        {kAltrina128, 200, 0xE5, "U:Nowak"}, // the area bits of E7 do not count
        {kAltrina128, 200, 0x06, "U:200"},
        {kAltrina128, 10, 0x00, "U:10"},
        {kAltrina128, 243, 0x09, "A3: Szef"},
        {kAltrina128, 243, 0x08, "Administrator P.3"},
        {kAltrina128, 244, 0x00, "Administrator P.4"},
        {kAltrina128, 248, 0x00, "Administrator P.8"},
        {kAltrina128, 249, 0x00, "U:249"},
        {kAltrina24, 241, 0x01, "A1: Pierwszy"},
        {kAltrina24, 242, 0x00, "U:242"}, // one area: one administrator
        {kAltrina24, 200, 0x05, "U:200"}, // beyond the panel's 16 users
        {kAltrina128, 252, 0x00, "U:Timer"},
        {kAltrina128, 253, 0x00, "U:Wejście załączające"},
        {kAltrina128, 254, 0x00, "U:Quick Arm"},
        {kAltrina128, 255, 0x00, "U:Serwis"},
        {kAltrina128, 0, 0x00, "U:0"},
    };
    for (const UserCase& c : cases) {
        usePanel(c.panel);
        prepare();
        EXPECT_EQ(userText(panel.model, c.user, c.check), c.text) << int(c.panel) << " user " << c.user;
    }
    // The same rule in an event's source.
    usePanel(kAltrina128);
    prepare();
    EXPECT_EQ(source({.code = 7, .source = 200, .check = 6}), QStringLiteral("U:200"));
    EXPECT_EQ(source({.code = 7, .source = 200, .check = 5}), QStringLiteral("U:Nowak"));
}

TEST_F(EventFormatting, OutputTimerAndMappedOutputTexts)
{
    EXPECT_EQ(outputText(panel.model, 1), QStringLiteral("Wyjście: Syrena"));
    EXPECT_EQ(outputText(panel.model, 2), QStringLiteral("Wyjście: 2"));
    EXPECT_EQ(outputText(panel.model, 0), QString());
    // Numbers outside the panel's outputs give an empty text, not the number, so 0 and 129 mark
    // both ends of the range 1 to 128.
    EXPECT_EQ(outputText(panel.model, 129), QString());
    EXPECT_EQ(timerText(panel.model, 3), QStringLiteral("T3:Noc"));

    // The first expander address entry that holds n + 64 gives the output.
    const PanelLayout& l = panel.model.layout();
    // The position of the matching entry gives the output. 69 = 5 + 64 stands in entry 0, so 5
    // maps to output 1, "Syrena". 70 stands in entries 4 and 9, and the first one wins, so 6 maps
    // to output 5.
    panel.byte(l.expanderAddressTable + 0, 69);
    panel.byte(l.expanderAddressTable + 4, 70);
    panel.byte(l.expanderAddressTable + 9, 70);
    EXPECT_EQ(mappedOutputText(panel.model, 5), QStringLiteral("Syrena"));
    EXPECT_EQ(mappedOutputText(panel.model, 6), QStringLiteral("Wyjście5"));
    // No entry: position 64, which is still an output of the large panels but none of the 24's.
    EXPECT_EQ(mappedOutputText(panel.model, 7), QStringLiteral("Wyjście65"));
    usePanel(kAltrina24);
    EXPECT_EQ(mappedOutputText(panel.model, 7), QStringLiteral("nieokreślone"));
}

TEST(EventDateTime, OnlyRealDatesAndTimes)
{
    // This conversion is stricter than the formatted line, which shows 29.02.2023 and 30.02.2024
    // as they stand. Here a date outside the calendar gives an invalid QDateTime, so callers have
    // to test isValid().
    EXPECT_EQ(eventDateTime(makeEvent({.day = 15, .month = 6, .minutes = 605})),
              QDateTime(QDate(2024, 6, 15), QTime(10, 5)));
    EXPECT_EQ(eventDateTime(makeEvent({.day = 29, .month = 2, .minutes = 0})),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    const std::vector<EventFields> invalid = {
        {.day = 0, .month = 0, .minutes = 0, .year = {0, 0, 0}},
        {.day = 29, .month = 2, .year = {0, 20, 23}},
        {.day = 31, .month = 4},
        {.day = 1, .month = 13},
        {.minutes = 1440},
    };
    for (const EventFields& s : invalid)
        EXPECT_FALSE(eventDateTime(makeEvent(s)).isValid()) << s.day << "." << s.month << " " << s.minutes;
}

// --- With the real library --------------------------------------------------------------------

TEST_F(EventFormatting, RealLibraryDescribesArmingByAUser)
{
    // The path macro must expand to a string literal, since QStringLiteral accepts nothing else.
    // The assertion below ends the test when loading fails; otherwise the comparisons would only
    // report the fallback text by class and code.
    const EventTextLibrary kalvent = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_PATH));
    ASSERT_TRUE(kalvent.loaded()) << kalvent.loadError().toStdString();
    const EventFields fields{
        .eventClass = 2, .code = 1, .partition = 2, .source = 13, .check = 7, .status1 = 1, .status2 = 2};
    // Calls formatEvent directly because format() always passes the fixture's predictable library.
    // The kind now comes from the real library, and the partition and user in the result show that
    // it was taken over.
    const FormattedEvent e = formatEvent(makeEvent(fields), {}, false, panel.model, kalvent);
    EXPECT_EQ(e.line, QStringLiteral("15.06.2024 10:00 - Załączenie czuwania").leftJustified(kSourceColumn) +
                          pad21(u"S:Biuro,") + QStringLiteral("U:Jan"));
    EXPECT_EQ(e.columns, QStringLiteral("P1  S2  U13   + !"));
}

} // namespace
