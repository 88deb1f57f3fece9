#pragma once

#include <QString>

namespace tolvex {

// Where the program keeps its files and its settings.
//
// Everything per installation lives beside the executable (the system folders, "tvex.log",
// "modem.ini"); the environment variable TOLVEX_HOME names another program folder, so a test or
// a second copy can run on its own data. The settings of each program folder are kept apart, so
// two copies in two folders never share window positions or connection choices:
//   ${XDG_CONFIG_HOME:-$HOME/.config}/Korda/Tolvex/<key>.ini
// with <key> the program folder's absolute path with every "/" replaced by "_".
class ProgramPaths
{
public:
    // Absolute, without a trailing "/". Without TOLVEX_HOME and before the application object
    // exists (nothing of the program runs then) it is the current folder.
    static QString programFolder() { return programFolderOf("TOLVEX_HOME"); }
    // The folder of a program of the family whose environment variable `homeVariable` may
    // name another folder (TOLVEX_HOME for tolvex, MORVELSRV_HOME for the relay server).
    static QString programFolderOf(const char* homeVariable);
    static QString settingsFilePath();

    // A file or system folder in the program folder.
    static QString filePath(const QString& name);

    // ${XDG_CONFIG_HOME:-$HOME/.config}: the folder under which every program of the family keeps
    // its settings ("Korda/Tolvex", "Korda/Morvelsrv").
    static QString configHome();

    // The pure rules, for a given program folder.
    static QString settingsKey(const QString& programFolder);
    static QString settingsFilePathFor(const QString& programFolder);
};

} // namespace tolvex
