/*
 * Checks the simulated panel's event memory, a ring of 8-byte entries that link messages hand out
 * in 32-byte blocks. State changes, console lines and link requests write events through a
 * recorder; the tests then read the ring directly, through block answers, through the head block
 * and through the new-event notification, and expect these to agree. Small panels keep the ring in
 * one plain address range, large ones spread it over segments of 0x8000 bytes. The clock is
 * virtual and stands still until a test advances it or a command moves it, so delays are checked
 * to the millisecond.
 */
#include "PanelEvents.h"
#include "LinkRoute.h"
#include "PanelCommand.h"
#include "PanelEventRecorder.h"
#include "PanelHarness.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "PanelRequests.h"
#include "PanelSimArguments.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

using namespace tolvex;
using namespace tolvex::test;
using Outcome = PanelCommandResult::Outcome;

namespace {

// The virtual clock starts at 2026-01-05 09:05: year count 2026 % 4 = 2, minute 545 = 0x221.
constexpr std::uint8_t kPendingE0 = 0x80 | 0x0C;
// Differs from kPendingE0 in bit 0 alone: 0x8C is pending, 0x8D final. The 0x80 in both is the
// year count 2 shifted left by 6.
constexpr std::uint8_t kFinalE0 = 0x80 | 0x0D;

// A panel without a link stream, for tests that call the handler directly. Members are initialised
// in declaration order and destroyed in reverse, so timers and state exist before the handler
// receives them and outlive it.
struct EventPanel
{
    explicit EventPanel(PanelType type)
        : state(type), handler(state, type, QStringLiteral("104"), {}, 0, &timers)
    {
    }

    // With no answer or several it returns a default-built message, so the callers' size checks
    // and comparisons fail instead of looking at the wrong answer.
    LinkMessage ask(const LinkMessage& request)
    {
        const auto answers = handler.handle(request);
        return answers.size() == 1 ? answers.front() : LinkMessage();
    }
    // Passes the handler's recorder along, so that a line which changes the state also leaves its
    // event in this panel's ring.
    PanelCommandResult console(const char* line)
    {
        return applyPanelCommand(state, QString::fromLatin1(line), &handler.recorder());
    }
    PanelEvents& events() { return handler.events(); }
    EventEntry newest() { return events().entry(events().newest()); }
    EventEntry before(int n) // the entry n slots older than the newest
    {
        // Steps back one 8-byte slot at a time and goes from the first slot to the last, end() -
        // 8, so it also works on a wrapped ring. On a ring not yet full, a count past the written
        // entries reaches empty slots.
        auto at = events().newest();
        for (int i = 0; i < n; ++i)
            at = at == events().start() ? events().end() - 8 : at - 8;
        return events().entry(at);
    }

    VirtualTimerService timers;
    PanelLiveState state;
    PanelRequestHandler handler;
};

// The ten-bit code is the low two bits of E4 above the whole of E5. The restart entry has 0x02 and
// 0x6D there: 2 * 256 + 109 = 621.
int codeOf(const EventEntry& e)
{
    return e[5] | ((e[4] & 0x03) << 8);
}

// Both two-bit fields must be nonzero. 0x8C has bits 2 and 3 but neither 0 nor 1, so it is
// pending; an empty entry of zeros counts as not final too.
bool statusFinal(const EventEntry& e)
{
    return (e[0] & 0x03) != 0 && (e[0] & 0x0C) != 0;
}

// Copies into a vector because std::span has no ==; gtest can then also print the bytes of a
// failed comparison.
std::vector<std::uint8_t> bytes(std::span<const std::uint8_t> s)
{
    return {s.begin(), s.end()};
}

// The head address as the workstation's event reader takes it from the head block's bytes.
std::uint32_t headFromBlock(std::span<const std::uint8_t> block, bool large)
{
    const std::uint8_t s = block[13];
    std::uint32_t w = block[14] | (block[15] << 8);
    while (w >= 0x8000)
        w -= 0x8000;
    // Bit 15 is already stripped, and segments count from 2 in steps of 0x8000. Segment 7 with
    // 0x6F88 gives 0x6F88 + 5 * 0x8000 = 0x2EF88. A small panel's word, such as 0x6108, is used as
    // it is.
    if (large && s >= 2 && s <= 7) w += (s - 2) * 0x8000u;
    return w;
}

// The head address as the reader takes it from a new-event notification.
std::uint32_t headFromNotification(const LinkMessage& m, const PanelEvents& e)
{
    // The notification gives the newest entry's address, and the head lies 8 bytes on, or at the
    // start if that reaches the end. On the 128 panel segment 7 with 0x7FF8 gives 0x2FFF8; plus 8
    // is 0x30000, the end, so the head is 0x4000.
    std::uint32_t w = m.byte(2) | (m.byte(3) << 8);
    // Compares with > where headFromBlock has >=, so a word of exactly 0x8000 is kept. A
    // notification must not pair that word with segment 3, or the 128 panel's head would be read
    // as 0x10008 instead of 0x8008.
    while (w > 0x8000)
        w -= 0x8000;
    if (m.byte(1) > 2) w += (m.byte(1) - 2) * 0x8000u;
    w += 8;
    return w >= e.end() ? e.start() : w;
}

// The head block is asked for in bank 0 on large panels as well, so its address has to fit the 16
// bits of the cast.
LinkMessage headBlockRequest(EventPanel& p)
{
    return blockRequest(kServiceCode, 0, static_cast<std::uint16_t>(p.events().headBlockAddress()));
}

// The type's value is the index, so the array must keep the order of the enumerators; at() throws
// for a type that has no size here.
std::string typeName(PanelType t)
{
    return "Altrina" + std::to_string(std::array{24, 32, 64, 128}.at(t));
}

} // namespace

// ----- geometry -----

struct GeometryCase
{
    PanelType type;
    std::uint32_t start;
    std::uint32_t end;
    // Equals (end - start) / 8: for the 24 panel 0x7D20 - 0x6100 is 7200 bytes, or 900 entries.
    int slots;
    PanelEvents::BlockPlace last; // of the last block of the ring
};

class EventGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

