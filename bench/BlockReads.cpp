// Block reads in virtual time: a Workstation logs in to the simulated panel, which streams at the
// keypad line's real pace (480 bytes/s, busy 200 ms after each message it takes), and reads every
// stage - identifier, user tables, user names, configuration, names - as 32-byte blocks. It runs
// over each link: the keypad's RS socket, our relay server and the Ethernet module (both polled
// every 250 ms, the network taking 1 ms each way); "keypad-basic" is the keypad link to an old
// keypad that knows only the basic framing. For every stage it prints the blocks, the
// seconds from the stage's first request to its last answer and the blocks per second; then the
// mean time from a request to its answer and from an answer to the next request, which is what
// decides the rate. Figures are of virtual time: the same on every run and every machine.
//
//   ./build/release/bench/bench_block_reads [keypad|keypad-basic|relay|lanbo ...] [--type 24|32|64|128 ...]
//
// The panel runs firmware "103", so the user tables come as blocks as well.

#include "SimulatedPanelPort.h"
#include "SimulatedRelayStream.h"

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kBlockReadCommand = 'U';

enum class Link
{
    Keypad,
    OldKeypad, // a keypad that knows only the basic framing
    Relay,
    Lanbo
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
    case Link::Lanbo:
        return "lanbo";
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

    RunFigures figures;
    std::optional<StageFigures> current;
    QObject::connect(&ws.blocks, &BlockReader::progressChanged, [&] {
        const BlockReader::Progress& p = ws.blocks.progress();
        if (!current && p.visible && p.reading && p.stage != ReadStage::None) {
            current = StageFigures{p.stage, p.maximum, timers.nowMs(), 0};
            if (figures.stages.empty()) figures.firstStageMs = timers.nowMs();
        }
    });
    QObject::connect(&ws.blocks, &BlockReader::stageFinished, [&](ReadStage) {
        if (!current) return;
        current->endMs = timers.nowMs();
        figures.stages.push_back(*current);
        current.reset();
    });

    // When a block request reaches the panel, and when the workstation takes its answer (the
    // reader's trace line): request to answer is the line and the panel, answer to the next
    // request is what the workstation waits for.
    std::int64_t lastRequest = -1;
    std::int64_t lastAnswer = -1;
    double answerSum = 0;
    double nextSum = 0;
    int answers = 0;
    int nexts = 0;
    QObject::connect(&panel, &SimulatedPanel::messageReceived, [&](const LinkMessage& m, bool) {
        if (m.command() != kBlockReadCommand) return;
        const std::int64_t now = timers.nowMs();
        if (current && lastAnswer >= 0) {
            nextSum += static_cast<double>(now - lastAnswer);
            ++nexts;
        }
        lastRequest = now;
        lastAnswer = -1;
    });
    // TOLVEX_BENCH_TRACE=n prints the first n lines of the names stage with their times: what
    // the panel took and what the workstation logged (requests, answers, time-outs).
    int traceLeft = qEnvironmentVariableIntValue("TOLVEX_BENCH_TRACE");
    const auto trace = [&](const QString& text) {
        if (traceLeft <= 0 || !current || current->stage != ReadStage::Names) return;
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
        const std::int64_t now = timers.nowMs();
        if (line.startsWith(QStringLiteral("RxRead:"))) {
            if (lastRequest >= 0) {
                answerSum += static_cast<double>(now - lastRequest);
                ++answers;
            }
            lastAnswer = now;
            lastRequest = -1;
        } else if (line.startsWith(QStringLiteral("RS Time Out"))) {
            ++figures.timeOuts;
        }
    });

    QElapsedTimer wall;
    wall.start();
    const QString code = QStringLiteral("12345");
    if (keypadLink) {
        if (!ws.connectKeypad(QStringLiteral("COM3"), code)) return figures;
    } else {
        SimulatedRelayOptions relayOptions;
        relayOptions.relayServer = link == Link::Relay;
        RelaySettings settings;
        settings.relayServer = relayOptions.relayServer;
        settings.key = relayOptions.relayServer ? QStringLiteral("5150426373") : QStringLiteral("Q7W2E9R4T6Y1");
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
            figures.complete = true;
            break;
        }
    }
    figures.doneMs = timers.nowMs();
    figures.answerMs = answers > 0 ? answerSum / answers : 0;
    figures.nextRequestMs = nexts > 0 ? nextSum / nexts : 0;
    figures.wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    ws.stop();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<Link> links;
    std::vector<PanelType> types;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "keypad")
            links.push_back(Link::Keypad);
        else if (arg == "keypad-basic")
            links.push_back(Link::OldKeypad);
        else if (arg == "relay")
            links.push_back(Link::Relay);
        else if (arg == "lanbo")
            links.push_back(Link::Lanbo);
        else if (arg == "--type" && i + 1 < argc) {
            const int t = QByteArray(argv[++i]).toInt();
            types.push_back(t == 24 ? kAltrina24 : t == 32 ? kAltrina32 : t == 64 ? kAltrina64 : kAltrina128);
        } else {
            std::fprintf(stderr, "usage: %s [keypad|keypad-basic|relay|lanbo ...] [--type 24|32|64|128 ...]\n", argv[0]);
            return 2;
        }
    }
    if (links.empty()) links = {Link::Keypad, Link::Relay, Link::Lanbo};
    if (types.empty()) types = {kAltrina24, kAltrina32, kAltrina64, kAltrina128};
    const std::map<PanelType, int> typeNames{{kAltrina24, 24}, {kAltrina32, 32}, {kAltrina64, 64}, {kAltrina128, 128}};

    std::printf("%-12s %-5s %-19s %7s %9s %9s\n", "link", "panel", "stage", "blocks", "seconds", "blocks/s");
    int failures = 0;
    for (const Link link : links) {
        for (const PanelType type : types) {
            const RunFigures f = run(link, type);
            const int panelName = typeNames.at(type);
            if (!f.complete) {
                std::printf("%-12s %-5d did not finish reading within an hour of virtual time\n", linkName(link),
                            panelName);
                ++failures;
                continue;
            }
            int blocks = 0;
            double seconds = 0;
            double configAndNames = 0;
            int configAndNamesBlocks = 0;
            for (const StageFigures& s : f.stages) {
                std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName, stageName(s.stage),
                            s.blocks, s.seconds(), s.rate());
                blocks += s.blocks;
                seconds += s.seconds();
                if (s.stage == ReadStage::Configuration || s.stage == ReadStage::Names) {
                    configAndNames += s.seconds();
                    configAndNamesBlocks += s.blocks;
                }
            }
            std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName, "all stages", blocks, seconds,
                        seconds > 0 ? blocks / seconds : 0.0);
            std::printf("%-12s %-5d %-19s %7d %9.1f %9.2f\n", linkName(link), panelName, "configuration+names",
                        configAndNamesBlocks, configAndNames,
                        configAndNames > 0 ? configAndNamesBlocks / configAndNames : 0.0);
            std::printf("%-12s %-5d first stage at %.1f s, everything read at %.1f s; request to answer %.0f ms, "
                        "answer to next request %.0f ms; %d time-outs; %.2f s of wall time\n",
                        linkName(link), panelName, static_cast<double>(f.firstStageMs) / 1000.0,
                        static_cast<double>(f.doneMs) / 1000.0, f.answerMs, f.nextRequestMs, f.timeOuts,
                        f.wallSeconds);
        }
    }
    return failures == 0 ? 0 : 1;
}
