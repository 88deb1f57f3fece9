/*
 * Gives the address and size of each table in a panel's memory, one constant set per panel type,
 * so that other code can work on any panel through the same member names. panelLayout picks the
 * set by type; LiveState, for example, takes the zone mask and panel option addresses from the
 * layout its model hands it. The two small panels share one address table and have their counts
 * filled in by withCounts, while the 64 and 128 have full tables of their own. Everything is built
 * at compile time, so the static_asserts can stop a build whose counts and addresses disagree.
 */
#include "PanelLayout.h"

namespace tolvex {
namespace {

// The Altrina 24 and 32 keep every table at the same address; only their counts differ.
constexpr PanelLayout withCounts(PanelLayout layout, std::uint16_t zones, std::uint16_t partitions,
                                 std::uint16_t areas, std::uint16_t users, std::uint16_t mainboardZones,
                                 std::uint16_t zoneExpanderSlots)
{
    // The layout came in by value, so these writes change a copy and the shared address table
    // stays as it is for the next panel.
    layout.zoneCount = zones;
    layout.outputCount = zones;
    layout.partitionCount = partitions;
    layout.areaCount = areas;
    layout.userCount = users;
    // The keypad and expander counts are the same for both small panels, hence constants here and
    // not parameters.
    layout.keypadCount = 4;
    layout.expanderCount = 32;
    layout.mainboardZoneCount = mainboardZones;
    layout.zoneExpanderSlots = zoneExpanderSlots;
    return layout;
}

// Not usable as it stands: its nine counts are placeholders that withCounts overwrites, every one
// of them. A count added here also needs a line in withCounts, or both small panels keep the 0.
constexpr PanelLayout kSmallPanelTables{
    .zoneCount = 0,
    .outputCount = 0,
    .partitionCount = 0,
    .areaCount = 0,
    .userCount = 0,
    .keypadCount = 0,
    .expanderCount = 0,
    .mainboardZoneCount = 0,
    .zoneExpanderSlots = 0,
    .zoneNames = 0x2500,
    .zonePartition = 0x2700,
    .zoneUse = 0x2720,
    .zoneType = 0x2740,
    .zoneMaskA = 0x2858,
    .zoneMaskB = 0x285C,
    .computerIdentifier = 0x289D,
    .linkOptionByte = 0x28A6,
    .keypadOptionByte = 0x28B4,
    .linkFlags = 0x28B8,
    .partitionTable = 0x28C0,
    .areaNames = 0x2AC0,
    .outputNames = 0x2B00,
    .expanderAddressTable = 0x2D20,
    .expanderNames = 0x3AC0,
    .timerNames = 0x4310,
    .keypadNames = 0x4E80,
    .keypadSettings = {0x4ECA, 0x4F1A, 0x4F42, 0x4F6A, 0x4FCE, 0x4FD8, 0x4FEC},
    .expanderTypes = 0x5140,
    .commIdentifier = 0x5180,
    .areaPresent = 0x5185,
    .keypadZonesOn = 0x5186,
    .keypadPresent = 0x5188,
    .keypadZonesOff = 0x518A,
    .zoneExpanderTable = 0x518C,
    .zoneExpanderTable2 = 0x5195,
    .panelOptions = 0x51A2,
    .adminNames = 0x5300,
    .adminTable = 0x5340,
    .userNames = 0x5360,
    .userTableB = 0x5760,
    .userTableA = 0x57A0,
    .eventStart = 0x6100,
    .eventEnd = 0x7D20,
    .eventClock = 0x7FF0,
    .eventTop = 0x7FED,
};

// With 16 users the names fill 0x5360 to 0x545F, well short of userTableB at 0x5760, so the user
// name assertion below can hold only for the 32.
constexpr PanelLayout kAltrina24Layout = withCounts(kSmallPanelTables, 24, 4, 1, 16, 4, 2);
constexpr PanelLayout kAltrina32Layout = withCounts(kSmallPanelTables, 32, 16, 4, 64, 8, 3);

// The initialisers must follow the order in which PanelLayout declares its members. The masks hold
// one bit per zone: 64 zones take 8 bytes, from zoneMaskA at 0x0690 to zoneMaskB at 0x0698.
constexpr PanelLayout kAltrina64Layout{
    .zoneCount = 64,
    .outputCount = 64,
    .partitionCount = 32,
    .areaCount = 8,
    .userCount = 192,
    .keypadCount = 8,
    .expanderCount = 64,
    .mainboardZoneCount = 16,
    .zoneExpanderSlots = 6,
    .zoneNames = 0x0000,
    .zonePartition = 0x0400,
    .zoneUse = 0x0440,
    .zoneType = 0x0480,
    .zoneMaskA = 0x0690,
    .zoneMaskB = 0x0698,
    .computerIdentifier = 0x0705,
    .linkOptionByte = 0x070E,
    .keypadOptionByte = 0x071C,
    .linkFlags = 0x0720,
    .partitionTable = 0x0740,
    .areaNames = 0x0B40,
    .outputNames = 0x0BC0,
    .expanderAddressTable = 0x1000,
    .expanderNames = 0x2D40,
    .timerNames = 0x3CE0,
    .keypadNames = 0x5570,
    .keypadSettings = {0x5602, 0x5692, 0x56DA, 0x5722, 0x5842, 0x5854, 0x5878},
    .expanderTypes = 0x5B00,
    .commIdentifier = 0x5B80,
    .areaPresent = 0x5B85,
    .keypadZonesOn = 0x5B86,
    .keypadPresent = 0x5B88,
    .keypadZonesOff = 0x5B8A,
    .zoneExpanderTable = 0x5B8C,
    .zoneExpanderTable2 = 0x5B9E,
    .panelOptions = 0x5BB4,
    .adminNames = 0x8000,
    .adminTable = 0x8080,
    .userNames = 0x80C0,
    .userTableB = 0x8CC0,
    .userTableA = 0x8D80,
    .eventStart = 0x4000,
    .eventEnd = 0x10000,
    .eventClock = 0x7EF0,
    .eventTop = 0x7EED,
};

// Addresses can't be derived from the 64's by one fixed shift, since tables grow with the zone
// count: zoneNames takes 0x800 bytes here against 0x400 there. eventEnd lies beyond the 65536
// bytes of PanelImage, so the member needs more than 16 bits and not every event address can index
// that image.
constexpr PanelLayout kAltrina128Layout{
    .zoneCount = 128,
    .outputCount = 128,
    .partitionCount = 32,
    .areaCount = 8,
    .userCount = 240,
    .keypadCount = 8,
    .expanderCount = 64,
    .mainboardZoneCount = 16,
    .zoneExpanderSlots = 14,
    .zoneNames = 0x0000,
    .zonePartition = 0x0800,
    .zoneUse = 0x0880,
    .zoneType = 0x0900,
    .zoneMaskA = 0x0D00,
    .zoneMaskB = 0x0D10,
    .computerIdentifier = 0x0DD5,
    .linkOptionByte = 0x0DDE,
    .keypadOptionByte = 0x0DEC,
    .linkFlags = 0x0DF0,
    .partitionTable = 0x0E00,
    .areaNames = 0x1200,
    .outputNames = 0x1280,
    .expanderAddressTable = 0x1B00,
    .expanderNames = 0x4180,
    .timerNames = 0x54C0,
    .keypadNames = 0x7050,
    .keypadSettings = {0x70E2, 0x7202, 0x724A, 0x7292, 0x73B2, 0x73C4, 0x73E8},
    .expanderTypes = 0x7680,
    .commIdentifier = 0x7700,
    .areaPresent = 0x7705,
    .keypadZonesOn = 0x7706,
    .keypadPresent = 0x7708,
    .keypadZonesOff = 0x770A,
    .zoneExpanderTable = 0x770C,
    .zoneExpanderTable2 = 0x7736,
    .panelOptions = 0x7764,
    .adminNames = 0x8000,
    .adminTable = 0x8080,
    .userNames = 0x80C0,
    .userTableB = 0x8FC0,
    .userTableA = 0x90B0,
    .eventStart = 0x4000,
    .eventEnd = 0x30000,
    .eventClock = 0x7EF0,
    .eventTop = 0x7EED,
};

// Each user name table is followed directly by userTableB (the small panels' tables are sized for
// the 32's users); a wrong count or address here would make user names overwrite the slot bytes.
static_assert(kAltrina32Layout.userNames + 16u * kAltrina32Layout.userCount == kAltrina32Layout.userTableB);
static_assert(kAltrina64Layout.userNames + 16u * kAltrina64Layout.userCount == kAltrina64Layout.userTableB);
// 240 users of 16 bytes are 0xF00 bytes, and 0x80C0 + 0xF00 = 0x8FC0.
static_assert(kAltrina128Layout.userNames + 16u * kAltrina128Layout.userCount ==
              kAltrina128Layout.userTableB);
// The zone-expander table of 3-byte slots ends where the second expander table begins.
static_assert(kAltrina32Layout.zoneExpanderTable + 3u * kAltrina32Layout.zoneExpanderSlots ==
              kAltrina32Layout.zoneExpanderTable2);
static_assert(kAltrina64Layout.zoneExpanderTable + 3u * kAltrina64Layout.zoneExpanderSlots ==
              kAltrina64Layout.zoneExpanderTable2);
// 14 slots of 3 bytes are 42 (0x2A) bytes, and 0x770C + 0x2A = 0x7736.
static_assert(kAltrina128Layout.zoneExpanderTable + 3u * kAltrina128Layout.zoneExpanderSlots ==
              kAltrina128Layout.zoneExpanderTable2);

} // namespace

// The reference is to a constant with static lifetime, so callers may keep it.
const PanelLayout& panelLayout(PanelType type)
{
    switch (type) {
    case kAltrina24:
        return kAltrina24Layout;
    case kAltrina32:
        return kAltrina32Layout;
    case kAltrina64:
        return kAltrina64Layout;
    // Any value without a case above, not just the 128's, gets the 128 layout. A new panel type
    // therefore needs its own case, or it is silently read at these addresses.
    default:
        return kAltrina128Layout;
    }
}

} // namespace tolvex
