/*
 * Decides which commands the map menu offers for a partition or a zone, and where long menus break
 * into columns. The command rules turn live flags into a MapCommandSet, whose array is indexed by
 * the MapCommand value; defaultEntry and the comparison work on that array. The column functions
 * return one mark per entry and depend only on the counts passed in.
 */
#include "MapMenuRules.h"

#include "MapStateStyle.h"
#include "StateTable.h"

#include <QCoreApplication>

#include <algorithm>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct MapMenuRulesTexts
{
    Q_DECLARE_TR_FUNCTIONS(MapMenuRulesTexts)
};
} // namespace

namespace tolvex {

QString mapCommandText(MapCommand command)
{
    switch (command) {
    case MapCommand::Arm:
        return MapMenuRulesTexts::tr("Załącz czuwanie");
    case MapCommand::ClearAlarm:
        return MapMenuRulesTexts::tr("Skasuj alarm");
    case MapCommand::Disarm:
        return MapMenuRulesTexts::tr("Wyłącz czuwanie");
    case MapCommand::Bypass:
        return MapMenuRulesTexts::tr("Zablokuj czujkę");
    case MapCommand::Unbypass:
        return MapMenuRulesTexts::tr("Odblokuj czujkę");
    }
    return {};
}

std::optional<MapCommand> MapCommandSet::defaultEntry() const
{
    // The enum's order decides the default, so reordering MapCommand changes which command is
    // picked.
    for (int i = 0; i < kMapCommandCount; ++i)
        if (visible[i]) return static_cast<MapCommand>(i);
    return std::nullopt;
}

bool MapCommandSet::operator==(const MapCommandSet& other) const
{
    return std::equal(std::begin(visible), std::end(visible), std::begin(other.visible));
}

MapCommandSet partitionCommands(std::uint16_t flags)
{
    using F = PartitionFlag;
    const auto is = [flags](F f) { return flagSet(flags, f); };
    // running and alarm can hold together: an armed partition with an alarm offers both ClearAlarm
    // and Disarm, with ClearAlarm as default. Arm appears only when neither holds.
    const bool running = is(F::Armed) || is(F::EntryTime) || is(F::ExitTime) || is(F::Arming);
    const bool alarm =
        is(F::BurglaryAlarm) || is(F::FireAlarm) || is(F::BurglaryAlarmMemory) || is(F::FireAlarmMemory);
    MapCommandSet set;
    set.visible[static_cast<int>(MapCommand::Arm)] = !running && !alarm;
    set.visible[static_cast<int>(MapCommand::ClearAlarm)] = alarm;
    set.visible[static_cast<int>(MapCommand::Disarm)] = running;
    return set;
}

MapCommandSet zoneCommands(std::uint16_t zoneFlags, std::uint16_t partitionFlags)
{
    using F = PartitionFlag;
    const auto is = [partitionFlags](F f) { return flagSet(partitionFlags, f); };
    MapCommandSet set;
    // A zone of a partition that is guarding or reporting may not be bypassed from the map.
    if (is(F::EntryTime) || is(F::BurglaryAlarm) || is(F::FireAlarm) || is(F::BurglaryAlarmMemory) ||
        is(F::FireAlarmMemory) || is(F::ExitTime) || is(F::Arming) || is(F::Armed))
        return set;
    // From here exactly one of the two commands is visible, so a zone that gets past the partition
    // check always has a default.
    const bool bypassed = flagSet(zoneFlags, ZoneFlag::Bypassed);
    set.visible[static_cast<int>(MapCommand::Bypass)] = !bypassed;
    set.visible[static_cast<int>(MapCommand::Unbypass)] = bypassed;
    return set;
}

std::vector<bool> partitionMenuColumnBreaks(int count)
{
    // A negative count is treated as 0 and gives an empty list.
    std::vector<bool> breaks(static_cast<std::size_t>(std::max(count, 0)), false);
    // An odd count puts the extra entry in the first column: 17 entries break at index 9, giving 9
    // and 8.
    if (count > 16) breaks[static_cast<std::size_t>((count + 1) / 2)] = true;
    return breaks;
}

std::vector<bool> zoneMenuColumnBreaks(int count, int panelZoneCount)
{
    std::vector<bool> breaks(static_cast<std::size_t>(std::max(count, 0)), false);
    const int column = panelZoneCount >= 128 ? 32 : 16;
    // Starts at the second column, as the first entry needs no break. With 40 entries in columns
    // of 16 the marks fall on 16 and 32.
    for (int i = column; i < count; i += column)
        breaks[static_cast<std::size_t>(i)] = true;
    return breaks;
}

} // namespace tolvex
