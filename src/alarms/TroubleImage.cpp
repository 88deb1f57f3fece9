/*
 * Turns a trouble bitmap into the lines an operator reads, and works out where each section of
 * that bitmap lies. TroubleGeometry derives the section offsets from the panel's layout once, in
 * its constructor, and the sections are reached through those offsets. troubleLines walks them in
 * order, gets the number of each set bit from forEachBit and hands it to the line builder for that
 * kind, which looks up names and types through Names. No state is kept between calls. The image
 * must have been filled with the geometry of the same layout, or its bits are read as other items.
 */
#include "TroubleImage.h"

#include "PanelLayout.h"
#include "PanelTexts.h"
#include "SystemModel.h"

#include <QCoreApplication>

#include <algorithm>

// The line texts in the program's language (the troubles window finds zone lines by the same
// words). Outside any namespace, so that lupdate and the program name the context alike.
namespace {
struct TroubleLinesTexts
{
    // The class name is the translation context and the source text is the key, so even a changed
    // space, as in "Sabotaż ", loses the translation.
    Q_DECLARE_TR_FUNCTIONS(TroubleLinesTexts)
};
} // namespace

namespace tolvex {

namespace {

constexpr int kBits = 8;
// A zone of this type has its line-type trouble worded as a tamper by zoneLine.
constexpr int kSabotageZoneType = 9;
constexpr int kJammingFloor = 20;
constexpr int kJammingCeiling = 60;
// Two links times two stations: only these low bits of the monitoring status byte have a line.
constexpr int kMonitoringBits = 4;

// Items count from 0, so item 10 is bit 2 of byte 1. An item past the end of the bytes reads as
// not set.
bool bitSet(std::span<const std::uint8_t> bytes, int item)
{
    const auto at = static_cast<std::size_t>(item / kBits);
    return at < bytes.size() && (bytes[at] & (1U << (item % kBits))) != 0;
}

// Calls `each` with the number of every set bit of the bytes, from 0.
template <typename Each> void forEachBit(std::span<const std::uint8_t> bytes, Each each)
{
    // The number passed on counts through the whole span: bit 2 of byte 1 gives 1 * 8 + 2 = 10.
    // Callers add 1 where the items are numbered from 1, as zones are.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0) continue;
        for (int b = 0; b < kBits; ++b)
            if ((bytes[i] & (1U << b)) != 0) each(static_cast<int>(i) * kBits + b);
    }
}

QString number(int n)
{
    return QString::number(n);
}

// What the line texts need of the model: names, types, the zone-expander slots.
class Names
{
public:
    // Keeps references only, so it must not outlive the model; troubleLines makes one for the
    // length of a call.
    explicit Names(const SystemModel& model) : model_(model), layout_(model.layout()) {}

