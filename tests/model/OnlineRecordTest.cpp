/*
 * Feeds complete link frames to the exchange and checks where their contents end up: flags in the
 * live state, bytes in the panel image, or calls to handlers that the fixture notes in vectors and
 * counters. A test builds a frame with recordFrame for a typed record or wrappedFrame for a
 * carried message, puts it in the link buffer and runs onOnlineFrame, mostly through receive.
 * Panel type, firmware and login state must be set before that, since they decide how much is
 * accepted and what is sent in reply. Noted calls pile up until a test clears them.
 */
#include "FakeOnlineLink.h"

#include <gtest/gtest.h>

#include <bit>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// Records and carried messages as the exchange decodes them. The panel is taken as identified
// and polling, so each answer also sends the next request; that part is tested elsewhere.
class OnlineRecords : public testing::Test, protected OnlineRig
{
protected:
    OnlineRecords()
    {
        // Counted only so that tests can show the signal stays silent while records are decoded.
        QObject::connect(&live, &LiveState::alarmRefresh, [this](bool, bool) { ++refreshes; });
        exchange.setHandlers({
            .troubleRecord =
                [this](std::uint8_t type, std::span<const std::uint8_t> bytes) {
                    // A span does not own its bytes, so they are copied here; the tests look at
                    // them after the handler has returned.
                    troubles.emplace_back(type, Bytes(bytes.begin(), bytes.end()));
                },
            .troubleMessage = [this](const LinkMessage& m) { routed.emplace_back("trouble", m); },
            .keypadStatus = [this](const KeypadStatusBlock&) { ++statusBlocks; },
            .keypadMessage = [this](const LinkMessage& m) { routed.emplace_back("keypad", m); },
            .keypadOptionP = [this](bool on) { optionP.push_back(on); },
            .terminalModeOn = [this] { ++terminalOn; },
            .userRecord = [this](const LinkMessage& m) { routed.emplace_back("user", m); },
            .commandResult = [this](const LinkMessage& m) { routed.emplace_back("result", m); },
            .identifierRejected = {},
            .diagnosticsPage = [this](DiagnosticsPage page,
                                      const QStringList& lines) { pages.emplace_back(page, lines); },
        });
    }

    // Runs one frame through the exchange as if it had just arrived. ASSERT_TRUE leaves only this
    // helper, so a frame left in the buffer fails the test while the caller's later checks still
    // run.
    void receive(const Bytes& frame)
    {
        link.buffer = frame;
        exchange.onOnlineFrame();
        ASSERT_TRUE(link.buffer.empty());
    }

    // Totals the set flags of all 128 zones. Comparing the total with the flags a test expects
    // exposes bits set on a wrong zone, which checks of single zones would miss.
    int zoneFlagCount() const
    {
        int n = 0;
        for (int z = 1; z <= 128; ++z)
            n += std::popcount(live.zones().flags(z));
        return n;
    }

    int refreshes = 0;
    int statusBlocks = 0;
    int terminalOn = 0;
    std::vector<bool> optionP;
    std::vector<std::pair<std::uint8_t, Bytes>> troubles;
    std::vector<std::pair<std::string, LinkMessage>> routed;
    std::vector<std::pair<DiagnosticsPage, QStringList>> pages;
};

TEST_F(OnlineRecords, ZoneRecordSetsNineFlagsPerZoneInRecordOrder)
{
    live.setZoneFlag(60, ZoneFlag::Alarm, true); // cleared by the record: its bit is 0
    live.setZoneFlag(1, ZoneFlag::Alarm, true);  // another record's zones are not touched
    // Nine bitmaps of four bytes, one bit for each of 32 zones. Record 0x81 covers zones 33 to 64,
    // so item 0 is zone 33. Zone 60 is item 27: bit 3 of byte 11 in the alarm bitmap, left at 0
    // here.
    Bytes payload(36, 0);
    // A different item in each bitmap shows up swapped bitmaps as well as wrong offsets. The last
    // one crosses a byte border: k = 8 gives byte 4 * 8 + 1 = 33, bit 0, which is zone 41.
    for (int k = 0; k < 9; ++k) // bitmap k, item k
        payload[static_cast<std::size_t>(4 * k + k / 8)] = static_cast<std::uint8_t>(1U << (k % 8));
    receive(recordFrame(0x81, payload));
    const ZoneFlag expected[] = {
        ZoneFlag::Violated,    ZoneFlag::TamperViolated,     ZoneFlag::Alarm,
        ZoneFlag::TamperAlarm, ZoneFlag::AlarmMemory,        ZoneFlag::TamperAlarmMemory,
        ZoneFlag::Bypassed,    ZoneFlag::TroubleNoViolation, ZoneFlag::TroubleLongViolation};
    // Compares the whole flag word, so a second flag on the same zone fails too. Each ZoneFlag
    // value is used as a bit number.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(live.zones().flags(33 + k), 1U << static_cast<unsigned>(expected[k])) << "zone " << 33 + k;
    // Nine flags from the record plus the alarm kept on zone 1. A total of 11 would mean that zone
    // 60 was not cleared.
    EXPECT_EQ(zoneFlagCount(), 9 + 1);
    EXPECT_TRUE(live.zone(1, ZoneFlag::Alarm));
    EXPECT_EQ(refreshes, 0) << "records never bring up the alarm window";

    Bytes last(36, 0);
    // Byte 3, bit 7 of the first bitmap is item 31, the last one. Record 0x83 starts at zone 97,
    // so this is zone 128, the upper end of the range.
    last[3] = 0x80;
    receive(recordFrame(0x83, last));
    EXPECT_TRUE(live.zone(128, ZoneFlag::Violated));
}

