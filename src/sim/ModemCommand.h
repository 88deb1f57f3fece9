#pragma once

#include "PanelCommand.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex {

class HayesModem;

// The console lines of the simulated modem (panelsim --modem), tried before the panel's own:
//
//   call                 the panel calls the workstation: the modem rings (RING) until it is
//                        answered or the caller gives up
//   drop                 the telephone line breaks down: NO CARRIER
//   line ok|busy|nodialtone|noanswer|nocarrier
//                        what the next dial meets
//
// Nothing when the line is none of them; otherwise applied, or an error that changed nothing.
std::optional<PanelCommandResult> applyModemCommand(HayesModem& modem, QStringView line);

// The lines above, for "help" and for panelsim --help.
QString modemCommandHelp();

} // namespace tolvex
