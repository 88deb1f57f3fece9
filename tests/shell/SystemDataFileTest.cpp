/*
 * Checks how a system's panel image and map list are written to its data file and read back. The
 * fixture prepares a model with a patterned image; storeSystem writes it, and loadSystem fills a
 * second model that first holds different data. Damaged files must be refused whole, with model
 * and output buffers left as they were, and the kind of damage decides which failure is reported.
 * Several checks look at raw bytes, because the file layout is shared with other installations.
 */
#include "SystemDataFile.h"

#include "RecordCheck.h"
#include "SystemModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvex;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// the size or the content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT needs a function that returns void. A failure ends only this helper; the calling test
// carries on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// QByteArray holds plain char, which may be signed. Without the cast, 0x83 could compare as a
// negative number.
std::uint8_t at(const QByteArray& data, std::size_t offset)
{
    return static_cast<std::uint8_t>(data.at(static_cast<qsizetype>(offset)));
}

class SystemDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only named here, not created: storing has to make it. The space and the Polish letter
        // put the path handling to the test.
        folder = dir.filePath(QStringLiteral("Biuro Północ"));
        path = QDir(folder).filePath(SystemDataFile::kFileName);
        // Adding i >> 8 makes neighbouring 256-byte blocks differ: byte 0 is 0 and byte 256 is 1.
        // Data shifted by a block would be noticed.
        for (std::size_t i = 0; i < kPanelImageSize; ++i)
            stored.image()[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        // Has to follow the loop, which would otherwise overwrite the panel type with the pattern.
        stored.image()[SystemDataFile::kPanelTypeAddress] = 1;
    }

    // A model that holds another system, to see that a refused file leaves it as it was.
    static void holdOtherSystem(SystemModel& model)
    {
        // A constant fill and type 2 both differ from the stored system, so a partial load would
        // show.
        model.image().fill(0x5A);
        model.selectPanelType(2);
    }

    QTemporaryDir dir;
    QString folder;
    QString path;
    SystemModel stored;
};

} // namespace

TEST_F(SystemDataFileTest, StoredSystemLoadsBackWithImageTypeAndMaps)
{
    const std::vector<MapEntry> maps{
        {QStringLiteral("Parter"), 3, true},
        {QStringLiteral("Piętro"), 5, false},
        {QStringLiteral("bez numeru"), 0, true}, // no number: not a map
        {QString(), 9, false},                   // no name: not a map
        {QStringLiteral("Garaż"), 127, true},
    };
    const auto written = SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, maps);
    ASSERT_TRUE(written.ok) << written.error.toStdString();

    // The record on disk, at the offsets other installations read.
    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), static_cast<qsizetype>(SystemRecord::kSize));
    // The entries start at byte 4, one byte each: the number, plus 0x80 if the flag is set. 3 with
    // the flag gives 0x83, 5 without it stays 0x05, and 127 with it gives 0xFF. The unusable
    // entries are written as well: number 0 as 0x80 and the nameless one as 0x09.
    EXPECT_EQ(at(file, 4), 0x83);
    EXPECT_EQ(at(file, 5), 0x05);
    EXPECT_EQ(at(file, 6), 0x80);
    EXPECT_EQ(at(file, 7), 0x09);
    EXPECT_EQ(at(file, 8), 0xFF);
    // Names start at byte 260 in slots of 256 bytes: a length byte, then one byte per character,
    // so ę is the single byte EA.
    EXPECT_EQ(file.mid(260, 7), QByteArray("\x06Parter"));
    EXPECT_EQ(file.mid(260 + 256, 7), QByteArray("\x06Pi\xEAtro"));
    EXPECT_EQ(at(file, 260 + 3 * 256), 0);
    EXPECT_EQ(at(file, SystemRecord::kImageOffset + 1), stored.image()[1]);
    // The pattern alone would put 0xC8 here, so the 1 is the panel type assigned in SetUp.
    EXPECT_EQ(at(file, SystemRecord::kImageOffset + 0xC800), 1);

    SystemModel loaded;
    holdOtherSystem(loaded);
    const auto result = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, loaded);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_FALSE(result.namesMustBeRead);
    EXPECT_TRUE(loaded.image() == stored.image());
    EXPECT_EQ(loaded.panelType(), 1);
    // Unusable entries are dropped and the rest close up: Garaż was stored at index 4 and comes
    // back at index 2. An index in this list is therefore no slot number.
    EXPECT_EQ(result.maps, (std::vector<MapEntry>{{QStringLiteral("Parter"), 3, true},
                                                  {QStringLiteral("Piętro"), 5, false},
                                                  {QStringLiteral("Garaż"), 127, true}}));
    EXPECT_TRUE(SystemDataFile::isSystemFolder(folder));

    PanelImage image{};
    ASSERT_TRUE(SystemDataFile::readPanelImage(path, image));
    EXPECT_TRUE(image == stored.image());
}

