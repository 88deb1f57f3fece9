/*
 * Runs the systems catalogue against real files in a fresh temporary program folder. Tests put
 * data files on disk with writeSystem or createSystem, call rebuild so that the catalogue scans
 * the folder, and then compare its entries. The last row of a rebuilt list is a placeholder for a
 * new system, which carries the next free folder name although nothing exists on disk for it.
 * Choosing a folder name, the stored last choice and the connection list are static functions,
 * tested without a rebuild.
 */
#include "SystemsCatalog.h"

#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace tolvex;

namespace {

class SystemsCatalogTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins path parts; neither the folder nor the file has to exist.
    QString dataFile(const QString& folder) const
    {
        return QDir(dir.filePath(folder)).filePath(SystemDataFile::kFileName);
    }

    // The name is written into a model first and the whole model image is then copied into the
    // record, so the text is stored in the model's own encoding. The copy does no bounds check:
    // the record image must be at least as long as the model's. The assertion returns from this
    // helper only, and the calling test goes on.
    void writeSystem(const QString& folder, const QString& name)
    {
        SystemRecord record;
        SystemModel model;
        model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, name);
        std::ranges::copy(model.image(), record.image().begin());
        ASSERT_TRUE(SystemDataFile::writeRecord(dataFile(folder), record).ok);
    }

    // Keeps the catalogue's order and includes the placeholder row, so the result is one longer
    // than the number of systems found. It shows the state of the last rebuild, not the disk.
    QStringList listedFolders() const
    {
        QStringList folders;
        for (const auto& e : catalog.entries())
            folders << e.folder;
        return folders;
    }

    // Must stay declared before the catalogue, whose initialiser reads its path; members are
    // initialised in order of declaration.
    QTemporaryDir dir;
    SystemsCatalog catalog{dir.path()};
};

} // namespace

TEST_F(SystemsCatalogTest, EmptyProgramFolderListsOnlyANewSystemInTheFirstFolder)
{
    catalog.rebuild();
    ASSERT_EQ(catalog.count(), 1);
    EXPECT_EQ(catalog.entries()[0],
              (SystemsCatalog::Entry{QStringLiteral("Nowy system"), QStringLiteral("Cstm_01")}));
    EXPECT_TRUE(catalog.isNewSystem(0));
}

TEST_F(SystemsCatalogTest, NewSystemFolderTakesTheSmallestFreeNumberWithEvenHexDigits)
{
    struct Case
    {
        int takenUpTo; // Cstm_ numbers 1..takenUpTo are taken
        const char* expected;
    };
    // With 1 to 255 taken the next number is 256, hex 100, padded to 0100. 65000 (FDE8) is the
    // last number tried; once it is taken too, the answer is the fixed name "tmp".
    for (const Case& c :
         {Case{0, "Cstm_01"}, Case{9, "Cstm_0A"}, Case{254, "Cstm_FF"}, Case{255, "Cstm_0100"},
          Case{4095, "Cstm_1000"}, Case{64999, "Cstm_FDE8"}, Case{65000, "tmp"}}) {
        std::set<QString> taken;
        for (int n = 1; n <= c.takenUpTo; ++n) {
            QString digits = QString::number(n, 16).toUpper();
            // The names in the set must be spelled as the catalogue spells them or the lookup
            // would miss them: 10 gives "A", which becomes "0A".
            if (digits.size() % 2 != 0) digits.prepend(QLatin1Char('0'));
            taken.insert(QStringLiteral("Cstm_") + digits);
        }
        EXPECT_EQ(SystemsCatalog::newSystemFolder([&](const QString& f) { return taken.contains(f); }),
                  QString::fromLatin1(c.expected))
            << c.takenUpTo;
    }
    // A gap is used before anything higher.
    EXPECT_EQ(
        SystemsCatalog::newSystemFolder([](const QString& f) { return f != QStringLiteral("Cstm_03"); }),
        QStringLiteral("Cstm_03"));
}

