/*
 * Reads and edits the panel's memory image through the layout of the selected panel type. A lookup
 * takes a table address from layout(), adds the item's offset and goes through field(), which
 * limits every access to the image; the helpers above it turn the bytes into bits, texts or
 * hexadecimal digits. The type in type_, the layout pointer and the type byte in the image belong
 * together and are set in one place, selectPanelType(). Zone questions combine the main-board
 * count, the expander table and the keypad bits.
 */
#include "SystemModel.h"

#include "ByteText.h"

#include "Cp1250.h"
#include "PanelTexts.h"

#include <algorithm>

namespace tolvex {
namespace {

// Code page 1250 text characters; bytes below are control codes, field ends or padding.
constexpr std::uint8_t kFirstTextByte = 0x20;

// Tests the unsigned byte, so the code page's letters from 0x80 up count as text.
bool isTextByte(std::uint8_t byte)
{
    return byte >= kFirstTextByte;
}

// Bit 3 of a partition's first option byte hides it from the lists.
constexpr std::uint8_t kPartitionHidden = 0x08;
constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr std::size_t kZoneExpanderEntrySize = 3;
constexpr int kExpanderBusAddresses = 64;

} // namespace

// Selects a type at once, so that layout_ points to a layout before any lookup needs it.
SystemModel::SystemModel()
{
    selectPanelType(kAltrina128);
}

// Keeps the type as given, even one above 3, in type_ and in the image; only the layout is chosen
// by panelLayout().
void SystemModel::selectPanelType(std::uint8_t type)
{
    type_ = type;
    layout_ = &panelLayout(type);
    image_[workstation::kPanelType] = type;
}

// Needed after the image's bytes have been replaced: until then type_ and layout_ still describe
// the panel selected before.
void SystemModel::selectStoredPanelType()
{
    selectPanelType(image_[workstation::kPanelType]);
}

// Returns the part of the range that lies inside the image, which may be shorter than width or
// empty, so callers must go by the returned size. In a 64 KiB image, address 0xFFF8 with width 16
// gives 8 bytes. The 64-bit address lets callers add offsets without wrapping around.
std::span<const std::uint8_t> SystemModel::field(std::int64_t address, std::size_t width) const
{
    if (address < 0 || address >= static_cast<std::int64_t>(image_.size())) return {};
    const auto start = static_cast<std::size_t>(address);
    return std::span<const std::uint8_t>(image_).subspan(start, std::min(width, image_.size() - start));
}

std::span<std::uint8_t> SystemModel::field(std::int64_t address, std::size_t width)
{
    if (address < 0 || address >= static_cast<std::int64_t>(image_.size())) return {};
    const auto start = static_cast<std::size_t>(address);
    return std::span<std::uint8_t>(image_).subspan(start, std::min(width, image_.size() - start));
}

std::uint8_t SystemModel::byteAt(std::uint32_t address) const
{
    const auto bytes = field(address, 1);
    return bytes.empty() ? 0 : bytes[0];
}

bool SystemModel::bitOf(std::uint32_t table, int item) const
{
    // A negative item would give a negative remainder, which as an unsigned index lies far outside
    // kBitMasks.
    if (item < 0) return false;
    // Item 10 is bit 2 of the table's second byte.
    const auto bytes = field(std::int64_t{table} + item / 8, 1);
    return !bytes.empty() && (bytes[0] & kBitMasks[static_cast<std::size_t>(item % 8)]) != 0;
}

QString SystemModel::readText(std::uint32_t address, std::size_t width) const
{
    const auto bytes = field(address, width);
    // The text ends at the first control byte or at the field's full width, so a field without a
    // terminator is read correctly.
    const auto end = std::find_if_not(bytes.begin(), bytes.end(), isTextByte);
    return cp1250::decode(bytes.first(static_cast<std::size_t>(end - bytes.begin())));
}

void SystemModel::writeText(std::uint32_t address, std::size_t width, QStringView text)
{
    const QByteArray encoded = cp1250::encode(text);
    const auto bytes = field(address, width);
    const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(encoded.size()));
    std::copy_n(encoded.constData(), count, bytes.begin());
    // Clears the rest of the field so that no end of a longer, older text remains. A text that
    // fills the field gets no terminating zero; a longer one is cut.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(), std::uint8_t{0});
}

