/*
 * Replaces a file in a fixed order: create the folder, write a temporary file through QSaveFile,
 * sync its contents, rename it over the target, then sync the folder. A step that fails up to and
 * including the rename ends the write through fail.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tolvex {
namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

#ifdef Q_OS_UNIX
// Makes the rename itself durable: without syncing the folder, a power cut right after the
// rename may bring back the old directory entry.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create folder %1").arg(folder));

    QSaveFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (file.write(data) != data.size() || !file.flush()) {
        // Read before cancelWriting, so that the reason reported is the one from the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, reason);
    }
#ifdef Q_OS_UNIX
    // The contents must be on disk before the rename, or a power cut could leave the new name on
    // incomplete data.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return fail(error, QStringLiteral("cannot sync %1 to disk").arg(path));
    }
#endif
    if (!file.commit())
        return fail(error, file.errorString());
#ifdef Q_OS_UNIX
    syncFolder(folder);
#endif
    return true;
}

} // namespace tolvex
