#include "SystemArchive.h"

#include "AtomicFile.h"
#include "MapFiles.h"
#include "SystemDataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct SystemArchiveTexts
{
    Q_DECLARE_TR_FUNCTIONS(SystemArchiveTexts)
};
} // namespace

namespace tolvex::systemArchive {

namespace {

const QString kForbidden = QStringLiteral("\\/*?\"<>|");

// The files directly in a folder, found by their lower-case names. Only a regular file that is
// not a symbolic link may be copied; any other entry (link, folder, device, pipe) under one of
// the fixed names makes the copy fail rather than follow it somewhere else.
class FolderListing
{
public:
    explicit FolderListing(const QString& folder)
    {
        const QDir dir(folder);
        const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            const QString key = info.fileName().toLower();
            if (info.isSymLink() || !info.isFile())
                unusable_.insert(key);
            else
                usable_.insert(key, info.fileName());
        }
    }

    enum class Found
    {
        Missing,
        File,
        Refused,
    };

    // The name as the folder spells it, for one of the fixed names.
    std::pair<Found, QString> find(const QString& fixedName) const
    {
        const QString key = fixedName.toLower();
        if (unusable_.contains(key)) return {Found::Refused, {}};
        const auto it = usable_.constFind(key);
        if (it == usable_.constEnd()) return {Found::Missing, {}};
        return {Found::File, it.value()};
    }

private:
    QHash<QString, QString> usable_;
    QSet<QString> unusable_;
};

struct CopyPlan
{
    bool refused = false;
    std::vector<std::pair<QString, QString>> copies; // fixed name, name in the source folder
    QStringList absent;                              // fixed names the source does not have
};

// The data file, then the map numbers from 1 up to the first run of 25 numbers without files.
CopyPlan planCopy(const FolderListing& source)
{
    CopyPlan plan;
    const auto [dataFound, dataName] = source.find(SystemDataFile::kFileName);
    if (dataFound != FolderListing::Found::File) {
        plan.refused = true;
        return plan;
    }
    plan.copies.emplace_back(SystemDataFile::kFileName, dataName);
    int emptyRun = 0;
    for (int n = 1; n <= kHighestMapNumber; ++n) {
        bool any = false;
        for (const QString& name : mapFiles::fileNamesOf(n)) {
            const auto [found, actual] = source.find(name);
            if (found == FolderListing::Found::Refused) {
                plan.refused = true;
                return plan;
            }
            if (found == FolderListing::Found::File) {
                plan.copies.emplace_back(name, actual);
                any = true;
            } else {
                plan.absent.push_back(name);
            }
        }
        emptyRun = any ? 0 : emptyRun + 1;
        if (emptyRun >= kStopAfterEmptyNumbers) break;
    }
    return plan;
}

// Removes the entries of the folder whose names equal fixedName regardless of case (other than
// the exact spelling when keepExact), so that one file of each name remains.
bool removeVariants(const QDir& dir, const QString& fixedName, bool keepExact)
{
    bool ok = true;
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (info.fileName().compare(fixedName, Qt::CaseInsensitive) != 0) continue;
        if (keepExact && info.fileName() == fixedName) continue;
        if (info.isDir() && !info.isSymLink()) {
            ok = false;
            continue;
        }
        if (!QFile::remove(info.filePath())) ok = false;
    }
    return ok;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    return writeFileAtomically(to, data);
}

Result failure(const QString& message, bool cancelled = false)
{
    Result r;
    r.message = message;
    r.cancelled = cancelled;
    return r;
}

} // namespace

QString archiveFolderName(const QString& systemName)
{
    QString name;
    name.reserve(systemName.size());
    for (const QChar ch : systemName) {
        const char16_t c = ch.unicode();
        name += (c < 0x20 || c > 0x7E || kForbidden.contains(ch)) ? QChar(u'_') : ch;
    }
    bool onlyDots = true;
    for (const QChar ch : name) onlyDots = onlyDots && ch == u'.';
    if (onlyDots) name = QString(std::max<qsizetype>(name.size(), 1), u'_');
    return name;
}

QString archiveFolderPath(const QString& chosenFolder, const QString& systemName)
{
    return QDir(chosenFolder).filePath(archiveFolderName(systemName));
}