// Numbers count from 1. The upper end is not checked against any table count, so that is up to the
// caller.
QString SystemModel::nameOf(std::uint32_t table, int number) const
{
    if (number < 1) return {};
    const auto bytes = field(std::int64_t{table} + std::int64_t{number - 1} * kNameWidth, kNameWidth);
    QByteArray text;
    for (std::uint8_t b : bytes) {
        // Control bytes are skipped, not taken as the end: the bytes 'A', 0, 'B' read as "AB"
        // here, while readText() would stop after "A".
        if (isTextByte(b)) text.append(static_cast<char>(b));
    }
    return cp1250::decode(text);
}

QString SystemModel::namePrefix(std::uint32_t table, int number) const
{
    QString name = nameOf(table, number);
    // A blank name gives no prefix at all, so no separator stands alone before the next text.
    if (isBlankName(name)) return {};
    name += kNamePrefixSeparator;
    return name;
}

bool SystemModel::isBlankName(QStringView name)
{
    // An empty name counts as blank too.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' '; });
}

QString SystemModel::hexField(std::uint32_t address, std::size_t width) const
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text;
    for (std::uint8_t b : field(address, width)) {
        text += QChar(kDigits[b >> 4]);
        text += QChar(kDigits[b & 0x0F]);
    }
    return text;
}

bool SystemModel::setHexField(std::uint32_t address, QStringView text, std::size_t width)
{
    // Refuses a short text before any byte is written, and ensures that each sliced() below finds
    // its two characters. Digits beyond the width are ignored.
    if (static_cast<std::size_t>(text.size()) < 2 * width) return false;
    const auto bytes = field(address, width);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A pair keeps only its hexadecimal digits; an empty pair stores 0.
        bytes[i] = static_cast<std::uint8_t>(hexValue(text.sliced(static_cast<qsizetype>(2 * i), 2)));
    }
    return true;
}

QString SystemModel::partitionName(int partition) const
{
    if (partition < 1 || partition > layout().partitionCount) return {};
    constexpr std::uint32_t kNameOffset = 16;
    // The address already points at this partition's name, hence number 1: partition 3 is read at
    // 2 * 32 + 16 = 80 bytes into the table.
    return nameOf(layout().partitionTable + static_cast<std::uint32_t>(partition - 1) * kPartitionRecordSize + kNameOffset, 1);
}

// The index counts from 0, unlike the number partitionName() takes.
bool SystemModel::partitionListed(int index) const
{
    if (index < 0 || index >= layout().partitionCount) return false;
    const auto address = layout().partitionTable + static_cast<std::uint32_t>(index) * kPartitionRecordSize;
    return (byteAt(address) & kPartitionHidden) == 0;
}

std::uint8_t SystemModel::expanderType(int address) const
{
    if (address < 0 || address >= layout().expanderCount) return 0;
    return byteAt(layout().expanderTypes + static_cast<std::uint32_t>(address));
}

bool SystemModel::moduleTypePresent(std::uint8_t type) const
{
    for (int address = 0; address < layout().expanderCount; ++address) {
        if (expanderType(address) == type) return true;
    }
    if (type == kCardReaderModule) {
        for (int bit = 0; bit < layout().areaCount; ++bit) {
            if (bitOf(layout().keypadPresent, bit)) return true;
        }
    }
    return false;
}

bool SystemModel::keypadZoneInUse(int zone) const
{
    const PanelLayout& l = layout();
    if (type_ == kAltrina24) {
        // The 24 has its keypad zones right after the four main-board zones: 5 and 6 belong to the
        // first keypad, 7 and 8 to the second. Its other zones are never keypad zones.
        if (zone < 5 || zone > 8) return false;
        // Zones 5 and 6 give bit 0, zones 7 and 8 bit 1.
        return bitOf(l.keypadZonesOn, (zone - 5) / 2);
    }
    // The other panels give each keypad two zones at the end of the zone range.
    const int first = l.zoneCount - 2 * l.keypadCount + 1;
    if (zone < first || zone > l.zoneCount) return false;
    const int offset = zone - first;
    const int keypad = offset / 2;
    // One bit switches on both zones of a keypad; the table read next can then take out a single
    // zone.
    if (!bitOf(l.keypadZonesOn, keypad)) return false;
    // The off table has one bit per zone: keypads 0 to 3 fill the first byte and the following
    // ones the second. Offset 11 is keypad 5, so bit 3 of the second byte.
    const std::uint8_t off = byteAt(l.keypadZonesOff + (keypad > 3 ? 1 : 0));
    return (off & kBitMasks[static_cast<std::size_t>(offset % 8)]) == 0;
}

