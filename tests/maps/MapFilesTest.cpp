/*
 * Encodes map shapes into fixed-size records protected by a check value, decodes them again, then
 * stores and loads whole maps as files in a temporary folder. The sample functions supply shapes
 * with awkward values, which serve the record tests directly and the storage tests through
 * sampleMap. A map's number picks its file names, so a document needs its number set before it is
 * loaded or stored. Damaged input is made by changing encoded bytes or writing files by hand, and
 * the load report is compared with what survived.
 */
#include "MapFiles.h"

#include "RecordCheck.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MapTestFiles.h"

using namespace tolvex;
using mapTest::readAll;
using mapTest::writeAll;

namespace {

// Copies a record into a byte array that can be joined with others, since a map file is records
// laid end to end.
template <std::size_t N>
QByteArray bytesOf(const std::array<std::uint8_t, N>& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(N));
}

FontRecord sampleFont()
{
    FontRecord f;
    f.charset = 238;
    f.color = 0x00123456;
    f.size = 14;
    f.face = QStringLiteral("Arial Łódź");
    f.style = FontRecord::Bold | FontRecord::Underline;
    return f;
}

// Values sit at the edges of their fields: 65535 is the most an unsigned 16-bit top can hold, one
// offset is negative, and 90000 needs a vertex wider than 16 bits. The partition number is set
// only in the tag, so decoding has to find it there.
PartitionShape samplePartition(int partition)
{
    PartitionShape s;
    s.top = 65535;
    s.left = 17;
    s.tag = mapTag::withNumber(mapTag::kShowDescription, partition);
    s.textOffsetX = -7;
    s.textOffsetY = 300;
    s.textCentred = true;
    s.description = QStringLiteral("Hala główna – żółć");
    s.font = sampleFont();
    s.vertices = {{2, 2}, {-40, 90000}, {120, 7}};
    return s;
}

// The number goes in twice, as the zone field and in the upper half of the tag. A left of 1000 and
// a height of 500 do not fit in one byte, so a lost upper byte would show.
ZoneShape sampleZone(int zone)
{
    ZoneShape s;
    s.zone = zone;
    s.top = 40;
    s.left = 1000;
    s.width = 21;
    s.height = 500;
    s.tag = mapTag::withNumber(0x13C | mapTag::kTriangleDown, zone);
    s.text = QStringLiteral("Drzwi wejściowe");
    return s;
}

LinkShape sampleLink()
{
    LinkShape s;
    s.top = 3;
    s.left = 4;
    s.tag = mapTag::kLink | mapTag::kOutline | mapTag::kShowName | (2u << 16);
    s.hint = QStringLiteral("Piętro");
    s.textOffsetX = 11;
    s.textOffsetY = -2;
    s.textCentred = false;
    s.description = QStringLiteral("Do piętra");
    s.font = sampleFont();
    s.width = 120;
    s.height = 60;
    s.colour = 0x004080FF;
    return s;
}

TEST(MapRecordTest, RecordsHaveTheirSizesAndLayout)
{
    // Fixed offsets are checked because a field that moved in both encoder and decoder would still
    // round-trip, yet stored files would no longer read. The vertices account for the rest of the
    // record: they begin at 812, and 512 of them at 8 bytes each end at 812 + 4096 = 4908.
    const auto partition = mapFiles::encodePartition(samplePartition(7));
    ASSERT_EQ(partition.size(), 4908u);
    EXPECT_TRUE(recordCheckPasses(partition));
    EXPECT_EQ(partition[4], 0xFF); // top 65535, little-endian
    EXPECT_EQ(partition[5], 0xFF);
    EXPECT_EQ(partition[6], 17);
    EXPECT_EQ(partition[10], 7); // partition number in bits 16-31 of the tag
    EXPECT_EQ(partition[268], 0xF9); // offset x -7
    EXPECT_EQ(partition[276], 1);
    EXPECT_EQ(partition[536], 238); // font record starts with its character set
    EXPECT_EQ(partition[808], 3);   // vertex count
    EXPECT_EQ(partition[812 + 8], 0xD8); // second vertex x = -40
    EXPECT_EQ(partition[277], 18);  // length byte of the description in code page 1250
    // The 1 skips the length byte and 6 is the index of the letter in the description. It lies
    // outside Latin-1 but must still take a single byte.
    EXPECT_EQ(partition[277 + 1 + 6], 0xB3); // "ł"

    const auto zone = mapFiles::encodeZone(sampleZone(9));
    ASSERT_EQ(zone.size(), 532u);
    EXPECT_TRUE(recordCheckPasses(zone));
    EXPECT_EQ(zone[4], 9);
    EXPECT_EQ(zone[8], 0xE8); // left 1000
    EXPECT_EQ(zone[9], 0x03);
    // 0x13C together with the triangle flag gives 0x093C in the lower half of the tag, stored low
    // byte first.
    EXPECT_EQ(zone[16], 0x3C);
    EXPECT_EQ(zone[17], 0x09);
    EXPECT_EQ(zone[18], 9);

    const auto link = mapFiles::encodeLink(sampleLink());
    ASSERT_EQ(link.size(), 820u);
    EXPECT_TRUE(recordCheckPasses(link));
    EXPECT_EQ(link[12], 6); // hint length
    EXPECT_EQ(link[810], 120);
    EXPECT_EQ(link[812], 60);
    // 0x004080FF, low byte first, is FF 80 40.
    EXPECT_EQ(link[816], 0xFF);
    EXPECT_EQ(link[817], 0x80);
    EXPECT_EQ(link[818], 0x40);
}

