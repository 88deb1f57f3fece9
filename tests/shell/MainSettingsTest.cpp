/*
 * Checks how the main settings travel between a MainSettings object and an ini file: the defaults
 * when nothing is stored, the fallback for a value of the wrong form, and a full save and load.
 * The fixture keeps one SettingsStore on a file in a temporary folder. A test writes through it,
 * and loaded() then closes that store and opens a new one on the same path before reading. Port
 * records are compared as encoded bytes, because loading replaces some of their fields with fixed
 * ones whatever was stored.
 */
#include "MainSettings.h"

#include "SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace tolvex;

namespace {

class MainSettingsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes Google Test skip the test body, so no test runs against a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Loads through a fresh store, so only what reached the file counts.
    MainSettings loaded()
    {
        // The old store must be gone before the new one is built. With the make_unique assignment
        // alone, the second store would be constructed while the first was still open.
        store.reset();
        store = std::make_unique<SettingsStore>(path);
        MainSettings settings;
        settings.load(*store);
        return settings;
    }

    // The empty first argument means the top level of the file, outside any subkey. The bytes go
    // to whichever store is open now, which after loaded() is the new one.
    void writeBytes(const QString& name, std::span<const std::uint8_t> bytes)
    {
        store->writeBinary(QString(), name, bytes);
    }

    // Declaration order matters: path is built from dir and store from path, and members are
    // initialised from top to bottom. Destruction runs the other way, so the store closes before
    // the folder is deleted.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tolvex.ini"));
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(path);
};

// Builds a port record that can be recognised byte by byte. Byte i starts as 0x30 + i % 50, so
// byte 14 is 0x3E and byte 50 is 0x30 again; the line settings are then set by hand. The port name
// has to fit into bytes 5 to 10, because bytes 11 to 13 are written after it.
std::array<std::uint8_t, PortSettingsRecord::kSize> patternRecord(const char* portName)
{
    std::array<std::uint8_t, PortSettingsRecord::kSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0x30 + i % 50);
    const std::string name(portName);
    // The length comes before the characters: COM5 gives 4 in byte 4 and the letters in bytes 5 to
    // 8, while bytes 9 and 10 keep the pattern.
    bytes[4] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 5);
    bytes[0] = 2; // 2 stop bits
    bytes[1] = 7; // 38400 bit/s
    bytes[2] = 1; // odd parity
    bytes[3] = 2; // 6 data bits
    // These three are the opposite of what the keypad line forces (1, 0, 0), so a record that kept
    // its stored bytes would be noticed.
    bytes[11] = 0;
    bytes[12] = 1;
    bytes[13] = 1;
    return bytes;
}

} // namespace

TEST_F(MainSettingsTest, NoSettingsAtAllGiveEveryDefault)
{
    const MainSettings s = loaded();
    EXPECT_EQ(s.keypadPort.portName, QStringLiteral("Com2"));
    EXPECT_TRUE(s.barVisible);
    EXPECT_FALSE(s.eventsInColour);
    EXPECT_FALSE(s.autoEventRead);
    EXPECT_EQ(s.autoEventReadSeconds, 15);
    EXPECT_FALSE(s.autoConnect);
    EXPECT_FALSE(s.tcpIpLinkCurrent);
    EXPECT_FALSE(s.exclusive);
    EXPECT_TRUE(s.serviceMenuAlwaysOn);
    EXPECT_TRUE(s.mapExportImportAlwaysOn);
    EXPECT_TRUE(s.konfigoImportAlwaysOn);
    EXPECT_TRUE(s.mapsMenuAlwaysOn);
    EXPECT_FALSE(s.externalModem);
    EXPECT_FALSE(s.doubleCall);
    EXPECT_FALSE(s.accessEventsOnly);
    EXPECT_FALSE(s.font.has_value());
    EXPECT_EQ(s.continuousPrintoutPort, 0);
    EXPECT_EQ(s.dailyPrintoutHours, 24);
    EXPECT_EQ(s.dailyPrintoutTime, QString());
    EXPECT_EQ(s.dailyPrintoutPrinter, QString());
    EXPECT_EQ(s.defaultServerKey, QStringLiteral("5150426373"));
    EXPECT_EQ(s.initialServerKey, QStringLiteral("Q7W2E9R4T6Y1"));
    EXPECT_EQ(s.shutdownCommand, QStringLiteral("systemctl poweroff"));

    // The modem record is all zero apart from its forced line bytes.
    const auto modem = s.modemPort.encode();
    for (std::size_t i = 0; i < modem.size(); ++i) {
        // Byte 4, the length of the port name, is among the zeros, so an unset modem has an empty
        // name while the keypad port starts as Com2.
        const std::uint8_t expected = i == 3 ? 4 : (i == 11 || i == 12) ? 1 : 0;
        EXPECT_EQ(modem[i], expected) << "byte " << i;
    }
}

