// The TCP/IP link to our relay server, which holds a request for the panel's answer, in virtual
// time through the Workstation's wiring against the simulated panel and relay; beside it an older
// build of the server and the Ethernet module, which keep the fixed 250 ms poll cycle.
#include "SimulatedRelayStream.h"

#include "DiagnosticsLog.h"
#include "FakeLinkPort.h"
#include "RelayClient.h"
#include "Workstation.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kBlockReadCommand = 'U';

enum class Relay
{
    Server,
    OlderServer,
    Module
};

// A Workstation logged in over the chosen relay to the simulated panel (firmware "103": every
// stage is read as blocks), with when the workstation took each block and when the panel took
// each block request.
struct RelayReading
{
    explicit RelayReading(Relay kind) : panel(timers, panelOptions())
    {
        QObject::connect(&log, &DiagnosticsLog::lineAdded, [this](const QString& line) {
            if (line.startsWith(QStringLiteral("RxRead:"))) answers.push_back(timers.nowMs());
        });
        QObject::connect(&ws.blocks, &BlockReader::stageFinished,
                         [this](ReadStage) { stageEnds.insert(timers.nowMs()); });
        QObject::connect(&panel, &SimulatedPanel::messageReceived, [this](const LinkMessage& m, bool) {
            if (m.command() == kBlockReadCommand) blockRequests.insert(timers.nowMs());
        });
        options.relayServer = kind != Relay::Module;
        options.holdsRequests = kind == Relay::Server;
        options.key = options.relayServer ? QStringLiteral("5150426373") : QStringLiteral("Q7W2E9R4T6Y1");
        RelaySettings settings;
        settings.relayServer = options.relayServer;
        settings.key = options.key;
        ws.relay.setTokenSeed(5);
        ws.relay.setStreamFactory([this] {
            auto stream = std::make_unique<SimulatedRelayStream>(timers, panel, options);
            relay = stream.get();
            return stream;
        });
        EXPECT_TRUE(ws.connectRelay(settings, QStringLiteral("12345")));
    }

    static PanelOptions panelOptions()
    {
        PanelOptions o;
        o.type = kAltrina24;
        o.firmware = QStringLiteral("103");
        return o;
    }

    bool runUntilRead()
    {
        for (int tenths = 0; tenths < 6000; ++tenths) {
            if (ws.session.panelIdentified() && ws.blocks.everythingRead()) return true;
            timers.advanceBy(100);
        }
        return false;
    }

    VirtualTimerService timers;
    DiagnosticsLog log{100000};
    SimulatedPanel panel;
    FakeLinkPort unusedPort{timers};
    Workstation ws{timers, log, unusedPort};
    SimulatedRelayOptions options;
    QPointer<SimulatedRelayStream> relay;
    std::vector<std::int64_t> answers;
    std::set<std::int64_t> stageEnds;
    std::set<std::int64_t> blockRequests;
};

// The answer that asks for the next block sends it: it reaches the panel one network latency
// after the workstation took the answer, not with the next poll.
TEST(RelayHolding, EveryBlockRequestLeavesWithTheAnswerThatAsksForIt)
{
    RelayReading r(Relay::Server);
    ASSERT_TRUE(r.runUntilRead());
    int checked = 0;
    for (const std::int64_t answer : r.answers) {
        // The last answer of a stage asks for nothing: the next stage is planned by the step.
        if (r.stageEnds.contains(answer)) continue;
        EXPECT_TRUE(r.blockRequests.contains(answer + r.options.latencyMs))
            << "no block request reached the panel right after the answer at " << answer << " ms";
        ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(r.log.lines().filter(QStringLiteral("RS Time Out, tryb = odczyt_")).isEmpty());
}

struct RelayCase
{
    const char* name;
    Relay relay;
};

class RelayCycleTest : public testing::TestWithParam<RelayCase>
{
};

// Through the whole reading and a minute of rest: never a request while another waits at the
// relay; at rest (no frame sent for a while) the 250 ms cycle with ordinary tokens, so a resting
// link costs what it always did; and the relays that do not hold are never asked sooner.
TEST_P(RelayCycleTest, OneRequestAtATimeAndTheFixedCycleAtRest)
{
    RelayReading r(GetParam().relay);
    ASSERT_TRUE(r.runUntilRead());
    r.timers.advanceBy(60000);
    ASSERT_FALSE(r.relay.isNull());
    const auto& requests = r.relay->requests();
    EXPECT_EQ(r.relay->overtakingRequests(), 0);
    EXPECT_TRUE(r.log.lines().filter(QStringLiteral("RS Time Out, tryb = odczyt_")).isEmpty());

    const bool holds = GetParam().relay == Relay::Server;
    const bool relayServer = GetParam().relay != Relay::Module;
    std::int64_t lastFrame = -1'000'000;
    int atRest = 0;
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto& before = requests[i - 1];
        const auto& request = requests[i];
        if (before.carriesFrame()) lastFrame = before.atMs;
        ASSERT_GE(before.answeredAtMs, 0) << "request " << i - 1 << " was never answered";
        const std::int64_t sinceAnswer = request.atMs - before.answeredAtMs;
        const bool quiet =
            !request.carriesFrame() && before.answeredAtMs - lastFrame >= RelayClient::kFollowUpMs;
        if (!holds || quiet) {
            ASSERT_GE(sinceAnswer, RelayClient::kPollMs)
                << "request " << i << " at " << request.atMs << " ms";
            if (relayServer) {
                EXPECT_LT(request.token, kHoldToken) << "request " << i;
            }
        }
        if (quiet && before.atMs > r.answers.back()) ++atRest;
    }
    EXPECT_GT(atRest, 200);
}

INSTANTIATE_TEST_SUITE_P(Relays, RelayCycleTest,
                         testing::Values(RelayCase{"Server", Relay::Server},
                                         RelayCase{"OlderServer", Relay::OlderServer},
                                         RelayCase{"Module", Relay::Module}),
                         [](const testing::TestParamInfo<RelayCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