// Every block of the ring is asked for at one segment and address word, and that request names
// that block and no other; the blocks beside the ring are not the ring's.
TEST_P(EventGeometryTest, EveryRingBlockMapsToItsRequestAndBack)
{
    const GeometryCase& c = GetParam();
    EventPanel p(c.type);
    PanelEvents& e = p.events();
    EXPECT_EQ(e.start(), c.start);
    EXPECT_EQ(e.end(), c.end);
    EXPECT_EQ(e.slotCount(), c.slots);
    EXPECT_EQ(e.placeOf(c.end - 32), c.last);
    // Converts each block's address to segment and word and back again. The ASSERTs stop at the
    // first wrong block and print its address in hex.
    for (std::uint32_t a = c.start; a < c.end; a += 32) {
        const PanelEvents::BlockPlace at = e.placeOf(a);
        ASSERT_EQ(e.ringBlock(at.segment, at.addressWord), a) << std::hex << a;
        ASSERT_LT(at.block, 1024) << std::hex << a;
        // A segment holds 1024 blocks of 32 bytes, 0x8000 in all, so the word is the block's
        // offset with bit 15 added on large panels. Block 512 lies at offset 0x4000 and is asked
        // for as 0xC000.
        ASSERT_EQ(at.addressWord, at.block * 32 | (e.largePanel() ? 0x8000 : 0)) << std::hex << a;
    }
    // placeOf converts addresses beside the ring too; it is ringBlock that has to turn them down
    // with an empty result.
    const PanelEvents::BlockPlace before = e.placeOf(c.start - 32);
    EXPECT_FALSE(e.ringBlock(before.segment, before.addressWord));
    const PanelEvents::BlockPlace after = e.placeOf(c.end);
    EXPECT_FALSE(e.ringBlock(after.segment, after.addressWord));
    const PanelEvents::BlockPlace first = e.placeOf(c.start);
    EXPECT_FALSE(e.ringBlock(first.segment, static_cast<std::uint16_t>(first.addressWord + 8)))
        << "not a block start";
}

