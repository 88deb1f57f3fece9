/*
 * Checks where the sections of a trouble image lie for each panel type and which text line a set
 * bit produces. The geometry tests compare sizes and offsets taken from the panel layout. The line
 * tests set chosen bits in an otherwise zero image, hand it to troubleLines with the fixture's
 * model and compare the result as whole strings. Names, module types and the expander slots in the
 * model decide part of the wording, so they have to be set before the lines are built.
 */
#include "AlarmModelFixture.h"
#include "PanelTexts.h"
#include "TroubleImage.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using test::AlarmModelFixture;

TEST(TroubleGeometry, SectionsFillTheBytesThePanelSends)
{
    struct Case
    {
        PanelType type;
        std::size_t size;
        int z, m, w, s;
    };
    // The sizes agree with 4z + 10m + w + 3s + 11, the 11 being five keypad bytes and six bytes
    // for the main and synoptic boards. For the 128 that is 64 + 80 + 2 + 42 + 11 = 199.
    for (const Case c : {Case{kAltrina128, 199, 16, 8, 2, 14}, Case{kAltrina64, 142, 8, 8, 1, 6},
                         Case{kAltrina32, 77, 4, 4, 1, 3}, Case{kAltrina24, 74, 4, 4, 1, 2}}) {
        const TroubleGeometry g(panelLayout(c.type));
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(g.sectionsSize(), c.size);
        EXPECT_EQ(g.zoneBytes(), c.z);
        EXPECT_EQ(g.moduleBytes(), c.m);
        EXPECT_EQ(g.wirelessBytes(), c.w);
        EXPECT_EQ(g.slotBytes(), c.s);
        // The sections follow one another: the keypads' five bytes end where the restarts begin.
        EXPECT_EQ(g.offset(trouble::ModuleRestart) - g.offset(trouble::Keypads), 5U);
        // Four zone sections and nine module sections come before this one, so on the 128 it
        // starts at 64 + 72 = 136.
        EXPECT_EQ(g.offset(trouble::WirelessExpander), std::size_t(4 * c.z + 9 * c.m));
    }
}

TEST(TroubleGeometry, FillNeverRunsIntoTheNextSection)
{
    // The smallest panel has 4 bytes in a module section, so the 40 source bytes would run far
    // over the neighbours if fill did not cut them.
    const TroubleGeometry g(panelLayout(kAltrina24));
    TroubleImage image{};
    const std::array<std::uint8_t, 40> ones = [] {
        std::array<std::uint8_t, 40> a{};
        a.fill(0xFF);
        return a;
    }();
    g.fill(image, trouble::ModuleMains, ones);
    // The byte before the section and the first byte after it must both stay zero.
    EXPECT_EQ(image[g.offset(trouble::ModuleMains) - 1], 0);
    EXPECT_EQ(image[g.offset(trouble::ModuleBattery)], 0);
    // A short source fills only what it has.
    g.fill(image, trouble::ModuleBattery, std::span(ones).first(1));
    EXPECT_EQ(image[g.offset(trouble::ModuleBattery)], 0xFF);
    EXPECT_EQ(image[g.offset(trouble::ModuleBattery) + 1], 0);
}

// One bit of one section of a 128, and the exact line it gives.
struct LineCase
{
    int section;
    int bit;
    const char16_t* line;
};

