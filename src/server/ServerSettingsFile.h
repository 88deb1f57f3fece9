#pragma once

#include "ServerSettings.h"
#include "SettingsStore.h"

#include <QString>

namespace tolvex {

// The relay server's settings file and the folder it works in.
//
// Program folder: the executable's folder, or the folder named by the environment variable
// MORVELSRV_HOME (a service or a test runs on its own data that way). The log file
// "<program name>.log" lives there.
//
// Settings file: ${XDG_CONFIG_HOME:-$HOME/.config}/Korda/Morvelsrv/<key>.ini, <key> being the
// program folder's absolute path with every "/" replaced by "_", so two installations keep
// separate settings. Main values "DPRT", "DataPath", "CPNR", "srvract", "LNG"; the group "ports"
// maps "COMn" to a device, the group "protocol" may override the request marker.
//
// The access code is kept only in this file, so the file must be readable by the server's own
// account alone: it is created with mode 0600, and a file found readable or writable by group
// or others is set to 0600 when opened and again after every store.
class ServerSettingsFile
{
public:
    explicit ServerSettingsFile(const QString& filePath);

    static QString programFolder();
    static QString settingsFilePathFor(const QString& programFolder);
    static QString defaultFilePath() { return settingsFilePathFor(programFolder()); }
    // "<program name>.log" in the program folder.
    static QString logFilePath(const QString& programFolder, const QString& programName);

    QString filePath() const { return store_.filePath(); }

    // Each value that is missing, not a number or out of its range takes its default.
    ServerSettings load() const;
    void store(const ServerSettings& settings);

    PortNameMap portNameMap() const { return store_.portNameMap(); }
    QString requestMarker() const { return store_.protocolConfig().requestMarker; }

    // Whether opening the file found it open to group or others (and closed it).
    bool wasTightened() const { return tightened_; }

    // Creates the file (mode 0600) when missing and takes group and other permissions away
    // from an existing one. True when an existing file had to be tightened.
    static bool makePrivate(const QString& filePath);

private:
    bool tightened_ = false;
    SettingsStore store_;
};

} // namespace tolvex
