#include "EventCsv.h"

#include "AtomicFile.h"
#include "EventArchive.h"
#include "EventTable.h"

#include <QCoreApplication>
#include <QDate>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct EventCsvTexts
{
    Q_DECLARE_TR_FUNCTIONS(EventCsvTexts)
};
} // namespace

namespace tolvex::EventCsv {

namespace {

// The list pads its cells with blanks to line them up (" 5.06.2024 ", "Opis" and 42 blanks, the
// source's "S:Biuro," padded before its "W:"); in a file they only get in the way of a spreadsheet
// reading a date or a script comparing values. So the blanks around a cell go and a run of them
// inside becomes one. Not in the status column: there a blank is a status (" + !", "   !").
QString cellText(const QString& text, int column)
{
    if (column == kColStatus) return text;
    QString out;
    out.reserve(text.size());
    bool blankPending = false;
    for (const QChar ch : text) {
        if (ch == u' ') {
            blankPending = !out.isEmpty();
            continue;
        }
        if (blankPending) out += u' ';
        blankPending = false;
        out += ch;
    }
    return out;
}

void appendRow(QString& out, const std::array<QString, kColumns>& cells)
{
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0) out += u',';
        out += field(cells[static_cast<std::size_t>(c)]);
    }
    out += QStringLiteral("\r\n");
}

// One event as the list shows it in `row`, with its ISO date and time last.
void appendEvent(QString& out, const EventListRow& row, const EventRecord& r)
{
    std::array<QString, kColumns> cells;
    for (int c = 0; c < kEventListColumns; ++c)
        cells[static_cast<std::size_t>(c)] = cellText(row[static_cast<std::size_t>(c)], c);
    // A marker has no date of its own whatever its bytes say; the list shows none either.
    if (!r.isStartOfMemory() && !r.isDiscontinuity()) cells[kColDateTime] = isoDateTime(r);
    appendRow(out, cells);
}

QString writeFailure(const QString& csvPath, const QString& reason)
{
    return EventCsvTexts::tr("Nie udało się zapisać pliku %1 (%2).").arg(csvPath, reason);
}

} // namespace

const std::array<QString, kColumns>& headings()
{
    static const std::array<QString, kColumns> names = [] {
        std::array<QString, kColumns> n;
        for (int c = 0; c < kEventListColumns; ++c)
            n[static_cast<std::size_t>(c)] = eventListHeadings()[static_cast<std::size_t>(c)];
        n[kColSource] = QStringLiteral("Źródło");
        n[kColDateTime] = QStringLiteral("Data i godzina");
        return n;
    }();
    return names;
}

QString field(const QString& text)
{
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted) return text;
    QString out = text;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString isoDateTime(const EventRecord& record)
{
    const int minutes = record.minutes();
    const int year = record.fullYear();
    // The years the list cannot show ("????") are not made up here either.
    if (year < 999 || year > 9999 || minutes > 1439) return {};
    const QDate date(year, record.month(), record.day());
    if (!date.isValid()) return {};
    return date.toString(Qt::ISODate) + QStringLiteral("T%1:%2:00")
                                            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray text(const std::vector<EventRecord>& archive, const SystemModel& model, const EventTextLibrary& library)
{
    QString out;
    // About 150 characters a row: one allocation for the usual archive.
    out.reserve(static_cast<qsizetype>(archive.size() + 1) * 160);
    appendRow(out, headings());
    static const EventRecord kNone;
    int number = 0;
    for (auto i = archive.size(); i-- > 0;) {
        const EventRecord& r = archive[i];
        const EventRecord& older = i > 0 ? archive[i - 1] : kNone;
        appendEvent(out, eventListRow(r, older, ++number, model, library), r);
    }
    return out.toUtf8();
}

QByteArray listText(const EventTable& table, const SystemModel& model, const EventTextLibrary& library)
{
    QString out;
    appendRow(out, headings());
    for (int slot = 1; slot < EventTable::kSlots; ++slot)
        if (table[slot].address != -1)
            appendEvent(out, eventListRow(table, slot, model, library), table[slot]);
    return out.toUtf8();
}

bool write(const QString& path, const std::vector<EventRecord>& archive, const SystemModel& model,
           const EventTextLibrary& library, QString* error)
{
    return writeFileAtomically(path, text(archive, model, library), error);
}

QString exportArchive(const QString& archivePath, const QString& csvPath, const SystemModel& model,
                      const EventTextLibrary& library)
{
    if (archivePath.isEmpty())
        return EventCsvTexts::tr("Brak archiwum zdarzeń: nie otwarto żadnego systemu.");
    const EventArchive::Loaded archive = EventArchive::read(archivePath);
    if (!archive.exists) return EventCsvTexts::tr("Brak archiwum zdarzeń %1.").arg(archivePath);
    // An archive read only in part would export as if its newer events never happened; a torn
    // last record alone is the damage the export (like the next save) leaves out.
    if (archive.unreadable || (!archive.damage.isEmpty() && archive.records.empty()))
        return EventCsvTexts::tr("Nie udało się odczytać archiwum zdarzeń %1 (%2).")
            .arg(archivePath, archive.damage);
    QString reason;
    if (!write(csvPath, archive.records, model, library, &reason)) return writeFailure(csvPath, reason);
    return {};
}

QString exportList(const EventTable& table, const QString& csvPath, const SystemModel& model,
                   const EventTextLibrary& library)
{
    QString reason;
    if (!writeFileAtomically(csvPath, listText(table, model, library), &reason))
        return writeFailure(csvPath, reason);
    return {};
}

} // namespace tolvex::EventCsv
