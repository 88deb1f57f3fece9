// The modem link in real time against the panelsim program's modem on a pseudo-terminal: the
// workstation and its modem dialogue on a real serial port device, the simulated modem and the
// panel behind it in another process. The line runs at 19,200 bit/s with a short connect delay,
// so a whole call takes seconds.
#include "RecordingCallView.h"

#include "ConnectionSettings.h"
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "PanelsimProcess.h"
#include "SerialPortDevice.h"
#include "SimulatedPanel.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

using namespace tolvex;
using namespace tolvex::test;

namespace {

const QString kPanelId = QStringLiteral("0A0B0C0D0E");
const QString kComputerId = QStringLiteral("0102030405");

QCoreApplication& application()
{
    static int argc = 0;
    if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);
    return *QCoreApplication::instance();
}

struct PtyModemStation
{
    explicit PtyModemStation(const QStringList& panelArguments)
    {
        application();
        pty = panel.start(QStringList{"--modem", "--type", "32", "--modem-speed", "19200",
                                      "--modem-connect-delay", "200", "--panel-id", kPanelId, "--computer-id",
                                      kComputerId} +
                          panelArguments);
        port.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM7", pty}}));
        view.dialogue = &dialogue;
        dialogue.setView(&view);
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws, &Workstation::errorRaised, [this](const QString& text) { errors << text; });
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });
        ws.model.selectPanelType(kAltrina32);
        setPanel(kPanelId);
        wake.start(20);
    }

    ~PtyModemStation()
    {
        wake.stop();
        ws.stop();
        panel.stop();
    }

    // `externalModem`: the panel answers through an external modem ("Modem zewn."), which
    // needs no pause before each frame - the reads then run at the line's pace.
    void setPanel(const QString& id, bool externalModem = false)
    {
        ConnectionSettings settings = ConnectionSettings::load(ws.model);
        settings.telephoneNumber = QStringLiteral("0221234567");
        settings.computerIdentifier = kComputerId;
        settings.panelIdentifier = id;
        settings.externalModem = externalModem;
        settings.store(ws.model);
    }

    ModemCallSettings callSettings() const
    {
        const ConnectionSettings s = ConnectionSettings::load(ws.model);
        return ModemCallSettings{s.telephoneNumber, s.computerIdentifier, s.panelIdentifier,
                                 s.externalModem,   s.doubleCall,         s.rings};
    }

    // As the program's modem feature does: a login window still on screen is dismissed, so its
    // closing is not taken for an operator who gave up logging in.
    void logout()
    {
        if (ws.login.shown()) ws.login.dismiss();
        ws.login.resetLogin();
        ws.users.setLoggedInUser(-1);
        ws.session.forgetPanel();
    }

    // The connect action with the maker's modem strings: the port opens, the modem initialises.
    bool connect(bool autoAnswer = true, int rings = 1)
    {
        PortSettingsRecord record;
        record.setPortName(QStringLiteral("COM7"));
        ModemSettings modem;
        modem.modelName = QStringLiteral("Korda TM1");
        modem.resetCommand = QStringLiteral("ATZ");
        modem.init1 = QStringLiteral("E0V1Q0&D2\\N0\\V2");
        modem.init2 = QStringLiteral("S0=0S9=1S7=120S10=255");
        modem.autoAnswer = autoAnswer;
        modem.rings = rings;
        modem.applyTo(record);
        ws.session.setModemPort(record);
        if (!ws.session.openModemPort(true)) return false;
        ws.connectModem();
        ws.driver.setPendingPassword(QStringLiteral("12345"));
        ws.session.setLinkState(LinkState::Modem);
        dialogue.begin(ws.session.modemPort(), false);
        return runUntil([this] { return dialogue.ready(); });
    }

    // Runs the event loop until `done`; the guard only keeps a broken link from hanging the run.
    template <typename Done> bool runUntil(Done done, int guardSeconds = 120)
    {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < guardSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }

    bool call()
    {
        dialogue.dial();
        return runUntil([this] { return dialogue.callState() == CallState::Connected; });
    }

    bool idleAgain()
    {
        return runUntil([this] { return dialogue.callState() == CallState::Idle && !dialogue.hangingUp(); });
    }

    void console(const char* line) { panel.process.write(QByteArray(line) + '\n'); }

    // Zone names that equal the panel's (the same demo configuration, built here).
    int namesMatching() const
    {
        const PanelLayout& layout = ws.model.layout();
        int same = 0;
        for (int z = 1; z <= layout.zoneCount; ++z)
            same += ws.model.nameOf(layout.zoneNames, z) == reference.nameOf(layout.zoneNames, z) ? 1 : 0;
        return same;
    }

    std::vector<std::int32_t> archivedAddresses() const
    {
        std::vector<std::int32_t> out;
        for (const EventRecord& r : EventArchive::read(folder.filePath(QStringLiteral("Std.nev"))).records)
            if (!isMarker(r)) out.push_back(r.address);
        return out;
    }

    // For a failure's message: the modem window's lines, the log's last lines without the
    // online polls, and what panelsim reported.
    QString lines()
    {
        QStringList kept;
        for (const QString& line : log.lines())
            if (!line.startsWith(QStringLiteral("ONLINE: "))) kept << line;
        return view.allLines.join('|') +
               QStringLiteral("\nlink state %1, modem phase %2, call state %3\n")
                   .arg(int(ws.session.linkState()))
                   .arg(int(ws.session.modemPhase()))
                   .arg(int(dialogue.callState())) +
               kept.mid(std::max<qsizetype>(0, kept.size() - 30)).join('\n') + QStringLiteral("\n") +
               QString::fromLocal8Bit(panel.process.readAllStandardError());
    }

    static SystemModel referenceModel()
    {
        VirtualTimerService timers;
        PanelOptions o;
        o.type = kAltrina32;
        SimulatedPanel p(timers, o);
        return p.requests().memory().model();
    }

    PanelsimProcess panel;
    QString pty;
    QTemporaryDir folder;
    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice port;
    Workstation ws{clock, log, port};
    ModemDialogue dialogue{ws.session, clock, log,
                           ModemDialogue::Hooks{[this] { return callSettings(); }, [this] { logout(); },
                                                [this] {
                                                    ws.session.setLinkState(LinkState::Stop);
                                                    ws.blocks.abortStage();
                                                }}};
    RecordingCallView view;
    const SystemModel reference = referenceModel();
    QTimer wake;
    QStringList errors;
    int passes = 0;
};

} // namespace

