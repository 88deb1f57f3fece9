// The panel behind the simulated modem, read with the workstation's own frame code: its
// builders make the requests, its unscrambler, checks and online exchange read the answers.
#include "PanelModemSession.h"
#include "BlockRequest.h"
#include "FakeOnlineLink.h"
#include "HayesModem.h"
#include "ModemFrame.h"
#include "PanelModemFrame.h"
#include "SimulatedPanel.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr int kDialMs = 1000;
// Time for a request to cross the line and the longest answer to come back.
constexpr int kAnswerMs = 1500;
constexpr ModemFrameHead kPanelId{0x12, 0x34, 0x56, 0x78, 0x9A};
constexpr ModemFrameHead kComputerId{0x01, 0x02, 0x03, 0x04, 0x05};
const QString kComputerIdText = QStringLiteral("0102030405");
const ScramblerTable& kTable = ProtocolConfig::defaults().scrambler;

PanelOptions panelOptions(PanelType type = kAltrina128)
{
    PanelOptions o;
    o.type = type;
    o.commIdentifier = kPanelId;
    o.computerIdentifier = kComputerId;
    return o;
}

Bytes bytesOf(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

// The panel, its modem and the line to the workstation, in virtual time.
struct CallRig
{
    explicit CallRig(PanelOptions options = panelOptions(), bool callBack = false)
        : panel(timers, std::move(options)), modem(timers, {.connectDelayMs = kDialMs}),
          session(timers, panel, modem, callBack)
    {
        QObject::connect(&modem, &HayesModem::bytesOut, [this](const QByteArray& b) { line += b; });
    }

    void send(const QByteArray& bytes, int thenMs = kAnswerMs)
    {
        modem.receive(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        timers.advanceBy(thenMs);
    }
    void send(std::span<const std::uint8_t> bytes, int thenMs = kAnswerMs)
    {
        send(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), thenMs);
    }
    // Dials in and waits for the greeting.
    void dial()
    {
        send(QByteArrayLiteral("ATE0\r"), 100);
        send(QByteArrayLiteral("ATDT1\r"), kDialMs + PanelModemSession::kGreetingDelayMs + kAnswerMs);
    }
    void start(const ModemFrameHead& computer = kComputerId)
    {
        send(panelModemFrame("ST", computer, {}, 0x21, kTable));
    }
    // Dials, is greeted and opens the session; what came so far is read.
    void open()
    {
        dial();
        start();
        ASSERT_TRUE(next("hi"));
        ASSERT_TRUE(next("su"));
        ASSERT_EQ(session.state(), PanelModemSession::State::open);
    }
    void poll(std::uint8_t type)
    {
        send(buildModemFrame("OL", type, {}, kComputerIdText, 0x44, kTable).bytes());
    }
    void carry(const Bytes& message)
    {
        send(buildModemFrame("OL", 0, message, kComputerIdText, 0x45, kTable).bytes());
    }
    void read(std::uint16_t word)
    {
        send(buildModemBlockRequest(word, kComputerIdText, 0x46, kTable).bytes());
    }

    // The next frame from the line with the tag, scrambled as received; its length as the
    // workstation works it out. Nothing when none is there whole.
    std::optional<Bytes> nextRaw(const char* tag)
    {
        const QByteArray start = QByteArrayLiteral("\x01\x01") + QByteArray(tag, 2);
        const qsizetype at = line.indexOf(start, read_);
        if (at < 0 || line.size() - at < qsizetype(ModemFrame::kEnvelope)) return std::nullopt;
        const Bytes head = bytesOf(line.mid(at, qsizetype(ModemFrame::kEnvelope)));
        const auto peek = peekModemHeader(head, kTable);
        std::size_t length = ModemFrame::kEnvelope;
        if (std::string(tag) == "ol") {
            const PanelLayout& l = panel.requests().memory().layout();
            length = olAnswerLength(peek->count, peek->code, u"104", panel.options().type, l.zoneCount)
                         .value_or(0);
        } else if (std::string(tag) == "rd") {
            const int wb = peek->count >> 6;
            length = ModemFrame::kEnvelope + 34u * (1u << (wb == 3 ? 1 : wb));
        }
        if (length == 0 || line.size() - at < qsizetype(length)) return std::nullopt;
        read_ = at + qsizetype(length);
        return bytesOf(line.mid(at, qsizetype(length)));
    }
    // The same, unscrambled; only a frame that passes the workstation's check counts.
    std::optional<Bytes> next(const char* tag)
    {
        std::optional<Bytes> f = nextRaw(tag);
        if (!f) return f;
        unscramble(*f, kTable);
        if (!modemXorOk(*f)) return std::nullopt;
        return f;
    }
    bool heard(const char* text) const { return line.indexOf(text, read_) >= 0; }

    VirtualTimerService timers;
    SimulatedPanel panel;
    HayesModem modem;
    PanelModemSession session;
    QByteArray line;
    qsizetype read_ = 0;
};

ModemFrameHead headOf(const Bytes& frame)
{
    return {frame[5], frame[6], frame[7], frame[8], frame[9]};
}

} // namespace

