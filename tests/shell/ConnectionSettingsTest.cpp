/*
 * Checks how connection settings move between their structure, a panel image in memory and a data
 * file on disk. The fixture fills an image with a known pattern, stores settings over it and
 * compares byte by byte, once for each panel type, because some offsets depend on the panel's
 * layout. The remaining tests work without the fixture: they trace single field rules through a
 * model, the defaults of a new system, a store into a file that does not exist, and who may view
 * masked fields.
 */
#include "ConnectionSettings.h"

#include "SystemDataFile.h"
#include "SystemModel.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

class ConnectionSettingsTest : public ::testing::TestWithParam<PanelType>
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write in.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A "Std.dat" of the given panel type whose image is filled with a pattern, so every byte
    // that the settings must not touch has a value to keep.
    void writePatternFile(PanelType type)
    {
        SystemRecord record;
        auto image = record.image();
        // The pattern runs through 0x41 to 0x5A and starts again after 26 bytes. It holds no zero,
        // so a byte cleared by mistake shows up.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(0x41 + i % 26);
        // The type goes in after the pattern, which would otherwise overwrite it with a letter,
        // and the layout used for reading depends on it.
        image[workstation::kPanelType] = type;
        image[panelLayout(type).linkFlags] = 0xF9; // other flag bits set, the two options clear
        ASSERT_TRUE(SystemDataFile::writeRecord(path, record).ok);
        original = record;
    }

    SystemRecord readBack() const
    {
        auto read = SystemDataFile::readRecord(path);
        EXPECT_TRUE(read.record.has_value());
        // A failed read is already reported above. The empty record lets the caller carry on
        // without touching an empty optional; a fatal assertion cannot be used in a function that
        // returns a value.
        return read.record ? *read.record : SystemRecord{};
    }

    // The folder is declared before path, whose initialiser uses it, and is deleted with the
    // fixture.
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("Std.dat"));
    SystemRecord original;
};

// Values chosen to differ from the defaults and to strain the encoding: a dash outside ASCII in
// the file name, and a port above 32767 that needs all 16 bits.
ConnectionSettings sample()
{
    ConnectionSettings s;
    s.relayServer = true;
    s.serverAddress = QStringLiteral("alarm.example.pl");
    s.serverKey = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    s.eventTextFile = QStringLiteral("/var/log/zdarzenia – hol.txt");
    s.serverPort = 50123;
    s.telephoneNumber = QStringLiteral("0228765432");
    s.computerIdentifier = QStringLiteral("0123456789");
    s.panelIdentifier = QStringLiteral("ABCDEF0102");
    s.externalModem = true;
    s.doubleCall = true;
    s.rings = 7;
    return s;
}

} // namespace

