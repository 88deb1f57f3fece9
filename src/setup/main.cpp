// The installer setup: writes the programs, their help, the Russian language module and event
// texts into a folder of the user's choice, sets the program's language switch and makes its
// shortcuts.
//
//   setup [--target FOLDER] [--screenshot DIR]
// --target chooses the target folder in advance; --screenshot runs the installation into it
// accepting everything, saves the wizard's pages as pictures in DIR and ends (without --target
// it installs into a temporary folder that it removes); its exit status tells whether the pages
// were saved.

#include "Installation.h"
#include "PayloadData.h"
#include "WizardPictures.h"
#include "WizardWindow.h"

#include <QApplication>
#include <QResource>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace tolvex;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QResource::registerResource(payloadData());

    QString target;
    QString screenshots;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if ((option == QLatin1String("--target") || option == QLatin1String("--screenshot")) &&
            i + 1 < arguments.size()) {
            (option == QLatin1String("--target") ? target : screenshots) = arguments[++i];
        } else {
            std::fprintf(stderr, "usage: setup [--target FOLDER] [--screenshot DIR]\n");
            return 2;
        }
    }

    std::unique_ptr<QTemporaryDir> scratch;
    if (target.isEmpty() && !screenshots.isEmpty()) {
        scratch = std::make_unique<QTemporaryDir>();
        target = scratch->filePath(QStringLiteral("Korda/Tolvex"));
    }
    Installation installation(Installation::kPayloadFolder,
                              target.isEmpty() ? Installation::defaultTarget() : target);
    if (!installation.readList()) std::fprintf(stderr, "%s\n", qPrintable(installation.error()));

    if (!screenshots.isEmpty()) {
        WizardPictures pictures(screenshots);
        WizardWindow wizard(installation, pictures.services());
        pictures.save(&wizard, QStringLiteral("setup-welcome"));
        wizard.next();
        pictures.save(&wizard, QStringLiteral("setup-done"));
        for (const QString& file : pictures.saved())
            std::printf("%s\n", qPrintable(file));
        for (const QString& name : pictures.failures())
            std::fprintf(stderr, "Not saved: %s\n", qPrintable(name));
        // A failed installation has its pages too; the last one says what failed.
        if (wizard.result() != Installation::Success)
            std::fprintf(stderr, "%s\n",
                         qPrintable(Installation::failureText(Installation::Result(wizard.result()))));
        return pictures.failures().isEmpty() ? 0 : 1;
    }

    WizardWindow wizard(installation, WizardServices::desktop());
    wizard.show();
    return QApplication::exec();
}
