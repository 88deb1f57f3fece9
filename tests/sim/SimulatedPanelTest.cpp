#include "PanelHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::uint8_t kIdentification = 34;
constexpr std::uint8_t kOlderIdentification = 44;

std::vector<std::uint8_t> bodyOf(const LinkMessage& m, std::size_t length)
{
    const auto body = m.body().first(std::min(length, m.body().size()));
    return {body.begin(), body.end()};
}

std::vector<std::uint8_t> ascii(const char* text)
{
    return {text, text + std::strlen(text)};
}

// Switches the keypad to the extended framing the way the workstation does: the version probe.
void enterExtended(PanelHarness& h)
{
    h.send({0x6F, 0x66}, true);
    h.timers.advanceBy(1000);
    ASSERT_TRUE(h.panel.extendedFraming());
}

} // namespace

// ----- identification -----

struct IdentificationCase
{
    std::string name;
    bool extended;
    PanelOptions options;
    std::uint8_t command; // as the workstation's scanner delivers it
    std::vector<std::uint8_t> characters;
};

class IdentificationTest : public ::testing::TestWithParam<IdentificationCase>
{
};

TEST_P(IdentificationTest, RequestNineIsAnsweredInTheFramingItCameIn)
{
    const IdentificationCase& c = GetParam();
    PanelHarness h(c.options);
    h.timers.advanceBy(500);
    const qsizetype mark = h.out.size();
    h.send({0x09}, c.extended);
    h.timers.advanceBy(1000);

    const StreamReader reader = h.read(mark, c.extended);
    EXPECT_EQ(reader.failures(), 0u);
    std::vector<ScanResult> answers;
    for (const auto& r : reader.messages())
        if (r.message.command() == c.command) answers.push_back(r);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(bodyOf(answers[0].message, c.characters.size()), c.characters);
    // Command, characters and - in the extended framing - the status byte.
    EXPECT_EQ(answers[0].message.size(), 1 + c.characters.size() + (c.extended ? 1 : 0));
    EXPECT_EQ(h.panel.receivedCount(0x09), 1u);
}

PanelOptions options(PanelType type, const char* firmware, QDate date, int language, bool older = false)
{
    PanelOptions o;
    o.type = type;
    o.firmware = QString::fromLatin1(firmware);
    o.firmwareDate = date;
    o.language = language;
    o.olderPanel = older;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, IdentificationTest,
    ::testing::Values(
        IdentificationCase{"basic128", false, options(kAltrina128, "104", QDate(2019, 3, 14), 0),
                           kIdentification, ascii("3104201903140 ")},
        IdentificationCase{"extended128", true, options(kAltrina128, "104", QDate(2019, 3, 14), 0),
                           kIdentification, ascii("3104201903140 ")},
        IdentificationCase{"basic24", false, options(kAltrina24, "100", QDate(2008, 7, 1), 3),
                           kIdentification, ascii("0100200807013 ")},
        // A version the workstation refuses is still reported as it is.
        IdentificationCase{"refusedVersion", true, options(kAltrina64, "105", QDate(2021, 11, 30), 1),
                           kIdentification, ascii("2105202111301 ")},
        // The older model sends the short form of 34, which the workstation reads as 44.
        IdentificationCase{"olderBasic", false, options(kAltrina32, "104", QDate(2019, 3, 14), 0, true),
                           kOlderIdentification, ascii("10512")},
        IdentificationCase{"olderExtended", true, options(kAltrina32, "104", QDate(2019, 3, 14), 0, true),
                           kOlderIdentification, ascii("10512")}),
    [](const ::testing::TestParamInfo<IdentificationCase>& info) { return info.param.name; });

// ----- keypad version probe -----

TEST(SimulatedPanelTest, VersionProbeIsAnsweredInExtendedFraming)
{
    PanelHarness h;
    h.timers.advanceBy(300);
    const qsizetype mark = h.out.size();
    h.send({0x6F, 0x66}, true);
    h.timers.advanceBy(1000);

    EXPECT_TRUE(h.panel.extendedFraming());
    const StreamReader reader = h.read(mark, true);
    EXPECT_EQ(reader.failures(), 0u);
    ASSERT_FALSE(reader.results().empty());
    EXPECT_EQ(reader.results().front().kind, ScanKind::KeypadVersion);
    EXPECT_EQ(reader.results().front().keypadVersionText, QStringLiteral("2.15 2019-05-14"));
    // The answer is the first frame after the probe, sent while the keypad is still busy.
    const QByteArray expected = QByteArray::fromHex("FFFF6F00021520190514805970B624FF99");
    EXPECT_EQ(h.out.mid(mark, expected.size()).toHex(), expected.toHex());
    // Everything after it is extended too: state messages with their status byte.
    EXPECT_GT(reader.messages().size(), 10u);
}

