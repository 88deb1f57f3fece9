#pragma once

#include <QString>

namespace tolvex {

class SettingsStore;

// What the update check keeps in the settings, each value declared here once:
//   "awww"   (main values, binary, 1 byte): 1 = automatic check off, 0 or missing = on;
//   "wwwver" (main values, text): the version text last read from the server, kept only;
//   "server" (subkey "update", text): the maker's web server, an http or https address such as
//            "https://www.example.pl". The administrator sets it in the settings file; the program
//            reads it and never writes it. Empty (the default): no automatic check, and the window
//            says that no server is set.
struct UpdateSettings
{
    static inline const QString kAwww = QStringLiteral("awww");
    static inline const QString kWwwver = QStringLiteral("wwwver");
    static inline const QString kServerGroup = QStringLiteral("update");
    static inline const QString kServerName = QStringLiteral("server");

    bool automatic = true; // "awww" == 0
    QString serverVersion; // "wwwver"
    QString serverAddress; // "update/server"

    void load(const SettingsStore& store);
    // Writes "awww" and "wwwver" (the server address is the administrator's).
    void save(SettingsStore& store) const;
};

} // namespace tolvex
