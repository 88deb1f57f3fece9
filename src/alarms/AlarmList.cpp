/*
 * Turns the live alarm state into the text lines of an alarm list, and finds the partition or zone
 * again from such a line. Partitions come first, if the texts ask for them, then zones, both in
 * number order. Each line gets its head from the model's names, its wording from the texts and its
 * ending from the map lookup. Reading a line back depends on the partition word it was built with,
 * so both directions need the same texts.
 */
#include "AlarmList.h"

#include "LiveState.h"
#include "SystemModel.h"

#include <QCoreApplication>

namespace tolvex {

namespace {

constexpr int kHeadWidth = 28;
constexpr int kLineWidth = 60;
constexpr std::uint32_t kPartitionRecord = 32;
constexpr std::uint32_t kPartitionNameAt = 16;

QString mapPart(const MapLookup& mapOf, bool partition, int number)
{
    // An empty std::function throws when called, so a missing lookup is treated like an item that
    // is on no map.
    const QString name = mapOf ? mapOf(partition, number) : QString();
    return QCoreApplication::translate("tolvex::AlarmList", " Mapa: ") +
           (name.isEmpty() ? QCoreApplication::translate("tolvex::AlarmList", "BRAK") : name);
}

QString line(const QString& head, const QString& text, const QString& map)
{
    // leftJustified pads but doesn't cut here: a long name or text stays whole and pushes the map
    // part to the right.
    return (head + QStringLiteral(" - ") + text).leftJustified(kLineWidth, QLatin1Char(' ')) + map;
}

} // namespace

QStringList alarmLines(const SystemModel& model, const LiveState& live, const AlarmTexts& texts,
                       const MapLookup& mapOf)
{
    const PanelLayout& layout = model.layout();
    QStringList lines;
    if (texts.showPartitions) {
        for (int p = 1; p <= layout.partitionCount; ++p) {
            const bool burglary = live.partition(p, PartitionFlag::BurglaryAlarm);
            const bool burglaryMemory = live.partition(p, PartitionFlag::BurglaryAlarmMemory);
            const bool fire = live.partition(p, PartitionFlag::FireAlarm);
            const bool fireMemory = live.partition(p, PartitionFlag::FireAlarmMemory);
            if (!burglary && !burglaryMemory && !fire && !fireMemory) continue;
            // Partition numbers start at 1, records at 0: partition 3 starts 64 bytes into the
            // table and its name is at byte 80. That address already singles out the partition, so
            // the name is read as entry 1, while zones pass the start of their name table and the
            // zone number.
            const std::uint32_t record = layout.partitionTable + static_cast<std::uint32_t>(p - 1) * kPartitionRecord;
            const QString head = (texts.partitionWord + QLatin1Char(' ') + QString::number(p) + QStringLiteral(": ") +
                                  model.nameOf(record + kPartitionNameAt, 1))
                                     .leftJustified(kHeadWidth, QLatin1Char(' '));
            // Looked up only after the quiet partitions are skipped, and once for both possible
            // lines.
            const QString map = mapPart(mapOf, true, p);
            if (burglary || burglaryMemory)
                lines.append(line(head, burglary ? texts.partitionBurglary : texts.partitionBurglaryMemory, map));
            if (fire || fireMemory)
                lines.append(line(head, fire ? texts.partitionFire : texts.partitionFireMemory, map));
        }
    }
    for (int z = 1; z <= layout.zoneCount; ++z) {
        const bool alarm = live.zone(z, ZoneFlag::Alarm);
        const bool alarmMemory = live.zone(z, ZoneFlag::AlarmMemory);
        const bool tamper = live.zone(z, ZoneFlag::TamperAlarm);
        const bool tamperMemory = live.zone(z, ZoneFlag::TamperAlarmMemory);
        if (!alarm && !alarmMemory && !tamper && !tamperMemory) continue;
        const QString head = (texts.zoneWord + QLatin1Char(' ') + QString::number(z) + QStringLiteral(": ") +
                              model.nameOf(layout.zoneNames, z))
                                 .leftJustified(kHeadWidth, QLatin1Char(' '));
        const QString map = mapPart(mapOf, false, z);
        if (alarm || alarmMemory) lines.append(line(head, alarm ? texts.zoneAlarm : texts.zoneAlarmMemory, map));
        if (tamper || tamperMemory)
            lines.append(line(head, tamper ? texts.zoneTamper : texts.zoneTamperMemory, map));
    }
    return lines;
}

std::optional<AlarmItem> alarmItemOf(const QString& line, const AlarmTexts& texts)
{
    AlarmItem item;
    // The emptiness test is needed because every string starts with an empty one; without it an
    // empty partition word would turn zone lines into partitions.
    item.partition = !texts.partitionWord.isEmpty() && line.startsWith(texts.partitionWord);
    qsizetype at = 0;
    // Starting at 1-9 also skips leading zeros, so "Strefa 07: Hall 2" gives 7. The run stops at
    // the colon, and digits in the name are not reached.
    while (at < line.size() && !(line[at] >= QLatin1Char('1') && line[at] <= QLatin1Char('9')))
        ++at;
    qsizetype end = at;
    // isDigit also accepts digits of other scripts; the second test keeps the run to ASCII.
    while (end < line.size() && line[end].isDigit() && line[end] < QChar(0x80))
        ++end;
    if (end == at) return std::nullopt;
    bool ok = false;
    // At most six digits are converted, which always fits an int: 1234567 is read as 123456.
    item.number = line.mid(at, std::min<qsizetype>(end - at, 6)).toInt(&ok);
    if (!ok) return std::nullopt;
    return item;
}

} // namespace tolvex
