/*
 * Checks the typed values that SettingsStore keeps in an ini file, and the protocol settings and
 * port names built from them. A test writes through the fixture's store; reopened() closes it and
 * returns another one on the same file, which does the reading. Names are matched without regard
 * to case and may contain slashes, and a value of the wrong form counts as missing. Two tests also
 * look past the store: one counts lines in the file, the other writes the file by hand.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace tolvex;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every check reads through a fresh store after the first one has written its file, so a
    // value that only lived in memory would be caught.
    std::unique_ptr<SettingsStore> reopened()
    {
        // Leaves the member store null. A test that wants to write again has to assign a new store
        // to it first.
        store.reset();
        return std::make_unique<SettingsStore>(filePath());
    }
    // The fixture does not create the Korda/Tolvex folders, so a value that survives reopening
    // also shows that the store makes missing folders.
    QString filePath() const { return dir.filePath(QStringLiteral("Korda/Tolvex/_opt_tolvex.ini")); }

    // Must be declared before store, whose initialiser calls filePath() and so needs the folder.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(filePath());
};

} // namespace

TEST_F(SettingsStoreTest, TypedValuesSurviveAndMissingOnesGiveDefaults)
{
    store->writeText(QString(), QStringLiteral("prn_name"), QStringLiteral("Drukarka biurowa – piętro 1"));
    store->writeInt(QString(), QStringLiteral("EvARdTmr"), 45);
    store->writeBool(QString(), QStringLiteral("Show"), false);
    // The same value name as the bool above, but in a subkey: neither may overwrite the other.
    store->writeText(QStringLiteral("TXT1"), QStringLiteral("Show"), QStringLiteral("inna wartość"));

    const auto s = reopened();
    EXPECT_EQ(s->readText(QString(), QStringLiteral("prn_name")),
              QStringLiteral("Drukarka biurowa – piętro 1"));
    EXPECT_EQ(s->readInt(QString(), QStringLiteral("EvARdTmr"), 15), 45);
    EXPECT_FALSE(s->readBool(QString(), QStringLiteral("Show"), true));
    EXPECT_EQ(s->readText(QStringLiteral("TXT1"), QStringLiteral("Show")), QStringLiteral("inna wartość"));

    EXPECT_EQ(s->readText(QString(), QStringLiteral("brak")), QString());
    EXPECT_EQ(s->readInt(QString(), QStringLiteral("brak"), 15), 15);
    EXPECT_TRUE(s->readBool(QString(), QStringLiteral("brak"), true));
    // The value exists at the top level only, and a lookup in a subkey does not fall back to it.
    EXPECT_FALSE(s->contains(QStringLiteral("pos"), QStringLiteral("prn_name")));
}

TEST_F(SettingsStoreTest, MistypedValuesLeaveTheDefault)
{
    store->writeText(QString(), QStringLiteral("EvARdTmr"), QStringLiteral("piętnaście"));
    store->writeText(QString(), QStringLiteral("Auto"), QStringLiteral("tak"));
    store->writeText(QString(), QStringLiteral("Font"), QStringLiteral("Arial"));
    const auto s = reopened();
    EXPECT_EQ(s->readInt(QString(), QStringLiteral("EvARdTmr"), 15), 15);
    // Both defaults are tried, which shows that the text is refused and not read as either true or
    // false.
    EXPECT_TRUE(s->readBool(QString(), QStringLiteral("Auto"), true));
    EXPECT_FALSE(s->readBool(QString(), QStringLiteral("Auto"), false));
    // Starts with non-zero bytes to prove that readBinary clears the buffer even when it returns
    // 0.
    std::array<std::uint8_t, 4> buffer{1, 2, 3, 4};
    EXPECT_EQ(s->readBinary(QString(), QStringLiteral("Font"), buffer), 0u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{}));
}

TEST_F(SettingsStoreTest, BinaryReadZeroFillsThenCopiesWhatFits)
{
    // Zero, line feed, carriage return and bytes above 0x7F would expose a storage form that
    // treated the data as plain text.
    const std::array<std::uint8_t, 6> data{0x00, 0xFF, 0x40, 0x0A, 0x0D, 0x81};
    store->writeBinary(QStringLiteral("pos"), QStringLiteral("Okno"), data);
    const auto s = reopened();

    std::array<std::uint8_t, 8> larger;
    // With this fill, the two zeros expected at the end can only come from readBinary.
    larger.fill(0xAA);
    EXPECT_EQ(s->readBinary(QStringLiteral("pos"), QStringLiteral("Okno"), larger), 6u);
    EXPECT_EQ(larger, (std::array<std::uint8_t, 8>{0x00, 0xFF, 0x40, 0x0A, 0x0D, 0x81, 0, 0}));

    std::array<std::uint8_t, 3> smaller{};
    // The result counts the bytes copied, not the bytes stored: 3 of 6 here. It alone does not
    // tell a caller that the value was cut.
    EXPECT_EQ(s->readBinary(QStringLiteral("pos"), QStringLiteral("Okno"), smaller), 3u);
    EXPECT_EQ(smaller, (std::array<std::uint8_t, 3>{0x00, 0xFF, 0x40}));

    std::array<std::uint8_t, 4> missing;
    missing.fill(0xAA);
    EXPECT_EQ(s->readBinary(QStringLiteral("pos"), QStringLiteral("Inne okno"), missing), 0u);
    EXPECT_EQ(missing, (std::array<std::uint8_t, 4>{}));
}

TEST_F(SettingsStoreTest, ValueNamesIgnoreCaseAndOneSpellingReplacesTheOther)
{
    store->writeBool(QString(), QStringLiteral("udp"), true);
    // Settles the first spelling before the second is used, so the later write meets a value that
    // is already stored.
    store->sync();
    EXPECT_TRUE(store->readBool(QString(), QStringLiteral("UDP"), false));
    store->writeBool(QString(), QStringLiteral("UDP"), false);
    const auto s = reopened();
    EXPECT_FALSE(s->readBool(QString(), QStringLiteral("udp"), true));
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lowering the text makes both spellings match, so a count of 1 means that a single line is
    // left. Reading through the store could not reveal a duplicate.
    EXPECT_EQ(file.readAll().toLower().count("udp="), 1);
    s->remove(QString(), QStringLiteral("Udp"));
    EXPECT_FALSE(s->contains(QString(), QStringLiteral("UDP")));
}

TEST_F(SettingsStoreTest, WindowTitlesWithSlashesStayOneValueOfTheirSubkey)
{
    const std::array<std::uint8_t, 2> a{1, 2};
    const std::array<std::uint8_t, 2> b{3, 4};
    // QSettings takes a slash in a key for a group separator, so the store has to encode it in a
    // value name. Backslash and percent are tried too, as characters that an encoding might itself
    // use.
    store->writeBinary(QStringLiteral("pos"), QStringLiteral("Wejścia/wyjścia"), a);
    store->writeBinary(QStringLiteral("pos"), QStringLiteral("Zapis\\odczyt 100%"), b);
    store->writeText(QStringLiteral("pos/System A"), QStringLiteral("Wejścia"), QStringLiteral("główny"));
    const auto s = reopened();
    std::array<std::uint8_t, 2> buffer{};
    EXPECT_EQ(s->readBinary(QStringLiteral("pos"), QStringLiteral("Wejścia/wyjścia"), buffer), 2u);
    EXPECT_EQ(buffer, a);
    // Ignoring case has to work for encoded names as well.
    EXPECT_EQ(s->readBinary(QStringLiteral("pos"), QStringLiteral("zapis\\ODCZYT 100%"), buffer), 2u);
    EXPECT_EQ(buffer, b);
    // The title must not have been split into a subkey and a shorter value name.
    EXPECT_FALSE(s->contains(QStringLiteral("pos/Wejścia"), QStringLiteral("wyjścia")));
    EXPECT_EQ(s->readText(QStringLiteral("pos/System A"), QStringLiteral("Wejścia")),
              QStringLiteral("główny"));
    EXPECT_FALSE(s->contains(QStringLiteral("pos"), QStringLiteral("System A")));
}

TEST_F(SettingsStoreTest, ProtocolOverridesApplyOnlyInTheirRequiredForm)
{
    const ProtocolConfig& defaults = ProtocolConfig::defaults();
    const ProtocolConfig none = store->protocolConfig();
    EXPECT_EQ(none.scrambler, defaults.scrambler);
    EXPECT_EQ(none.requestMarker, defaults.requestMarker);
    EXPECT_EQ(none.moduleMarker, defaults.moduleMarker);

    QString table;
    // Writes entry i as 255 - i in two hex digits, which gives 512 digits running from FF down to
    // 00.
    for (int i = 0; i < 256; ++i)
        table += QStringLiteral("%1").arg(255 - i, 2, 16, QLatin1Char('0')).toUpper();
    store->writeText(QStringLiteral("protocol"), QStringLiteral("scrambler"), table);
    store->writeText(QStringLiteral("protocol"), QStringLiteral("request_marker"), QStringLiteral("ABC"));
    store->writeText(QStringLiteral("protocol"), QStringLiteral("module_marker"), QStringLiteral("XYZ123"));
    const ProtocolConfig valid = reopened()->protocolConfig();
    EXPECT_EQ(valid.scrambler[0], 0xFF);
    EXPECT_EQ(valid.scrambler[255], 0x00);
    EXPECT_EQ(valid.requestMarker, QStringLiteral("ABC"));
    EXPECT_EQ(valid.moduleMarker, QStringLiteral("XYZ123"));

    // reopened() left the member null. The values written next replace the valid ones in the same
    // file, so a refused value leads back to the defaults and not to the earlier override.
    store = std::make_unique<SettingsStore>(filePath());
    // Each value misses its form by one character: 511 digits for 512, two letters where ABC
    // passed, and seven characters where XYZ123 passed.
    store->writeText(QStringLiteral("protocol"), QStringLiteral("scrambler"), table.left(511));
    store->writeText(QStringLiteral("protocol"), QStringLiteral("request_marker"), QStringLiteral("AB"));
    store->writeText(QStringLiteral("protocol"), QStringLiteral("module_marker"), QStringLiteral("XYZ1234"));
    const ProtocolConfig malformed = reopened()->protocolConfig();
    EXPECT_EQ(malformed.scrambler, defaults.scrambler);
    EXPECT_EQ(malformed.requestMarker, defaults.requestMarker);
    EXPECT_EQ(malformed.moduleMarker, defaults.moduleMarker);
}

TEST_F(SettingsStoreTest, PortNamesComeFromThePortsGroupAndNewAdaptersAreStored)
{
    // The store is closed before the file is written by hand, so that two writers do not meet on
    // one file.
    store.reset();
    {
        // QFile does not create folders, so they must exist before the file is opened.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(filePath()).absolutePath()));
        QFile ini(filePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ports]\nCOM5=/dev/ttyUSB0\ncom7=/dev/pts/4\nLPT1=/dev/lp0\nCOM6=\n");
    }
    store = reopened();
    PortNameMap map = store->portNameMap();
    // Lower-case com7 becomes COM7. LPT1, which is no COM port, and COM6, which has no device, are
    // left out, so number 6 stays free.
    EXPECT_EQ(map.entries(), (QMap<QString, QString>{{"COM5", "/dev/ttyUSB0"}, {"COM7", "/dev/pts/4"}}));
    EXPECT_EQ(map.devicePath("COM7"), "/dev/pts/4");
    // A port without an entry falls back to the built-in serial device one number lower: COM2
    // gives ttyS1.
    EXPECT_EQ(map.devicePath("COM2"), "/dev/ttyS1");

    // A newly plugged adapter gets the next free number and keeps it on the next start.
    EXPECT_EQ(map.availablePorts({"/dev/ttyUSB0", "/dev/ttyACM0"}),
              (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"}));
    store->storePortNameMap(map);
    store = reopened();
    EXPECT_EQ(store->portNameMap().devicePath("COM6"), "/dev/ttyACM0");
    // COM5, COM7 and the new COM6; the LPT1 line still does not count.
    EXPECT_EQ(store->portNameMap().entries().size(), 3);
}