TEST_F(SystemsCatalogTest, ListsOnlyFoldersWithACheckedDataFile)
{
    writeSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro Północ"));
    // A system without a name is still listed, and it occupies number 1, which moves the
    // placeholder to Cstm_02.
    writeSystem(QStringLiteral("Cstm_01"), QString());
    writeSystem(QStringLiteral("Uszkodzony"), QStringLiteral("Uszkodzony"));
    writeSystem(QStringLiteral("Krótki"), QStringLiteral("Krótki"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Pusty")));
    {
        // One byte changed: fails its check.
        QFile f(dataFile(QStringLiteral("Uszkodzony")));
        // ReadWrite opens the file without truncating it, so the length stays right and just the
        // byte at offset 1000 is replaced. The end of the block closes the file, which flushes the
        // change before the rebuild.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1000);
        f.write("\x01", 1);
    }
    ASSERT_TRUE(QFile::resize(dataFile(QStringLiteral("Krótki")), 1000));
    // A data file lying directly in the program folder is no system.
    ASSERT_TRUE(QFile::copy(dataFile(QStringLiteral("Biuro")), dir.filePath(QStringLiteral("Std.dat"))));

    catalog.rebuild();
    // The placeholder is taken off the end first; the rest is sorted because this test does not
    // fix the order of the systems.
    QStringList systems = listedFolders();
    EXPECT_EQ(systems.takeLast(), QStringLiteral("Cstm_02"));
    systems.sort();
    EXPECT_EQ(systems, (QStringList{"Biuro", "Cstm_01"}));
    EXPECT_EQ(catalog.entries()[catalog.indexOfFolder(QStringLiteral("Cstm_01"))].displayName,
              QStringLiteral(" - - - - "));
    // Ignoring case has to work beyond ASCII here, for Ó and Ł as well.
    EXPECT_EQ(catalog.indexOfName(QStringLiteral("BIURO PÓŁNOC")),
              catalog.indexOfFolder(QStringLiteral("Biuro")));
    // The placeholder is in the list under this very name, yet a search by name does not return
    // it.
    EXPECT_EQ(catalog.indexOfName(QStringLiteral("Nowy system")), -1);
}

TEST_F(SystemsCatalogTest, LastChoiceRoundTripsAndAStoredIndexBeyondTheListSelectsTheFirst)
{
    // Nothing has been stored yet, so both values read as 0.
    SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    const auto missing = SystemsCatalog::readLastChoice(store);
    EXPECT_EQ(missing.system, 0);
    EXPECT_EQ(missing.connection, 0);
    // The numbers are stored as given, without regard to the length of a list; restoredIndex
    // applies the limit later.
    SystemsCatalog::writeLastChoice(store, {7, 5});
    const auto stored = SystemsCatalog::readLastChoice(store);
    EXPECT_EQ(stored.system, 7);
    EXPECT_EQ(stored.connection, 5);

    struct Case
    {
        int stored, count, expected;
    };
    // Valid indexes run from 0 to count - 1, so 3 of 3 falls back to 0. An empty list has no first
    // row and gives -1.
    for (const Case& c : {Case{0, 1, 0}, Case{2, 3, 2}, Case{3, 3, 0}, Case{200, 4, 0}, Case{0, 0, -1}})
        EXPECT_EQ(SystemsCatalog::restoredIndex(c.stored, c.count), c.expected) << c.stored << "/" << c.count;
}

TEST_F(SystemsCatalogTest, ConnectionListHasThePortsSortedThenTheOtherLinks)
{
    // The second COM1 is dropped. Ports are sorted as text, which puts COM10 before COM2.
    const QStringList list =
        SystemsCatalog::connectionList({"COM4", "COM10", "COM1", "COM2", "COM3", "COM1"});
    EXPECT_EQ(list, (QStringList{"COM1", "COM10", "COM2", "COM3", "COM4", "Bez połączenia",
                                 "Połączenie TCP/IP", "Modem"}));
    using Kind = SystemsCatalog::ConnectionKind;
    EXPECT_EQ(SystemsCatalog::connectionKind(QStringLiteral("COM10")), Kind::Serial);
    EXPECT_EQ(SystemsCatalog::connectionKind(QStringLiteral("Bez połączenia")), Kind::Offline);
    EXPECT_EQ(SystemsCatalog::connectionKind(QStringLiteral("Połączenie TCP/IP")), Kind::TcpIp);
    EXPECT_EQ(SystemsCatalog::connectionKind(QStringLiteral("Modem")), Kind::Modem);
}

TEST_F(SystemsCatalogTest, CreatedSystemIsListedWithItsNameAndTheNewSystemSettings)
{
    // These values differ in what happens to them: the modem flag and the ring count are carried
    // over into the new system, while the server address is replaced by 127.0.0.1.
    ConnectionSettings current;
    current.externalModem = true;
    current.rings = 4;
    current.serverAddress = QStringLiteral("10.0.0.9");
    const ConnectionSettings settings = ConnectionSettings::newSystem(QStringLiteral("5150426373"), current);

    // No rebuild has run on this catalogue, so creation must find its free folder without one.
    const auto created = catalog.createSystem(QStringLiteral("Sklep Łódź"), settings);
    ASSERT_TRUE(created.ok) << created.error.toStdString();
    EXPECT_EQ(created.folder, QStringLiteral("Cstm_01"));

    catalog.rebuild();
    ASSERT_EQ(catalog.count(), 2);
    EXPECT_EQ(catalog.entries()[0].displayName, QStringLiteral("Sklep Łódź"));
    EXPECT_EQ(catalog.entries()[1].folder, QStringLiteral("Cstm_02"));

    // Read straight from the file, so the checks cover what was saved and not what the catalogue
    // holds in memory.
    const auto loaded = ConnectionSettings::loadFile(dataFile(QStringLiteral("Cstm_01")));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->panelType, kAltrina128);
    EXPECT_EQ(loaded->systemName, QStringLiteral("Sklep Łódź"));
    EXPECT_EQ(loaded->serverAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(loaded->serverPort, 8090);
    EXPECT_EQ(loaded->serverKey, QStringLiteral("5150426373"));
    EXPECT_FALSE(loaded->relayServer);
    EXPECT_EQ(loaded->computerIdentifier, QStringLiteral("0000000000"));
    EXPECT_EQ(loaded->panelIdentifier, QStringLiteral("0000000000"));
    EXPECT_TRUE(loaded->externalModem);
    EXPECT_FALSE(loaded->doubleCall);
    EXPECT_EQ(loaded->rings, 4);
    EXPECT_EQ(loaded->telephoneNumber, QString());
    EXPECT_EQ(loaded->eventTextFile, QString());
}

TEST_F(SystemsCatalogTest, CreationIsRefusedWithoutANameOrWhenNoFileCanBeWritten)
{
    const auto unnamed = catalog.createSystem(QString(), ConnectionSettings{});
    EXPECT_FALSE(unnamed.ok);
    EXPECT_EQ(unnamed.error, QStringLiteral("Brak nazwy."));
    // The refusal must come before a folder is made, or an empty Cstm_01 would be left behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Cstm_01"))));

    SystemsCatalog nowhere(dir.filePath(QStringLiteral("plik")));
    QFile blocker(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the program folder should be
    blocker.close();
    const auto failed = nowhere.createSystem(QStringLiteral("Biuro"), ConnectionSettings{});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, QStringLiteral("Nie udało się utworzyć pliku."));
}

TEST_F(SystemsCatalogTest, DeletingASystemRemovesItsFolderAndTheListLosesIt)
{
    writeSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro"));
    writeSystem(QStringLiteral("Sklep"), QStringLiteral("Sklep"));
    // A second file beside the data file: deletion has to clear the whole folder, not just the
    // file the catalogue reads.
    QFile map(QDir(dir.filePath(QStringLiteral("Sklep"))).filePath(QStringLiteral("Std1.CDF")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.close();
    catalog.rebuild();

    const int shop = catalog.indexOfFolder(QStringLiteral("Sklep"));
    // The placeholder has no folder to delete and is refused. The refusal must leave the rows in
    // place, as the index taken above is used right after it.
    EXPECT_FALSE(catalog.deleteSystem(catalog.newSystemIndex()));
    EXPECT_TRUE(catalog.deleteSystem(shop));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Sklep"))));
    catalog.rebuild();
    // Cstm_01 is the placeholder here, not a remaining system.
    EXPECT_EQ(listedFolders(), (QStringList{"Biuro", "Cstm_01"}));
    EXPECT_EQ(SystemsCatalog::deleteQuestion(QStringLiteral("Sklep")),
              QStringLiteral("Usunąć wszystkie dane systemu alarmowego \"Sklep\"?"));
}
