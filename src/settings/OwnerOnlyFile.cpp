/*
 * Makes a file private through one open descriptor, so the check and the change concern the same
 * file.
 */
#include "OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

bool makeOwnerOnly(const QString& filePath, bool* tightened)
{
    if (tightened) *tightened = false;
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const QByteArray path = QFile::encodeName(filePath);
    // The mode counts only for a new file; an existing one keeps its own until fchmod.
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Keeps the owner's bits: 0644 becomes 0600.
        ok = ::fchmod(fd, st.st_mode & S_IRWXU) == 0;
        if (tightened) *tightened = ok;
    }
    ::close(fd);
    return ok;
}

} // namespace tolvex
