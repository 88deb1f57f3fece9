#pragma once

#include "EventListRows.h"
#include "EventRecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace tolvex {

class EventTable;
class EventTextLibrary;
class SystemModel;

// The event archive as a CSV file for spreadsheets and scripts (RFC 4180): UTF-8 without a byte
// order mark (a mark would become part of the first heading for scripts), comma-separated, CRLF
// after every row, a heading row, then one row per archive record, newest first like the list.
// The cells are the list's without the blanks that pad them to the list's fixed widths: none
// around a cell, one where the list lines up a run of them inside (the status column keeps its
// blanks, which are statuses). A last column holds the event's date and time as ISO 8601
// (YYYY-MM-DDTHH:MM:SS), empty when the entry carries no real date. Markers are rows too, with
// only their number and description, exactly as the list shows them. The program writes the whole
// archive (exportArchive, also from the command line) or, for a filtered list, the rows the list
// shows (exportList).
namespace EventCsv {

inline constexpr int kColumns = kEventListColumns + 1;
inline constexpr int kColDateTime = kEventListColumns;

// The list's headings; the source column, which the list leaves unnamed, is "Źródło", and the
// last one is "Data i godzina".
const std::array<QString, kColumns>& headings();

// One field: as it is, or in double quotes with its quotes doubled when it holds a comma, a
// quote, CR or LF.
QString field(const QString& text);

// "YYYY-MM-DDTHH:MM:SS" of the event's own fields (the wall-clock time the panel recorded, never
// shifted by a daylight-saving gap); empty when the date or time is impossible or its year is one
// the list shows as "????".
QString isoDateTime(const EventRecord& record);

// The file's contents for the archive's records as "Std.nev" keeps them (oldest first). Row n
// (1 for the newest) is numbered n, like the list's rows below its head when it shows the whole
// archive.
QByteArray text(const std::vector<EventRecord>& archive, const SystemModel& model, const EventTextLibrary& library);

// Writes text() through the crash-safe writer: on failure (a full disk, a folder without write
// access) the old file is untouched, nothing half-written is left, and `error` says why.
bool write(const QString& path, const std::vector<EventRecord>& archive, const SystemModel& model,
           const EventTextLibrary& library, QString* error = nullptr);

// The rows the event list shows of `table`: its read slots from 1 on, numbered by slot as the
// list numbers them (slot 0, the list's head row, holds no event).
QByteArray listText(const EventTable& table, const SystemModel& model, const EventTextLibrary& library);

// Writes listText() through the crash-safe writer. Empty on success, otherwise the Polish sentence
// saying that the file was not written and why.
QString exportList(const EventTable& table, const QString& csvPath, const SystemModel& model,
                   const EventTextLibrary& library);

// The whole export: reads the archive "Std.nev" at archivePath and writes its CSV file. Empty on
// success, otherwise one Polish sentence saying what failed (no archive, an unreadable one, the
// file not written). A torn record at the archive's end does not stop it: the whole records
// before it are written, the ones the list shows too.
QString exportArchive(const QString& archivePath, const QString& csvPath, const SystemModel& model,
                      const EventTextLibrary& library);

} // namespace EventCsv

} // namespace tolvex
