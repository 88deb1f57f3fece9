#pragma once

#include <QString>
#include <QStringView>

namespace tolvex {

class PanelEventRecorder;
class PanelLiveState;
class PanelUsers;

// One line of the simulated panel's text console (panelsim reads them on standard input), applied
// to the panel's live state and troubles. The commands:
//
//   violate Z | restore Z        zone Z violated / back to normal (also ends a tamper violation)
//   alarm Z | tamper Z           alarm or tamper alarm of zone Z, with memory, in its partition
//   fire P                       fire alarm of partition P, with memory
//   bypass Z | unbypass Z        zone Z bypassed or not
//   arm P [M] | disarm P         partition P armed (mode M 1..3, default 1) / disarmed
//   clear P                      ends the active alarms of partition P; with none active, erases
//                                the alarm memories
//   assign Z P                   zone Z belongs to partition P (every zone starts in partition 1)
//   lockout Z B                  lock-out byte B (0..255, decimal or 0x hex) of zone Z
//   zoneflag Z F 0|1             any zone flag F (0..8) of zone Z
//   partflag P F 0|1             any partition flag F (0..12) of partition P
//   scenario burglary|tamper|memory Z, scenario fire P
//                                a course of events at once (see panelCommandHelp)
//   trouble KIND N.. on|off      a trouble begins or ends (kinds in panelCommandHelp); zone
//                                troubles set the zone's flag, the others the trouble image
//   jam S L                      jamming level of zone-expander slot S, with its wireless trouble
//   troubles clear               every current trouble ends
//   troubles on|off              forces the "troubles present" bit on / lets it follow the troubles
//   memory clear                 empties the trouble memory
//   service on|off               the "service mode" bit of the keypad status
//   events add N                 N (1..100000) events of an ordinary day, a minute apart; the
//                                panel clock moves on with them
//   events wrap                  a full round of such events: the ring has wrapped
//   events clear                 a cleared event memory: only the restart entry at its start
//   events date YYYY-MM-DD [HH:MM]
//                                the panel clock (years 2000..2099; the time of day stays when
//                                none is given), written as a clock-set event
//   events notify on|off         the new-event notification after each event
//   events pending S             seconds (0..3600) a new event's monitoring status stays pending
//   card R NUMBER | card R none  a card or key (hexadecimal, up to 10 digits for a card reader,
//                                12 for a Dallas key reader) held to reader R, or taken away; R is
//                                the reader's device number: 129 + the bus address of a reader
//                                module, 193 + a keypad (from 0). The reader keeps the number
//                                until "none".
//   help                         lists the commands
//   quit                         ends panelsim
//
// Zones count from 1 to the panel type's zone count, partitions from 1 to its partition count.
// Blank lines and lines starting with "#" are passed over. A line that is refused changes nothing.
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

// `events`: the event memory the "events" commands act on; `users`: the users and readers the
// "card" command acts on; without them those commands are refused.
PanelCommandResult applyPanelCommand(PanelLiveState& state, QStringView line,
                                     PanelEventRecorder* events = nullptr, PanelUsers* users = nullptr);

// The command list above, for "help" and for panelsim --help.
QString panelCommandHelp();

} // namespace tolvex
