// The automatic event outputs and the printout texts: the event text file and the continuous
// printout hand on every event exactly once, whatever the minute it shares with others and
// whatever failed in between; the daily printout's clock; the numbered lines of the printouts.
#include "Cp1250.h"
#include "EventFixture.h"
#include "EventOutputs.h"
#include "EventPrintText.h"
#include "EventTable.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace tolvex {
namespace {

using testing_events::EventModel;
using testing_events::EventFields;
using testing_events::makeEvent;

// An event told apart by its code (the description names the code) at a minute of 15 June 2024.
struct Ev
{
    // Two entries with equal code, minute and class format to the same text, which is how the
    // tests make events that only their ring address tells apart.
    int code;
    int minutes = 600;
    int eventClass = 0;
};

// Runs the outputs against a temporary folder and settings file, with a counter for the beep and
// lists for the port, so a test sees what was handed on and in which order. The table plays the
// panel: a test fills it anew for each reading.
class Outputs : public ::testing::Test
{
protected:
    // The folder is checked first because the settings file, and later the text file, are placed
    // in it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<SettingsStore>(dir.filePath("settings.ini"));
        outputs = std::make_unique<EventOutputs>(*store, panel.model, library);
        outputs->setBeep([this] { ++beeps; });
        // portFailsAfter is the number of writes still accepted. With 1, the first line is
        // recorded and the second refused; a refused line leaves no trace in devices or printed.
        outputs->setPortWriter([this](const QString& device, const QByteArray& bytes) {
            if (portFailsAfter == 0) return false;
            --portFailsAfter;
            devices << device;
            printed << cp1250::decode(bytes);
            return true;
        });
    }