    QString zone(int n) const { return model_.nameOf(layout_.zoneNames, n); }
    // Zones are numbered from 1 while the type table starts with zone 1 at offset 0.
    int zoneType(int n) const { return model_.byteAt(layout_.zoneType + static_cast<std::uint32_t>(n - 1)); }
    // Addresses count from 0 and the name list from 1, hence the shift; keypad names work the same
    // way.
    QString expander(int address) const { return model_.nameOf(layout_.expanderNames, address + 1); }
    int expanderType(int address) const { return model_.expanderType(address); }
    QString keypad(int k) const { return model_.nameOf(layout_.keypadNames, k + 1); }
    // The bus address of the expander in zone-expander slot i; -1 for a slot not in use.
    int slotAddress(int slot) const
    {
        if (slot < 0 || slot >= layout_.zoneExpanderSlots) return -1;
        // Table entries are three bytes long and the first holds the address plus 1. A 5 there
        // means address 4; a 0 gives -1, a slot not in use, and a 65 gives 64, which is outside
        // the 64 addresses and also ends as -1.
        const int address = model_.byteAt(layout_.zoneExpanderTable + static_cast<std::uint32_t>(slot) * 3) - 1;
        return address >= 0 && address < 64 ? address : -1;
    }
    QString slotExpander(int slot) const
    {
        // An unused slot gives an empty name, so a detector line built on it simply ends after the
        // module word.
        const int address = slotAddress(slot);
        return address < 0 ? QString() : expander(address);
    }
    // Wireless zones follow the main board's own, but never start before zone 9: a board with 4
    // zones gives 9, one with 16 gives 17.
    int firstWirelessZone() const { return std::max<int>(layout_.mainboardZoneCount, kBits) + 1; }

private:
    const SystemModel& model_;
    const PanelLayout& layout_;
};

// Serves the sections ModuleAbsent to ModuleSupplyOutput and, through the default branch,
// ModuleRestart. A new module section needs its own case here, or its bits are reported as
// restarts.
QString moduleLine(int section, int address, const Names& names)
{
    const QString name = names.expander(address);
    switch (section) {
    case trouble::ModuleAbsent:
        return TroubleLinesTexts::tr("Brak obecności") + TroubleLinesTexts::tr(" modułu : ") + name;
    case trouble::ModuleVerification:
        return TroubleLinesTexts::tr("Błąd weryfikacji") + TroubleLinesTexts::tr(" modułu : ") + name;
    case trouble::ModuleTamper:
        return TroubleLinesTexts::tr("Sabotaż ") + QStringLiteral(" ") + TroubleLinesTexts::tr(" modułu : ") +
               name;
    case trouble::ModuleMains:
        return TroubleLinesTexts::tr("Brak zasilania AC modułu ") + name;
    case trouble::ModuleBattery: {
        // The battery bit has another meaning on the two reader modules, where it is reported as
        // an overload of the readers' supply, so the type has to be looked up before the text is
        // chosen.
        const int type = names.expanderType(address);
        if (type == SystemModel::kDallasReaderModule || type == SystemModel::kCardReaderModule)
            return TroubleLinesTexts::tr("Przeciążenie zasilania czytników ") + QStringLiteral(" ") +
                   TroubleLinesTexts::tr(" modułu : ") + name;
        return TroubleLinesTexts::tr("Nienaładowany akumulator modułu ") + name;
    }
    case trouble::ModuleNoBattery:
        return TroubleLinesTexts::tr("Brak akumulatora modułu ") + name;
    case trouble::HeadA:
        return TroubleLinesTexts::tr("Awaria głowicy") + QStringLiteral(" A: ") + name;
    case trouble::HeadB:
        return TroubleLinesTexts::tr("Awaria głowicy") + QStringLiteral(" B: ") + name;
    case trouble::ModuleSupplyOutput:
        return TroubleLinesTexts::tr("Awaria wyjścia zas. modułu") + QStringLiteral(" ") + name;
    default: // trouble::ModuleRestart
        return TroubleLinesTexts::tr("Restart modułu") + QStringLiteral(" ") + name;
    }
}

// Takes the zone number counted from 1, not the bit. The default branch stands for ZoneLineType,
// the one section whose text also depends on the zone's type.
QString zoneLine(int section, int n, const Names& names)
{
    const QString name = names.zone(n);
    switch (section) {
    case trouble::ZoneTamper:
        return TroubleLinesTexts::tr("Sabotaż wejścia ") + QStringLiteral(" ") + number(n) +
               QStringLiteral(": ") + name;
    case trouble::ZoneTooLong:
        return TroubleLinesTexts::tr("Zbyt długie narusz. czujki:") + number(n) + QStringLiteral(" - ") +
               name;
    case trouble::ZoneNoViolation:
        return TroubleLinesTexts::tr("Brak naruszeń czujki:") + number(n) + QStringLiteral(" - ") + name;
    default: { // trouble::ZoneLineType
        const int type = names.zoneType(n);
        if (type == kSabotageZoneType)
            return TroubleLinesTexts::tr("Sabotaż ") + QStringLiteral(" ") +
                   TroubleLinesTexts::tr("Wejście") + number(n) + QStringLiteral(": ") + name +
                   QStringLiteral(" (") + zoneTypeText(type, false) + QStringLiteral(")");
        return TroubleLinesTexts::tr("Wejście") + QStringLiteral(" ") + number(n) + QStringLiteral(": ") +
               name + QStringLiteral("  - ") + TroubleLinesTexts::tr("AWARIA - typ linii: ") +
               zoneTypeText(type, false);
    }
    }
}

QString wirelessLine(int section, int bit, const Names& names)
{
    // Each bit is one wireless zone and each byte one expander slot. With 16 main-board zones, bit
    // 10 is zone 17 + 10 = 27 and belongs to slot 10 / 8 = 1.
    const int zone = names.firstWirelessZone() + bit;
    const QString head =
        section == trouble::WirelessDetectorBattery ? TroubleLinesTexts::tr("Awaria baterii czujki")
        : section == trouble::WirelessDetectorLost  ? TroubleLinesTexts::tr("Brak komunikacji z czujką")
                                                    : TroubleLinesTexts::tr("Brak komunikacji z wyjściem");
    return head + QStringLiteral(": ") + number(zone) + QStringLiteral(": ") + names.zone(zone) +
           QStringLiteral(", ") + TroubleLinesTexts::tr("Moduł:").toLower() + QStringLiteral(" ") +
           names.slotExpander(bit / kBits);
}

QString keypadLine(int byte, int k, const Names& names)
{
    // The keypad number is shown counted from 0, as the bit is, while the name is looked up one
    // higher inside Names.
    const QString tail = QStringLiteral("LCD: ") + QStringLiteral(" ") + number(k) + QStringLiteral(" ") + names.keypad(k);
    switch (byte) {
    case trouble::KeypadTamper:
        return TroubleLinesTexts::tr("Sabotaż ") + tail;
    case trouble::KeypadAbsent:
        return TroubleLinesTexts::tr("Brak obecności") + QStringLiteral(" ") + tail;
    case trouble::KeypadVerification:
        return TroubleLinesTexts::tr("Błąd weryfikacji") + QStringLiteral(" ") + tail;
    case trouble::KeypadNetwork:
        return TroubleLinesTexts::tr("Brak sieci LAN") + QStringLiteral(" ") +
               TroubleLinesTexts::tr(" modułu : ") + QStringLiteral(" ") + names.keypad(k);
    default: // trouble::KeypadRestart
        return TroubleLinesTexts::tr("Restart modułu") + QStringLiteral(" ") + tail;
    }
}

QString monitoringLine(int bit)
{
    // Bits 0 and 1 are the first link with stations 1 and 2, bits 2 and 3 the second link with the
    // same stations. Bit 3 therefore reads as GSM/MODEM, station 3 % 2 + 1 = 2.
    const QString link = bit < 2 ? TroubleLinesTexts::tr("Awaria monit. Lanbo")
                                 : TroubleLinesTexts::tr("Awaria monit. GSM/MODEM");
    return link + QStringLiteral(" - ") + TroubleLinesTexts::tr("Stacja Monitorująca ") + number(bit % 2 + 1);
}

} // namespace

