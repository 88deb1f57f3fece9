// The modem list "modem.ini": reading models with their defaults, storing an edited model
// without disturbing the rest of the file, and the maker's own section.
#include "ModemCatalog.h"

#include "Cp1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Exercises the modem catalogue against a real file in a temporary folder. Tests put raw bytes in
// place with write(), read them through a newly loaded catalogue, and compare whole models, the
// order of names or the bytes themselves. Results of a successful store are checked through a
// second catalogue or the file's text, so they show what reached the disk and not what the first
// object remembers.
class ModemCatalogFile : public ::testing::Test
{
protected:
    QString path() const { return dir_.filePath(ModemCatalog::kFileName); }
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        // A failed ASSERT leaves only this helper, not the calling test. WriteOnly truncates, so a
        // second write() in one test replaces the whole file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ModemCatalog loaded() const
    {
        ModemCatalog c(path());
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(c.load());
        return c;
    }

    QTemporaryDir dir_;
};

TEST_F(ModemCatalogFile, ReadsEachKeyAndTakesTheDefaultForWhatIsMissingOrOutOfRange)
{
    // The input mixes spaces round a value, quotes, lower-case keys and a comment after a number.
    // BaudRate 12 and 0 and ISDN "yes" must fall back to the defaults, and "[FULL]" must neither
    // add a name nor override the first "[Full]".
    write("; modems of this workstation\r\n"
          "[Full]\r\n"
          "Reset=AT&F\r\n"
          "Ini1 = E0V1 \r\n"
          "Ini2=\"S0=0\"\r\n"
          "BaudRate=3\r\n"
          "Com=COM7\r\n"
          "ISDN=1\r\n"
          "\r\n"
          "[Empty]\r\n"
          "[lower]\r\n"
          "reset=ATZ0\r\n"
          "baudrate=3 ; slow line\r\n"
          "[BadNumbers]\r\n"
          "BaudRate=12\r\n"
          "ISDN=yes\r\n"
          "[Zero]\r\n"
          "BaudRate=0\r\n"
          "[FULL]\r\n"
          "Reset=second section of the same name\r\n");
    const ModemCatalog c = loaded();
    EXPECT_EQ(c.modelNames(), (QStringList{"Full", "Empty", "lower", "BadNumbers", "Zero"}));

    const ModemModel defaults;
    struct Case
    {
        const char* name;
        ModemModel expected;
    };
    ModemModel full{"Full", "AT&F", "E0V1", "S0=0", 3, "COM7", true};
    ModemModel empty = defaults;
    empty.name = "Empty";
    ModemModel lower = defaults;
    // The section is "[lower]" but is asked for as "LOWER": the lookup ignores case, and the model
    // returned carries the name asked for.
    lower.name = "LOWER";
    lower.reset = "ATZ0";
    lower.baudIndex = 3;
    ModemModel bad = defaults;
    bad.name = "BadNumbers";
    ModemModel zero = defaults;
    zero.name = "Zero";
    ModemModel absent = defaults;
    absent.name = "Absent";
    const Case cases[] = {{"Full", full},      {"Empty", empty}, {"LOWER", lower},
                          {"BadNumbers", bad}, {"Zero", zero},   {"Absent", absent}};
    for (const Case& k : cases)
        EXPECT_EQ(c.model(k.name), k.expected) << k.name;
    // The defaults are spelled out here because the comparisons above use a default ModemModel on
    // both sides and would not notice a changed value.
    EXPECT_EQ(defaults.reset, "ATZ");
    EXPECT_EQ(defaults.init1, "B0E0V1Q0");
    EXPECT_EQ(defaults.init2, "S9=1S7=120S10=255");
    EXPECT_EQ(defaults.baudIndex, 8);
    EXPECT_EQ(defaults.port, "COM1");
    EXPECT_FALSE(defaults.isdn);
}

TEST_F(ModemCatalogFile, ACodePage1250FileReadsItsPolishNames)
{
    // In code page 1250 "ł" is the single byte B3, which cannot begin a UTF-8 character, so
    // reading these bytes as UTF-8 would spoil the name.
    write(cp1250::encode(u"[Modem łączności]\r\nReset=ATZ\r\n"));
    EXPECT_EQ(loaded().modelNames(), QStringList{QStringLiteral("Modem łączności")});
}