TEST(MapRecordTest, EachRecordRoundTrips)
{
    // Decoding gives an optional, so a refused record fails these comparisons too. Partition 32
    // and zone 24 of 24 are the highest numbers accepted.
    EXPECT_EQ(mapFiles::decodePartition(mapFiles::encodePartition(samplePartition(32))), samplePartition(32));
    EXPECT_EQ(mapFiles::decodeZone(mapFiles::encodeZone(sampleZone(24)), 24), sampleZone(24));
    EXPECT_EQ(mapFiles::decodeLink(mapFiles::encodeLink(sampleLink())), sampleLink());
}

TEST(MapRecordTest, RefusedRecords)
{
    // Out-of-range numbers, even with a good check value.
    EXPECT_FALSE(mapFiles::decodePartition(mapFiles::encodePartition(samplePartition(0))));
    EXPECT_FALSE(mapFiles::decodePartition(mapFiles::encodePartition(samplePartition(33))));
    EXPECT_FALSE(mapFiles::decodeZone(mapFiles::encodeZone(sampleZone(0)), 32));
    EXPECT_FALSE(mapFiles::decodeZone(mapFiles::encodeZone(sampleZone(33)), 32));
    // The upper limit for zones is the caller's: the same zone 33 is refused for 32 zones and
    // accepted for 64.
    EXPECT_TRUE(mapFiles::decodeZone(mapFiles::encodeZone(sampleZone(33)), 64));

    // One changed byte anywhere fails the check.
    auto partition = mapFiles::encodePartition(samplePartition(1));
    // Byte 4000 lies in vertex (4000 - 812) / 8 = 398, far past the three in use, so the check
    // value has to cover unused room as well.
    partition[4000] ^= 1;
    EXPECT_FALSE(mapFiles::decodePartition(partition));
    auto zone = mapFiles::encodeZone(sampleZone(1));
    zone[531] ^= 0x80;
    EXPECT_FALSE(mapFiles::decodeZone(zone, 128));
    auto link = mapFiles::encodeLink(sampleLink());
    link[0] ^= 1;
    EXPECT_FALSE(mapFiles::decodeLink(link));

    // A vertex count beyond the record's room, resealed, is still refused.
    partition = mapFiles::encodePartition(samplePartition(1));
    partition[808] = 0x01;
    partition[809] = 0x02; // 513
    // Without a new check value the record would be refused for the changed bytes alone, and the
    // vertex count would go untested.
    sealRecord(partition);
    EXPECT_FALSE(mapFiles::decodePartition(partition));
}

TEST(MapRecordTest, OverlongTextsAndPolygonsAreCut)
{
    // A length byte can state at most 255 characters and the record has room for 512 vertices, so
    // encoding drops the surplus instead of failing.
    PartitionShape s = samplePartition(3);
    s.description = QString(400, u'x');
    s.vertices.assign(600, QPoint(1, 1));
    const auto decoded = mapFiles::decodePartition(mapFiles::encodePartition(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->description.size(), 255);
    EXPECT_EQ(decoded->vertices.size(), 512u);
}

class MapStorageTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test writes files when
    // the folder could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Has no picture until a test adds one. Its highest zone is 24, so loading with a limit of 24
    // or more keeps both zones.
    MapDocument sampleMap(int number) const
    {
        MapDocument map;
        map.number = number;
        map.partitions = {samplePartition(1), samplePartition(32)};
        map.zones = {sampleZone(1), sampleZone(24)};
        map.links = {sampleLink()};
        return map;
    }

    static QImage picture(bool withAlpha)
    {
        QImage image(13, 7, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30, withAlpha ? 128 : 255));
        // One odd pixel off the centre exposes a flipped image: a mirrored copy would have it in
        // column 9 or row 2.
        image.setPixelColor(3, 4, QColor(250, 1, 2));
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(MapStorageTest, StoreAndLoadGiveTheSameMap)
{
    // Both passes use the same folder and number, so the opaque pass also has to remove the
    // Std5.BMP left by the transparent one.
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        MapDocument map = sampleMap(5);
        map.picture = picture(transparent);
        map.pictureTransparent = transparent;
        ASSERT_TRUE(storeMap(dir.path(), map).ok);

        EXPECT_EQ(readAll(path(QStringLiteral("Std5.MDF"))).size(), 2 * 4908);
        EXPECT_EQ(readAll(path(QStringLiteral("Std5.CDF"))).size(), 2 * 532);
        EXPECT_EQ(readAll(path(QStringLiteral("Std5.LDF"))).size(), 820);
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("Std5.BMP"))), transparent);
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("StdX5.BMP"))), !transparent);

        MapDocument loaded;
        loaded.number = 5;
        const MapLoadReport report = loadMap(dir.path(), loaded, 32);
        EXPECT_TRUE(report.clean());
        EXPECT_EQ(loaded.partitions, map.partitions);
        EXPECT_EQ(loaded.zones, map.zones);
        EXPECT_EQ(loaded.links, map.links);
        EXPECT_EQ(loaded.pictureTransparent, transparent);
        ASSERT_FALSE(loaded.picture.isNull());
        EXPECT_EQ(loaded.picture.size(), QSize(13, 7));
        // rgb() reports full opacity whatever the alpha is, which lets one comparison serve both
        // kinds of picture.
        EXPECT_EQ(loaded.picture.pixelColor(3, 4).rgb(), QColor(250, 1, 2).rgb());
    }
}

