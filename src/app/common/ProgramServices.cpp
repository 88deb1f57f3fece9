/*
 * Fills a ProgramServices with functions bound to Qt's desktop calls and the file dialogs. The
 * result is returned by value, so a caller can replace single members before handing it on. The
 * lambdas capture nothing, so copies share no state through them; trayAllowed is left at its
 * default, true.
 */
#include "ProgramServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace tolvex {

ProgramServices ProgramServices::desktop()
{
    ProgramServices s;
    s.dialogs = DialogServices::desktop(QStringLiteral("Tolvex"));
    // True says that the process started, not how it ended; it runs on after this program closes.
    s.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.quit = [] { QCoreApplication::quit(); };
    // The program's own Polish file dialogs, opening in the folder asked for or the one chosen
    // last, never in the folder the program was started from.
    s.pickFolder = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        const QString folder = chooseFolder(parent, title);
        // An empty path means no choice, and becomes nullopt so that callers have one test for
        // cancelling.
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    s.pickPicture = [](QWidget* parent, const QString& title, const QString& folder) -> std::optional<QString> {
        FileDialogRequest request;
        request.caption = title;
        request.folder = folder;
        // Qt splits the filters at ";;", so a translation must keep that separator and the
        // patterns in brackets.
        request.nameFilter = QCoreApplication::translate(
            "tolvex::ProgramServices",
            "Obrazy (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff);;Bitmaps (*.bmp)");
        const QString file = chooseFileToOpen(parent, request);
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    s.pickFileToOpen = [](QWidget* parent, const FileDialogRequest& request) -> std::optional<QString> {
        const QString file = chooseFileToOpen(parent, request);
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    return s;
}

} // namespace tolvex
