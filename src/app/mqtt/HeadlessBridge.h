#pragma once

#include <QString>

namespace tolvex {

// tolvex --headless SYSTEM: one alarm system on the MQTT broker without a window. The system's
// folder under the program folder gives its "Std.dat" (names, connection settings) and event
// archive; the broker comes from the program's settings ("mqtt"); the link and the operator's
// code from the bridge file of the system, which must be its owner's alone:
//   ${XDG_CONFIG_HOME:-$HOME/.config}/Korda/Tolvex/bridge/SYSTEM.ini
//     link=COM3          (a keypad port of the "ports" map) or link=tcpip (the system's relay)
//     code=1234          (the operator the workstation logs in as)
// The workstation connects, logs in, reads the configuration, names and events as the program
// does, and connects again a minute after the link drops. SIGTERM ends it cleanly.
struct HeadlessBridge
{
    static inline const QString kOption = QStringLiteral("--headless");
    // Exit codes: 0 stopped by a signal, 2 a missing or bad setting, 3 the panel refused the code.
    static constexpr int kSettingsError = 2;
    static constexpr int kCodeRefused = 3;
    static constexpr int kReconnectMs = 60000;
    static constexpr int kTroublesPollMs = 12000;

    static QString bridgeFilePath(const QString& system);
    // Runs in the caller's QCoreApplication until a stop signal; returns the exit code.
    static int run(const QString& system);
};

} // namespace tolvex
