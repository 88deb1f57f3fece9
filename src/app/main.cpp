// The program tolvex: the administration workstation.

#include "BarIcons.h"
#include "DiagnosticsLog.h"
#include "Program.h"
#include "ProgramHelp.h"
#include "ProgramOptions.h"
#include "ProgramPaths.h"
#include "ScreenshotTour.h"
#include "SerialPortDevice.h"
#include "StopSignals.h"
#include "TimerService.h"
#include "VersionText.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace tolvex;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korda"));
    QApplication::setApplicationName(QStringLiteral("Tolvex"));
    QApplication::setWindowIcon(QIcon(BarIcons::logo(64)));
    // The bar may be hidden and dialogs come and go: only closing the program ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const ProgramOptions options = ProgramOptions::take(QApplication::arguments().mid(1));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }

    ProgramSetup setup;
    setup.programFolder = ProgramPaths::programFolder();
    setup.settingsFile = ProgramPaths::settingsFilePath();
    setup.arguments = options.arguments;
    setup.helpFolder = ProgramHelp::defaultFolder();
    setup.version =
        versionText(TOLVEX_VERSION_MAJOR, TOLVEX_VERSION_MINOR, TOLVEX_VERSION_RELEASE, TOLVEX_VERSION_BUILD);

    EventLoopTimerService timers;
    SerialPortDevice port;
    ProgramServices services = ProgramServices::desktop();
    if (!options.screenshotFolder.isEmpty()) services.trayAllowed = false;
    Program program(timers, port, setup, services);

    std::unique_ptr<QFile> logFile;
    if (!options.logFile.isEmpty()) {
        logFile = std::make_unique<QFile>(options.logFile);
        if (!logFile->open(QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "Nie można otworzyć pliku %s\n", qPrintable(options.logFile));
            return 2;
        }
        QObject::connect(
            &program.log(), &DiagnosticsLog::lineAdded, &program, [&logFile](const QString& line) {
                logFile->write(
                    (QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + line + '\n')
                        .toUtf8());
                logFile->flush();
            });
    }

    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &program,
                     [&program](int) { program.closeBySignal(); });

    std::unique_ptr<ScreenshotTour> tour;
    if (!options.screenshotFolder.isEmpty()) {
        tour = std::make_unique<ScreenshotTour>(program, options.screenshotFolder);
        QObject::connect(tour.get(), &ScreenshotTour::finished, &app, [&tour] {
            for (const QString& name : tour->failures())
                std::fprintf(stderr, "Nie zapisano: %s\n", qPrintable(name));
            QCoreApplication::exit(tour->failures().isEmpty() ? 0 : 1);
        });
        tour->start();
    } else {
        program.start();
    }
    return QApplication::exec();
}