TEST(SimulatedPanelTest, OldKeypadIgnoresTheProbeAndTheWorkstationFallsBackToBasic)
{
    PanelOptions o;
    o.keypad.extendedFraming = false;
    PanelHarness h(o);
    h.timers.advanceBy(300);
    qsizetype mark = h.out.size();
    for (int i = 0; i < 3; ++i) {
        h.send({0x6F, 0x66}, true);
        h.timers.advanceBy(100);
    }
    h.timers.advanceBy(3000);

    EXPECT_FALSE(h.panel.extendedFraming());
    EXPECT_EQ(h.panel.receivedCount(0x6F), 0u);
    StreamReader basic = h.read(mark, false);
    EXPECT_EQ(basic.failures(), 0u);
    for (const auto& r : basic.messages()) {
        EXPECT_NE(r.message.command(), 111);
        EXPECT_TRUE(r.keypadReady) << "an ignored frame must not make the keypad busy";
    }
    EXPECT_TRUE(h.read(mark, true).messages().empty());

    mark = h.out.size();
    h.send({0x09}, false);
    h.timers.advanceBy(1000);
    const auto messages = h.read(mark, false).messages();
    EXPECT_TRUE(std::ranges::any_of(messages, [](const ScanResult& r) { return r.message.command() == 34; }));
}

TEST(SimulatedPanelTest, BasicFrameFromTheWorkstationTurnsTheKeypadBackToBasic)
{
    PanelHarness h;
    enterExtended(h);
    // A version answer still queued when the workstation changes framing is not sent in basic.
    h.send({0x6F, 0x66}, true);
    h.send({0x09}, false);
    EXPECT_FALSE(h.panel.extendedFraming());
    const qsizetype mark = h.out.size();
    h.timers.advanceBy(1000);
    const StreamReader reader = h.read(mark, false);
    EXPECT_EQ(reader.failures(), 0u);
    ASSERT_FALSE(reader.messages().empty());
    EXPECT_EQ(reader.messages().front().message.command(), kIdentification);
}

// ----- live state in the stream -----

struct StateCase
{
    std::string name;
    PanelType type;
    std::function<bool(PanelLiveState&)> change;
    std::uint8_t code;
    std::uint8_t bodyLength;
    std::size_t byte; // message byte, the command counting as 0
    std::uint8_t mask;
    int group = -1; // lock-out messages: the group in byte 1
};

class StreamStateTest : public ::testing::TestWithParam<std::tuple<StateCase, bool>>
{
};

namespace {

// The byte of the last message with the code and form in the stream read since `mark`.
std::optional<std::uint8_t> lastReported(const PanelHarness& h, qsizetype mark, bool extended,
                                         const StateCase& c)
{
    std::optional<std::uint8_t> value;
    for (const auto& r : h.read(mark, extended).messages())
        if (r.message.command() == c.code && r.bodyLength == c.bodyLength &&
            (c.group < 0 || r.message.byte(1) == c.group))
            value = r.message.byte(c.byte);
    return value;
}

} // namespace

