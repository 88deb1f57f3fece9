/*
 * Keeps a map's colours in the settings store and builds the subkeys for its colours and window
 * position. Reading and writing derive the same subkey from port name and map number and walk the
 * same table of value names, where a name's position is the index into the colour array. A change
 * to the subkey or the table therefore affects both directions, and colours stored before it are
 * no longer found.
 */
#include "MapColourSettings.h"

#include "LittleEndian.h"
#include "PortSettingsRecord.h"
#include "SettingsStore.h"

namespace tolvex {

namespace {

// The port name passes through the port record, so the character taken is the one the record's own
// encoding puts at byte 8. A refused character is left out, giving for example "col1" for map 1.
QString mapSubkeyFor(const QString& prefix, const QString& keypadPortName, int mapNumber)
{
    PortSettingsRecord record;
    record.setPortName(keypadPortName);
    const std::uint8_t digit = record.encode()[8];
    QString subkey = prefix;
    // Only a letter or digit: anything else could turn the subkey into another path.
    if (digit < 0x80 && QChar(digit).isLetterOrNumber()) subkey += QChar(digit);
    return subkey + QString::number(mapNumber);
}

constexpr std::size_t kMapColourValueSize = 4;
// The colours reset after a badly stored value: the partition colours and the background.
constexpr int kMapColoursResetOnBadValue = static_cast<int>(MapColour::Background) + 1;

} // namespace

QString mapColoursSubkey(const QString& keypadPortName, int mapNumber)
{
    return mapSubkeyFor(QStringLiteral("col"), keypadPortName, mapNumber);
}

QString mapPositionSubkey(const QString& keypadPortName, int mapNumber)
{
    return mapSubkeyFor(QStringLiteral("pos"), keypadPortName, mapNumber);
}

const std::array<QString, kMapColourCount>& mapColourValueNames()
{
    static const std::array<QString, kMapColourCount> names = {
        QStringLiteral("cl_Off"),   QStringLiteral("cl_Czu"),     QStringLiteral("cl_Wy"),
        QStringLiteral("cl_We"),    QStringLiteral("cl_Al"),      QStringLiteral("cl_PamAl"),
        QStringLiteral("cl_Fire"),  QStringLiteral("cl_PamFire"), QStringLiteral("cl_Tlo"),
        QStringLiteral("cl_Frame"), QStringLiteral("cl_WeOK"),    QStringLiteral("cl_WeNar"),
        QStringLiteral("cl_WeSab"), QStringLiteral("cl_WeAl"),    QStringLiteral("cl_WeAlSab"),
        QStringLiteral("cl_WeBlok"), QStringLiteral("cl_WePamAl"), QStringLiteral("cl_WePamSab"),
        QStringLiteral("cl_WeAwBN"), QStringLiteral("cl_WeAwDN"),
    };
    return names;
}

MapColours readMapColours(const SettingsStore& store, const QString& keypadPortName, int mapNumber)
{
    const QString subkey = mapColoursSubkey(keypadPortName, mapNumber);
    MapColours colours;
    bool badValue = false;
    for (int i = 0; i < kMapColourCount; ++i) {
        const QString& name = mapColourValueNames()[static_cast<std::size_t>(i)];
        if (!store.contains(subkey, name)) continue;
        // One byte more than a colour holds tells a longer value from a right one.
        std::array<std::uint8_t, kMapColourValueSize + 1> buffer{};
        const std::size_t got = store.readBinary(subkey, name, buffer);
        // The value is not assigned, so this colour keeps its default even outside the reset
        // range, as with a bad "cl_Frame".
        if (got != kMapColourValueSize) {
            badValue = true;
            continue;
        }
        colours.values[static_cast<std::size_t>(i)] = le::read32(buffer, 0);
    }
    // Done after the loop, because a bad value late in the order must also undo good ones read
    // before it. The range is indexes 0 to 8, so frame and zone colours that were read stay.
    if (badValue) {
        const auto defaults = MapColours::defaults();
        for (int i = 0; i < kMapColoursResetOnBadValue; ++i)
            colours.values[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(i)];
    }
    return colours;
}

void writeMapColours(SettingsStore& store, const QString& keypadPortName, int mapNumber, const MapColours& colours)
{
    const QString subkey = mapColoursSubkey(keypadPortName, mapNumber);
    // All 20 are written, defaults included, so a stored map does not depend on what defaults()
    // returns later.
    for (int i = 0; i < kMapColourCount; ++i) {
        std::array<std::uint8_t, kMapColourValueSize> bytes{};
        le::write32(bytes, 0, colours.values[static_cast<std::size_t>(i)]);
        store.writeBinary(subkey, mapColourValueNames()[static_cast<std::size_t>(i)], bytes);
    }
}

} // namespace tolvex
