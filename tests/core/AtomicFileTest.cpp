/*
 * Checks that writeFileAtomically() either replaces a file completely or leaves the old one as it
 * was, with a filled error text on failure. Success and failure alike must leave no other file in
 * the folder.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tolvex;

namespace {
// A file that cannot be opened reads as empty, which differs from each of the contents expected
// below.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(AtomicFile, CreatesFolderAndReplacesWholeFileLeavingNoTemporaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Nowy system/Std.dat");
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(131588, 'a'), &error)) << error.toStdString();
    // The second write is far shorter than the first 131588 bytes, so any tail left from the old
    // contents would show.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("short"), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("short"));
    // Hidden files are listed too, so a temporary with a leading dot would be found.
    EXPECT_EQ(QDir(dir.filePath("Nowy system")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Std.dat"});
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Std.dat");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("old contents")));
    // A file size limit makes the write fail half-way, as a full disk would, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The soft limit of 4096 bytes lies well under the 131588 to be written. The hard limit stays,
    // so the old value can be put back. With SIGXFSZ ignored, the write returns an error instead
    // of ending the process.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool written = writeFileAtomically(path, QByteArray(131588, 'n'), &error);
    // Restored before the checks, because the limit applies to every file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Std.dat"});
}

TEST(AtomicFile, PathWhoseFolderIsAFileFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFileAtomically(dir.filePath("plain"), QByteArray("x")));
    QString error;
    EXPECT_FALSE(writeFileAtomically(dir.filePath("plain/Std.dat"), QByteArray("y"), &error));
    EXPECT_FALSE(error.isEmpty());
}
