/*
 * Checks the sending half of the exchange: which record type is asked for next, whether the link
 * state lets a request go, and how the frame is laid out. Each request depends on the previous
 * type, on turn counts and on link state, so calls within a test build on one another, and tables
 * of independent cases make a new OnlineRig for each. pollType sends a request and gives its type,
 * while plain exposes the bytes of a frame. A pending message or a trouble memory clearing takes
 * the place of a record poll.
 */
#include "FakeOnlineLink.h"

#include "ByteText.h"

#include <gtest/gtest.h>

#include <set>

using namespace tolvex;
using namespace tolvex::test;

namespace {

class OnlineRequests : public testing::Test, protected OnlineRig
{
protected:
    // Sends count requests in a row and lists their types. The exchange keeps its place in the
    // order, so a later call goes on from there.
    std::vector<int> polls(int count)
    {
        std::vector<int> types;
        for (int i = 0; i < count; ++i)
            types.push_back(pollType());
        return types;
    }
    // Unscrambles a copy, so the frame stays as it was sent and can still be compared with the
    // traced bytes.
    static Bytes plain(const ModemFrame& frame)
    {
        Bytes bytes(frame.bytes().begin(), frame.bytes().end());
        unscramble(bytes, ProtocolConfig::defaults().scrambler);
        return bytes;
    }
};

struct SequenceCase
{
    const char* name;
    PanelType type;
    const char* firmware;
    bool troublesShown;
    std::vector<int> expected;
};

TEST_F(OnlineRequests, RecordOrderByPanelFirmwareAndTroublesWindow)
{
    // Three status requests, 0x1A, come first, then one chain of records, then status again.
    // Trouble records go between 0x8C and 0x90 while the window is shown. Firmware 103 leaves out
    // 0x8F and 0x8E, and 102 also leaves out 0x8C.
    const std::vector<SequenceCase> cases = {
        {"128, 104, troubles closed",
         kAltrina128,
         "104",
         false,
         {0x1A, 0x1A, 0x1A, 0x8F, 0x84, 0x8C, 0x90, 0x80, 0x81, 0x82, 0x83, 0x1A, 0x1A}},
        {"128, 104, troubles shown",
         kAltrina128,
         "104",
         true,
         {0x1A, 0x1A, 0x1A, 0x8F, 0x84, 0x8C, 0x87, 0x86, 0x88, 0x89, 0x8E, 0x90, 0x80, 0x81, 0x82, 0x83,
          0x1A}},
        {"128, 103: no trouble memory, no 0x8F",
         kAltrina128,
         "103",
         true,
         {0x1A, 0x1A, 0x1A, 0x84, 0x8C, 0x87, 0x86, 0x88, 0x89, 0x90, 0x80, 0x81, 0x82, 0x83, 0x1A}},
        {"128, 102: no arming modes",
         kAltrina128,
         "102",
         false,
         {0x1A, 0x1A, 0x1A, 0x84, 0x90, 0x80, 0x81, 0x82, 0x83, 0x1A}},
        {"24 polls zones 1-32 only",
         kAltrina24,
         "104",
         false,
         {0x1A, 0x1A, 0x1A, 0x8F, 0x84, 0x8C, 0x90, 0x80, 0x1A, 0x1A}},
        {"32 with troubles",
         kAltrina32,
         "104",
         true,
         {0x1A, 0x1A, 0x1A, 0x8F, 0x84, 0x8C, 0x87, 0x86, 0x88, 0x89, 0x8E, 0x90, 0x80, 0x1A}},
        {"64 polls zones 1-64 only",
         kAltrina64,
         "104",
         false,
         {0x1A, 0x1A, 0x1A, 0x8F, 0x84, 0x8C, 0x90, 0x80, 0x81, 0x1A}},
    };
    for (const SequenceCase& c : cases) {
        // A new rig starts each case at the beginning of the order; a shared one would carry over
        // the previous type and the turn count.
        OnlineRig rig;
        rig.model.selectPanelType(c.type);
        rig.link.firmware = QString::fromLatin1(c.firmware);
        rig.link.troublesShown = c.troublesShown;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(rig.pollType());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(OnlineRequests, FullStateChainStartsEverySixteenthStatusTurn)
{
    // Long enough for three chain starts. A round is 8 chain requests and 16 status turns, so
    // starts are 24 apart: 3, 27, 51, and the next would be 75.
    const std::vector<int> types = polls(60);
    std::vector<std::size_t> chainStarts;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == 0x8F) chainStarts.push_back(i);
    }
    // Turns 3, 19 and 35 after the status block; the chain in between is 8 requests long.
    EXPECT_EQ(chainStarts, (std::vector<std::size_t>{3, 27, 51}));
}

TEST_F(OnlineRequests, EachPanelPollsExactlyItsOwnRecords)
{
    const std::set<int> common = {0x1A, 0x8F, 0x84, 0x8C, 0x90, 0x80};
    const std::set<int> troubles = {0x86, 0x87, 0x88, 0x89, 0x8E};
    struct Case
    {
        PanelType type;
        std::set<int> zones;
    };
    const Case cases[] = {
        {kAltrina24, {}}, {kAltrina32, {}}, {kAltrina64, {0x81}}, {kAltrina128, {0x81, 0x82, 0x83}}};
    for (const Case& c : cases) {
        for (const bool shown : {false, true}) {
            OnlineRig rig;
            rig.model.selectPanelType(c.type);
            rig.link.troublesShown = shown;
            std::set<int> got;
            // The longest round, the 128 panel with troubles shown, has 16 status turns and 13
            // records, 29 requests. 200 polls cover it more than six times, so a missing type is
            // really not polled. Comparing whole sets also catches types that the panel should not
            // be asked for.
            for (int i = 0; i < 200; ++i)
                got.insert(rig.pollType());
            std::set<int> expected = common;
            expected.insert(c.zones.begin(), c.zones.end());
            if (shown) expected.insert(troubles.begin(), troubles.end());
            EXPECT_EQ(got, expected) << "type " << int(c.type) << " troubles " << shown;
        }
    }
}

TEST_F(OnlineRequests, SuccessorOfSkippedAndUnknownTypes)
{
    // Unknown types fall back to the status request, and so does 0, the value before the first
    // poll. With the troubles window closed, 0x87 jumps straight to 0x90 and skips the rest of the
    // trouble records.
    const std::pair<int, int> cases[] = {
        {0x00, 0x1A}, {0x85, 0x1A}, {0xFF, 0x1A}, {0x8F, 0x84},
        {0x87, 0x90}, {0x8E, 0x90}, {0x90, 0x80}, {0x83, 0x1A},
    };
    for (const auto& [previous, next] : cases)
        EXPECT_EQ(exchange.nextOnlineType(static_cast<std::uint16_t>(previous)), next)
            << std::hex << previous;
}

TEST_F(OnlineRequests, LinkStateDecidesWhetherAndInWhichStateTheRequestGoes)
{
    struct Case
    {
        int state;
        bool identified;
        bool pending;
        bool sent;
        int stateAfter;
    };
    // States 1, 2 and 5 send and end in 5; 6, 9, 11, 12 and 13 send and stay as they are. The
    // others hold the request back, but a waiting message overrides that: states 3 and 10 then
    // send and move to 5.
    const Case cases[] = {
        {1, true, false, true, 5},
        {2, true, false, true, 5},
        {5, true, false, true, 5},
        {6, true, false, true, 6},
        {9, true, false, true, 9},
        {11, true, false, true, 11},
        {12, true, false, true, 12},
        {13, true, false, true, 13},
        {0, true, false, false, 0},
        {3, true, false, false, 3},
        {4, true, false, false, 4},
        {7, true, false, false, 7},
        {8, true, false, false, 8},
        {10, true, false, false, 10},
        {14, true, false, false, 14},
        {3, true, true, true, 5},
        {10, true, true, true, 5},
        {4, false, false, true, 5}, // the identification request is pending then
    };
    for (const Case& c : cases) {
        OnlineRig rig;
        rig.link.state = c.state;
        rig.link.identified = c.identified;
        if (c.pending) rig.link.pending = LinkMessage::fromBytes(Bytes{0x43, 0x66});
        rig.link.buffer = {1, 2, 3};
        const ModemFrame frame = rig.exchange.buildOnlineRequest();
        EXPECT_EQ(!frame.empty(), c.sent) << "state " << c.state;
        EXPECT_EQ(rig.link.sent.size(), c.sent ? 1U : 0U) << "state " << c.state;
        EXPECT_EQ(rig.link.state, c.stateAfter) << "state " << c.state;
        // The answer to an unsent request must not be lost from the buffer.
        EXPECT_EQ(rig.link.buffer.empty(), c.sent) << "state " << c.state;
    }
}

TEST_F(OnlineRequests, PollFrameCarriesTypeSeedAndIdentifier)
{
    // Only the last three of the five identifier bytes, A1 B2 C3, are expected in the frame.
    ASSERT_TRUE(model.setHexField(model.layout().computerIdentifier, u"0102A1B2C3"));
    timers.advanceBy(0x1234);
    link.buffer = {0x01, 0x01, 'o'};
    const ModemFrame frame = exchange.buildOnlineRequest();
    // The buffer must be emptied before sending; the other way round, an answer that came quickly
    // could be wiped.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"clear", "send"}));
    ASSERT_EQ(frame.size, 12U);
    // The seed is the low byte of the clock, 0x34 from 0x1234. It reads the same before and after
    // unscrambling, so it travels in clear.
    EXPECT_EQ(frame.buffer[4], 0x34);
    const Bytes bytes = plain(frame);
    // Byte 5 is the length of the carried message and byte 6 the record type. The checksum in byte
    // 10 is compared with itself here, so modemXorOk is what really checks it.
    EXPECT_EQ(bytes, (Bytes{0x01, 0x01, 'O', 'L', 0x34, 0x00, 0x1A, 0xA1, 0xB2, 0xC3, bytes[10], 0xFF}));
    EXPECT_TRUE(modemXorOk(bytes));
    EXPECT_EQ(link.logs, QStringList{QStringLiteral("ONLINE: 00/1A?")});
    EXPECT_EQ(exchange.previousType(), 0x1A);
}

TEST_F(OnlineRequests, PendingKeypadMessageIsCarriedOnceWithoutAdvancingTheRecordOrder)
{
    link.pending = LinkMessage::fromBytes(Bytes{0x43, 0x66});
    const Bytes bytes = plain(exchange.buildOnlineRequest());
    // The 12 bytes of an empty poll plus two carried ones. Type 0 in byte 6 means no record is
    // requested, so the previous type stays 0 and the next poll is still the first 0x1A. The log
    // gives the carried length and first byte, 02/43, in place of 00 and a record type.
    ASSERT_EQ(bytes.size(), 14U);
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[10], 0x43);
    EXPECT_EQ(bytes[11], 0x66);
    EXPECT_TRUE(modemXorOk(bytes));
    EXPECT_FALSE(link.pending.has_value());
    EXPECT_EQ(exchange.previousType(), 0);
    EXPECT_EQ(link.logs, QStringList{QStringLiteral("ONLINE: 02/43?")});
    EXPECT_EQ(pollType(), 0x1A);
}

