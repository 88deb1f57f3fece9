/*
 * Appends encoded lines to text files and removes folders without subfolders, reporting failure
 * through the return value alone.
 */
#include "FileHelpers.h"

#include "Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tolvex {

bool appendLine(const QString& folder, const QString& fileName, const QString& text)
{
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray line = cp1250::encode(text) + '\n';
    return file.write(line) == line.size();
}

bool deleteFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists()) return true;
    // Hidden and system files are listed too, because a single one left behind would make rmdir
    // fail.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        QFile::remove(file.absoluteFilePath());
    dir.rmdir(dir.absolutePath());
    // Checking the disk covers any earlier removal that failed.
    return !QFileInfo::exists(path);
}

} // namespace tolvex
