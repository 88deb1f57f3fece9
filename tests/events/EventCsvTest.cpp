// The archive's CSV export: what a spreadsheet or a script reading the file by RFC 4180 gets.
#include "EventArchive.h"
#include "EventCsv.h"
#include "EventFixture.h"
#include "EventTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvex {
namespace {

using testing_events::EventModel;
using testing_events::makeEvent;
using testing_events::predictableLibrary;

using CsvRows = std::vector<std::vector<QString>>;

// A strict reader of RFC 4180: every record ends in CRLF, a quoted field ends at a lone quote
// followed by a comma or the record's end, and nothing else may stand outside quotes. Nothing
// when the text breaks a rule.
std::optional<CsvRows> readCsv(const QString& text)
{
    // Finished records gather in rows, the open record's fields in row and the open field's text
    // in field. Nothing reaches rows before the record's CRLF has been seen.
    CsvRows rows;
    std::vector<QString> row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // One pass reads one field and the comma or CRLF that ends it, so i stands on a field's first
    // character here. Only a quote in that place opens a quoted field.
    while (i < n) {
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                // A quote that is never closed takes in commas and line breaks as text until the
                // input runs out, as "a CRLF does.
                if (i >= n) return std::nullopt;
                if (text.at(i) == u'"') {
                    // Two quotes in a row are one quote of the text, and the field goes on: "b""c"
                    // reads as b"c. The look ahead has to come before a quote is taken as the
                    // closing one.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // After the closing quote only a separator may follow, so "a"b fails here. The end of
            // the text is let through to the check below, which refuses it.
            if (i < n && text.at(i) != u',' && text.at(i) != u'\r') return std::nullopt;
        } else {
            // A bare LF stops the field as well, although it ends no record: for a LF b the CRLF
            // comparison below then sees LF b and refuses the text.
            while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                if (text.at(i) == u'"') return std::nullopt;
                field += text.at(i++);
            }
        }
        if (i >= n) return std::nullopt; // the last record lacks its CRLF
        if (text.at(i) == u',') {
            // The exchange hands the field over and leaves it empty for the next one. Two commas
            // side by side therefore give an empty cell, not a missing one.
            row.push_back(std::exchange(field, {}));
            ++i;
            continue;
        }
        // At the end of the text mid() returns fewer than two characters, so a lone CR in last
        // place compares unequal and nothing is read past the end.
        if (text.mid(i, 2) != QStringLiteral("\r\n")) return std::nullopt;
        row.push_back(std::exchange(field, {}));
        rows.push_back(std::exchange(row, {}));
        i += 2;
    }
    return rows;
}

// The other tests judge the export through readCsv, so a lenient reader would hide faults in it.
TEST(EventCsvReader, RejectsWhatIsNotRfc4180)
{
    EXPECT_EQ(readCsv(QStringLiteral("a,\"b\"\"c\",\"d,\r\ne\"\r\n")),
              (CsvRows{{QStringLiteral("a"), QStringLiteral("b\"c"), QStringLiteral("d,\r\ne")}}));
    // In turn: no CRLF at the end, a bare LF, a quote inside an unquoted field, text after a
    // closing quote, and a quote never closed.
    for (const char* bad : {"a,b", "a\nb\r\n", "a\"b\r\n", "\"a\"b\r\n", "\"a\r\n"})
        EXPECT_FALSE(readCsv(QString::fromLatin1(bad))) << bad;
}

