/*
 * Builds the memory image of a simulated panel and serves it in the shape of protocol messages.
 * The constructor selects the panel type first, because the addresses in the layout depend on it,
 * then writes names and after them options, expanders, zones, identifiers and keypad settings into
 * the image the model owns. A reader turns a bank and address into a block number with blockFor
 * and hands that to blockAnswer, or asks for the keypad settings as one summed message. The data
 * is read from the image at the time of the call, so a change made through model() shows in the
 * next answer.
 */
#include "PanelMemory.h"

#include "PanelImage.h"

#include <QString>

#include <algorithm>
#include <initializer_list>

namespace tolvex {

namespace {

constexpr std::uint32_t kPartitionRecordSize = 32;
// A partition record starts with these option bytes, the hidden bit being in the first of them,
// and the name follows at offset 16.
constexpr std::uint32_t kPartitionOptionBytes = 16;
constexpr std::uint8_t kPartitionHidden = 0x08;
// Bit 15 of a requested address: blockFor strips it for banks 1 and 2 and refuses it for bank 0.
constexpr std::uint16_t kBankedAddress = 0x8000;
constexpr std::uint32_t kBankSize = 0x8000;
// The large panels' second bank ends where the workstation's own fields begin.
constexpr std::uint32_t kPanelMemoryEnd = 0xC000;
constexpr std::uint8_t kBlockAnswerBase = 80;
constexpr std::uint8_t kLastNumberedBank = 3;
constexpr std::uint8_t kUpperBankAnswer = 86;
constexpr std::uint8_t kKeypadSettingsCode = 32;
constexpr std::size_t kKeypadSettingsBytes = 28;

// Zone types of the named zones (codes of the zone type table).
constexpr std::uint8_t kEntry = 1;
constexpr std::uint8_t kDelayedInside = 3;
constexpr std::uint8_t kPerimeter = 4;
constexpr std::uint8_t kInstant = 5;
constexpr std::uint8_t kPanicLoud = 12;
constexpr std::uint8_t kSmoke = 33;
constexpr std::uint8_t kWaterLeak = 52;

struct NamedZone
{
    const char16_t* name;
    std::uint8_t type;
};
// Entry z - 1 describes zone z. The table feeds both placeNames and placeConfiguration, so one
// added entry changes the name and the type of the next zone together.
constexpr NamedZone kZones[] = {
    {u"Drzwi wejściowe", kEntry},     {u"Okno biuro", kPerimeter},     {u"Czujka hol", kDelayedInside},
    {u"Czujka biuro", kInstant},      {u"Czujka magazyn", kInstant},   {u"Brama garażowa", kPerimeter},
    {u"Czujka dymu", kSmoke},         {u"Okno kuchnia", kPerimeter},   {u"Drzwi tylne", kEntry},
    {u"Czujka schody", kInstant},     {u"Okno łazienka", kPerimeter},  {u"Czujka piwnica", kInstant},
    {u"Przycisk napadu", kPanicLoud}, {u"Czujka zalania", kWaterLeak}, {u"Drzwi magazynu", kPerimeter},
    {u"Czujka strych", kInstant},
};
constexpr const char16_t* kPartitionNames[] = {u"Biuro", u"Magazyn",   u"Hala produkcyjna", u"Recepcja",
                                               u"Garaż", u"Kotłownia", u"Piętro 1",         u"Piętro 2"};
constexpr const char16_t* kOutputNames[] = {u"Syrena zewn.",    u"Syrena wewn.",  u"Sygnalizator",
                                            u"Oświetlenie hol", u"Zamek drzwi",   u"Zasilanie czujek",
                                            u"Monitoring",      u"Brama wjazdowa"};
constexpr const char16_t* kKeypadNames[] = {u"Manipulator hol", u"Manip. biuro", u"Manip. magazyn",
                                            u"Manip. garaż"};
// Entry a + 1 names the module at bus address a.
constexpr const char16_t* kExpanderNames[] = {u"Ekspander parter", u"Moduł radiowy", u"Czytnik kart",
                                              u"Czytnik pastylek"};
constexpr const char16_t* kAreaNames[] = {u"Partycja główna", u"Partycja biuro", u"Partycja magazyn",
                                          u"Partycja garaż"};
constexpr const char16_t* kTimerNames[] = {u"Oświetlenie noc", u"Auto-czuwanie", u"Podlewanie"};

// Bus addresses and module types of the expanders: a wired and a wireless zone expander supply
// 8 zones each from the first two zone-expander slots - every panel type has two - so the
// wireless troubles (jamming, detectors, outputs) have a slot and a module name on each. A
// proximity card reader and a Dallas key reader follow, so both kinds of teaching have a reader.
constexpr std::uint8_t kZoneExpanderType = 1;
constexpr std::uint8_t kWirelessExpanderType = 12;
// Runs in parallel with kExpanderTypeCodes: index i of both describes one module. The first two
// entries also fill the zone-expander slots, so they must stay zone expanders.
constexpr std::array<std::uint8_t, 4> kExpanderAddresses{0, 1, 2, 3};
constexpr std::array<std::uint8_t, 4> kExpanderTypeCodes{kZoneExpanderType, kWirelessExpanderType,
                                                         SystemModel::kCardReaderModule,
                                                         SystemModel::kDallasReaderModule};

// Numbers count from 1. Past the end of the table the number replaces %1 in the fallback: with
// eight partition names, partition 9 becomes "Strefa 9".
template <std::size_t N>
QString nameFrom(const char16_t* const (&names)[N], int number, const char16_t* fallback)
{
    if (number >= 1 && std::size_t(number) <= N) return QString::fromUtf16(names[number - 1]);
    return QString::fromUtf16(fallback).arg(number);
}

// Items count from 0, lowest bit first: item 10 sets bit 2 of the table's second byte. The OR
// leaves the neighbouring items as they were.
void setBit(SystemModel& m, std::uint32_t table, int item)
{
    m.image().at(table + std::uint32_t(item / 8)) |= std::uint8_t(1u << (item % 8));
}

} // namespace

PanelMemory::PanelMemory(PanelType type, const std::array<std::uint8_t, 5>& commIdentifier, int language)
    : language_(language)
{
    model_.selectPanelType(type);
    // The panel type field belongs to the workstation's part of the image, not to the panel.
    model_.image()[workstation::kPanelType] = 0;
    placeNames();
    placeConfiguration(commIdentifier);
}

// placeConfiguration divides by this number and builds the keypad masks from it, so it has to stay
// above zero.
int PanelMemory::usedPartitions() const
{
    return std::min<int>(layout().partitionCount, largePanel() ? 8 : 4);
}

void PanelMemory::placeNames()
{
    const PanelLayout& l = layout();
    // Numbers count from 1 and entries lie kNameWidth bytes apart, so name 3 starts two widths
    // into the table.
    const auto name = [this](std::uint32_t table, int number, const QString& text) {
        model_.writeText(table + std::uint32_t(number - 1) * SystemModel::kNameWidth, SystemModel::kNameWidth,
                         text);
    };
    // Partition names sit inside the partition records, not in a packed name table, so the
    // lambda's stride does not fit them: the name of partition 2 lies at 32 + 16 = 48 bytes into
    // the table.
    for (int p = 1; p <= l.partitionCount; ++p)
        model_.writeText(l.partitionTable + std::uint32_t(p - 1) * kPartitionRecordSize +
                             kPartitionOptionBytes,
                         SystemModel::kNameWidth, nameFrom(kPartitionNames, p, u"Strefa %1"));
    for (int z = 1; z <= l.zoneCount; ++z) {
        const bool named = std::size_t(z) <= std::size(kZones);
        name(l.zoneNames, z,
             named ? QString::fromUtf16(kZones[z - 1].name) : QStringLiteral("Wejście %1").arg(z));
    }
    for (int o = 1; o <= l.outputCount; ++o)
        name(l.outputNames, o, nameFrom(kOutputNames, o, u"Wyjście %1"));
    for (int k = 1; k <= l.keypadCount; ++k)
        name(l.keypadNames, k, nameFrom(kKeypadNames, k, u"Manipulator %1"));
    for (int e = 1; e <= l.expanderCount; ++e)
        name(l.expanderNames, e, nameFrom(kExpanderNames, e, u"Ekspander %1"));
    for (int a = 1; a <= l.areaCount; ++a)
        name(l.areaNames, a, nameFrom(kAreaNames, a, u"Partycja %1"));
    // Bounded by the name list and not by a layout count, so only the listed timers are named and
    // the fallback text is never used.
    for (int t = 1; t <= int(std::size(kTimerNames)); ++t)
        name(l.timerNames, t, nameFrom(kTimerNames, t, u"Timer %1"));
}

void PanelMemory::placeConfiguration(const std::array<std::uint8_t, 5>& commIdentifier)
{
    const PanelLayout& l = layout();
    PanelImage& image = model_.image();

    const int used = usedPartitions();
    // The OR adds the hidden bit to the first option byte and keeps its other bits; the names of
    // hidden partitions stay in place.
    for (int p = used + 1; p <= l.partitionCount; ++p)
        image.at(l.partitionTable + std::uint32_t(p - 1) * kPartitionRecordSize) |= kPartitionHidden;

    // The two zone expanders of 8 zones each after the main board (on the 24 after its keypad
    // zones 5..8), in slots 0 and 1.
    for (std::size_t i = 0; i < 2; ++i) {
        // A slot takes three bytes: the bus address plus 1, so address 0 is stored as 1, then a
        // byte not written here, then 0xFF.
        const std::uint32_t entry = l.zoneExpanderTable + std::uint32_t(i) * 3;
        image.at(entry) = std::uint8_t(kExpanderAddresses.at(i) + 1);
        image.at(entry + 2) = 0xFF;
    }
    // The address table is filled by position, the type table by bus address. Both indexes agree
    // only while kExpanderAddresses counts up from 0.
    for (std::size_t i = 0; i < kExpanderAddresses.size(); ++i) {
        image.at(l.expanderAddressTable + i) = std::uint8_t(kExpanderAddresses.at(i) + 64);
        image.at(l.expanderTypes + kExpanderAddresses.at(i)) = kExpanderTypeCodes.at(i);
    }
    // Two keypads installed; the first one's two zones in use.
    setBit(model_, l.keypadPresent, 0);
    setBit(model_, l.keypadPresent, 1);
    setBit(model_, l.keypadZonesOn, 0);

    // Zones: the existing ones in use, spread over the partitions in use in runs; the main board's
    // zones all guard the first partition.
    const int perPartition = std::max<int>(l.mainboardZoneCount, (l.zoneCount + used - 1) / used);
    for (int z = 1; z <= l.zoneCount; ++z) {
        const auto at = std::uint32_t(z - 1);
        // Partitions are stored counting from 0, while their names are numbered from 1.
        image.at(l.zonePartition + at) = std::uint8_t((z - 1) / perPartition);
        // The model is asked only after the expander slots and keypad bits are in its image, so
        // its answer can take them into account.
        const bool exists = model_.zoneExists(z);
        image.at(l.zoneUse + at) = exists ? 1 : 0;
        // A listed zone gets its type even when it does not exist; the use byte marks it as
        // unused. Only zones past the list fall back to kInstant or 0.
        image.at(l.zoneType + at) =
            std::size_t(z) <= std::size(kZones) ? kZones[z - 1].type : (exists ? kInstant : 0);
    }

    std::ranges::copy(commIdentifier, image.begin() + l.commIdentifier);
    // The workstation identifier that modem requests are compared with until setComputerIdentifier
    // replaces it.
    std::ranges::copy(std::array<std::uint8_t, 5>{0x10, 0x20, 0x30, 0x40, 0x50},
                      image.begin() + l.computerIdentifier);
    image.at(l.linkOptionByte) = 5; // rings before the modem answers
    image.at(l.panelOptions) = 0x04;

    // The first keypad shows and signals the partitions in use.
    const auto usedMask = std::uint32_t((std::uint64_t{1} << used) - 1);
    // Masks are stored low byte first, so 0xFF becomes FF 00 00 00.
    const auto putMask = [&image](std::uint32_t at, std::uint32_t mask) {
        for (std::uint32_t i = 0; i < 4; ++i)
            image.at(at + i) = std::uint8_t(mask >> (8 * i));
    };
    // Holds one image address per setting. keypadSettingsMessage gathers the scattered values
    // through the same indexes.
    const auto& ks = l.keypadSettings;
    for (std::uint32_t i = 0; i < 8; ++i)
        image.at(ks[keypadSettingA] + i) = std::uint8_t(i + 1);
    putMask(ks[keypadSettingB], usedMask);
    putMask(ks[keypadSettingC], usedMask);
    putMask(ks[keypadSettingD], 0);
    image.at(ks[keypadClockFormat]) = 1; // h:nn:ss
    image.at(ks[keypadSettingE]) = 0;
    image.at(ks[keypadSettingF]) = 0;
    image.at(l.keypadOptionByte) = 0x03;
}

std::optional<int> PanelMemory::blockFor(std::uint8_t bank, std::uint16_t address) const
{
    // Blocks are 32 bytes, so 0x0040 passes and 0x0041 is refused.
    if (address % kBlockSize != 0) return std::nullopt;
    std::uint32_t imageAddress = 0;
    if (!largePanel() || bank == 0) {
        if (bank != 0 || address >= kBankedAddress) return std::nullopt;
        imageAddress = address;
    } else {
        if (bank != 1 && bank != 2) return std::nullopt;
        // Bit 15 is dropped before the bank offset is added: 0x8040 and 0x0040 name the same
        // block. In bank 2 both give image address 0x8040, block 1026.
        imageAddress = std::uint32_t(address & ~kBankedAddress) + (bank == 2 ? kBankSize : 0);
        // Only bank 2 can get this far: its address 0x4000 maps to 0xC000, the first one refused.
        if (imageAddress >= kPanelMemoryEnd) return std::nullopt;
    }
    return int(imageAddress / kBlockSize);
}

LinkMessage blockAnswerMessage(std::uint8_t bank, std::uint16_t address, std::span<const std::uint8_t> data)
{
    const bool upper = bank > kLastNumberedBank;
    // Bank 2 answers with code 82. Banks above 3 share one code, so only the bank byte in the
    // message tells them apart.
    LinkMessage m(upper ? kUpperBankAnswer : static_cast<std::uint8_t>(kBlockAnswerBase + bank));
    m.append(static_cast<std::uint8_t>(address & 0xFF));
    m.append(static_cast<std::uint8_t>(address >> 8));
    m.append(bank);
    // Longer data is cut to one block, but shorter data goes out unpadded; the caller has to
    // supply a full block.
    m.append(data.first(std::min(data.size(), kBlockSize)));
    if (upper) m.append(0);
    return m;
}

std::array<std::uint8_t, 5> PanelMemory::identifierAt(std::uint32_t address) const
{
    std::array<std::uint8_t, 5> id{};
    for (std::uint32_t i = 0; i < id.size(); ++i)
        id[i] = model_.byteAt(address + i);
    return id;
}

void PanelMemory::setComputerIdentifier(const std::array<std::uint8_t, 5>& identifier)
{
    std::ranges::copy(identifier, model_.image().begin() + layout().computerIdentifier);
}

// An out-of-range block is clamped to the first or last one. Bank and address are echoed without
// being compared with the block, so pass the pair that blockFor turned into it.
LinkMessage PanelMemory::blockAnswer(int block, std::uint8_t bank, std::uint16_t address) const
{
    const auto b = std::clamp(block, 0, int(kBlockCount) - 1);
    return blockAnswerMessage(
        bank, address,
        std::span<const std::uint8_t>(model_.image()).subspan(std::size_t(b) * kBlockSize, kBlockSize));
}

LinkMessage PanelMemory::keypadSettingsMessage() const
{
    const auto& ks = layout().keypadSettings;
    // Bytes 23, 24 and 26 are not filled below and go out as 0.
    std::array<std::uint8_t, kKeypadSettingsBytes> body{};
    const auto copy = [&](std::uint32_t from, std::size_t to, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            body.at(to + i) = model_.byteAt(from + std::uint32_t(i));
    };
    copy(ks[keypadSettingA], 0, 8);
    copy(ks[keypadSettingB], 8, 4);
    copy(ks[keypadSettingC], 12, 4);
    copy(ks[keypadSettingD], 16, 4);
    copy(ks[keypadSettingE], 20, 1);
    copy(ks[keypadClockFormat], 21, 1);
    copy(ks[keypadSettingF], 22, 1);
    // The language sits above the low three bits: 2 is sent as 16. Values over 31 would lose their
    // top bits in the byte.
    body.at(25) = static_cast<std::uint8_t>(language_ * 8);
    body.at(27) = static_cast<std::uint8_t>(model_.byteAt(layout().keypadOptionByte) & 0x0F);
    LinkMessage m(kKeypadSettingsCode, body);
    // The sum covers the 28 body bytes without the message code and wraps at 256.
    std::uint8_t sum = 0;
    for (const std::uint8_t b : body)
        sum = static_cast<std::uint8_t>(sum + b);
    m.append(sum);
    return m;
}

} // namespace tolvex
