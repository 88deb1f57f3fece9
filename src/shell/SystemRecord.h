#pragma once

#include "PanelImage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvex {

// One map of a system as the data file lists it: the map's number (1 to 127, its files are
// "Std" + number + ...), its name (caption and hint of its window) and whether its window opens
// together with the system.
struct MapEntry
{
    QString name;
    std::uint8_t number = 0;
    bool shownAtOpen = false;

    bool operator==(const MapEntry&) const = default;
};

// The one record of the system data file "Std.dat", byte for byte:
//   0       4      check value of bytes 4 to the end
//   4       256    map table: byte i (0..127) = map number in bits 0-6, bit 7 = shown at open;
//                  table bytes 128..255 are zero
//   260     65792  map names: entry i at 260 + 256*i, length byte + up to 255 characters in
//                  code page 1250; entries 0..127 are used, the rest stays zero
//   66052   65536  the system's panel image, workstation fields included
class SystemRecord
{
public:
    static constexpr std::size_t kSize = 131588;
    static constexpr std::size_t kMapTableOffset = 4;
    static constexpr std::size_t kMapTableSize = 256;
    static constexpr std::size_t kMapEntryCount = 128;
    static constexpr std::size_t kNamesOffset = 260;
    static constexpr std::size_t kNamesSize = 65792;
    static constexpr std::size_t kNameStride = 256;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr std::size_t kImageOffset = 66052;

    // An all-zero record (its check value is not yet computed).
    SystemRecord();

    // The record held in bytes, which must be exactly one record long; nothing else is a record.
    static std::optional<SystemRecord> fromBytes(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t, kSize> bytes() const
    {
        return std::span<const std::uint8_t, kSize>(bytes_);
    }
    std::span<std::uint8_t, kSize> bytes() { return std::span<std::uint8_t, kSize>(bytes_); }

    bool checkPasses() const;
    void seal();

    // Entry i (0..127) as stored, the number with bit 7 cleared; an index outside the table
    // throws std::out_of_range.
    MapEntry mapEntry(std::size_t index) const;
    // Stores the entry: the number keeps its low 7 bits, the name is cut to 255 bytes.
    void setMapEntry(std::size_t index, const MapEntry& entry);

    std::span<const std::uint8_t, kPanelImageSize> image() const;
    std::span<std::uint8_t, kPanelImageSize> image();

private:
    std::vector<std::uint8_t> bytes_; // always kSize bytes
};

} // namespace tolvex
