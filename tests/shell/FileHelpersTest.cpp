/*
 * Checks two file helpers on real temporary folders, one that adds a line to a text file and one
 * that deletes a folder with its files, including what each returns when it cannot finish.
 */
#include "FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(AppendLine, CreatesTheFileThenAppendsInCodePage1250)
{
    QTemporaryDir dir;
    ASSERT_TRUE(appendLine(dir.path(), QStringLiteral("tvex.log"), QStringLiteral("EV: początek")));
    ASSERT_TRUE(appendLine(dir.path(), QStringLiteral("tvex.log"), QStringLiteral("EV: 12")));
    QFile file(dir.filePath(QStringLiteral("tvex.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // In code page 1250 the letter ą is the single byte B9, and each line ends with a bare line
    // feed.
    EXPECT_EQ(file.readAll(), QByteArray("EV: pocz\xB9tek\nEV: 12\n"));
    // The file is created when missing, but its folder is not.
    EXPECT_FALSE(
        appendLine(dir.filePath(QStringLiteral("brak")), QStringLiteral("tvex.log"), QStringLiteral("x")));
}

TEST(DeleteFolder, RemovesFilesThenTheFolderAndTellsWhetherItIsGone)
{
    QTemporaryDir dir;
    const QString system = dir.filePath(QStringLiteral("System A"));
    ASSERT_TRUE(QDir().mkpath(system));
    // The name with a leading dot is hidden, and a plain listing would leave it behind and block
    // the folder's removal.
    for (const char* name : {"Std.dat", "Std1.CDF", ".ukryty"}) {
        QFile f(QDir(system).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(deleteFolder(system));
    EXPECT_FALSE(QDir(system).exists());
    // A folder that is already gone counts as success.
    EXPECT_TRUE(deleteFolder(system));

    const QString withSubfolder = dir.filePath(QStringLiteral("System B"));
    ASSERT_TRUE(QDir().mkpath(withSubfolder + QStringLiteral("/archiwum")));
    QFile f(QDir(withSubfolder).filePath(QStringLiteral("Std.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Subfolders are not entered: the file is deleted, but the folder stays and the result is
    // false.
    EXPECT_FALSE(deleteFolder(withSubfolder));
    EXPECT_FALSE(QFile::exists(f.fileName()));
    EXPECT_TRUE(QDir(withSubfolder + QStringLiteral("/archiwum")).exists());
}