TEST(EventCsvField, QuotesOnlyCommasQuotesAndLineBreaks)
{
    // A lone quote becomes four: it is doubled, then enclosed in two more. Blanks at the start and
    // letters outside ASCII are no reason for quotes.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("Opis"), QStringLiteral("Opis")},
        {QStringLiteral(" + !"), QStringLiteral(" + !")},
        {QStringLiteral("S:Biuro, W:Drzwi"), QStringLiteral("\"S:Biuro, W:Drzwi\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
        {QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        {QStringLiteral("Żółć"), QStringLiteral("Żółć")},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(EventCsv::field(in), out) << in.toStdString();
        // Whatever the text, a reader gets it back.
        EXPECT_EQ(readCsv(EventCsv::field(in) + QStringLiteral("\r\n")), (CsvRows{{in}})) << in.toStdString();
    }
}

TEST(EventCsvDateTime, IsoForRealDatesOnly)
{
    struct Case
    {
        // Fields a case leaves out keep the fixture's defaults, which the 29 February case shows
        // to be 10:00 in 2024. Minutes count from midnight: 605 is 10 * 60 + 5, so 10:05.
        testing_events::EventFields fields;
        // Empty where the fields name no real date or time.
        const char* iso;
    };
    // The limits stand in pairs: 1439 minutes is 23:59 while 1440 would be 24:00, and 29 February
    // exists in 2024 but not in 2023.
    const Case cases[] = {
        {{.day = 5, .month = 6, .minutes = 605}, "2024-06-05T10:05:00"},
        {{.day = 31, .month = 12, .minutes = 1439}, "2024-12-31T23:59:00"},
        {{.day = 1, .month = 1, .minutes = 0}, "2024-01-01T00:00:00"},
        // 31 March 2024, 2:30: the hour the clocks skip in Poland is still the panel's time.
        {{.day = 31, .month = 3, .minutes = 150}, "2024-03-31T02:30:00"},
        {{.day = 29, .month = 2}, "2024-02-29T10:00:00"},
        {{.day = 29, .month = 2, .year = {0, 20, 23}}, ""},
        {{.day = 30, .month = 2}, ""},
        {{.day = 0, .month = 6}, ""},
        {{.day = 1, .month = 13}, ""},
        {{.minutes = 1440}, ""},
        {{.day = 0, .month = 0, .minutes = 0, .year = {0, 0, 0}}, ""},
        {{.year = {0, 9, 98}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventCsv::isoDateTime(makeEvent(c.fields)), QString::fromLatin1(c.iso))
            << c.fields.day << "." << c.fields.month << " " << c.fields.minutes;
}

class EventCsvFile : public ::testing::Test
{
protected:
    EventCsvFile()
    {
        const PanelLayout& l = m.model.layout();
        // The events below with partition 2 and source 5 take their source text from these two
        // names. The quotes in the zone's name, with the comma of the source text, make the cell
        // need both quoting and doubling.
        m.partitionName(2, QStringLiteral("Biuro"));
        m.name(l.zoneNames, 5, QStringLiteral("Drzwi \"tył\""));
    }

    // Exports the archive and parses it back. Google Test's ASSERT macros cannot be used in a
    // function that returns a value, so a text that breaks the rules is reported and gives no
    // rows; callers assert the row count before they index.
    CsvRows rowsOf(const std::vector<EventRecord>& archive)
    {
        const QByteArray bytes = EventCsv::text(archive, m.model, library);
        const auto rows = readCsv(QString::fromUtf8(bytes));
        EXPECT_TRUE(rows.has_value()) << bytes.toStdString();
        return rows.value_or(CsvRows{});
    }

    EventModel m{kAltrina128};
    EventTextLibrary library = predictableLibrary();
};

TEST_F(EventCsvFile, HeadingThenTheArchiveNewestFirstAsTheListShowsIt)
{
    EventRecord zone = makeEvent({.code = 1, .partition = 2, .source = 5, .day = 14});
    zone.address = 0x4000;
    EventRecord noDate = makeEvent({.eventClass = 2, .code = 2, .day = 30, .month = 2, .status1 = 1, .status2 = 3});
    noDate.address = 0x4008;
    // Code 20: a source kind without a source text.
    EventRecord newest = makeEvent({.code = 20, .day = 5, .minutes = 605});
    newest.address = 0x4010;
    // The archive is held oldest first and the rows come out reversed: newest is row 1, noDate row
    // 2, the marker row 3 and zone row 4, below the heading in row 0.
    const CsvRows rows = rowsOf({zone, notContinuousMarker(), noDate, newest});
    ASSERT_EQ(rows.size(), 5u);

    const QStringList heading = {"Nr", "Data", "Godz.", "Zdarzenie", "Źródło", "P", "S/K",
                                 "W/M/U", "S1 S2", "adres", "kod", "Data i godzina"};
    EXPECT_EQ(QStringList(rows[0].begin(), rows[0].end()), heading);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), static_cast<std::size_t>(heading.size()));

    // The list's cells without their padding, the ISO date last.
    EXPECT_EQ(QStringList(rows[1].begin(), rows[1].end()),
              (QStringList{"1", "5.06.2024", "10:05", "Opis", "", "1", "1", "0", "    ", "4010",
                           "0F 05 62 5D 00 14 00 00", "2024-06-05T10:05:00"}));
    // The list shows the panel's 30 February; there is no such day in ISO 8601.
    EXPECT_EQ(rows[2][kColDate], QStringLiteral("30.02.2024"));
    // The blanks of the status cell are kept, as its four characters are told apart by position.
    EXPECT_EQ(rows[2][kColStatus], QStringLiteral(" +  "));
    EXPECT_EQ(rows[2][EventCsv::kColDateTime], QString());
    // The marker: its number and description, nothing else.
    std::vector<QString> marker(static_cast<std::size_t>(EventCsv::kColumns));
    // The other cells start as empty strings and the whole row is compared, so a date, address or
    // code written for a marker would fail.
    marker[kColNumber] = QStringLiteral("3");
    marker[kColDescription] = QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ");
    EXPECT_EQ(rows[3], marker);
    // A source with a comma and a name with quotes comes back whole.
    EXPECT_EQ(rows[4][kColNumber], QStringLiteral("4"));
    // Only the two ends of the cell are checked here; the blanks between them have a test of their
    // own.
    EXPECT_TRUE(rows[4][kColSource].startsWith(QStringLiteral("S:Biuro,"))) << rows[4][kColSource].toStdString();
    EXPECT_TRUE(rows[4][kColSource].endsWith(QStringLiteral("W:Drzwi \"tył\""))) << rows[4][kColSource].toStdString();
    EXPECT_EQ(rows[4][EventCsv::kColDateTime], QStringLiteral("2024-06-14T10:00:00"));
}

// "S:Biuro,             W:Drzwi" came out with the list's padding inside the cell.
TEST_F(EventCsvFile, PaddingInsideACellBecomesOneBlank)
{
    const CsvRows rows = rowsOf({makeEvent({.code = 1, .partition = 2, .source = 5, .day = 14})});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][kColSource], QStringLiteral("S:Biuro, W:Drzwi \"tył\""));
    for (std::size_t c = 0; c < rows[1].size(); ++c) {
        // Status is left out because its blanks carry meaning: an event with no status shows four
        // of them.
        if (c == kColStatus) continue;
        const QString& cell = rows[1][c];
        EXPECT_FALSE(cell.contains(QStringLiteral("  ")) || cell.startsWith(u' ') || cell.endsWith(u' '))
            << cell.toStdString();
    }
}