TEST_P(StreamStateTest, ScriptedChangeShowsInTheDecodedStream)
{
    const auto& [c, extended] = GetParam();
    PanelOptions o;
    o.type = c.type;
    PanelHarness h(o);
    if (extended) enterExtended(h);

    qsizetype mark = h.out.size();
    h.timers.advanceBy(3000); // more than one round of the stream
    const auto before = lastReported(h, mark, extended, c);
    ASSERT_TRUE(before.has_value()) << "message not in the stream";
    EXPECT_EQ(*before & c.mask, 0);

    ASSERT_TRUE(c.change(h.panel.state()));
    mark = h.out.size();
    h.timers.advanceBy(3000);
    const auto after = lastReported(h, mark, extended, c);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after & c.mask, c.mask);
    EXPECT_EQ(*after & ~c.mask, *before & ~c.mask) << "other items changed";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StreamStateTest,
    ::testing::
        Combine(::testing::Values(
                    StateCase{"violateZone5", kAltrina128, [](PanelLiveState& s) { return s.violate(5); }, 0,
                              4, 1, 0x10},
                    StateCase{"violateZone40", kAltrina128, [](PanelLiveState& s) { return s.violate(40); },
                              1, 4, 1, 0x80},
                    // Zones above 64 travel in the 5-byte form, offset 64.
                    StateCase{"violateZone70", kAltrina128, [](PanelLiveState& s) { return s.violate(70); },
                              0, 5, 1, 0x20},
                    StateCase{
                        "violateZone128", kAltrina128, [](PanelLiveState& s) { return s.violate(128); }, 1, 5,
                        4, 0x80},
                    StateCase{
                        "violateZone24",
                        kAltrina24,
                        [](PanelLiveState& s) { return s.violate(24); }, 0, 4, 3, 0x80},
                    StateCase{
                        "alarmZone9",
                        kAltrina64,
                        [](PanelLiveState& s) { return s.alarm(9); }, 4, 4, 2, 0x01},
                    StateCase{
                        "alarmPartition", kAltrina64, [](PanelLiveState& s) { return s.alarm(9); }, 22, 4, 1,
                        0x01},
                    StateCase{
                        "tamperZone66",
                        kAltrina128,
                        [](PanelLiveState& s) { return s.tamper(66); }, 6, 5, 1, 0x02},
                    StateCase{
                        "bypassZone33",
                        kAltrina64,
                        [](PanelLiveState& s) { return s.setZoneFlag(33, ZoneFlag::Bypassed, true); }, 13, 4,
                        1, 0x01},
                    StateCase{
                        "armPartition2", kAltrina128, [](PanelLiveState& s) { return s.arm(2); }, 18, 4, 1,
                        0x02},
                    StateCase{
                        "armPartition32", kAltrina128, [](PanelLiveState& s) { return s.arm(32); }, 18, 4, 4,
                        0x80},
                    StateCase{
                        "secondMode", kAltrina32, [](PanelLiveState& s) { return s.arm(3, 2); }, 21, 5, 1,
                        0x04},
                    StateCase{
                        "guardRound", kAltrina32,
                        [](
                            PanelLiveState&
                                s) { return s.setPartitionFlag(9, PartitionFlag::GuardRound, true); },
                        20, 5,
                        2, 0x01},
                    // Lock-out byte of zone 20: group 1, the fourth zone of the group at byte 2 + 3.
                    StateCase{
                        "lockoutZone20", kAltrina128,
                        [](PanelLiveState& s) { return s.setLockout(20, 0x3C); }, 27, 0, 5, 0x3C, 1},
                    StateCase{
                        "troubles",
                        kAltrina24,
                        [](PanelLiveState& s) {
                            s.setTroublesPresent(true);
                            return true;
                        },
                        26, 7, 7, 0x40}),
                ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<StateCase, bool>>& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_extended" : "_basic");
    });

// ----- pacing -----

class PacingTest : public ::testing::TestWithParam<bool>
{
};

// After each message it takes, the keypad reports itself busy for a while (start byte 0xFF, or
// bit 7 of the status byte), then ready again - the workstation sends nothing new until it has
// seen the ready mark.
TEST_P(PacingTest, KeypadIsBusyForAWhileAfterEachReceivedMessage)
{
    const bool extended = GetParam();
    PanelHarness h;
    if (extended) enterExtended(h);
    h.timers.advanceBy(1000);
    const qsizetype idle = h.out.size();
    h.timers.advanceBy(500);
    const qsizetype mark = h.out.size();
    for (const auto& r : h.read(idle, extended).messages())
        EXPECT_TRUE(r.keypadReady) << "busy without a received message";

    h.send({0x09}, extended);
    EXPECT_FALSE(h.panel.ready());
    h.timers.advanceBy(1000);
    EXPECT_TRUE(h.panel.ready());

    const StreamReader reader = h.read(mark, extended);
    const auto messages = reader.messages();
    EXPECT_EQ(reader.failures(), 0u);
    // Busy frames first, then ready ones: one change only.
    std::size_t busyFrames = 0;
    while (busyFrames < messages.size() && !messages[busyFrames].keypadReady)
        ++busyFrames;
    EXPECT_GT(busyFrames, 1u);
    EXPECT_LT(busyFrames, messages.size());
    for (std::size_t i = busyFrames; i < messages.size(); ++i)
        EXPECT_TRUE(messages[i].keypadReady) << i;
    if (extended) {
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].status & 0x80, i < busyFrames ? 0x80 : 0) << i;
    } else {
        EXPECT_EQ(std::uint8_t(h.out.at(mark)), 0xFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Framings, PacingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "extended" : "basic");
                         });

