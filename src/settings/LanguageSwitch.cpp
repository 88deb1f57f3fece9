/*
 * Stores and reads the switch that makes a program take its texts from a language module. Every
 * method first turns the given path into the program's real path, which serves both as the entry's
 * name and as the way to its settings file. loadModule() asks isSet() before it touches the
 * translator.
 */
#include "LanguageSwitch.h"

#include "ProgramPaths.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace tolvex {

QString LanguageSwitch::programPath(const QString& programFile)
{
    const QFileInfo info(programFile);
    // canonicalFilePath() is empty for a file that does not exist; the absolute path then stands
    // in.
    const QString real = info.canonicalFilePath();
    return QDir::cleanPath(real.isEmpty() ? info.absoluteFilePath() : real);
}

QString LanguageSwitch::settingsFile(const QString& programFile)
{
    return ProgramPaths::settingsFilePathFor(QFileInfo(programPath(programFile)).absolutePath());
}

bool LanguageSwitch::write(const QString& programFile)
{
    const QString program = programPath(programFile);
    {
        // The inner block destroys this store before isSet() opens the file anew.
        SettingsStore store(settingsFile(program));
        store.writeText(kSection, program, kModuleData);
        store.sync();
    }
    // The store does not report write failures; what a fresh reader finds in the file does.
    return isSet(program);
}

bool LanguageSwitch::isSet(const QString& programFile)
{
    const QString program = programPath(programFile);
    const SettingsStore store(settingsFile(program));
    return store.readText(kSection, program) == kModuleData;
}

QString LanguageSwitch::loadModule(QTranslator& translator, const QString& programFile)
{
    if (!isSet(programFile)) return {};
    const QString module = QDir(QFileInfo(programPath(programFile)).absolutePath()).filePath(kModuleFile);
    return translator.load(module) ? module : QString();
}

} // namespace tolvex
