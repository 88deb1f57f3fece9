#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tolvex {

QString ProgramPaths::configHome()
{
    // Only an absolute XDG_CONFIG_HOME counts; an empty or relative one is ignored, as the XDG
    // rules ask, so the settings never land in whatever folder the program was started from.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString ProgramPaths::programFolderOf(const char* homeVariable)
{
    const QString home = qEnvironmentVariable(homeVariable);
    if (!home.isEmpty()) return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    if (QCoreApplication::instance() != nullptr)
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QDir::currentPath());
}

QString ProgramPaths::settingsFilePath()
{
    return settingsFilePathFor(programFolder());
}

QString ProgramPaths::filePath(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString ProgramPaths::settingsKey(const QString& programFolder)
{
    QString key = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    key.replace(QLatin1Char('/'), QLatin1Char('_'));
    return key;
}

QString ProgramPaths::settingsFilePathFor(const QString& programFolder)
{
    return configHome() + QStringLiteral("/Korda/Tolvex/") + settingsKey(programFolder) +
           QStringLiteral(".ini");
}

} // namespace tolvex
