/*
 * Drives the trouble monitor with hand-built messages and modem records and checks the images it
 * fills, the lines it lists and the requests it sends. A fake link collects what goes out and
 * exposes its state and response timer, so no panel is needed. Messages carry a check byte and are
 * dropped with a log line when it is wrong; modem records are passed as bare bytes. The current
 * image and the memory image are filled separately and meet in refresh(), which also brings in the
 * zones' live flags. Request tests depend on the number of polls made so far, so each starts with
 * a new monitor.
 */
#include "AlarmModelFixture.h"
#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "TroubleMonitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

using test::AlarmModelFixture;
using test::FakeCommandLink;

// The operator code the host hands out; requests must carry these four bytes unchanged.
constexpr std::array<std::uint8_t, 4> kCode{0x12, 0x34, 0x5F, 0xFF};

// Adds the bytes modulo 256, the check the messages and requests here use; the cast drops the
// carry at each step.
std::uint8_t sum(const std::vector<std::uint8_t>& bytes)
{
    std::uint8_t s = 0;
    for (const std::uint8_t b : bytes)
        s = static_cast<std::uint8_t>(s + b);
    return s;
}

// A trouble message: the code, `dataBytes` data bytes (those given set, the rest 0), optionally a
// status byte, then the check byte (or a wrong one).
LinkMessage troubleMessage(std::uint8_t code, std::size_t dataBytes, std::vector<std::pair<std::size_t, std::uint8_t>> set,
                           std::optional<std::uint8_t> status = std::nullopt, bool goodCheck = true)
{
    std::vector<std::uint8_t> bytes(1 + dataBytes, 0);
    bytes[0] = code;
    // at() throws on a position behind the data, so a mistyped test entry shows up instead of
    // writing outside the message.
    for (const auto& [at, value] : set)
        bytes.at(at) = value;
    if (status) bytes.push_back(*status);
    // The sum runs over code, data and status, so the status has to be in place before it is
    // taken.
    bytes.push_back(static_cast<std::uint8_t>(sum(bytes) + (goodCheck ? 0 : 1)));
    return LinkMessage::fromBytes(bytes);
}

// The model and live state come from the base class and link and log are declared before monitor,
// so whatever the monitor is constructed with exists by then. Keep that order when adding members.
struct MonitorFixture : AlarmModelFixture
{
    FakeCommandLink link;
    DiagnosticsLog log;
    TroubleMonitor monitor{model, live, link, log};
    bool allowed = true;
    bool modem = false;
    int received = 0;

    explicit MonitorFixture(PanelType type = kAltrina128, const char* firmware = "104") : AlarmModelFixture(type)
    {
        link.firmware = QString::fromLatin1(firmware);
        // The host functions read the fixture's members at each call, so a test can change
        // `allowed` or `modem` after the monitor has been set up.
        monitor.setHost(TroubleHost{[] { return kCode; }, [this] { return allowed; }, [this] { return modem; }});
        QObject::connect(&monitor, &TroubleMonitor::troublesReceived, [this] { ++received; });
    }
    // Computed from the layout at each call, so the helpers below fit whichever panel type the
    // fixture was given.
    const TroubleGeometry geometry() const { return TroubleGeometry(model.layout()); }
    std::uint8_t currentAt(int section, std::size_t i = 0) const { return monitor.current()[geometry().offset(section) + i]; }
    std::uint8_t memoryAt(int section, std::size_t i = 0) const { return monitor.memory()[geometry().offset(section) + i]; }
};

