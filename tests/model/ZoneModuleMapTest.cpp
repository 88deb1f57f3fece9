/*
 * Checks which zones exist on each panel type and which module supplies them. Main board zones
 * come first, expander zones follow in groups of eight per slot, and keypad zones come in pairs:
 * right after the main board on type 0, at the end of the zone range on the others. The tests set
 * bytes in the image and compare `zoneExists`, which counts zones from 1, with
 * `buildZoneModuleMap`, whose index is the zone number minus 1. A type must be selected before
 * bytes are set, since the addresses come from the current layout.
 */
#include "SystemModel.h"

#include <gtest/gtest.h>

#include <set>

using namespace tolvex;

namespace {

class ZoneMap : public testing::Test
{
protected:
    void select(PanelType type) { model.selectPanelType(type); }
    void setByte(std::uint32_t address, std::uint8_t value) { model.image()[address] = value; }
    // A slot entry is three bytes: the bus address plus one, with 0 for an unused slot, then a
    // byte left alone here, then a mask with one bit per zone.
    void setExpanderSlot(int slot, std::uint8_t addressPlusOne, std::uint8_t zones)
    {
        const std::uint32_t entry = model.layout().zoneExpanderTable + 3u * static_cast<std::uint32_t>(slot);
        setByte(entry, addressPlusOne);
        setByte(entry + 2, zones);
    }
    // The zones 1..zoneCount that exist, so a test states the whole answer at once.
    std::set<int> existing() const
    {
        std::set<int> zones;
        for (int z = 1; z <= model.layout().zoneCount; ++z) {
            if (model.zoneExists(z)) zones.insert(z);
        }
        return zones;
    }
    // `more` takes single zones outside the run, so an expected set fits in one expression.
    static std::set<int> range(int first, int last, std::set<int> more = {})
    {
        for (int z = first; z <= last; ++z)
            more.insert(z);
        return more;
    }

