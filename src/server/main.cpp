// morvelsrv: the relay server. Serves one alarm panel's keypad serial port to one Tolvex client
// at a time over TCP/IP. With a window by default; --headless runs the same server as a
// service.

#include "RelayServer.h"
#include "SerialPortDevice.h"
#include "ServerLog.h"
#include "ServerSettingsFile.h"
#include "ServerWindow.h"
#include "StopSignals.h"
#include "TimerService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a
// wrong argument, so that the message does not mix with normal output.
void printUsage(std::FILE* to)
{
    std::fputs("Usage: morvelsrv [--headless] [--help]\n"
               "\n"
               "Relay server: serves one alarm panel's keypad serial port to one Tolvex client\n"
               "at a time over TCP/IP.\n"
               "\n"
               "  --headless  run without a window, as a service: the server is active whatever\n"
               "              the stored \"srvract\" says, log lines also go to standard error,\n"
               "              SIGTERM or SIGINT stop it and store the settings\n"
               "  --help      print this text\n"
               "\n"
               "Environment:\n"
               "  MORVELSRV_HOME  the program folder (default: the executable's folder); the log\n"
               "                  morvelsrv.log is written there and the settings file is chosen\n"
               "                  by it\n"
               "\n"
               "Settings file: ${XDG_CONFIG_HOME:-$HOME/.config}/Korda/Morvelsrv/<key>.ini, <key> being\n"
               "the program folder's absolute path with every \"/\" replaced by \"_\" (mode 0600).\n"
               "Values: DPRT (TCP port, 1000-9999, default 8090), DataPath (access code),\n"
               "CPNR (serial port COM1-COM10, default 1), srvract (window: start active),\n"
               "LNG (0 English, 1 Polish, 2 German). Group [ports]: COMn=/dev/ttyUSB0 etc.\n",
               to);
}

} // namespace

// Reads the arguments, creates the Qt application, loads the settings, then builds the server from
// its parts and runs the event loop. The locals are destroyed in reverse order, so the server goes
// before the port, log, timers and settings file it was given.
int main(int argc, char** argv)
{
    bool headless = false;
    // Arguments are checked before any Qt object exists, so --help works without a display. The
    // first unknown argument ends the program with code 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "morvelsrv: unknown argument %s\n\n", argv[i]);
            printUsage(stderr);
            return 2;
        }
    }

    // QApplication needs a display, which a service may not have, so headless mode makes do with
    // QCoreApplication. The base pointer lets both modes share the code below.
    std::unique_ptr<QCoreApplication> app;
    if (headless)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    using namespace tolvex;
    // Must follow the creation of the application: without one, and with MORVELSRV_HOME unset, the
    // current folder would be taken instead of the executable's.
    const QString folder = ServerSettingsFile::programFolder();
    ServerSettingsFile settingsFile(ServerSettingsFile::settingsFilePathFor(folder));
    if (settingsFile.wasTightened()) {
        std::fprintf(stderr, "morvelsrv: %s was open to other users; its mode is now 0600\n",
                     qPrintable(settingsFile.filePath()));
    }
    const ServerSettings settings = settingsFile.load();

    EventLoopTimerService timers;
    // Only the last suffix is dropped: morvelsrv stays as it is, and relay.v2.bin would log to
    // relay.v2.log.
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ServerLog log(timers, ServerSettingsFile::logFilePath(folder, programName), headless);

    SerialPortDevice port;
    // The port is fully set up before the server receives it and can be made active.
    port.setPortNameMap(settingsFile.portNameMap());
    port.MonitorEvents = kAllLineEvents;
    port.ReadBufferSize = 1024;
    port.WriteBufferSize = 1024;

    RelayServer server(timers, port, log, settings, &settingsFile);
    server.setRequestMarker(settingsFile.requestMarker());
    StopSignals stopSignals;

    int result = 0;
    if (headless) {
        QObject::connect(&stopSignals, &StopSignals::stopRequested, app.get(), &QCoreApplication::quit);
        // The stored srvract is not consulted here; a service has no operator to tick the box.
        server.setActive(true, false);
        result = app->exec();
        server.setActive(false, false);
        // No window exists in this mode to store the settings on closing, so it is done here once
        // the loop has ended.
        server.storeSettings();
    } else {
        ServerWindow window(server, log);
        // Closing the window stores the settings through its closeEvent, and Qt by default ends
        // the event loop when the last window is closed.
        QObject::connect(&stopSignals, &StopSignals::stopRequested, &window, &QWidget::close);
        window.show();
        // Comes after the window is built and connected, so the status changes and log lines of
        // the start appear in it.
        server.setActive(settings.srvract);
        result = app->exec();
        server.setActive(false, false);
    }
    port.close();
    return result;
}
