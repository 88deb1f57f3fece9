/*
 * Prepares a model with a panel type, a few names and module types, and a live state on top of it,
 * as common ground for the alarm and trouble tests. Selecting the panel type comes first, because
 * the offsets written to afterwards are taken from its layout.
 */
#pragma once

#include "LiveState.h"
#include "SystemModel.h"

#include <QString>

#include <cstdint>

namespace tolvex::test {

// A system of one panel type with a few named zones, partitions, expanders and keypads, and its
// live state.
struct AlarmModelFixture
{
    SystemModel model;
    // Constructed from model, so it must stay declared after it.
    LiveState live{model};

    explicit AlarmModelFixture(PanelType type = kAltrina128)
    {
        model.selectPanelType(type);
        const PanelLayout& l = model.layout();
        nameZone(5, u"Kuchnia");
        nameZone(12, u"Salon");
        model.writeText(l.partitionTable + 16, SystemModel::kNameWidth, u"Parter");
        model.writeText(l.keypadNames, SystemModel::kNameWidth, u"Hol");
        nameExpander(0, u"Ekspander A", 1);
        nameExpander(3, u"Radio", SystemModel::kWirelessExpander);
        nameExpander(6, u"Czytnik", SystemModel::kCardReaderModule);
    }

    void nameZone(int zone, QStringView name)
    {
        // Names lie 16 bytes apart and zones count from 1: zone 5 is at offset 64.
        model.writeText(model.layout().zoneNames + static_cast<std::uint32_t>(zone - 1) * 16,
                        SystemModel::kNameWidth, name);
    }
    void nameExpander(int address, QStringView name, std::uint8_t type)
    {
        const PanelLayout& l = model.layout();
        model.writeText(l.expanderNames + static_cast<std::uint32_t>(address) * 16, SystemModel::kNameWidth, name);
        model.image()[l.expanderTypes + static_cast<std::uint32_t>(address)] = type;
    }
    // Puts the expander at `address` into zone-expander slot `slot`.
    void useSlot(int slot, int address)
    {
        // Slots are 3 bytes apart and hold the address plus one: address 3 in slot 2 writes 4 at
        // offset 6.
        model.image()[model.layout().zoneExpanderTable + static_cast<std::uint32_t>(slot) * 3] =
            static_cast<std::uint8_t>(address + 1);
    }
};

} // namespace tolvex::test
