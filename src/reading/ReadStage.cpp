/*
 * Works out which panel memory blocks each reading stage has to request, and supplies the progress
 * text shown for a stage. Each block function starts from an empty request map, marks blocks at
 * addresses taken from the panel layout and returns the map by value, so no state is kept between
 * calls. The user name functions depend on user table A having been read already, since its
 * entries decide which names are requested. Marking a block twice is harmless, which lets
 * neighbouring entries share one.
 */
#include "ReadStage.h"

#include <QCoreApplication>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct ReadStageTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReadStageTexts)
};
} // namespace

namespace tolvex {

QString stageHint(ReadStage stage)
{
    switch (stage) {
    case ReadStage::Identifier:
    case ReadStage::Configuration:
        return ReadStageTexts::tr("Trwa odczyt informacji o konfiguracji");
    case ReadStage::UserData:
        return ReadStageTexts::tr("Trwa odczyt danych użytkowników");
    case ReadStage::ChangedUserNames:
    case ReadStage::AllUserNames:
        return ReadStageTexts::tr("Trwa odczyt nazw użytkowników");
    case ReadStage::Names:
        return ReadStageTexts::tr("Trwa odczyt nazw stref, wejść, modułów");
    case ReadStage::None:
        break;
    }
    // Reached for None, and for a value outside the enumeration: the hint is then empty.
    return {};
}

bool largePanelType(PanelType type)
{
    // Everything but the two named types counts as large, including a type value this code does
    // not know.
    return type != kAltrina24 && type != kAltrina32;
}

bool altrina128Type(PanelType type)
{
    // Relies on the numeric order of PanelType: a type numbered above kAltrina128 gets the same
    // treatment.
    return type >= kAltrina128;
}

BlockRequestMap identifierBlocks(const PanelLayout& layout)
{
    BlockRequestMap map;
    map.setAddress(layout.commIdentifier);
    return map;
}

BlockRequestMap userDataBlocks(const PanelLayout& layout, bool withAdminTable)
{
    BlockRequestMap map;
    map.setCovering(layout.userTableA, layout.userCount);
    // userTableB + 0 up to and including userTableB + userCount.
    map.setCovering(layout.userTableB, std::size_t{layout.userCount} + 1);
    if (withAdminTable) map.setAddress(layout.adminTable);
    return map;
}

// A zero mask selects all areas, not none. Two areas share a block: mask 0x30 selects areas 4 and
// 5, and both mark block base + 2. The limit of 32 keeps the index within the bits of the mask.
BlockRequestMap adminNameBlocks(const PanelLayout& layout, std::uint32_t areaMask)
{
    BlockRequestMap map;
    const std::size_t base = layout.adminNames / kBlockSize;
    for (int k = 0; k < layout.areaCount && k < 32; ++k)
        if (areaMask == 0 || (areaMask & kBitMasks[static_cast<std::size_t>(k)]) != 0)
            map.set(base + static_cast<std::size_t>(k) / 2);
    return map;
}

namespace {

// Entries past the end of a short or empty table read as 0, so callers may loop up to userCount
// without checking sizes.
std::uint8_t slotByte(std::span<const std::uint8_t> table, std::size_t i)
{
    return i < table.size() ? table[i] : 0;
}

} // namespace

BlockRequestMap changedUserNameBlocks(const PanelLayout& layout, std::span<const std::uint8_t> userTableA,
                                      std::span<const std::uint8_t> snapshot)
{
    BlockRequestMap map;
    const std::size_t base = layout.userNames / kBlockSize;
    for (std::size_t i = 0; i < layout.userCount; ++i) {
        const std::uint8_t now = slotByte(userTableA, i);
        // A user whose entry became 0 is not requested. With an empty snapshot every nonzero entry
        // differs from 0, so the result equals that of userNameBlocks.
        if (now != 0 && now != slotByte(snapshot, i)) map.set(base + i / 2);
    }
    return map;
}

BlockRequestMap userNameBlocks(const PanelLayout& layout, std::span<const std::uint8_t> userTableA)
{
    BlockRequestMap map;
    const std::size_t base = layout.userNames / kBlockSize;
    for (std::size_t i = 0; i < layout.userCount; ++i)
        if (slotByte(userTableA, i) != 0) map.set(base + i / 2);
    return map;
}

BlockRequestMap configurationBlocks(const PanelLayout& layout, PanelType type, bool firmwareAfter103)
{
    BlockRequestMap map;
    map.setBlocks(layout.partitionTable, layout.partitionCount);
    map.setBlocks(layout.expanderTypes, largePanelType(type) ? 2 : 1);
    const std::size_t expanderTableBlocks = altrina128Type(type) ? 2 : 1;
    map.setBlocks(layout.zoneExpanderTable, expanderTableBlocks);
    map.setBlocks(layout.zoneExpanderTable2, expanderTableBlocks);
    map.setCovering(layout.zoneUse, layout.zoneCount);
    map.setCovering(layout.zonePartition, layout.zoneCount);
    map.setAddress(layout.keypadZonesOn);
    map.setAddress(layout.keypadZonesOff);
    map.setAddress(layout.panelOptions);
    if (firmwareAfter103) map.setAddress(layout.zoneMaskA);
    return map;
}

BlockRequestMap nameBlocks(const PanelLayout& layout, PanelType type)
{
    BlockRequestMap map;
    map.setCovering(layout.zoneUse, layout.zoneCount);
    map.setCovering(layout.zonePartition, layout.zoneCount);
    map.setBlocks(layout.zoneNames, layout.zoneCount / 2);
    map.setBlocks(layout.outputNames, layout.outputCount / 2);
    map.setBlocks(layout.expanderNames, layout.expanderCount / 2);
    // Large panel types take one block more than the keypad count alone gives.
    map.setBlocks(layout.keypadNames, layout.keypadCount / 2 + (largePanelType(type) ? 1 : 0));
    map.setBlocks(layout.areaNames, layout.areaCount);
    return map;
}

} // namespace tolvex
