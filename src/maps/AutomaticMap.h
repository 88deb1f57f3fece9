#pragma once

#include "MapData.h"

#include <QSize>

#include <vector>

namespace tolvex {

class SystemModel;

// The automatic map "Wszystkie strefy i wejścia": a table of every listed partition with the
// zones in use that belong to it, laid out without any operator work so that a new system can be
// supervised at once.
//
// Each listed partition (option bit 3 clear) gets a row 41 pixels below the previous one: a
// rectangle at left 5, its number and name in bold blue "MS Sans Serif" 12 at offsets 5, 5. Its
// zones follow it in two rows of rounded 21 × 16 rectangles from x = 200, 22 pixels apart; every
// partition rectangle reaches 20 pixels beyond the widest zone row (at least to x = 220). A table
// narrower than half the screen but taller than two thirds of it is folded: its second half of
// rows goes up beside the first, 25 pixels apart.
struct AutomaticMapLayout
{
    std::vector<PartitionShape> partitions;
    std::vector<ZoneShape> zones;
};

AutomaticMapLayout buildAutomaticMap(const SystemModel& model, QSize screen);

// The font of the automatic map's partition texts.
FontRecord automaticMapFont();

} // namespace tolvex