// Frames worked out by hand from the scrambler table: the greeting with seed 0x2B (the rotation
// falls on byte 7), a keypad status record with seed 0x2D (both twists), one block with 0x77.
TEST(PanelModemFrames, MatchTheLiteralBytes)
{
    EXPECT_EQ(bytesOf(panelModemFrame("hi", kPanelId, {}, 0x2B, kTable)),
              (Bytes{0x01, 0x01, 0x68, 0x69, 0x2B, 0x80, 0xA3, 0xAE, 0x34, 0x3A, 0xB8, 0xFF}));
    const Bytes status{0x30, 0x59, 0x23, 0x14, 0x06, 0x26, 0x40};
    EXPECT_EQ(bytesOf(panelModemFrame("ol", {0, 0x1A, 0xA1, 0xB2, 0xC3}, status, 0x2D, kTable)),
              (Bytes{0x01, 0x01, 0x6F, 0x6C, 0x2D, 0x3B, 0x56, 0x01, 0xF6, 0xEA, 0x6E, 0xED, 0xC8, 0x74, 0x0E,
                     0xA5, 0x92, 0xDA, 0xFF}));
    Bytes block(32);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i);
    block.push_back(0x00); // XOR of 0..31
    block.push_back(0xF0); // their sum, 496, low byte
    EXPECT_EQ(
        bytesOf(panelModemFrame("rd", {0x04, 0x05, 0x0A, 0x0B, 0x0C}, block, 0x77, kTable)),
        (Bytes{0x01, 0x01, 0x72, 0x64, 0x77, 0x24, 0x60, 0x63, 0x6B, 0x17, 0xB0, 0xB0, 0xA6, 0xE0, 0x65, 0x08,
               0x95, 0x1B, 0xBE, 0x29, 0x4C, 0x63, 0x62, 0x9D, 0xB5, 0x48, 0xCC, 0x25, 0x9E, 0xE5, 0xF9, 0xEF,
               0x12, 0xE5, 0x42, 0x1C, 0xB4, 0x23, 0x3C, 0x40, 0x4B, 0xF5, 0xA9, 0xFD, 0x9D, 0xFF}));
}

TEST(PanelModemCall, GreetsWithItsIdentifierAndOpensOnTheRightStartRequest)
{
    CallRig rig;
    rig.dial();
    ASSERT_TRUE(rig.heard("\r\nCONNECT 2400\r\n"));
    const auto greeting = rig.next("hi");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(headOf(*greeting), kPanelId);
    EXPECT_EQ(rig.session.state(), PanelModemSession::State::greeted);
    rig.start();
    const auto su = rig.next("su");
    ASSERT_TRUE(su);
    EXPECT_EQ(headOf(*su), kPanelId);
    EXPECT_EQ(rig.session.state(), PanelModemSession::State::open);
}