// A refused greeting hung up over a line without DTR, then the call: login, identification,
// names over "RD"; the line drops mid-read and the next call reads on; a zone alarm over "OL",
// the event memory over "rd", and the stop. The panel answers through an external modem, so the
// reads go at the line's pace without the built-in modem's pause before each frame.
TEST(ModemOverPty, DialsReadsThePanelAndGoesOnAfterADrop)
{
    PtyModemStation s({"--events", "20"});
    ASSERT_FALSE(s.pty.isEmpty());
    ASSERT_TRUE(s.connect()) << s.lines().toStdString();

    s.setPanel(QStringLiteral("0A0B0C0D0F"), true);
    s.dialogue.dial();
    ASSERT_TRUE(s.runUntil([&] { return !s.view.boxes.isEmpty(); })) << s.lines().toStdString();
    ASSERT_TRUE(s.idleAgain());
    s.setPanel(kPanelId, true);
    ASSERT_TRUE(s.call()) << "the refused call was not hung up: " << s.lines().toStdString();

    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified() && s.namesMatching() >= 4; }));
    EXPECT_EQ(s.ws.users.loggedInUser(), 255);
    EXPECT_EQ(s.ws.model.panelType(), kAltrina32);
    ASSERT_FALSE(s.ws.blocks.everythingRead());
    s.console("drop");
    ASSERT_TRUE(s.idleAgain());
    EXPECT_TRUE(s.view.allLines.contains(QStringLiteral("Brak sygnałów centrali (NO CARRIER)")))
        << s.lines().toStdString();
    const int namesKept = s.namesMatching();
    EXPECT_GE(namesKept, 4);

    ASSERT_TRUE(s.call()) << s.lines().toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.ws.blocks.everythingRead(); }));
    EXPECT_EQ(s.namesMatching(), s.ws.model.layout().zoneCount);

    const int zone = 7;
    s.console("alarm 7");
    EXPECT_TRUE(s.runUntil([&] { return s.ws.live.zone(zone, ZoneFlag::Alarm); }));

    ASSERT_TRUE(s.runUntil([&] { return s.passes >= 1 && !s.ws.events.passRunning(); }));
    const std::vector<std::int32_t> addresses = s.archivedAddresses();
    EXPECT_GE(addresses.size(), 21u);
    EXPECT_EQ(std::set<std::int32_t>(addresses.begin(), addresses.end()).size(), addresses.size())
        << "no event is archived twice";

    s.dialogue.closeButton();
    ASSERT_TRUE(s.idleAgain());
    EXPECT_TRUE(s.view.allLines.contains(QStringLiteral("Zakończono połączenie.")))
        << s.lines().toStdString();
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
}

// The panel calls: the modem answers at the set number of rings, the panel is greeted and the
// session logs in; the close button ends the call and the line takes the next call.
TEST(ModemOverPty, AnswersThePanelsCallAfterTheSetRings)
{
    PtyModemStation s({});
    ASSERT_FALSE(s.pty.isEmpty());
    s.setPanel(kPanelId, true);
    ASSERT_TRUE(s.connect(true, 2)) << s.lines().toStdString();

    s.console("call");
    ASSERT_TRUE(s.runUntil([&] { return s.dialogue.callState() == CallState::Connected; }))
        << s.lines().toStdString();
    const QStringList& l = s.view.allLines;
    EXPECT_EQ(l.count(QStringLiteral("Odebrano sygnał dzwonka...")), 2) << s.lines().toStdString();
    EXPECT_EQ(l.indexOf(QStringLiteral("Odebranie telefonu...")),
              l.lastIndexOf(QStringLiteral("Odebrano sygnał dzwonka...")) + 1);
    ASSERT_TRUE(s.runUntil([&] { return s.ws.session.panelIdentified(); }));
    EXPECT_EQ(s.ws.users.loggedInUser(), 255);

    s.dialogue.closeButton();
    ASSERT_TRUE(s.idleAgain());
    EXPECT_TRUE(l.contains(QStringLiteral("Zakończono połączenie."))) << s.lines().toStdString();
    s.console("call");
    EXPECT_TRUE(s.runUntil([&] { return s.dialogue.callState() == CallState::Connected; }))
        << s.lines().toStdString();
}