    SystemModel model;
};

TEST_F(ZoneMap, MainBoardZonesAlwaysExistAndNothingOutsideTheRange)
{
    const struct
    {
        PanelType type;
        int mainboard, zones;
    } cases[] = {{0, 4, 24}, {1, 8, 32}, {2, 16, 64}, {3, 16, 128}};
    for (const auto& c : cases) {
        select(c.type);
        EXPECT_EQ(existing(), range(1, c.mainboard)) << "type " << int(c.type);
        EXPECT_FALSE(model.zoneExists(0));
        EXPECT_FALSE(model.zoneExists(-1));
        EXPECT_FALSE(model.zoneExists(c.zones + 1));
        const auto map = model.buildZoneModuleMap();
        EXPECT_EQ(map[static_cast<std::size_t>(c.mainboard - 1)], SystemModel::kZoneOnMainBoard);
        // The index equals the count of main board zones, which makes it the first zone after
        // them.
        EXPECT_EQ(map[static_cast<std::size_t>(c.mainboard)], SystemModel::kZoneMissing);
    }
}

TEST_F(ZoneMap, Altrina24KeypadZonesFollowTheMainBoard)
{
    select(0);
    const PanelLayout& l = model.layout();
    // Bit k switches zones 5 + 2k and 6 + 2k. On this type the marker is 0xF0 + k, so the first
    // keypad reads 0xF0, while on the other types it reads 0xF1.
    setByte(l.keypadZonesOn, 0x01);
    EXPECT_EQ(existing(), range(1, 6));
    EXPECT_EQ(model.buildZoneModuleMap()[4], 0xF0);
    EXPECT_EQ(model.buildZoneModuleMap()[5], 0xF0);

    setByte(l.keypadZonesOn, 0x02);
    EXPECT_EQ(existing(), range(1, 4, {7, 8}));
    EXPECT_EQ(model.buildZoneModuleMap()[6], 0xF1);

    // The 24's keypad zones are switched only by keypadZonesOn; the end of its zone range holds
    // expander zones, not keypad zones.
    setByte(l.keypadZonesOn, 0xFF);
    setByte(l.keypadZonesOff, 0xFF);
    // Even with eight bits set only two keypads supply zones, 5 to 8; the off bits have no effect
    // on this type.
    EXPECT_EQ(existing(), range(1, 8));
    EXPECT_FALSE(model.keypadZoneInUse(17));
    EXPECT_FALSE(model.keypadZoneInUse(24));
}

TEST_F(ZoneMap, Altrina24ExpanderZonesStartAfterTheKeypadZones)
{
    select(0);
    // Slot 0 starts at zone 9 here. Mask 0x81 has bits 0 and 7, hence zones 9 and 16.
    setExpanderSlot(0, 5 + 1, 0x81); // bus address 5 supplies its first and last zone
    setExpanderSlot(1, 0, 0xFF);     // slot not in use
    EXPECT_EQ(existing(), range(1, 4, {9, 16}));
    const auto map = model.buildZoneModuleMap();
    EXPECT_EQ(map[8], 5);
    EXPECT_EQ(map[15], 5);

    // Slot 1 covers zones 17 to 24, so bit 4 is zone 21. Its map entry is 0, a valid bus address
    // that must not be read as a missing zone.
    setExpanderSlot(1, 1, 0x10); // bus address 0
    EXPECT_TRUE(model.zoneExists(21));
    EXPECT_EQ(model.buildZoneModuleMap()[20], 0);
}

TEST_F(ZoneMap, ExpanderSlotsNeedABusAddressBelow64)
{
    select(3);
    setExpanderSlot(0, 64, 0x01); // bus address 63
    setExpanderSlot(1, 65, 0x01); // bus address 64: no such expander
    setExpanderSlot(2, 0xFF, 0x01);
    EXPECT_EQ(existing(), range(1, 17));
    EXPECT_EQ(model.buildZoneModuleMap()[16], 63);
}

TEST_F(ZoneMap, Altrina128KeypadZonesAreTheLastSixteen)
{
    select(3);
    const PanelLayout& l = model.layout();
    // Bit k stands for zones 113 + 2k and 114 + 2k: bit 7 gives 127 and 128. The marker is 0xF1 +
    // k.
    setByte(l.keypadZonesOn, 0x81); // keypads 1 and 8
    EXPECT_EQ(existing(), range(1, 16, {113, 114, 127, 128}));
    auto map = model.buildZoneModuleMap();
    EXPECT_EQ(map[112], 0xF1);
    EXPECT_EQ(map[113], 0xF1);
    EXPECT_EQ(map[126], 0xF8);
    EXPECT_EQ(map[127], 0xF8);

    // The off table has one bit per keypad zone, counted from 113: zone 114 is bit 1 and zone 128
    // is bit 15, the top bit of the second byte.
    setByte(l.keypadZonesOff, 0x02);     // zone 114: keypad 1's second zone
    setByte(l.keypadZonesOff + 1, 0x80); // zone 128: keypad 8's second zone
    EXPECT_EQ(existing(), range(1, 16, {113, 127}));
    EXPECT_FALSE(model.keypadZoneInUse(112));
    EXPECT_FALSE(model.keypadZoneInUse(129));
}

TEST_F(ZoneMap, KeypadMarkerReplacesAnExpanderEntryOnlyWhenTheKeypadZoneIsInUse)
{
    select(3);
    const PanelLayout& l = model.layout();
    // On this type slot s starts at zone 17 + 8s, so slot 12 starts at 113 and overlaps the keypad
    // zones.
    setExpanderSlot(12, 20 + 1, 0x03); // zones 113 and 114 on bus address 20
    setExpanderSlot(13, 0 + 1, 0x01);  // zone 121 on bus address 0
    setByte(l.keypadZonesOn, 0x01);
    setByte(l.keypadZonesOff, 0x02);
    const auto map = model.buildZoneModuleMap();
    EXPECT_EQ(map[112], 0xF1);
    // Zone 114 is switched off for the keypad, so the expander's entry stays and the zone still
    // exists.
    EXPECT_EQ(map[113], 20);
    EXPECT_EQ(map[120], 0);
    EXPECT_EQ(existing(), range(1, 16, {113, 114, 121}));
}

TEST_F(ZoneMap, SmallAndMidPanelsKeepKeypadZonesAtTheirEnd)
{
    select(1);
    setByte(model.layout().keypadZonesOn, 0x01);
    // Slot 2 covers zones 25 to 32 here, the same eight as the keypads; bit 7 is zone 32, which
    // the first keypad does not use.
    setExpanderSlot(2, 3, 0x80); // zone 32 on bus address 2
    EXPECT_EQ(existing(), range(1, 8, {25, 26, 32}));
    EXPECT_EQ(model.buildZoneModuleMap()[24], 0xF1);

    select(2);
    setByte(model.layout().keypadZonesOn, 0x10); // keypad 5 of 8: zones 57, 58
    // Keypad zones start at 49 on this type, so bit 0 of the second byte is zone 57. Only the
    // keypad's other zone, 58, remains.
    setByte(model.layout().keypadZonesOff + 1, 0x01);
    EXPECT_EQ(existing(), range(1, 16, {58}));
    EXPECT_EQ(model.buildZoneModuleMap()[57], 0xF5);
}

} // namespace
