// The program tolvex: the administration workstation.

#include "BarIcons.h"
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventCsv.h"
#include "EventTextLibrary.h"
#include "HeadlessBridge.h"
#include "LanguageSwitch.h"
#include "Program.h"
#include "ProgramHelp.h"
#include "ProgramOptions.h"
#include "ProgramPaths.h"
#include "ScreenshotTour.h"
#include "SerialPortDevice.h"
#include "StopSignals.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "VersionText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace tolvex;

namespace {

// Seen before any application object exists: the export must run where there is no display, so
// it must not create the QApplication that would want one.
bool exportRequested(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == ProgramOptions::kExportEvents) return true;
    return false;
}

// --export-events SYSTEM_FOLDER FILE: the names come from the system's "Std.dat", the events from
// its "Std.nev", the descriptions from the event-text library, as the list shows them.
int exportEvents(const ProgramOptions& options)
{
    const QString folder = options.exportSystemFolder;
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "Nie ma folderu systemu %s\n", qPrintable(folder));
        return 1;
    }
    SystemModel model;
    const SystemDataFile::LoadResult system = SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, model);
    if (!system.ok) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(folder), qPrintable(system.error));
        return 1;
    }
    const EventTextLibrary library = EventTextLibrary::load();
    // Like the program, the export goes on without the library: each event then shows its class
    // and code instead of its description.
    if (!library.loaded()) std::fprintf(stderr, "Uwaga: %s\n", qPrintable(library.loadError()));
    const QString failure = EventCsv::exportArchive(
        QDir(folder).filePath(QString::fromLatin1(EventArchive::kFileName)), options.exportFile, model, library);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // --headless SYSTEM: the MQTT bridge of one system, without a window or a display.
    if (argc >= 2 && QString::fromLocal8Bit(argv[1]) == HeadlessBridge::kOption) {
        const QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Korda"));
        QCoreApplication::setApplicationName(QStringLiteral("Tolvex"));
        if (argc != 3) {
            std::fprintf(stderr, "Użycie: tolvex --headless SYSTEM\n");
            return HeadlessBridge::kSettingsError;
        }
        return HeadlessBridge::run(QString::fromLocal8Bit(argv[2]));
    }
    if (exportRequested(argc, argv)) {
        const QCoreApplication app(argc, argv);
        const ProgramOptions options = ProgramOptions::take(QCoreApplication::arguments().mid(1));
        if (!options.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(options.error));
            return 2;
        }
        return exportEvents(options);
    }

    QApplication app(argc, argv);
    // Every text the operator reads is Polish, the desktop's own dialogs (files, printing) and the
    // dates of printouts included, whatever language the desktop runs in.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // A translated edition: the installer set the language switch of this program, and its texts
    // come from the language module beside it (Russian, with Qt's own Russian texts), installed
    // before any window exists.
    QTranslator moduleTexts;
    const QString module = LanguageSwitch::loadModule(moduleTexts, QCoreApplication::applicationFilePath());
    if (!module.isEmpty()) QApplication::installTranslator(&moduleTexts);
    QTranslator qtTexts;
    const QLocale qtLanguage = module.isEmpty() ? QLocale() : QLocale(QLocale::Russian, QLocale::Russia);
    if (qtTexts.load(qtLanguage, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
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

    if (!module.isEmpty()) program.log().add(QStringLiteral("Moduł językowy: ") + module);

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