TEST_F(SystemDataFileTest, StoringWithoutMapsLeavesNoOldMapBehind)
{
    const std::vector<MapEntry> maps{{QStringLiteral("Parter"), 3, true}};
    ASSERT_TRUE(SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, maps).ok);
    // Writes over the file that still holds a map. Its old entry and name must be cleared, not
    // just ignored.
    ASSERT_TRUE(SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, {}).ok);

    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), static_cast<qsizetype>(SystemRecord::kSize));
    // Skips the four check bytes at the start and takes everything up to the image.
    const QByteArray mapsAndNames = file.mid(4, SystemRecord::kImageOffset - 4);
    EXPECT_TRUE(std::all_of(mapsAndNames.begin(), mapsAndNames.end(), [](char c) { return c == 0; }));

    SystemModel loaded;
    const auto result = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, loaded);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.maps.empty());
}

TEST_F(SystemDataFileTest, OverlongNamesAndSurplusMapsAreCutToTheRecord)
{
    std::vector<MapEntry> maps;
    // The numbers stay within 1 to 127, since an entry with number 0 would not count as a map:
    // index 126 gets 127 and index 127 gets 1 again.
    for (int i = 0; i < 130; ++i)
        maps.push_back({QStringLiteral("Mapa %1").arg(i), static_cast<std::uint8_t>(i % 127 + 1), false});
    maps[0].name = QString(300, QChar(u'ż'));
    ASSERT_TRUE(SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, maps).ok);

    SystemModel loaded;
    const auto result = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, loaded);
    ASSERT_TRUE(result.ok);
    // Of 130 maps the first 128 are kept. The last two are dropped without an error, as is the
    // part of the long name beyond 255 characters.
    ASSERT_EQ(result.maps.size(), SystemRecord::kMapEntryCount);
    EXPECT_EQ(result.maps.front().name, QString(255, QChar(u'ż')));
    EXPECT_EQ(result.maps.back().name, QStringLiteral("Mapa 127"));
    EXPECT_TRUE(loaded.image() == stored.image());
}

namespace {

// The first three leave no file of the right size; the other three keep the size and break the
// check.
enum class Damage
{
    Missing,
    Short,
    Long,
    ChangedImageByte,
    ChangedCheckByte,
    ChangedMapName,
};

struct RefusedCase
{
    const char* label;
    Damage damage;
    // Expected to be true when no whole record could be read, and false when the size was right
    // but the check failed.
    bool namesMustBeRead;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RefusedSystemFile : public SystemDataFileTest, public ::testing::WithParamInterface<RefusedCase>
{
};

} // namespace

TEST_P(RefusedSystemFile, IsRefusedWholeAndNeverHalfLoaded)
{
    const std::vector<MapEntry> maps{{QStringLiteral("Parter"), 3, true}};
    ASSERT_TRUE(SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, maps).ok);
    QByteArray file = readAll(path);
    switch (GetParam().damage) {
    case Damage::Missing:
        ASSERT_TRUE(QFile::remove(path));
        break;
    case Damage::Short:
        file.chop(1);
        break;
    case Damage::Long:
        file.append('\0');
        break;
    case Damage::ChangedImageByte:
        file[static_cast<qsizetype>(SystemRecord::kImageOffset + 0x1234)] ^= 0x10;
        break;
    case Damage::ChangedCheckByte:
        file[3] ^= 0x01;
        // Bytes 0 to 3 hold the check. The data itself is intact here, but the two no longer
        // agree.
        break;
    case Damage::ChangedMapName:
        // Turns the first letter of Parter into a small one. The length still fits, so only a
        // check that covers the names can notice it.
        file[261] = 'p';
        break;
    }
    // Writing in the Missing case would bring the removed file back.
    if (GetParam().damage != Damage::Missing) writeAll(path, file);