TEST_F(OnlineRecords, PartitionAndArmingModeRecords)
{
    // Eight bitmaps of four bytes, one bit for each of 32 partitions. Bitmap k supplies flag bit
    // k, and the loop sets it for partition k + 1 only.
    Bytes bitmaps(32, 0);
    for (int k = 0; k < 8; ++k)
        bitmaps[static_cast<std::size_t>(4 * k)] = static_cast<std::uint8_t>(1U << k);
    bitmaps[31] = 0x80; // bitmap 7, partition 32: fire alarm memory
    receive(recordFrame(0x84, bitmaps));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(live.partitions().flags(k + 1), 1U << k) << "partition " << k + 1;
    EXPECT_TRUE(live.partition(32, PartitionFlag::FireAlarmMemory));

    // One mode byte for each of the 32 partitions, then a four-byte bitmap. Byte 35, bit 7 is
    // therefore partition 32 in that bitmap.
    Bytes modes(36, 0);
    modes[0] = 2;
    modes[1] = 3;
    modes[2] = 1;
    modes[3] = 0xFE; // only the low two bits count
    modes[35] = 0x80;
    // Set beforehand so that the zero expected for partition 5 shows the record replacing the old
    // mode instead of adding to it.
    live.setPartitionFlag(5, PartitionFlag::ArmedThirdMode, true);
    receive(recordFrame(0x8C, modes));
    // Masks bits 10 to 12, because partitions 1 to 8 still hold flags from the bitmap record
    // above. Mode 2 gives bit 10, mode 3 gives bit 11, mode 1 gives neither, and the trailing
    // bitmap gives bit 12. 0xFE has low bits 10, so it counts as mode 2.
    const auto modeFlags = [this](int p) { return live.partitions().flags(p) & 0x1C00; };
    EXPECT_EQ(modeFlags(1), 1U << 10);
    EXPECT_EQ(modeFlags(2), 1U << 11);
    EXPECT_EQ(modeFlags(3), 0U);
    EXPECT_EQ(modeFlags(4), 1U << 10);
    EXPECT_EQ(modeFlags(5), 0U);
    EXPECT_EQ(modeFlags(32), 1U << 12);
    // The log shows the bytes as received, so partition 4 appears as FE although only its low two
    // bits are used: 4 + 31 + 1 = 36 bytes.
    EXPECT_TRUE(link.logs.contains(QStringLiteral("Tryb czuwania/al.wer.: 02:03:01:FE:") +
                                   QStringLiteral("00:").repeated(31) + QStringLiteral("80:")));
    EXPECT_EQ(refreshes, 0);
}

TEST_F(OnlineRecords, AdministratorBytesGoToTheImageByPanelSize)
{
    const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const PanelType type : {kAltrina64, kAltrina128}) {
        // Both passes write to the image, so it is emptied each time; otherwise bytes from one
        // panel type could pass for those of the next.
        model.image().fill(0);
        model.selectPanelType(type);
        receive(recordFrame(0x8F, payload));
        const std::uint32_t at = model.layout().adminTable;
        // Reads one byte more than the record holds. The ninth must stay 0, which shows that
        // nothing is written past the eight bytes of the 128 panel, or the four of the 64.
        const Bytes stored(model.image().begin() + at, model.image().begin() + at + 9);
        const Bytes expected =
            type == kAltrina128 ? Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0} : Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0};
        EXPECT_EQ(stored, expected) << "type " << int(type);
    }
}

