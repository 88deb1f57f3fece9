// A whole session over the modem in virtual time: the workstation and its modem dialogue dial a
// simulated Hayes modem whose far end is the simulated panel's modem side.
#include "ModemLinePort.h"
#include "RecordingCallView.h"

#include "ConnectionSettings.h"
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "PanelEvents.h"
#include "PanelModemSession.h"
#include "PanelRequestHandler.h"
#include "SimulatedPanel.h"
#include "Workstation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The same identifiers appear as hex text in the constructor, "0102030405" and "0A0B0C0D0E". Both
// spellings must agree, or the greeting is refused, as the last test brings about on purpose.
constexpr std::array<std::uint8_t, 5> kComputerId{0x01, 0x02, 0x03, 0x04, 0x05};
constexpr std::array<std::uint8_t, 5> kPanelId{0x0A, 0x0B, 0x0C, 0x0D, 0x0E};

// Runs both ends of a call on one virtual clock: the workstation writes to the port, the port
// feeds the modem, and the panel's side answers from the far end. Tests use connect() once, then
// call() for each call, and compare what the workstation holds with the simulated panel itself.
struct ModemStation
{
    explicit ModemStation(PanelOptions o) : panel(timers, withIdentifiers(o))
    {
        // The view and the dialogue need each other: the dialogue writes to the view, and closing
        // the view calls back windowClosed().
        view.dialogue = &dialogue;
        dialogue.setView(&view);
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws, &Workstation::errorRaised, [this](const QString& text) { errors << text; });
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });

        ws.model.selectPanelType(o.type);
        // Load, change three fields, store: the other fields keep what load() gave, and
        // callSettings() finds the result in the model.
        ConnectionSettings settings = ConnectionSettings::load(ws.model);
        settings.telephoneNumber = QStringLiteral("0221234567");
        settings.computerIdentifier = QStringLiteral("0102030405");
        settings.panelIdentifier = QStringLiteral("0A0B0C0D0E");
        settings.store(ws.model);
    }

    // Static because it runs in the constructor's initialiser list, before the other members
    // exist.
    static PanelOptions withIdentifiers(PanelOptions o)
    {
        o.commIdentifier = kPanelId;
        o.computerIdentifier = kComputerId;
        return o;
    }

    // Reads the model afresh each time the dialogue asks, so identifiers stored between two calls
    // count for the next one without another connect().
    ModemCallSettings callSettings() const
    {
        const ConnectionSettings s = ConnectionSettings::load(ws.model);
        return ModemCallSettings{s.telephoneNumber, s.computerIdentifier, s.panelIdentifier,
                                 s.externalModem,   s.doubleCall,         s.rings};
    }

    void logout()
    {
        ws.login.resetLogin();
        ws.users.setLoggedInUser(-1);
        ws.session.forgetPanel();
    }

    // The connect action: the modem port opens and the dialogue initialises the modem.
    void connect()
    {
        PortSettingsRecord record;
        record.setPortName(QStringLiteral("ttyS1"));
        ModemSettings modem;
        // These are Hayes commands: &D2 makes the modem hang up when DTR drops, the path the last
        // test takes away. S7=60 limits the wait for a carrier to 60 seconds, well inside the 120
        // that call() allows.
        modem.init1 = QStringLiteral("E0V1Q0&D2");
        modem.init2 = QStringLiteral("S0=0S7=60");
        modem.applyTo(record);
        ws.session.setModemPort(record);
        // ASSERT_TRUE returns from the enclosing function, so connect() has to stay void.
        ASSERT_TRUE(ws.session.openModemPort(true));
        ws.connectModem();
        ws.driver.setPendingPassword(QStringLiteral("12345"));
        ws.session.setLinkState(LinkState::Modem);
        dialogue.begin(ws.session.modemPort(), false);
        ASSERT_TRUE(runUntil([this] { return dialogue.ready(); }, 30));
    }

    template <typename Done> bool runUntil(Done done, int seconds)
    {
        // Time is virtual, in steps of 100 ms: 30 seconds are 300 steps. The condition is tested
        // before each step, so one that already holds costs no time.
        for (int i = 0; i < seconds * 10; ++i) {
            if (done()) return true;
            timers.advanceBy(100);
        }
        // Catches a condition that came true in the very last step.
        return done();
    }

    // Returns the outcome instead of asserting it, so that each test can add its own lines to the
    // failure message.
    bool call()
    {
        dialogue.dial();
        return runUntil([this] { return dialogue.callState() == CallState::Connected; }, 120);
    }

    // Gives address and entry bytes in archive order, in the same form as panelEvents(), so that
    // one comparison finds lost, doubled and reordered events.
    std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> archivedEvents() const
    {
        std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> out;
        for (const EventRecord& r : EventArchive::read(folder.filePath(QStringLiteral("Std.nev"))).records)
            if (!isMarker(r)) {
                // The first byte of the entry is left out here and in panelEvents(), so a
                // difference in that byte alone fails no test.
                std::array<std::uint8_t, 7> e{};
                std::copy(r.entry.begin() + 1, r.entry.end(), e.begin());
                out.emplace_back(r.address, e);
            }
        return out;
    }

    std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> panelEvents()
    {
        PanelEvents& ring = panel.requests().events();
        std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 7>>> out;
        // The head is exclusive and entries lie 8 bytes apart: a start of 0 and a head of 24 give
        // addresses 0, 8 and 16. Equal start and head give an empty list.
        for (std::uint32_t a = ring.start(); a != ring.head(); a += 8) {
            const auto entry = ring.entry(a);
            std::array<std::uint8_t, 7> e{};
            std::copy(entry.begin() + 1, entry.end(), e.begin());
            out.emplace_back(static_cast<std::int32_t>(a), e);
        }
        return out;
    }

    // Counts zones, numbered from 1, whose name is the same on both sides. The workstation's
    // layout indexes both models, so both must be of the same panel type. A result equal to
    // zoneCount means every zone name agrees.
    int namesMatching() const
    {
        const SystemModel& panelModel = panel.requests().memory().model();
        const PanelLayout& layout = ws.model.layout();
        int same = 0;
        for (int z = 1; z <= layout.zoneCount; ++z)
            same += ws.model.nameOf(layout.zoneNames, z) == panelModel.nameOf(layout.zoneNames, z) ? 1 : 0;
        return same;
    }

    // The last lines of the log without the online polls, for a failure's message.
    QString trace(int lines = 40) const
    {
        QStringList kept;
        for (const QString& line : log.lines())
            if (!line.startsWith(QStringLiteral("ONLINE: ")) &&
                !line.startsWith(QStringLiteral("Tryb czuwania")))
                kept << line;
        return kept.mid(std::max<qsizetype>(0, kept.size() - lines)).join('\n');
    }

    // Members are built in the order they are declared, and later ones take references to earlier
    // ones: the clock comes before the panel, the modem before its port, the port before the
    // workstation, and that before the dialogue. Keep this order.
    QTemporaryDir folder;
    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    HayesModem modem{timers, HayesModemOptions{}};
    PanelModemSession panelSide{timers, panel, modem, false};
    ModemLinePort port{timers, modem};
    Workstation ws{timers, log, port};
    // The hooks capture this, so a station must stay at the address where it was built.
    ModemDialogue dialogue{ws.session, timers, log,
                           ModemDialogue::Hooks{[this] { return callSettings(); }, [this] { logout(); },
                                                [this] {
                                                    ws.session.setLinkState(LinkState::Stop);
                                                    ws.blocks.abortStage();
                                                }}};
    RecordingCallView view;
    QStringList errors;
    int passes = 0;
};

