#pragma once

#include <QString>
#include <QStringView>

namespace tolvex {

class PanelLiveState;

// One line of the simulated panel's text console (panelsim reads them on standard input), applied
// to the panel's live state. The commands:
//
//   violate Z | restore Z        zone Z violated / back to normal (also ends a tamper violation)
//   alarm Z | tamper Z           alarm or tamper alarm of zone Z, with memory, in its partition
//   bypass Z | unbypass Z        zone Z bypassed or not
//   arm P [M] | disarm P         partition P armed (mode M 1..3, default 1) / disarmed
//   clear P                      ends the active alarms of partition P; with none active, erases
//                                the alarm memories
//   assign Z P                   zone Z belongs to partition P (every zone starts in partition 1)
//   lockout Z B                  lock-out byte B (0..255, decimal or 0x hex) of zone Z
//   zoneflag Z F 0|1             any zone flag F (0..8) of zone Z
//   partflag P F 0|1             any partition flag F (0..12) of partition P
//   troubles on|off              the "troubles present" bit of the keypad status
//   service on|off               the "service mode" bit of the keypad status
//   help                         lists the commands
//   quit                         ends panelsim
//
// Zones count from 1 to the panel type's zone count, partitions from 1 to its partition count.
// Blank lines and lines starting with "#" are passed over.
struct PanelCommandResult
{
    enum class Outcome
    {
        applied,
        nothing, // a blank line or a comment
        help,
        quit,
        error,
    };
    Outcome outcome = Outcome::nothing;
    QString text; // the error, or the help text
};

PanelCommandResult applyPanelCommand(PanelLiveState& state, QStringView line);

// The command list above, for "help" and for panelsim --help.
QString panelCommandHelp();

} // namespace tolvex