TEST_F(OnlineRecords, LockOutRecordHoldsOneByteForEachZoneOfThePanel)
{
    model.selectPanelType(kAltrina24);
    model.image()[model.layout().panelOptions] = 0x04;
    model.image()[model.layout().zoneMaskA] = 0x01; // zone 1 level 3
    // Byte n belongs to zone n + 1, so on this panel the last byte, 23, is zone 24.
    Bytes payload(24, 0);
    payload[0] = 0xFF;
    payload[23] = 0xC3; // zone 24, level 0
    receive(recordFrame(0x90, payload));
    // With 0xFF zone 1 gets all four flags, bits 9 to 12. With 0xC3 zone 24 gets only the outer
    // two, bits 9 and 12, which makes six flags over all zones.
    EXPECT_EQ(live.zones().flags(1), 0x1E00U);
    EXPECT_EQ(live.zones().flags(24), (1U << 9) | (1U << 12));
    EXPECT_EQ(zoneFlagCount(), 6);
}

TEST_F(OnlineRecords, TroubleRecordsPassTheirBytesToTheTroublesWindow)
{
    // The handler may get fewer bytes than the record carries. A 0x87 frame of 58 bytes has a
    // payload of 58 - 12 = 46, of which 44 are passed on; 0x8E drops its last byte on all three
    // panels. An empty logPrefix means the log is not checked.
    struct Case
    {
        std::uint8_t type;
        PanelType panel;
        const char* firmware;
        std::size_t frameLength;
        std::size_t passed;
        QString logPrefix;
    };
    const Case cases[] = {
        {0x86, kAltrina128, "104", 48, 36, QStringLiteral("Sab.: ")},
        {0x86, kAltrina128, "101", 47, 35, QStringLiteral("Sab.: ")},
        {0x87, kAltrina128, "104", 58, 44, QStringLiteral("Awarie: ")},
        {0x88, kAltrina128, "104", 39, 27, QStringLiteral("Awarie1: ")},
        {0x89, kAltrina128, "104", 68, 56, QStringLiteral("Awarie2: ")},
        {0x8E, kAltrina24, "104", 90, 77, QString()},
        {0x8E, kAltrina64, "104", 155, 142, QString()},
        {0x8E, kAltrina128, "104", 212, 199, QString()},
    };
    for (const Case& c : cases) {
        troubles.clear();
        link.logs.clear();
        model.selectPanelType(c.panel);
        link.firmware = QString::fromLatin1(c.firmware);
        Bytes payload(c.frameLength - 12);
        // Every byte has its own value, at most 200 in the longest case, so a shifted or wrongly
        // cut copy cannot match by chance.
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i + 1);
        receive(recordFrame(c.type, payload));
        ASSERT_EQ(troubles.size(), 1U) << std::hex << int(c.type);
        EXPECT_EQ(troubles[0].first, c.type);
        EXPECT_EQ(troubles[0].second,
                  Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(c.passed)))
            << std::hex << int(c.type) << " on type " << int(c.panel);
        if (!c.logPrefix.isEmpty()) {
            QString line = c.logPrefix;
            // Rebuilds the log text from the values set above: byte i holds i + 1, written as two
            // upper-case hex digits and a colon. Only the passed bytes are listed.
            for (std::size_t i = 0; i < c.passed; ++i)
                line += QStringLiteral("%1:").arg(i + 1, 2, 16, QLatin1Char('0')).toUpper();
            EXPECT_TRUE(link.logs.contains(line)) << line.toStdString();
        }
    }
}

TEST_F(OnlineRecords, TroubleBytesAlsoFillTheDiagnosticsPages)
{
    model.selectPanelType(kAltrina24);
    // The payload has 78 bytes, of which 77 are used. The 0x7F at index 76 marks the last used
    // byte; the one after it must not appear on the page.
    Bytes memory(78, 0xAB);
    memory[0] = 0x01;
    memory[76] = 0x7F;
    receive(recordFrame(0x8E, memory));
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].first, DiagnosticsPage::ZoneOutputTable);
    const QStringList& lines = pages[0].second;
    // 77 bytes make nine full lines and one of five, after the heading. The last line therefore
    // starts at offset 72 and ends with the marker from index 76.
    ASSERT_EQ(lines.size(), 1 + 10); // 77 bytes, eight to a line
    EXPECT_EQ(lines[0], QStringLiteral("Pamięć awarii: "));
    EXPECT_EQ(lines[1], QStringLiteral("   0: 01 AB AB AB AB AB AB AB "));
    EXPECT_EQ(lines[10], QStringLiteral("  72: AB AB AB AB 7F "));

    pages.clear();
    // This record gives a single line in the same form as its log entry, with 44 of the 46 payload
    // bytes.
    receive(recordFrame(0x87, Bytes(46, 0x05)));
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].first, DiagnosticsPage::RxBuf);
    EXPECT_EQ(pages[0].second, QStringList{QStringLiteral("Awarie: ") + QStringLiteral("05:").repeated(44)});
}

