// The configuration and names reading paced as each link allows, in virtual time through the
// Workstation's wiring against the simulated panel: on the keypad link each request leaves as
// soon as the keypad has reported ready, over the TCP/IP relays with the first poll after the
// answer that asks for it; neither waits for the response timer, and a key pressed on the
// keypad still holds the reading back for five seconds.
#include "SimulatedPanelPort.h"
#include "SimulatedRelayStream.h"

#include "DiagnosticsLog.h"
#include "KeypadEntry.h"
#include "Workstation.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kBlockRead = 'U';

enum class Link
{
    Keypad,
    RelayServer,
    Module
};

struct Taken
{
    std::int64_t atMs;
    std::uint8_t command;
};

// A Workstation logged in to the simulated panel (firmware "103": every stage is read as blocks)
// over the chosen link, with what the panel took and when the workstation took each block.
struct Reading
{
    explicit Reading(Link link, PanelType type = kAltrina24) : panel(timers, optionsFor(type))
    {
        QObject::connect(&panel, &SimulatedPanel::messageReceived, [this](const LinkMessage& m, bool) {
            taken.push_back({timers.nowMs(), m.command()});
        });
        QObject::connect(&log, &DiagnosticsLog::lineAdded, [this](const QString& line) {
            if (line.startsWith(QStringLiteral("RxRead:"))) answers.push_back(timers.nowMs());
        });
        QObject::connect(&ws.blocks, &BlockReader::stageFinished, [this](ReadStage) {
            stageEnds.push_back(timers.nowMs());
        });
        const QString code = QStringLiteral("12345");
        if (link == Link::Keypad) {
            EXPECT_TRUE(ws.connectKeypad(QStringLiteral("COM3"), code));
            return;
        }
        SimulatedRelayOptions options;
        options.relayServer = link == Link::RelayServer;
        options.key = options.relayServer ? QStringLiteral("5150426373") : QStringLiteral("Q7W2E9R4T6Y1");
        RelaySettings settings;
        settings.relayServer = options.relayServer;
        settings.key = options.key;
        ws.relay.setTokenSeed(11);
        ws.relay.setStreamFactory([this, options] {
            auto stream = std::make_unique<SimulatedRelayStream>(timers, panel, options);
            relay = stream.get();
            return stream;
        });
        EXPECT_TRUE(ws.connectRelay(settings, code));
    }

    static PanelOptions optionsFor(PanelType type)
    {
        PanelOptions options;
        options.type = type;
        options.firmware = QStringLiteral("103");
        return options;
    }

    bool runUntil(const std::function<bool()>& done, int seconds = 600)
    {
        for (int tenths = 0; tenths < seconds * 10; ++tenths) {
            if (done()) return true;
            timers.advanceBy(100);
        }
        return done();
    }
    bool everythingRead() const { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }

    int blocksAskedTwice() const
    {
        int repeated = 0;
        for (int b = 0; b < static_cast<int>(kBlockCount); ++b) {
            const auto n = static_cast<int>(panel.requests().blockReadCount(b));
            repeated += n > 1 ? n - 1 : 0;
        }
        return repeated;
    }

    VirtualTimerService timers;
    DiagnosticsLog log{100000};
    SimulatedPanel panel;
    SimulatedPanelPort keypadPort{timers, panel};
    Workstation ws{timers, log, keypadPort};
    QPointer<SimulatedRelayStream> relay;
    std::vector<Taken> taken;
    std::vector<std::int64_t> answers;
    std::vector<std::int64_t> stageEnds;
};

struct LinkCase
{
    const char* name;
    Link link;
};

class PacedReadingTest : public testing::TestWithParam<LinkCase>
{
};

// On a clean line the answer to one block asks for the next: no request is left to the response
// timer's repeat, and none is asked for twice.
TEST_P(PacedReadingTest, EveryBlockIsAskedForByTheAnswerBeforeItNeverByATimeOut)
{
    Reading r(GetParam().link);
    ASSERT_TRUE(r.runUntil([&] { return r.everythingRead(); }));
    const QStringList timeOuts = r.log.lines().filter(QStringLiteral("RS Time Out, tryb = odczyt_"));
    EXPECT_TRUE(timeOuts.isEmpty()) << timeOuts.size() << " block requests waited for the response timer";
    EXPECT_EQ(r.blocksAskedTwice(), 0);
    EXPECT_GT(r.answers.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Links, PacedReadingTest,
                         testing::Values(LinkCase{"Keypad", Link::Keypad}, LinkCase{"RelayServer", Link::RelayServer},
                                         LinkCase{"Module", Link::Module}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

class RelayPollTest : public testing::TestWithParam<LinkCase>
{
};

// Over the relay the keypad's pacing does not apply: the request an answer asks for is queued at
// once and leaves with the first poll after that answer.
TEST_P(RelayPollTest, TheNextRequestRidesTheFirstPollAfterTheAnswer)
{
    Reading r(GetParam().link);
    ASSERT_TRUE(r.runUntil([&] { return r.everythingRead(); }));
    ASSERT_FALSE(r.relay.isNull());
    const auto& polls = r.relay->requests();
    int checked = 0;
    for (const std::int64_t answer : r.answers) {
        // The last answer of a stage asks for nothing: the next stage is planned by the step.
        if (std::ranges::find(r.stageEnds, answer) != r.stageEnds.end()) continue;
        const auto poll = std::ranges::find_if(polls, [answer](const auto& p) { return p.atMs > answer; });
        ASSERT_NE(poll, polls.end());
        const bool carriesBlockRequest = std::ranges::any_of(
            r.taken, [at = poll->atMs](const Taken& t) { return t.atMs == at && t.command == kBlockRead; });
        EXPECT_TRUE(carriesBlockRequest) << "the poll at " << poll->atMs << " ms after the answer at " << answer
                                         << " ms carries no block request";
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

INSTANTIATE_TEST_SUITE_P(Relays, RelayPollTest,
                         testing::Values(LinkCase{"RelayServer", Link::RelayServer}, LinkCase{"Module", Link::Module}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A key pressed on the keypad window while the names are read: its message reaches the panel,
// and no block request follows it for the five seconds the key holds the reading back; then the
// reading goes on to the end.
TEST(PacedReading, AKeyPressHoldsTheReadingBackForFiveSeconds)
{
    Reading r(Link::Keypad);
    ASSERT_TRUE(r.runUntil([&] {
        return r.ws.blocks.stage() == ReadStage::Names && r.ws.blocks.progress().position >= 5;
    }));
    const std::int64_t pressed = r.timers.nowMs();
    r.ws.keypad.pressKey(keyDown);
    r.ws.keypad.releaseKey();
    ASSERT_TRUE(r.runUntil([&] { return r.everythingRead(); }));

    const auto after = [&](std::int64_t from, std::uint8_t command) {
        return std::ranges::find_if(r.taken, [&](const Taken& t) { return t.atMs > from && t.command == command; });
    };
    const auto key = after(pressed, keyDown + 16);
    ASSERT_NE(key, r.taken.end()) << "the key's message never reached the panel";
    EXPECT_LT(key->atMs, pressed + 5000);
    const auto nextBlock = after(pressed, kBlockRead);
    ASSERT_NE(nextBlock, r.taken.end());
    EXPECT_GE(nextBlock->atMs, pressed + 10 * VirtualKeypad::kLcdTickMs);
    EXPECT_EQ(r.blocksAskedTwice(), 0);
}

} // namespace
