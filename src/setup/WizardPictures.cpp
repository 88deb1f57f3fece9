/*
 * Plays the user's part in an unattended run: the services answer at once, and save() grabs a
 * window into a PNG file and notes either its path or, on failure, its name. Some of the lambdas
 * keep `this`, so the object must outlive the wizard that holds them.
 */
#include "WizardPictures.h"

#include "LicenceWindow.h"
#include "ShortcutsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>
#include <utility>

namespace tolvex {

WizardPictures::WizardPictures(QString folder) : folder_(std::move(folder)) {}

void WizardPictures::save(QWidget* window, const QString& name)
{
    // No exec() runs here, so the pending layout and paint events are processed by hand before the
    // window is grabbed.
    window->show();
    QCoreApplication::processEvents();
    const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (QDir().mkpath(folder_) && window->grab().save(file))
        saved_.append(file);
    else
        failures_.append(name);
}

WizardServices WizardPictures::services()
{
    WizardServices services;
    // Empty means cancelled, which leaves the wizard's target as it is.
    services.chooseFolder = [](QWidget*, const QString&) { return QString(); };
    services.askLicence = [this](QWidget* parent) {
        LicenceWindow licence(parent);
        save(&licence, QStringLiteral("setup-licence"));
        licence.acceptButton()->setChecked(true);
        save(&licence, QStringLiteral("setup-licence-accepted"));
        return true;
    };
    services.askShortcuts = [this](QWidget* parent, const QString& programFile) {
        ShortcutsWindow shortcuts(programFile, parent);
        save(&shortcuts, QStringLiteral("setup-shortcuts"));
    };
    services.showError = [](QWidget*, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    return services;
}

} // namespace tolvex
