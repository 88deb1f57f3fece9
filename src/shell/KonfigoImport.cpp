#include "KonfigoImport.h"

#include "ConnectionSettings.h"
#include "RecordCheck.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "TextHelpers.h"
#include "Translation.h"

#include <QCoreApplication>

#include <algorithm>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct KonfigoImportTexts
{
    Q_DECLARE_TR_FUNCTIONS(KonfigoImportTexts)
};
} // namespace

namespace tolvex {

static_assert(KonfigoImport::kImageOffset + kPanelImageSize <= KonfigoImport::kPanelTypeOffset);
static_assert(KonfigoImport::kVersionOffset + 1 + KonfigoImport::kVersionDigits < KonfigoImport::kRecordSize);

namespace {

// Where operators find a program that reads the data of newer panels.
constexpr char kMakerSiteLine[] =
    QT_TRANSLATE_NOOP("tolvex::KonfigoImport",
                      "Nowszą wersję programu Tolvex można pobrać ze strony producenta: www.altrina.pl");

std::span<const std::uint8_t> konfigoBytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// The length-prefixed version text; a length beyond the field's three digits reads the three.
QString versionOf(std::span<const std::uint8_t> record)
{
    const std::size_t length =
        std::min<std::size_t>(record[KonfigoImport::kVersionOffset], KonfigoImport::kVersionDigits);
    const auto digits = record.subspan(KonfigoImport::kVersionOffset + 1, length);
    return QString::fromLatin1(reinterpret_cast<const char*>(digits.data()), static_cast<qsizetype>(length));
}

} // namespace

QString KonfigoImport::openFailedText()
{
    // The same words as for any data file of the program that cannot be opened.
    return SystemDataFile::unreadableFileText();
}

QString KonfigoImport::readFailedText()
{
    return KonfigoImportTexts::tr("Nie udało się odczytać pliku. ") + QLatin1Char('\n') +
           KonfigoImportTexts::tr("Plik ma zły format lub jest uszkodzony.");
}

QString KonfigoImport::badDataText()
{
    return KonfigoImportTexts::tr(
        "Nie można odczytać danych, wpisano błędne hasło lub plik jest uszkodzony.");
}

QString KonfigoImport::olderVersionText()
{
    return KonfigoImportTexts::tr("Dane systemu alarmowego pochodzą ze starszej") + QLatin1Char('\n') +
           KonfigoImportTexts::tr("wersji centrali. Ich odczytanie jest niemożliwe.");
}

QString KonfigoImport::newerVersionText()
{
    return KonfigoImportTexts::tr("Odczytane z dysku dane systemu alarmowego pochodzą z nowszej ") +
           QLatin1Char('\n') +
           KonfigoImportTexts::tr("wersji centrali niż obsługuje ta wersja programu Tolvex (wersja ") +
           QStringLiteral("4") + QStringLiteral(".)") + QLatin1Char('\n') + QLatin1Char('\n') +
           translated("KonfigoImportTexts", kMakerSiteLine);
}

QString KonfigoImport::openedText(const QString& systemName)
{
    return KonfigoImportTexts::tr("Otwarto dane centrali alarmowej:") + QLatin1Char('\n') + QLatin1Char('"') +
           systemName + QLatin1Char('"') + QLatin1Char('.');
}

bool KonfigoImport::open(const QString& path, QString* error)
{
    if (file_.isOpen()) file_.close();
    file_.setFileName(path);
    if (file_.open(QIODevice::ReadOnly)) return true;
    if (error != nullptr) *error = openFailedText();
    return false;
}

KonfigoImport::ReadResult KonfigoImport::read()
{
    if (!file_.isOpen()) return {std::nullopt, readFailedText()};
    // One byte more than a record tells a longer file without reading a huge one whole.
    const QByteArray data = file_.read(static_cast<qint64>(kRecordSize) + 1);
    const bool failed = file_.error() != QFileDevice::NoError;
    file_.close();
    if (failed) return {std::nullopt, readFailedText()};
    return parse(konfigoBytesOf(data));
}

KonfigoImport::ReadResult KonfigoImport::parse(std::span<const std::uint8_t> bytes)
{
    // A file of another length is not the programming software's record: taking part of it
    // would load a shifted image.
    if (bytes.size() != kRecordSize) return {std::nullopt, readFailedText()};
    if (!recordCheckPasses(bytes)) return {std::nullopt, badDataText()};
    Contents contents;
    contents.version = versionOf(bytes);
    if (contents.version < kOldestVersion) return {std::nullopt, olderVersionText()};
    if (contents.version > kNewestVersion) return {std::nullopt, newerVersionText()};
    contents.panelType = bytes[kPanelTypeOffset];
    const auto image = bytes.subspan(kImageOffset, kPanelImageSize);
    std::ranges::copy(image, contents.image.begin());
    return {std::move(contents), QString()};
}

QByteArray KonfigoImport::makeFile(const Contents& contents)
{
    QByteArray data(static_cast<qsizetype>(kRecordSize), '\0');
    std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(data.data()), kRecordSize);
    std::ranges::copy(contents.image, record.begin() + kImageOffset);
    record[kPanelTypeOffset] = contents.panelType;
    const QByteArray version = contents.version.toLatin1().left(static_cast<qsizetype>(kVersionDigits));
    record[kVersionOffset] = static_cast<std::uint8_t>(version.size());
    for (qsizetype i = 0; i < version.size(); ++i)
        record[kVersionOffset + 1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(version[i]);
    sealRecord(record);
    return data;
}

QString KonfigoImport::systemNameOf(const QString& path)
{
    return fileTitle(path);
}

void KonfigoImport::applyTo(const Contents& contents, const QString& systemName, SystemModel& model)
{
    // The way the workstation reaches this system (server, key, telephone, modem options) is the
    // operator's and stays; the identifiers belong to the panel the file describes, so the
    // file's are kept (store() leaves an identifier shorter than ten digits as it is stored).
    ConnectionSettings kept = ConnectionSettings::load(model);
    kept.computerIdentifier.clear();
    kept.panelIdentifier.clear();

    std::ranges::copy(contents.image, model.image().begin());
    // Also writes the type at 0xC800, over whatever the programming software left there.
    model.selectPanelType(contents.panelType);
    model.writeText(workstation::kSystemName, workstation::kSystemNameWidth, systemName);
    kept.store(model);
}

} // namespace tolvex
