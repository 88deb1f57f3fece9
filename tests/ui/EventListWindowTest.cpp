// The event list and filter windows on the offscreen platform: what the list shows of the archive,
// how the filter narrows it, and what the buttons ask of the program.
#include "EventArchive.h"
#include "EventFilterWindow.h"
#include "EventListWindow.h"
#include "EventReader.h"
#include "EventTextLibrary.h"
#include "GridChecks.h"

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Hands the reader the path of the archive file. The path is a plain member, so SetUp can fill it
// in once the temporary folder is known to exist.
struct ArchiveHost : EventReaderHost
{
    QString path;
    QString archivePath() const override { return path; }
};

// An event of class c, day d of June 2024, both statuses final, at the given address.
EventRecord event(std::int32_t address, int eventClass, int day, int area = 1)
{
    EventRecord r;
    r.address = address;
    // Class and day share the second byte, the class in the top three bits and the day in the low
    // five: class 2 on day 3 gives 2 << 5 | 3 = 0x43. The class must therefore stay within 0 to 7
    // and the day within 1 to 31, or bits are lost or spill into the other field. The area sits in
    // the top three bits of the last byte, counted from zero, so area 2 gives 0x20 and 8 is the
    // highest that fits.
    r.entry = {0x0F, static_cast<std::uint8_t>((eventClass << 5) | day), 0x62, 0x58, 0x00, 0x01, 0x00,
               static_cast<std::uint8_t>((area - 1) << 5)};
    r.year = {0, 20, 24};
    return r;
}

// Joins the real reader, list window and filter window to an archive in a temporary folder, with a
// fake link port and virtual time. A test writes the archive first and shows the window
// afterwards, because showing is what brings the file into the list. Error boxes end up as texts
// in shownErrors.
class EventListWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // path in a folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        host.path = dir.filePath(QStringLiteral("Std.nev"));
        reader.setHost(&host);
        reader.table().setGeometry(EventGeometry::of(model.layout(), model.largePanel()));
        // The handler is set before setDialogs receives the struct. It records the text instead of
        // opening a modal box, which would wait for an operator who is not there.
        errors.error = [this](QWidget*, const QString& text) { shownErrors << text; };
        window.setDialogs(errors);
        window.setFilterWindow(&filter);
    }

    // `count` events, oldest first in the file; the newest of class newestClass.
    void writeArchive(const std::vector<EventRecord>& records) { ASSERT_TRUE(EventArchive::write(host.path, records)); }

    // Builds records at consecutive 8-byte addresses from 0x4000, oldest first. The last one is
    // the newest and shows up in row 1 of the list: for ring(3) that is 0x4000 + 2 * 8 = 0x4010.
    std::vector<EventRecord> ring(int count)
    {
        std::vector<EventRecord> records;
        // The class cycles through 0 to 7 and the day through 1 to 28, so both stay valid however
        // long the ring is. Dates start over after 28 events, so the order of a long ring comes
        // from the position in the file and not from the date.
        for (int i = 0; i < count; ++i)
            records.push_back(event(0x4000 + 8 * i, i % 8, 1 + i % 28));
        return records;
    }

    // Reads the display text from the model and not from the painted grid, so it works for rows
    // that are scrolled out of view. A blank cell compares equal to QString().
    QString cell(int row, int column) const
    {
        return window.listModel()->index(row, column).data().toString();
    }

    // Members are built in the order of their declaration, and the later ones take the earlier
    // ones as arguments: the port needs the timers, the session needs the port, the reader needs
    // the session, and the window needs the reader. Keep that order when adding one.
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    EventReader reader{model, session, timers, log};
    EventTextLibrary library;
    QTemporaryDir dir;
    ArchiveHost host;
    DialogServices errors;
    QStringList shownErrors;
    EventListWindow window{reader, model, library};
    EventFilterWindow filter{model};
};