TEST_P(ConnectionSettingsTest, RoundTripThroughARealDataFileTouchesNothingElse)
{
    const PanelType type = GetParam();
    writePatternFile(type);
    const ConnectionSettings s = sample();
    QString error;
    ASSERT_TRUE(s.storeFile(path, &error)) << error.toStdString();

    const auto loaded = ConnectionSettings::loadFile(path);
    ASSERT_TRUE(loaded.has_value());
    ConnectionSettings expected = s;
    // The sample sets neither the panel type nor the system name. Both come from the image, so the
    // expectation takes them from there before the comparison.
    expected.panelType = type;
    expected.systemName = loaded->systemName; // the pattern, read as text
    EXPECT_EQ(*loaded, expected);

    // Only the settings' own bytes changed.
    const SystemRecord after = readBack();
    const PanelLayout& l = panelLayout(type);
    // The ranges include their start and exclude their end. Fields at fixed addresses are given as
    // numbers, while identifiers, flags and the option byte are looked up in the layout of the
    // tested panel.
    const auto inField = [&](std::size_t at) {
        const auto within = [at](std::size_t start, std::size_t size) {
            return at >= start && at < start + size;
        };
        return within(0xC100, 1) || within(0xC200, 256) || within(0xC300, 256) || within(0xC400, 256) ||
               within(0xC500, 2) || within(0xC600, 256) || within(l.computerIdentifier, 5) ||
               within(l.commIdentifier, 5) || within(l.linkFlags, 1) || within(l.linkOptionByte, 1);
    };
    // Counting first gives one failure for the whole image instead of one for each wrong byte.
    std::size_t changedOutside = 0;
    for (std::size_t i = 0; i < kPanelImageSize; ++i) {
        if (!inField(i) && after.image()[i] != original.image()[i]) ++changedOutside;
    }
    EXPECT_EQ(changedOutside, 0u);
    // 0xF9 has bits 1 and 2 clear. Setting both options fills them and gives 0xFF, with the other
    // bits kept.
    EXPECT_EQ(after.image()[l.linkFlags], 0xFF);
    // The port is stored high byte first: 50123 is 0xC3CB, so 0xC3 comes before 0xCB.
    EXPECT_EQ(after.image()[0xC500], 50123 >> 8);
    EXPECT_EQ(after.image()[0xC501], 50123 & 0xFF);
    // Identifiers are packed two digits to a byte, so the leading "01" of the sample becomes 0x01.
    EXPECT_EQ(after.image()[l.computerIdentifier], 0x01);

    // Clearing the options clears only their bits.
    ConnectionSettings cleared = *loaded;
    cleared.externalModem = false;
    cleared.doubleCall = false;
    ASSERT_TRUE(cleared.storeFile(path));
    EXPECT_EQ(readBack().image()[l.linkFlags], 0xF9);
}

INSTANTIATE_TEST_SUITE_P(PanelTypes, ConnectionSettingsTest,
                         ::testing::Values(kAltrina24, kAltrina32, kAltrina64, kAltrina128));