INSTANTIATE_TEST_SUITE_P(
    Types, EventGeometryTest,
    ::testing::Values(GeometryCase{kAltrina24, 0x6100, 0x7D20, 900, {0, 1000, 0x7D00}},
                      GeometryCase{kAltrina32, 0x6100, 0x7D20, 900, {0, 1000, 0x7D00}},
                      GeometryCase{kAltrina64, 0x4000, 0x10000, 6144, {3, 1023, 0xFFE0}},
                      GeometryCase{kAltrina128, 0x4000, 0x30000, 22528, {7, 1023, 0xFFE0}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return typeName(info.param.type); });

// Segment 2 begins at address 0, so 0x7FE0 is its last block and 0x8000 the first of segment 3.
// The ring's start, 0x4000, lies halfway through segment 2, hence block 512.
TEST(EventGeometryTest, SegmentBoundariesOfTheLargePanels)
{
    EventPanel p128(kAltrina128);
    using Place = PanelEvents::BlockPlace;
    EXPECT_EQ(p128.events().placeOf(0x8000), (Place{3, 0, 0x8000}));
    EXPECT_EQ(p128.events().placeOf(0x7FE0), (Place{2, 1023, 0xFFE0}));
    EXPECT_EQ(p128.events().placeOf(0x4000), (Place{2, 512, 0xC000}));
    EXPECT_EQ(p128.events().placeOf(0x10000), (Place{4, 0, 0x8000}));
    EventPanel p24(kAltrina24);
    // Small panels use segment 0 and the plain address: 0x6100 / 32 is block 776.
    EXPECT_EQ(p24.events().placeOf(0x6100), (Place{0, 776, 0x6100}));
}

// ----- the head block -----

struct HeadCase
{
    std::string name;
    PanelType type;
    // A new panel already holds one entry, so n events leave the head at slot (n + 1) modulo the
    // ring's size. With 905 on the 32 panel that is 906 - 900 = 6, or 0x6100 + 6 * 8 = 0x6130.
    int events; // written after the fresh restart entry
    std::uint32_t head;
    // The offset stands here without bit 15: head 0x8000 appears as segment 3 with 00 00, while a
    // block request for that address uses the word 0x8000.
    std::array<std::uint8_t, 3> pointer; // offsets 13..15: segment, low, high
    // True as soon as the last slot is filled, even before the first one is overwritten: full24
    // puts 900 entries into 900 slots.
    bool wrapped;
};

class HeadBlockTest : public ::testing::TestWithParam<HeadCase>
{
};

TEST_P(HeadBlockTest, PointerAndYearLieWhereTheReaderLooks)
{
    const HeadCase& c = GetParam();
    EventPanel p(c.type);
    if (c.events > 0) {
        ASSERT_TRUE(p.handler.recorder().addHistory(c.events));
    }
    ASSERT_EQ(p.events().head(), c.head);
    EXPECT_EQ(p.events().wrapped(), c.wrapped);

    const LinkMessage a = p.ask(headBlockRequest(p));
    // Four header bytes, which are command, address low, address high and bank, then the 32 bytes
    // of the block.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a.command(), 80);
    EXPECT_EQ(a.byte(3), 0);
    const auto block = a.bytes().subspan(4);
    EXPECT_EQ(bytes(block.subspan(13, 3)), bytes(c.pointer));
    EXPECT_EQ(headFromBlock(block, p.events().largePanel()), c.head);
    // The history moved the clock on a minute per event, still within 2026.
    EXPECT_EQ(block[19] >> 6, 2);
    // The full year stands here as two BCD bytes; the top two bits of byte 19 hold its remainder
    // by 4, the same count the entries carry in E0.
    EXPECT_EQ(block[21], 0x20);
    EXPECT_EQ(block[22], 0x26);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, HeadBlockTest,
    ::testing::Values(HeadCase{"fresh24", kAltrina24, 0, 0x6108, {0, 0x08, 0x61}, false},
                      // The last slot written: the head is back at the start.
                      HeadCase{"full24", kAltrina24, 899, 0x6100, {0, 0x00, 0x61}, true},
                      HeadCase{"wrapped32", kAltrina32, 905, 0x6130, {0, 0x30, 0x61}, true},
                      HeadCase{"fresh128", kAltrina128, 0, 0x4008, {2, 0x08, 0x40}, false},
                      // The head at the first byte of segment 3.
                      HeadCase{"segment3At128", kAltrina128, 2047, 0x8000, {3, 0x00, 0x00}, false},
                      HeadCase{"segment7At128", kAltrina128, 22000, 0x2EF88, {7, 0x88, 0x6F}, false},
                      HeadCase{"full64", kAltrina64, 6143, 0x4000, {2, 0x00, 0x40}, true}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

TEST(HeadBlockTest, ClockSetChangesTheYearBytesAndTheKeypadClock)
{
    PanelHarness h;
    PanelEventRecorder& recorder = h.panel.requests().recorder();
    ASSERT_EQ(applyPanelCommand(h.panel.state(), u"events date 2029-03-01 08:00", &recorder).outcome,
              Outcome::applied);
    const PanelEvents& e = h.panel.requests().events();
    const SystemModel& m = h.panel.requests().memory().model();
    const std::uint32_t top = m.layout().eventTop;
    EXPECT_EQ(m.byteAt(top + 6) >> 6, 1) << "2029 % 4";
    EXPECT_EQ(m.byteAt(top + 8), 0x20);
    EXPECT_EQ(m.byteAt(top + 9), 0x29);
    EXPECT_EQ(e.clock(), QDateTime(QDate(2029, 3, 1), QTime(8, 0)));

    // Remembers how much has been sent so far, so that a clock message from before the change is
    // not picked up below.
    const qsizetype mark = h.out.size();
    h.timers.advanceBy(2000);
    // Message 26 with a body of 7 bytes is the clock; the event notification has the same number
    // with a body of 13. The flag is needed because the loop would pass without checking anything
    // if no clock message came.
    bool seen = false;
    for (const auto& r : h.read(mark, false).messages())
        if (r.message.command() == 26 && r.bodyLength == 7) {
            seen = true;
            EXPECT_EQ(r.message.byte(3), 0x08) << "hour";
            EXPECT_EQ(r.message.byte(4), 0x01) << "day";
            EXPECT_EQ(r.message.byte(6), 0x29) << "year";
        }
    EXPECT_TRUE(seen);
}

// ----- block reads of the ring -----

struct EventBlockCase
{
    std::string name;
    PanelType type;
    std::uint8_t bank;
    std::uint16_t address;
    // 80 answers for bank 0, 82 for bank 2, 83 for bank 3 and 86 for banks 4 to 7.
    std::uint8_t code;
    std::size_t size;
    // On large panels this is (bank - 2) * 0x8000 plus the word without bit 15. Bank 5 with 0x0020
    // gives 0x18000 + 0x20 = 0x18020.
    std::uint32_t linear;
};

class EventBlockTest : public ::testing::TestWithParam<EventBlockCase>
{
};

TEST_P(EventBlockTest, AnswerCarriesTheRingBlock)
{
    const EventBlockCase& c = GetParam();
    EventPanel p(c.type);
    // Fills the whole ring, so that the block under test holds written entries; blocks of zeros
    // would match a wrong block just as well.
    p.handler.recorder().fillRound();
    const LinkMessage a = p.ask(blockRequest(kAdminCode, c.bank, c.address));
    ASSERT_EQ(a.size(), c.size);
    EXPECT_EQ(a.command(), c.code);
    EXPECT_EQ(a.byte(1), c.address & 0xFF);
    EXPECT_EQ(a.byte(2), c.address >> 8);
    EXPECT_EQ(a.byte(3), c.bank);
    // A block holds four entries of 8 bytes. They are compared with the ring itself, skipping the
    // four header bytes of the answer.
    for (std::uint32_t i = 0; i < 4; ++i) {
        const EventEntry e = p.events().entry(c.linear + 8 * i);
        EXPECT_NE(e[1], 0) << "a written entry";
        EXPECT_EQ(bytes(a.bytes().subspan(4 + 8 * i, 8)), bytes(e)) << i;
    }
    // Answer 86 is one byte longer than the others, and that last byte is 0.
    if (c.size == 37) {
        EXPECT_EQ(a.byte(36), 0);
    }
    // One read is counted for the request alone; the direct calls of entry() above must not count.
    EXPECT_EQ(p.handler.eventBlockReadCount(c.linear), 1u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EventBlockTest,
                         ::testing::Values(
                             // The upper half of bank 2 is the start of the large panels' ring.
                             EventBlockCase{"ringStart128", kAltrina128, 2, 0xC000, 82, 36, 0x4000},
                             EventBlockCase{"segment3At128", kAltrina128, 3, 0x8000, 83, 36, 0x8000},
                             EventBlockCase{"segment4At128", kAltrina128, 4, 0x8000, 86, 37, 0x10000},
                             EventBlockCase{"lastBlock128", kAltrina128, 7, 0xFFE0, 86, 37, 0x2FFE0},
                             // The request without the banked form's bit 15 names the same block.
                             EventBlockCase{"unbankedWord128", kAltrina128, 5, 0x0020, 86, 37, 0x18020},
                             EventBlockCase{"lastBlock64", kAltrina64, 3, 0xFFE0, 83, 36, 0xFFE0},
                             EventBlockCase{"ringStart24", kAltrina24, 0, 0x6100, 80, 36, 0x6100},
                             EventBlockCase{"lastBlock32", kAltrina32, 0, 0x7D00, 80, 36, 0x7D00}),
                         [](const ::testing::TestParamInfo<EventBlockCase>& info) {
                             return info.param.name;
                         });

TEST(EventBlockTest, ReadsBesideTheRingAreRefusedOrConfiguration)
{
    EventPanel p128(kAltrina128);
    // The same refusal is expected whether the segment does not exist on this panel or the address
    // is not a block start.
    const LinkMessage refused(111, std::array<std::uint8_t, 2>{'U', 130});
    EXPECT_EQ(p128.ask(blockRequest(kAdminCode, 8, 0x8000)), refused) << "no segment 8";
    EXPECT_EQ(p128.ask(blockRequest(kAdminCode, 7, 0x8010)), refused) << "not a block start";
    EventPanel p64(kAltrina64);
    EXPECT_EQ(p64.ask(blockRequest(kAdminCode, 5, 0x8000)), refused) << "the 64's ring ends in segment 3";
    EventPanel p24(kAltrina24);
    EXPECT_EQ(p24.ask(blockRequest(kAdminCode, 2, 0xC000)), refused) << "the small panels have no segments";
    // Below 0x4000 bank 2 is still the configuration: administrator 1's name.
    const LinkMessage config = p128.ask(blockRequest(kAdminCode, 2, 0x8000));
    // Word 0x8000 of bank 2 is address 0, below the ring's start at 0x4000. The answer has the
    // length of a ring block, and byte 4 is the first byte of its data.
    ASSERT_EQ(config.size(), 36u);
    EXPECT_EQ(config.byte(4), 'J');
    EXPECT_EQ(p128.handler.eventBlockReadCount(0x4000), 0u);
}

class EventBlockStreamTest : public ::testing::TestWithParam<bool>
{
};

// Answers 83 and 86 reach the workstation's scanner whole in either framing, 86 at its own length.
TEST_P(EventBlockStreamTest, ScannerTakesTheAnswersAtTheirLengths)
{
    const bool extended = GetParam();
    PanelHarness h;
    // The switch to extended framing is sent, and a second passes, before the mark is set, so that
    // any reply to it stays out of the part examined.
    if (extended) {
        h.send({0x6F, 0x66}, true);
        h.timers.advanceBy(1000);
    }
    const qsizetype mark = h.out.size();
    h.send(blockRequest(kServiceCode, 3, 0x8000), extended);
    h.timers.advanceBy(500);
    h.send(blockRequest(kServiceCode, 6, 0x8020), extended);
    h.timers.advanceBy(1000);
    const StreamReader reader = h.read(mark, extended);
    EXPECT_EQ(reader.failures(), 0u);
    std::vector<LinkMessage> answers;
    for (const auto& r : reader.messages())
        if (r.message.command() == 83 || r.message.command() == 86) answers.push_back(r.message);
    ASSERT_EQ(answers.size(), 2u);
    // Extended framing adds one byte, so the sizes become 37 and 38. Bytes 1 to 3 are read at the
    // same places in both framings, so the added byte must come after them.
    const std::size_t status = extended ? 1 : 0;
    EXPECT_EQ(answers[0].size(), 36 + status);
    EXPECT_EQ(answers[0].byte(3), 3);
    EXPECT_EQ(answers[1].size(), 37 + status);
    EXPECT_EQ(answers[1].byte(1), 0x20);
    EXPECT_EQ(answers[1].byte(2), 0x80);
    EXPECT_EQ(answers[1].byte(3), 6);
}

INSTANTIATE_TEST_SUITE_P(Framings, EventBlockStreamTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "extended" : "basic");
                         });

// ----- restart entry, clearing and wrapping -----

class EventMemoryLifeTest : public ::testing::TestWithParam<PanelType>
{
};

TEST_P(EventMemoryLifeTest, ClearingLeavesOnlyTheRestartEntry)
{
    EventPanel p(GetParam());
    PanelEvents& e = p.events();
    const EventEntry fresh = e.entry(e.start());
    // Class 5 and day 5 give 5 << 5 | 5 = 0xA5. Month 1 and the top digit of minute 0x221 give
    // 0x12, the rest of the minute is 0x21, and 0x02 with 0x6D is code 621.
    EXPECT_EQ(fresh, (EventEntry{kPendingE0, 0xA5, 0x12, 0x21, 0x02, 0x6D, 0, 0}));
    EXPECT_EQ(codeOf(fresh), 621);

    ASSERT_EQ(p.console("events add 40").outcome, Outcome::applied);
    ASSERT_EQ(p.console("events clear").outcome, Outcome::applied);
    EXPECT_EQ(e.head(), e.start() + 8);
    EXPECT_FALSE(e.wrapped());
    // Compared by class, code and source this time, because the 40 events have moved the clock on
    // and the time bytes differ from those of the fresh entry.
    const EventEntry restart = e.entry(e.start());
    EXPECT_EQ(restart[1] >> 5, 5);
    EXPECT_EQ(codeOf(restart), 621);
    EXPECT_EQ(restart[6], 0);
    // The slots behind the restart entry must be zero again; moving the head back alone would
    // leave the old entries readable.
    for (std::uint32_t a = e.start() + 8; a < e.end(); a += 8)
        ASSERT_EQ(e.entry(a), EventEntry{}) << std::hex << a;
    EXPECT_EQ(e.newest(), e.start());
}

TEST_P(EventMemoryLifeTest, FullRoundWrapsAndOverwritesTheOldest)
{
    EventPanel p(GetParam());
    PanelEvents& e = p.events();
    ASSERT_EQ(p.console("events add 3").outcome, Outcome::applied);
    // The restart entry and three events put the head at slot 4, so the full round has to cross
    // the ring's end on its way back to it.
    const std::uint32_t head = e.head();
    ASSERT_EQ(p.console("events wrap").outcome, Outcome::applied);
    EXPECT_TRUE(e.wrapped());
    EXPECT_EQ(e.head(), head) << "a full round ends where it began";
    EXPECT_NE(codeOf(e.entry(e.start())), 621) << "the restart entry is overwritten";
    // E0 is nonzero in a written entry, pending or final, so this finds a slot that the round
    // missed.
    for (std::uint32_t a = e.start(); a < e.end(); a += 8)
        ASSERT_NE(e.entry(a)[0], 0) << std::hex << a;
}

INSTANTIATE_TEST_SUITE_P(Types, EventMemoryLifeTest,
                         ::testing::Values(kAltrina24, kAltrina32, kAltrina64, kAltrina128),
                         [](const ::testing::TestParamInfo<PanelType>& info) {
                             return typeName(info.param);
                         });

// The 24 panel has 900 slots, which the restart entry and 899 events fill exactly. The head is
// then back at the start while the oldest entry still stands there; the next event overwrites it.
TEST(EventMemoryLifeTest, HeadAtTheStartMakesTheLastSlotTheNewest)
{
    EventPanel p(kAltrina24);
    PanelEvents& e = p.events();
    ASSERT_TRUE(p.handler.recorder().addHistory(899));
    EXPECT_EQ(e.head(), e.start());
    EXPECT_EQ(e.newest(), e.end() - 8);
    EXPECT_EQ(codeOf(e.entry(e.start())), 621) << "not yet overwritten";
    ASSERT_TRUE(p.handler.recorder().addHistory(1));
    EXPECT_EQ(e.newest(), e.start());
    EXPECT_NE(codeOf(e.entry(e.start())), 621);
}

// ----- monitoring status -----

TEST(MonitoringStatusTest, PendingUntilTheDelayHasPassedOnThePanelClock)
{
    EventPanel p(kAltrina64);
    ASSERT_EQ(p.console("arm 3").outcome, Outcome::applied);
    const std::uint32_t at = p.events().newest();
    const PanelEvents::BlockPlace place = p.events().placeOf(at);
    // Reads E0 out of a block answer, as it goes over the link. at % 32 is the entry's place in
    // its block, 8 for the second slot, and 4 skips the header. An answer of another length gives
    // 0, which matches neither state.
    const auto readE0 = [&] {
        const LinkMessage a = p.ask(blockRequest(kServiceCode, place.segment, place.addressWord));
        return a.size() == 36 ? a.byte(4 + at % 32) : 0;
    };
    EXPECT_EQ(readE0(), kPendingE0);
    EXPECT_FALSE(statusFinal(p.events().entry(at)));
    // One millisecond short of the default 30 s the entry is still pending; the next millisecond
    // makes it final, over the link and in the ring alike.
    p.timers.advanceBy(29999);
    EXPECT_EQ(readE0(), kPendingE0);
    p.timers.advanceBy(1);
    EXPECT_EQ(readE0(), kFinalE0);
    EXPECT_TRUE(statusFinal(p.events().entry(at)));
}

TEST(MonitoringStatusTest, GeneratedHistoryLeavesOnlyTheNewestPending)
{
    EventPanel p(kAltrina32);
    ASSERT_EQ(p.console("events add 3").outcome, Outcome::applied);
    // Generated events lie a minute apart, longer than the 30 s delay, so just the newest can
    // still be waiting.
    EXPECT_FALSE(statusFinal(p.newest()));
    EXPECT_TRUE(statusFinal(p.before(1)));
    EXPECT_TRUE(statusFinal(p.before(2)));
    EXPECT_TRUE(statusFinal(p.before(3))) << "the restart entry";
}

// The delay follows elapsed time, not clock readings: after 5 of the 20 s the clock jumps back to
// 2024, and the arming must still wait exactly the remaining 15 s.
TEST(MonitoringStatusTest, SettingTheClockKeepsThePendingTimeLeft)
{
    EventPanel p(kAltrina128);
    ASSERT_EQ(p.console("events pending 20").outcome, Outcome::applied);
    ASSERT_EQ(p.console("arm 1").outcome, Outcome::applied);
    p.timers.advanceBy(5000);
    // This line writes an event of its own, so from here on the arming is one slot behind the
    // newest.
    ASSERT_EQ(p.console("events date 2024-12-31 23:59").outcome, Outcome::applied);
    EXPECT_FALSE(statusFinal(p.before(1))) << "the arming";
    p.timers.advanceBy(14999);
    EXPECT_FALSE(statusFinal(p.before(1)));
    p.timers.advanceBy(1);
    EXPECT_TRUE(statusFinal(p.before(1)));
    EXPECT_FALSE(statusFinal(p.newest())) << "the clock-set event waits its own 20 s";
}

TEST(MonitoringStatusTest, NoDelayWritesFinalEntries)
{
    EventPanel p(kAltrina24);
    ASSERT_EQ(p.console("events pending 0").outcome, Outcome::applied);
    ASSERT_EQ(p.console("alarm 3").outcome, Outcome::applied);
    EXPECT_EQ(p.newest()[0], kFinalE0);
}

// ----- what the entries say -----

struct EntryCase
{
    std::string name;
    std::function<void(EventPanel&)> act;
    // In keypadDisarming, for example, E1 is class 2 and day 5, 2 << 5 | 5 = 0x45, and E4 is
    // partition 2 with the restore bit, 1 << 3 | 1 << 2 = 0x0C.
    EventEntry newest;
    // Disarming a partition that the case armed first counts 2. Arming an armed partition is
    // applied but writes nothing, so two such lines count 1.
    int written; // entries the action wrote, with what it set up before
};

class EventEntryTest : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(EventEntryTest, NewestEntryBytes)
{
    const EntryCase& c = GetParam();
    EventPanel p(kAltrina32);
    const std::uint32_t head = p.events().head();
    c.act(p);
    EXPECT_EQ(p.newest(), c.newest);
    // The head moves 8 bytes per entry. Plain subtraction is enough because a fresh ring does not
    // wrap in the few events of a case.
    EXPECT_EQ((p.events().head() - head) / 8, std::uint32_t(c.written));
}

namespace {

// Control commands as the workstation sends them: command, the code's digits packed with 0xA
// nibbles after them, the partition mask, the mode for arming, the XOR.
LinkMessage control(std::uint8_t command, std::initializer_list<std::uint8_t> code, int partition,
                    std::optional<std::uint8_t> mode = std::nullopt)
{
    // One bit for a partition counted from 1: partition 3 gives 04 00 00 00. Without a mode the
    // mask stays the last part before the XOR.
    std::vector<std::uint8_t> rest(4, 0);
    rest.at(std::size_t(partition - 1) / 8) = std::uint8_t(1u << ((partition - 1) % 8));
    if (mode) rest.push_back(*mode);
    return controlCommand(command, code, rest);
}

// A failed ASSERT leaves the lambda, not the test, so the comparison of the newest entry still
// runs. The vector copies pointers and not text, so pass string literals.
std::function<void(EventPanel&)> lines(std::vector<const char*> ls)
{
    return [ls](EventPanel& p) {
        for (const char* l : ls)
            ASSERT_EQ(p.console(l).outcome, Outcome::applied) << l;
    };
}

// The setup, if there is one, runs first. The answer is dropped, so a case sees the effect in the
// ring alone; the refused command must leave the restart entry as the newest.
std::function<void(EventPanel&)> request(LinkMessage m, std::function<void(EventPanel&)> before = {})
{
    return [m, before](EventPanel& p) {
        if (before) before(p);
        p.handler.handle(m);
    };
}

LinkMessage keypad(std::initializer_list<std::uint8_t> b)
{
    return LinkMessage::fromBytes(std::span(b.begin(), b.size()));
}

} // namespace

// E1 = class << 5 | day 5; E2 = month 1 << 4 | 0x2; E3 = 0x21; E4 = partition - 1 << 3 | restore
// << 2 | code bits 9-8; E5 code; E6 source; E7 area << 5 | check bits. The demo users' type byte
// in userTableB is 0; the administrator's adminTable byte is 1.
INSTANTIATE_TEST_SUITE_P(
    Actions, EventEntryTest,
    ::testing::Values(
        // Anna (2222#) arms partitions 1 and 2 at the keypad: 2/1, one entry each.
        EntryCase{"keypadArming",
                  request(keypad({2, 0xDD, 0xDD})),
                  {kPendingE0, 0x45, 0x12, 0x21, 0x08, 0x01, 1, 0x00},
                  2},
        EntryCase{"keypadDisarming",
                  request(keypad({2, 0xDD, 0xDD}), [](EventPanel& p) { p.state.arm(2); }),
                  {kPendingE0, 0x45, 0x12, 0x21, 0x0C, 0x01, 1, 0x00},
                  2},
        // The administrator (1111) from Tolvex: 2/15 with his check bits.
        EntryCase{"remoteArming",
                  request(control(0x70, {0x11, 0x11}, 3, 1)),
                  {kPendingE0, 0x45, 0x12, 0x21, 0x10, 0x0F, 241, 0x01},
                  1},
        EntryCase{"remoteDisarming",
                  request(control(0x71, {0x11, 0x11}, 3), [](EventPanel& p) { p.state.arm(3, 2); }),
                  {kPendingE0, 0x45, 0x12, 0x21, 0x14, 0x0F, 241, 0x01},
                  2},
        EntryCase{"refusedCommandWritesNothing",
                  request(control(0x70, {0x33, 0x33}, 3, 1)),
                  {kPendingE0, 0xA5, 0x12, 0x21, 0x02, 0x6D, 0, 0},
                  0},
        // Zone 2's alarm, then Anna's clearing and the alarm's end.
        EntryCase{"keypadClearing",
                  request(keypad({3, 0xDD, 0xDD}), [](EventPanel& p) { p.state.alarm(2); }),
                  {kPendingE0, 0x05, 0x12, 0x21, 0x04, 0x01, 2, 0x00},
                  3},
        // The console acts as the service user: night arming 2/2.
        EntryCase{
            "consoleNightArming", lines({"arm 1 2"}), {kPendingE0, 0x45, 0x12, 0x21, 0x00, 0x02, 255, 0}, 1},
        EntryCase{"armingAnArmedPartition",
                  lines({"arm 1", "arm 1"}),
                  {kPendingE0, 0x45, 0x12, 0x21, 0x00, 0x01, 255, 0},
                  1},
        EntryCase{"zoneAlarm", lines({"alarm 4"}), {kPendingE0, 0x05, 0x12, 0x21, 0x00, 0x01, 4, 0}, 1},
        EntryCase{"smokeZoneAlarm", lines({"alarm 7"}), {kPendingE0, 0x05, 0x12, 0x21, 0x00, 0x03, 7, 0}, 1},
        EntryCase{"tamperEnd",
                  lines({"tamper 12", "restore 12"}),
                  {kPendingE0, 0x05, 0x12, 0x21, 0x0C, 0x02, 12, 0},
                  2},
        EntryCase{"bypass", lines({"bypass 10"}), {kPendingE0, 0x65, 0x12, 0x21, 0x08, 0x01, 10, 0}, 1},
        EntryCase{"moduleMains",
                  lines({"trouble mains 1 on"}),
                  {kPendingE0, 0xA5, 0x12, 0x21, 0x00, 0x0C, 130, 0},
                  1},
        EntryCase{"mainsBack",
                  lines({"trouble mainboard 0 7 on", "trouble mainboard 0 7 off"}),
                  {kPendingE0, 0xA5, 0x12, 0x21, 0x04, 0x01, 0, 0},
                  2},
        EntryCase{"keypadTamper",
                  lines({"trouble keypad-tamper 1 on"}),
                  {kPendingE0, 0xA5, 0x12, 0x21, 0x00, 0x08, 194, 0},
                  1},
        EntryCase{"monitoringStation2",
                  lines({"trouble monitoring 3 on"}),
                  {kPendingE0, 0xE5, 0x12, 0x21, 0x00, 0x02, 2, 0},
                  1},
        // Every current trouble ends: one restore each, the module before the main board.
        EntryCase{"troublesClear",
                  lines({"trouble mains 1 on", "trouble mainboard 0 7 on", "troubles clear"}),
                  {kPendingE0, 0xA5, 0x12, 0x21, 0x04, 0x01, 0, 0},
                  4},
        EntryCase{
            "serviceMode", lines({"service on"}), {kPendingE0, 0xC5, 0x12, 0x21, 0x00, 0x01, 255, 0}, 1},
        // Tolvex logging in with Anna's code: remote access, source 2 (Tolvex).
        EntryCase{"login",
                  request(summed(0x60, kAnnaCode, {})),
                  {kPendingE0, 0xC5, 0x12, 0x21, 0x01, 0x9B, 2, 0},
                  1},
        EntryCase{"userDeleted",
                  request(summed('e', kAdminCode, {2})),
                  {kPendingE0, 0xC5, 0x12, 0x21, 0x00, 0x05, 2, 0},
                  1},
        // Clock set by the service user at the new time: 2027-06-15 10:30 is minute 630 = 0x276.
        EntryCase{"clockSet",
                  lines({"events date 2027-06-15 10:30"}),
                  {0xC0 | 0x0C, 0xAF, 0x62, 0x76, 0x00, 0x12, 255, 0},
                  1}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// ----- the new-event notification -----

class NotificationTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(NotificationTest, EachNewEventIsAnnouncedInTheStream)
{
    const bool extended = GetParam();
    PanelHarness h;
    if (extended) {
        h.send({0x6F, 0x66}, true);
        h.timers.advanceBy(1000);
    }
    PanelEventRecorder& recorder = h.panel.requests().recorder();
    PanelEvents& e = h.panel.requests().events();
    // Collects the notifications sent since an output position, telling them from the clock by the
    // body of 13 bytes, and also demands that the stream parses without failures.
    const auto summaries = [&](qsizetype from) {
        std::vector<ScanResult> found;
        const StreamReader reader = h.read(from, extended);
        EXPECT_EQ(reader.failures(), 0u);
        for (const auto& r : reader.messages())
            if (r.message.command() == 26 && r.bodyLength == 13) found.push_back(r);
        return found;
    };

    qsizetype mark = h.out.size();
    ASSERT_EQ(applyPanelCommand(h.panel.state(), u"arm 1", &recorder).outcome, Outcome::applied);
    const EventEntry armed = e.entry(e.newest());
    h.timers.advanceBy(1000);
    const auto found = summaries(mark);
    ASSERT_EQ(found.size(), 1u);
    const LinkMessage& m = found[0].message;
    const PanelEvents::BlockPlace place = e.placeOf(e.newest());
    EXPECT_EQ(m.byte(1), place.segment);
    // The restart entry takes slot 0x4000, so the arming lies at 0x4008, sent low byte first.
    EXPECT_EQ(m.byte(2), 0x08);
    EXPECT_EQ(m.byte(3), 0x40);
    EXPECT_EQ(m.byte(4), 0x20);
    EXPECT_EQ(m.byte(5), 0x26);
    // Both sides are 2: 0x26 ends in binary 10, and the top two bits of E0 hold 2026 % 4.
    EXPECT_EQ(m.byte(5) & 0x03, armed[0] >> 6) << "the year count the reader takes";
    EXPECT_EQ(bytes(m.bytes().subspan(6, 8)), bytes(armed));
    EXPECT_EQ(headFromNotification(m, e), e.head());
    EXPECT_EQ(routeFor(26, {.bodyLength = found[0].bodyLength,
                            .state = LinkState::Success,
                            .eventReaderTakesSummaries = true}),
              LinkRoute::EventReader);

    ASSERT_EQ(applyPanelCommand(h.panel.state(), u"events notify off", &recorder).outcome, Outcome::applied);
    // Moved forward before the disarming, so that the notification of the arming is not found
    // again.
    mark = h.out.size();
    ASSERT_EQ(applyPanelCommand(h.panel.state(), u"disarm 1", &recorder).outcome, Outcome::applied);
    h.timers.advanceBy(1000);
    EXPECT_TRUE(summaries(mark).empty());
}

INSTANTIATE_TEST_SUITE_P(Framings, NotificationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "extended" : "basic");
                         });

// The announced address leads the reader to the head at the segment borders and the ring's end.
TEST(NotificationTest, AnnouncedAddressGivesTheHeadAtSegmentBorders)
{
    EventPanel p(kAltrina128);
    PanelEvents& e = p.events();
    // With the restart entry this fills 2047 slots. The next is 0x4000 + 2047 * 8 = 0x7FF8, the
    // last of segment 2, and the loop then crosses into segment 3.
    ASSERT_TRUE(p.handler.recorder().addHistory(2046));
    for (const std::uint32_t newest : {0x7FF8u, 0x8000u, 0x8008u}) {
        ASSERT_TRUE(p.handler.recorder().addHistory(1));
        ASSERT_EQ(e.newest(), newest);
        EXPECT_EQ(headFromNotification(e.notification(newest), e), e.head()) << std::hex << newest;
    }
    // Writes as many events as there are slots left: from 0x8010 to 0x30000 that is 20478, which
    // puts the newest into the last slot.
    ASSERT_TRUE(p.handler.recorder().addHistory(int((0x30000 - e.head()) / 8)));
    ASSERT_EQ(e.newest(), 0x2FFF8u);
    const LinkMessage last = e.notification(e.newest());
    EXPECT_EQ(last.byte(1), 7);
    EXPECT_EQ(headFromNotification(last, e), 0x4000u);
}

// ----- start-up -----

TEST(EventStartTest, PrefilledWrappedMemoryEndsNowWithoutNotifications)
{
    PanelOptions o;
    o.type = kAltrina24;
    o.eventHistory = 5;
    o.eventRingWrapped = true;
    PanelHarness h(o);
    PanelEvents& e = h.panel.requests().events();
    EXPECT_TRUE(e.wrapped());
    // The restart entry and 5 events take 6 slots; the full round adds 900 more and comes back to
    // the same slot.
    EXPECT_EQ(e.head(), e.start() + 6 * 8);
    // The history is dated backwards so that its last event falls on the present: minute 545 =
    // 0x221 for the newest, 544 = 0x220 for the one before.
    EXPECT_EQ(e.clock(), h.timers.currentDateTime());
    const EventEntry newest = e.entry(e.newest());
    EXPECT_EQ(newest[3], 0x21) << "written at 09:05";
    EXPECT_EQ(e.entry(e.newest() - 8)[3], 0x20) << "a minute before";
    EXPECT_FALSE(statusFinal(newest));
    EXPECT_TRUE(statusFinal(e.entry(e.newest() - 8)));

    // Gives the panel three seconds to send, then reads the output from its very first byte, so an
    // announcement made during start-up would be found too.
    h.timers.advanceBy(3000);
    for (const auto& r : h.read(0, false).messages())
        EXPECT_FALSE(r.message.command() == 26 && r.bodyLength == 13);
}

// ----- the console and the command line -----

struct EventsLine
{
    std::string line;
    Outcome outcome;
    std::string errorMentions; // for errors: the range or form the refusal names
};

class EventsConsoleTest : public ::testing::TestWithParam<EventsLine>
{
};

TEST_P(EventsConsoleTest, AppliedOrRefusedWithoutChange)
{
    const EventsLine& c = GetParam();
    EventPanel p(kAltrina64);
    const std::uint32_t head = p.events().head();
    const QDateTime clock = p.events().clock();
    const PanelCommandResult r = p.console(c.line.c_str());
    EXPECT_EQ(r.outcome, c.outcome) << r.text.toStdString();
    // Accepted lines are checked here for their outcome alone. A refused one must leave the head,
    // the clock and both settings, which are still at their defaults, as they were.
    if (c.outcome == Outcome::error) {
        EXPECT_TRUE(r.text.contains(QString::fromStdString(c.errorMentions))) << r.text.toStdString();
        EXPECT_EQ(p.events().head(), head);
        EXPECT_EQ(p.events().clock(), clock);
        EXPECT_TRUE(p.events().notifications());
        EXPECT_EQ(p.events().pendingDelay(), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EventsConsoleTest,
    ::testing::Values(EventsLine{"events add 12", Outcome::applied, {}},
                      EventsLine{"events wrap", Outcome::applied, {}},
                      EventsLine{"events clear", Outcome::applied, {}},
                      EventsLine{"events date 2028-02-29", Outcome::applied, {}},
                      EventsLine{"events date 2028-02-29 7:05", Outcome::applied, {}},
                      EventsLine{"events notify off", Outcome::applied, {}},
                      EventsLine{"events pending 0", Outcome::applied, {}},
                      EventsLine{"events pending 3600", Outcome::applied, {}},
                      EventsLine{"events add 0", Outcome::error, "1..100000"},
                      EventsLine{"events add 100001", Outcome::error, "1..100000"},
                      EventsLine{"events add many", Outcome::error, "1..100000"},
                      EventsLine{"events add", Outcome::error, "1..100000"},
                      EventsLine{"events wrap 2", Outcome::error, "no arguments"},
                      EventsLine{"events date 2027-02-29", Outcome::error, "YYYY-MM-DD"},
                      EventsLine{"events date 1999-12-31", Outcome::error, "2000..2099"},
                      EventsLine{"events date 2026-01-05 24:00", Outcome::error, "HH:MM"},
                      EventsLine{"events date 2026-01-05 12:00 x", Outcome::error, "HH:MM"},
                      EventsLine{"events pending 3601", Outcome::error, "0..3600"},
                      EventsLine{"events pending -1", Outcome::error, "0..3600"},
                      EventsLine{"events notify maybe", Outcome::error, "on or off"},
                      EventsLine{"events", Outcome::error, "add N"},
                      EventsLine{"events rewind", Outcome::error, "add N"}),
    [](const ::testing::TestParamInfo<EventsLine>& info) {
        std::string n;
        // Test names may hold letters, digits and underscores. Two lines could turn into the same
        // text, so the index is added: "events add 0" becomes events_add_0_8. The cast is needed
        // because isalnum is undefined for negative char values.
        for (const char ch : info.param.line)
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n + "_" + std::to_string(info.index);
    });

TEST(EventsConsoleTest, WhatTheCommandsDo)
{
    EventPanel p(kAltrina64);
    PanelEvents& e = p.events();
    const QDateTime start = e.clock();
    ASSERT_EQ(p.console("events add 12").outcome, Outcome::applied);
    // The 12 events follow the restart entry, so 13 slots are taken.
    EXPECT_EQ(e.head(), e.start() + 13 * 8);
    EXPECT_EQ(e.clock(), start.addSecs(12 * 60)) << "a minute per event";
    ASSERT_EQ(p.console("events date 2028-02-29").outcome, Outcome::applied);
    // A date without a time keeps the time of day: 09:05 plus 12 minutes, so 09:17.
    EXPECT_EQ(e.clock(), QDateTime(QDate(2028, 2, 29), start.addSecs(12 * 60).time()));
    EXPECT_EQ(p.newest()[0] >> 6, 0) << "2028 % 4";
    // With year count 0 a pending E0 is 0x0C; without those two bits it would equal the 0 of an
    // empty slot.
    EXPECT_NE(p.newest()[0], 0) << "a pending entry never reads as empty";
    ASSERT_EQ(p.console("events pending 45").outcome, Outcome::applied);
    EXPECT_EQ(e.pendingDelay(), 45);
    ASSERT_EQ(p.console("events notify off").outcome, Outcome::applied);
    EXPECT_FALSE(e.notifications());
    ASSERT_EQ(p.console("events notify on").outcome, Outcome::applied);
    EXPECT_TRUE(e.notifications());
    // Without an event memory the commands are refused.
    PanelLiveState bare(kAltrina64);
    // No recorder is passed here, unlike in EventPanel::console.
    EXPECT_EQ(applyPanelCommand(bare, u"events add 1").outcome, Outcome::error);
}

TEST(EventsConsoleTest, CommandLineOptionsAndHelp)
{
    const PanelSimParse ok = parsePanelSimArguments(
        {"panelsim", "--events", "12", "--wrap", "--no-event-notify", "--event-pending", "5"});
    ASSERT_TRUE(ok.error.isEmpty()) << ok.error.toStdString();
    EXPECT_EQ(ok.arguments.panel.eventHistory, 12);
    EXPECT_TRUE(ok.arguments.panel.eventRingWrapped);
    EXPECT_FALSE(ok.arguments.panel.eventNotifications);
    EXPECT_EQ(ok.arguments.panel.eventPendingSeconds, 5);
    // Without options the panel starts with no added history, with notifications on and with the
    // 30 s delay that the console test expects of an untouched panel.
    const PanelSimParse defaults = parsePanelSimArguments({"panelsim"});
    EXPECT_EQ(defaults.arguments.panel.eventHistory, 0);
    EXPECT_FALSE(defaults.arguments.panel.eventRingWrapped);
    EXPECT_TRUE(defaults.arguments.panel.eventNotifications);
    EXPECT_EQ(defaults.arguments.panel.eventPendingSeconds, 30);

    // The option accepts 0 events, its default, where the console's "events add" begins at 1. The
    // error has to name the allowed range, also when the value is no number at all.
    for (const auto& [args, mentions] : std::initializer_list<std::pair<QStringList, const char*>>{
             {{"panelsim", "--events", "-1"}, "0..100000"},
             {{"panelsim", "--events", "100001"}, "0..100000"},
             {{"panelsim", "--event-pending", "3601"}, "0..3600"},
             {{"panelsim", "--event-pending", "soon"}, "0..3600"}}) {
        const PanelSimParse bad = parsePanelSimArguments(args);
        EXPECT_TRUE(bad.error.contains(QLatin1String(mentions))) << args.join(' ').toStdString();
    }
    // Ties the help text to the commands and options: dropping or rewording one of these in the
    // help fails here.
    for (const char* named : {"events add N", "events wrap", "events clear", "events date YYYY-MM-DD [HH:MM]",
                              "events notify on|off", "events pending S", "--events", "--wrap",
                              "--no-event-notify", "--event-pending"})
        EXPECT_TRUE(panelSimHelp().contains(QLatin1String(named))) << named;
}