TEST_F(ModemCatalogFile, StoringAModelRewritesOnlyItsKeysAndKeepsTheRest)
{
    write("; kept\n"
          "[Other]\n"
          "Reset=ATZ9\n"
          "Note=kept too\n"
          "\n"
          "[Mine]\n"
          "reset=old\n"
          "Extra=stays\n"
          "\n"
          "[Last]\n"
          "Com=COM3\n");
    ModemCatalog c = loaded();
    // "MINE" must land in the existing "[Mine]" section, whose header keeps its spelling.
    ModemModel mine{"MINE", "ATZ1", "E0", "S0=0", 5, "COM2", true};
    ASSERT_TRUE(c.store(mine));
    // Brackets and a line break would damage a section header. The stored name drops them and the
    // outer spaces, leaving "New one".
    ModemModel added{"  New [one]\n", "ATZ", "X", "Y", 9, "COM4", false};
    ASSERT_TRUE(c.store(added));

    const ModemCatalog again = loaded();
    EXPECT_EQ(again.modelNames(), (QStringList{"Other", "Mine", "Last", "New one"}));
    mine.name = "Mine";
    EXPECT_EQ(again.model("Mine"), mine);
    added.name = "New one";
    EXPECT_EQ(again.model("New one"), added);
    EXPECT_EQ(again.model("Other").reset, "ATZ9");
    EXPECT_EQ(again.model("Last").port, "COM3");
    const QString text = QString::fromUtf8(contents());
    // Reset changes in its old place. Keys the section lacked must come after "Extra=stays", or
    // this prefix would not match.
    EXPECT_TRUE(
        text.startsWith("; kept\n[Other]\nReset=ATZ9\nNote=kept too\n\n[Mine]\nReset=ATZ1\nExtra=stays\n"))
        << text.toStdString();
    EXPECT_EQ(text.count("Reset="), 3) << "a stored key replaces its line, whatever its spelling";
}

TEST_F(ModemCatalogFile, StoringThroughACatalogNotYetLoadedKeepsTheOtherModels)
{
    write("[Other]\nReset=ATZ9\n");
    // No load() comes first, so the store itself has to take in the file's sections before
    // writing, or "[Other]" would be lost.
    ModemCatalog fresh(path());
    ASSERT_TRUE(fresh.storeBuiltIn());
    const ModemCatalog again = loaded();
    EXPECT_EQ(again.modelNames(), (QStringList{"Other", ModemCatalog::kBuiltInName}));
    EXPECT_EQ(again.model("Other").reset, "ATZ9");
}

TEST_F(ModemCatalogFile, TheMakersSectionIsWrittenWithItsSettingsAndKeepsThePortItWasGiven)
{
    {
        ModemCatalog c(path());
        ASSERT_TRUE(c.load()) << "a missing file is an empty list";
        EXPECT_TRUE(c.modelNames().isEmpty());
        ASSERT_TRUE(c.storeBuiltIn());
    }
    // COM1 and false are the defaults filled in on reading, since no port is written.
    ModemModel expected{
        ModemCatalog::kBuiltInName, "ATZ", "E0V1Q0&D2\\N0\\V2", "S0=0S9=1S7=120S10=255", 8, "COM1", false};
    EXPECT_EQ(loaded().model(ModemCatalog::kBuiltInName), expected);
    EXPECT_FALSE(contents().contains("Com=")) << "only the maker's settings are written";

    // Reset and BaudRate must go back to the maker's "ATZ" and 8, while Com and ISDN keep the
    // values given here.
    write("[Korda TM1]\nReset=AT&F\nBaudRate=2\nCom=COM5\nISDN=1\n");
    ModemCatalog c = loaded();
    ASSERT_TRUE(c.storeBuiltIn());
    expected.port = "COM5";
    expected.isdn = true;
    EXPECT_EQ(loaded().model(ModemCatalog::kBuiltInName), expected);
}

TEST_F(ModemCatalogFile, ANamelessModelOrAFileThatCannotBeWrittenChangesNothing)
{
    write("[A]\nReset=ATZ\n");
    ModemCatalog c = loaded();
    QString error;
    // Without brackets and spaces nothing is left of this name, so the store is refused with a
    // message.
    EXPECT_FALSE(c.store(ModemModel{" [ ] ", "ATX"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(), QByteArray("[A]\nReset=ATZ\n"));

    // A folder where the file should be: the write fails and the list in memory stays.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("blocked/" + ModemCatalog::kFileName));
    ModemCatalog inFolder(dir_.filePath("blocked/" + ModemCatalog::kFileName));
    EXPECT_FALSE(inFolder.store(ModemModel{"B"}, &error));
    EXPECT_FALSE(inFolder.contains("B"));
}

} // namespace
} // namespace tolvex
