#pragma once

#include <QString>

#include <cstdint>

namespace tolvex {

// The hints of the map shapes in view mode. Flags are an item's 13 live flags, flag k in bit k.

// "Strefa <n>" for a blank partition name, else the name itself.
QString partitionDisplayName(int partition, const QString& name);
// "Wejście <n>" for a blank zone name, else the name itself.
QString zoneDisplayName(int zone, const QString& name);

// How menus and lists name an item: number + ": " + name, or "[Strefa n]" / "[Wejście n]" for a
// blank name.
QString partitionEntryText(int partition, const QString& name);
QString zoneEntryText(int zone, const QString& name);

// Number, name, " - " and the text of every state that holds, each on its own line, closed by the
// blocking and guard-round remark.
QString partitionHint(int partition, const QString& name, std::uint16_t flags);
// Number, name, " - " and the text of the weightiest state, then a line naming the kinds of
// events the zone has locked out.
QString zoneHint(int zone, const QString& name, std::uint16_t flags);
// What the window caption shows of a hint: the same text without line breaks.
QString hintCaptionText(const QString& hint);

} // namespace tolvex
