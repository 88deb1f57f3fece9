// Block reads: a Workstation logs in to the simulated panel, which streams at the keypad line's
// real pace (480 bytes/s, busy 200 ms after each message it takes), and reads every stage -
// identifier, user tables, user names, configuration, names - as 32-byte blocks. It runs over
// each link: the keypad's RS socket; our relay server, which holds a request for the panel's
// answer; the same server as it was before it could ("relay-old") and the Ethernet module, both
// polled every 250 ms; the network takes 1 ms each way. "keypad-basic" is the keypad link to an
// old keypad that knows only the basic framing. For every stage it prints the blocks, the seconds
// from the stage's first request to its last answer and the blocks per second; then the mean time
// from a request to its answer and from an answer to the next request, which is what decides the
// rate. These figures are of virtual time: the same on every run and every machine.
//
// "morvelsrv" runs in real time instead: the real relay server program (or the one given with
// --server) on a pseudo-terminal with the panelsim program behind it, the workstation in this
// process over a loopback socket. Besides the rates it prints the processor time morvelsrv and
// this process (the workstation) took while reading and over --rest seconds of rest afterwards.
//
//   ./build/release/bench/bench_block_reads [keypad|keypad-basic|relay|relay-old|lanbo|morvelsrv ...]
//                                           [--type 24|32|64|128 ...] [--server PATH] [--rest SECONDS]
//
// The panel runs firmware "103", so the user tables come as blocks as well. Without --type the
// real-time run reads the 24 only.

#include "ProcessCpu.h"
#include "RelayProcesses.h"
#include "SimulatedPanelPort.h"
#include "SimulatedRelayStream.h"

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "SerialPortDevice.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kBlockReadCommand = 'U';

enum class Link
{
    Keypad,
    OldKeypad, // a keypad that knows only the basic framing
    Relay,
    OldRelay, // our relay server as it was before it held requests
    Lanbo,
    Morvelsrv // real time: the relay server program and panelsim
};

const char* linkName(Link link)
{
    switch (link) {
    case Link::Keypad:
        return "keypad";
    case Link::OldKeypad:
        return "keypad-basic";
    case Link::Relay:
        return "relay";
    case Link::OldRelay:
        return "relay-old";
    case Link::Lanbo:
        return "lanbo";
    case Link::Morvelsrv:
        return "morvelsrv";
    }
    return "?";
}

struct StageFigures
{
    ReadStage stage = ReadStage::None;
    int blocks = 0;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    double seconds() const { return static_cast<double>(endMs - startMs) / 1000.0; }
    double rate() const { return endMs > startMs ? blocks / seconds() : 0.0; }
};

// Processor time of the relay server and of this process (the workstation), in seconds, over a
// span of wall time.
struct CpuFigures
{
    double wallSeconds = 0;
    double server = 0;
    double workstation = 0;
};

struct RunFigures
{
    bool complete = false;
    std::int64_t firstStageMs = 0;
    std::int64_t doneMs = 0;
    std::vector<StageFigures> stages;
    // Request to its answer, answer to the next request, within a stage.
    double answerMs = 0;
    double nextRequestMs = 0;
    int timeOuts = 0;
    double wallSeconds = 0;
    // Real-time runs only.
    std::optional<CpuFigures> readingCpu;
    std::optional<CpuFigures> restCpu;
};

const char* stageName(ReadStage stage)
{
    switch (stage) {
    case ReadStage::Identifier:
        return "identifier";
    case ReadStage::UserData:
        return "user data";
    case ReadStage::ChangedUserNames:
        return "changed user names";
    case ReadStage::AllUserNames:
        return "all user names";
    case ReadStage::Configuration:
        return "configuration";
    case ReadStage::Names:
        return "names";
    case ReadStage::None:
        break;
    }
    return "-";
}