TEST_F(OnlineRequests, UnidentifiedPanelIsAskedForItsIdentificationInsteadOfPending)
{
    link.identified = false;
    link.pending = LinkMessage::fromBytes(Bytes{0x43, 0x66});
    link.clearCounter = 1;
    const Bytes bytes = plain(exchange.buildOnlineRequest());
    // 12 + 1 bytes: the single carried byte, 9, is the identification request, not the two-byte
    // message that was waiting.
    ASSERT_EQ(bytes.size(), 13U);
    EXPECT_EQ(bytes[10], 9);
    EXPECT_EQ(link.clearCounter, 1) << "the clearing waits while a keypad message is carried";
}

TEST_F(OnlineRequests, AdministratorPollIsTracedWithItsBytes)
{
    // Uses up the three status turns, so that the next request is the 0x8F poll.
    polls(3);
    link.logs.clear();
    const ModemFrame frame = exchange.buildOnlineRequest();
    ASSERT_EQ(plain(frame)[6], 0x8F);
    // The second trace line dumps the frame as sent, still scrambled, which is why it is built
    // from the frame and not from plain.
    EXPECT_EQ(link.logs,
              (QStringList{QStringLiteral("ONLINE: 00/8F?"),
                           QStringLiteral("ONLINE: ") + hexDump(frame.bytes()) + QStringLiteral("  ?")}));
}

