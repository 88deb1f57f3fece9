#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvex {

// The panel model as the panel reports it in its identification and as the data file stores it at
// 0xC800: 0 Altrina 24, 1 Altrina 32, 2 Altrina 64, 3 Altrina 128. Any other value can come from a
// damaged or foreign data file and must be survived (see panelLayout()).
using PanelType = std::uint8_t;

inline constexpr PanelType kAltrina24 = 0;
inline constexpr PanelType kAltrina32 = 1;
inline constexpr PanelType kAltrina64 = 2;
inline constexpr PanelType kAltrina128 = 3;

// Positions of the seven keypad settings runs in PanelLayout::keypadSettings, in the order the
// keypad settings message carries them.
enum KeypadSettingIndex : std::size_t
{
    keypadSettingA = 0,
    keypadSettingB = 1,
    keypadSettingC = 2,
    keypadSettingD = 3,
    keypadClockFormat = 4,
    keypadSettingE = 5,
    keypadSettingF = 6,
};

// What differs between the panel models: how many of each object the panel has and where each of
// its tables lies in the panel's memory. Addresses are 32-bit because the event memory of the large
// panels reaches beyond the 64 KiB image (eventEnd); every other table lies inside the image. The
// addresses of the 64 and 128 panels at 0x8000 and above lie in the panel's second memory bank.
struct PanelLayout
{
    std::uint16_t zoneCount;
    std::uint16_t outputCount;
    std::uint16_t partitionCount;
    std::uint16_t areaCount;
    std::uint16_t userCount;
    std::uint16_t keypadCount;
    std::uint16_t expanderCount;
    std::uint16_t mainboardZoneCount;
    std::uint16_t zoneExpanderSlots;

    std::uint32_t zoneNames;
    std::uint32_t zonePartition;
    std::uint32_t zoneUse;
    std::uint32_t zoneType;
    std::uint32_t zoneMaskA;
    std::uint32_t zoneMaskB;
    std::uint32_t computerIdentifier;
    std::uint32_t linkOptionByte;
    std::uint32_t keypadOptionByte;
    std::uint32_t linkFlags;
    std::uint32_t partitionTable;
    std::uint32_t areaNames;
    std::uint32_t outputNames;
    std::uint32_t expanderAddressTable;
    std::uint32_t expanderNames;
    std::uint32_t timerNames;
    std::uint32_t keypadNames;
    std::array<std::uint32_t, 7> keypadSettings;
    std::uint32_t expanderTypes;
    std::uint32_t commIdentifier;
    std::uint32_t areaPresent;
    std::uint32_t keypadZonesOn;
    std::uint32_t keypadPresent;
    std::uint32_t keypadZonesOff;
    std::uint32_t zoneExpanderTable;
    std::uint32_t zoneExpanderTable2;
    std::uint32_t panelOptions;
    std::uint32_t adminNames;
    std::uint32_t adminTable;
    std::uint32_t userNames;
    std::uint32_t userTableB;
    std::uint32_t userTableA;
    std::uint32_t eventStart;
    std::uint32_t eventEnd;
    std::uint32_t eventClock;
    std::uint32_t eventTop;
};

// The layout of a panel type. A type above 3 gets the Altrina 128 layout: it is the largest, so
// every zone, partition and user number that another part may ask about stays inside its counts,
// and its tables are the ones a file written by a newer panel model is most likely to share.
const PanelLayout& panelLayout(PanelType type);

// The single-bit masks 1, 2, 4 ... 0x80000000. In the image's bit tables item i is bit i mod 8 of
// byte i div 8 (kBitMasks[i % 8]); the full 32 also test a four-byte partition set in one step.
inline constexpr std::array<std::uint32_t, 32> kBitMasks = [] {
    std::array<std::uint32_t, 32> masks{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        masks[i] = std::uint32_t{1} << i;
    return masks;
}();

// The workstation's own fields in the upper quarter of the image, which the panel does not use.
namespace workstation {

inline constexpr std::uint32_t kSystemName = 0xC000;
inline constexpr std::size_t kSystemNameWidth = 128;
// A new system clears this many bytes from kSystemName, so no stale bytes follow the name.
inline constexpr std::size_t kSystemNamePadding = 256;
inline constexpr std::uint32_t kRelayServerFlag = 0xC100;
inline constexpr std::uint32_t kServerAddress = 0xC200;
inline constexpr std::uint32_t kServerKey = 0xC300;
inline constexpr std::uint32_t kEventTextFile = 0xC400;
// Two bytes, high byte first (unlike the panel's own values).
inline constexpr std::uint32_t kServerPort = 0xC500;
inline constexpr std::uint16_t kDefaultServerPort = 8090;
inline constexpr std::uint32_t kTelephoneNumber = 0xC600;
inline constexpr std::size_t kTextWidth = 256;
inline constexpr std::uint32_t kPanelType = 0xC800;

} // namespace workstation

} // namespace tolvex
