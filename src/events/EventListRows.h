#pragma once

#include "EventRecord.h"

#include <QString>
#include <Qt>

#include <array>
#include <cstdint>

namespace tolvex {

class EventTable;
class EventTextLibrary;
class SystemModel;

// The columns of the event list, one row per slot of the event table (slot k in row k + 1 below
// the heading).
enum EventListColumn
{
    kColNumber,      // "Nr": the slot
    kColDate,        // "Data"
    kColTime,        // "Godz."
    kColDescription, // "Zdarzenie"
    kColSource,      // (no heading): the source text
    kColArea,        // "P"
    kColPartition,   // "S/K"
    kColSourceNo,    // "W/M/U"
    kColStatus,      // "S1 S2"
    kColAddress,     // "adres"
    kColBytes,       // "kod"
    kEventListColumns
};

using EventListRow = std::array<QString, kEventListColumns>;

// The heading texts of the columns as written (the CSV export's heading); the list shows them
// through translated() with the context "tolvex::EventListRows".
const std::array<QString, kEventListColumns>& eventListHeadings();

// The description the list shows in place of the start of memory anywhere but in the head row:
// below the head it can only be the archive's not-continuous marker between two runs.
inline const QString kDiscontinuityText = QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ ");
inline const QString kStartOfMemoryText = QStringLiteral("POCZĄTEK PAMIĘCI ZDARZEŃ");
// Rows whose description holds this get a thin line under them: the history before it was wiped.
inline const QString kMemoryResetText = QStringLiteral("Reset pamięci");

// Upper-case hexadecimal with as few digits as needed, padded to an even count: 0x4000 "4000",
// 5 "05", 0 "00". Negative values are shown as their 32-bit pattern.
QString evenHex(std::uint32_t value);

// The eleven cells of slot `slot` (0..kSlots - 1): all empty for an unread slot (address -1),
// columns 4..10 empty for a marker. Exactly one formatEvent call for a read slot; a slot outside
// the table gives an empty row.
EventListRow eventListRow(const EventTable& table, int slot, const SystemModel& model,
                          const EventTextLibrary& library);
// The cells of one read record shown as row `number` below the list's head (number > 0, so a
// start-of-memory marker reads as the discontinuity): `older` is the next older record, an unread
// one for the oldest. The table's rows and the CSV export share it, so both say the same.
EventListRow eventListRow(const EventRecord& record, const EventRecord& older, int number,
                          const SystemModel& model, const EventTextLibrary& library);

// The colour of the description and source of a slot in the coloured list: by its class, blue
// for the access-control codes of reader modules, no colour (Qt::transparent) for an unread slot
// of the alarm classes.
Qt::GlobalColor eventClassColour(const EventRecord& record);

} // namespace tolvex
