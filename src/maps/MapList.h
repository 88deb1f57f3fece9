#pragma once

#include "SystemRecord.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tolvex {

// The list of maps of the open system in priority order, as the data file "Std.dat" keeps it
// (map table and names). The list drives every menu that lists maps; a link shape points at a
// position in it.
namespace mapList {

// The smallest number from 1 up that no map of the list uses; nothing when that would be 128
// (the map table holds numbers 1 to 127 only).
std::optional<int> nextFreeNumber(std::span<const MapEntry> maps);

// Moves entry `index` one place up (towards the front) or down. The first cannot go up, the last
// cannot go down, an index outside the list does nothing; false when nothing moved.
bool raise(std::vector<MapEntry>& maps, int index);
bool lower(std::vector<MapEntry>& maps, int index);

// The maps a checked record lists, in table order: entries with a number and a name.
std::vector<MapEntry> entriesOf(const SystemRecord& record);
// Writes the list into the record's map table and names (entry i = maps[i], at most 128; the
// other entries zero). The record's check value is not recomputed.
void storeEntries(SystemRecord& record, std::span<const MapEntry> maps);

// A map name as the lists of link targets show it: the name, or "[Mapa: " + number + "]" when
// the name is blank.
QString linkTargetText(const MapEntry& entry);
// Who may edit and delete maps: the administrators (241 up to 249) and the service user.
bool mayEditMaps(int user);

QString tooManyMapsText();   // "Nie można utworzyć więcej map."
QString missingNameText();   // "Brak nazwy mapy."
QString automaticMapName();  // "Wszystkie strefy i wejścia"

} // namespace mapList

} // namespace tolvex
