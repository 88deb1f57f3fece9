#include "SystemDataFile.h"

#include "AtomicFile.h"
#include "SystemModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct SystemDataFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(SystemDataFileTexts)
};
} // namespace

namespace tolvex {

namespace {

QByteArray toByteArray(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::span<const std::uint8_t> asBytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

} // namespace

QString SystemDataFile::unreadableFileText()
{
    return SystemDataFileTexts::tr("Nie udało się otworzyć pliku.") + QLatin1Char('\n') +
           SystemDataFileTexts::tr("Plik jest niedostępny lub uszkodzony");
}

QString SystemDataFile::loadFailedText(const QString& fileName)
{
    return SystemDataFileTexts::tr("Nie udało się odczytać pliku: ") + fileName + QLatin1Char('\n') +
           SystemDataFileTexts::tr("Plik nie istnieje, ma zły format lub jest uszkodzony.");
}

QString SystemDataFile::writeFailedText()
{
    return SystemDataFileTexts::tr("Nie udało się zapisać danych.");
}

SystemDataFile::ReadResult SystemDataFile::readRecord(const QString& path)
{
    ReadResult result;
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        // One byte more than a record is enough to tell a long file; a huge file is never read
        // whole.
        data = file.read(static_cast<qint64>(SystemRecord::kSize) + 1);
    }
    std::optional<SystemRecord> record;
    if (file.isOpen() && file.error() == QFileDevice::NoError)
        record = SystemRecord::fromBytes(asBytes(data));
    if (!record) {
        // A record shorter or longer than the one the program writes is not a system file of
        // this program; taking part of it would load a shifted image.
        result.failure = ReadFailure::Unreadable;
        result.error = unreadableFileText();
        return result;
    }
    if (!record->checkPasses()) {
        result.failure = ReadFailure::BadCheck;
        return result;
    }
    result.record = std::move(record);
    return result;
}

SystemDataFile::WriteResult SystemDataFile::writeRecord(const QString& path, const SystemRecord& record)
{
    SystemRecord sealed = record;
    sealed.seal();
    // Written to a temporary file and renamed over the old one, never in place: a crash or a
    // full disk half-way would otherwise leave a "Std.dat" that fails its check, and with it
    // the whole system (settings, names, maps) would be lost.
    WriteResult result;
    result.ok = writeFileAtomically(path, toByteArray(sealed.bytes()));
    if (!result.ok) result.error = writeFailedText();
    return result;
}

bool SystemDataFile::readPanelImage(const QString& path, PanelImage& image)
{
    const ReadResult read = readRecord(path);
    if (!read.record) return false;
    const auto stored = read.record->image();
    std::copy(stored.begin(), stored.end(), image.begin());
    return true;
}

SystemDataFile::LoadResult SystemDataFile::loadSystem(const QString& systemFolder, const QString& fileName,
                                                      SystemModel& model)
{
    LoadResult result;
    const ReadResult read = readRecord(QDir(systemFolder).filePath(fileName));
    if (!read.record) {
        result.error = loadFailedText(fileName);
        result.namesMustBeRead = read.failure == ReadFailure::Unreadable;
        return result;
    }
    const SystemRecord& record = *read.record;
    const auto stored = record.image();
    std::copy(stored.begin(), stored.end(), model.image().begin());
    model.selectPanelType(model.image()[kPanelTypeAddress]);

    for (std::size_t i = 0; i < SystemRecord::kMapEntryCount; ++i) {
        MapEntry entry = record.mapEntry(i);
        if (entry.number != 0 && !entry.name.isEmpty()) result.maps.push_back(std::move(entry));
    }
    result.ok = true;
    return result;
}

SystemDataFile::WriteResult SystemDataFile::storeSystem(const QString& systemFolder, const QString& fileName,
                                                        const SystemModel& model,
                                                        std::span<const MapEntry> maps)
{
    SystemRecord record;
    const std::size_t count = std::min(maps.size(), SystemRecord::kMapEntryCount);
    for (std::size_t i = 0; i < count; ++i)
        record.setMapEntry(i, maps[i]);
    const PanelImage& image = model.image();
    std::copy(image.begin(), image.end(), record.image().begin());
    return writeRecord(QDir(systemFolder).filePath(fileName), record);
}

bool SystemDataFile::isSystemFolder(const QString& folder)
{
    return readRecord(QDir(folder).filePath(kFileName)).record.has_value();
}

} // namespace tolvex