TEST_F(EventListWindowFixture, ShowingLaysTheArchiveIntoTheListNewestFirst)
{
    // Row 0 holds the line marking the start of the event memory, so events begin at row 1 and a
    // row's index equals its event number. With three events, rows 1 to 3 run from 4010 down to
    // 4000 and row 4 is already padding.
    writeArchive(ring(3));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_TRUE(cell(0, kColDescription).contains(QStringLiteral("POCZĄTEK PAMIĘCI ZDARZEŃ")));
    EXPECT_EQ(cell(1, kColNumber), QStringLiteral("1"));
    EXPECT_EQ(cell(1, kColAddress), QStringLiteral("4010"));
    EXPECT_EQ(cell(3, kColAddress), QStringLiteral("4000"));
    EXPECT_EQ(cell(4, kColNumber), QString());
    EXPECT_GE(window.listModel()->rowCount(), EventListModel::kMinimumRows);
    // The initial widths, widened alike when the installed font is wider: never narrower, and the
    // date column holds a whole date.
    for (int c = 0; c < kEventListColumns; ++c)
        EXPECT_GE(window.grid()->columnWidth(c), EventListWindow::kColumnWidths[static_cast<std::size_t>(c)]);
    // The trailing space in the measured text asks for a little more room than the date itself
    // takes.
    EXPECT_GE(window.grid()->columnWidth(kColDate),
              QFontMetrics(window.grid()->font()).horizontalAdvance(QStringLiteral("00.00.0000 ")));
}

// Painting is what makes the model format rows, so the test forces paints with grab() and watches
// the model's format counter. Formatting the whole archive would push the counter towards 20000.
TEST_F(EventListWindowFixture, ALongListFormatsOnlyTheRowsOnScreen)
{
    writeArchive(ring(20000));
    // The small fixed size limits how many rows can be on screen, which is what keeps the bound of
    // 200 far above the real need and far below the length of the list.
    window.resize(900, 400);
    window.show();
    ASSERT_GE(window.listModel()->rowCount(), 20000);
    (void)window.grid()->viewport()->grab();
    // Taken after the first paint, so the later check measures just the cost of the jump to row
    // 15000.
    const int first = window.listModel()->formatCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 200);
    window.grid()->scrollTo(window.listModel()->index(15000, 0));
    (void)window.grid()->viewport()->grab();
    (void)window.grid()->viewport()->grab();
    EXPECT_LT(window.listModel()->formatCount() - first, 200);
    // Comes after the counter has been compared, because reading a cell also asks the model for
    // its text and could change the count.
    EXPECT_EQ(cell(15000, kColNumber), QStringLiteral("15000"));
}

TEST_F(EventListWindowFixture, ColoursFollowTheBoxAndTheStoredSetting)
{
    // The list is newest first, so the class 5 event written last is row 1 and the class 2 event
    // is row 2.
    writeArchive({event(0x4000, 2, 3), event(0x4008, 5, 4)});
    bool stored = true;
    std::vector<bool> saved;
    EventListWindow::Hooks hooks;
    hooks.storedColours = [&] { return stored; };
    hooks.storeColours = [&](bool on) { saved.push_back(on); };
    window.setHooks(hooks);
    window.show();
    EXPECT_TRUE(window.coloursBox()->isChecked());
    // Showing the window applies the stored setting to the box without storing it again; only the
    // operator's click further down may write it.
    EXPECT_TRUE(saved.empty());
    const auto colour = [this](int row, int column) {
        return window.listModel()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    };
    // The colour depends on the column as well as on the class: description and source take the
    // event's colour, the date stays light grey and the number black. Row 0 is not an event and
    // gets light grey even in its description.
    EXPECT_EQ(colour(1, kColDescription), QColor(Qt::yellow));
    EXPECT_EQ(colour(2, kColSource), QColor(Qt::green));
    EXPECT_EQ(colour(2, kColDate), QColor(Qt::lightGray));
    EXPECT_EQ(colour(0, kColDescription), QColor(Qt::lightGray));
    EXPECT_EQ(colour(1, kColNumber), QColor(Qt::black));

    window.coloursBox()->click();
    EXPECT_EQ(saved, std::vector<bool>{false});
    // With colours off the model returns no foreground at all, so the view falls back to its own
    // text colour.
    EXPECT_FALSE(window.listModel()->index(1, kColDescription).data(Qt::ForegroundRole).isValid());
}

