/*
 * Pins the counts and memory addresses that each panel type gives the model, and the way the model
 * picks a layout. A type reaches the model either through `selectPanelType`, which also writes it
 * to image byte 0xC800, or through `selectStoredPanelType`, which reads that byte back. After
 * either call `layout()` has to describe the new type throughout, since the other image queries
 * take their addresses and limits from it. An unknown type byte is kept as it is but works with
 * the layout of type 3.
 */
#include "PanelLayout.h"
#include "SystemModel.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// A handful of counts and addresses per panel type, spread over the layout table (first, middle
// and last rows, both banks, the keypad clock format), written down from the panel's memory map.
struct LayoutCase
{
    // Counts fit 16 bits but addresses need 32: the event log of type 3 ends at 0x30000. The order
    // of the members must match the rows below, which are filled by position, so a member inserted
    // in the middle shifts the values after it.
    PanelType type;
    std::uint16_t zones, partitions, areas, users, keypads, expanders, mainboardZones, expanderSlots;
    std::uint32_t zoneNames, zonePartition, partitionTable, keypadClockFormat, zoneExpanderTable;
    std::uint32_t userNames, userTableA, eventStart, eventEnd, eventTop;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its type;
// without it the parameter would be printed as raw bytes. The cast makes the type print as a
// number even if PanelType is a character-sized integer.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << "type " << int(c.type);
}

class LayoutPerType : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(LayoutPerType, CountsAndAddresses)
{
    const LayoutCase& c = GetParam();
    SystemModel model;
    model.selectPanelType(c.type);
    const PanelLayout& l = model.layout();
    EXPECT_EQ(l.zoneCount, c.zones);
    // Outputs are as many as zones on the four types, so the rows carry no separate count.
    EXPECT_EQ(l.outputCount, c.zones);
    EXPECT_EQ(l.partitionCount, c.partitions);
    EXPECT_EQ(l.areaCount, c.areas);
    EXPECT_EQ(l.userCount, c.users);
    EXPECT_EQ(l.keypadCount, c.keypads);
    EXPECT_EQ(l.expanderCount, c.expanders);
    EXPECT_EQ(l.mainboardZoneCount, c.mainboardZones);
    EXPECT_EQ(l.zoneExpanderSlots, c.expanderSlots);
    EXPECT_EQ(l.zoneNames, c.zoneNames);
    EXPECT_EQ(l.zonePartition, c.zonePartition);
    EXPECT_EQ(l.partitionTable, c.partitionTable);
    // `keypadClockFormat` indexes the settings array here; the rows agree with element 4 of the
    // arrays in KeypadSettingsInMessageOrder, for instance 0x4FCE for type 1.
    EXPECT_EQ(l.keypadSettings[keypadClockFormat], c.keypadClockFormat);
    EXPECT_EQ(l.zoneExpanderTable, c.zoneExpanderTable);
    EXPECT_EQ(l.userNames, c.userNames);
    EXPECT_EQ(l.userTableA, c.userTableA);
    EXPECT_EQ(l.eventStart, c.eventStart);
    EXPECT_EQ(l.eventEnd, c.eventEnd);
    EXPECT_EQ(l.eventTop, c.eventTop);
    EXPECT_EQ(model.panelType(), c.type);
    EXPECT_EQ(model.image()[0xC800], c.type);
}

// Types 0 and 1 share their addresses and differ only in counts, while types 2 and 3 each have
// addresses of their own for most tables.
INSTANTIATE_TEST_SUITE_P(AllTypes, LayoutPerType,
                         testing::Values(LayoutCase{0, 24, 4, 1, 16, 4, 32, 4, 2, 0x2500, 0x2700, 0x28C0,
                                                    0x4FCE, 0x518C, 0x5360, 0x57A0, 0x6100, 0x7D20, 0x7FED},
                                         LayoutCase{1, 32, 16, 4, 64, 4, 32, 8, 3, 0x2500, 0x2700, 0x28C0,
                                                    0x4FCE, 0x518C, 0x5360, 0x57A0, 0x6100, 0x7D20, 0x7FED},
                                         LayoutCase{2, 64, 32, 8, 192, 8, 64, 16, 6, 0x0000, 0x0400, 0x0740,
                                                    0x5842, 0x5B8C, 0x80C0, 0x8D80, 0x4000, 0x10000, 0x7EED},
                                         LayoutCase{3, 128, 32, 8, 240, 8, 64, 16, 14, 0x0000, 0x0800, 0x0E00,
                                                    0x73B2, 0x770C, 0x80C0, 0x90B0, 0x4000, 0x30000,
                                                    0x7EED}));

