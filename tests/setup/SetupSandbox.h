#pragma once

#include "PayloadList.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tolvex::setup_testing {

// A file the installer carries: its list line and its bytes.
struct PayloadFile
{
    QString line;
    QByteArray bytes;
};

// Bytes that the installer takes for a program (an ELF object) and marks executable.
inline QByteArray program(const QByteArray& tag)
{
    return QByteArrayLiteral("\x7f"
                             "ELF") +
           tag;
}

// The list of this platform in its order, each file's bytes marked with `edition`.
inline std::vector<PayloadFile> editionFiles(const QByteArray& edition)
{
    return {
        {QStringLiteral("morvelsrv"), program("morvelsrv " + edition)},
        {QStringLiteral("help/index.html"), "<html>contents " + edition + "</html>"},
        {QStringLiteral("help/201.html"), "<html>alarms " + edition + "</html>"},
        {QStringLiteral("file.lst"), {}},
        {QStringLiteral("Kalvent.ru"), program("kalvent-ru " + edition)},
        {QStringLiteral("Tolvex.ru"), "qm " + edition},
        {QStringLiteral("tolvex"), program("tolvex " + edition)},
        {QStringLiteral("tolvex.svg"), "<svg/> " + edition},
    };
}

// A home of its own for the installer (HOME and the XDG folders inside it, restored after) and a
// payload folder beside it, laid out as the installer carries its resources.
class SetupSandbox
{
public:
    SetupSandbox()
    {
        for (const char* name : kVariables)
            saved_.emplace_back(name, qgetenv(name));
        qputenv("HOME", home().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral(".config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", path(QStringLiteral(".local/share")).toLocal8Bit());
        qputenv("XDG_DESKTOP_DIR", path(QStringLiteral("Desktop")).toLocal8Bit());
        QDir().mkpath(home());
    }
    ~SetupSandbox()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    SetupSandbox(const SetupSandbox&) = delete;
    SetupSandbox& operator=(const SetupSandbox&) = delete;

    QString home() const { return dir_.filePath(QStringLiteral("home")); }
    QString path(const QString& relative) const { return QDir(home()).filePath(relative); }
    QString target() const { return path(QStringLiteral(".local/opt/Korda/Tolvex")); }
    QString payload() const { return dir_.filePath(QStringLiteral("payload")); }

    // Writes the payload: each file under its resource name (upper case for "tolvex": resource
    // names compare without regard to case) and the list with `version` as its last line.
    void writePayload(const std::vector<PayloadFile>& files, const QString& version = QStringLiteral("1.04"))
    {
        QDir(payload()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(payload()));
        QStringList lines;
        for (const PayloadFile& f : files) {
            lines << f.line;
            if (f.line == PayloadList::kListFile) continue;
            QString name = PayloadList::resourceName(f.line);
            if (f.line == QLatin1String("tolvex")) name = name.toUpper();
            write(QDir(payload()).filePath(name), f.bytes);
        }
        lines << version;
        write(QDir(payload()).filePath(PayloadList::kListResource),
              lines.join(QStringLiteral("\r\n")).toUtf8());
    }

    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file under `folder`, relative to it, sorted.
    static QStringList filesUnder(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_DESKTOP_DIR"};
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

} // namespace tolvex::setup_testing
