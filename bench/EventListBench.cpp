// The event list with a full archive of 50,000 records, in real time on the offscreen platform:
// loading the archive into the list's table, the filter narrowing it to a text ("Tylko" a word)
// and to a date range (the filter alone and the whole "Wybierz" of the window, which lays the
// archive in again first), then the list window scrolled through every row one screen at a time:
// the repaint of each new screen (its rows formatted then) and of the same screen again (texts
// kept), mean and max. The process's resident memory after each step. Figures only: the goals
// are a filter under 100 ms, a screen's repaint under 5 ms and under 80 MB with the archive.
//
//   ./build/release/bench/bench_event_list [--height PIXELS] [--word TEXT]

#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventFilter.h"
#include "EventFormat.h"
#include "EventListWindow.h"
#include "EventReader.h"
#include "EventTextLibrary.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tolvex;

namespace {

constexpr int kRecords = 50000;

struct ArchiveHost : EventReaderHost
{
    QString path;
    QString archivePath() const override { return path; }
};

// "VmRSS" (or another field) of /proc/self/status in MiB.
double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void printMemory(const char* when)
{
    std::printf("  memory %-34s VmRSS %6.1f MiB (peak VmHWM %6.1f MiB)\n", when, statusMiB("VmRSS"),
                statusMiB("VmHWM"));
}

double msSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A year of events, four classes of ordinary codes with their sources, one discontinuity marker
// at the archive's start; about two days to each of 365 days.
std::vector<EventRecord> yearOfEvents()
{
    std::vector<EventRecord> records;
    records.reserve(kRecords);
    records.push_back(notContinuousMarker());
    for (int i = 1; i < kRecords; ++i) {
        const int dayOfYear = i * 365 / kRecords;
        const QDate date = QDate(2025, 1, 1).addDays(dayOfYear);
        const int minutes = (i * 37) % 1440;
        const int eventClass = i % 8;
        EventRecord r;
        r.address = 0x4000 + 8 * (i % 22528);
        // The entry's year marker matches the reading's: every event falls in 2025.
        r.entry = {static_cast<std::uint8_t>(((date.year() & 3) << 6) | 0x0F),
                   static_cast<std::uint8_t>((eventClass << 5) | date.day()),
                   static_cast<std::uint8_t>((date.month() << 4) | (minutes >> 8)),
                   static_cast<std::uint8_t>(minutes & 0xFF),
                   static_cast<std::uint8_t>(((i % 4) << 3) | (i % 3 == 0 ? 0x04 : 0x00)),
                   static_cast<std::uint8_t>(1 + i % 40),
                   static_cast<std::uint8_t>(1 + i % 128),
                   static_cast<std::uint8_t>((i % 2) << 5)};
        r.year = {static_cast<std::uint8_t>(date.year() & 3), 20, static_cast<std::uint8_t>(date.year() % 100)};
        records.push_back(r);
    }
    return records;
}

struct Spread
{
    double total = 0;
    double max = 0;
    int count = 0;
    void add(double ms)
    {
        total += ms;
        max = std::max(max, ms);
        ++count;
    }
    double mean() const { return count > 0 ? total / count : 0; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int height = 800;
    QString word = QStringLiteral("Alarm");
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--height")) height = args.at(++i).toInt();
        else if (args.at(i) == QStringLiteral("--word")) word = args.at(++i);
    }
    std::printf("event list with %d records, platform %s\n", kRecords, qPrintable(QApplication::platformName()));
    printMemory("at the start");

