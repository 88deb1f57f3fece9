#pragma once

#include "MapData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// The files of one map in the system folder, n written in decimal without padding:
//   "Std" + n + ".MDF"   partition shapes, 4908-byte records in drawing order
//   "Std" + n + ".CDF"   zone shapes, 532-byte records
//   "Std" + n + ".LDF"   link shapes, 820-byte records
//   "Std" + n + ".BMP"   background drawn transparent
//   "StdX" + n + ".BMP"  background drawn opaque (only one of the two pictures exists)
// Every record starts with the check value of its remaining bytes; numbers are little-endian,
// texts a length byte and up to 255 characters in code page 1250, unused bytes zero.
namespace mapFiles {

inline constexpr std::size_t kPartitionRecordSize = 4908;
inline constexpr std::size_t kZoneRecordSize = 532;
inline constexpr std::size_t kLinkRecordSize = 820;
inline constexpr int kMaxPartitionNumber = 32;

QString partitionFileName(int number);
QString zoneFileName(int number);
QString linkFileName(int number);
QString transparentPictureFileName(int number);
QString opaquePictureFileName(int number);
// All five names of a map number, in the order above.
QStringList fileNamesOf(int number);

using PartitionRecord = std::array<std::uint8_t, kPartitionRecordSize>;
using ZoneRecord = std::array<std::uint8_t, kZoneRecordSize>;
using LinkRecord = std::array<std::uint8_t, kLinkRecordSize>;

// Sealed records. Positions and sizes are kept to their unsigned 16-bit fields, texts cut to
// 255 bytes, a polygon to its 512 vertices.
PartitionRecord encodePartition(const PartitionShape& shape);
ZoneRecord encodeZone(const ZoneShape& shape);
LinkRecord encodeLink(const LinkShape& shape);

// Nothing for a record that fails its check value, a partition record whose number is not 1 to
// 32 or that claims more than 512 vertices, and a zone record whose zone number is not between 1
// and zoneCount.
std::optional<PartitionShape> decodePartition(std::span<const std::uint8_t, kPartitionRecordSize> record);
std::optional<ZoneShape> decodeZone(std::span<const std::uint8_t, kZoneRecordSize> record, int zoneCount);
std::optional<LinkShape> decodeLink(std::span<const std::uint8_t, kLinkRecordSize> record);

} // namespace mapFiles

// What loading a map found besides the shapes: the window tells the operator when part of the
// map could not be used.
struct MapLoadReport
{
    int skippedRecords = 0;  // records dropped by their check value or out-of-range numbers
    bool truncated = false;  // a file ended inside a record or could not be read to its end
    QString pictureError;    // empty, or why the background could not be used
    bool clean() const { return skippedRecords == 0 && !truncated && pictureError.isEmpty(); }
};

// Reads the shapes and the picture of map `map.number` from `folder` into `map` (colours, name
// and the shown-at-open mark are left alone). A missing file gives an empty part; a damaged
// record is skipped; a file that ends inside a record stops at the last whole one; a picture
// that cannot be decoded leaves no background, and its file stays (`keepPictureFiles` is set).
MapLoadReport loadMap(const QString& folder, MapDocument& map, int zoneCount);

struct MapStoreResult
{
    bool ok = true;
    QString error; // "Nie udało się utworzyć pliku." when a file could not be written
};

// Writes the map's ".MDF", picture, ".CDF" and ".LDF" files into `folder`, each one whole and
// crash-safe. The picture files are left alone while `map.keepPictureFiles` holds (the map was
// loaded and its picture not changed since); otherwise the picture goes to the file of its kind
// and the file of the other kind is deleted, and a map without a picture deletes both. On
// failure the map stays as it is in memory and the files already written stay written.
MapStoreResult storeMap(const QString& folder, const MapDocument& map);

// Deletes all five files of a map number; true when none of them is left.
bool deleteMapFiles(const QString& folder, int number);

QString mapFileWriteFailedText();

} // namespace tolvex
