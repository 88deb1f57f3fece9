// The programming software's data file: exactly one record whose check value holds, of a version
// from "100" to "104", or the operator's message and nothing taken; what the model gets from it.
#include "KonfigoImport.h"

#include "ConnectionSettings.h"
#include "PanelLayout.h"
#include "SystemDataFile.h"
#include "SystemModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The span points into the array and copies nothing, so the array must stay alive and unchanged
// while the span is used.
std::span<const std::uint8_t> konfigoBytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// An Altrina 64's data with a zone name and identifiers of its own, in the given version.
KonfigoImport::Contents konfigoContents(const QString& version = QStringLiteral("104"))
{
    // The data is built through a model, so that its fields land where the Altrina 64's layout
    // puts them.
    SystemModel panel;
    panel.selectPanelType(kAltrina64);
    panel.writeText(panel.layout().zoneNames, SystemModel::kNameWidth, QStringLiteral("Drzwi"));
    panel.setHexField(panel.layout().computerIdentifier, QStringLiteral("0102030405"));
    panel.setHexField(panel.layout().commIdentifier, QStringLiteral("A1B2C3D4E5"));
    // What the programming software keeps where the workstation has its own fields.
    panel.writeText(workstation::kServerAddress, workstation::kTextWidth, QStringLiteral("10.9.9.9"));
    // 200 characters are far more than the imported system's short name, so anything left
    // uncleared behind that name can be seen.
    panel.writeText(workstation::kSystemName, workstation::kSystemNamePadding,
                    QString(200, QLatin1Char('x')));
    KonfigoImport::Contents contents;
    contents.panelType = kAltrina64;
    contents.image = panel.image();
    contents.version = version;
    return contents;
}

TEST(KonfigoImportTest, VersionsFrom100To104AreReadOthersRefusedWithTheirMessage)
{
    const struct
    {
        // Versions are ordered as text, not as numbers: "2" comes after "104" and is refused as
        // newer, while "099" and the empty version come before "100" and are refused as older.
        const char* version;
        QString error;
    } cases[] = {
        {"100", {}},
        {"104", {}},
        {"105", KonfigoImport::newerVersionText()},
        {"2", KonfigoImport::newerVersionText()},
        {"099", KonfigoImport::olderVersionText()},
        {"", KonfigoImport::olderVersionText()},
    };
    for (const auto& c : cases) {
        // makeFile() does not judge the version, so a record that is sound in other respects can
        // be built for each refused one.
        const QByteArray file = KonfigoImport::makeFile(konfigoContents(QString::fromLatin1(c.version)));
        ASSERT_EQ(static_cast<std::size_t>(file.size()), KonfigoImport::kRecordSize);
        const KonfigoImport::ReadResult read = KonfigoImport::parse(konfigoBytes(file));
        EXPECT_EQ(read.error, c.error) << c.version;
        // Contents and error exclude each other: contents are present exactly when the error is
        // empty.
        EXPECT_EQ(read.contents.has_value(), c.error.isEmpty()) << c.version;
    }
    EXPECT_TRUE(KonfigoImport::newerVersionText().contains(QStringLiteral("(wersja 4.)\n\n")));
}

TEST(KonfigoImportTest, AnotherSizeOrABrokenCheckIsRefused)
{
    const QByteArray good = KonfigoImport::makeFile(konfigoContents());
    const KonfigoImport::ReadResult read = KonfigoImport::parse(konfigoBytes(good));
    // The untouched file must parse first, otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(read.contents);
    EXPECT_EQ(read.contents->panelType, kAltrina64);
    EXPECT_EQ(read.contents->image, konfigoContents().image);

    QByteArray changed = good;
    // One flipped bit keeps the size right, so the refusal has to come from the data itself.
    changed[100] = static_cast<char>(changed[100] ^ 1);
    QByteArray badType = good;
    // The rest of the record stays as it was, including the check value made for the real panel
    // type.
    badType[static_cast<qsizetype>(KonfigoImport::kPanelTypeOffset)] = 3;
    // A wrong size, whether one byte short, one too many or no bytes, gives the read message. The
    // right size with damaged content gives the message about bad data.
    const std::pair<QByteArray, QString> cases[] = {
        {good.left(good.size() - 1), KonfigoImport::readFailedText()},
        {good + '\0', KonfigoImport::readFailedText()},
        {QByteArray(), KonfigoImport::readFailedText()},
        {changed, KonfigoImport::badDataText()},
        {badType, KonfigoImport::badDataText()},
    };
    for (const auto& [bytes, error] : cases) {
        const KonfigoImport::ReadResult refused = KonfigoImport::parse(konfigoBytes(bytes));
        EXPECT_FALSE(refused.contents) << bytes.size();
        EXPECT_EQ(refused.error, error) << bytes.size();
    }
}