TEST(TroubleMessages, EachMessageFillsItsSections)
{
    MonitorFixture f;
    // On the 128 the line types take bytes 1 to 16, then three module sections of 8 bytes start at
    // 17, 25 and 33. The main board starts at 41, and byte 46, the last one, is the third synoptic
    // board byte.
    f.monitor.onTroubleMessage(troubleMessage(84, 46, {{1, 0x01}, {17, 0x02}, {25, 0x04}, {33, 0x08}, {41, 0x10}, {46, 0x20}}));
    EXPECT_EQ(f.currentAt(trouble::ZoneLineType), 0x01);
    EXPECT_EQ(f.currentAt(trouble::ModuleMains), 0x02);
    EXPECT_EQ(f.currentAt(trouble::ModuleBattery), 0x04);
    EXPECT_EQ(f.currentAt(trouble::ModuleNoBattery), 0x08);
    EXPECT_EQ(f.currentAt(trouble::MainBoard), 0x10);
    EXPECT_EQ(f.currentAt(trouble::SynopticBoards, 2), 0x20);

    // Three module sections of 8 bytes are followed by two bytes for the sixteen expander slots,
    // 25 and 26.
    f.monitor.onTroubleMessage(troubleMessage(87, 26, {{1, 1}, {9, 2}, {17, 4}, {25, 8}, {26, 16}}));
    EXPECT_EQ(f.currentAt(trouble::HeadA), 1);
    EXPECT_EQ(f.currentAt(trouble::HeadB), 2);
    EXPECT_EQ(f.currentAt(trouble::ModuleSupplyOutput), 4);
    EXPECT_EQ(f.currentAt(trouble::WirelessExpander, 0), 8);
    EXPECT_EQ(f.currentAt(trouble::WirelessExpander, 1), 16);

    // Four runs of 14 bytes: jamming levels, weak batteries, lost detectors, lost outputs.
    // Positions 14 and 56 test the last byte of the first and the last run.
    f.monitor.onTroubleMessage(troubleMessage(88, 56, {{1, 40}, {14, 7}, {15, 1}, {29, 2}, {43, 4}, {56, 0x80}}));
    EXPECT_EQ(f.monitor.jamming()[0], 40);
    EXPECT_EQ(f.monitor.jamming()[13], 7);
    EXPECT_EQ(f.currentAt(trouble::WirelessDetectorBattery), 1);
    EXPECT_EQ(f.currentAt(trouble::WirelessDetectorLost), 2);
    EXPECT_EQ(f.currentAt(trouble::WirelessOutputLost), 4);
    EXPECT_EQ(f.currentAt(trouble::WirelessOutputLost, 13), 0x80);

    // The keypad bytes do not stand together in this message: absence, verification and network
    // are 17 to 19, but keypad tamper is byte 28, behind the module tamper section.
    f.monitor.onTroubleMessage(troubleMessage(89, 28, {{1, 1}, {9, 2}, {17, 4}, {18, 8}, {19, 16}, {20, 32}, {28, 64}}));
    EXPECT_EQ(f.currentAt(trouble::ModuleAbsent), 1);
    EXPECT_EQ(f.currentAt(trouble::ModuleVerification), 2);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadAbsent), 4);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadVerification), 8);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadNetwork), 16);
    EXPECT_EQ(f.currentAt(trouble::ModuleTamper), 32);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadTamper), 64);

    // The same kinds of section arriving under codes 94 and 91 belong to the memory image. Code 94
    // carries three zone sections of 16 bytes.
    f.monitor.onTroubleMessage(troubleMessage(94, 48, {{1, 1}, {17, 2}, {33, 4}}));
    EXPECT_EQ(f.memoryAt(trouble::ZoneTooLong), 1);
    EXPECT_EQ(f.memoryAt(trouble::ZoneNoViolation), 2);
    EXPECT_EQ(f.memoryAt(trouble::ZoneTamper), 4);
    f.monitor.onTroubleMessage(troubleMessage(91, 26, {{1, 0x40}}));
    EXPECT_EQ(f.memoryAt(trouble::HeadA), 0x40);
    EXPECT_EQ(f.currentAt(trouble::HeadA), 1) << "the memory messages leave the current image alone";
    // One signal for each of the six messages accepted above.
    EXPECT_EQ(f.received, 6);
}