// Zone sections come in three widths only, 4, 8 or 16 bytes, so a panel with 24 zones still gets 4
// bytes, room for 32.
TroubleGeometry::TroubleGeometry(const PanelLayout& layout)
    : z_(layout.zoneCount > 64 ? 16 : (layout.zoneCount > 32 ? 8 : 4)), m_(layout.expanderCount / kBits),
      w_(layout.zoneCount > 64 ? 2 : 1), s_(layout.zoneExpanderSlots)
{
    // Lengths are set by ranges of the Section enum, so a section inserted in the middle of a
    // range takes that range's length. With z_ 16, m_ 8, w_ 2 and s_ 14 the sum is 64 + 80 + 2 +
    // 42 + 11 = 199.
    std::array<int, trouble::kSectionCount> lengths{};
    for (int s = trouble::ZoneTamper; s <= trouble::ZoneLineType; ++s)
        lengths[static_cast<std::size_t>(s)] = z_;
    for (int s = trouble::ModuleAbsent; s <= trouble::ModuleSupplyOutput; ++s)
        lengths[static_cast<std::size_t>(s)] = m_;
    lengths[trouble::WirelessExpander] = w_;
    for (int s = trouble::WirelessDetectorBattery; s <= trouble::WirelessOutputLost; ++s)
        lengths[static_cast<std::size_t>(s)] = s_;
    lengths[trouble::MainBoard] = 3;
    lengths[trouble::SynopticBoards] = 3;
    lengths[trouble::Keypads] = trouble::kKeypadBytes;
    // Has a module section's length but lies behind the keypads, outside the range set above.
    lengths[trouble::ModuleRestart] = m_;
    // A running sum with one entry more than there are sections, which gives length() an end for
    // the last one. The cap at kMonitoringStatus keeps sections from reaching into the status
    // bytes; a section beyond it gets length 0.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        offsets_[i + 1] = std::min(offsets_[i] + static_cast<std::size_t>(lengths[i]), trouble::kMonitoringStatus);
}

std::size_t TroubleGeometry::length(int section) const
{
    return offset(section + 1) - offset(section);
}

std::span<std::uint8_t> TroubleGeometry::section(TroubleImage& image, int s) const
{
    return std::span<std::uint8_t>(image).subspan(offset(s), length(s));
}

std::span<const std::uint8_t> TroubleGeometry::section(const TroubleImage& image, int s) const
{
    return std::span<const std::uint8_t>(image).subspan(offset(s), length(s));
}

void TroubleGeometry::fill(TroubleImage& image, int s, std::span<const std::uint8_t> from) const
{
    // The shorter side sets the count, so an empty source, such as a slice past the end of a
    // message, changes nothing.
    const std::span<std::uint8_t> to = section(image, s);
    std::copy_n(from.begin(), std::min(to.size(), from.size()), to.begin());
}

