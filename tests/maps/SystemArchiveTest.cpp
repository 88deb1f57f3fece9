/*
 * Runs the system export and import on real files in a temporary directory and judges them by
 * folder listings, file bytes and result messages. Before each test the fixture stores a system
 * with maps 1, 2 and 30, so a test may rename, damage or delete files without affecting the next
 * one. Where a test needs a good archive, it exports first and hands the returned archiveFolder to
 * the import. The failure tests then check what a refused or cancelled run leaves on disk.
 */
#include "SystemArchive.h"

#include "MapFiles.h"
#include "SystemDataFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include "MapTestFiles.h"

using namespace tolvex;
using mapTest::filesIn;
using mapTest::readAll;
using mapTest::writeAll;

namespace {

// Each test gets its own temporary root, with the source system in programs/Biuro and the export
// destination in usb. QTemporaryDir deletes the whole tree when the fixture is destroyed.
class SystemArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure during SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built system.
        ASSERT_TRUE(root.isValid());
        system = path(QStringLiteral("programs/Biuro"));
        chosen = path(QStringLiteral("usb"));
        ASSERT_TRUE(QDir().mkpath(system));
        ASSERT_TRUE(QDir().mkpath(chosen));
        writeDataFile(system, 0x11);
        // Map 1 with every part, map 2 with an opaque picture, map 30 beyond the gap of 25.
        MapDocument map;
        map.number = 1;
        PartitionShape p;
        p.tag = 3u << 16;
        p.vertices = {{1, 1}, {30, 1}, {30, 30}};
        map.partitions = {p};
        ZoneShape z;
        z.zone = 4;
        map.zones = {z};
        map.links = {LinkShape{}};
        QImage picture(9, 5, QImage::Format_RGB32);
        picture.fill(QColor(1, 2, 3));
        map.picture = picture;
        ASSERT_TRUE(storeMap(system, map).ok);
        map.number = 2;
        // Map 1 was stored with the flag's default and gets Std1.BMP; with false the picture file
        // is named StdX2.BMP. The flag stays false for map 30, since the same document is stored
        // again under a new number.
        map.pictureTransparent = false;
        ASSERT_TRUE(storeMap(system, map).ok);
        map.number = 30;
        ASSERT_TRUE(storeMap(system, map).ok);
        writeAll(QDir(system).filePath(QStringLiteral("Std.nev")), "events");
    }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    // Writes a data file whose first image byte is the fill value, so the files of two systems
    // differ: 0x11 for the source, 0x22 for the target of the failed imports.
    static void writeDataFile(const QString& folder, std::uint8_t fill)
    {
        SystemRecord record;
        record.image()[0] = fill;
        record.setMapEntry(0, {QStringLiteral("Parter"), 1, false});
        ASSERT_TRUE(SystemDataFile::writeRecord(QDir(folder).filePath(SystemDataFile::kFileName), record).ok);
    }

    QTemporaryDir root;
    QString system;
    QString chosen;
};

TEST_F(SystemArchiveTest, ExportThenImportIntoAFreshFolderGivesTheSameFiles)
{
    // Slash, ó, ł and asterisk each turn into one underscore, so Biuro/Północ* becomes
    // Biuro_P__noc_.
    const auto exported = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro/Północ*"));
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    const QString archive = QDir(chosen).filePath(QStringLiteral("Biuro_P__noc_"));
    EXPECT_EQ(exported.archiveFolder, archive);
    EXPECT_EQ(exported.message, QStringLiteral("Zapisano dane w katalogu: ") + archive);

    // Map 30 lies beyond 25 numbers without files (3 .. 27): not copied.
    const QStringList expected = {QStringLiteral("Std.dat"),   QStringLiteral("Std1.BMP"), QStringLiteral("Std1.CDF"),
                                  QStringLiteral("Std1.LDF"),  QStringLiteral("Std1.MDF"), QStringLiteral("Std2.CDF"),
                                  QStringLiteral("Std2.LDF"),  QStringLiteral("Std2.MDF"), QStringLiteral("StdX2.BMP")};
    // The listing is sorted by name and digits come before X, so StdX2.BMP stands last. Std.nev is
    // missing from it because the export leaves the event archive out.
    EXPECT_EQ(filesIn(archive), expected);

    // Nothing creates this folder beforehand, so the import has to make it.
    const QString fresh = path(QStringLiteral("programs/Nowy"));
    QStringList told;
    // The callback receives a file name at each call and lets the import go on by returning true.
    const auto imported = systemArchive::importSystem(archive, fresh, QStringLiteral("Nowy"), [&](const QString& name) {
        told.push_back(name);
        return true;
    });
    ASSERT_TRUE(imported.ok);
    EXPECT_EQ(imported.message, QStringLiteral("Zapisano dane systemu: Nowy"));
    EXPECT_EQ(told.first(), QStringLiteral("Std.dat"));
    EXPECT_EQ(filesIn(fresh), expected);
    // The comparison is with the source system, not the archive, so it covers both the copy out
    // and the copy in.
    for (const QString& name : expected)
        EXPECT_EQ(readAll(QDir(fresh).filePath(name)), readAll(QDir(system).filePath(name))) << name.toStdString();

    // The opaque picture of map 2 comes back as an opaque picture.
    MapDocument map2;
    // The number must be set before loading, as it tells loadMap which map's files to read.
    map2.number = 2;
    EXPECT_TRUE(loadMap(fresh, map2, 128).clean());
    EXPECT_FALSE(map2.pictureTransparent);
    EXPECT_EQ(map2.picture.size(), QSize(9, 5));
}