TEST_F(OnlineRequests, TroubleMemoryClearingRidesEveryFifthPollUntilTheTwentyFifth)
{
    // A counter of 1 starts the clearing. It goes up with each poll and carries the message at 1,
    // 6, 11, 16 and 21, which are loop turns 0, 5, 10, 15 and 20. After 25 it returns to 0, and
    // the remaining polls show that nothing more is carried.
    link.clearCounter = 1;
    std::vector<int> carriedAt;
    for (int i = 0; i < 32; ++i) {
        const Bytes bytes = plain(exchange.buildOnlineRequest());
        if (bytes[5] != 0) {
            EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.end() - 2),
                      Bytes(link.clearMessage.bytes().begin(), link.clearMessage.bytes().end()));
            carriedAt.push_back(i);
        }
    }
    EXPECT_EQ(carriedAt, (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(link.clearCounter, 0);
    EXPECT_TRUE(link.logs.contains(QStringLiteral("--> ClrMT 1")));
    EXPECT_TRUE(link.logs.contains(QStringLiteral("--> ClrMT 21")));
    // 0B/48 stands for 11 carried bytes, the first of them 0x48.
    EXPECT_EQ(link.logs.filter(QStringLiteral("ONLINE: 0B/48?")).size(), 5);
    // Each clearing request is also traced with its frame bytes.
    EXPECT_EQ(link.logs.filter(QStringLiteral("  ?")).size(), 5 + 1 /* one 0x8F poll */);
}

} // namespace