// Watches a workstation's reading: the stages from the block reader, the answers and time-outs
// from the diagnostics log; the run says when a request went out (at the panel in virtual time,
// at the workstation's request line in real time).
class Recorder
{
public:
    Recorder(const TimerService& clock, Workstation& ws, DiagnosticsLog& log) : clock_(clock)
    {
        QObject::connect(&ws.blocks, &BlockReader::progressChanged, [this, &ws] {
            const BlockReader::Progress& p = ws.blocks.progress();
            if (!current_ && p.visible && p.reading && p.stage != ReadStage::None) {
                current_ = StageFigures{p.stage, p.maximum, clock_.nowMs(), 0};
                if (figures.stages.empty()) figures.firstStageMs = clock_.nowMs();
            }
        });
        QObject::connect(&ws.blocks, &BlockReader::stageFinished, [this](ReadStage) {
            if (!current_) return;
            current_->endMs = clock_.nowMs();
            figures.stages.push_back(*current_);
            current_.reset();
        });
        QObject::connect(&log, &DiagnosticsLog::lineAdded, [this](const QString& line) {
            if (line.startsWith(QStringLiteral("RxRead:")))
                answered();
            else if (line.startsWith(QStringLiteral("RS Time Out")))
                ++figures.timeOuts;
        });
    }

    void requested()
    {
        const std::int64_t now = clock_.nowMs();
        if (current_ && lastAnswer_ >= 0) {
            nextSum_ += static_cast<double>(now - lastAnswer_);
            ++nexts_;
        }
        lastRequest_ = now;
        lastAnswer_ = -1;
    }

    // The stage being read, or None between stages.
    ReadStage stage() const { return current_ ? current_->stage : ReadStage::None; }

    void finish()
    {
        figures.doneMs = clock_.nowMs();
        figures.answerMs = answers_ > 0 ? answerSum_ / answers_ : 0;
        figures.nextRequestMs = nexts_ > 0 ? nextSum_ / nexts_ : 0;
    }

    RunFigures figures;

private:
    void answered()
    {
        const std::int64_t now = clock_.nowMs();
        if (lastRequest_ >= 0) {
            answerSum_ += static_cast<double>(now - lastRequest_);
            ++answers_;
        }
        lastAnswer_ = now;
        lastRequest_ = -1;
    }

    const TimerService& clock_;
    std::optional<StageFigures> current_;
    std::int64_t lastRequest_ = -1;
    std::int64_t lastAnswer_ = -1;
    double answerSum_ = 0;
    double nextSum_ = 0;
    int answers_ = 0;
    int nexts_ = 0;
};

RunFigures run(Link link, PanelType type)
{
    VirtualTimerService timers;
    DiagnosticsLog log;
    PanelOptions options;
    options.type = type;
    options.firmware = QStringLiteral("103");
    options.keypad.extendedFraming = link != Link::OldKeypad;
    SimulatedPanel panel(timers, options);
    SimulatedPanelPort keypadPort(timers, panel);
    FakeLinkPort unusedPort(timers);
    const bool keypadLink = link == Link::Keypad || link == Link::OldKeypad;
    Workstation ws(timers, log, keypadLink ? static_cast<LinkPort&>(keypadPort) : unusedPort);
    Recorder recorder(timers, ws, log);

    // When a block request reaches the panel, and when the workstation takes its answer (the
    // reader's trace line): request to answer is the line and the panel, answer to the next
    // request is what the workstation waits for.
    QObject::connect(&panel, &SimulatedPanel::messageReceived, [&](const LinkMessage& m, bool) {
        if (m.command() == kBlockReadCommand) recorder.requested();
    });
    // TOLVEX_BENCH_TRACE=n prints the first n lines of the names stage with their times: what
    // the panel took and what the workstation logged (requests, answers, time-outs).
    int traceLeft = qEnvironmentVariableIntValue("TOLVEX_BENCH_TRACE");
    const auto trace = [&](const QString& text) {
        if (traceLeft <= 0 || recorder.stage() != ReadStage::Names) return;
        --traceLeft;
        std::printf("  %9.3f  %s\n", static_cast<double>(timers.nowMs()) / 1000.0, qPrintable(text));
    };
    QObject::connect(&panel, &SimulatedPanel::messageReceived, [&](const LinkMessage& m, bool) {
        trace(QStringLiteral("panel takes %1, keypad ready at %2 ms")
                  .arg(m.command())
                  .arg(timers.nowMs() + options.busyMs));
    });
    QObject::connect(&log, &DiagnosticsLog::lineAdded, [&](const QString& line) {
        if (!line.startsWith(QStringLiteral("--NEW-RS"))) trace(line);
    });

    QElapsedTimer wall;
    wall.start();
    const QString code = QStringLiteral("12345");
    if (keypadLink) {
        if (!ws.connectKeypad(QStringLiteral("COM3"), code)) return recorder.figures;
    } else {
        SimulatedRelayOptions relayOptions;
        relayOptions.relayServer = link != Link::Lanbo;
        relayOptions.holdsRequests = link == Link::Relay;
        RelaySettings settings;
        settings.relayServer = relayOptions.relayServer;
        settings.key =
            relayOptions.relayServer ? QStringLiteral("5150426373") : QStringLiteral("Q7W2E9R4T6Y1");
        relayOptions.key = settings.key;
        ws.relay.setTokenSeed(7);
        ws.relay.setStreamFactory([&timers, &panel, relayOptions] {
            return std::make_unique<SimulatedRelayStream>(timers, panel, relayOptions);
        });
        ws.connectRelay(settings, code);
    }
    for (int tenths = 0; tenths < 36000; ++tenths) {
        timers.advanceBy(100);
        if (ws.session.panelIdentified() && ws.blocks.everythingRead()) {
            recorder.figures.complete = true;
            break;
        }
    }
    recorder.finish();
    recorder.figures.wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    ws.stop();
    return recorder.figures;
}