TEST_F(OnlineRecords, RecordsWithoutMeaningChangeNothing)
{
    const PanelImage image = model.image();
    for (const auto& [type, length] :
         std::vector<std::pair<std::uint8_t, std::size_t>>{{0x85, 44}, {0x8A, 76}, {0x42, 12}, {0x00, 12}}) {
        // Lengths in the list are whole frames, 12 bytes longer than their payload. Filling with
        // 0xFF makes a mistaken decode visible, since bits taken from it as flags would be set.
        receive(recordFrame(type, Bytes(length - 12, 0xFF)));
        EXPECT_EQ(zoneFlagCount(), 0) << std::hex << int(type);
        EXPECT_EQ(live.partitions(), PartitionState{}) << std::hex << int(type);
    }
    EXPECT_TRUE(troubles.empty());
    EXPECT_EQ(statusBlocks, 0);
    EXPECT_EQ(model.image(), image);
}

// Carried panel messages -----------------------------------------------------------------------

Bytes filled(std::uint8_t code, std::size_t size)
{
    // Builds a message with distinct bytes, 0x21, 0x22 and so on after the code, so that tests can
    // tell where a copy starts and ends. The size must be at least 1, because the code is written
    // to byte 0.
    Bytes m(size);
    for (std::size_t i = 0; i < size; ++i)
        m[i] = static_cast<std::uint8_t>(0x20 + i);
    m[0] = code;
    return m;
}

TEST_F(OnlineRecords, CarriedMessagesReachTheirOwners)
{
    struct Case
    {
        Bytes message;
        const char* route; // "" when only the pending keypad message changes
        std::size_t size;  // bytes handed on
    };
    // Several messages are longer than what is handed on, to show the cut. In 65 and 117 the
    // header sets the length: 0x63 is 3 characters plus a hold byte (0x40) and a cursor byte
    // (0x20), so 2 + 3 + 1 + 1 = 7 bytes. 0x45 is 5 characters plus hold, so 2 + 5 + 1 = 8, and
    // the trailing z is dropped.
    const Case cases[] = {
        {filled(35, 18), "keypad", 18},
        {{65, 0x63, 'a', 'b', 'c', 0x05, 0x12}, "keypad", 7}, // header: 3 characters, hold, cursor
        {{65, 0x02, 'a', 'b', 'x', 'y'}, "keypad", 4},        // only what the header announces
        {filled(113, 4), "keypad", 4},
        {filled(114, 1), "keypad", 1},
        {filled(115, 34), "keypad", 34},
        {filled(116, 34), "keypad", 34},
        {{117, 0x45, 'a', 'b', 'c', 'd', 'e', 0x07, 'z'}, "keypad", 8}, // 5 characters and a hold
        {filled(118, 7), "keypad", 7},
        {filled(119, 1), "keypad", 1},
        {{120, 153}, "keypad", 2},
        {filled(121, 18), "keypad", 18},
        {filled(123, 17), "keypad", 17},
        {filled(126, 34), "keypad", 34},
        {filled(127, 18), "keypad", 18},
        {{72, 0xE2}, "trouble", 2},
        {filled(110, 4), "result", 4},
        {filled(100, 70), "user", 65},
        {filled(96, 31), "deliver", 31},
        {filled(97, 63), "deliver", 63},
        {filled(98, 30), "deliver", 30},
        {filled(99, 11), "deliver", 11},
        {filled(111, 3), "deliver", 3},
    };
    for (const Case& c : cases) {
        OnlineRecords::routed.clear();
        link.delivered.clear();
        link.buffer = wrappedFrame(c.message);
        exchange.onOnlineFrame();
        const std::string route = c.route;
        LinkMessage got;
        // Delivered messages go to the link itself, not to a handler, so they are looked up in a
        // different place.
        if (route == "deliver") {
            ASSERT_EQ(link.delivered.size(), 1U) << int(c.message[0]);
            EXPECT_EQ(link.delivered[0].second, 0);
            got = link.delivered[0].first;
        } else {
            ASSERT_EQ(routed.size(), 1U) << int(c.message[0]);
            EXPECT_EQ(routed[0].first, route) << int(c.message[0]);
            got = routed[0].second;
        }
        // Compares with the first size bytes of the input, so both a missing byte and an extra one
        // fail.
        EXPECT_EQ(got, LinkMessage::fromBytes(std::span(c.message).first(c.size))) << int(c.message[0]);
    }
}