// For the printer name and the font, whatever the caller sets before load() acts as the default
// and is replaced only by a stored value.
TEST_F(MainSettingsTest, DesktopDefaultsSetBeforeLoadingStayWhenNothingIsStored)
{
    MainSettings s;
    s.dailyPrintoutPrinter = QStringLiteral("Drukarka domyślna");
    s.font = FontRecord{.charset = 238, .color = 0, .size = 8, .face = QStringLiteral("Sans"), .style = 0};
    const FontRecord barFont = *s.font;
    // Calls load() directly, because loaded() would start from a MainSettings of its own without
    // the values set above.
    s.load(*store);
    EXPECT_EQ(s.dailyPrintoutPrinter, QStringLiteral("Drukarka domyślna"));
    EXPECT_EQ(s.font, barFont);
}

// A missing value and a stored 0 both read as 24. The other bytes come back unchanged, even above
// one day: 96 stays 96.
TEST_F(MainSettingsTest, PrintoutHoursStoredAsZeroReadAsADay)
{
    struct Case
    {
        std::optional<std::uint8_t> stored;
        std::uint8_t expected;
    };
    for (const Case& c : {Case{std::nullopt, 24}, Case{0, 24}, Case{1, 1}, Case{48, 48}, Case{96, 96}}) {
        store = std::make_unique<SettingsStore>(path);
        // The file is shared by the rounds, so the byte of the previous round is removed first; a
        // case with nothing stored would otherwise read that byte.
        store->remove(QString(), MainSettings::kWydrHh);
        if (c.stored) writeBytes(MainSettings::kWydrHh, std::array<std::uint8_t, 1>{*c.stored});
        // In the failure message -1 stands for a value that was not stored.
        EXPECT_EQ(loaded().dailyPrintoutHours, c.expected) << "stored " << (c.stored ? int(*c.stored) : -1);
    }
}