TEST_F(EventListWindowFixture, ButtonsAskTheProgram)
{
    writeArchive(ring(6));
    int refreshes = 0;
    std::vector<bool> stopped;
    EventListWindow::Hooks hooks;
    hooks.refresh = [&] { ++refreshes; };
    hooks.autoRefreshStopped = [&](bool on) { stopped.push_back(on); };
    window.setHooks(hooks);
    window.show();
    // Showing the window reports the state of the box once, before any click, so the program
    // starts out in step with it.
    EXPECT_EQ(stopped, std::vector<bool>{false});

    window.refreshButton()->click();
    EXPECT_EQ(refreshes, 1);
    // Ticking the box stops the automatic refresh and must not refresh by itself. Unticking it
    // resumes, and asks for one refresh at once, which takes the count from 1 to 2.
    window.autoRefreshBox()->click();
    EXPECT_EQ(refreshes, 1);
    window.autoRefreshBox()->click();
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(stopped, (std::vector<bool>{false, true, false}));

    QSignalSpy print(&window, &EventListWindow::printRequested);
    // Rows 2 and 4 are selected and row 3 is not. The signal carries the first and last selected
    // row, so the request is for 2 and 4 whatever lies between them.
    window.grid()->selectRow(2);
    window.grid()->selectionModel()->select(window.listModel()->index(4, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.printButton()->click();
    ASSERT_EQ(print.count(), 1);
    EXPECT_EQ(print[0][0].toInt(), 2);
    EXPECT_EQ(print[0][1].toInt(), 4);
    EXPECT_EQ(print[0][3].toString(), window.windowTitle());

    window.selectButton()->click();
    EXPECT_TRUE(filter.isVisible());
}

TEST_F(EventListWindowFixture, FilterNarrowsTheListAndAllRestoresIt)
{
    // Four events chosen so that a single one passes: 4000 falls to class 0, 4010 to class 5, and
    // 4008 has the right class but lies in area 2. That leaves 4018.
    writeArchive({event(0x4000, 0, 3, 1), event(0x4008, 2, 4, 2), event(0x4010, 5, 5, 1), event(0x4018, 2, 6, 1)});
    window.show();
    window.selectButton()->click();
    filter.classBox(0)->setChecked(false);
    filter.classBox(5)->setChecked(false);
    // Areas are counted from zero here, so 0 is the one the caption calls 1. No area is selected
    // at first, and an empty choice leaves areas out of the filter, as the export test below
    // relies on.
    filter.toggleArea(0);
    filter.selectButton()->click();

    EXPECT_FALSE(filter.isVisible());
    EXPECT_TRUE(window.filterActive());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Zdarzenia wybrane: ")));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Partycja:1 "))) << window.windowTitle().toStdString();
    EXPECT_EQ(cell(1, kColAddress), QStringLiteral("4018"));
    EXPECT_EQ(cell(2, kColAddress), QString());

    // Showing the list again (and the end of a pass) applies the filter again.
    window.hide();
    window.show();
    EXPECT_EQ(cell(1, kColAddress), QStringLiteral("4018"));
    EXPECT_EQ(cell(2, kColAddress), QString());

    // The button works although the filter window is closed at this point. It drops the filter,
    // restores the caption and brings back the oldest event in row 4.
    filter.allButton()->click();
    EXPECT_FALSE(window.filterActive());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_EQ(cell(4, kColAddress), QStringLiteral("4000"));
}