    QTemporaryDir dir;
    ArchiveHost host;
    host.path = dir.filePath(QStringLiteral("Std.nev"));
    if (!EventArchive::write(host.path, yearOfEvents())) {
        std::fprintf(stderr, "archive not written\n");
        return 1;
    }

    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    model.selectPanelType(kAltrina128);
    EventReader reader{model, session, timers, log};
    reader.setHost(&host);
    reader.table().setGeometry(EventGeometry::of(model.layout(), model.largePanel()));
    const EventTextLibrary library = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_PATH));
    if (!library.loaded()) std::printf("  (event-text library missing: %s)\n", qPrintable(library.loadError()));

    QElapsedTimer clock;
    clock.start();
    reader.loadArchive();
    const double loadMs = msSince(clock);
    int rows = 0;
    for (int s = 1; s < EventTable::kSlots; ++s)
        if (reader.table()[s].address != -1) rows = s;
    std::printf("load: archive read and laid into the table: %.1f ms (%d rows)\n", loadMs, rows);
    printMemory("with the archive loaded");

    // The filter alone, as the window calls it: the archive's slots, each line formatted once.
    const EventTable& table = reader.table();
    std::vector<EventRecord> archive(static_cast<std::size_t>(EventTable::kSlots));
    for (int i = 0; i < EventTable::kSlots; ++i)
        archive[static_cast<std::size_t>(i)] = table[i];
    const auto line = [&](int slot) {
        static const EventRecord kNone;
        const auto i = static_cast<std::size_t>(slot);
        return formatEvent(archive[i], i + 1 < archive.size() ? archive[i + 1] : kNone, false, model, library).line;
    };
    EventFilterSettings text;
    text.areas = 0xFF;
    text.textOn = true;
    text.textMode = EventFilterSettings::TextMode::Only;
    text.text = word;
    EventFilterSettings dates;
    dates.areas = 0xFF;
    dates.dateRange = true;
    dates.from = QStringLiteral("01-06-2025");
    dates.to = QStringLiteral("30-06-2025");
    struct Named
    {
        const char* name;
        const EventFilterSettings* settings;
    };
    const Named filters[] = {{"text \"Tylko\"", &text}, {"date range June", &dates}};
    for (const Named& f : filters) {
        auto scratch = std::make_unique<EventTable>();
        clock.restart();
        const int kept = filterEvents(*f.settings, archive, *scratch, line);
        std::printf("filter %-18s filterEvents: %6.1f ms (%d rows kept)\n", f.name, msSince(clock), kept - 1);
    }

    EventListWindow window{reader, model, library};
    window.resize(1100, height);
    window.show();
    QApplication::processEvents();
    for (const Named& f : filters) {
        clock.restart();
        window.applyFilter(*f.settings);
        QApplication::processEvents();
        std::printf("filter %-18s window \"Wybierz\": %6.1f ms (archive laid in again, filtered, shown)\n", f.name,
                    msSince(clock));
    }
    printMemory("after filtering");
    clock.restart();
    window.showAll();
    QApplication::processEvents();
    std::printf("\"Wszystkie\": %.1f ms\n", msSince(clock));

    QTableView* grid = window.grid();
    QWidget* viewport = grid->viewport();
    QScrollBar* bar = grid->verticalScrollBar();
    const int screen = std::max(1, viewport->height() / EventListWindow::kRowHeight);
    Spread fresh;
    Spread kept;
    const int formatsBefore = window.listModel()->formatCount();
    clock.restart();
    for (int top = 0; top <= bar->maximum(); top += screen) {
        bar->setValue(top);
        QElapsedTimer one;
        one.start();
        viewport->repaint();
        fresh.add(msSince(one));
        one.restart();
        viewport->repaint();
        kept.add(msSince(one));
    }
    const double scrollMs = msSince(clock);
    std::printf("scroll: %d screens of %d rows (viewport %dx%d), %d rows formatted, %.0f ms in all\n", fresh.count,
                screen, viewport->width(), viewport->height(), window.listModel()->formatCount() - formatsBefore,
                scrollMs);
    std::printf("  repaint of a new screen:        mean %5.2f ms, max %5.2f ms\n", fresh.mean(), fresh.max);
    std::printf("  repaint of the same screen:     mean %5.2f ms, max %5.2f ms\n", kept.mean(), kept.max);
    printMemory("after scrolling through all rows");
    return 0;
}