TEST(ConnectionSettingsRules, StoredValuesAreReadAndWrittenByTheFieldRules)
{
    SystemModel model;
    const PanelLayout& l = model.layout();
    const std::array<std::uint8_t, 5> stored{0x11, 0x22, 0x33, 0x44, 0x55};
    std::ranges::copy(stored, model.image().begin() + l.computerIdentifier);
    std::ranges::copy(stored, model.image().begin() + l.commIdentifier);

    // A stored rings value of 0 reads as 1 and is written back as 1.
    model.image()[l.linkOptionByte] = 0;
    ConnectionSettings s = ConnectionSettings::load(model);
    EXPECT_EQ(s.rings, 1);
    s.store(model);
    EXPECT_EQ(model.image()[l.linkOptionByte], 1);

    // Identifiers of 9 characters or fewer are not written; 10 are, pair by pair.
    struct IdCase
    {
        const char* typed;
        std::array<std::uint8_t, 5> expected;
    };
    // Each pair of characters makes one byte, in either letter case. A character that is no hex
    // digit counts as 0: "zz" gives 0x00 and "-4" gives 0x04.
    for (const IdCase& c : {IdCase{"", stored}, IdCase{"123456789", stored},
                            IdCase{"A1B2C3D4E5", {0xA1, 0xB2, 0xC3, 0xD4, 0xE5}},
                            IdCase{"a1zzC3-4e5", {0xA1, 0x00, 0xC3, 0x04, 0xE5}}}) {
        // The field is put back for each case, since a 10-character identifier overwrites it and
        // the short ones are judged by finding it untouched.
        std::ranges::copy(stored, model.image().begin() + l.computerIdentifier);
        s.computerIdentifier = QString::fromLatin1(c.typed);
        s.store(model);
        EXPECT_TRUE(
            std::equal(c.expected.begin(), c.expected.end(), model.image().begin() + l.computerIdentifier))
            << c.typed;
    }

    // A negative port is stored as its absolute value; the field holds 16 bits.
    struct PortCase
    {
        int port;
        int stored;
    };
    // Values beyond the field are limited, not wrapped: 70000 becomes 65535, where dropping the
    // upper bits would give 4464.
    for (const PortCase& c :
         {PortCase{8090, 8090}, PortCase{-8090, 8090}, PortCase{70000, 65535}, PortCase{-70000, 65535}}) {
        s.serverPort = c.port;
        s.store(model);
        EXPECT_EQ(ConnectionSettings::load(model).serverPort, c.stored) << c.port;
    }

    // Texts are zero-filled runs: a shorter text leaves nothing of the longer one behind.
    s.serverAddress = QStringLiteral("serwer.długi.example.pl");
    s.store(model);
    s.serverAddress = QStringLiteral("10.1.1.1");
    s.store(model);
    EXPECT_EQ(ConnectionSettings::load(model).serverAddress, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(model.image()[workstation::kServerAddress + 8], 0);
}

TEST(ConnectionSettingsRules, NewSystemKeepsOnlyTheModemOptions)
{
    const ConnectionSettings current = sample();
    const ConnectionSettings s = ConnectionSettings::newSystem(QStringLiteral("KLUCZ"), current);
    // Starting from default settings means that anything else carried over from the sample, such
    // as its telephone number or identifiers, breaks the comparison.
    ConnectionSettings expected;
    expected.serverKey = QStringLiteral("KLUCZ");
    expected.externalModem = current.externalModem;
    expected.doubleCall = current.doubleCall;
    expected.rings = current.rings;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(s.serverAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.serverPort, 8090);
}

TEST(ConnectionSettingsRules, StoringIntoAMissingOrDamagedFileFailsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Std.dat"));
    QString error;
    // Storing changes an existing record, so without a file there is nothing to change and none
    // may be created.
    EXPECT_FALSE(sample().storeFile(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(ConnectionSettings::loadFile(path).has_value());
}

TEST(ConnectionSettingsRules, MaskedFieldsShowOnlyWhereViewingIsAllowed)
{
    const QString initial = QStringLiteral("Q7W2E9R4T6Y1");
    const QString defaultKey = QStringLiteral("5150426373");
    struct KeyCase
    {
        int user;
        const char* key;
        bool allowed;
    };
    // User 255 sees any key. For others a key shows when it is empty, twelve spaces, the initial
    // key or the default key. The match is exact: three spaces, lower case or one different digit
    // keep it hidden.
    for (const KeyCase& c :
         {KeyCase{255, "TAJNYKLUCZ12", true}, KeyCase{1, "", true}, KeyCase{1, "            ", true},
          KeyCase{1, "Q7W2E9R4T6Y1", true}, KeyCase{-1, "Q7W2E9R4T6Y1", true},
          KeyCase{1, "TAJNYKLUCZ12", false}, KeyCase{253, "5150426373", true}, KeyCase{1, "5150426374", false},
          KeyCase{1, "q7w2e9r4t6y1", false}, KeyCase{1, "   ", false}}) {
        EXPECT_EQ(ConnectionSettings::keyViewAllowed(c.user, QString::fromLatin1(c.key), initial, defaultKey), c.allowed)
            << c.user << " '" << c.key << "'";
    }

    struct IdCase
    {
        int user;
        const char* identifier;
        bool allowed;
    };
    // For users other than 255 an identifier shows when it is empty, a single character or ten
    // zeros. Two or nine zeros stay hidden, so length matters as well as content.
    for (const IdCase& c : {IdCase{255, "0123456789", true}, IdCase{1, "", true},
                            IdCase{1, "0000000000", true}, IdCase{1, "7", true}, IdCase{1, "00", false},
                            IdCase{1, "0123456789", false}, IdCase{241, "000000000", false}}) {
        EXPECT_EQ(ConnectionSettings::identifierViewAllowed(c.user, QString::fromLatin1(c.identifier)),
                  c.allowed)
            << c.user << " '" << c.identifier << "'";
    }
}