TEST(TroubleMessages, StatusByteOfTheSecondFormCountsFromFirmware104)
{
    for (const char* firmware : {"103", "104"}) {
        MonitorFixture f(kAltrina128, firmware);
        // Firmware 103 still takes the sections of a message with a status byte and ignores only
        // the status, so mains is expected in both runs.
        f.monitor.onTroubleMessage(troubleMessage(84, 46, {{17, 1}}, std::uint8_t{0x05}));
        EXPECT_EQ(f.currentAt(trouble::ModuleMains), 1) << firmware;
        EXPECT_EQ(f.monitor.current()[trouble::kMonitoringStatus], QByteArray(firmware) == "104" ? 0x05 : 0) << firmware;
        // The first form clears it again.
        f.monitor.onTroubleMessage(troubleMessage(84, 46, {}));
        EXPECT_EQ(f.monitor.current()[trouble::kMonitoringStatus], 0);
    }
}

TEST(TroubleMessages, Message89IsShorterBefore104AndHasNoModuleTamper)
{
    MonitorFixture f(kAltrina128, "103");
    // The 19 data bytes are two module sections of 8 and the three keypad bytes, with byte 19 the
    // network one; the check byte is at 20.
    f.monitor.onTroubleMessage(troubleMessage(89, 19, {{1, 1}, {19, 2}}));
    EXPECT_EQ(f.currentAt(trouble::ModuleAbsent), 1);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadNetwork), 2);
    EXPECT_EQ(f.currentAt(trouble::ModuleTamper), 0);
    // The later firmware's form fails the check of the short one and is dropped.
    f.monitor.onTroubleMessage(troubleMessage(89, 28, {{1, 4}}));
    EXPECT_EQ(f.currentAt(trouble::ModuleAbsent), 1);
    EXPECT_EQ(f.log.lastLine(), QStringLiteral("Awarie4 - bad CRC"));
}

TEST(TroubleMessages, BadOrShortMessagesAreDroppedWithTheirLogLine)
{
    struct Case
    {
        LinkMessage message;
        const char* logged;
    };
    MonitorFixture f;
    // Valid messages first, so that both images hold something a dropped message could spoil.
    f.monitor.onTroubleMessage(troubleMessage(84, 46, {{17, 3}}));
    f.monitor.onTroubleMessage(troubleMessage(90, 46, {{17, 3}}));
    const TroubleImage current = f.monitor.current();
    const TroubleImage memory = f.monitor.memory();
    const int before = f.received;
    // The damaged messages carry 9 where data was accepted or was empty, so a message that is
    // applied despite its check would change an image. Each code has its own log text, including
    // the bare command without data.
    const Case cases[] = {
        {troubleMessage(84, 46, {{17, 9}}, std::nullopt, false), "Awarie - bad CRC"},
        {troubleMessage(87, 26, {{1, 9}}, std::nullopt, false), "Awarie2 - bad CRC"},
        {troubleMessage(88, 56, {{15, 9}}, std::nullopt, false), "Awarie3 - bad CRC"},
        {troubleMessage(89, 28, {{1, 9}}, std::nullopt, false), "Awarie4 - bad CRC"},
        {troubleMessage(90, 46, {{17, 9}}, std::nullopt, false), "Pam.Awr.1 - bad CRC"},
        {troubleMessage(91, 26, {{1, 9}}, std::nullopt, false), "Pam.Awr.2 - bad CRC"},
        {troubleMessage(92, 56, {{15, 9}}, std::nullopt, false), "Pam.Awr.3 - bad CRC"},
        {troubleMessage(93, 28, {{1, 9}}, std::nullopt, false), "Pam.Awr.4 - bad CRC"},
        {troubleMessage(94, 48, {{1, 9}}, std::nullopt, false), "Pam.Awr.5 - bad CRC"},
        // Cut short: the check byte is missing altogether.
        {LinkMessage::fromBytes(std::vector<std::uint8_t>{84, 0, 0}), "Awarie - bad CRC"},
        {LinkMessage(94), "Pam.Awr.5 - bad CRC"},
    };
    for (const Case& c : cases) {
        f.log.clear();
        f.monitor.onTroubleMessage(c.message);
        EXPECT_EQ(f.log.lastLine(), QString::fromLatin1(c.logged)) << int(c.message.command());
    }
    EXPECT_EQ(f.monitor.current(), current);
    EXPECT_EQ(f.monitor.memory(), memory);
    // A dropped message must not announce new troubles either.
    EXPECT_EQ(f.received, before);
}

