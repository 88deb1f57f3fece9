#pragma once

#include "EventTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tolvex {

class EventTextLibrary;
class SystemModel;

// The texts of the event printouts (paper, the printout's text file and the automatic daily
// printout): the column heading, the numbered event lines and the closing line. Pure functions
// of the table, so the windows only lay them out.
namespace eventprint {

inline constexpr int kHeadingWidth = 117;
inline constexpr int kLineWidth = 118;
inline constexpr int kDotsPlain = 117;
inline constexpr int kDotsWithStatus = 136;
// The print dialog's page estimate counts one dot less with the status columns than printing.
inline constexpr int kEstimateDotsWithStatus = 135;
inline constexpr int kLastHoursDots = 119;

inline const QString kPrintJobTitle = QStringLiteral("Tolvex - wydruk listy zdarzeń");
inline const QString kClosingLinePaper =
    QStringLiteral("                                             - KONIEC WYDRUKU -");
inline const QString kClosingLineFile = QStringLiteral("- KONIEC WYDRUKU -");
inline const QString kStatusHeading = QStringLiteral(" P S/K W/M/U S1 S2");

// " Nr     Data    Godz.   Zdarzenie ... Szczegóły" padded to 117, with the status columns'
// heading appended when asked for.
QString columnHeading(bool withStatus);

// The slot's number right-aligned so that the event text starts in column 6 for slots up to
// 9999 (slot 0, the head, has no number), the line padded to 118 characters; for a slot other
// than 0 the status columns follow when asked for.
QString numberedLine(int slot, const QString& eventLine, const QString& columns, bool withStatus);

// The printed line of one slot: its event line with the next older slot as `older`.
QString slotLine(const EventTable& table, int slot, bool withStatus, const SystemModel& model,
                 const EventTextLibrary& library);

// The number of lines a full printout has: the first slot from 1 that was never read (the head
// slot 0 is printed too), EventTable::kSlots when every slot holds an event.
int printLineCount(const EventTable& table);

// Where a printout that starts at `slot` ends: the slot was never read (the head slot 0 always
// prints) or lies past the selection's last slot (lastSlot < 0: no selection).
bool printEndsAt(const EventTable& table, int slot, int lastSlot);

// The lines of the "last N hours" printout: newest first, each the slot number right-aligned in
// five characters, a blank and the event line, padded to 118; from the newest event back to the
// first one older than now - hours. Entries without a valid date (the memory markers) are
// passed over rather than ending the printout.
QStringList lastHoursLines(const EventTable& table, const QDateTime& now, int hours,
                           const SystemModel& model, const EventTextLibrary& library);

// What the printout's text file holds.
struct TextFileRequest
{
    QString systemName;
    QString title;
    QString printedAt;
    bool withStatus = false;
    // Selection: slots firstSlot..lastSlot; otherwise from slot 1 to the last read one.
    bool selection = false;
    int firstSlot = 1;
    int lastSlot = -1;
};
// Creates (replaces) the file and writes the heading, the lines and "- KONIEC WYDRUKU -", in
// code page 1250 one line each. A failure ends the writing; what was written stays. False when
// the file could not be created or a write failed.
bool writeEventListFile(const QString& path, const EventTable& table, const TextFileRequest& request,
                        const SystemModel& model, const EventTextLibrary& library);

// The date and time of a printout in the locale's short date and long time.
QString printedAtText(const QDateTime& when);

} // namespace eventprint
} // namespace tolvex