// Absent files count as an empty map, not as an error, so the report stays clean. Loading has to
// replace what the document held; otherwise shapes from before would mix with those of the map
// being loaded.
TEST_F(MapStorageTest, MissingFilesGiveAnEmptyMapAndDropOldShapes)
{
    MapDocument map = sampleMap(3);
    map.picture = picture(false);
    const MapLoadReport report = loadMap(dir.path(), map, 128);
    EXPECT_TRUE(report.clean());
    EXPECT_TRUE(map.partitions.empty());
    EXPECT_TRUE(map.zones.empty());
    EXPECT_TRUE(map.links.empty());
    EXPECT_TRUE(map.picture.isNull());
}

// A record that fails its check or carries a number out of range is skipped, and reading goes on
// with the next. This works because records have a fixed length, so a bad one does not shift those
// behind it.
TEST_F(MapStorageTest, DamagedRecordsAreSkippedOneByOne)
{
    // Partition file: good, bad check, partition 0, partition 33, good, then half a record.
    QByteArray mdf;
    mdf += bytesOf(mapFiles::encodePartition(samplePartition(1)));
    auto bad = mapFiles::encodePartition(samplePartition(2));
    bad[100] ^= 0xFF;
    mdf += bytesOf(bad);
    mdf += bytesOf(mapFiles::encodePartition(samplePartition(0)));
    mdf += bytesOf(mapFiles::encodePartition(samplePartition(33)));
    mdf += bytesOf(mapFiles::encodePartition(samplePartition(4)));
    mdf += bytesOf(mapFiles::encodePartition(samplePartition(5))).left(1000);
    writeAll(path(QStringLiteral("Std2.MDF")), mdf);

    // Zone file for an Altrina 32: zone 33 is beyond its zones.
    QByteArray cdf;
    cdf += bytesOf(mapFiles::encodeZone(sampleZone(33)));
    cdf += bytesOf(mapFiles::encodeZone(sampleZone(32)));
    writeAll(path(QStringLiteral("Std2.CDF")), cdf);

    // Link file holding garbage of exactly one record.
    writeAll(path(QStringLiteral("Std2.LDF")), QByteArray(820, '\x5A'));
    // A picture file that is no picture.
    writeAll(path(QStringLiteral("StdX2.BMP")), QByteArray("BM not really"));

    MapDocument map;
    map.number = 2;
    const MapLoadReport report = loadMap(dir.path(), map, 32);
    ASSERT_EQ(map.partitions.size(), 2u);
    EXPECT_EQ(map.partitions[0].partition(), 1);
    EXPECT_EQ(map.partitions[1].partition(), 4);
    ASSERT_EQ(map.zones.size(), 1u);
    EXPECT_EQ(map.zones[0].zone, 32);
    EXPECT_TRUE(map.links.empty());
    EXPECT_TRUE(map.picture.isNull());
    // Three partitions, one zone and the link record. The half record at the end is not counted
    // here; it sets truncated instead.
    EXPECT_EQ(report.skippedRecords, 3 + 1 + 1);
    EXPECT_TRUE(report.truncated);
    EXPECT_TRUE(report.pictureError.contains(QStringLiteral("StdX2.BMP")));
}

