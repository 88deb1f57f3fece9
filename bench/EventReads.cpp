// The event memory's speed. In virtual time (the same figures on every machine): a Workstation
// logged in to the simulated panel, which streams at the keypad line's real pace (480 bytes/s,
// busy 200 ms after each message it takes), reads a full event ring of each panel type (a
// first pass, no archive), then an incremental pass after k new events; for each it prints
// the blocks asked for, the seconds of the pass and the blocks per second. In real time: loading
// an archive of 50,000 records into the event table and formatting all 50,000 events with the
// event-text library.
//
//   ./build/release/bench/bench_event_reads [--type 24|32|64|128 ...] [--new K]

#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventFormat.h"
#include "EventTextLibrary.h"
#include "PanelCommand.h"
#include "PanelEvents.h"
#include "PanelRequestHandler.h"
#include "PanelTexts.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct PassFigures
{
    std::size_t requests = 0;
    double seconds = 0;
};

struct Station
{
    explicit Station(PanelType type) : panel(timers, options(type))
    {
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });
        QObject::connect(&panel, &SimulatedPanel::messageReceived, [this](const LinkMessage& m, bool) {
            if (m.command() == 'U' && ws.events.passRunning()) ++eventRequests;
        });
    }

    static PanelOptions options(PanelType type)
    {
        PanelOptions o;
        o.type = type;
        o.eventRingWrapped = true; // a full ring
        o.eventPendingSeconds = 0;
        return o;
    }

    // Runs until `count` passes have ended; the figures of the last one.
    PassFigures runPass(int count)
    {
        const std::size_t requestsBefore = eventRequests;
        std::int64_t startedMs = -1;
        for (std::int64_t s = 0; s < 24 * 3600 * 10; ++s) {
            timers.advanceBy(100);
            if (startedMs < 0 && ws.events.passRunning()) startedMs = timers.nowMs();
            if (passes >= count && !ws.events.passRunning()) break;
        }
        return {eventRequests - requestsBefore, startedMs < 0 ? 0 : (timers.nowMs() - startedMs) / 1000.0};
    }

    QTemporaryDir folder;
    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    int passes = 0;
    std::size_t eventRequests = 0;
};

void passes(PanelType type, int newEvents)
{
    Station s(type);
    s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345"));
    const PassFigures first = s.runPass(1);
    const int slots = s.panel.requests().events().slotCount();
    std::printf("Altrina %-3s  full ring %5d events: %5zu requests in %7.0f s = %5.2f blocks/s\n",
                panelModelName(type).mid(7).toLatin1().constData(), slots, first.requests, first.seconds,
                first.seconds > 0 ? static_cast<double>(first.requests) / first.seconds : 0.0);
    applyPanelCommand(s.panel.state(), QStringLiteral("events add %1").arg(newEvents), &s.panel.requests().recorder());
    const PassFigures next = s.runPass(2);
    std::printf("             %4d new events:         %5zu requests in %7.1f s = %5.2f blocks/s (goal <= %d)\n",
                newEvents, next.requests, next.seconds,
                next.seconds > 0 ? static_cast<double>(next.requests) / next.seconds : 0.0, (newEvents + 3) / 4 + 3);
    std::fflush(stdout);
}

void archiveAndFormat()
{
    SystemModel model;
    model.selectPanelType(kAltrina128);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Std.nev"));
    std::vector<EventRecord> records;
    records.reserve(50000);
    records.push_back(notContinuousMarker());
    for (int i = 0; i < 49999; ++i) {
        EventRecord r;
        r.address = 0x4000 + 8 * (i % 22528);
        r.entry = {0x05, static_cast<std::uint8_t>(0x40 | (1 + i % 28)), 0x20, static_cast<std::uint8_t>(i & 0xFF),
                   static_cast<std::uint8_t>(i % 4 == 0 ? 0x04 : 0x00), static_cast<std::uint8_t>(1 + i % 20),
                   static_cast<std::uint8_t>(1 + i % 128), 0x00};
        r.year = {2, 20, 26};
        records.push_back(r);
    }
    EventArchive::write(path, records);

    QElapsedTimer clock;
    clock.start();
    const EventArchive::Loaded loaded = EventArchive::read(path);
    EventTable table;
    table.setGeometry(EventGeometry::of(model.layout(), true));
    int k = 1;
    for (auto it = loaded.records.rbegin(); it != loaded.records.rend() && k < EventTable::kSlots; ++it)
        table[k++] = *it;
    const double loadMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    const EventTextLibrary library = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_PATH));
    clock.restart();
    std::size_t characters = 0;
    for (int i = 1; i < k; ++i)
        characters += static_cast<std::size_t>(formatEvent(table[i], table[std::min(i + 1, k - 1)], false, model, library).line.size());
    const double formatMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("archive of %zu records loaded into the table in %.1f ms; %d events formatted in %.1f ms "
                "(%zu characters, library %s)\n",
                loaded.records.size(), loadMs, k - 1, formatMs, characters, library.loaded() ? "loaded" : "missing");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<PanelType> types;
    int newEvents = 100;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--type") && i + 1 < args.size()) {
            const int size = args[++i].toInt();
            types.push_back(size == 24 ? kAltrina24 : size == 32 ? kAltrina32 : size == 64 ? kAltrina64 : kAltrina128);
        } else if (args[i] == QStringLiteral("--new") && i + 1 < args.size()) {
            newEvents = std::max(1, args[++i].toInt());
        }
    }
    if (types.empty()) types = {kAltrina24, kAltrina32, kAltrina64, kAltrina128};
    for (const PanelType type : types)
        passes(type, newEvents);
    archiveAndFormat();
    return 0;
}