TEST(TroubleMessages, Message72WithE2EmptiesTheMemoryAndEndsClearing)
{
    MonitorFixture f;
    f.monitor.onTroubleMessage(troubleMessage(90, 46, {{17, 3}}));
    f.monitor.startClearing();
    // Only the value 0xE2 counts as the confirmation; with 0x11 the memory stays as it was.
    f.monitor.onTroubleMessage(LinkMessage::fromBytes(std::vector<std::uint8_t>{72, 0x11}));
    EXPECT_EQ(f.memoryAt(trouble::ModuleMains), 3) << "another byte clears nothing";
    f.monitor.onTroubleMessage(LinkMessage::fromBytes(std::vector<std::uint8_t>{72, 0xE2}));
    EXPECT_EQ(f.monitor.memory(), TroubleImage{});
    // Zero means no clearing is pending, so later polls send no further clearing request.
    EXPECT_EQ(f.monitor.clearingCounter(), 0);
}

TEST(TroubleRecords, ModemRecordsFillTheirSections)
{
    // The 64 has 8 bytes in zone and module sections, and with firmware 101 the records are also
    // read in their older form.
    MonitorFixture f(kAltrina64, "101");
    std::vector<std::uint8_t> r87(44, 0);
    r87[0] = 1;
    r87[16] = 2;
    // The last of the 44 bytes: three main board bytes stand before it at 40 to 42, so this is the
    // first synoptic board byte.
    r87[43] = 0x40;
    f.monitor.onTroubleRecord(0x87, r87);
    EXPECT_EQ(f.currentAt(trouble::ZoneLineType), 1);
    EXPECT_EQ(f.currentAt(trouble::ModuleMains), 2);
    EXPECT_EQ(f.currentAt(trouble::SynopticBoards), 0x40);

    std::vector<std::uint8_t> r86(36, 0);
    r86[8] = 1;
    r86[16] = 2;
    r86[24] = 4;
    r86[32] = 8;
    // Set on purpose in a byte that must not be taken as the keypads' network byte with this
    // firmware.
    r86[35] = 16;
    f.monitor.onTroubleRecord(0x86, r86);
    EXPECT_EQ(f.currentAt(trouble::ModuleTamper), 1);
    EXPECT_EQ(f.currentAt(trouble::ModuleAbsent), 2);
    EXPECT_EQ(f.currentAt(trouble::ModuleVerification), 4);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadTamper), 8);
    EXPECT_EQ(f.currentAt(trouble::Keypads, trouble::KeypadNetwork), 0) << "firmware before 102 has no network byte";

    std::vector<std::uint8_t> r88(27, 0);
    r88[24] = 1;
    // The status byte ends this record, behind three module sections and the expander slots.
    r88[26] = 2;
    f.monitor.onTroubleRecord(0x88, r88);
    EXPECT_EQ(f.currentAt(trouble::WirelessExpander), 1);
    EXPECT_EQ(f.monitor.current()[trouble::kMonitoringStatus], 2);

    std::vector<std::uint8_t> r89(56, 0);
    // Index 1 is the level of slot 1, as a record has no code byte in front. The runs start at 0,
    // 14, 28 and 42 although this panel's own wireless sections hold only 6 bytes.
    r89[1] = 40;
    r89[14] = 1;
    r89[28] = 2;
    r89[42] = 4;
    f.monitor.onTroubleRecord(0x89, r89);
    EXPECT_EQ(f.monitor.jamming()[1], 40);
    EXPECT_EQ(f.currentAt(trouble::WirelessDetectorBattery), 1);
    EXPECT_EQ(f.currentAt(trouble::WirelessDetectorLost), 2);
    EXPECT_EQ(f.currentAt(trouble::WirelessOutputLost), 4);

    std::vector<std::uint8_t> r8e(142, 0);
    r8e[0] = 0x10;
    // The memory record holds the whole image in one piece. Its last byte is the monitoring status
    // and must not end up in a section.
    r8e[141] = 0x03;
    f.monitor.onTroubleRecord(0x8E, r8e);
    EXPECT_EQ(f.memoryAt(trouble::ZoneTamper), 0x10);
    EXPECT_EQ(f.monitor.memory()[trouble::kMonitoringStatus], 0x03);
    EXPECT_EQ(f.received, 5);

    // Short records fill what they carry and nothing beyond.
    f.monitor.onTroubleRecord(0x86, std::vector<std::uint8_t>(10, 0xFF));
    EXPECT_EQ(f.currentAt(trouble::ModuleTamper), 0xFF);
    EXPECT_EQ(f.currentAt(trouble::ModuleTamper, 2), 0);
    // An empty record leaves the memory as it was rather than clearing it.
    f.monitor.onTroubleRecord(0x8E, {});
    EXPECT_EQ(f.memoryAt(trouble::ZoneTamper), 0x10);
}

