/*
 * Builds the plain text lines of event printouts and writes an event list to a file. The lines
 * come from formatEvent, get the slot number in front and are padded to a fixed width so that the
 * status columns line up. The walks go from newer to older slots and stop at the first unread one.
 * writeEventListFile puts a heading before the lines and a closing line after them, using
 * printEndsAt to find the end.
 */
#include "EventPrintText.h"

#include "Cp1250.h"
#include "EventFormat.h"

#include <QFile>
#include <QLocale>

namespace tolvex::eventprint {

QString columnHeading(bool withStatus)
{
    QString heading = (QStringLiteral(" Nr     Data    Godz.   Zdarzenie                                      ")
                       + QStringLiteral("Szczegóły"))
                          .leftJustified(kHeadingWidth);
    // Added after the padding, so that it starts at a fixed column.
    if (withStatus) heading += kStatusHeading;
    return heading;
}

QString numberedLine(int slot, const QString& eventLine, const QString& columns, bool withStatus)
{
    QString line;
    if (slot > 0) line = QString::number(slot) + QLatin1Char(' ');
    // Each limit above the number adds one blank, so numbers below 10000 take five characters with
    // their own blank: "   7 ", "  42 ", "1234 ". Slot 0 gets three blanks and no number.
    for (const int limit : {10, 100, 1000})
        if (slot < limit) line.prepend(QLatin1Char(' '));
    line = (line + eventLine).leftJustified(kLineWidth);
    if (withStatus && slot != 0) line += columns;
    return line;
}

QString slotLine(const EventTable& table, int slot, bool withStatus, const SystemModel& model,
                 const EventTextLibrary& library)
{
    // The last slot has no older neighbour, so an empty record is passed for it.
    const EventRecord older = slot + 1 < EventTable::kSlots ? table[slot + 1] : EventRecord{};
    const FormattedEvent text = formatEvent(table[slot], older, false, model, library);
    return numberedLine(slot, text.line, text.columns, withStatus);
}

int printLineCount(const EventTable& table)
{
    // The head slot 0 is counted without a test: with slots 1 to 3 read and slot 4 unread the
    // result is 4.
    for (int slot = 1; slot < EventTable::kSlots; ++slot)
        if (table[slot].address == -1) return slot;
    return EventTable::kSlots;
}

bool printEndsAt(const EventTable& table, int slot, int lastSlot)
{
    // Must come first, as it keeps the next test from reading past the table. A negative lastSlot
    // means no upper limit; otherwise lastSlot itself is still printed.
    if (slot >= EventTable::kSlots) return true;
    if (slot >= 1 && table[slot].address == -1) return true;
    return lastSlot >= 0 && slot > lastSlot;
}

QStringList lastHoursLines(const EventTable& table, const QDateTime& now, int hours,
                           const SystemModel& model, const EventTextLibrary& library)
{
    const QDateTime limit = now.addSecs(-3600LL * hours);
    QStringList lines;
    for (int slot = 1; slot < EventTable::kSlots && table[slot].address != -1; ++slot) {
        const QDateTime when = eventDateTime(table[slot]);
        // An event without a usable date cannot be compared with the limit, so it is skipped
        // without ending the walk.
        if (!when.isValid()) continue;
        // Relies on the newest-first order: everything after the first event that is too old is
        // taken to be older still. An event exactly at the limit is kept.
        if (when < limit) break;
        const EventRecord older = slot + 1 < EventTable::kSlots ? table[slot + 1] : EventRecord{};
        const QString line = formatEvent(table[slot], older, false, model, library).line;
        lines << (QString::number(slot).rightJustified(5) + QLatin1Char(' ') + line).leftJustified(kLineWidth);
    }
    return lines;
}

bool writeEventListFile(const QString& path, const EventTable& table, const TextFileRequest& request,
                        const SystemModel& model, const EventTextLibrary& library)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto put = [&file](const QString& text) {
        const QByteArray bytes = cp1250::encode(text) + '\n';
        return file.write(bytes) == bytes.size();
    };
    const QStringList heading = {
        QStringLiteral("Wydruk zdarzeń obiektu: ") + request.systemName,
        request.title,
        QStringLiteral("Data wydruku: ") + request.printedAt,
        QString(),
        columnHeading(request.withStatus),
        QString(request.withStatus ? 139 : 120, QLatin1Char('-')),
    };
    for (const QString& line : heading)
        if (!put(line)) return false;
    int slot = request.selection ? request.firstSlot : 1;
    const int last = request.selection ? request.lastSlot : -1;
    for (;; ++slot) {
        // Tested before slotLine reads the table. This is the loop's only successful way out, so
        // the closing line is written even when no event was.
        if (printEndsAt(table, slot, last)) return put(kClosingLineFile);
        if (!put(slotLine(table, slot, request.withStatus, model, library))) return false;
    }
}

QString printedAtText(const QDateTime& when)
{
    // The program's locale (Polish, set at start), not the desktop's.
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(when.time(), QLocale::LongFormat);
}

} // namespace tolvex::eventprint