PanelOptions panel32(int events)
{
    PanelOptions o;
    o.type = kAltrina32;
    o.eventHistory = events;
    return o;
}

// Dial, greeting, start, login, identification, configuration and names over "RD", a zone
// alarm over "OL", the event memory over "rd", and the stop.
TEST(ModemSession, WholeCallReadsThePanelAndFollowsItsState)
{
    ModemStation s(panel32(20));
    s.connect();
    ASSERT_TRUE(s.call()) << s.view.allLines.join('|').toStdString() << "\n" << s.trace().toStdString();
    // Cutting the list at the greeting ignores what dialling wrote before it, but demands these
    // three lines in this order with nothing after them.
    EXPECT_EQ(s.view.allLines.mid(s.view.allLines.indexOf(QStringLiteral("Odebrano zgłoszenie centrali"))),
              (QStringList{QStringLiteral("Odebrano zgłoszenie centrali"),
                           QStringLiteral("Start łączności..."), QStringLiteral("Jest połączenie.")}));

    ASSERT_TRUE(
        s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600))
        << "user " << s.ws.users.loggedInUser() << " identified " << s.ws.session.panelIdentified()
        << " reading " << s.ws.blocks.progress().reading << " users running " << s.ws.userReading.running()
        << " done " << s.ws.userReading.done() << " full " << s.ws.blocks.fullReadRequested() << " state "
        << int(s.ws.session.linkState()) << " fw " << s.ws.session.firmwareVersion().toStdString() << "\n"
        << s.trace().toStdString();
    EXPECT_EQ(s.ws.users.loggedInUser(), 255);
    EXPECT_EQ(s.ws.model.panelType(), kAltrina32);
    EXPECT_EQ(s.namesMatching(), s.ws.model.layout().zoneCount);
    // Two blank names would also count as matching, so this makes sure that real text was read.
    EXPECT_FALSE(s.ws.model.nameOf(s.ws.model.layout().zoneNames, 1).trimmed().isEmpty());

    const int zone = 7;
    // The alarm is raised in the panel only after the reading is complete, so the workstation has
    // to learn of it from the running link.
    ASSERT_TRUE(s.panel.state().alarm(zone));
    EXPECT_TRUE(s.runUntil([&] { return s.ws.live.zone(zone, ZoneFlag::Alarm); }, 120))
        << s.trace().toStdString();

    ASSERT_TRUE(s.runUntil([&] { return s.passes >= 1 && !s.ws.events.passRunning(); }, 3600))
        << s.trace().toStdString();
    EXPECT_EQ(s.archivedEvents(), s.panelEvents());
    // The 20 events of the history and at least one written since; it also keeps the comparison
    // above from passing on two empty lists.
    EXPECT_GE(s.archivedEvents().size(), 21u);

    s.dialogue.closeButton();
    ASSERT_TRUE(
        s.runUntil([&] { return s.dialogue.callState() == CallState::Idle && !s.dialogue.hangingUp(); }, 120))
        << s.view.allLines.join('|').toStdString();
    EXPECT_TRUE(s.view.allLines.contains(QStringLiteral("Zakończono połączenie.")));
    EXPECT_FALSE(s.modem.connected());
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
}

