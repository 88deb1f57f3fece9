/*
 * Runs one alarm system's workstation and MQTT bridge on a bare event loop, with stderr as its
 * only display. run checks the system name, the bridge file and the data file in turn, and a
 * failure returns before the panel is contacted. It then wires the workstation's signals to a
 * reconnect timer and the exit code, starts the bridge, tries the first connection and blocks in
 * exec. The timer and signal lambdas capture run's local variables by reference, so they are valid
 * only while run is on the stack.
 */
#include "HeadlessBridge.h"

#include "ConnectionSettings.h"
#include "DiagnosticsLog.h"
#include "EventTextLibrary.h"
#include "MqttBridge.h"
#include "MqttSettings.h"
#include "ProgramPaths.h"
#include "SerialPortDevice.h"
#include "SettingsStore.h"
#include "StopSignals.h"
#include "SystemDataFile.h"
#include "TimerService.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include <cstdio>

namespace tolvex {

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// The bridge file holds an operator's code: it must be readable by its owner alone.
bool ownerOnly(const QString& path)
{
    struct stat st
    {
    };
    // A failed stat counts as not private. Mode 0600 has no group or other bits and passes; 0640
    // leaves 040 after the mask and is refused.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString HeadlessBridge::bridgeFilePath(const QString& system)
{
    return ProgramPaths::configHome() + QStringLiteral("/Korda/Tolvex/bridge/") + system +
           QStringLiteral(".ini");
}

int HeadlessBridge::run(const QString& system)
{
    const QString folder = QDir(ProgramPaths::programFolder()).filePath(system);
    // The name becomes part of two paths, so a slash is refused. An empty name needs its own test:
    // filePath would give the program folder itself, which is a directory.
    if (system.isEmpty() || system.contains(QLatin1Char('/')) || !QFileInfo(folder).isDir()) {
        say(QStringLiteral("Nie ma systemu ") + system + QStringLiteral(" w ") +
            ProgramPaths::programFolder());
        return kSettingsError;
    }
    const QString bridgeFile = bridgeFilePath(system);
    if (!QFileInfo(bridgeFile).isFile() || !ownerOnly(bridgeFile)) {
        say(QStringLiteral("Plik mostu ") + bridgeFile +
            QStringLiteral(" nie istnieje albo mogą go czytać inni (wymagane prawa 0600)."));
        return kSettingsError;
    }
    const QSettings bridgeSettings(bridgeFile, QSettings::IniFormat);
    const QString link = bridgeSettings.value(QStringLiteral("link")).toString().trimmed();
    const QString code = bridgeSettings.value(QStringLiteral("code")).toString().trimmed();
    if (link.isEmpty() || code.isEmpty()) {
        say(QStringLiteral("W pliku ") + bridgeFile + QStringLiteral(" brakuje link= albo code="));
        return kSettingsError;
    }

    SettingsStore store(ProgramPaths::settingsFilePath());
    const MqttSettings mqtt = MqttSettings::load(store);
    EventLoopTimerService timers;
    DiagnosticsLog log;
    SerialPortDevice port;
    port.setPortNameMap(store.portNameMap());
    // Timers, log and port are declared before the workstation built on them, so they are
    // destroyed after it.
    Workstation ws(timers, log, port);
    ws.setSystemFolder(folder);
    const SystemDataFile::LoadResult loaded =
        SystemDataFile::loadSystem(folder, SystemDataFile::kFileName, ws.model);
    if (!loaded.ok) {
        say(folder + QStringLiteral(": ") + loaded.error);
        return kSettingsError;
    }
    const EventTextLibrary texts = EventTextLibrary::load();
    if (!texts.loaded()) say(texts.loadError());
    // The journal gets the bridge's own lines, not the link's trace.
    QObject::connect(&log, &DiagnosticsLog::lineAdded, [](const QString& line) {
        if (line.startsWith(QStringLiteral("MQTT:"))) say(line);
    });

    const bool tcpIp = link.compare(QStringLiteral("tcpip"), Qt::CaseInsensitive) == 0;
    // Keypad links are upper-cased, so com3 in the file is passed on as COM3. For the relay, the
    // settings are taken from the model at each attempt, not once at start.
    const auto connectPanel = [&] {
        if (!tcpIp) return ws.connectKeypad(link.toUpper(), code);
        const ConnectionSettings c = ConnectionSettings::load(ws.model);
        RelaySettings relay;
        relay.host = c.serverAddress;
        relay.port = c.serverPort;
        relay.key = c.serverKey;
        relay.relayServer = c.relayServer;
        return ws.connectRelay(relay, code);
    };
    int exitCode = 0;
    Timer reconnect(timers, kReconnectMs, [&] {
        // Whatever is left of the old connection is ended before a new try; a failed try does not
        // stop the timer.
        ws.endConnection(false);
        if (connectPanel()) reconnect.stop();
    });
    QObject::connect(&ws, &Workstation::linkDropped, [&] { reconnect.start(); });
    QObject::connect(&ws.session, &LinkSession::portClosed, [&] {
        // A wait already under way is left alone, so a closing port does not begin the minute
        // anew.
        if (!reconnect.isActive()) reconnect.start();
    });
    QObject::connect(&ws, &Workstation::loginAbandoned, [&] {
        say(QStringLiteral("Centrala nie przyjęła kodu operatora z ") + bridgeFile);
        // Kept apart from the event loop's own result, so the refusal still decides the exit code
        // if a stop signal also asks for 0.
        exitCode = kCodeRefused;
        QCoreApplication::exit(kCodeRefused);
    });
    // The bar's troubles timer, as the program runs it while the panel reports troubles.
    Timer troubles(timers, kTroublesPollMs, [&ws] {
        if (ws.troublesReported()) ws.troubles.pollTroubles();
    });
    troubles.start();

    MqttBridge bridge(ws, texts, timers);
    const QString name = ws.model.readText(workstation::kSystemName, workstation::kSystemNameWidth).trimmed();
    if (!bridge.start(mqtt, name.isEmpty() ? system : name)) return kSettingsError;
    // A first connection that fails is not fatal; it takes the same retry path as a dropped link.
    if (!connectPanel()) reconnect.start();
    say(QStringLiteral("Tolvex: most MQTT systemu ") + system + QStringLiteral(" (") + bridge.prefix() +
        QStringLiteral(") działa."));

    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [] { QCoreApplication::exit(0); });
    const int rc = QCoreApplication::exec();
    // Both timers stop first, so no poll or reconnect starts while the bridge and the workstation
    // shut down.
    troubles.stop();
    reconnect.stop();
    bridge.stop();
    ws.stop();
    return exitCode != 0 ? exitCode : rc;
}

} // namespace tolvex
