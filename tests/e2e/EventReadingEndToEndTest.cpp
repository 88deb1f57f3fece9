// The event memory over a whole connection in virtual time: the workstation logged in to the
// simulated panel reads its event ring into the table and "Std.nev", and later passes append
// exactly what is new.
#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "PanelCommand.h"
#include "PanelEvents.h"
#include "PanelRequestHandler.h"
#include "Workstation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// One simulated panel and one workstation sharing a virtual clock, so nothing moves unless a test
// advances it. The tests change the panel's ring through console(), wait with runUntilPasses(),
// then compare the archive on disk with the ring itself, both brought to the same form of address
// and seven bytes.
struct EventStation
{
    explicit EventStation(PanelOptions o) : panel(timers, o)
    {
        // Set before a test connects, so the archive the passes write lands in this station's own
        // temporary folder, where archive() looks for it.
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });
    }

    static PanelOptions options(PanelType type, int history, int pendingSeconds = 0)
    {
        PanelOptions o;
        o.type = type;
        o.eventHistory = history;
        o.eventPendingSeconds = pendingSeconds;
        return o;
    }

    // The command acts on the panel at once, without advancing the clock. The assertion returns
    // from this function only: a refused command marks the test as failed, but the test body runs
    // on.
    void console(const QString& line)
    {
        const PanelCommandResult r = applyPanelCommand(panel.state(), line, &panel.requests().recorder());
        ASSERT_EQ(r.outcome, PanelCommandResult::Outcome::applied) << line.toStdString() << ": " << r.text.toStdString();
    }

    // The count is the total since the station was built, not the passes from this call on, so
    // successive waits in a test ask for 1, 2, 3. The limit is in virtual seconds: 7200 means up
    // to 72,000 steps of 100 ms.
    bool runUntilPasses(int count, int seconds = 7200)
    {
        for (int s = 0; s < seconds * 10; ++s) {
            timers.advanceBy(100);
            // A finished count is not enough: if another pass has already begun, the wait goes on
            // so that the archive is not read halfway through it.
            if (passes >= count && !ws.events.passRunning()) return true;
        }
        return false;
    }

    // The archive without its markers, as (address, E1..E7) of each record, oldest first.
    std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> archivedEvents() const
    {
        std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> out;
        for (const EventRecord& r : archive())
            if (!isMarker(r)) {
                std::array<std::uint8_t, 7> e{};
                // The entry's first byte is left out here and in panelEvents() alike, so a
                // difference in that byte alone does not fail a comparison.
                std::copy(r.entry.begin() + 1, r.entry.end(), e.begin());
                out.emplace_back(r.address, e);
            }
        return out;
    }
    std::vector<EventRecord> archive() const
    {
        return EventArchive::read(folder.filePath(QStringLiteral("Std.nev"))).records;
    }

    // The panel's ring from its start up to the newest event, oldest first (a ring that has not
    // wrapped).
    std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> panelEvents()
    {
        PanelEvents& ring = panel.requests().events();
        std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> out;
        // The head is the address just past the newest event and is not read. With 41 entries the
        // loop ends at start + 328; an empty ring, where both are equal, gives an empty list.
        for (std::uint32_t a = ring.start(); a != ring.head(); a += 8) {
            const auto entry = ring.entry(a);
            std::array<std::uint8_t, 7> e{};
            std::copy(entry.begin() + 1, entry.end(), e.begin());
            out.emplace_back(static_cast<std::int32_t>(a), e);
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse: the workstation needs the clock,
    // log and port built before it, and the port needs the panel.
    QTemporaryDir folder;
    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
    int passes = 0;
};

TEST(EventReadingEndToEnd, AFirstPassThenOnlyTheNewEventsAppendedOldestFirst)
{
    for (const PanelType type : {kAltrina24, kAltrina128}) {
        SCOPED_TRACE(int(type));
        // A new station for each panel type, so the archive starts empty and the pass count at
        // zero.
        EventStation s(EventStation::options(type, 40));
        ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
        ASSERT_TRUE(s.runUntilPasses(1)) << s.log.lines().mid(s.log.lines().size() - 30).join('\n').toStdString();
        const auto first = s.archivedEvents();
        EXPECT_EQ(first, s.panelEvents());
        EXPECT_GE(first.size(), 41U) << "the restart entry and the history";
        const std::vector<EventRecord> records = s.archive();
        ASSERT_FALSE(records.empty());
        EXPECT_TRUE(isMarker(records.front())) << "a first archive starts with the marker";

        // Ten more events, announced by the panel: the next pass appends exactly those.
        s.console(QStringLiteral("events add 10"));
        ASSERT_TRUE(s.runUntilPasses(2));
        const auto second = s.archivedEvents();
        // Order counts as well as content: an event appended out of turn, or archived twice, makes
        // the lists differ. From 41 events the second list must reach 51.
        EXPECT_EQ(second, s.panelEvents());
        EXPECT_EQ(second.size(), first.size() + 10);
        EXPECT_EQ(s.archive().size(), records.size() + 10) << "no second marker, nothing written twice";
    }
}

TEST(EventReadingEndToEnd, AClearedPanelGivesAMarkerAndANewRun)
{
    EventStation s(EventStation::options(kAltrina24, 12));
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(s.runUntilPasses(1));
    const auto before = s.archivedEvents();

    s.console(QStringLiteral("events clear"));
    // No virtual time passes between the two commands, so the workstation never gets to run while
    // the ring is cleared but not yet refilled.
    s.console(QStringLiteral("events add 3"));
    ASSERT_TRUE(s.runUntilPasses(2));
    const std::vector<EventRecord> records = s.archive();
    int markers = 0;
    for (const EventRecord& r : records)
        markers += isMarker(r) ? 1 : 0;
    EXPECT_EQ(markers, 2) << "the first archive's marker and the one before the new run";
    const auto after = s.archivedEvents();
    // Must stay fatal: the comparison below takes its length from the old list and would run past
    // the end of a shorter new one.
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the old run is kept";
    EXPECT_TRUE(s.log.lines().contains(QStringLiteral("Clr Addr - No matching")));
}

TEST(EventReadingEndToEnd, PendingEventsAreWrittenAgainWhenTheirStatusIsFinal)
{
    EventStation s(EventStation::options(kAltrina24, 5, 120));
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345")));
    ASSERT_TRUE(s.runUntilPasses(1));
    s.console(QStringLiteral("events add 4"));
    ASSERT_TRUE(s.runUntilPasses(2));
    // Markers are left out of the count because they are the archive's own records, with no
    // counterpart in the panel's ring.
    int pending = 0;
    for (const EventRecord& r : s.archive())
        pending += !isMarker(r) && !isStatusFinal(r) ? 1 : 0;
    EXPECT_GT(pending, 0) << "the new events are still pending in the panel";

    // Their status becomes final in the panel; the next pass writes them again, once each.
    s.timers.advanceBy(150'000);
    s.ws.events.setEventsPending(false);
    ASSERT_TRUE(s.runUntilPasses(3));
    pending = 0;
    for (const EventRecord& r : s.archive())
        pending += !isMarker(r) && !isStatusFinal(r) ? 1 : 0;
    EXPECT_EQ(pending, 0);
    // This also rules out leftover pending copies: four events appended beside their earlier
    // records would make the archive four longer than the ring.
    EXPECT_EQ(s.archivedEvents(), s.panelEvents());
}

} // namespace
