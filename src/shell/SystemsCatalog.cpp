/*
 * Finds the alarm systems in the subfolders of the program folder and creates or deletes them
 * there. rebuild fills the list, and the lookups, folderPath and deleteSystem work on that list,
 * whose last entry is the one for a new system. createSystem and deleteSystem change only the
 * disk, so rebuild has to run again before the list shows their effect. The static members handle
 * connection entries and the stored selection without touching the list.
 */
#include "SystemsCatalog.h"

#include "Cp1250.h"
#include "FileHelpers.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace tolvex {

SystemsCatalog::SystemsCatalog(QString programFolder) : programFolder_(std::move(programFolder)) {}

std::optional<QString> SystemsCatalog::systemName(const QString& dataFilePath)
{
    const SystemDataFile::ReadResult read = SystemDataFile::readRecord(dataFilePath);
    // The record is present only when its check passed, so a damaged file counts as no system.
    if (!read.record) return std::nullopt;
    const auto image = read.record->image();
    const auto name = image.subspan(workstation::kSystemName, workstation::kSystemNameWidth);
    // The name ends at the first byte below 0x20, such as the zeros after a short name; without
    // one, the full field width is taken.
    const auto end = std::ranges::find_if(name, [](std::uint8_t b) { return b < 0x20; });
    return cp1250::decode(name.first(static_cast<std::size_t>(end - name.begin())));
}

void SystemsCatalog::rebuild()
{
    entries_.clear();
    const QDir dir(programFolder_);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& folder : folders) {
        const auto name = systemName(QDir(dir.filePath(folder)).filePath(SystemDataFile::kFileName));
        // Subfolders without a valid data file are skipped, but a valid system with an empty name
        // stays listed under a placeholder.
        if (!name) continue;
        entries_.append({name->isEmpty() ? kUnnamedSystem : *name, folder});
    }
    // Anything that exists under a candidate name blocks it, even a folder that is not listed as a
    // system.
    const QString next =
        newSystemFolder([&dir](const QString& folder) { return QFileInfo::exists(dir.filePath(folder)); });
    // Has to be appended last, because newSystemIndex takes the final position for this entry.
    entries_.append({kNewSystemEntry, next});
}

int SystemsCatalog::indexOfName(const QString& name) const
{
    // Stops before the last entry, so a search for its caption finds only a real system of that
    // name. Before the first rebuild the list is empty, the bound is -1 and the loop does not run.
    for (int i = 0; i < newSystemIndex(); ++i) {
        if (entries_[i].displayName.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

int SystemsCatalog::indexOfFolder(const QString& folder) const
{
    for (int i = 0; i < newSystemIndex(); ++i) {
        if (entries_[i].folder == folder) return i;
    }
    return -1;
}

QString SystemsCatalog::folderPath(int index) const
{
    if (index < 0 || index >= count()) return {};
    return QDir(programFolder_).filePath(entries_[index].folder);
}

QString SystemsCatalog::newSystemFolder(const std::function<bool(const QString&)>& taken)
{
    for (int n = 1; n <= kMaxNewSystemNumber; ++n) {
        QString digits = QString::number(n, 16).toUpper();
        // For n = 10 the digits "A" become "0A", and for n = 256 "100" becomes "0100".
        if (digits.size() % 2 != 0) digits.prepend(QLatin1Char('0'));
        const QString folder = kNewSystemPrefix + digits;
        if (!taken(folder)) return folder;
    }
    return kLastResortFolder;
}

QStringList SystemsCatalog::connectionList(QStringList ports)
{
    std::sort(ports.begin(), ports.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    ports << kOfflineEntry << kTcpIpEntry << kModemEntry;
    return ports;
}

SystemsCatalog::ConnectionKind SystemsCatalog::connectionKind(const QString& entry)
{
    if (entry == kOfflineEntry) return ConnectionKind::Offline;
    if (entry == kTcpIpEntry) return ConnectionKind::TcpIp;
    if (entry == kModemEntry) return ConnectionKind::Modem;
    // Any text that is not one of the three fixed entries is taken as a serial port name.
    return ConnectionKind::Serial;
}

SystemsCatalog::LastChoice SystemsCatalog::readLastChoice(const SettingsStore& store)
{
    std::array<std::uint8_t, 2> bytes{};
    store.readBinary(QString(), kLastChoiceValue, bytes);
    return {bytes[0], bytes[1]};
}

// An index of -1 is stored as 255, which restoredIndex turns into 0 as long as the list has at
// most 255 entries.
void SystemsCatalog::writeLastChoice(SettingsStore& store, LastChoice choice)
{
    // One byte each, as stored; a list longer than 256 entries keeps the low byte.
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(choice.system & 0xFF),
                                            static_cast<std::uint8_t>(choice.connection & 0xFF)};
    store.writeBinary(QString(), kLastChoiceValue, bytes);
}

int SystemsCatalog::restoredIndex(int stored, int count)
{
    if (count <= 0) return -1;
    return stored >= 0 && stored < count ? stored : 0;
}

SystemsCatalog::CreateResult SystemsCatalog::createSystem(const QString& name,
                                                          const ConnectionSettings& settings) const
{
    CreateResult result;
    if (name.isEmpty()) {
        result.error = translated("tolvex::SystemsCatalog", kNoNameText);
        return result;
    }
    const QDir dir(programFolder_);
    // The free folder is searched for on disk again instead of taken from the list, which may be
    // out of date since the last rebuild.
    result.folder =
        newSystemFolder([&dir](const QString& folder) { return QFileInfo::exists(dir.filePath(folder)); });
    const QString path = QDir(dir.filePath(result.folder)).filePath(SystemDataFile::kFileName);
    // The last-resort folder may already hold a system; its data must not be overwritten.
    if (QFileInfo::exists(path)) {
        result.error = translated("tolvex::SystemsCatalog", kCreateFailedText);
        return result;
    }

    auto model = std::make_unique<SystemModel>();
    model->selectPanelType(kAltrina128);
    model->writeText(workstation::kSystemName, workstation::kSystemNameWidth, name);
    settings.store(*model);
    SystemRecord record;
    // Only the image is filled in; the map table and names stay zero, so a new system starts
    // without maps. No seal is needed here, because writeRecord computes the check value.
    std::ranges::copy(model->image(), record.image().begin());
    if (!SystemDataFile::writeRecord(path, record).ok) {
        result.error = translated("tolvex::SystemsCatalog", kCreateFailedText);
        return result;
    }
    result.ok = true;
    return result;
}

bool SystemsCatalog::deleteSystem(int index) const
{
    // The last entry is refused because its folder is only a proposal, and the last-resort name
    // may belong to a folder that already exists.
    if (index < 0 || index >= newSystemIndex()) return false;
    return deleteFolder(folderPath(index));
}

QString SystemsCatalog::deleteQuestion(const QString& displayName)
{
    return QCoreApplication::translate("tolvex::SystemsCatalog", "Usunąć wszystkie dane systemu alarmowego") +
           QLatin1Char(' ') + QLatin1Char('"') + displayName + QLatin1Char('"') + QLatin1Char('?');
}

} // namespace tolvex