// "Eksportuj do CSV" wrote the whole archive while the list showed a filter's choice, under the
// same name, in whatever folder the dialog happened to open: the file holds the rows the list
// shows, its proposed name says when a filter chose them, and it goes to the system's folder or
// the one last written to.
TEST_F(EventListWindowFixture, CsvExportWritesTheRowsTheListShowsNamedAfterTheFilter)
{
    writeArchive({event(0x4000, 0, 3), event(0x4008, 2, 4), event(0x4010, 5, 5)});
    EventListWindow::Hooks hooks;
    // The folder proposed for the first export comes from the path this hook returns.
    hooks.archivePath = [this] { return host.path; };
    window.setHooks(hooks);
    QString chosen = dir.filePath(QStringLiteral("zdarzenia.csv"));
    QStringList proposed;
    window.setCsvFileChooser([&](QWidget*, const QString& folder, const QString& name) {
        // Folder and name are recorded joined, so one comparison at the end checks both for each
        // time the chooser was asked.
        proposed << QDir(folder).filePath(name);
        return chosen;
    });
    const auto fileLines = [&] {
        QFile file(chosen);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a lambda that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().split('\n');
    };
    window.show();

    // Everything listed: the whole archive, newest first, after the heading.
    ASSERT_TRUE(window.exportCsv());
    QList<QByteArray> lines = fileLines();
    ASSERT_EQ(lines.size(), 5); // the heading, three events, nothing after the last CRLF
    EXPECT_TRUE(lines[1].contains(",4010,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].contains(",4000,")) << lines[3].toStdString();

    // A filter keeping the class 2 event only: that row alone, and the name says so.
    window.selectButton()->click();
    filter.classBox(0)->setChecked(false);
    filter.classBox(5)->setChecked(false);
    filter.selectButton()->click();
    // Makes sure the filter has left a single event before the export is judged by it.
    ASSERT_EQ(cell(2, kColAddress), QString());
    const QDir elsewhere(dir.filePath(QStringLiteral("raporty")));
    // The folder has to exist before the export, since opening a file for writing does not create
    // its folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("raporty")));
    chosen = elsewhere.filePath(QStringLiteral("wybrane.csv"));
    window.exportButton()->click();
    lines = fileLines();
    // Heading, one event and the empty piece after the last line end. The event is numbered 1, as
    // in the filtered list, and not by its place in the archive.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("1,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(",4008,")) << lines[1].toStdString();
    EXPECT_TRUE(shownErrors.isEmpty());

    // Cancelled: nothing written, nothing said.
    chosen.clear();
    EXPECT_FALSE(window.exportCsv());
    EXPECT_TRUE(shownErrors.isEmpty());
    // The first two proposals are in the archive's folder. The third follows the successful export
    // into the other folder, and the name carries the filter suffix as long as the filter is
    // active.
    EXPECT_EQ(proposed, (QStringList{dir.filePath(QStringLiteral("zdarzenia.csv")),
                                     dir.filePath(QStringLiteral("zdarzenia_filtr.csv")),
                                     elsewhere.filePath(QStringLiteral("zdarzenia_filtr.csv"))}));

    // A file that cannot be written: the error box, and false.
    chosen = dir.path();
    EXPECT_FALSE(window.exportCsv());
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors[0].contains(dir.path())) << shownErrors[0].toStdString();
}

TEST_F(EventListWindowFixture, BadDatesShowTheErrorAndListEverything)
{
    writeArchive(ring(4));
    window.show();
    window.selectButton()->click();
    EXPECT_EQ(filter.fromField()->text(), filter.toField()->text());
    filter.dateBox()->setChecked(true);
    // Both dates are valid by themselves; the error comes from the first being later than the
    // second. The filter window stays open so that the operator can correct them, and the list
    // keeps showing all four events.
    filter.fromField()->setText(QStringLiteral("20-06-2024"));
    filter.toField()->setText(QStringLiteral("10-06-2024"));
    filter.selectButton()->click();
    EXPECT_EQ(shownErrors, QStringList{kBadDateText});
    EXPECT_TRUE(filter.isVisible());
    EXPECT_FALSE(window.filterActive());
    EXPECT_EQ(window.windowTitle(), kAllEventsCaption);
    EXPECT_EQ(cell(4, kColAddress), QStringLiteral("4000"));
}

TEST_F(EventListWindowFixture, FilterDatesStartAtTheProgramsStartAndReadBack)
{
    // The dates cover a one-digit day and month, the last day of a year and the first day of a
    // month. The expected value is the date as one number: 5 June 2024 gives 2024 * 10000 + 6 *
    // 100 + 5 = 20240605.
    for (const QDate date : {QDate(2024, 6, 5), QDate(2024, 12, 31), QDate(2024, 6, 1)}) {
        filter.setStartDate(date);
        filter.show();
        EXPECT_EQ(readEventDate(filter.fromField()->text()), date.year() * 10000 + date.month() * 100 + date.day())
            << filter.fromField()->text().toStdString();
        // Closing makes the next show() a real showing, at which the new start date has to reach
        // the field.
        filter.close();
    }
}

// The filter's area and partition grids lost their 8th column: they are sized from the font in
// use, whatever it is.
TEST_F(EventListWindowFixture, FilterGridsShowAllEightColumnsWhateverTheFont)
{
    // The font is set before the window is shown, so the check covers the sizes it comes up with.
    // The texts "8" and "32" are the highest numbers in the two grids.
    for (const QFont& font : test::layoutFonts()) {
        SCOPED_TRACE(font.pointSize());
        filter.setFont(font);
        filter.show();
        test::expectEveryCellShown(*filter.areaGrid(), QStringLiteral("8"));
        test::expectEveryCellShown(*filter.partitionGrid(), QStringLiteral("32"));
        filter.close();
    }
}

// The "W/M/U" heading was clipped and the "kod" column needed scrolling at the window's first
// size: headings and the widest cell texts fit their columns, whatever the font.
TEST_F(EventListWindowFixture, HeadingsAndCellTextsFitTheirColumnsWhateverTheFont)
{
    struct Widest
    {
        int column;
        QString text;
    };
    // The longest text expected in each column that has a bounded one. No archive is written in
    // this test, so the widths have to be right without any event to measure.
    const std::vector<Widest> widest{{kColNumber, QStringLiteral("49999")},
                                     {kColDate, QStringLiteral("31.12.2099")},
                                     {kColTime, QStringLiteral("23:59")},
                                     {kColPartition, QStringLiteral("2:31")},
                                     {kColSourceNo, QStringLiteral("255")},
                                     {kColAddress, QStringLiteral("02FFF8")},
                                     {kColBytes, QStringLiteral("FF FF FF FF FF FF FF FF")}};
    window.show();
    const QTableView& grid = *window.grid();
    // A whole row at the window's first size, as far as the screen has room: the window never
    // comes up wider than the screen (its "Zamknij" would be out of reach).
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_LE(window.width(), std::max(screenWidth, window.minimumSizeHint().width()));
    // The right edge of the last column, measured from the left edge of the viewport. The
    // comparison is made only when the window is narrower than the screen; otherwise scrolling
    // sideways is accepted.
    const int wholeRow = grid.columnViewportPosition(kColBytes) + grid.columnWidth(kColBytes);
    if (window.width() < screenWidth) {
        EXPECT_LE(wholeRow, grid.viewport()->width()) << "the whole row at the window's first size";
    }
    QFont large = grid.font();
    large.setPointSize(22);
    // The list copies the grid's first font before the loop changes it, so the first pass checks
    // the original font and the second the large one.
    for (const QFont& font : {grid.font(), large}) {
        SCOPED_TRACE(font.pointSize());
        window.grid()->setFont(font);
        const QHeaderView& header = *grid.horizontalHeader();
        for (int c = 0; c < kEventListColumns; ++c)
            EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c)) << "heading of column " << c;
        // Made after setFont, so the texts are measured in the font now in use.
        const QFontMetrics metrics(grid.font());
        for (const Widest& w : widest)
            EXPECT_GT(grid.columnWidth(w.column), metrics.horizontalAdvance(w.text)) << "column " << w.column;
        EXPECT_GT(grid.rowHeight(1), metrics.height());
    }
}

