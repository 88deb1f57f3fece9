#pragma once

#include "PanelImage.h"
#include "PanelLayout.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tolvex {

// The one open alarm system: the panel type with its layout and the byte mirror of the panel's
// memory. The configuration is not parsed into objects; every part reads and writes bytes, bit
// masks and fixed-width texts of the image at the addresses of layout(). Every access is bounded
// to the 64 KiB image: a field that runs past 0xFFFF is read or written only as far as it fits,
// so an address computed from a panel message or a file can never reach outside the image.
class SystemModel
{
public:
    // Every name (zone, partition, output, keypad, expander, timer, area, administrator, user).
    static constexpr std::size_t kNameWidth = 16;
    // Width of the computer and panel identifiers.
    static constexpr std::size_t kIdentifierWidth = 5;

    // Where each zone is wired, one entry per zone of the largest panel.
    using ZoneModuleMap = std::array<std::uint8_t, 128>;
    static constexpr std::uint8_t kZoneOnMainBoard = 254;
    static constexpr std::uint8_t kZoneMissing = 255;
    // Entries of this value and above name a keypad; below 64 an expander's bus address.
    static constexpr std::uint8_t kZoneOnKeypad = 0xF0;

    // Module type codes of expanderTypes that the program acts on.
    static constexpr std::uint8_t kDallasReaderModule = 10;
    static constexpr std::uint8_t kCardReaderModule = 11;
    static constexpr std::uint8_t kWirelessExpander = 12;

    SystemModel();

    PanelImage& image() { return image_; }
    const PanelImage& image() const { return image_; }

    std::uint8_t panelType() const { return type_; }
    // Installs the layout of the type and stores the type at 0xC800, where the data file keeps
    // it. A type above 3 is kept as given (it is named "????") but works with the Altrina 128
    // layout, see panelLayout().
    void selectPanelType(std::uint8_t type);
    // After a data file has been loaded into image(): selects the type the file stored.
    void selectStoredPanelType();
    const PanelLayout& layout() const { return *layout_; }
    // The 64 and 128 (and unknown types, which use the 128's layout) address their memory in
    // two banks; the 24 and 32 do not.
    bool largePanel() const { return type_ != kAltrina24 && type_ != kAltrina32; }

    // The byte at an address; 0 beyond the image.
    std::uint8_t byteAt(std::uint32_t address) const;
    // Item `item` (0-based) of a bit table: bit item mod 8 of byte table + item div 8.
    bool bitOf(std::uint32_t table, int item) const;

    // A workstation text field: the characters from `address` up to the first byte that is not a
    // text character (0x20..0xFF) or up to `width` bytes. Nothing is trimmed.
    QString readText(std::uint32_t address, std::size_t width) const;
    // Stores the text in code page 1250, cut to `width` bytes, and fills the rest of the field with
    // zero bytes.
    void writeText(std::uint32_t address, std::size_t width, QStringView text);

    // Name `number` (1-based) of a name table: every text character of its 16 bytes in order, the
    // other bytes skipped. Numbers below 1 give an empty name.
    QString nameOf(std::uint32_t table, int number) const;
    // The name of partition `partition` (1-based) from its partition record; empty outside the
    // panel's partitions.
    QString partitionName(int partition) const;
    // The name followed by " - ", or empty when the name is blank.
    QString namePrefix(std::uint32_t table, int number) const;
    // True when the name holds no character other than a blank (an empty name is blank).
    static bool isBlankName(QStringView name);

    // An identifier field as upper-case hexadecimal, two digits per byte in address order.
    QString hexField(std::uint32_t address, std::size_t width = kIdentifierWidth) const;
    // Stores 2·width hexadecimal digits, two per byte. A shorter text leaves the field unchanged
    // and returns false. In each pair, characters that are not hexadecimal digits are dropped; a
    // pair left with no digit stores 0.
    bool setHexField(std::uint32_t address, QStringView text, std::size_t width = kIdentifierWidth);

    // Whether the partition with 0-based index `index` (as zonePartition stores it) appears in
    // the lists of the maps, the event filter and the users: bit 3 of its first option byte is
    // clear. An index outside the panel's partitions is not listed.
    bool partitionListed(int index) const;

    // The expanderTypes byte of a bus address below expanderCount, else 0.
    std::uint8_t expanderType(int address) const;
    // Whether some expander of the panel has this module type. A card reader also counts as present
    // when one of the bits 0..areaCount - 1 of keypadPresent is set.
    bool moduleTypePresent(std::uint8_t type) const;

    // Whether zone `zone` (1-based) is a keypad zone that is enabled and in use: zones 5..8 on the
    // Altrina 24 (switched by keypadZonesOn alone), the last 2·keypadCount zones on the others.
    bool keypadZoneInUse(int zone) const;
    // For each zone: kZoneOnMainBoard, the supplying expander's bus address, a keypad marker
    // (kZoneOnKeypad and above) or kZoneMissing.
    ZoneModuleMap buildZoneModuleMap() const;
    // Whether zone `zone` (1-based) exists: on the main board, on an expander or on a keypad.
    bool zoneExists(int zone) const;

    // For each user slot i (0-based, user number i + 1) passes userTableA[i], the number of the
    // user's creator (0 = slot empty), to onSlot, and blanks the 16 name bytes of each empty slot,
    // so a deleted user's old name is not shown or sent again.
    void refreshUserSlots(const std::function<void(int slot, std::uint8_t creator)>& onSlot);

private:
    // The part of [address, address + width) that lies inside the image.
    std::span<const std::uint8_t> field(std::int64_t address, std::size_t width) const;
    std::span<std::uint8_t> field(std::int64_t address, std::size_t width);

    PanelImage image_{};
    std::uint8_t type_ = kAltrina128;
    const PanelLayout* layout_ = &panelLayout(kAltrina128);
};

} // namespace tolvex