TEST_F(MapStorageTest, TransparentPictureWinsAndStoringRemovesTheOtherKind)
{
    MapDocument map = sampleMap(8);
    map.picture = picture(false);
    map.pictureTransparent = false;
    ASSERT_TRUE(storeMap(dir.path(), map).ok);
    // The flag decides the file name, so changing it moves the picture from StdX8.BMP to Std8.BMP.
    // The old file must go, or one map would have two pictures.
    map.pictureTransparent = true;
    ASSERT_TRUE(storeMap(dir.path(), map).ok);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Std8.BMP"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("StdX8.BMP"))));

    // A map whose picture was taken away leaves no picture file behind.
    map.picture = QImage();
    // No load has failed for this document, so a null picture means that the map has none.
    ASSERT_TRUE(storeMap(dir.path(), map).ok);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Std8.BMP"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("StdX8.BMP"))));
}

// A null picture can mean that the map has none or that its file could not be read. In the second
// case storing leaves the file byte for byte as it was, so saving a moved zone does not cost the
// map its picture.
TEST_F(MapStorageTest, StoringAMapDeletedAPictureThatFailedToLoad)
{
    // A good opaque picture cut short, and a transparent one that is no picture at all.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture(false).save(&buffer, "BMP"));
    struct Case
    {
        const char* what;
        QString file;
        QByteArray bytes;
    };
    // 40 bytes end inside the 54 bytes of headers such a BMP starts with, so no pixel data is
    // left.
    const Case cases[] = {
        {"opaque picture cut short", QStringLiteral("StdX6.BMP"), bmp.left(40)},
        {"transparent picture of garbage", QStringLiteral("Std6.BMP"), QByteArray("BM not really")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind, above all the picture stored at its end.
        deleteMapFiles(dir.path(), 6);
        ASSERT_TRUE(storeMap(dir.path(), sampleMap(6)).ok);
        writeAll(path(c.file), c.bytes);

        MapDocument map;
        map.number = 6;
        ASSERT_FALSE(loadMap(dir.path(), map, 32).pictureError.isEmpty());
        ASSERT_TRUE(map.picture.isNull());
        // The operator moves a zone and ends editing: the shapes are written, the picture file
        // stays as it was, for the next loading to try again.
        map.zones.front().left = 77;
        ASSERT_TRUE(storeMap(dir.path(), map).ok);
        EXPECT_EQ(readAll(path(c.file)), c.bytes);
        EXPECT_EQ(mapTest::filesIn(dir.path()).filter(QStringLiteral("BMP")), QStringList{c.file});
        MapDocument again;
        again.number = 6;
        loadMap(dir.path(), again, 32);
        EXPECT_EQ(again.zones.front().left, 77);

        // A picture the operator picks replaces it, and the file of the other kind goes.
        map.picture = picture(true);
        map.pictureTransparent = true;
        // Cleared because the new picture is meant to replace the file that the failed load left
        // protected.
        map.keepPictureFiles = false;
        ASSERT_TRUE(storeMap(dir.path(), map).ok);
        EXPECT_EQ(mapTest::filesIn(dir.path()).filter(QStringLiteral("BMP")),
                  QStringList{QStringLiteral("Std6.BMP")});
        // Emptied first, so the size checked below can only come from loading.
        again.picture = QImage();
        EXPECT_TRUE(loadMap(dir.path(), again, 32).clean());
        EXPECT_EQ(again.picture.size(), QSize(13, 7));
    }
}

TEST_F(MapStorageTest, WriteFailureIsReportedAndTheMapStays)
{
    // A folder where the partition file should be cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Std4.MDF")));
    const MapDocument map = sampleMap(4);
    // Failure comes back in the result together with a message. The document is const here, so its
    // shapes are still in memory for another attempt.
    const MapStoreResult result = storeMap(dir.path(), map);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Nie udało się utworzyć pliku."));
    EXPECT_EQ(map.partitions.size(), 2u);
}

TEST_F(MapStorageTest, DeletingAMapRemovesAllItsFilesOnly)
{
    MapDocument map = sampleMap(3);
    map.picture = picture(true);
    ASSERT_TRUE(storeMap(dir.path(), map).ok);
    // Storing leaves only one kind of picture, so the other is planted by hand to show that
    // deletion covers both names.
    writeAll(path(QStringLiteral("StdX3.BMP")), "x");
    // 13 ends in 3, so a deletion that matched file names too loosely would take this map's files
    // as well.
    map.number = 13;
    ASSERT_TRUE(storeMap(dir.path(), map).ok);

    EXPECT_TRUE(deleteMapFiles(dir.path(), 3));
    for (const QString& name : mapFiles::fileNamesOf(3)) EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Std13.MDF"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Std13.BMP"))));

    // A new map 3 then starts empty: no old links, no old picture.
    MapDocument fresh;
    fresh.number = 3;
    loadMap(dir.path(), fresh, 128);
    EXPECT_TRUE(fresh.links.empty());
    EXPECT_TRUE(fresh.partitions.empty());
    EXPECT_TRUE(fresh.picture.isNull());
}

} // namespace