TEST(KonfigoImportTest, OpeningAndReadingAFile)
{
    QTemporaryDir dir;
    KonfigoImport missing;
    QString error;
    EXPECT_FALSE(missing.open(dir.filePath(QStringLiteral("Brak.XCX")), &error));
    EXPECT_EQ(error, QStringLiteral("Nie udało się otworzyć pliku.\nPlik jest niedostępny lub uszkodzony"));
    // Reading after a failed open must be harmless and give no contents.
    EXPECT_FALSE(missing.read().contents) << "nothing was opened";

    const QString path = dir.filePath(QStringLiteral("Biuro.XCX"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is cut to 1000 bytes but can still be opened. open() does not look at the size, so
    // the fault appears in read().
    out.write(KonfigoImport::makeFile(konfigoContents()).left(1000));
    // Closing flushes the written bytes, which the importer needs to find when it opens the same
    // path.
    out.close();
    KonfigoImport shortFile;
    ASSERT_TRUE(shortFile.open(path));
    EXPECT_EQ(shortFile.read().error,
              QStringLiteral("Nie udało się odczytać pliku. \nPlik ma zły format lub jest uszkodzony."));

    // The short file is replaced at the same path by a full record, so content alone separates
    // this case from the last.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(KonfigoImport::makeFile(konfigoContents()));
    out.close();
    KonfigoImport good;
    ASSERT_TRUE(good.open(path));
    EXPECT_TRUE(good.read().contents);
}

TEST(KonfigoImportTest, TheSystemIsNamedAfterTheFile)
{
    // The folder and the last extension are dropped. Earlier dots belong to the name, as in
    // "Dom.Kowalskich".
    EXPECT_EQ(KonfigoImport::systemNameOf(QStringLiteral("/home/jan/Biuro.XCX")), QStringLiteral("Biuro"));
    EXPECT_EQ(KonfigoImport::systemNameOf(QStringLiteral("Dom.Kowalskich.ACX")),
              QStringLiteral("Dom.Kowalskich"));
    EXPECT_EQ(KonfigoImport::openedText(QStringLiteral("Biuro")),
              QStringLiteral("Otwarto dane centrali alarmowej:\n\"Biuro\"."));
}

TEST(KonfigoImportTest, TheModelTakesTheDataAndKeepsHowTheSystemIsReached)
{
    SystemModel model;
    // The model starts as another panel type than the imported data, so the switch to the Altrina
    // 64 can be noticed.
    model.selectPanelType(kAltrina128);
    ConnectionSettings mine;
    mine.serverAddress = QStringLiteral("192.168.1.20");
    mine.serverPort = 9000;
    mine.serverKey = QStringLiteral("klucz");
    mine.telephoneNumber = QStringLiteral("123456789");
    mine.externalModem = true;
    mine.rings = 5;
    mine.computerIdentifier = QStringLiteral("FFFFFFFFFF");
    // The user's settings must be in the model before the import, since applyTo() has to carry
    // them over from there.
    mine.store(model);

    KonfigoImport::applyTo(konfigoContents(), QStringLiteral("Biuro"), model);

    EXPECT_EQ(model.panelType(), kAltrina64);
    // Addresses are compared: the model must refer to the layout of the new type, or later offsets
    // would still be those of the old panel.
    EXPECT_EQ(&model.layout(), &panelLayout(kAltrina64));
    EXPECT_EQ(model.byteAt(SystemDataFile::kPanelTypeAddress), kAltrina64);
    EXPECT_EQ(model.nameOf(model.layout().zoneNames, 1), QStringLiteral("Drzwi"));
    EXPECT_EQ(model.readText(workstation::kSystemName, workstation::kSystemNamePadding),
              QStringLiteral("Biuro"))
        << "the name field is cleared behind the name";
    // "Biuro" fills bytes 0 to 4, so bytes 5 to 127 must be zero where the imported image had its
    // row of x. The first wrong byte ends the test.
    for (std::uint32_t a = workstation::kSystemName + 5; a < workstation::kSystemName + 128; ++a)
        ASSERT_EQ(model.byteAt(a), 0) << a;

    const ConnectionSettings now = ConnectionSettings::load(model);
    EXPECT_EQ(now.serverAddress, mine.serverAddress);
    EXPECT_EQ(now.serverPort, mine.serverPort);
    EXPECT_EQ(now.serverKey, mine.serverKey);
    EXPECT_EQ(now.telephoneNumber, mine.telephoneNumber);
    EXPECT_TRUE(now.externalModem);
    EXPECT_EQ(now.rings, 5);
    // Here the import wins: the FFFFFFFFFF stored before gives way to the identifier in the file.
    EXPECT_EQ(now.computerIdentifier, QStringLiteral("0102030405")) << "the identifiers are the panel's";
    EXPECT_EQ(now.panelIdentifier, QStringLiteral("A1B2C3D4E5"));
}

} // namespace
