// A whole session over the modem beside the same over the keypad link, for an Altrina 32 with
// 100 events in its memory: the call (dial to the panel's "su"), the configuration and names,
// the event memory; for each stage the seconds, and the bytes on the line in each direction.
// Then how long each read's answer waited for the next request: a read that rides each answer
// asks at once; what waits is listed (the stage changes, planned by the one-second step).
//
// By default in virtual time (the same figures on every run and machine): the simulated Hayes
// modem at 2,400 bit/s with the simulated panel's modem side behind it (what panelsim --modem
// runs), the panel with its built-in modem (the 300 ms pause before each frame) and with an
// external one; the keypad link against the simulated panel at the keypad line's pace.
// With --real the modem session runs in real time against the panelsim program's modem on a
// pseudo-terminal, through the serial port device (a few minutes at 2,400 bit/s).
//
//   ./build/release/bench/bench_modem_session [--real] [--speed BPS]

#include "ModemLinePort.h"
#include "PanelsimProcess.h"
#include "SimulatedPanelPort.h"

#include "ConnectionSettings.h"
#include "DiagnosticsLog.h"
#include "ModemDialogue.h"
#include "PanelModemSession.h"
#include "SerialPortDevice.h"
#include "SimulatedPanel.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr int kEvents = 100;

// Bytes the workstation wrote to the line and read from it, whatever the port.
struct LineBytes
{
    std::size_t out = 0;
    std::size_t in = 0;
};

template <typename Port> class Counting final : public Port
{
public:
    using Port::Port;
    int write(const std::uint8_t* bytes, int count) override
    {
        const int n = Port::write(bytes, count);
        if (n > 0) line.out += static_cast<std::size_t>(n);
        return n;
    }
    int read(std::uint8_t* buffer, int count) override
    {
        const int n = Port::read(buffer, count);
        if (n > 0) line.in += static_cast<std::size_t>(n);
        return n;
    }
    LineBytes line;
};

struct Stage
{
    const char* name;
    double seconds = 0;
    LineBytes bytes;
};

// Follows the reads in the diagnostics log: how long each answer waited for the next request.
// A read that rides its answers asks at once (0 ms); the waits left are the stage changes, which
// the connection's one-second step plans.
class ReadPace
{
public:
    ReadPace(const TimerService& clock, DiagnosticsLog& log)
    {
        QObject::connect(&log, &DiagnosticsLog::lineAdded, [this, &clock](const QString& line) {
            const bool answer = line.startsWith(QStringLiteral("RX RD:")) ||
                                line.startsWith(QStringLiteral("RxRead:")) ||
                                line == QStringLiteral("EV: HEADER OK");
            const bool request = (line.startsWith(QStringLiteral("RD: ")) && line.endsWith(u'?')) ||
                                 line.startsWith(QStringLiteral("EV: Ns=")) ||
                                 line.startsWith(QStringLiteral("Read:"));
            if (answer) lastAnswerMs_ = clock.nowMs();
            if (request && lastAnswerMs_ >= 0) {
                const std::int64_t wait = clock.nowMs() - lastAnswerMs_;
                ++answers;
                if (wait == 0)
                    ++atOnce;
                else
                    waits.push_back(wait);
                lastAnswerMs_ = -1;
            }
        });
    }

    void print() const
    {
        std::printf("  reads: %d of %d answers followed by the next request at once", atOnce, answers);
        if (!waits.empty()) {
            std::printf("; the others after");
            for (std::size_t i = 0; i < waits.size() && i < 12; ++i)
                std::printf(" %lld", static_cast<long long>(waits[i]));
            std::printf("%s ms", waits.size() > 12 ? " ..." : "");
        }
        std::printf("\n");
    }

    int answers = 0;
    int atOnce = 0;
    std::vector<std::int64_t> waits;

private:
    std::int64_t lastAnswerMs_ = -1;
};

// One run: what drives the clock, and the stages measured one after the other.
class Run
{
public:
    Run(TimerService& clock, std::function<void(int)> advance, const LineBytes& line)
        : clock_(clock), advance_(std::move(advance)), line_(line)
    {
    }

    bool stage(const char* name, const std::function<bool()>& done, int guardSeconds = 3600)
    {
        const std::int64_t start = clock_.nowMs();
        const LineBytes before = line_;
        while (!done() && clock_.nowMs() - start < std::int64_t{guardSeconds} * 1000)
            advance_(100);
        stages.push_back(Stage{name, static_cast<double>(clock_.nowMs() - start) / 1000.0,
                               LineBytes{line_.out - before.out, line_.in - before.in}});
        if (!done()) std::printf("  %s did not finish\n", name);
        return done();
    }

    void print(const char* title, const ReadPace& pace) const
    {
        std::printf("%s\n", title);
        double seconds = 0;
        LineBytes all;
        for (const Stage& s : stages) {
            std::printf("  %-26s %8.1f s %8zu bytes out %8zu bytes in\n", s.name, s.seconds, s.bytes.out,
                        s.bytes.in);
            seconds += s.seconds;
            all.out += s.bytes.out;
            all.in += s.bytes.in;
        }
        std::printf("  %-26s %8.1f s %8zu bytes out %8zu bytes in\n", "whole session", seconds, all.out,
                    all.in);
        pace.print();
        std::fflush(stdout);
    }

    std::vector<Stage> stages;

private:
    TimerService& clock_;
    std::function<void(int)> advance_;
    const LineBytes& line_;
};

