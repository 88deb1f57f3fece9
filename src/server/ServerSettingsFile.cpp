/*
 * Finds, loads and stores the relay server's settings. The constructor closes the file to other
 * users before the store is built on it, load() turns the entries into a checked ServerSettings,
 * and store() writes them back and closes the file again. The path helpers are static, so a caller
 * can work out the file's place before an object exists.
 */
#include "ServerSettingsFile.h"

#include "OwnerOnlyFile.h"
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tolvex {

namespace {

const QString kMain;

// A number outside low to high is replaced by the default, not moved to the nearest limit: DPRT 80
// gives 8090, CPNR 11 gives 1.
int readRanged(const SettingsStore& store, const QString& name, int defaultValue, int low, int high)
{
    const int value = store.readInt(kMain, name, defaultValue);
    return value >= low && value <= high ? value : defaultValue;
}

} // namespace

bool ServerSettingsFile::makePrivate(const QString& filePath)
{
    bool tightened = false;
    makeOwnerOnly(filePath, &tightened);
    return tightened;
}

// Members are built in the order of their declaration, so tightened_ must stay declared before
// store_ for the mode to be corrected first.
ServerSettingsFile::ServerSettingsFile(const QString& filePath)
    : tightened_(makePrivate(filePath)), store_(filePath)
{
}

QString ServerSettingsFile::programFolder()
{
    return ProgramPaths::programFolderOf("MORVELSRV_HOME");
}

QString ServerSettingsFile::settingsFilePathFor(const QString& programFolder)
{
    // A program folder /srv/a gives the file name _srv_a.ini.
    return ProgramPaths::configHome() + QStringLiteral("/Korda/Morvelsrv/") +
           ProgramPaths::settingsKey(programFolder) + QStringLiteral(".ini");
}

QString ServerSettingsFile::logFilePath(const QString& programFolder, const QString& programName)
{
    return QDir(programFolder).filePath(programName + QStringLiteral(".log"));
}

ServerSettings ServerSettingsFile::load() const
{
    ServerSettings s;
    s.DPRT = readRanged(store_, QStringLiteral("DPRT"), s.DPRT, ServerSettings::kMinServerPort,
                        ServerSettings::kMaxServerPort);
    if (store_.contains(kMain, QStringLiteral("DataPath")))
        s.DataPath = store_.readText(kMain, QStringLiteral("DataPath"));
    s.CPNR = readRanged(store_, QStringLiteral("CPNR"), s.CPNR, ServerSettings::kMinComNumber,
                        ServerSettings::kMaxComNumber);
    s.srvract = store_.readBool(kMain, QStringLiteral("srvract"), s.srvract);
    // Needs no range check, since serverTexts() has a table for every number.
    s.LNG = store_.readInt(kMain, QStringLiteral("LNG"), s.LNG);
    return s;
}

void ServerSettingsFile::store(const ServerSettings& settings)
{
    store_.writeInt(kMain, QStringLiteral("DPRT"), settings.DPRT);
    store_.writeText(kMain, QStringLiteral("DataPath"), settings.DataPath);
    store_.writeInt(kMain, QStringLiteral("CPNR"), settings.CPNR);
    store_.writeBool(kMain, QStringLiteral("srvract"), settings.srvract);
    store_.writeInt(kMain, QStringLiteral("LNG"), settings.LNG);
    // Comes before makePrivate(), which must act on the newly written file.
    store_.sync();
    // The file is written anew on every store; whatever mode the new file was given, the
    // access code in it stays the owner's alone.
    makePrivate(filePath());
}

} // namespace tolvex