TEST_F(OnlineRecords, KeypadQueriesAreAnsweredThroughThePendingMessage)
{
    receive(wrappedFrame(filled(32, 30)));
    // The answer goes out with the request sent right after the frame.
    ASSERT_EQ(link.sent.size(), 1U);
    Bytes sent(link.sent[0].bytes().begin(), link.sent[0].bytes().end());
    unscramble(sent, table);
    // In the unscrambled request the carried message starts at byte 10 and ends before the last
    // two bytes, the checksum and the end byte.
    EXPECT_EQ(Bytes(sent.begin() + 10, sent.end() - 2), (Bytes{5, 'f'}));

    link.identified = false; // no request now: the answer stays pending
    link.loggedIn = true;
    receive(wrappedFrame({38}));
    ASSERT_TRUE(link.pending.has_value());
    EXPECT_EQ(*link.pending, LinkMessage::fromBytes(Bytes{'C', 'f'}));
    EXPECT_TRUE(routed.empty());
}

TEST_F(OnlineRecords, IdentificationIsTakenOnlyOnceAndOnlyAfterLogin)
{
    const Bytes identification = {34, '3', '1', '0', '4', '2', '0', '2', '4', '0', '5', '1', '7', '0', 'x'};
    struct Case
    {
        bool identified;
        bool loggedIn;
        bool taken;
    };
    // Both flags are set anew for each case. Only a panel that is logged in but not yet identified
    // has its message taken.
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        routed.clear();
        link.identified = c.identified;
        link.loggedIn = c.loggedIn;
        receive(wrappedFrame(identification));
        ASSERT_EQ(routed.size(), c.taken ? 1U : 0U);
        if (c.taken) {
            EXPECT_EQ(routed[0].second, LinkMessage::fromBytes(std::span(identification).first(15)));
        }
    }
}

TEST_F(OnlineRecords, Message84IsStoredAsTroubleRecord87)
{
    Bytes message = filled(84, 47);
    receive(wrappedFrame(message));
    ASSERT_EQ(troubles.size(), 1U);
    EXPECT_EQ(troubles[0].first, 0x87);
    // The 44 bytes after the message code are kept, as many as from a real 0x87 record. The
    // message has 47 bytes, so its last two are left out.
    EXPECT_EQ(troubles[0].second, Bytes(message.begin() + 1, message.begin() + 45));
    EXPECT_TRUE(link.logs.filter(QStringLiteral("Awar? : 21:22:23:")).size() == 1);
}

TEST_F(OnlineRecords, OptionPAndTerminalModeFollowTheCarriedMessages)
{
    receive(wrappedFrame({112}));
    receive(wrappedFrame({119}));
    receive(wrappedFrame({0x80, 114})); // prefix asking for terminal mode
    receive(wrappedFrame({0x82, 114})); // prefix without it
    // 112 switches the option on; 119 and both 114 messages switch it off, one call for each
    // message.
    EXPECT_EQ(optionP, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(terminalOn, 1);
    // 112 is not routed, so the three entries are 119 and the two 114 messages. The prefix byte is
    // removed first, and the owner sees a plain 114.
    ASSERT_EQ(routed.size(), 3U);
    EXPECT_EQ(routed[1].second, LinkMessage(114));
    EXPECT_EQ(routed[2].second, LinkMessage(114));
}

TEST_F(OnlineRecords, ShortOrUnknownCarriedMessagesAreDropped)
{
    // Several cases sit one byte below a length accepted in CarriedMessagesReachTheirOwners, such
    // as 17 against 18 for code 35 and 64 against 65 for code 100. receive also checks that a
    // dropped message still leaves the buffer empty.
    const Bytes cases[] = {
        filled(96, 30),                   // one byte short of a user list entry
        filled(100, 64),                  // one short of a user record
        filled(115, 30),                  // 115 needs more than 30 carried bytes
        filled(35, 17),  {65, 0x05, 'a'}, // header announces five characters
        filled(84, 44),  {0x80},          // only a prefix
        filled(0, 5),                     // state messages are not carried
        filled(200, 5),
    };
    for (const Bytes& c : cases) {
        receive(wrappedFrame(c));
        EXPECT_TRUE(routed.empty()) << int(c[0]);
        EXPECT_TRUE(link.delivered.empty()) << int(c[0]);
        EXPECT_TRUE(troubles.empty()) << int(c[0]);
        EXPECT_EQ(zoneFlagCount(), 0);
    }
}

} // namespace