TEST(TroubleLines, EverySectionNamesItsItemExactly)
{
    AlarmModelFixture f;
    const PanelLayout& l = f.model.layout();
    f.model.image()[l.zoneType + 4] = 9;  // zone 5: 24h tamper
    f.model.image()[l.zoneType + 11] = 5; // zone 12: plain
    // Slot 0 gets expander 3 (Radio) and slot 1 expander 0, deliberately not in address order, so
    // a line that took the slot for the address would name the wrong module.
    f.useSlot(0, 3);
    f.useSlot(1, 0);
    f.nameZone(17, u"Okno");
    // Bits count from 0 within a section, so zone bit 4 is zone 5. Wireless detectors take eight
    // bits per slot from zone 17 on: bit 8 is slot 1 and zone 25, which has no name here. The
    // keypad section has one byte per kind of trouble, hence bits 0, 8, 16, 24 and 32 for the same
    // keypad 0. Battery bit 6 gets its own wording because address 6 is a card reader module.
    const LineCase cases[] = {
        {trouble::ZoneTamper, 4, u"Sabotaż wejścia  5: Kuchnia"},
        {trouble::ZoneTooLong, 11, u"Zbyt długie narusz. czujki:12 - Salon"},
        {trouble::ZoneNoViolation, 4, u"Brak naruszeń czujki:5 - Kuchnia"},
        {trouble::ZoneLineType, 4, u"Sabotaż  Wejście5: Kuchnia (24h sabotażowa)"},
        {trouble::ZoneLineType, 11, u"Wejście 12: Salon  - AWARIA - typ linii: Zwykła"},
        {trouble::ModuleAbsent, 0, u"Brak obecności modułu : Ekspander A"},
        {trouble::ModuleVerification, 0, u"Błąd weryfikacji modułu : Ekspander A"},
        {trouble::ModuleTamper, 0, u"Sabotaż   modułu : Ekspander A"},
        {trouble::ModuleMains, 0, u"Brak zasilania AC modułu Ekspander A"},
        {trouble::ModuleBattery, 0, u"Nienaładowany akumulator modułu Ekspander A"},
        {trouble::ModuleBattery, 6, u"Przeciążenie zasilania czytników   modułu : Czytnik"},
        {trouble::ModuleNoBattery, 0, u"Brak akumulatora modułu Ekspander A"},
        {trouble::HeadA, 6, u"Awaria głowicy A: Czytnik"},
        {trouble::HeadB, 6, u"Awaria głowicy B: Czytnik"},
        {trouble::ModuleSupplyOutput, 0, u"Awaria wyjścia zas. modułu Ekspander A"},
        {trouble::WirelessExpander, 0, u"Zagłuszanie modułu Radio"},
        {trouble::WirelessExpander, 1, u"Brak komunikacji z czujkami modułu : Ekspander A"},
        {trouble::WirelessDetectorBattery, 0, u"Awaria baterii czujki: 17: Okno, moduł: Radio"},
        {trouble::WirelessDetectorLost, 8, u"Brak komunikacji z czujką: 25: , moduł: Ekspander A"},
        {trouble::WirelessOutputLost, 0, u"Brak komunikacji z wyjściem: 17: Okno, moduł: Radio"},
        {trouble::Keypads, 0, u"Sabotaż LCD:  0 Hol"},
        {trouble::Keypads, 8, u"Brak obecności LCD:  0 Hol"},
        {trouble::Keypads, 16, u"Błąd weryfikacji LCD:  0 Hol"},
        {trouble::Keypads, 24, u"Brak sieci LAN  modułu :  Hol"},
        {trouble::Keypads, 32, u"Restart modułu LCD:  0 Hol"},
        {trouble::ModuleRestart, 0, u"Restart modułu Ekspander A"},
    };
    const TroubleGeometry g(l);
    for (const LineCase& c : cases) {
        TroubleImage image{};
        // Bit 11, for example, becomes value 0x08 in byte 1 of the section.
        image[g.offset(c.section) + static_cast<std::size_t>(c.bit / 8)] = static_cast<std::uint8_t>(1U << (c.bit % 8));
        EXPECT_EQ(troubleLines(image, f.model, {}), QStringList{QString::fromUtf16(c.line)}) << c.section << "/" << c.bit;
    }
}

