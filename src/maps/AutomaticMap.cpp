/*
 * Lays out a map of partitions and their zones from the system model alone. The partition pass
 * fixes each row's top and records which row a partition got; the zone pass needs that record to
 * place the zones. The common row width is known only after the last zone, so the rectangles are
 * widened next. The fold comes last, since it shifts finished rows and their zones together by the
 * same amounts.
 */
#include "AutomaticMap.h"

#include "SystemModel.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr int kAutoRowPitch = 41;
constexpr int kAutoMargin = 5;
constexpr int kAutoPartitionWidth = 200;
constexpr int kAutoPartitionHeight = 36;
constexpr int kAutoZonesLeft = 200;
constexpr int kAutoZonePitch = 22;
constexpr int kAutoZoneWidth = 21;
constexpr int kAutoZoneHeight = 16;
// The lower zone row ends at 1 + 18 + 16 = 35 pixels below the partition's top, just inside its
// height of 36.
constexpr int kAutoSecondRowDown = 18;
constexpr int kAutoBeyondZones = 20;
constexpr int kAutoFoldGap = 25;
constexpr int kAutoTextOffset = 5;
constexpr int kAutoMaxPartitions = 32;
constexpr std::uint32_t kAutoFontBlue = 0x00FF0000;
constexpr std::uint8_t kAutoDefaultCharset = 1;


} // namespace

FontRecord automaticMapFont()
{
    FontRecord font;
    font.charset = kAutoDefaultCharset;
    font.color = kAutoFontBlue;
    font.size = 12;
    font.face = QStringLiteral("MS Sans Serif");
    font.style = FontRecord::Bold;
    return font;
}

AutomaticMapLayout buildAutomaticMap(const SystemModel& model, QSize screen)
{
    const PanelLayout& l = model.layout();
    AutomaticMapLayout result;
    // Indexed by the 1-based partition number, so slot 0 stays unused; -1 marks a partition
    // without a row.
    std::vector<int> rowOfPartition(kAutoMaxPartitions + 1, -1);
    std::vector<int> zonesInPartition(kAutoMaxPartitions + 1, 0);

    for (int p = 1; p <= kAutoMaxPartitions; ++p) {
        // The model takes a 0-based index here, while tags, names and rowOfPartition use 1-based
        // numbers.
        if (!model.partitionListed(p - 1)) continue;
        const int row = static_cast<int>(result.partitions.size());
        rowOfPartition[static_cast<std::size_t>(p)] = row;
        PartitionShape shape;
        shape.left = kAutoMargin;
        // Rows count listed partitions only: with 1 and 4 listed, partition 4 gets row 1 and top 5
        // + 41 = 46.
        shape.top = kAutoMargin + kAutoRowPitch * row;
        shape.tag = mapTag::withNumber(mapTag::kShowName, p);
        shape.description = QStringLiteral("%1: %2").arg(p).arg(model.partitionName(p));
        shape.font = automaticMapFont();
        // Corners run clockwise from the top left; indexes 1 and 2 are the right-hand ones that
        // the widening below moves.
        shape.vertices = {{0, 0}, {kAutoPartitionWidth, 0}, {kAutoPartitionWidth, kAutoPartitionHeight}, {0, kAutoPartitionHeight}};
        result.partitions.push_back(std::move(shape));
    }

    std::vector<int> partitionOfZone; // beside result.zones
    int widestRowEnd = kAutoZonesLeft;
    for (int z = 1; z <= static_cast<int>(l.zoneCount); ++z) {
        if (!model.zoneExists(z) || model.byteAt(l.zoneUse + static_cast<std::uint32_t>(z - 1)) == 0) continue;
        const int partitionIndex = model.byteAt(l.zonePartition + static_cast<std::uint32_t>(z - 1));
        if (!model.partitionListed(partitionIndex)) continue;
        const int partition = partitionIndex + 1;
        if (partition > kAutoMaxPartitions) continue;
        const int row = rowOfPartition[static_cast<std::size_t>(partition)];
        if (row < 0) continue;
        // Odd places go to the upper row and even ones to the lower, two per column: the third
        // zone gets column 1, left 222, and the fourth sits below it.
        const int i = ++zonesInPartition[static_cast<std::size_t>(partition)];
        ZoneShape zone;
        zone.zone = z;
        zone.top = result.partitions[static_cast<std::size_t>(row)].top + 1 + (i % 2 == 0 ? kAutoSecondRowDown : 0);
        zone.left = kAutoZonesLeft + kAutoZonePitch * ((i - 1) / 2);
        zone.width = kAutoZoneWidth;
        zone.height = kAutoZoneHeight;
        zone.tag = mapTag::withNumber(mapTag::kAutomaticZoneLow, z);
        zone.text = model.nameOf(l.zoneNames, z);
        widestRowEnd = std::max(widestRowEnd, zone.left + zone.width);
        result.zones.push_back(std::move(zone));
        partitionOfZone.push_back(partition);
    }

    // One width for every row, so that the partitions read as a table.
    const int right = widestRowEnd + kAutoBeyondZones;
    for (auto& shape : result.partitions) {
        shape.vertices[1].setX(right);
        shape.vertices[2].setX(right);
        shape.textCentred = false;
        shape.textOffsetX = kAutoTextOffset;
        shape.textOffsetY = kAutoTextOffset;
    }

    const int rows = static_cast<int>(result.partitions.size());
    if (rows < 2) return result;
    const int width = kAutoMargin + right;
    const int height = kAutoMargin + kAutoRowPitch * (rows - 1) + kAutoPartitionHeight;
    // Height comes to 41 × rows. On a 1920 × 1080 screen the table folds from 18 rows (738 > 720)
    // if it is narrower than 960.
    if (!(width < screen.width() / 2 && height > screen.height() * 2 / 3)) return result;

    // Fold: the rows from the middle on go up beside the first half.
    const int stay = (rows + 1) / 2;
    const int dx = right + kAutoFoldGap;
    const int dy = kAutoRowPitch * stay;
    std::vector<bool> moved(kAutoMaxPartitions + 1, false);
    for (int row = stay; row < rows; ++row) {
        auto& shape = result.partitions[static_cast<std::size_t>(row)];
        shape.left += dx;
        shape.top -= dy;
        moved[static_cast<std::size_t>(shape.partition())] = true;
    }
    for (std::size_t i = 0; i < result.zones.size(); ++i) {
        if (!moved[static_cast<std::size_t>(partitionOfZone[i])]) continue;
        result.zones[i].left += dx;
        result.zones[i].top -= dy;
    }
    return result;
}

} // namespace tolvex
