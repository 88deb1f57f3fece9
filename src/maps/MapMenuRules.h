#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex {

// The panel commands of the map window's menu, in menu order.
enum class MapCommand
{
    Arm,        // "Załącz czuwanie"
    ClearAlarm, // "Skasuj alarm"
    Disarm,     // "Wyłącz czuwanie"
    Bypass,     // "Zablokuj czujkę"
    Unbypass,   // "Odblokuj czujkę"
};
inline constexpr int kMapCommandCount = 5;

// The menu entry's text, also the title of the password window that confirms the command.
QString mapCommandText(MapCommand command);

// Which commands the menu offers for the selected shape; the first visible one is the default.
struct MapCommandSet
{
    bool visible[kMapCommandCount] = {};

    bool has(MapCommand c) const { return visible[static_cast<int>(c)]; }
    std::optional<MapCommand> defaultEntry() const;
    bool operator==(const MapCommandSet&) const;
};

// A partition shape, from the partition's live flags (flag k in bit k).
MapCommandSet partitionCommands(std::uint16_t partitionFlags);
// A zone shape, from the zone's flags and those of the zone's partition: nothing while the
// partition is armed, arming, in a delay or has an alarm or its memory.
MapCommandSet zoneCommands(std::uint16_t zoneFlags, std::uint16_t partitionFlags);

// For a menu of `count` entries: true at each entry that starts a new column.
// Partitions: more than 16 entries are split into two columns at the middle.
std::vector<bool> partitionMenuColumnBreaks(int count);
// Zones: a new column every 16 entries, every 32 on a panel with 128 zones.
std::vector<bool> zoneMenuColumnBreaks(int count, int panelZoneCount);

} // namespace tolvex