TEST_F(EventListWindowFixture, FilterGridsToggleAndBulkSelect)
{
    filter.show();
    filter.partitionsButton()->setChecked(true);
    EXPECT_FALSE(filter.areaGrid()->isEnabled());
    EXPECT_TRUE(filter.partitionGrid()->isEnabled());

    filter.togglePartition(8);
    filter.togglePartition(31);
    // Partition n is bit n % 8 of byte n / 8, counted from zero: 8 sets bit 0 of byte 1 (0x01) and
    // 31 sets bit 7 of byte 3 (0x80).
    EXPECT_EQ(filter.settings().partitions, (std::array<std::uint8_t, 4>{0x00, 0x01, 0x00, 0x80}));
    // The grid has eight columns, so partition 8 is the first cell of the second row.
    EXPECT_EQ(filter.partitionGrid()->item(1, 0)->background().color(), EventFilterWindow::kSelectedColour);
    // The first argument picks the grid, true for partitions and false for areas. Inverting flips
    // all 32 bits, so 0x01 becomes 0xFE and 0x80 becomes 0x7F.
    filter.bulkSelect(true, EventFilterWindow::Bulk::Invert);
    EXPECT_EQ(filter.settings().partitions, (std::array<std::uint8_t, 4>{0xFF, 0xFE, 0xFF, 0x7F}));
    filter.bulkSelect(true, EventFilterWindow::Bulk::None);
    EXPECT_FALSE(filter.settings().anyPartition());

    filter.areasButton()->setChecked(true);
    filter.areaGrid()->setFocus();
    // The space bar toggles the current cell, so column 2 sets bit 2, which is 0x04.
    filter.areaGrid()->setCurrentCell(0, 2);
    QTest::keyClick(filter.areaGrid(), Qt::Key_Space);
    EXPECT_EQ(filter.settings().areas, 0x04);
    filter.bulkSelect(false, EventFilterWindow::Bulk::All);
    EXPECT_EQ(filter.settings().areas, 0xFF);
    // Out-of-range cells are ignored.
    filter.toggleArea(8);
    filter.togglePartition(-1);
    EXPECT_EQ(filter.settings().areas, 0xFF);

    filter.textMode()->setCurrentIndex(2);
    // The label is reworded for the chosen mode, so it has to change each time the index does.
    EXPECT_EQ(filter.textLabel()->text(), QStringLiteral("zawierających tekst:"));
    filter.textMode()->setCurrentIndex(1);
    EXPECT_EQ(filter.textLabel()->text(), QStringLiteral(" zawierające tekst: "));
}

} // namespace
} // namespace tolvex