// Entry i describes zone i + 1. The steps run from general to specific: all missing, then main
// board, expanders and keypads, and a later step overwrites an earlier one.
SystemModel::ZoneModuleMap SystemModel::buildZoneModuleMap() const
{
    const PanelLayout& l = layout();
    ZoneModuleMap map;
    map.fill(kZoneMissing);
    std::fill_n(map.begin(), std::min<std::size_t>(l.mainboardZoneCount, map.size()), kZoneOnMainBoard);

    // On the 24 the four keypad zones 5..8 come before the first expander zone.
    const int keypadGap = type_ == kAltrina24 ? 4 : 0;
    for (int slot = 0; slot < l.zoneExpanderSlots; ++slot) {
        const auto entry = l.zoneExpanderTable + static_cast<std::uint32_t>(slot * kZoneExpanderEntrySize);
        const std::uint8_t addressPlusOne = byteAt(entry);
        // Byte 0 holds the bus address + 1; 0 marks an unused slot.
        if (addressPlusOne == 0 || addressPlusOne - 1 >= kExpanderBusAddresses) continue;
        const std::uint8_t zones = byteAt(entry + 2);
        for (int bit = 0; bit < 8; ++bit) {
            // Each slot owns eight consecutive zones, used or not. On the 24 with four main-board
            // zones, slot 1 and bit 2 give 4 + 4 + 8 + 2 = 18, which is zone 19.
            const auto index = static_cast<std::size_t>(keypadGap + l.mainboardZoneCount + slot * 8 + bit);
            if ((zones & kBitMasks[static_cast<std::size_t>(bit)]) != 0 && index < map.size())
                map[index] = static_cast<std::uint8_t>(addressPlusOne - 1);
        }
    }

    if (type_ == kAltrina24) {
        for (int zone = 5; zone <= 8; ++zone) {
            if (keypadZoneInUse(zone))
                map[static_cast<std::size_t>(zone - 1)] =
                    static_cast<std::uint8_t>(kZoneOnKeypad + (zone - 5) / 2);
        }
    } else {
        for (int zone = l.zoneCount - 2 * l.keypadCount + 1; zone <= l.zoneCount; ++zone) {
            const auto index = static_cast<std::size_t>(zone - 1);
            if (index < map.size() && keypadZoneInUse(zone))
                map[index] =
                    static_cast<std::uint8_t>(kZoneOnKeypad + l.keypadCount - (l.zoneCount - zone) / 2);
        }
    }
    return map;
}

bool SystemModel::zoneExists(int zone) const
{
    if (zone < 1 || zone > layout().zoneCount) return false;
    // Answers without building the map, which otherwise happens on each call.
    if (zone <= layout().mainboardZoneCount) return true;
    return buildZoneModuleMap()[static_cast<std::size_t>(zone - 1)] != kZoneMissing;
}

void SystemModel::refreshUserSlots(const std::function<void(int slot, std::uint8_t creator)>& onSlot)
{
    const PanelLayout& l = layout();
    for (int slot = 0; slot < l.userCount; ++slot) {
        const std::uint8_t creator = byteAt(l.userTableA + static_cast<std::uint32_t>(slot));
        if (creator == 0) {
            // Overwrites the name in the image itself with spaces, before the callback runs, so
            // onSlot already finds a blank name for such a slot.
            const auto name = field(std::int64_t{l.userNames} + std::int64_t{slot} * kNameWidth, kNameWidth);
            std::fill(name.begin(), name.end(), std::uint8_t{' '});
        }
        if (onSlot) onSlot(slot, creator);
    }
}

} // namespace tolvex
