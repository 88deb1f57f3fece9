/*
 * Keeps the ordered list of maps and moves it between a SystemRecord and a vector. entriesOf reads
 * the record's table into a list without gaps, raise and lower reorder that list, and storeEntries
 * writes it back over the whole table. A map's index is its priority and differs from its number,
 * which reordering leaves alone.
 */
#include "MapList.h"

#include "SystemModel.h"

#include <QCoreApplication>

#include <algorithm>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct MapListTexts
{
    Q_DECLARE_TR_FUNCTIONS(MapListTexts)
};
} // namespace

namespace tolvex::mapList {

namespace {
constexpr int kNumberLimit = 128;
}

std::optional<int> nextFreeNumber(std::span<const MapEntry> maps)
{
    // Gaps are filled first: with 1, 2 and 4 in use the result is 3.
    for (int n = 1; n < kNumberLimit; ++n) {
        const bool used = std::any_of(maps.begin(), maps.end(), [n](const MapEntry& e) { return e.number == n; });
        if (!used) return n;
    }
    return std::nullopt;
}

bool raise(std::vector<MapEntry>& maps, int index)
{
    // Index 0 is refused as well, since it has no entry before it to swap with.
    if (index < 1 || index >= static_cast<int>(maps.size())) return false;
    std::swap(maps[static_cast<std::size_t>(index)], maps[static_cast<std::size_t>(index - 1)]);
    return true;
}

bool lower(std::vector<MapEntry>& maps, int index)
{
    if (index < 0 || index + 1 >= static_cast<int>(maps.size())) return false;
    std::swap(maps[static_cast<std::size_t>(index)], maps[static_cast<std::size_t>(index + 1)]);
    return true;
}

std::vector<MapEntry> entriesOf(const SystemRecord& record)
{
    std::vector<MapEntry> maps;
    for (std::size_t i = 0; i < SystemRecord::kMapEntryCount; ++i) {
        MapEntry entry = record.mapEntry(i);
        // Unused places are dropped and the rest close up, so a list index need not equal the
        // table index: places 0 and 2 become entries 0 and 1.
        if (entry.number != 0 && !entry.name.isEmpty()) maps.push_back(entry);
    }
    return maps;
}

void storeEntries(SystemRecord& record, std::span<const MapEntry> maps)
{
    // Runs over the whole table so that places beyond the list are cleared and a removed map does
    // not linger. Entries beyond the table's size are not written.
    for (std::size_t i = 0; i < SystemRecord::kMapEntryCount; ++i)
        record.setMapEntry(i, i < maps.size() ? maps[i] : MapEntry{});
}

QString linkTargetText(const MapEntry& entry)
{
    if (SystemModel::isBlankName(entry.name)) return MapListTexts::tr("[Mapa: %1]").arg(entry.number);
    return entry.name;
}

QString tooManyMapsText()
{
    return MapListTexts::tr("Nie można utworzyć więcej map.");
}

QString missingNameText()
{
    return MapListTexts::tr("Brak nazwy mapy.");
}

QString automaticMapName()
{
    return MapListTexts::tr("Wszystkie strefy i wejścia");
}

bool mayEditMaps(int user)
{
    return (user >= 241 && user <= 249) || user == 255;
}

} // namespace tolvex::mapList
