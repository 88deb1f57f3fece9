#pragma once

#include <QString>

namespace tolvex {

// The program's shortcuts as freedesktop desktop entries: one on the user's desktop, one in the
// applications menu under the group "Korda". The menu groups by the entry's category "X-Korda"
// and its folder "applications/Korda" (desktop-file id "Korda-tolvex.desktop"); nothing is
// written outside those two folders, so no menu file is merged.
class Shortcuts
{
public:
    static inline const QString kFileName = QStringLiteral("tolvex.desktop");
    static inline const QString kMenuGroup = QStringLiteral("Korda");
    static inline const QString kIconFile = QStringLiteral("tolvex.svg");

    // $XDG_DESKTOP_DIR, else the DESKTOP entry of the user's user-dirs.dirs (as xdg-user-dir
    // reads it), else ~/Desktop.
    static QString desktopFolder();
    // ${XDG_DATA_HOME:-~/.local/share}/applications/Korda.
    static QString menuFolder();

    // The entry that starts `programFile` in its own folder with the icon installed beside it.
    static QString desktopEntry(const QString& programFile);

    // Writes the entry into `folder`, creating the folder when it is missing.
    static bool create(const QString& folder, const QString& programFile);
};

} // namespace tolvex