// The position in the array matters as much as the address, because callers pick a setting by
// index. Reordering the elements would keep the addresses valid but attach them to the wrong
// settings.
TEST(PanelLayout, KeypadSettingsInMessageOrder)
{
    EXPECT_EQ(panelLayout(1).keypadSettings,
              (std::array<std::uint32_t, 7>{0x4ECA, 0x4F1A, 0x4F42, 0x4F6A, 0x4FCE, 0x4FD8, 0x4FEC}));
    EXPECT_EQ(panelLayout(2).keypadSettings,
              (std::array<std::uint32_t, 7>{0x5602, 0x5692, 0x56DA, 0x5722, 0x5842, 0x5854, 0x5878}));
    EXPECT_EQ(panelLayout(3).keypadSettings,
              (std::array<std::uint32_t, 7>{0x70E2, 0x7202, 0x724A, 0x7292, 0x73B2, 0x73C4, 0x73E8}));
}

TEST(PanelLayout, NewModelIsAnAltrina128)
{
    // No type is selected first: the constructor alone must set the type, the stored byte and the
    // layout consistently.
    SystemModel model;
    EXPECT_EQ(model.panelType(), 3);
    EXPECT_EQ(model.image()[0xC800], 3);
    EXPECT_EQ(model.layout().zoneCount, 128);
    EXPECT_EQ(model.layout().zoneNames, 0x0000u);
}

TEST(PanelLayout, SwitchingFrom128ToSmallPanelMovesEveryTable)
{
    SystemModel model;
    model.selectPanelType(3);
    // Goes from the largest layout to a small one, so an address left over from type 3 would show:
    // zone names, for instance, move from 0x0000 to 0x2500.
    model.selectPanelType(1);
    const PanelLayout& l = model.layout();
    EXPECT_EQ(l.zoneNames, 0x2500u);
    EXPECT_EQ(l.zoneType, 0x2740u);
    EXPECT_EQ(l.computerIdentifier, 0x289Du);
    EXPECT_EQ(l.areaNames, 0x2AC0u);
    EXPECT_EQ(l.expanderTypes, 0x5140u);
    EXPECT_EQ(l.commIdentifier, 0x5180u);
    EXPECT_EQ(l.keypadZonesOff, 0x518Au);
    EXPECT_EQ(l.adminNames, 0x5300u);
    EXPECT_EQ(l.eventClock, 0x7FF0u);
    EXPECT_EQ(l.zoneCount, 32);
    EXPECT_FALSE(model.largePanel());
    EXPECT_EQ(model.image()[0xC800], 1);
}

TEST(PanelLayout, StoredTypeIsTakenFromTheImage)
{
    SystemModel model;
    // Writes the type straight into the image, as loaded data would bring it;
    // `selectStoredPanelType` is the step that makes the model follow it.
    model.image()[0xC800] = 0;
    model.selectStoredPanelType();
    EXPECT_EQ(model.panelType(), 0);
    EXPECT_EQ(model.layout().zoneCount, 24);
}

// A damaged or foreign data file can carry any type byte; the model must stay usable.
TEST(PanelLayout, UnknownTypeKeepsItsCodeAndWorksWithThe128Layout)
{
    SystemModel model;
    model.image()[0xC800] = 0xC7;
    model.selectStoredPanelType();
    EXPECT_EQ(model.panelType(), 0xC7);
    EXPECT_EQ(model.image()[0xC800], 0xC7);
    // Compares addresses, not contents: the model must refer to the shared table entry of type 3.
    EXPECT_EQ(&model.layout(), &panelLayout(3));
    EXPECT_TRUE(model.largePanel());
    // Everything that indexes by the counts stays within the image.
    EXPECT_TRUE(model.zoneExists(16));
    EXPECT_FALSE(model.zoneExists(129));
    // Index 127 is zone 128, the last of the fallback layout, so the map must hold at least 128
    // entries even for an unknown type.
    EXPECT_EQ(model.buildZoneModuleMap()[127], SystemModel::kZoneMissing);
    EXPECT_EQ(model.nameOf(model.layout().userNames, 240), QString());
    int slots = 0;
    model.refreshUserSlots([&](int, std::uint8_t) { ++slots; });
    EXPECT_EQ(slots, 240);
}

} // namespace