Result exportSystem(const QString& systemFolder, const QString& chosenFolder, const QString& systemName,
                    const Progress& progress)
{
    const QString target = archiveFolderPath(chosenFolder, systemName);
    const bool existed = QFileInfo(target).isDir();
    if (!existed && !QDir().mkpath(target)) return failure(createFolderFailedText(target));
    const QDir targetDir(target);
    // An archive folder that is the system folder itself would copy each file onto itself, and
    // a failure would then delete the system's own files.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(systemFolder).canonicalFilePath())
        return failure(exportFailedText());

    const CopyPlan plan = planCopy(FolderListing(systemFolder));
    QStringList written;
    auto undo = [&](bool cancelled) {
        for (const QString& name : written) QFile::remove(targetDir.filePath(name));
        if (!existed) QDir().rmdir(target);
        return failure(exportFailedText(), cancelled);
    };
    if (plan.refused) return undo(false);

    const QDir sourceDir(systemFolder);
    for (const auto& [fixedName, sourceName] : plan.copies) {
        if (progress && !progress(fixedName)) return undo(true);
        if (!removeVariants(targetDir, fixedName, true)) return undo(false);
        if (!copyFile(sourceDir.filePath(sourceName), targetDir.filePath(fixedName))) return undo(false);
        written.push_back(fixedName);
    }
    for (const QString& name : plan.absent) removeVariants(targetDir, name, false);

    Result r;
    r.ok = true;
    r.archiveFolder = target;
    r.message = exportDoneText(target);
    return r;
}

Result importSystem(const QString& archiveFolder, const QString& systemFolder, const QString& systemName,
                    const Progress& progress)
{
    if (archiveFolder.isEmpty()) return failure(noArchiveText());
    if (!QFileInfo(archiveFolder).isDir()) return failure(importFailedText());
    if (!QDir().mkpath(systemFolder)) return failure(importFailedText());

    const CopyPlan plan = planCopy(FolderListing(archiveFolder));
    if (plan.refused) return failure(importFailedText());

    // Everything goes into a staging folder first: a failure before the last step leaves the
    // system's own files untouched.
    QTemporaryDir staging(QDir(systemFolder).filePath(QStringLiteral(".import-XXXXXX")));
    if (!staging.isValid()) return failure(importFailedText());
    const QDir stagingDir(staging.path());
    const QDir archiveDir(archiveFolder);
    for (const auto& [fixedName, sourceName] : plan.copies) {
        if (progress && !progress(fixedName)) return failure(importFailedText(), true);
        if (!copyFile(archiveDir.filePath(sourceName), stagingDir.filePath(fixedName)))
            return failure(importFailedText());
    }
    if (!SystemDataFile::readRecord(stagingDir.filePath(SystemDataFile::kFileName)).record)
        return failure(importFailedText());

    const QDir systemDir(systemFolder);
    for (const auto& [fixedName, sourceName] : plan.copies) {
        if (!removeVariants(systemDir, fixedName, true)) return failure(importFailedText());
        // A rename replaces the name itself: a symbolic link in the system folder is replaced,
        // never written through.
        if (std::rename(QFile::encodeName(stagingDir.filePath(fixedName)).constData(),
                        QFile::encodeName(systemDir.filePath(fixedName)).constData()) != 0)
            return failure(importFailedText());
    }
    // What the archive lacks goes too: a map's picture of the other kind would otherwise win
    // over the imported one on loading, and old shapes of a map the archive does not hold would
    // come back with the next map of that number.
    for (const QString& name : plan.absent)
        if (!removeVariants(systemDir, name, false)) return failure(importFailedText());

    Result r;
    r.ok = true;
    r.message = importDoneText(systemName);
    return r;
}

QString exportDoneText(const QString& archiveFolder)
{
    return SystemArchiveTexts::tr("Zapisano dane w katalogu: ") + archiveFolder;
}

QString exportFailedText()
{
    return SystemArchiveTexts::tr("Eksport danych nie udał się.");
}

QString noArchiveText()
{
    return SystemArchiveTexts::tr("Nie wybrano archiwum.");
}

QString importDoneText(const QString& systemName)
{
    return SystemArchiveTexts::tr("Zapisano dane systemu: ") + systemName;
}

QString importFailedText()
{
    return SystemArchiveTexts::tr("Import danych nie udał się.");
}

QString createFolderFailedText(const QString& folder)
{
    return SystemArchiveTexts::tr("Utworzenie katalogu \"%1\" nie udało się.").arg(folder);
}

QString exportQuestionText(const QString& systemName)
{
    return SystemArchiveTexts::tr("Eksportować mapy systemu alarmowego \"%1\" ?").arg(systemName);
}

} // namespace tolvex::systemArchive