TEST(TroubleLines, BoardsStatusBytesAndPrefix)
{
    AlarmModelFixture f;
    const TroubleGeometry g(f.model.layout());
    TroubleImage image{};
    // The byte within the boards' sections gives the text group and the bit gives the entry, as
    // the two troubleText calls below expect.
    image[g.offset(trouble::MainBoard) + 1] = 0x01;      // group 1, bit 0
    image[g.offset(trouble::SynopticBoards) + 2] = 0x08; // group 5, board 3
    image[trouble::kMonitoringStatus] = 0x0A;           // bits 1 and 3
    image[trouble::kInitErrorStatus] = 0x04;            // address 2
    const QStringList lines = troubleLines(image, f.model, {}, QStringLiteral("PAMIĘĆ: "));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("PAMIĘĆ: ") + troubleText(1, 0));
    EXPECT_EQ(lines[1], QStringLiteral("PAMIĘĆ: ") + troubleText(5, 3));
    // Bits 1 and 3 both concern station 2 and differ in the transmission path, so one status byte
    // gives two lines.
    EXPECT_EQ(lines[2], QStringLiteral("PAMIĘĆ: Awaria monit. Lanbo - Stacja Monitorująca 2"));
    EXPECT_EQ(lines[3], QStringLiteral("PAMIĘĆ: Awaria monit. GSM/MODEM - Stacja Monitorująca 2"));
    EXPECT_EQ(lines[4], QStringLiteral("PAMIĘĆ: Błąd inicjowania LCD/Lanbo, adres: 2"));
}

TEST(TroubleLines, BatteryOfAnAddressWithoutModuleIsNotListed)
{
    AlarmModelFixture f;
    const TroubleGeometry g(f.model.layout());
    TroubleImage image{};
    // The fixture gives module types to addresses 0, 3 and 6 only, so bit 1 points at an address
    // with none.
    image[g.offset(trouble::ModuleBattery)] = 0x02; // address 1: no module type
    image[g.offset(trouble::ModuleMains)] = 0x02;   // the other sections list it anyway
    EXPECT_EQ(troubleLines(image, f.model, {}), QStringList{QStringLiteral("Brak zasilania AC modułu ")});
}

TEST(TroubleLines, WirelessZonesOfASmallPanelFollowItsEightFirstZones)
{
    AlarmModelFixture f(kAltrina24);
    // With the Radio expander in slot 0, the first two detector bits of this panel fall on zones 9
    // and 10, where the 128 starts at zone 17.
    f.useSlot(0, 3);
    f.nameZone(9, u"Garaż");
    const TroubleGeometry g(f.model.layout());
    TroubleImage image{};
    image[g.offset(trouble::WirelessDetectorBattery)] = 0x03;
    const QStringList lines = troubleLines(image, f.model, {});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Awaria baterii czujki: 9: Garaż, moduł: Radio"));
    // Only the start is compared, as zone 10 gets no name in this test.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Awaria baterii czujki: 10: ")));
}

TEST(TroubleLines, JammingLevelAsPercent)
{
    struct Case
    {
        std::uint8_t level;
        const char16_t* line;
    };
    AlarmModelFixture f;
    f.useSlot(2, 3);
    const TroubleGeometry g(f.model.layout());
    TroubleImage image{};
    image[g.offset(trouble::WirelessExpander)] = 0x04; // slot 2
    // The expected values fit a straight line from level 20 (0%) to 60 (100%): 40 gives (40 - 20)
    // / 40 = 50%. Level 10 is held at 0% and 200 at 100%, while level 0 leaves the percentage out
    // altogether.
    for (const Case c : {Case{40, u"Zagłuszanie modułu Radio, poziom: 50%"}, Case{10, u"Zagłuszanie modułu Radio, poziom: 0%"},
                         Case{200, u"Zagłuszanie modułu Radio, poziom: 100%"}, Case{0, u"Zagłuszanie modułu Radio"},
                         Case{60, u"Zagłuszanie modułu Radio, poziom: 100%"}, Case{20, u"Zagłuszanie modułu Radio, poziom: 0%"}}) {
        JammingLevels jamming{};
        // Levels are indexed by slot, not by expander address: Radio has address 3 but sits in
        // slot 2.
        jamming[2] = c.level;
        EXPECT_EQ(troubleLines(image, f.model, jamming), QStringList{QString::fromUtf16(c.line)}) << int(c.level);
    }
    // A slot that holds no expander lists nothing.
    image[g.offset(trouble::WirelessExpander)] = 0x08;
    EXPECT_TRUE(troubleLines(image, f.model, {}).isEmpty());
}

} // namespace
} // namespace tolvex