struct RealTimeOptions
{
    QString server = QStringLiteral(TOLVEX_MORVELSRV);
    int restSeconds = 20;
};

// Processor time of both sides from here on.
class CpuWatch
{
public:
    explicit CpuWatch(qint64 serverPid) : serverPid_(serverPid) { restart(); }
    void restart()
    {
        wall_.start();
        server_ = bench::cpuSecondsOf(serverPid_);
        own_ = bench::cpuSecondsOf(::getpid());
    }
    CpuFigures figures() const
    {
        return {static_cast<double>(wall_.elapsed()) / 1000.0, bench::cpuSecondsOf(serverPid_) - server_,
                bench::cpuSecondsOf(::getpid()) - own_};
    }

private:
    qint64 serverPid_;
    QElapsedTimer wall_;
    double server_ = 0;
    double own_ = 0;
};

RunFigures runMorvelsrv(PanelType type, const RealTimeOptions& options)
{
    static const std::map<PanelType, const char*> typeArgs{
        {kAltrina24, "24"}, {kAltrina32, "32"}, {kAltrina64, "64"}, {kAltrina128, "128"}};
    const QString accessCode = QStringLiteral("bench-access-code");
    PanelsimProcess panel;
    const QString pty = panel.start({QStringLiteral("--type"), QString::fromLatin1(typeArgs.at(type)),
                                     QStringLiteral("--firmware"), QStringLiteral("103")});
    MorvelsrvProcess server(options.server);
    if (pty.isEmpty() || !server.start(pty, accessCode)) {
        std::fprintf(stderr, "panelsim or morvelsrv did not start\n%s\n", qPrintable(server.log()));
        return {};
    }

    EventLoopTimerService clock;
    DiagnosticsLog log;
    SerialPortDevice unusedSerial;
    Workstation ws(clock, log, unusedSerial);
    Recorder recorder(clock, ws, log);
    QObject::connect(&log, &DiagnosticsLog::lineAdded, [&](const QString& line) {
        if (line.startsWith(QStringLiteral("RD: "))) recorder.requested();
    });
    CpuWatch cpu(server.pid());
    bool reading = false;
    QObject::connect(&ws.blocks, &BlockReader::progressChanged, [&] {
        if (!reading && ws.blocks.progress().reading) {
            reading = true;
            cpu.restart();
        }
    });

    QElapsedTimer wall;
    wall.start();
    RelaySettings settings;
    settings.port = server.port();
    settings.key = accessCode;
    settings.relayServer = true;
    ws.connectRelay(settings, QStringLiteral("12345"));
    recorder.figures.complete =
        spinUntil([&] { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }, 30 * 60 * 1000);
    recorder.finish();
    recorder.figures.wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (recorder.figures.complete) {
        recorder.figures.readingCpu = cpu.figures();
        // The short event pass of the simulated panel follows the names; rest comes after it.
        spinUntil([] { return false; }, 5000);
        cpu.restart();
        spinUntil([] { return false; }, options.restSeconds * 1000);
        recorder.figures.restCpu = cpu.figures();
    }
    ws.stop();
    return recorder.figures;
}