// ----- the stream as a whole -----

class RoundTripTest : public ::testing::TestWithParam<bool>
{
};

// Every message the panel puts on the line is found by the workstation's scanner, in order, intact,
// however the bytes are cut into receive bursts. The state is chosen so that bitmaps, lock-out
// bytes and check bytes hold 0xFF and 0xFE, the bytes framing and stuffing are about.
TEST_P(RoundTripTest, ScannerFindsEveryMessageInOrderAcrossChunking)
{
    const bool extended = GetParam();
    // The arming below writes events; their notifications are not part of the round.
    PanelOptions o;
    o.eventNotifications = false;
    PanelHarness h(o);
    PanelLiveState& s = h.panel.state();
    for (int z = 1; z <= 16; ++z)
        s.violate(z);
    for (int z = 65; z <= 72; ++z)
        s.violate(z);
    for (int z = 1; z <= 128; z += 3)
        s.setLockout(z, std::uint8_t(0xFF - z % 2));
    for (int p = 1; p <= 32; ++p)
        s.arm(p);
    if (extended) enterExtended(h);
    const qsizetype mark = h.out.size();
    h.timers.advanceBy(8000);
    const QByteArray stream = h.out.mid(mark);

    // The messages of the round, in order; the status block's clock moves, so it is compared by
    // its command and length only.
    const auto keys = s.cycle();
    const QDateTime clock = h.timers.currentDateTime();

    for (const unsigned seed : {1u, 2u, 3u, 20260105u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pieceSize(1, 80);
        StreamReader reader(extended);
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype n = std::min<qsizetype>(pieceSize(random), stream.size() - at);
            reader.feed(stream.mid(at, n));
            at += n;
        }
        EXPECT_EQ(reader.failures(), 0u);
        const auto messages = reader.messages();
        ASSERT_GT(messages.size(), 2 * keys.size()) << "fewer than two rounds";

        // Find where the first message sits in the round, then follow the round.
        const auto first = std::ranges::find_if(keys, [&](const StateMessageKey& k) {
            if (k.kind == StateMessageKey::Kind::status) return messages[0].message.command() == k.code;
            LinkMessage expected = s.message(k, clock);
            if (extended) expected.append(0);
            return expected == messages[0].message;
        });
        ASSERT_NE(first, keys.end());
        std::size_t k = std::size_t(first - keys.begin());
        for (std::size_t i = 0; i < messages.size(); ++i, k = (k + 1) % keys.size()) {
            LinkMessage expected = s.message(keys[k], clock);
            if (extended) expected.append(0); // the ready status byte
            const LinkMessage& got = messages[i].message;
            if (keys[k].kind == StateMessageKey::Kind::status) {
                EXPECT_EQ(got.command(), expected.command()) << i;
                EXPECT_EQ(got.size(), expected.size()) << i;
            } else {
                ASSERT_EQ(got, expected) << "message " << i << " code " << int(keys[k].code);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Framings, RoundTripTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "extended" : "basic");
                         });

TEST(SimulatedPanelTest, LineCarriesAboutFourHundredEightyBytesASecond)
{
    PanelHarness h;
    h.timers.advanceBy(1000);
    const qsizetype start = h.out.size();
    h.timers.advanceBy(10000);
    const qsizetype sent = h.out.size() - start;
    // Whole frames only, so the count may run one frame ahead or behind.
    EXPECT_NEAR(double(sent), 4800.0, 40.0);
}

TEST(SimulatedPanelTest, GarbageAndSplitInputStillGetExactlyOneAnswer)
{
    PanelHarness h;
    h.timers.advanceBy(300);
    const qsizetype mark = h.out.size();
    const std::vector<std::uint8_t> input{0x00, 0xFF, 0x13, 0xFF, 0xFF, 0x09, 0x07, 0xFF, 0xAA, // bad sum
                                          0x55, 0xFF, 0xFF, 0x09, 0x09, 0xFF, 0xAA,             // the request
                                          0xFF, 0xAA, 0x99};
    for (const std::uint8_t b : input) {
        h.panel.receive(std::span(&b, 1));
        h.timers.advanceBy(7);
    }
    h.timers.advanceBy(1000);
    EXPECT_EQ(h.panel.receivedCount(0x09), 1u);
    const auto messages = h.read(mark, false).messages();
    EXPECT_EQ(std::ranges::count_if(messages, [](const ScanResult& r) { return r.message.command() == 34; }),
              1);
}