TEST_F(MainSettingsTest, EachValueIsReadOnItsOwn)
{
    // Every second value is of the wrong type; the others must still load.
    store->writeText(QString(), QStringLiteral("Show"), QStringLiteral("może"));
    store->writeBool(QString(), QStringLiteral("ShowEvClr"), true);
    // The byte is 1 on purpose: a binary value is not taken for a bool, even when it looks like
    // true.
    store->writeBinary(QString(), QStringLiteral("EvARd"), std::array<std::uint8_t, 1>{1});
    store->writeInt(QString(), QStringLiteral("EvARdTmr"), 60);
    store->writeText(QString(), QStringLiteral("Auto"), QStringLiteral("tak"));
    store->writeBool(QString(), QStringLiteral("udp"), true);
    store->writeText(QString(), QStringLiteral("Se"), QStringLiteral("nie wiem"));
    store->writeBool(QString(), QStringLiteral("Ma"), false);
    // Both port values are refused whole: one is text, the other has only 10 bytes. The name COM5
    // is therefore not picked up, and both ports equal their defaults below.
    store->writeText(QString(), QStringLiteral("PortRS"), QStringLiteral("COM5"));
    writeBytes(QStringLiteral("ModemRS"), std::array<std::uint8_t, 10>{}); // not a whole record
    store->writeText(QString(), QStringLiteral("Font"), QStringLiteral("Arial"));
    store->writeText(QString(), QStringLiteral("wydr_b"), QStringLiteral("LPT1"));
    writeBytes(QStringLiteral("wydr_hh"), std::array<std::uint8_t, 1>{12});
    store->writeText(QString(), QStringLiteral("prn_time"), QStringLiteral("07:30"));
    store->writeText(QStringLiteral("keys"), QStringLiteral("initial"), QStringLiteral("ABCDEFGHIJKL"));
    store->writeText(QStringLiteral("keys"), QStringLiteral("default"), QString());

    const MainSettings s = loaded();
    // A refused value shows its default here. The others differ from theirs, such as 60 seconds
    // against 15, which proves that a refusal does not stop the values after it from loading.
    EXPECT_TRUE(s.barVisible);
    EXPECT_TRUE(s.eventsInColour);
    EXPECT_FALSE(s.autoEventRead);
    EXPECT_EQ(s.autoEventReadSeconds, 60);
    EXPECT_FALSE(s.autoConnect);
    EXPECT_TRUE(s.tcpIpLinkCurrent);
    EXPECT_TRUE(s.serviceMenuAlwaysOn);
    EXPECT_FALSE(s.mapsMenuAlwaysOn);
    EXPECT_EQ(s.keypadPort, MainSettings::keypadPortDefaults());
    EXPECT_EQ(s.modemPort, MainSettings::modemPortDefaults());
    EXPECT_FALSE(s.font.has_value());
    EXPECT_EQ(s.continuousPrintoutPort, 0);
    EXPECT_EQ(s.dailyPrintoutHours, 12);
    EXPECT_EQ(s.dailyPrintoutTime, QStringLiteral("07:30"));
    EXPECT_EQ(s.initialServerKey, QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(s.defaultServerKey, QStringLiteral("5150426373")); // empty counts as missing
}

TEST_F(MainSettingsTest, StoredPortRecordsKeepOnlyNameAndModemPartOverTheForcedLine)
{
    const auto keypad = patternRecord("COM5");
    const auto modem = patternRecord("COM7");
    writeBytes(QStringLiteral("PortRS"), keypad);
    writeBytes(QStringLiteral("ModemRS"), modem);

    const MainSettings s = loaded();
    const auto k = s.keypadPort.encode();
    EXPECT_EQ(s.keypadPort.portName, QStringLiteral("COM5"));
    // The stored bytes were 2, 7, 1, 2 and 0, 1, 1, so each of the seven pairs differs from what
    // was written and shows a replaced byte.
    const std::array<std::pair<std::size_t, std::uint8_t>, 7> keypadForced{
        {{0, 0}, {1, 4}, {2, 0}, {3, 4}, {11, 1}, {12, 0}, {13, 0}}};
    for (const auto& [at, value] : keypadForced)
        EXPECT_EQ(k[at], value) << "keypad byte " << at;
    // From byte 14 on the record is the modem part, which comes from the file unchanged for the
    // keypad port too.
    EXPECT_TRUE(std::equal(k.begin() + 14, k.end(), keypad.begin() + 14));

    const auto m = s.modemPort.encode();
    EXPECT_EQ(s.modemPort.portName, QStringLiteral("COM7"));
    // Stop bits, speed and parity of the modem line are the stored ones.
    const std::array<std::pair<std::size_t, std::uint8_t>, 7> modemForced{
        {{0, 2}, {1, 7}, {2, 1}, {3, 4}, {11, 1}, {12, 1}, {13, 0}}};
    // Byte 3 changes from 2 to 4, byte 11 from 0 to 1 and byte 13 from 1 to 0. Byte 12 was stored
    // as 1 already.
    for (const auto& [at, value] : modemForced)
        EXPECT_EQ(m[at], value) << "modem byte " << at;
    EXPECT_TRUE(std::equal(m.begin() + 14, m.end(), modem.begin() + 14));
}

TEST_F(MainSettingsTest, SavedValuesLoadBackAndTheLinkIsOneValueWhateverItsSpelling)
{
    // Seeds the file with the other spelling and the opposite value. If save() left it beside the
    // new one, a lookup that ignores case could find false.
    store->writeBool(QString(), QStringLiteral("UDP"), false);
    MainSettings s;
    s.keypadPort.setPortName(QStringLiteral("COM3"));
    // The modem part starts at byte 14 of the encoded record, so record byte 278 is index 264
    // here.
    s.modemPort.modemSettings[278 - 14] = 1;
    // Each bool is given the opposite of its default, so one that was skipped in saving or loading
    // would come back as the default and fail its check.
    s.barVisible = false;
    s.eventsInColour = true;
    s.autoEventRead = true;
    s.autoEventReadSeconds = 30;
    s.autoConnect = true;
    s.tcpIpLinkCurrent = true;
    s.exclusive = true;
    s.serviceMenuAlwaysOn = false;
    s.mapExportImportAlwaysOn = false;
    s.konfigoImportAlwaysOn = false;
    s.mapsMenuAlwaysOn = false;
    s.externalModem = true;
    s.doubleCall = true;
    s.accessEventsOnly = true;
    s.font =
        FontRecord{.charset = 238, .color = 0x00FF00, .size = 12, .face = QStringLiteral("Łódź"), .style = 3};
    s.continuousPrintoutPort = 4;
    s.dailyPrintoutHours = 72;
    s.dailyPrintoutTime = QStringLiteral("23:05");
    s.dailyPrintoutPrinter = QStringLiteral("Drukarka – hol");
    s.save(*store);

    const MainSettings r = loaded();
    EXPECT_EQ(r.keypadPort, s.keypadPort);
    EXPECT_EQ(r.modemPort, s.modemPort);
    EXPECT_EQ(r.barVisible, s.barVisible);
    EXPECT_EQ(r.eventsInColour, s.eventsInColour);
    EXPECT_EQ(r.autoEventRead, s.autoEventRead);
    EXPECT_EQ(r.autoEventReadSeconds, s.autoEventReadSeconds);
    EXPECT_EQ(r.autoConnect, s.autoConnect);
    EXPECT_TRUE(r.tcpIpLinkCurrent);
    EXPECT_EQ(r.exclusive, s.exclusive);
    EXPECT_EQ(r.serviceMenuAlwaysOn, s.serviceMenuAlwaysOn);
    EXPECT_EQ(r.mapExportImportAlwaysOn, s.mapExportImportAlwaysOn);
    EXPECT_EQ(r.konfigoImportAlwaysOn, s.konfigoImportAlwaysOn);
    EXPECT_EQ(r.mapsMenuAlwaysOn, s.mapsMenuAlwaysOn);
    EXPECT_EQ(r.externalModem, s.externalModem);
    EXPECT_EQ(r.doubleCall, s.doubleCall);
    EXPECT_EQ(r.accessEventsOnly, s.accessEventsOnly);
    EXPECT_EQ(r.font, s.font);
    EXPECT_EQ(r.continuousPrintoutPort, s.continuousPrintoutPort);
    EXPECT_EQ(r.dailyPrintoutHours, s.dailyPrintoutHours);
    EXPECT_EQ(r.dailyPrintoutTime, s.dailyPrintoutTime);
    EXPECT_EQ(r.dailyPrintoutPrinter, s.dailyPrintoutPrinter);

    // The old spelling is gone from the file: one value, written as "udp".
    QSettings raw(path, QSettings::IniFormat);
    // Read with plain QSettings, because SettingsStore ignores case and would find the value under
    // either name. This needs a platform where QSettings tells ini keys apart by case, as on
    // Linux.
    EXPECT_FALSE(raw.contains(QStringLiteral("UDP")));
    EXPECT_TRUE(raw.contains(QStringLiteral("udp")));
}