int jammingPercent(int level)
{
    if (level < kJammingFloor) return 0;
    if (level > kJammingCeiling) return 100;
    // Integer arithmetic that rounds down: level 30 gives 20 * 10 / 8 = 25, level 21 gives 2 * 10
    // / 8 = 2. The bounds above keep the result within 0 to 100.
    return (2 * level - 40) * 10 / 8;
}

bool anyTrouble(const TroubleImage& image, const TroubleGeometry& geometry)
{
    // The search stops where this panel's sections end, which on smaller panels is well before the
    // status bytes, and those are tested on their own.
    const auto sections = image.begin() + static_cast<std::ptrdiff_t>(geometry.sectionsSize());
    return std::any_of(image.begin(), sections, [](std::uint8_t b) { return b != 0; }) ||
           image[trouble::kMonitoringStatus] != 0 || image[trouble::kInitErrorStatus] != 0;
}

QStringList troubleLines(const TroubleImage& image, const SystemModel& model, const JammingLevels& jamming,
                         const QString& prefix)
{
    const TroubleGeometry g(model.layout());
    const Names names(model);
    QStringList lines;
    const auto add = [&](const QString& line) { lines.append(prefix + line); };

    for (int s = trouble::ZoneTamper; s <= trouble::ZoneLineType; ++s)
        forEachBit(g.section(image, s), [&](int bit) { add(zoneLine(s, bit + 1, names)); });
    for (int s = trouble::ModuleAbsent; s <= trouble::ModuleSupplyOutput; ++s)
        forEachBit(g.section(image, s), [&](int address) {
            // Type 0 at an address suppresses its battery line only; the other module sections are
            // listed whatever the type.
            if (s == trouble::ModuleBattery && names.expanderType(address) == 0) return;
            add(moduleLine(s, address, names));
        });
    forEachBit(g.section(image, trouble::WirelessExpander), [&](int slot) {
        // These bits number zone-expander slots, not bus addresses, so each goes through the slot
        // table first; a bit for an unused slot gives no line.
        const int address = names.slotAddress(slot);
        if (address < 0) return;
        if (names.expanderType(address) == SystemModel::kWirelessExpander) {
            QString line =
                TroubleLinesTexts::tr("Zagłuszanie modułu") + QStringLiteral(" ") + names.expander(address);
            // Level 0 means none was reported and leaves the percent out, while levels 1 to 19 are
            // shown as 0%.
            const int level = static_cast<std::size_t>(slot) < jamming.size() ? jamming[static_cast<std::size_t>(slot)] : 0;
            if (level != 0)
                line += QStringLiteral(", ") + TroubleLinesTexts::tr("poziom") + QStringLiteral(": ") +
                        number(jammingPercent(level)) + QStringLiteral("%");
            add(line);
        } else {
            add(TroubleLinesTexts::tr("Brak komunikacji z czujkami") + TroubleLinesTexts::tr(" modułu : ") +
                names.expander(address));
        }
    });
    for (int s = trouble::WirelessDetectorBattery; s <= trouble::WirelessOutputLost; ++s)
        forEachBit(g.section(image, s), [&](int bit) { add(wirelessLine(s, bit, names)); });
    forEachBit(g.section(image, trouble::MainBoard), [&](int bit) { add(troubleText(bit / kBits, bit % kBits)); });
    // Main-board bytes use text groups 0 to 2 and synoptic-board bytes 3 to 5, so bit 10 of this
    // section asks for group 4, bit 2.
    forEachBit(g.section(image, trouble::SynopticBoards), [&](int bit) { add(troubleText(3 + bit / kBits, bit % kBits)); });
    const std::span<const std::uint8_t> keypads = g.section(image, trouble::Keypads);
    // Here a byte is a kind of trouble and a bit a keypad. One byte is passed at a time so that
    // the keypad number starts from 0 again for each kind.
    for (int byte = 0; byte < static_cast<int>(keypads.size()); ++byte)
        forEachBit(keypads.subspan(static_cast<std::size_t>(byte), 1), [&](int k) { add(keypadLine(byte, k, names)); });
    forEachBit(g.section(image, trouble::ModuleRestart), [&](int address) { add(moduleLine(trouble::ModuleRestart, address, names)); });

    const std::span<const std::uint8_t> monitoring(&image[trouble::kMonitoringStatus], 1);
    for (int bit = 0; bit < kMonitoringBits; ++bit)
        if (bitSet(monitoring, bit)) add(monitoringLine(bit));
    forEachBit(std::span<const std::uint8_t>(&image[trouble::kInitErrorStatus], 1), [&](int j) {
        add(TroubleLinesTexts::tr("Błąd inicjowania LCD/Lanbo, adres:") + QStringLiteral(" ") + number(j));
    });
    return lines;
}

} // namespace tolvex