TEST(PanelModemCall, AnswersTheStartRequestByIdentifierAndCallBackOption)
{
    const struct
    {
        const char* name;
        ModemFrameHead computer;
        bool callBack;
        const char* answer;
    } cases[] = {
        {"right", kComputerId, false, "su"},
        {"first byte wrong", {0x00, 0x02, 0x03, 0x04, 0x05}, false, "i?"},
        {"last byte wrong", {0x01, 0x02, 0x03, 0x04, 0x06}, false, "i?"},
        {"right, call-back", kComputerId, true, "sd"},
        {"wrong, call-back", {0x01, 0x02, 0x03, 0x04, 0x06}, true, "i?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallRig rig(panelOptions(), c.callBack);
        rig.dial();
        rig.start(c.computer);
        EXPECT_TRUE(rig.next(c.answer));
        EXPECT_EQ(rig.session.state() == PanelModemSession::State::open, std::string(c.answer) == "su");
    }
}

// "sd": the panel hangs up and calls back; on its own call it opens the session.
TEST(PanelModemCall, CallsBackAfterSd)
{
    CallRig rig(panelOptions(), true);
    rig.dial();
    rig.start();
    ASSERT_TRUE(rig.next("sd"));
    rig.timers.advanceBy(PanelModemSession::kHangUpDelayMs);
    EXPECT_TRUE(rig.heard("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
    rig.timers.advanceBy(PanelModemSession::kCallBackDelayMs);
    EXPECT_TRUE(rig.heard("\r\nRING\r\n"));
    rig.read_ = rig.line.size();
    rig.send(QByteArrayLiteral("ATA\r"), kDialMs + PanelModemSession::kGreetingDelayMs + kAnswerMs);
    ASSERT_TRUE(rig.next("hi"));
    rig.start();
    EXPECT_TRUE(rig.next("su"));
    EXPECT_FALSE(rig.session.callBackPending());
}

TEST(PanelModemCall, StopAndSuspendAreAnsweredThenTheLineHangsUp)
{
    for (const auto& [request, answer] : {std::pair{"SP", "sp"}, std::pair{"ZW", "zw"}}) {
        SCOPED_TRACE(request);
        CallRig rig;
        rig.open();
        rig.send(panelModemFrame(request, kComputerId, {}, 0x10, kTable));
        EXPECT_TRUE(rig.next(answer));
        EXPECT_TRUE(rig.heard("\r\nNO CARRIER\r\n"));
        EXPECT_EQ(rig.session.state(), PanelModemSession::State::idle);
    }
}

TEST(PanelModemCall, HangsUpWhenNoStartRequestComes)
{
    CallRig rig;
    rig.dial();
    rig.timers.advanceBy(PanelModemSession::kGreetings * PanelModemSession::kGreetingRepeatMs);
    int greetings = 0;
    while (rig.next("hi"))
        ++greetings;
    EXPECT_EQ(greetings, PanelModemSession::kGreetings);
    EXPECT_TRUE(rig.heard("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(rig.modem.line(), HayesModem::Line::idle);
}

// A zone alarm set at the console reaches the workstation's live state through "OL"/"ol".
TEST(PanelModemOnline, ZoneAndPartitionRecordsCarryTheLiveState)
{
    CallRig rig;
    rig.open();
    ASSERT_TRUE(rig.panel.state().alarm(5));
    OnlineRig ws;
    ws.link.identified = false; // only the decoding is looked at
    for (const std::uint8_t type : {0x80, 0x84}) {
        rig.poll(type);
        const auto answer = rig.nextRaw("ol");
        ASSERT_TRUE(answer) << int(type);
        ws.link.buffer = *answer;
        ws.exchange.onOnlineFrame();
        EXPECT_TRUE(ws.link.logs.contains(QStringLiteral("ONLINE: CRC OK!")));
    }
    EXPECT_TRUE(ws.live.zone(5, ZoneFlag::Alarm));
    EXPECT_TRUE(ws.live.zone(5, ZoneFlag::AlarmMemory));
    EXPECT_FALSE(ws.live.zone(6, ZoneFlag::Alarm));
    const int partition = rig.panel.state().zonePartition(5);
    EXPECT_TRUE(ws.live.partition(partition, PartitionFlag::BurglaryAlarm));
}

// Every record the exchange asks for has the length the workstation expects of its type.
TEST(PanelModemOnline, EveryRecordHasItsLength)
{
    for (const PanelType type : {kAltrina24, kAltrina64, kAltrina128}) {
        CallRig rig(panelOptions(type));
        rig.open();
        for (const std::uint8_t record :
             {0x1A, 0x80, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8C, 0x8E, 0x8F, 0x90, 0x42}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " record " << int(record));
            rig.poll(record);
            const auto answer = rig.next("ol");
            ASSERT_TRUE(answer);
            EXPECT_EQ((*answer)[5], 0);
            EXPECT_EQ((*answer)[6], record);
            EXPECT_FALSE(rig.heard("\x01\x01ol")) << "one answer to one request";
        }
    }
}

// A carried message is answered as the keypad answers it, wrapped in "ol".
TEST(PanelModemOnline, ACarriedIdentificationRequestIsAnsweredWrapped)
{
    CallRig rig;
    rig.open();
    rig.carry({0x09});
    const auto answer = rig.next("ol");
    ASSERT_TRUE(answer);
    const QByteArray id = rig.panel.identification();
    ASSERT_EQ((*answer)[5], 1 + id.size());
    EXPECT_EQ((*answer)[10], 34);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(answer->data() + 11), id.size()), id);
    EXPECT_EQ(rig.panel.receivedCount(0x09), 1u);
}

TEST(PanelModemRead, BlocksComeFromThePanelMemory)
{
    for (const PanelType type : {kAltrina24, kAltrina128}) {
        SCOPED_TRACE(int(type));
        CallRig rig(panelOptions(type));
        rig.open();
        const bool large = rig.panel.requests().memory().largePanel();
        // A names block, the communication identifier's block, and on the 128 one of bank 2.
        for (const std::size_t block :
             {std::size_t{300}, std::size_t(rig.panel.requests().memory().layout().commIdentifier / 32),
              large ? std::size_t{1100} : std::size_t{10}}) {
            const std::uint16_t word = modemBlockWord(blockAddressOf(block, large));
            rig.read(word);
            const auto answer = rig.next("rd");
            ASSERT_TRUE(answer) << block;
            EXPECT_EQ(answer->size(), 46u);
            EXPECT_EQ(decodeModemBlockWord((*answer)[5], (*answer)[6]),
                      decodeModemBlockWord(word >> 8, word & 0xFF));
            const auto& image = rig.panel.requests().memory().model().image();
            const Bytes data(answer->begin() + 10, answer->begin() + 42);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin() + std::ptrdiff_t(block * 32)))
                << block;
            std::uint8_t x = 0;
            std::uint8_t sum = 0;
            for (const std::uint8_t b : data) {
                x ^= b;
                sum = std::uint8_t(sum + b);
            }
            EXPECT_EQ((*answer)[42], x);
            EXPECT_EQ((*answer)[43], sum);
        }
    }
}