// The line breaks down while the names are read: what was read stays, and the next call reads
// on from there instead of starting over.
TEST(ModemSession, DropMidReadLosesNothingAndTheNextCallGoesOn)
{
    ModemStation s(panel32(20));
    s.connect();
    ASSERT_TRUE(s.call());
    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified() && s.namesMatching() >= 4; }, 3600))
        << s.trace().toStdString();
    // Had everything been read already, the drop below would test nothing.
    ASSERT_FALSE(s.ws.blocks.everythingRead());
    const std::size_t readsBefore = s.panelSide.requestCount("RD");
    ASSERT_TRUE(s.modem.dropLine());
    ASSERT_TRUE(
        s.runUntil([&] { return s.dialogue.callState() == CallState::Idle && !s.dialogue.hangingUp(); }, 60));
    EXPECT_TRUE(s.view.allLines.contains(QStringLiteral("Brak sygnałów centrali (NO CARRIER)")))
        << s.view.allLines.join('|').toStdString();
    const int namesKept = s.namesMatching();
    EXPECT_GE(namesKept, 4);
    s.timers.advanceBy(30'000);
    EXPECT_EQ(s.namesMatching(), namesKept) << "nothing read is lost while the line is down";

    // There is no second connect(): the port and the initialised modem must still be usable after
    // the drop.
    ASSERT_TRUE(s.call());
    ASSERT_TRUE(s.runUntil([&] { return s.ws.blocks.everythingRead(); }, 3600)) << s.trace().toStdString();
    EXPECT_EQ(s.namesMatching(), s.ws.model.layout().zoneCount);

    // A reference call without the drop: the second call asked for no more than what was left.
    ModemStation ref(panel32(20));
    ref.connect();
    ASSERT_TRUE(ref.call());
    ASSERT_TRUE(ref.runUntil([&] { return ref.ws.blocks.everythingRead(); }, 3600));
    // The count for s covers both its calls. If a full read took 100 requests and 30 came before
    // the drop, starting over would make 130, above the 102 allowed.
    EXPECT_LE(s.panelSide.requestCount("RD"), ref.panelSide.requestCount("RD") + 2)
        << "read before the drop: " << readsBefore;

    ASSERT_TRUE(s.runUntil([&] { return s.passes >= 1 && !s.ws.events.passRunning(); }, 3600));
    EXPECT_EQ(s.archivedEvents(), s.panelEvents());
}

