/*
 * Keeps a whole system record in one fixed-size byte buffer and gives access to its parts: map
 * entries are decoded and encoded on each call, while the panel image is handed out as a view into
 * the buffer itself. Loading tests only the length, so checkPasses has to be asked separately. No
 * change updates the check value, so seal comes last.
 */
#include "SystemRecord.h"

#include "Cp1250.h"
#include "RecordCheck.h"

#include <algorithm>
#include <stdexcept>

namespace tolvex {

// Together the three sums prove that table, names and image follow each other without gap or
// overlap: 4 + 256 = 260, 260 + 65792 = 66052, and the image ends at 131588.
static_assert(SystemRecord::kImageOffset + kPanelImageSize == SystemRecord::kSize);
static_assert(SystemRecord::kNamesOffset + SystemRecord::kNamesSize == SystemRecord::kImageOffset);
static_assert(SystemRecord::kMapTableOffset + SystemRecord::kMapTableSize == SystemRecord::kNamesOffset);

namespace {

// The table has 256 bytes, so at() alone would accept entries 128 to 255.
std::size_t checkedIndex(std::size_t index)
{
    if (index >= SystemRecord::kMapEntryCount)
        throw std::out_of_range("map entry index outside the map table");
    return index;
}

} // namespace

SystemRecord::SystemRecord() : bytes_(kSize, 0) {}

std::optional<SystemRecord> SystemRecord::fromBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kSize) return std::nullopt;
    SystemRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes_.begin());
    return record;
}

bool SystemRecord::checkPasses() const
{
    return recordCheckPasses(bytes_);
}

void SystemRecord::seal()
{
    sealRecord(bytes_);
}

MapEntry SystemRecord::mapEntry(std::size_t index) const
{
    const std::size_t i = checkedIndex(index);
    const std::uint8_t tableByte = bytes_.at(kMapTableOffset + i);
    const auto nameField = bytes().subspan(kNamesOffset + i * kNameStride, kNameStride);
    // The length byte can say at most 255, so the text always lies inside its 256-byte field.
    const std::size_t length = nameField[0];
    MapEntry entry;
    entry.number = static_cast<std::uint8_t>(tableByte & 0x7F);
    entry.shownAtOpen = (tableByte & 0x80) != 0;
    entry.name = cp1250::decode(nameField.subspan(1, length));
    return entry;
}

void SystemRecord::setMapEntry(std::size_t index, const MapEntry& entry)
{
    const std::size_t i = checkedIndex(index);
    // Map 5 shown at open is stored as 0x85.
    bytes_.at(kMapTableOffset + i) =
        static_cast<std::uint8_t>((entry.number & 0x7F) | (entry.shownAtOpen ? 0x80 : 0x00));
    // Cut after encoding, because the limit counts bytes and the length must fit in one.
    const QByteArray text = cp1250::encode(entry.name).left(static_cast<qsizetype>(kMaxNameBytes));
    const auto nameField = bytes().subspan(kNamesOffset + i * kNameStride, kNameStride);
    // Clears what a longer earlier name would leave behind the new one.
    std::fill(nameField.begin(), nameField.end(), std::uint8_t{0});
    nameField[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), nameField.begin() + 1);
}

std::span<const std::uint8_t, kPanelImageSize> SystemRecord::image() const
{
    return bytes().subspan<kImageOffset, kPanelImageSize>();
}

std::span<std::uint8_t, kPanelImageSize> SystemRecord::image()
{
    return bytes().subspan<kImageOffset, kPanelImageSize>();
}

} // namespace tolvex