// The event reader's word: the head block of bank 0, then two ring blocks at once.
TEST(PanelModemRead, EventBlocksOneOrTwoAtATime)
{
    PanelOptions o = panelOptions(kAltrina128);
    o.eventHistory = 20;
    CallRig rig(o);
    rig.open();
    const PanelLayout& l = rig.panel.requests().memory().layout();
    rig.read(static_cast<std::uint16_t>(l.eventTop / 32));
    const auto head = rig.next("rd");
    ASSERT_TRUE(head);
    // Segment 2 from 0x4000: block 512 and 513, asked for with count code 1.
    rig.read(static_cast<std::uint16_t>(0x4000 | 2 << 10 | 512));
    const auto two = rig.next("rd");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 12u + 2 * 34);
    for (int f = 0; f < 2; ++f) {
        const auto expected =
            rig.panel.requests().readBlock(2, static_cast<std::uint16_t>(0x8000 | (512 + f) * 32));
        ASSERT_TRUE(expected);
        EXPECT_TRUE(std::equal(two->begin() + 10 + 34 * f, two->begin() + 42 + 34 * f,
                               expected->bytes().begin() + 4));
    }
    EXPECT_GE(rig.panel.requests().eventBlockReadCount(0x4000), 1u);
}

TEST(PanelModemRead, ABlockOutsideTheMemoryIsRefusedWithNa)
{
    CallRig rig(panelOptions(kAltrina24));
    rig.open();
    rig.read(static_cast<std::uint16_t>(5 << 10 | 3));
    EXPECT_TRUE(rig.next("na"));
    EXPECT_FALSE(rig.next("rd"));
}

// Noise, a half frame, a bad check, a tag the panel does not take and an "OL" longer than any:
// dropped ("ng" for the bad check), and the session goes on.
TEST(PanelModemRead, BadFramesAreDroppedAndTheSessionGoesOn)
{
    CallRig rig;
    rig.open();
    ModemFrame bad = buildModemFrame("OL", 0x1A, {}, kComputerIdText, 0x30, kTable);
    bad.buffer[10] ^= 0x55;
    // Its count unscrambles to 255.
    Bytes overlong{0x01, 0x01, 'O', 'L', 0x00, std::uint8_t(0xFF ^ kTable[0]), 0, 0, 0, 0};
    overlong.resize(300, 0xEE);
    const Bytes noise{0x00, 0xFF, 0x01, 0x13, 0x01, 0x01, 'X', 'Y', 0x01, 0x01, 'O'};
    rig.send(noise, 10);
    rig.send(bad.bytes(), kAnswerMs);
    EXPECT_TRUE(rig.next("ng"));
    rig.send(overlong, 10);
    const ModemFrame good = buildModemFrame("OL", 0x1A, {}, kComputerIdText, 0x31, kTable);
    rig.send(good.bytes().first(6), 10);
    rig.send(good.bytes().subspan(6), kAnswerMs);
    const auto answer = rig.next("ol");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[6], 0x1A);
    EXPECT_EQ(rig.session.state(), PanelModemSession::State::open);
    EXPECT_EQ(rig.session.requestCount("bad"), 1u);
}

TEST(PanelModemRead, ARequestWithAnotherWorkstationsIdentifierGetsHQuestion)
{
    CallRig rig;
    rig.open();
    rig.send(buildModemFrame("OL", 0x1A, {}, QStringLiteral("0102030499"), 0x30, kTable).bytes());
    EXPECT_TRUE(rig.next("h?"));
    EXPECT_FALSE(rig.next("ol"));
}
