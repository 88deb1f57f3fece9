/*
 * Supplies the message boxes as replaceable function members and runs the file dialogs along one
 * shared path. Each chooser has makeFileDialog build a dialog, sets the modes for its purpose and
 * gives it to runFileDialog, which blocks until the operator is done. An accepted choice updates
 * one process-wide folder, and startFolder falls back on it for the next dialog whose request
 * names no usable folder.
 */
#include "DialogServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>

namespace tolvex {

namespace {

// Handed out by reference so that runFileDialog can assign through it; the static lives until the
// process ends and starts empty.
QString& chosenFolder()
{
    static QString folder;
    return folder;
}

// Both candidates are checked on disk at each call, since a folder may have gone since it was
// chosen. With a wanted folder on an unplugged drive and a last folder that still exists, the
// dialog opens in the last one.
QString startFolder(const QString& wanted)
{
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir()) return wanted;
    if (const QString last = chosenFolder(); !last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

} // namespace

DialogServices DialogServices::desktop(const QString& caption)
{
    // Captures the caption by value because the services outlive this call. With an empty caption
    // the title is read each time a box opens, so a later change of title shows.
    const auto captionFor = [caption](QWidget* parent) {
        return caption.isEmpty() && parent != nullptr ? parent->windowTitle() : caption;
    };
    DialogServices s;
    s.information = [captionFor](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, captionFor(parent), text);
    };
    s.error = [captionFor](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, captionFor(parent), text);
    };
    // No is the default button, so pressing Enter at once does not confirm; any result other than
    // Yes counts as false.
    s.question = [captionFor](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, captionFor(parent), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    s.questionWithCancel = [captionFor](QWidget* parent, const QString& text) {
        return static_cast<int>(QMessageBox::question(parent, captionFor(parent), text,
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                      QMessageBox::Cancel));
    };
    // The ok flag separates an empty text that was accepted from a cancelled box, as getText gives
    // an empty string for both.
    s.askText = [](QWidget* parent, const QString& title, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    s.beep = [] { QApplication::beep(); };
    return s;
}

DialogServices DialogServices::completedWith(const DialogServices& defaults) const
{
    // An empty std::function tests false, so only the gaps are filled; a service missing from both
    // sets stays empty.
    DialogServices s = *this;
    if (!s.information) s.information = defaults.information;
    if (!s.error) s.error = defaults.error;
    if (!s.question) s.question = defaults.question;
    if (!s.questionWithCancel) s.questionWithCancel = defaults.questionWithCancel;
    if (!s.askText) s.askText = defaults.askText;
    if (!s.beep) s.beep = defaults.beep;
    return s;
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    // The folder is set before the file name, so a bare proposed name belongs to that folder.
    dialog->setDirectory(startFolder(request.folder));
    if (!request.nameFilter.isEmpty()) dialog->setNameFilter(request.nameFilter);
    if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

QString runFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string for an empty list, where indexing would be invalid.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return {};
    const QFileInfo chosen(path);
    // Reached only after an accepted choice, so cancelling keeps the earlier folder. Choosing
    // /home/a/x.csv remembers /home/a, while choosing the folder /home/a/logs remembers that
    // folder itself.
    chosenFolder() =
        dialog.fileMode() == QFileDialog::Directory ? chosen.absoluteFilePath() : chosen.absolutePath();
    return path;
}

QString chooseFileToSave(QWidget* parent, const FileDialogRequest& request)
{
    const auto dialog = makeFileDialog(parent, request);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return runFileDialog(*dialog);
}

QString chooseFileToOpen(QWidget* parent, const FileDialogRequest& request)
{
    const auto dialog = makeFileDialog(parent, request);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(*dialog);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    FileDialogRequest request;
    request.caption = caption;
    request.folder = folder;
    const auto dialog = makeFileDialog(parent, request);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(*dialog);
}

QString lastChosenFolder()
{
    return chosenFolder();
}

} // namespace tolvex