TEST_F(SystemArchiveTest, MapWithinTheGapIsCopiedAndOldArchiveFilesOfGoneMapsAreRemoved)
{
    // Map 27 follows 24 empty numbers (3 .. 26): it is copied.
    QFile::copy(QDir(system).filePath(QStringLiteral("Std30.MDF")), QDir(system).filePath(QStringLiteral("Std27.MDF")));
    const auto first = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro"));
    ASSERT_TRUE(first.ok);
    // Only the MDF file of map 27 exists, so a single file is enough for a map to be copied.
    EXPECT_TRUE(QFileInfo::exists(QDir(first.archiveFolder).filePath(QStringLiteral("Std27.MDF"))));

    // Map 2 switched to a transparent picture and map 27 deleted since the last export.
    QFile::rename(QDir(system).filePath(QStringLiteral("StdX2.BMP")), QDir(system).filePath(QStringLiteral("Std2.BMP")));
    QFile::remove(QDir(system).filePath(QStringLiteral("Std27.MDF")));
    // The same system name leads to the same archive folder, so this export works on top of the
    // first one's files and has to drop those that no longer have a source. A stale StdX2.BMP
    // beside the new Std2.BMP would give map 2 two pictures of different kinds.
    ASSERT_TRUE(systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro")).ok);
    EXPECT_FALSE(QFileInfo::exists(QDir(first.archiveFolder).filePath(QStringLiteral("Std27.MDF"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(first.archiveFolder).filePath(QStringLiteral("StdX2.BMP"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(first.archiveFolder).filePath(QStringLiteral("Std2.BMP"))));
}

TEST_F(SystemArchiveTest, ImportLeftTheOldPictureOfTheOtherKindToWin)
{
    const auto exported = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro"));
    ASSERT_TRUE(exported.ok);
    const QString archive = exported.archiveFolder;

    // Since the export, map 1 (transparent in the archive) became opaque, map 2 (opaque in the
    // archive) transparent, and map 3 was added.
    QImage other(4, 4, QImage::Format_RGB32);
    // The new picture is 4 by 4 and the archived one 9 by 5, so the size read after the import
    // tells which of them is in place.
    other.fill(QColor(200, 100, 0));
    for (const auto& [number, transparent] : {std::pair{1, false}, std::pair{2, true}, std::pair{3, true}}) {
        MapDocument map;
        map.number = number;
        // Loading first keeps the other parts of maps 1 and 2 when they are stored again. Map 3
        // has no files yet, and its load must still count as clean.
        ASSERT_TRUE(loadMap(system, map, 128).clean());
        map.picture = other;
        map.pictureTransparent = transparent;
        map.keepPictureFiles = false;
        ASSERT_TRUE(storeMap(system, map).ok);
    }

    // The callback is optional; without one the import runs to its end.
    ASSERT_TRUE(systemArchive::importSystem(archive, system, QStringLiteral("Biuro")).ok);
    // The system's map files are exactly the archive's: no picture of the other kind beside the
    // imported one, nothing of a map the archive does not hold. Map 30, beyond the numbers the
    // import looks at, and the event archive are not the import's.
    QStringList notImported = mapFiles::fileNamesOf(30);
    notImported << QStringLiteral("Std.nev");
    QStringList mapFilesLeft = filesIn(system);
    // removeAll does nothing for an absent name, so the list may hold names of files that map 30
    // does not have.
    for (const QString& name : notImported)
        mapFilesLeft.removeAll(name);
    // Joined into plain strings, the two listings print as readable names when they differ. Files
    // of map 3 still present would show up here.
    EXPECT_EQ(mapFilesLeft.join(u' ').toStdString(), filesIn(archive).join(u' ').toStdString());
    // The flags are the reverse of those stored above, that is, the kinds the archive holds.
    for (const auto& [number, transparent] : {std::pair{1, true}, std::pair{2, false}}) {
        SCOPED_TRACE(number);
        MapDocument map;
        map.number = number;
        EXPECT_TRUE(loadMap(system, map, 128).clean());
        EXPECT_EQ(map.pictureTransparent, transparent);
        EXPECT_EQ(map.picture.size(), QSize(9, 5));
    }
}

TEST_F(SystemArchiveTest, ArchiveFolderNameIsSanitised)
{
    struct Case
    {
        QString systemName;
        QString folder;
    };
    // Replacement goes character by character, so the length stays the same: in the third case
    // three Polish letters and the tab give four underscores, while w and the tilde stay. Dots
    // survive inside a longer name, but a name that is just one or two dots has them replaced. An
    // empty name gives a single underscore, so there is always a folder name to use.
    const Case cases[] = {
        {QStringLiteral("Biuro 1"), QStringLiteral("Biuro 1")},
        {QStringLiteral("a\\b/c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i")},
        {QStringLiteral("Żółw\t~"), QStringLiteral("___w_~")},
        {QStringLiteral("../../etc"), QStringLiteral(".._.._etc")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemName.toStdString());
        EXPECT_EQ(systemArchive::archiveFolderName(c.systemName), c.folder);
        // Whatever the system is called, its archive must lie directly inside the chosen folder.
        // Since the separators are replaced, .._.._etc is one plain name and leads nowhere
        // upwards.
        const QFileInfo info(systemArchive::archiveFolderPath(chosen, c.systemName));
        EXPECT_EQ(info.absolutePath(), QFileInfo(chosen).absoluteFilePath());
    }
}

TEST_F(SystemArchiveTest, ExportFailuresReportAndLeaveNoFiles)
{
    // The archive folder cannot be made: a file stands in the way.
    writeAll(QDir(chosen).filePath(QStringLiteral("Plik")), "x");
    const auto blocked = systemArchive::exportSystem(system, chosen, QStringLiteral("Plik"));
    EXPECT_FALSE(blocked.ok);
    EXPECT_EQ(blocked.message,
              QStringLiteral("Utworzenie katalogu \"%1\" nie udało się.").arg(QDir(chosen).filePath(QStringLiteral("Plik"))));

    // Cancelled in the middle: what was written goes again, the folder made for it too.
    int calls = 0;
    // The first three calls return true and the fourth returns false, which stops the export part
    // of the way through.
    const auto cancelled = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro"),
                                                       [&](const QString&) { return ++calls < 4; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.message, QStringLiteral("Eksport danych nie udał się."));
    EXPECT_FALSE(QFileInfo::exists(QDir(chosen).filePath(QStringLiteral("Biuro"))));

    // The system folder itself is no archive: nothing of it is touched.
    const QStringList systemFiles = filesIn(system);
    // The parent folder joined with the system's own name gives programs/Biuro again, so source
    // and destination would be the same files.
    const auto ontoItself = systemArchive::exportSystem(system, path(QStringLiteral("programs")), QStringLiteral("Biuro"));
    EXPECT_FALSE(ontoItself.ok);
    EXPECT_EQ(filesIn(system), systemFiles);

    // A system without its data file has nothing to export; files the operator keeps in an
    // existing archive folder stay.
    const QString kept = QDir(chosen).filePath(QStringLiteral("Biuro"));
    // The cancelled export removed this folder, so it is made again, now before the export and
    // with a file that is not the export's.
    ASSERT_TRUE(QDir().mkpath(kept));
    writeAll(QDir(kept).filePath(QStringLiteral("notatki.txt")), "moje");
    QFile::remove(QDir(system).filePath(QStringLiteral("Std.dat")));
    const auto noData = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro"));
    EXPECT_FALSE(noData.ok);
    // The map files are still in the system, yet none may be copied once the data file is missing.
    EXPECT_EQ(filesIn(kept), QStringList{QStringLiteral("notatki.txt")});
}

TEST_F(SystemArchiveTest, ImportFailuresLeaveTheSystemAsItWas)
{
    const auto exported = systemArchive::exportSystem(system, chosen, QStringLiteral("Biuro"));
    ASSERT_TRUE(exported.ok);
    const QString archive = exported.archiveFolder;
    // The target already holds a system whose data file and Std1.MDF both differ from the
    // archive's, so any overwriting shows.
    const QString target = path(QStringLiteral("programs/Cel"));
    ASSERT_TRUE(QDir().mkpath(target));
    writeDataFile(target, 0x22);
    writeAll(QDir(target).filePath(QStringLiteral("Std1.MDF")), "old map");
    const QByteArray oldData = readAll(QDir(target).filePath(QStringLiteral("Std.dat")));
    // Run after each failed import. Besides the old bytes it checks that no extra file or folder,
    // hidden ones included, was left in the target.
    auto expectUntouched = [&] {
        EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("Std.dat"))), oldData);
        EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("Std1.MDF"))), QByteArray("old map"));
        EXPECT_EQ(filesIn(target), (QStringList{QStringLiteral("Std.dat"), QStringLiteral("Std1.MDF")}));
        EXPECT_EQ(QDir(target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    };

    // An empty path needs its own check, because QDir takes it as the current directory.
    EXPECT_EQ(systemArchive::importSystem(QString(), target, QStringLiteral("Cel")).message,
              QStringLiteral("Nie wybrano archiwum."));
    expectUntouched();

    // The counter lives inside the lambda, which is why it is mutable. Two calls pass and the
    // third stops the import.
    const auto cancelled = systemArchive::importSystem(archive, target, QStringLiteral("Cel"),
                                                       [n = 0](const QString&) mutable { return ++n < 3; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.message, QStringLiteral("Import danych nie udał się."));
    expectUntouched();

    // A damaged data file in the archive is not taken.
    QByteArray damaged = readAll(QDir(archive).filePath(QStringLiteral("Std.dat")));
    // Flipping one bit keeps the file's size and leaves it readable, so only a check of its
    // content can refuse it. The archive stays damaged from here on, so this case has to come
    // last.
    damaged[100] = static_cast<char>(damaged[100] ^ 1);
    writeAll(QDir(archive).filePath(QStringLiteral("Std.dat")), damaged);
    EXPECT_FALSE(systemArchive::importSystem(archive, target, QStringLiteral("Cel")).ok);
    expectUntouched();
}

TEST_F(SystemArchiveTest, HostileArchivesNeverWriteOutsideTheSystemFolder)
{
    // This archive is put together by hand around a valid data file. Each case below adds one bad
    // entry and removes it again, so that a failure has a single cause.
    const QString archive = path(QStringLiteral("hostile"));
    const QString target = path(QStringLiteral("programs/Cel"));
    const QString outside = path(QStringLiteral("outside.txt"));
    writeAll(outside, "secret");
    ASSERT_TRUE(QDir().mkpath(archive));
    ASSERT_TRUE(QFile::copy(QDir(system).filePath(QStringLiteral("Std.dat")), QDir(archive).filePath(QStringLiteral("Std.dat"))));
    // Entries of other names are never looked at, whatever they claim to be.
    writeAll(QDir(archive).filePath(QStringLiteral("..Std1.MDF")), "x");
    writeAll(QDir(archive).filePath(QStringLiteral("Std1.MDF.sh")), "x");

    // A symbolic link under a map file's name is refused, so the import fails.
    ASSERT_TRUE(QFile::link(outside, QDir(archive).filePath(QStringLiteral("Std1.LDF"))));
    const auto linked = systemArchive::importSystem(archive, target, QStringLiteral("Cel"));
    EXPECT_FALSE(linked.ok);
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("Std1.LDF"))));
    // The data file in the archive is good, but it must not arrive either: one refused entry stops
    // the whole import.
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("Std.dat"))));

    // So is a folder under such a name.
    QFile::remove(QDir(archive).filePath(QStringLiteral("Std1.LDF")));
    // The link is gone by now, so the folder is the only reason left to refuse.
    ASSERT_TRUE(QDir(archive).mkdir(QStringLiteral("Std1.CDF")));
    EXPECT_FALSE(systemArchive::importSystem(archive, target, QStringLiteral("Cel")).ok);
    // Removed so that the last import can succeed.
    QDir(archive).rmdir(QStringLiteral("Std1.CDF"));

    // A symbolic link already in the system folder is replaced, never written through; names
    // spelt in another case are taken from the archive under the system's own spelling.
    writeAll(QDir(archive).filePath(QStringLiteral("std1.mdf")), "map from windows");
    // The link can be made only if the target folder exists, and in this test only the import
    // calls above could have created it.
    ASSERT_TRUE(QFile::link(outside, QDir(target).filePath(QStringLiteral("Std1.MDF"))));
    const auto imported = systemArchive::importSystem(archive, target, QStringLiteral("Cel"));
    ASSERT_TRUE(imported.ok);
    EXPECT_EQ(readAll(outside), QByteArray("secret"));
    // Reading the file would follow a link, so this check is what shows that a plain file has
    // taken its place.
    EXPECT_FALSE(QFileInfo(QDir(target).filePath(QStringLiteral("Std1.MDF"))).isSymLink());
    EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("Std1.MDF"))), QByteArray("map from windows"));
    // The two oddly named entries stayed in the archive throughout and still were not copied.
    EXPECT_EQ(filesIn(target), (QStringList{QStringLiteral("Std.dat"), QStringLiteral("Std1.MDF")}));
    // Only files are listed, so the folders under the root do not appear; a file written one level
    // too high would.
    EXPECT_EQ(filesIn(root.path()), QStringList{QStringLiteral("outside.txt")});
}

} // namespace