// A filtered list is written as the list shows it: the table's events from slot 1, numbered as
// the list numbers its rows. Laid like the archive, the table gives the archive's file.
TEST_F(EventCsvFile, ListTextIsTheTablesRowsAsTheListShowsThem)
{
    std::vector<EventRecord> archive;
    for (int i = 0; i < 4; ++i) {
        EventRecord r = makeEvent({.code = 1, .partition = 2, .source = 5, .day = 10 + i});
        // Events lie 8 apart, so the four take 0x4000 to 0x4018 and the head set below, 0x4020, is
        // the slot after the newest.
        r.address = 0x4000 + 8 * i;
        archive.push_back(r);
    }
    EventTable table;
    table.setHead(0x4020);
    // Slot 1 takes the newest event, archive[3], and slot 4 the oldest, archive[0]. Slots count
    // from 1, which also keeps size() - k within the vector.
    for (std::size_t k = 1; k <= archive.size(); ++k)
        table.place(static_cast<int>(k), archive[archive.size() - k]);
    EXPECT_EQ(EventCsv::listText(table, m.model, library), EventCsv::text(archive, m.model, library));

    // What a filter leaves: two events, then nothing.
    table.clearEvents();
    // The events at 0x4018 and 0x4008 were first and third in the full list. They must now be
    // numbered 1 and 2, by their slot and not by their former place.
    table.place(1, archive[3]);
    table.place(2, archive[1]);
    const auto rows = readCsv(QString::fromUtf8(EventCsv::listText(table, m.model, library)));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1][kColNumber], QStringLiteral("1"));
    EXPECT_EQ((*rows)[1][kColAddress], QStringLiteral("4018"));
    EXPECT_EQ((*rows)[2][kColNumber], QStringLiteral("2"));
    EXPECT_EQ((*rows)[2][kColAddress], QStringLiteral("4008"));
}

