#include "ProgramServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>

namespace tolvex {

ProgramServices ProgramServices::desktop()
{
    ProgramServices s;
    s.dialogs = DialogServices::desktop(QStringLiteral("Tolvex"));
    s.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.quit = [] { QCoreApplication::quit(); };
    s.pickFolder = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(parent, title);
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    s.pickPicture = [](QWidget* parent, const QString& title, const QString& folder) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(
            parent, title, folder,
            QStringLiteral("Obrazy (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff);;Bitmaps (*.bmp)"));
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    return s;
}

} // namespace tolvex