TEST(TroubleListing, ZoneSectionsFollowTheLiveStateAndBypassHidesTamper)
{
    MonitorFixture f;
    // Zone 5 has a tamper only, zone 12 a tamper while bypassed and a long violation. Bypass takes
    // away the tamper line and leaves the other one.
    f.live.setZoneFlag(5, ZoneFlag::TamperViolated, true);
    f.live.setZoneFlag(12, ZoneFlag::TamperViolated, true);
    f.live.setZoneFlag(12, ZoneFlag::Bypassed, true);
    f.live.setZoneFlag(12, ZoneFlag::TroubleLongViolation, true);
    const QStringList lines = f.monitor.refresh().lines;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Sabotaż wejścia  5: Kuchnia"),
                                   QStringLiteral("Zbyt długie narusz. czujki:12 - Salon")}));
    // The zone sections are taken anew at each refresh, so a flag that is reset in the live state
    // takes its line with it.
    f.live.setZoneFlag(5, ZoneFlag::TamperViolated, false);
    f.live.setZoneFlag(12, ZoneFlag::TroubleLongViolation, false);
    EXPECT_TRUE(f.monitor.refresh().lines.isEmpty());
}

TEST(TroubleListing, CurrentAndMemoryAreListedOnceSortedAndMemoryNeeds104)
{
    for (const char* firmware : {"103", "104"}) {
        MonitorFixture f(kAltrina128, firmware);
        const bool later = QByteArray(firmware) == "104";
        // Bit 0 of the mains section is set in both images, the battery bit in the memory alone.
        // Mains must therefore be listed once, as a current trouble without the prefix.
        f.monitor.onTroubleMessage(troubleMessage(84, 46, {{17, 1}}, later ? std::optional<std::uint8_t>(0) : std::nullopt));
        f.monitor.onTroubleMessage(troubleMessage(90, 46, {{17, 1}, {25, 1}}, later ? std::optional<std::uint8_t>(0) : std::nullopt));
        const TroubleMonitor::Listing listing = f.monitor.refresh();
        if (later) {
            EXPECT_EQ(listing.lines, (QStringList{QStringLiteral("Brak zasilania AC modułu Ekspander A"),
                                                   QStringLiteral("PAMIĘĆ: Nienaładowany akumulator modułu Ekspander A")}));
            EXPECT_TRUE(listing.memoryHeld);
        } else {
            EXPECT_EQ(listing.lines, QStringList{QStringLiteral("Brak zasilania AC modułu Ekspander A")});
            EXPECT_FALSE(listing.memoryHeld);
        }
        // Holds for both firmware versions, so the removal does not depend on whether the memory
        // is listed.
        EXPECT_EQ(f.memoryAt(trouble::ModuleMains), 0) << "a current trouble leaves the memory";
    }
}

TEST(TroubleRequests, PlainRequestCarriesTheCodeAndEverySixthAsksForMore)
{
    for (const char* firmware : {"103", "104"}) {
        MonitorFixture f(kAltrina128, firmware);
        // Twelve polls cover two rounds of six, which shows that the count starts again after the
        // longer request.
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(f.monitor.pollTroubles());
        ASSERT_EQ(f.link.sent.size(), 12U);
        for (std::size_t i = 0; i < 12; ++i) {
            const std::vector<std::uint8_t> bytes = test::bytesOf(f.link.sent[i]);
            const bool extended = QByteArray(firmware) == "104" && (i == 5 || i == 11);
            std::vector<std::uint8_t> expected{'T', 0x12, 0x34, 0x5F, 0xFF};
            // The extra letter goes in before the check byte, so it is part of the sum. Firmware
            // 103 never gets it, not even on the sixth poll.
            if (extended) expected.push_back('z');
            expected.push_back(sum(expected));
            EXPECT_EQ(bytes, expected) << firmware << " request " << i + 1;
        }
        EXPECT_TRUE(f.link.timerRunning);
        EXPECT_EQ(f.log.lastLine(), QStringLiteral("Awarie ?"));
    }
}