TEST_F(EventCsvFile, Utf8WithoutByteOrderMarkAndCrlfAfterEveryRow)
{
    const QByteArray bytes = EventCsv::text({makeEvent({})}, m.model, library);
    // A byte order mark would stand before "Nr" and break this comparison.
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("Nr,Data,Godz.,Zdarzenie,Źródło,").toUtf8()));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // One row for the heading and one for the event. The equal count of LF alone shows that none
    // stands without its CR.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_EQ(bytes.count('\n'), 2);
}

TEST_F(EventCsvFile, AnEmptyArchiveIsTheHeadingAlone)
{
    EXPECT_EQ(rowsOf({}).size(), 1u);
}

TEST_F(EventCsvFile, ExportWritesTheFileOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("Std.nev"));
    const std::vector<EventRecord> records = {makeEvent({}), makeEvent({.day = 16})};
    ASSERT_TRUE(EventArchive::write(archive, records));
    // The folder "out" does not exist yet, so the export has to make it.
    const QString csv = dir.filePath(QStringLiteral("out/zdarzenia.csv"));
    // An empty result means success; otherwise the text tells what failed.
    ASSERT_EQ(EventCsv::exportArchive(archive, csv, m.model, library), QString());
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), EventCsv::text(records, m.model, library));

    // A torn record at the end: the whole records still go out.
    {
        // The inner block closes the file, and so flushes the five bytes, before the export reads
        // the archive. They are fewer than the 16 of a whole record.
        QFile torn(archive);
        ASSERT_TRUE(torn.open(QIODevice::Append));
        torn.write("12345");
    }
    ASSERT_EQ(EventCsv::exportArchive(archive, csv, m.model, library), QString());
    // The first readAll left this handle at the end of the file. Opening it again reads what the
    // second export wrote, from the start.
    written.close();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), EventCsv::text(records, m.model, library));

    // A plain file under this name makes "plik/d.csv" impossible, since no folder can be created
    // in its place.
    QFile blocker(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This folder serves two cases: as an archive that cannot be opened as a file, and as a target
    // that cannot be written.
    QDir(dir.path()).mkdir(QStringLiteral("folder.nev"));
    struct Case
    {
        const char* what;
        QString archive, csv;
    };
    const Case failures[] = {
        {"no system", QString(), dir.filePath(QStringLiteral("a.csv"))},
        {"no archive", dir.filePath(QStringLiteral("brak.nev")), dir.filePath(QStringLiteral("b.csv"))},
        {"unreadable archive", dir.filePath(QStringLiteral("folder.nev")), dir.filePath(QStringLiteral("c.csv"))},
        {"folder cannot be made", archive, dir.filePath(QStringLiteral("plik/d.csv"))},
        {"a folder in the file's place", archive, dir.filePath(QStringLiteral("folder.nev"))},
    };
    for (const Case& c : failures) {
        const QString error = EventCsv::exportArchive(c.archive, c.csv, m.model, library);
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // A failed export must leave no file behind, not even a partial one. isFile() is false for
        // a folder, so the check also holds where a folder has the target's name.
        EXPECT_FALSE(QFileInfo(c.csv).isFile()) << c.what;
    }
}

} // namespace
} // namespace tolvex
