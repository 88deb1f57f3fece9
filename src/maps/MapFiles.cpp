/*
 * Loads, stores and deletes the files of one map: three files of fixed-size records for
 * partitions, zones and links, and a BMP picture. On loading, bytes go record by record through a
 * decoder that either yields a shape or rejects the record, while a shared report collects
 * rejected records, cut-off files and a picture error. Storing runs the other way: it encodes each
 * shape, joins the records and writes each file in one go. An encoder and its decoder share one
 * set of offsets, so a field must change in both together.
 */
#include "MapFiles.h"

#include "AtomicFile.h"
#include "Cp1250.h"
#include "LittleEndian.h"
#include "RecordCheck.h"
#include "SystemDataFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace tolvex {

namespace mapFiles {

namespace {

// Partition shape record.
constexpr std::size_t kPartTop = 4;
constexpr std::size_t kPartLeft = 6;
constexpr std::size_t kPartTag = 8;
constexpr std::size_t kPartOffsetX = 268;
constexpr std::size_t kPartOffsetY = 272;
constexpr std::size_t kPartCentred = 276;
constexpr std::size_t kPartDescription = 277;
constexpr std::size_t kPartFont = 536;
constexpr std::size_t kPartVertexCount = 808;
// Two 32-bit values per vertex, x then y: vertex 2 starts at 812 + 16 = 828.
constexpr std::size_t kPartVertices = 812;

// Zone shape record.
constexpr std::size_t kZoneNumber = 4;
constexpr std::size_t kZoneTop = 6;
constexpr std::size_t kZoneLeft = 8;
constexpr std::size_t kZoneWidth = 10;
constexpr std::size_t kZoneHeight = 12;
constexpr std::size_t kZoneTag = 16;
constexpr std::size_t kZoneText = 276;

// Link shape record.
constexpr std::size_t kLinkTop = 4;
constexpr std::size_t kLinkLeft = 6;
constexpr std::size_t kLinkTag = 8;
constexpr std::size_t kLinkHint = 12;
constexpr std::size_t kLinkOffsetX = 268;
constexpr std::size_t kLinkOffsetY = 272;
constexpr std::size_t kLinkCentred = 276;
constexpr std::size_t kLinkDescription = 277;
constexpr std::size_t kLinkFont = 536;
constexpr std::size_t kLinkWidth = 810;
constexpr std::size_t kLinkHeight = 812;
constexpr std::size_t kLinkColour = 816;

constexpr std::size_t kTextFieldSize = 256;
constexpr std::size_t kMaxTextBytes = 255;

// A bare cast would wrap round, turning -1 into 65535; with the clamp -1 becomes 0 and 70000
// becomes 65535.
std::uint16_t clamp16(int value)
{
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// The text is cut after encoding, since the limit is the number of bytes that one length byte can
// count. Bytes after a short text stay as the caller left them, which is zero in the encoders
// here.
void writeText(std::span<std::uint8_t> record, std::size_t offset, const QString& text)
{
    const QByteArray bytes = cp1250::encode(text).left(static_cast<qsizetype>(kMaxTextBytes));
    record[offset] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

QString readText(std::span<const std::uint8_t> record, std::size_t offset)
{
    // The length byte says at most 255, so the text stays inside its 256-byte field.
    const auto field = record.subspan(offset, kTextFieldSize);
    return cp1250::decode(field.subspan(1, field[0]));
}

void writeFont(std::span<std::uint8_t> record, std::size_t offset, const FontRecord& font)
{
    const auto bytes = font.encode();
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

FontRecord readFont(std::span<const std::uint8_t> record, std::size_t offset)
{
    return FontRecord::decode(record.subspan(offset).first<FontRecord::kSize>());
}

// The encoders store these values through an unsigned cast, and casting back restores negative
// ones: -5 travels as 0xFFFFFFFB.
std::int32_t readSigned(std::span<const std::uint8_t> record, std::size_t offset)
{
    return static_cast<std::int32_t>(le::read32(record, offset));
}

} // namespace

QString partitionFileName(int number)
{
    return QStringLiteral("Std%1.MDF").arg(number);
}

QString zoneFileName(int number)
{
    return QStringLiteral("Std%1.CDF").arg(number);
}

QString linkFileName(int number)
{
    return QStringLiteral("Std%1.LDF").arg(number);
}

QString transparentPictureFileName(int number)
{
    return QStringLiteral("Std%1.BMP").arg(number);
}

QString opaquePictureFileName(int number)
{
    return QStringLiteral("StdX%1.BMP").arg(number);
}

// deleteMapFiles works from this list, so a new kind of map file has to be added here to be
// deleted with its map.
QStringList fileNamesOf(int number)
{
    return {partitionFileName(number), zoneFileName(number), linkFileName(number),
            transparentPictureFileName(number), opaquePictureFileName(number)};
}

PartitionRecord encodePartition(const PartitionShape& shape)
{
    PartitionRecord r{};
    le::write16(r, kPartTop, clamp16(shape.top));
    le::write16(r, kPartLeft, clamp16(shape.left));
    le::write32(r, kPartTag, shape.tag);
    le::write32(r, kPartOffsetX, static_cast<std::uint32_t>(shape.textOffsetX));
    le::write32(r, kPartOffsetY, static_cast<std::uint32_t>(shape.textOffsetY));
    r[kPartCentred] = shape.textCentred ? 1 : 0;
    writeText(r, kPartDescription, shape.description);
    writeFont(r, kPartFont, shape.font);
    // Vertices beyond 512 are dropped, which keeps the count within what decodePartition accepts.
    const std::size_t count = std::min<std::size_t>(shape.vertices.size(), kMaxPolygonVertices);
    le::write16(r, kPartVertexCount, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        le::write32(r, kPartVertices + 8 * i, static_cast<std::uint32_t>(shape.vertices[i].x()));
        le::write32(r, kPartVertices + 8 * i + 4, static_cast<std::uint32_t>(shape.vertices[i].y()));
    }
    // Sealed last, when the fields are complete, because decodePartition tests the finished record
    // before it reads any field.
    sealRecord(r);
    return r;
}

std::optional<PartitionShape> decodePartition(std::span<const std::uint8_t, kPartitionRecordSize> r)
{
    if (!recordCheckPasses(r)) return std::nullopt;
    PartitionShape shape;
    shape.tag = le::read32(r, kPartTag);
    // Number 0 is refused too, which is what a tag without a partition in its upper 16 bits gives.
    if (shape.partition() < 1 || shape.partition() > kMaxPartitionNumber) return std::nullopt;
    const std::size_t count = le::read16(r, kPartVertexCount);
    // Checked before the loop, which computes offsets from the count; 512 vertices end at 812 + 8
    // × 512 = 4908.
    if (count > kMaxPolygonVertices) return std::nullopt;
    shape.top = le::read16(r, kPartTop);
    shape.left = le::read16(r, kPartLeft);
    shape.textOffsetX = readSigned(r, kPartOffsetX);
    shape.textOffsetY = readSigned(r, kPartOffsetY);
    shape.textCentred = r[kPartCentred] != 0;
    shape.description = readText(r, kPartDescription);
    shape.font = readFont(r, kPartFont);
    shape.vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        shape.vertices.emplace_back(readSigned(r, kPartVertices + 8 * i), readSigned(r, kPartVertices + 8 * i + 4));
    return shape;
}

ZoneRecord encodeZone(const ZoneShape& shape)
{
    ZoneRecord r{};
    // One byte holds the number, so it is clamped to 0..255; a zone stored as 0 is refused on
    // reading.
    r[kZoneNumber] = static_cast<std::uint8_t>(std::clamp(shape.zone, 0, 255));
    le::write16(r, kZoneTop, clamp16(shape.top));
    le::write16(r, kZoneLeft, clamp16(shape.left));
    le::write16(r, kZoneWidth, clamp16(shape.width));
    le::write16(r, kZoneHeight, clamp16(shape.height));
    le::write32(r, kZoneTag, shape.tag);
    writeText(r, kZoneText, shape.text);
    sealRecord(r);
    return r;
}

// zoneCount is the panel's limit, not the format's: with 64 zones a record for zone 65 may pass
// its check but still yields nothing, and loading counts it as skipped.
std::optional<ZoneShape> decodeZone(std::span<const std::uint8_t, kZoneRecordSize> r, int zoneCount)
{
    if (!recordCheckPasses(r)) return std::nullopt;
    ZoneShape shape;
    shape.zone = r[kZoneNumber];
    if (shape.zone < 1 || shape.zone > zoneCount) return std::nullopt;
    shape.top = le::read16(r, kZoneTop);
    shape.left = le::read16(r, kZoneLeft);
    shape.width = le::read16(r, kZoneWidth);
    shape.height = le::read16(r, kZoneHeight);
    shape.tag = le::read32(r, kZoneTag);
    shape.text = readText(r, kZoneText);
    return shape;
}

LinkRecord encodeLink(const LinkShape& shape)
{
    LinkRecord r{};
    le::write16(r, kLinkTop, clamp16(shape.top));
    le::write16(r, kLinkLeft, clamp16(shape.left));
    le::write32(r, kLinkTag, shape.tag);
    writeText(r, kLinkHint, shape.hint);
    le::write32(r, kLinkOffsetX, static_cast<std::uint32_t>(shape.textOffsetX));
    le::write32(r, kLinkOffsetY, static_cast<std::uint32_t>(shape.textOffsetY));
    r[kLinkCentred] = shape.textCentred ? 1 : 0;
    writeText(r, kLinkDescription, shape.description);
    writeFont(r, kLinkFont, shape.font);
    le::write16(r, kLinkWidth, clamp16(shape.width));
    le::write16(r, kLinkHeight, clamp16(shape.height));
    le::write32(r, kLinkColour, shape.colour);
    sealRecord(r);
    return r;
}

// A failed record check is the one reason to refuse a link. The target position in the tag is
// taken as stored, without a test that such a map exists.
std::optional<LinkShape> decodeLink(std::span<const std::uint8_t, kLinkRecordSize> r)
{
    if (!recordCheckPasses(r)) return std::nullopt;
    LinkShape shape;
    shape.top = le::read16(r, kLinkTop);
    shape.left = le::read16(r, kLinkLeft);
    shape.tag = le::read32(r, kLinkTag);
    shape.hint = readText(r, kLinkHint);
    shape.textOffsetX = readSigned(r, kLinkOffsetX);
    shape.textOffsetY = readSigned(r, kLinkOffsetY);
    shape.textCentred = r[kLinkCentred] != 0;
    shape.description = readText(r, kLinkDescription);
    shape.font = readFont(r, kLinkFont);
    shape.width = le::read16(r, kLinkWidth);
    shape.height = le::read16(r, kLinkHeight);
    shape.colour = le::read32(r, kLinkColour);
    return shape;
}

} // namespace mapFiles

namespace {

// Reads the file record by record, handing each whole record to `take`; a missing file is an
// empty part. Returns false when the file could not be read to its end in whole records.
template <std::size_t Size, typename Take>
bool readMapRecords(const QString& path, Take&& take)
{
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    std::array<std::uint8_t, Size> record{};
    for (;;) {
        const qint64 got = file.read(reinterpret_cast<char*>(record.data()), static_cast<qint64>(Size));
        if (got == 0) return true;
        // A remainder shorter than a record and a read error (-1) both end here, after the whole
        // records before it have been handed over. A file of two and a half records gives two
        // calls and then false.
        if (got != static_cast<qint64>(Size)) return false;
        // The same buffer is filled again for the next record, so `take` must not keep the span.
        take(std::span<const std::uint8_t, Size>(record));
    }
}

// The report is shared by the three parts of a map, so it is only added to: skipped records are
// summed and truncated is not set back. The list is emptied first, so a second loading replaces
// the shapes instead of repeating them.
template <typename Shape, std::size_t Size, typename Decode>
void loadMapPart(const QString& path, std::vector<Shape>& out, MapLoadReport& report, Decode&& decode)
{
    out.clear();
    const bool whole = readMapRecords<Size>(path, [&](std::span<const std::uint8_t, Size> record) {
        if (auto shape = decode(record))
            out.push_back(std::move(*shape));
        else
            ++report.skippedRecords;
    });
    if (!whole) report.truncated = true;
}

// Records follow each other without header or count, so the file's length alone tells how many
// there are. No shapes give an empty file, which reads back as an empty part.
QByteArray joinedRecords(const auto& records)
{
    QByteArray data;
    for (const auto& shape : records) {
        const auto bytes = shape;
        data.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    return data;
}

// Writes the picture to the file of its kind and deletes the file of the other kind (the
// transparent picture wins on loading, so a leftover must go); a map without a picture deletes
// both. False when a file could not be written or deleted.
bool storePicture(const QDir& dir, const MapDocument& map)
{
    const int n = map.number;
    const QString keep =
        map.pictureTransparent ? mapFiles::transparentPictureFileName(n) : mapFiles::opaquePictureFileName(n);
    const QString drop =
        map.pictureTransparent ? mapFiles::opaquePictureFileName(n) : mapFiles::transparentPictureFileName(n);
    bool ok = true;
    if (map.picture.isNull()) {
        if (QFileInfo::exists(dir.filePath(keep)) && !QFile::remove(dir.filePath(keep))) ok = false;
    } else {
        // The picture is encoded in memory first, so that a failed encoding stops at the && and
        // leaves the existing file of this kind untouched.
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // A transparent plan keeps its alpha channel; an opaque one is stored without it.
        const QImage picture =
            map.pictureTransparent ? map.picture : map.picture.convertToFormat(QImage::Format_RGB32);
        ok = picture.save(&buffer, "BMP") && writeFileAtomically(dir.filePath(keep), bmp);
    }
    if (QFileInfo::exists(dir.filePath(drop)) && !QFile::remove(dir.filePath(drop))) ok = false;
    return ok;
}

} // namespace

// The caller must set map.number first, because the file names come from it. Name, shownAtOpen and
// colours are not touched. Problems go to the report and do not stop the loading, so a map can
// come back with only part of its shapes.
MapLoadReport loadMap(const QString& folder, MapDocument& map, int zoneCount)
{
    const QDir dir(folder);
    const int n = map.number;
    MapLoadReport report;

    loadMapPart<PartitionShape, mapFiles::kPartitionRecordSize>(
        dir.filePath(mapFiles::partitionFileName(n)), map.partitions, report,
        [](auto record) { return mapFiles::decodePartition(record); });

    map.picture = QImage();
    map.pictureTransparent = true;
    // Set even when no picture file is found; until the flag is cleared, storeMap skips the
    // picture altogether.
    map.keepPictureFiles = true;
    QString pictureName = mapFiles::transparentPictureFileName(n);
    if (!QFileInfo::exists(dir.filePath(pictureName))) {
        pictureName = mapFiles::opaquePictureFileName(n);
        map.pictureTransparent = false;
    }
    if (QFileInfo::exists(dir.filePath(pictureName))) {
        QImageReader reader(dir.filePath(pictureName), "BMP");
        // A picture that does not decode leaves map.picture null, while pictureTransparent still
        // tells which kind of file is there.
        QImage picture = reader.read();
        if (picture.isNull())
            report.pictureError = SystemDataFile::loadFailedText(pictureName);
        else
            map.picture = std::move(picture);
    } else {
        map.pictureTransparent = true;
    }

    loadMapPart<ZoneShape, mapFiles::kZoneRecordSize>(
        dir.filePath(mapFiles::zoneFileName(n)), map.zones, report,
        [zoneCount](auto record) { return mapFiles::decodeZone(record, zoneCount); });
    loadMapPart<LinkShape, mapFiles::kLinkRecordSize>(
        dir.filePath(mapFiles::linkFileName(n)), map.links, report,
        [](auto record) { return mapFiles::decodeLink(record); });
    return report;
}

// Each file is attempted even after an earlier one failed, so the other parts still get stored; a
// single failure marks the whole result as failed.
MapStoreResult storeMap(const QString& folder, const MapDocument& map)
{
    const QDir dir(folder);
    const int n = map.number;
    MapStoreResult result;
    auto write = [&](const QString& name, const QByteArray& data) {
        if (!writeFileAtomically(dir.filePath(name), data)) {
            result.ok = false;
            result.error = mapFileWriteFailedText();
        }
    };

    std::vector<mapFiles::PartitionRecord> partitions;
    for (const auto& shape : map.partitions) partitions.push_back(mapFiles::encodePartition(shape));
    write(mapFiles::partitionFileName(n), joinedRecords(partitions));

    // The flag has to be tested first: storePicture would take the null picture of a failed
    // loading as no picture and delete the files.
    if (!map.keepPictureFiles && !storePicture(dir, map)) {
        result.ok = false;
        result.error = mapFileWriteFailedText();
    }

    std::vector<mapFiles::ZoneRecord> zones;
    for (const auto& shape : map.zones) zones.push_back(mapFiles::encodeZone(shape));
    write(mapFiles::zoneFileName(n), joinedRecords(zones));

    std::vector<mapFiles::LinkRecord> links;
    for (const auto& shape : map.links) links.push_back(mapFiles::encodeLink(shape));
    write(mapFiles::linkFileName(n), joinedRecords(links));
    return result;
}

// An absent file counts as gone, so deleting twice succeeds. A failed removal does not stop the
// loop, and false means that at least one file could not be removed.
bool deleteMapFiles(const QString& folder, int number)
{
    const QDir dir(folder);
    bool allGone = true;
    for (const QString& name : mapFiles::fileNamesOf(number)) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path) && !QFile::remove(path)) allGone = false;
    }
    return allGone;
}

// Translated at each call, so the text follows the translator installed at that moment.
QString mapFileWriteFailedText()
{
    return QCoreApplication::translate("tolvex::MapFiles", "Nie udało się utworzyć pliku.");
}

} // namespace tolvex