// The answer that ends an event pass is followed by the next online poll at once, as every
// other answer is, not by the analogue response time running out in between.
TEST(ModemSession, EventPassEndDoesNotWaitForTheResponseTimeOut)
{
    ModemStation s(panel32(20));
    s.connect();
    ASSERT_TRUE(s.call());
    std::size_t pollsAtEnd = 0;
    std::int64_t endedAt = -1;
    QObject::connect(&s.ws.events, &EventReader::passEnded, [&] {
        // Only the first pass counts; -1 means that none has ended yet, since 0 is a possible
        // clock time.
        if (endedAt >= 0) return;
        endedAt = s.timers.nowMs();
        pollsAtEnd = s.panelSide.requestCount("OL");
    });
    ASSERT_TRUE(s.runUntil([&] { return endedAt >= 0; }, 3600)) << s.trace().toStdString();
    // The wait above stops at most 100 ms after the pass ended, so this point is still at least
    // 900 ms short of the time-out. A poll counted by now cannot have come from it.
    s.timers.advanceBy(LinkSession::kAnalogueModemResponseMs - 1000);
    EXPECT_GT(s.panelSide.requestCount("OL"), pollsAtEnd) << s.trace().toStdString();
}

// On a line without DTR (a pseudo-terminal) only the escape sequence of the hang-up can end the
// call: a greeting refused for its identifier must leave the modem idle, or the next dial's AT
// command would go down the line to the panel as data.
TEST(ModemSession, RefusedGreetingHangsUpALineWithoutDtr)
{
    ModemStation s(panel32(0));
    s.port.carriesDtr = false;
    s.connect();
    ConnectionSettings settings = ConnectionSettings::load(s.ws.model);
    // Differs from the panel's identifier in the last byte only, 0F against 0E.
    settings.panelIdentifier = QStringLiteral("0A0B0C0D0F");
    settings.store(s.ws.model);
    s.dialogue.dial();
    ASSERT_TRUE(s.runUntil([&] { return !s.view.boxes.isEmpty(); }, 60)) << s.view.allLines.join('|').toStdString();
    ASSERT_TRUE(
        s.runUntil([&] { return s.dialogue.callState() == CallState::Idle && !s.dialogue.hangingUp(); }, 60));
    // Asks the modem itself, as the dialogue could report Idle while the line was still up.
    EXPECT_FALSE(s.modem.connected());
    EXPECT_EQ(s.panelSide.requestCount("ST"), 0u);

    settings.panelIdentifier = QStringLiteral("0A0B0C0D0E");
    settings.store(s.ws.model);
    // The station dials again without a new connect(), which works only if the modem is back to
    // taking commands.
    EXPECT_TRUE(s.call()) << s.view.allLines.join('|').toStdString();
}

} // namespace