PanelOptions panel32()
{
    PanelOptions o;
    o.type = kAltrina32;
    o.eventHistory = kEvents;
    return o;
}

// The workstation's side of a modem session: the dialogue, and the settings of the demo system.
struct ModemSide
{
    ModemSide(TimerService& clock, LinkPort& port, bool externalModem)
        : ws(clock, log, port), pace(clock, log)
    {
        ws.setSystemFolder(folder.path());
        QObject::connect(&ws.events, &EventReader::passEnded, [this] { ++passes; });
        ws.model.selectPanelType(kAltrina32);
        ConnectionSettings settings = ConnectionSettings::load(ws.model);
        settings.telephoneNumber = QStringLiteral("0221234567");
        settings.externalModem = externalModem;
        settings.store(ws.model);
    }

    ModemCallSettings callSettings() const
    {
        const ConnectionSettings s = ConnectionSettings::load(ws.model);
        return ModemCallSettings{s.telephoneNumber, s.computerIdentifier, s.panelIdentifier,
                                 s.externalModem,   s.doubleCall,         s.rings};
    }

    bool begin(const QString& portName)
    {
        PortSettingsRecord record;
        record.setPortName(portName);
        ModemSettings modem;
        modem.init1 = QStringLiteral("E0V1Q0&D2\\N0\\V2");
        modem.init2 = QStringLiteral("S0=0S9=1S7=120S10=255");
        modem.applyTo(record);
        ws.session.setModemPort(record);
        if (!ws.session.openModemPort(true)) return false;
        ws.connectModem();
        ws.driver.setPendingPassword(QStringLiteral("12345"));
        ws.session.setLinkState(LinkState::Modem);
        dialogue.begin(ws.session.modemPort(), false);
        return true;
    }

    void measure(Run& run)
    {
        if (!run.stage("modem initialisation", [this] { return dialogue.ready(); })) return;
        dialogue.dial();
        if (!run.stage("call (dial to \"su\")",
                       [this] { return dialogue.callState() == CallState::Connected; }))
            return;
        if (!run.stage("login, configuration, names",
                       [this] { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }))
            return;
        run.stage("100 events", [this] { return passes >= 1 && !ws.events.passRunning(); });
    }

    QTemporaryDir folder;
    DiagnosticsLog log;
    Workstation ws;
    ReadPace pace;
    ModemDialogue dialogue{ws.session, ws.timers, log,
                           ModemDialogue::Hooks{[this] { return callSettings(); }, [] {}, [] {}}};
    int passes = 0;
};

void virtualModem(int speed, bool externalModem)
{
    VirtualTimerService timers;
    SimulatedPanel panel(timers, panel32());
    HayesModem modem(timers, HayesModemOptions{.bitsPerSecond = speed});
    PanelModemSession panelSide(timers, panel, modem, false);
    Counting<ModemLinePort> port(timers, modem);
    ModemSide side(timers, port, externalModem);
    Run run(
        timers, [&timers](int ms) { timers.advanceBy(ms); }, port.line);
    if (side.begin(QStringLiteral("COM2"))) side.measure(run);
    const QString title =
        QStringLiteral("modem, %1 bit/s, panel with %2 modem (virtual time)")
            .arg(speed)
            .arg(externalModem ? QStringLiteral("an external") : QStringLiteral("its built-in"));
    run.print(title.toLatin1().constData(), side.pace);
}

void virtualKeypad()
{
    VirtualTimerService timers;
    SimulatedPanel panel(timers, panel32());
    Counting<SimulatedPanelPort> port(timers, panel);
    QTemporaryDir folder;
    DiagnosticsLog log;
    Workstation ws(timers, log, port);
    ReadPace pace(timers, log);
    int passes = 0;
    ws.setSystemFolder(folder.path());
    QObject::connect(&ws.events, &EventReader::passEnded, [&passes] { ++passes; });
    Run run(
        timers, [&timers](int ms) { timers.advanceBy(ms); }, port.line);
    ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("12345"));
    if (run.stage("login, configuration, names",
                  [&] { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }))
        run.stage("100 events", [&] { return passes >= 1 && !ws.events.passRunning(); });
    run.print("keypad link, 4,800 bit/s keypad line (virtual time)", pace);
}

void realModem(int speed)
{
    PanelsimProcess panelsim;
    const QString pty = panelsim.start({"--modem", "--type", "32", "--events", QString::number(kEvents),
                                        "--modem-speed", QString::number(speed)});
    if (pty.isEmpty()) {
        std::printf("panelsim --modem did not start\n");
        return;
    }
    EventLoopTimerService clock;
    Counting<SerialPortDevice> port;
    port.setPortNameMap(PortNameMap(QMap<QString, QString>{{"COM7", pty}}));
    ModemSide side(clock, port, false);
    QTimer wake;
    wake.start(20);
    Run run(
        clock, [](int) { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }, port.line);
    if (side.begin(QStringLiteral("COM7"))) side.measure(run);
    run.print(QStringLiteral("modem, %1 bit/s, panelsim --modem in real time, panel with its built-in modem")
                  .arg(speed)
                  .toLatin1()
                  .constData(),
              side.pace);
    side.ws.stop();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool real = false;
    int speed = 2400;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--real"))
            real = true;
        else if (args[i] == QStringLiteral("--speed") && i + 1 < args.size())
            speed = std::clamp(args[++i].toInt(), 300, 115200);
    }
    if (real) {
        realModem(speed);
        return 0;
    }
    virtualModem(speed, false);
    virtualModem(speed, true);
    virtualKeypad();
    return 0;
}
