#pragma once

#include "DialogServices.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace tolvex {

// What the program asks of the desktop. The program uses the desktop's own; tests put in their
// own so that no message box waits for a click and no command is ever run.
struct ProgramServices
{
    // Message boxes, questions, the typed name of a new system and the beep, shared with the
    // dialogs.
    DialogServices dialogs;
    // Starts a program without waiting for it (the shutdown command); false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void(const QUrl& url)> openUrl;
    // Ends the event loop once the program has closed.
    std::function<void()> quit;
    // Whether the program may put its icon into the desktop's tray (when the desktop has one).
    bool trayAllowed = true;
    // A folder or a picture file chosen by the operator; nothing when cancelled. The folder
    // chooser starts in the folder chosen last (the program's folder at first).
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> pickFolder;
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& folder)> pickPicture;
    // A file to read, chosen in the program's file dialog as the request describes; nothing when
    // cancelled.
    std::function<std::optional<QString>(QWidget* parent, const FileDialogRequest& request)> pickFileToOpen;

    static ProgramServices desktop();
};

// Where the program runs: its folder (the systems), its settings file, its arguments.
struct ProgramSetup
{
    QString programFolder;
    QString settingsFile;
    // The program's arguments without its own path.
    QStringList arguments;
    QString helpFolder;
    // The version text shown by the splash ("1.04.136").
    QString version;
};

} // namespace tolvex
