// The demonstration's set-up, for scripts and tests that need a system beside the program:
//   tolvex-demo-system FOLDER NAME        writes a ready alarm system named NAME into FOLDER
//   tolvex-demo-system --port COMn PATH   in the settings of the program folder (TOLVEX_HOME):
//                                         connect automatically at start, COMn is the device PATH
//   tolvex-demo-system --modem COMn PATH SYSTEM_FOLDER NUMBER
//                                         the same over the modem: the modem on COMn (PATH), the
//                                         system SYSTEM_FOLDER dialled at NUMBER, "Modem" chosen

#include "DemoSystem.h"
#include "MainSettings.h"
#include "ProgramPaths.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace tolvex;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korda"));
    QCoreApplication::setApplicationName(QStringLiteral("Tolvex"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QStringLiteral("--port")) {
        SettingsStore settings(ProgramPaths::settingsFilePath());
        settings.writeBool({}, MainSettings::kAuto, true);
        settings.writeText(QStringLiteral("ports"), args.at(1).toUpper(), args.at(2));
        settings.sync();
        std::printf("%s\n", qPrintable(settings.filePath()));
        return 0;
    }
    if (args.size() == 5 && args.at(0) == QStringLiteral("--modem")) {
        SettingsStore settings(ProgramPaths::settingsFilePath());
        QString error;
        if (!DemoSystem::useModem(settings, ProgramPaths::programFolder(), args.at(3), args.at(1), args.at(2),
                                  args.at(4), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(settings.filePath()));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "Użycie: tolvex-demo-system FOLDER NAZWA\n"
                             "       tolvex-demo-system --port COMn URZĄDZENIE\n"
                             "       tolvex-demo-system --modem COMn URZĄDZENIE FOLDER_SYSTEMU NUMER\n");
        return 2;
    }
    QString error;
    if (!DemoSystem::create(args.at(0), args.at(1), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
