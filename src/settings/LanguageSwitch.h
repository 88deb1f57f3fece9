#pragma once

#include <QString>

class QTranslator;

namespace tolvex {

// The per-program language switch: the installer of a translated edition sets it, the program
// reads it when it starts. It lives in the program's own settings file (the file of the folder
// the program runs from), section "Language", value name = the program's full path, data "DLL".
// When it is set, the program takes its texts from the language module "Tolvex.qm" in its own
// folder instead of the Polish texts it is written in.
//
// Paths are taken as the program sees itself (QCoreApplication::applicationFilePath() resolves
// links), so a folder reached through a symbolic link is named by its real path on both sides.
class LanguageSwitch
{
public:
    static inline const QString kSection = QStringLiteral("Language");
    static inline const QString kModuleData = QStringLiteral("DLL");
    static inline const QString kModuleFile = QStringLiteral("Tolvex.qm");

    // Sets the switch of the program `programFile` and reads it back from the file: false when
    // it could not be stored.
    static bool write(const QString& programFile);
    static bool isSet(const QString& programFile);

    // When the switch of `programFile` is set, loads the language module from the program's
    // folder into `translator`. Returns the module's path when it loaded, else an empty text.
    static QString loadModule(QTranslator& translator, const QString& programFile);

    // The real path of the program and the settings file in which its switch lives.
    static QString programPath(const QString& programFile);
    static QString settingsFile(const QString& programFile);
};

} // namespace tolvex
