#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tolvex {

// What windows ask of the operator through the desktop: message boxes, a question, a typed
// name, a beep. The program and the dialogs share this one set; tests put in their own so that
// no box waits for a click.
struct DialogServices
{
    std::function<void(QWidget* parent, const QString& text)> information;
    std::function<void(QWidget* parent, const QString& text)> error;
    // Yes / No; true for Yes.
    std::function<bool(QWidget* parent, const QString& text)> question;
    // Yes / No / Cancel: QMessageBox::Yes, No or Cancel.
    std::function<int(QWidget* parent, const QString& text)> questionWithCancel;
    // A line of text typed by the operator; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& prompt)> askText;
    std::function<void()> beep;

    // The desktop's own boxes under `caption`; an empty caption takes the parent window's.
    static DialogServices desktop(const QString& caption = QString());
    // These services, with every one not given taken from `defaults`.
    DialogServices completedWith(const DialogServices& defaults) const;
};

// ---- File dialogs ----
// Every file and folder dialog of the program goes through these: Qt's own dialog, not the
// desktop's (which speaks the desktop's language and names the months in it), in Polish, and never
// opening in whatever folder the program happened to be started from.

// What a file dialog asks for.
struct FileDialogRequest
{
    QString caption;
    // Where the dialog opens (the open system's folder, say). Empty or missing: the folder last
    // chosen in a file dialog of this run, or else the home folder.
    QString folder;
    // The name proposed in a save dialog ("zdarzenia.csv").
    QString fileName;
    // "Plik CSV (*.csv)"; several separated by ";;".
    QString nameFilter;
    // Added to a typed name without one ("csv").
    QString defaultSuffix;
};

// The dialog made as described, not yet shown.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileDialogRequest& request);
// Runs the dialog modally: the chosen path, whose folder the next dialog without a folder opens
// in; empty when cancelled.
QString runFileDialog(QFileDialog& dialog);
// A file to write (asking before one is overwritten), a file to read, a folder; empty when
// cancelled.
QString chooseFileToSave(QWidget* parent, const FileDialogRequest& request);
QString chooseFileToOpen(QWidget* parent, const FileDialogRequest& request);
QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder = QString());
// The folder of the last file or folder chosen in a file dialog of this run; empty before the first.
QString lastChosenFolder();

} // namespace tolvex