    // Lays the events into the table newest first (slot 1 = the last of the list), each at its own
    // ring address, the way a pass leaves them: addresses grow with the events' age going down.
    void events(const std::vector<Ev>& oldestFirst)
    {
        // Without clearing, slots of a longer earlier list would stay behind the new events.
        table.clearAll();
        const int n = static_cast<int>(oldestFirst.size());
        for (int i = 0; i < n; ++i) {
            const Ev& e = oldestFirst[static_cast<std::size_t>(i)];
            EventRecord r = makeEvent({.eventClass = e.eventClass, .code = e.code, .minutes = e.minutes});
            // The address follows the position in the list, not the slot. A later list that begins
            // with the same events therefore gives them the same addresses, as a second reading
            // would, although their slots move.
            r.address = 0x1000 + 8 * i;
            // With three events, i = 0 goes to slot 3 at 0x1000 and i = 2 to slot 1 at 0x1010.
            table[n - i] = r;
        }
    }
    // Expected text comes from the formatter itself, so these tests check which events are handed
    // on and in what order, not the wording. The record gets no ring address here, so the
    // comparison holds only while the text does not depend on it.
    QString lineOf(int code, int minutes = 600, int eventClass = 0)
    {
        const EventRecord r = makeEvent({.eventClass = eventClass, .code = code, .minutes = minutes});
        return formatEvent(r, {}, false, panel.model, library).line;
    }
    // Splits at "\n" only: "a\nb\n" gives three pieces, and the empty last one is dropped. A "\r"
    // stays on its line. A file that cannot be opened reads as an empty list.
    QStringList fileLines() const
    {
        QFile f(textFile);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = cp1250::decode(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    QStringList expectedLines(const std::vector<Ev>& evs)
    {
        QStringList lines;
        for (const Ev& e : evs) lines << lineOf(e.code, e.minutes, e.eventClass);
        return lines;
    }

    // Member order matters: dir must exist before textFile asks it for a path, and since
    // destruction runs backwards, outputs goes before the store, panel and library it was built
    // from, and the folder goes last.
    QTemporaryDir dir;
    QString textFile = dir.filePath("zdarzenia.txt");
    std::unique_ptr<SettingsStore> store;
    EventModel panel{kAltrina24};
    EventTextLibrary library = testing_events::predictableLibrary();
    EventTable table;
    std::unique_ptr<EventOutputs> outputs;
    int beeps = 0;
    // More than a test here prints, so the port fails only where a test lowers it.
    int portFailsAfter = 1000;
    QStringList devices;
    QStringList printed;
};

TEST_F(Outputs, TextFileTakesEveryEventOnceAlsoWithinOneMinute)
{
    // Two readings within the same minute: the second brings one more event of that minute with
    // the same text as the one before it.
    events({{1, 600}, {2, 605}, {3, 605}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines(), expectedLines({{1, 600}, {2, 605}, {3, 605}}));

    // The old events slide from slots 3..1 to slots 5..3. Neither the slot, the minute nor the
    // text tells the second {3, 605} from the first; still exactly two lines must be added.
    events({{1, 600}, {2, 605}, {3, 605}, {3, 605}, {4, 605}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines(), expectedLines({{1, 600}, {2, 605}, {3, 605}, {3, 605}, {4, 605}}));

    // Nothing new: nothing written.
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines().size(), 5);
    EXPECT_EQ(beeps, 0);
}

TEST_F(Outputs, TextFileIgnoresStatusChangesOfEventsReadAgain)
{
    events({{1}, {2}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    // Slot 1 is event 2, already in the file. Flipping four bits surely changes the record, so a
    // comparison of whole records would take it for a new event and write it twice.
    table[1].entry[0] ^= 0x0F; // the pending statuses became final
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines(), expectedLines({{1}, {2}}));
}

TEST_F(Outputs, TextFileWithoutItsNoteContinuesAfterItsLastLine)
{
    events({{1, 600}, {2, 610}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    // With the note gone, only the file's last line can tell where to go on. That is event 2 at
    // minute 610, so event 5 of the same minute must still be added and event 2 must not be
    // repeated.
    ASSERT_TRUE(QFile::remove(textFile + EventOutputs::kMarkerSuffix));
    events({{1, 600}, {2, 610}, {5, 610}, {6, 620}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines(), expectedLines({{1, 600}, {2, 610}, {5, 610}, {6, 620}}));
}

TEST_F(Outputs, TextFileChangedByHandIsContinuedAfterItsLastLine)
{
    events({{1, 600}, {2, 610}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    // Someone cut the file down to its first line: the note no longer describes it.
    {
        // The note stays in place and still stands for event 2, while the file now ends with event
        // 1. The file wins: event 2 is written again, followed by event 3.
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1250::encode(lineOf(1, 600)) + "\r\n");
    }
    events({{1, 600}, {2, 610}, {3, 620}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 3);
    // fileLines() keeps the "\r" written above; the lines added by the outputs carry none, so only
    // the first needs trimming.
    lines[0].chop(1); // the hand-written "\r"
    EXPECT_EQ(lines, expectedLines({{1, 600}, {2, 610}, {3, 620}}));
}

TEST_F(Outputs, AccessControlOnlyKeepsClassFour)
{
    events({{1, 600, 4}, {2, 600, 0}, {3, 601, 4}, {4, 602, 5}});
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, true));
    EXPECT_EQ(fileLines(), expectedLines({{1, 600, 4}, {3, 601, 4}}));
    // The newest (filtered out) event was handled: the next reading does not take it again.
    events({{1, 600, 4}, {2, 600, 0}, {3, 601, 4}, {4, 602, 5}, {7, 603, 4}});
    // Event 4 of class 5 was passed over, yet counts as handled. Only event 7 is added, and event
    // 3 is not repeated.
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, true));
    EXPECT_EQ(fileLines(), expectedLines({{1, 600, 4}, {3, 601, 4}, {7, 603, 4}}));
}

TEST_F(Outputs, TextFileThatCannotBeWrittenBeepsAndLosesNothing)
{
    const QString inMissingFolder = dir.filePath("brak/zdarzenia.txt");
    events({{1}, {2}});
    // The failed attempt must not mark events 1 and 2 as handled, otherwise the file made after
    // the folder appears would start with event 3.
    EXPECT_FALSE(outputs->writeTextFile(table, inMissingFolder, false));
    EXPECT_EQ(beeps, 1);
    events({{1}, {2}, {3}});
    ASSERT_TRUE(QDir(dir.path()).mkdir("brak"));
    textFile = inMissingFolder;
    ASSERT_TRUE(outputs->writeTextFile(table, textFile, false));
    EXPECT_EQ(fileLines(), expectedLines({{1}, {2}, {3}}));
}

TEST_F(Outputs, TextFileRefusesRelativePathsAndDevices)
{
    events({{1}});
    EXPECT_FALSE(outputs->writeTextFile(table, "zdarzenia.txt", false));
    // An absolute path is not enough: this one names a folder. Each refusal beeps once, hence two
    // in all.
    EXPECT_FALSE(outputs->writeTextFile(table, dir.path(), false));
    EXPECT_EQ(beeps, 2);
}

TEST_F(Outputs, PrintoutStartsWithTheNewestAndThenTakesEachNewEventOnce)
{
    const QString folder = dir.filePath("Biuro");
    events({{1}, {2}});
    // With nothing printed before, the backlog is skipped: of events 1 and 2 only the newest goes
    // out. The text file differs here, as it begins with the whole table.
    EXPECT_EQ(outputs->writePrintout(table, 3, folder, false), 1);
    events({{1}, {2}, {2}, {3}});
    EXPECT_EQ(outputs->writePrintout(table, 3, folder, false), 2);
    const QStringList lines = expectedLines({{2}, {2}, {3}});
    ASSERT_EQ(printed.size(), 3);
    // The port gets the line without its outer blanks and closed by CR LF, unlike the text file's
    // lines.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(printed[i], lines[i].trimmed() + "\r\n") << i;
    // Progress is kept in the settings, under a key that holds just the last three letters of the
    // folder name "Biuro" before "/_evprn".
    EXPECT_TRUE(store->contains(QString(), "uro/_evprn"));
}

TEST_F(Outputs, PortThatFailsKeepsTheRestForTheNextReading)
{
    const QString folder = dir.filePath("Biuro");
    events({{1}});
    outputs->writePrintout(table, 1, folder, false);
    events({{1}, {2}, {3}, {4}});
    // Event 2 is accepted and event 3 refused, so the call returns 1. The next call resumes at
    // event 3 and returns 2; a skipped or doubled line would show in the final comparison.
    portFailsAfter = 1;
    EXPECT_EQ(outputs->writePrintout(table, 1, folder, false), 1);
    portFailsAfter = 1000;
    EXPECT_EQ(outputs->writePrintout(table, 1, folder, false), 2);
    QStringList expected;
    for (const QString& l : expectedLines({{1}, {2}, {3}, {4}})) expected << l.trimmed() + "\r\n";
    EXPECT_EQ(printed, expected);
}

TEST_F(Outputs, PrintoutPortsAndTheirDevices)
{
    // The two overrides take different ways: COM2 through the port name map, LPT2 through a text
    // in the "ports" section. LPT1 and COM1 have neither and show the defaults.
    store->storePortNameMap(PortNameMap({{"COM2", "/dev/ttyUSB3"}}));
    store->writeText("ports", "LPT2", "/dev/usb/lp1");
    struct Case { int port; QString name; QString device; };
    const std::vector<Case> cases = {
        {0, "", ""},
        {1, "LPT1", "/dev/usb/lp0"},
        {2, "LPT2", "/dev/usb/lp1"},
        {3, "COM1", "/dev/ttyS0"},
        {4, "COM2", "/dev/ttyUSB3"},
        {5, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventOutputs::printoutPortName(c.port), c.name) << c.port;
        EXPECT_EQ(outputs->printoutDevice(c.port), c.device) << c.port;
    }
    events({{1}});
    // Port 0 has no name and no device, so no line reaches the writer and the count is 0.
    EXPECT_EQ(outputs->writePrintout(table, 0, dir.path(), false), 0);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(Outputs, DeviceWriterNeverCreatesOrWritesOrdinaryFiles)
{
    const QString plain = dir.filePath("plain.txt");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_FALSE(EventOutputs::writeToDevice(plain, "line\r\n"));
    // The size is still the single "x": the file was neither appended to nor truncated by the
    // refused write.
    EXPECT_EQ(QFileInfo(plain).size(), 1);
    EXPECT_FALSE(EventOutputs::writeToDevice(dir.filePath("missing"), "line\r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // A FIFO without a reader cannot take the line: the writer says so instead of waiting.
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    // A plain open of a FIFO for writing blocks until a reader comes, so a writer that opens this
    // way would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(EventOutputs::writeToDevice(dir.filePath("fifo"), "line\r\n"));
}

TEST(DailyPrintout, RunsOnceAtTheFirstCheckAfterItsTimeWhenItSawItComing)
{
    // The steps of a case run in order on one schedule, since the answer depends on the checks
    // before it: 7:45 is due for 7:30 only because 7:00 was seen first.
    struct Step { QTime now; bool due; };
    struct Case { QString field; std::vector<Step> steps; };
    // A leading blank in the hour is accepted. Hours of 24 or more and minutes of 60 make the
    // field invalid, and such a field does not come due.
    const std::vector<Case> cases = {
        {"07:30", {{QTime(7, 29, 30), false}, {QTime(7, 30, 0), true}, {QTime(7, 30, 30), false}, {QTime(8, 0), false}}},
        {" 7:30", {{QTime(7, 0), false}, {QTime(7, 45), true}}},
        // Started after the time: nothing that day, but the next day's time counts.
        {"07:30", {{QTime(9, 0), false}, {QTime(23, 59), false}, {QTime(0, 0), false}, {QTime(7, 30), true}}},
        // The empty field reads as 0:00, which no time of day comes before.
        {"  :  ", {{QTime(0, 0), false}, {QTime(12, 0), false}, {QTime(23, 59), false}}},
        {"25:00", {{QTime(1, 0), false}, {QTime(23, 59), false}}},
        {"12:60", {{QTime(1, 0), false}, {QTime(23, 59), false}}},
        {"24:00", {{QTime(1, 0), false}, {QTime(23, 59), false}}},
    };
    for (const Case& c : cases) {
        // A fresh schedule for each case keeps one case's last check from counting as the "before"
        // of the next.
        DailyPrintoutSchedule schedule;
        for (const Step& s : c.steps)
            EXPECT_EQ(schedule.check(s.now, c.field), s.due) << c.field.toStdString() << " " << s.now.toString().toStdString();
    }
}

// --- The printout texts ------------------------------------------------------------------------

TEST(PrintText, SlotNumbersEndInColumnFourAndTheTextStartsInColumnSix)
{
    // Slot 0 stands for a line without a number: its text begins in column 4. Five digits do not
    // fit, so 12345 pushes the text one column to the right instead of being cut.
    struct Case { int slot; QString start; };
    const std::vector<Case> cases = {{0, "   X"}, {7, "   7 X"}, {42, "  42 X"}, {999, " 999 X"},
                                     {1000, "1000 X"}, {12345, "12345 X"}};
    for (const Case& c : cases) {
        const QString line = eventprint::numberedLine(c.slot, "X", "P1", false);
        EXPECT_EQ(line, c.start.leftJustified(118)) << c.slot;
        // The status part is appended after the padding to 118, so it starts in the same column
        // whatever the text's length. A line with slot 0 gets none even when status is asked for.
        EXPECT_EQ(eventprint::numberedLine(c.slot, "X", "P1", true), c.slot == 0 ? line : line + "P1") << c.slot;
    }
    EXPECT_EQ(eventprint::columnHeading(false).size(), 117);
    EXPECT_TRUE(eventprint::columnHeading(true).endsWith(" P S/K W/M/U S1 S2"));
}

class PrintTexts : public Outputs
{
};

TEST_F(PrintTexts, TenEventsMakeElevenLinesAndTheFileStartsWithEventOne)
{
    std::vector<Ev> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back({i, 600 + i});
    events(ten);
    // Ten records of 8 bytes take 80, so the head is the address just after the newest event,
    // which sits at 0x1048.
    table.setHead(0x1000 + 80);
    EXPECT_EQ(eventprint::printLineCount(table), 11);

    const QString file = dir.filePath("wydruk.txt");
    eventprint::TextFileRequest request{.systemName = "Biuro", .title = "Lista zdarzeń : wszystkie zdarzenia",
                                        .printedAt = "15.06.2024 12:00:00"};
    ASSERT_TRUE(eventprint::writeEventListFile(file, table, request, panel.model, library));
    // fileLines() reads textFile, so it is pointed at the printout.
    textFile = file;
    QStringList lines = fileLines();
    // Six heading lines, the ten events and the closing line.
    ASSERT_EQ(lines.size(), 6 + 10 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Wydruk zdarzeń obiektu: Biuro"));
    EXPECT_EQ(lines[5], QString(120, '-'));
    EXPECT_EQ(lines[6], eventprint::slotLine(table, 1, false, panel.model, library));
    EXPECT_TRUE(lines[6].startsWith("   1 "));
    EXPECT_EQ(lines.back(), "- KONIEC WYDRUKU -");

    request.selection = true;
    // Both ends are included: 5 to 7 gives three events. The second call replaces the file's
    // contents, as the total of ten lines shows, and the events keep their table numbers rather
    // than restarting at 1.
    request.firstSlot = 5;
    request.lastSlot = 7;
    request.withStatus = true;
    ASSERT_TRUE(eventprint::writeEventListFile(file, table, request, panel.model, library));
    lines = fileLines();
    ASSERT_EQ(lines.size(), 6 + 3 + 1);
    EXPECT_EQ(lines[5], QString(139, '-'));
    EXPECT_TRUE(lines[6].startsWith("   5 "));
    EXPECT_TRUE(lines[8].startsWith("   7 "));
}

TEST_F(PrintTexts, LastHoursReachBackExactlySoFar)
{
    // Events one day apart at 10:00 on 10..15 June; "now" is 15 June 10:00.
    table.clearAll();
    for (int d = 10; d <= 15; ++d) {
        EventRecord r = makeEvent({.code = d, .day = d});
        r.address = 0x1000 + 8 * d;
        // 15 June lands in slot 1 and 10 June in slot 6, newest first as in a real table.
        table[16 - d] = r;
    }
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    EXPECT_EQ(eventprint::lastHoursLines(table, now, 1, panel.model, library).size(), 1);
    // The limit itself is included: 24 hours back is 14 June 10:00, exactly the second event.
    // Likewise 96 hours reach 11 June 10:00 and give five events, leaving out 10 June.
    EXPECT_EQ(eventprint::lastHoursLines(table, now, 24, panel.model, library).size(), 2);
    const QStringList four = eventprint::lastHoursLines(table, now, 96, panel.model, library);
    ASSERT_EQ(four.size(), 5);
    // The newest event comes first. Its number ends in column 5 here, one further right than in
    // the numbered lines, yet the total width is 118 as well.
    EXPECT_TRUE(four[0].startsWith("    1 15.06.2024 10:00 - "));
    EXPECT_EQ(four[0].size(), 118);
}

} // namespace
} // namespace tolvex