TEST(TroubleRequests, ClearingGoesWithThe1st6th11th16thAnd21stPollThenStops)
{
    MonitorFixture f;
    f.monitor.startClearing();
    std::vector<int> clearing;
    // Thirty polls go past 26, where a sixth clearing would follow in the same rhythm of five.
    for (int poll = 1; poll <= 30; ++poll) {
        f.monitor.pollTroubles();
        // Looks at the last message sent in each poll.
        if (f.link.sent.back().command() == 'H') clearing.push_back(poll);
    }
    EXPECT_EQ(clearing, (std::vector<int>{1, 6, 11, 16, 21}));
    EXPECT_EQ(f.monitor.clearingCounter(), 0);
    // The clearing request has its text between the command letter and the code, and the check
    // byte covers both.
    const std::vector<std::uint8_t> first = test::bytesOf(f.monitor.clearingMessage());
    std::vector<std::uint8_t> expected{'H', 'C', 'l', 'r', 'M', 'T', 0x12, 0x34, 0x5F, 0xFF};
    expected.push_back(sum(expected));
    EXPECT_EQ(first, expected);

    // The panel's answer ends it at once.
    f.monitor.startClearing();
    f.monitor.pollTroubles();
    f.monitor.clearingAnswered();
    // Drops the clearing request already sent, so that the loop below sees only what goes out
    // after the answer.
    f.link.sent.clear();
    for (int poll = 0; poll < 10; ++poll)
        f.monitor.pollTroubles();
    for (const LinkMessage& m : f.link.sent)
        EXPECT_EQ(m.command(), 'T');
}

TEST(TroubleRequests, NothingGoesOutOverTheModemOrBeforeLogin)
{
    // The two conditions are tested one at a time: first the modem with login allowed, then a
    // direct link without login. Either one alone stops the poll, and nothing may reach the link.
    MonitorFixture f;
    f.modem = true;
    EXPECT_FALSE(f.monitor.pollTroubles());
    f.modem = false;
    f.allowed = false;
    EXPECT_FALSE(f.monitor.pollTroubles());
    EXPECT_TRUE(f.link.sent.empty());

    // Over the modem the online exchange carries the clearing on the same turns.
    f.monitor.startClearing();
    std::vector<int> carried;
    // Turns 22 to 27 include 26, the next one in the rhythm, and must carry nothing.
    for (int turn = 1; turn <= 27; ++turn)
        if (f.monitor.nextModemClearing()) carried.push_back(turn);
    EXPECT_EQ(carried, (std::vector<int>{1, 6, 11, 16, 21}));
    // The last carried turn is also the last one logged, so the turns after it leave no line.
    EXPECT_EQ(f.log.lastLine(), QStringLiteral("--> ClrMT 21"));
}

TEST(TroubleRequests, AnAnswerStopsTheResponseTimerOnlyWhenNothingElseIsAwaited)
{
    MonitorFixture f;
    // The poll starts the response timer, which the two answers below then meet in different link
    // states.
    f.monitor.pollTroubles();
    f.link.state = LinkState::BlockRead;
    f.monitor.onTroubleMessage(troubleMessage(87, 26, {}));
    EXPECT_TRUE(f.link.timerRunning) << "a block read's time-out must still repeat it";
    // With no other exchange waiting, the same message stops the timer.
    f.link.state = LinkState::Success;
    f.monitor.onTroubleMessage(troubleMessage(87, 26, {}));
    EXPECT_FALSE(f.link.timerRunning);
}

} // namespace
} // namespace tolvex