    SystemModel model;
    holdOtherSystem(model);
    // Copies taken before loading, to compare the model with afterwards.
    const PanelImage before = model.image();
    const std::uint8_t typeBefore = model.panelType();
    const auto result = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, model);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Nie udało się odczytać pliku: Std.dat\n"
                                           "Plik nie istnieje, ma zły format lub jest uszkodzony."));
    EXPECT_EQ(result.namesMustBeRead, GetParam().namesMustBeRead);
    EXPECT_TRUE(result.maps.empty());
    EXPECT_TRUE(model.image() == before);
    EXPECT_EQ(model.panelType(), typeBefore);

    EXPECT_FALSE(SystemDataFile::isSystemFolder(folder));
    PanelImage image{};
    // The output starts with a known fill, which must survive: on failure readPanelImage leaves
    // the caller's image alone.
    image.fill(0x77);
    EXPECT_FALSE(SystemDataFile::readPanelImage(path, image));
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0x77; }));

    const auto read = SystemDataFile::readRecord(path);
    EXPECT_FALSE(read.record.has_value());
    // The flag also tells the two low-level failures apart: true goes with Unreadable, false with
    // BadCheck.
    if (GetParam().namesMustBeRead) {
        EXPECT_EQ(read.failure, SystemDataFile::ReadFailure::Unreadable);
        EXPECT_EQ(read.error,
                  QStringLiteral("Nie udało się otworzyć pliku.\nPlik jest niedostępny lub uszkodzony"));
    } else {
        EXPECT_EQ(read.failure, SystemDataFile::ReadFailure::BadCheck);
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, RefusedSystemFile,
                         ::testing::Values(RefusedCase{"Missing", Damage::Missing, true},
                                           RefusedCase{"Short", Damage::Short, true},
                                           RefusedCase{"Long", Damage::Long, true},
                                           RefusedCase{"ChangedImageByte", Damage::ChangedImageByte, false},
                                           RefusedCase{"ChangedCheckByte", Damage::ChangedCheckByte, false},
                                           RefusedCase{"ChangedMapName", Damage::ChangedMapName, false}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(SystemDataFileTest, WriteRecordSealsAndCreatesTheFolder)
{
    // The check is not filled in here. writeRecord has to do it, or readRecord would refuse the
    // file.
    SystemRecord record;
    record.setMapEntry(0, {QStringLiteral("Parter"), 4, false});
    // Neither a nor b exists yet, so both levels have to be created.
    const QString nested = dir.filePath(QStringLiteral("a/b/Std.dat"));
    const auto written = SystemDataFile::writeRecord(nested, record);
    ASSERT_TRUE(written.ok);
    const auto read = SystemDataFile::readRecord(nested);
    ASSERT_TRUE(read.record.has_value());
    EXPECT_EQ(read.failure, SystemDataFile::ReadFailure::None);
    EXPECT_EQ(read.record->mapEntry(0), (MapEntry{QStringLiteral("Parter"), 4, false}));
}

TEST_F(SystemDataFileTest, FailedWriteReportsAndKeepsTheOldFile)
{
    ASSERT_TRUE(SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, stored, {}).ok);
    const QByteArray old = readAll(path);
    // A plain file where the system's folder should be: neither the folder nor the data file
    // can be written.
    const QString blocked = dir.filePath(QStringLiteral("zajęte"));
    writeAll(blocked, "x");
    const auto result = SystemDataFile::storeSystem(blocked, SystemDataFile::kFileName, stored, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Nie udało się zapisać danych."));
    EXPECT_EQ(readAll(path), old);
}

TEST(SystemRecordTest, OnlyAWholeRecordIsARecord)
{
    // The size alone decides here: one byte fewer or one byte more than kSize gives no record.
    const std::vector<std::uint8_t> bytes(SystemRecord::kSize, 0);
    EXPECT_TRUE(SystemRecord::fromBytes(bytes).has_value());
    EXPECT_FALSE(SystemRecord::fromBytes(std::span(bytes).first(SystemRecord::kSize - 1)).has_value());
    const std::vector<std::uint8_t> longer(SystemRecord::kSize + 1, 0);
    EXPECT_FALSE(SystemRecord::fromBytes(longer).has_value());
    SystemRecord record;
    // There are 128 entries, so 127 is the last valid index for reading and writing alike.
    EXPECT_THROW(record.mapEntry(128), std::out_of_range);
    EXPECT_THROW(record.setMapEntry(128, {}), std::out_of_range);
}
