#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace tolvex {

class PanelLiveState;
class PanelMemory;

// The records of live state the panel answers the modem link's online requests with, built from
// the same state the keypad streams. Each is the payload of an "ol" answer with count 0, its
// length the one its type implies:
//   0x1A  7 bytes: the keypad status block (clock and flags), as message 26 carries it
//   0x80+g  36 bytes: nine 4-byte bitmaps of zones 32g+1..32g+32, zone flags 0, 2, 3, 4, 5, 6,
//         1, 7, 8 in that order
//   0x84  32 bytes: eight 4-byte bitmaps of partitions 1..32, partition flags 0..7
//   0x86  36 bytes (35 for firmware up to "101"): module tamper at 8, module absent at 16,
//         module verification at 24, the keypads' tamper, absence, verification and network
//         bytes at 32
//   0x87  46 bytes: zone line type at 0, module mains, battery, no battery at 16, 24, 32, main
//         board and synoptic boards at 40
//   0x88  27 bytes: heads A, B and supply outputs at 0, 8, 16, wireless expanders at 24, the
//         monitoring status at 26
//   0x89  56 bytes: the 14 jamming levels, wireless detector battery, detector lost and output
//         lost at 14, 28, 42
//   0x8C  36 bytes: the arming mode of partitions 1..32 (1 full, 2 and 3 the other modes, 0 not
//         armed), then the bitmap of verified alarm memories
//   0x8E  78, 143 or 200 bytes (24/32, 64, 128): the trouble memory as the panel keeps it (77,
//         142 or 199 bytes), then the memory's monitoring status
//   0x8F  8 bytes: the administrator table (4 bytes on the panels below the 128, then zeros)
//   0x90  one lock-out byte per zone
//   0x85, 0x8A  44 and 76 byte frames of zeros, which the workstation does not decode
// Every other type is answered with an empty record.
std::vector<std::uint8_t> panelOnlineRecord(std::uint8_t type, const PanelLiveState& state,
                                            const PanelMemory& memory, const QString& firmware,
                                            const QDateTime& clock);

} // namespace tolvex
