/*
 * Copies the archive events that a set of criteria keeps into the list's table, and words the same
 * criteria for the caption. filterEvents judges event by event: class, then area or partition,
 * then date, then text, each test changing the verdict so far. Date and text are read from the
 * formatted line the caller supplies, not from the record, so readEventDate depends on the fixed
 * positions at the start of that line. Selections are bit fields in which bit 0 stands for number
 * 1.
 */
#include "EventFilter.h"

#include "EventTable.h"

#include <QCoreApplication>
#include <QDate>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct EventFilterTexts
{
    Q_DECLARE_TR_FUNCTIONS(EventFilterTexts)
};
} // namespace

namespace tolvex {

namespace {

// Text too short for the field also gives 0, which readEventDate takes as no date.
int datePart(QStringView text, qsizetype first, qsizetype count)
{
    // 1-based position; what does not parse counts as 0.
    if (first - 1 + count > text.size()) return 0;
    bool ok = false;
    const int value = text.mid(first - 1, count).toInt(&ok);
    return ok ? value : 0;
}

bool selectionBit(const std::vector<std::uint8_t>& bytes, int item)
{
    // The item is 0-based and not checked here; selectionNumberList keeps it below eight times the
    // byte count. Item 9 is bit 1 of byte 1.
    return ((bytes[static_cast<std::size_t>(item / 8)] >> (item % 8)) & 1) != 0;
}

} // namespace

bool EventFilterSettings::partitionSelected(int partition) const
{
    // Keeps the index within the four bytes; partition 10 then tests bit 1 of byte 1.
    if (partition < 1 || partition > 32) return false;
    return ((partitions[static_cast<std::size_t>((partition - 1) / 8)] >> ((partition - 1) % 8)) & 1) != 0;
}

bool EventFilterSettings::anyPartition() const
{
    for (const std::uint8_t b : partitions)
        if (b != 0) return true;
    return false;
}

int readEventDate(QStringView text)
{
    if (text.isEmpty()) return 0;
    const QChar first = text.at(0);
    // " 5.03.2024" starts with a blank, so the day is the single character at position 2 and the
    // result is 20240305.
    const int day = (first >= u'0' && first <= u'3') ? datePart(text, 1, 2) : datePart(text, 2, 1);
    const int month = datePart(text, 4, 2);
    const int year = datePart(text, 7, 4);
    if (day <= 0 || month <= 0 || year <= 0) return 0;
    // Rejects dates such as 31.02, whose parts are all above zero.
    if (!QDate(year, month, day).isValid()) return 0;
    return year * 10000 + month * 100 + day;
}

QString selectionNumberList(const std::vector<std::uint8_t>& bytes)
{
    const int count = static_cast<int>(bytes.size()) * 8;
    QString out;
    for (int i = 0; i < count; ++i) {
        if (!selectionBit(bytes, i)) continue;
        int last = i;
        while (last + 1 < count && selectionBit(bytes, last + 1))
            ++last;
        // Only three or more are joined; bits 1 and 2 alone come out as "1,2 ".
        if (last - i >= 2) {
            out += QString::number(i + 1) + u'÷' + QString::number(last + 1) + u',';
        } else {
            for (int j = i; j <= last; ++j)
                out += QString::number(j + 1) + u',';
        }
        // The loop's own increment then steps to the bit after the run, which is clear or past the
        // end.
        i = last;
    }
    if (out.isEmpty()) return QStringLiteral("-");
    out.back() = u' ';
    return out;
}

QString eventFilterDescription(const EventFilterSettings& s, const std::array<QString, 8>& classNames)
{
    QString out;
    bool allClasses = true;
    for (const bool on : s.classes)
        allClasses = allClasses && on;
    if (!allClasses) {
        for (std::size_t c = 0; c < 8; ++c)
            if (s.classes[c]) out += classNames[c] + (c == 7 ? QStringLiteral("; ") : QStringLiteral(", "));
    }
    if (s.scope == EventFilterSettings::Scope::Areas && s.areas != 0)
        out += EventFilterTexts::tr("Partycja:") + selectionNumberList({s.areas}) + u' ';
    else if (s.scope == EventFilterSettings::Scope::Partitions && s.anyPartition())
        out += EventFilterTexts::tr("Strefa:") +
               selectionNumberList({s.partitions[0], s.partitions[1], s.partitions[2], s.partitions[3]}) +
               u' ';
    if (s.dateRange)
        out += EventFilterTexts::tr("w okresie: ") + s.from + QStringLiteral(" ÷ ") + s.to +
               QStringLiteral("; ");
    if (s.textOn && !s.text.trimmed().isEmpty()) {
        switch (s.textMode) {
        case EventFilterSettings::TextMode::Only:
            out += EventFilterTexts::tr("tylko");
            break;
        case EventFilterSettings::TextMode::Also:
            out += EventFilterTexts::tr("oraz");
            break;
        case EventFilterSettings::TextMode::Except:
            out += EventFilterTexts::tr("oprócz");
            break;
        }
        out += s.textMode == EventFilterSettings::TextMode::Except
                   ? EventFilterTexts::tr(" zawierających tekst: \"")
                   : EventFilterTexts::tr(" zawierające tekst: \"");
        out += s.text + u'"';
    }
    return out;
}

int filterEvents(const EventFilterSettings& s, const std::vector<EventRecord>& archive, EventTable& table,
                 const std::function<QString(int slot)>& eventLine)
{
    const int slots = std::min(static_cast<int>(archive.size()), EventTable::kSlots);
    // Address -1 marks an unused slot; the loop below ends at the first one.
    const bool anyEvent = slots > 1 && archive[1].address != -1;
    int from = 0;
    int to = 0;
    if (s.dateRange) {
        from = readEventDate(s.from);
        to = readEventDate(s.to);
        // Bad dates stop the filter only when there is an event to judge.
        if (anyEvent && (from <= 0 || to <= 0 || from > to)) return -1;
    }

    // The old contents are lost from here on, so the date check has to return before this.
    table.clearEvents();
    table[0].entry[0] = 0;
    const QString text = s.text.toUpper();
    const bool textUsed = s.textOn && !s.text.isEmpty();
    int n = 1;
    bool inRange = false;
    for (int i = 1; i < slots && archive[static_cast<std::size_t>(i)].address != -1; ++i) {
        const EventRecord& r = archive[static_cast<std::size_t>(i)];
        const int eventClass = r.eventClass();
        bool keep = s.classes[static_cast<std::size_t>(eventClass)];

        if (s.scope == EventFilterSettings::Scope::Areas) {
            // The top three bits of entry 7 are the 0-based area: 0x40 gives 2 and tests the bit
            // of area 3. None or all eight selected means no limit.
            if (s.areas != 0 && s.areas != 0xFF && ((s.areas >> (r.entry[7] >> 5)) & 1) == 0) keep = false;
        } else if (s.anyPartition() && eventClass <= 3 && !s.partitionSelected(r.partition())) {
            // Troubles, access control, functions and system events belong to no partition.
            keep = false;
        }

        const bool needLine = s.dateRange || textUsed;
        const QString line = needLine ? eventLine(i).toUpper() : QString();
        if (s.dateRange) {
            const int d = readEventDate(line);
            // The run is followed for events already dropped by class or scope too. With the range
            // 20240301 to 20240331, lines dated 20240402, 20240331, unreadable and 20240228 are
            // out, start the run, stay in it and end it. An unreadable date is 0, which lies below
            // the range and cannot start a run.
            if (!inRange) {
                if (d > to || d < from)
                    keep = false;
                else
                    inRange = true;
            } else if (d != 0 && (d > to || d < from)) {
                // Newest first: once the run of dates in range is left, it is not entered again
                // until a date in range starts a new run.
                keep = false;
                inRange = false;
            }
        }

        if (textUsed) {
            const bool found = line.contains(text);
            switch (s.textMode) {
            case EventFilterSettings::TextMode::Only:
                if (!found) keep = false;
                break;
            case EventFilterSettings::TextMode::Also:
                // The one text mode that brings back an event dropped by class, scope or date, so
                // the text test must come after them.
                if (found) keep = true;
                break;
            case EventFilterSettings::TextMode::Except:
                if (found) keep = false;
                break;
            }
        }

        // The not-continuous marker between two runs always stays, so the list still shows where
        // the history has a gap.
        if (r.isDiscontinuity()) keep = true;

        if (keep && n < EventTable::kSlots) table.place(n++, r);
    }
    return n;
}

} // namespace tolvex
