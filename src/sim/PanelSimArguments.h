#pragma once

#include "HayesModem.h"
#include "LanboEndpoint.h"
#include "SimulatedPanel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tolvex {

// What the panelsim command line asks for.
struct PanelSimArguments
{
    PanelOptions panel;
    bool pty = false;
    std::optional<std::uint16_t> listenPort;
    // Serve as the Ethernet module Lanbo on this TCP port.
    std::optional<std::uint16_t> lanboPort;
    LanboOptions lanbo;
    // Serve the panel's telephone modem on the pseudo-terminal instead of its keypad.
    bool modem = false;
    HayesModemOptions modemOptions;
    // The panel answers a start request "sd" and calls the workstation back.
    bool callBack = false;
    bool readStdin = true;
    bool help = false;
};

struct PanelSimParse
{
    PanelSimArguments arguments;
    QString error; // empty when the command line was good
};

// Parses the arguments (the program name first, as QCoreApplication::arguments() gives them).
// Without --pty, --listen and --lanbo the panel serves a pseudo-terminal. With --modem the
// pseudo-terminal carries the modem (--pty may be given as well).
PanelSimParse parsePanelSimArguments(const QStringList& arguments);

// "ok", "busy", "nodialtone", "noanswer", "nocarrier".
std::optional<LineCondition> lineConditionFrom(QStringView text);

// The --help text: options, what is printed on standard output, and the console commands.
QString panelSimHelp();
// The demo users with their codes and the keypad's functions (part of the --help text).
QString panelSimUsersHelp();

} // namespace tolvex
