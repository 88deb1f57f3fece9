#pragma once

#include "MapData.h"

#include <QString>

#include <array>

namespace tolvex {

class SettingsStore;

// Where a map keeps its settings: subkey "col" + d + n for its colours and "pos" + d + n for its
// window position, d being the digit of the keypad port's name (the character the port record
// keeps at its byte 8, "COM3" → "3") and n the map number. Two workstations on two ports keep
// their own map colours.
QString mapColoursSubkey(const QString& keypadPortName, int mapNumber);
QString mapPositionSubkey(const QString& keypadPortName, int mapNumber);

// The value names of the 20 colours, in MapColour order ("cl_Off" ... "cl_WeAwDN").
const std::array<QString, kMapColourCount>& mapColourValueNames();

// The colours stored for the map, each a 4-byte binary 0x00BBGGRR. A missing value keeps its
// default. A value stored with another size or type resets the partition colours and the
// background to their defaults, whatever was read for them.
MapColours readMapColours(const SettingsStore& store, const QString& keypadPortName, int mapNumber);
void writeMapColours(SettingsStore& store, const QString& keypadPortName, int mapNumber, const MapColours& colours);

} // namespace tolvex
