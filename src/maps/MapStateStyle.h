#pragma once

#include "MapData.h"

#include <cstdint>

namespace tolvex {

// Whether flag `flag` is set in an item's live flags as StateTable::flags gives them.
template <typename Flag> constexpr bool flagSet(std::uint16_t flags, Flag flag)
{
    return (flags & (1u << static_cast<unsigned>(flag))) != 0;
}

// How a filled shape is painted.
enum class FillPattern
{
    Solid,
    DiagonalHatch,
    CrossHatch,
};

// The look of a partition shape in view mode, from the partition's 13 live flags (flag k in
// bit k, as PartitionState::flags gives them).
struct PartitionLook
{
    std::uint32_t colour = 0; // 0x00BBGGRR
    FillPattern pattern = FillPattern::DiagonalHatch;
    bool operator==(const PartitionLook&) const = default;
};
PartitionLook partitionLook(std::uint16_t flags, const MapColours& colours);

// The look of a zone shape in view mode for one refresh. The colour depends on the colour the
// shape shows now, since alarms, bypasses and troubles alternate between their colour and the
// quiet colour on every refresh.
struct ZoneStateLook
{
    std::uint32_t colour = 0;
    bool solid = true;
    bool struckOut = false; // some kind of event of the zone is locked out
    bool visible = true;
    bool operator==(const ZoneStateLook&) const = default;
};
ZoneStateLook zoneStateLook(std::uint16_t flags, std::uint32_t currentColour, std::uint32_t tag,
                            const MapColours& colours);

} // namespace tolvex