void printCpu(const char* link, int panel, const char* what, const CpuFigures& c)
{
    std::printf("%-12s %-5d %s over %.1f s: morvelsrv %.3f s of CPU (%.2f %% of a core), workstation %.3f s "
                "(%.2f %%)\n",
                link, panel, what, c.wallSeconds, c.server, 100.0 * c.server / c.wallSeconds, c.workstation,
                100.0 * c.workstation / c.wallSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Link> links;
    std::vector<PanelType> types;
    RealTimeOptions realTime;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "keypad")
            links.push_back(Link::Keypad);
        else if (arg == "keypad-basic")
            links.push_back(Link::OldKeypad);
        else if (arg == "relay")
            links.push_back(Link::Relay);
        else if (arg == "relay-old")
            links.push_back(Link::OldRelay);
        else if (arg == "lanbo")
            links.push_back(Link::Lanbo);
        else if (arg == "morvelsrv")
            links.push_back(Link::Morvelsrv);
        else if (arg == "--type" && i + 1 < argc) {
            const int t = QByteArray(argv[++i]).toInt();
            types.push_back(t == 24 ? kAltrina24 : t == 32 ? kAltrina32 : t == 64 ? kAltrina64 : kAltrina128);
        } else if (arg == "--server" && i + 1 < argc) {
            realTime.server = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--rest" && i + 1 < argc) {
            realTime.restSeconds = std::max(1, QByteArray(argv[++i]).toInt());
        } else {
            std::fprintf(stderr,
                         "usage: %s [keypad|keypad-basic|relay|relay-old|lanbo|morvelsrv ...] [--type "
                         "24|32|64|128 ...] "
                         "[--server PATH] [--rest SECONDS]\n",
                         argv[0]);
            return 2;
        }
    }
    if (links.empty()) links = {Link::Keypad, Link::Relay, Link::OldRelay, Link::Lanbo};
    const std::map<PanelType, int> typeNames{
        {kAltrina24, 24}, {kAltrina32, 32}, {kAltrina64, 64}, {kAltrina128, 128}};

    std::printf("%-12s %-5s %-19s %7s %9s %9s\n", "link", "panel", "stage", "blocks", "seconds", "blocks/s");
    int failures = 0;
    for (const Link link : links) {
        const bool real = link == Link::Morvelsrv;
        std::vector<PanelType> linkTypes = types;
        if (linkTypes.empty())
            linkTypes = real ? std::vector<PanelType>{kAltrina24}
                             : std::vector<PanelType>{kAltrina24, kAltrina32, kAltrina64, kAltrina128};
        for (const PanelType type : linkTypes) {
            const RunFigures f = real ? runMorvelsrv(type, realTime) : run(link, type);
            const int panelName = typeNames.at(type);
            if (!f.complete) {
                std::printf("%-12s %-5d did not finish reading within the time allowed\n", linkName(link),
                            panelName);
                ++failures;
                continue;
            }
            int blocks = 0;
            double seconds = 0;
            double configAndNames = 0;
            int configAndNamesBlocks = 0;
            for (const StageFigures& s : f.stages) {
                std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName,
                            stageName(s.stage), s.blocks, s.seconds(), s.rate());
                blocks += s.blocks;
                seconds += s.seconds();
                if (s.stage == ReadStage::Configuration || s.stage == ReadStage::Names) {
                    configAndNames += s.seconds();
                    configAndNamesBlocks += s.blocks;
                }
            }
            std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName, "all stages", blocks,
                        seconds, seconds > 0 ? blocks / seconds : 0.0);
            std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName,
                        "configuration+names", configAndNamesBlocks, configAndNames,
                        configAndNames > 0 ? configAndNamesBlocks / configAndNames : 0.0);
            std::printf(
                "%-12s %-5d first stage at %.1f s, everything read at %.1f s; request to answer %.0f ms, "
                "answer to next request %.0f ms; %d time-outs; %.2f s of wall time\n",
                linkName(link), panelName, static_cast<double>(f.firstStageMs) / 1000.0,
                static_cast<double>(f.doneMs) / 1000.0, f.answerMs, f.nextRequestMs, f.timeOuts,
                f.wallSeconds);
            if (f.readingCpu) printCpu(linkName(link), panelName, "reading", *f.readingCpu);
            if (f.restCpu) printCpu(linkName(link), panelName, "at rest", *f.restCpu);
        }
    }
    return failures == 0 ? 0 : 1;
}
