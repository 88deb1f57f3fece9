/*
 * Turns event records into the text cells and the colour of the event list. The slot version of
 * eventListRow picks a record and its next older neighbour from the table; the record version has
 * formatEvent build one line and cuts date, time, description and source out of it by fixed
 * character positions. The remaining cells are decoded from the record itself. A change to the
 * line layout in formatEvent therefore has to be followed here.
 */
#include "EventListRows.h"

#include "EventFormat.h"
#include "EventTable.h"

namespace tolvex {

namespace {

QString lineSection(const QString& line, qsizetype first, qsizetype last)
{
    // 1-based, inclusive, like the positions of the event line.
    return line.mid(first - 1, last - first + 1);
}

QChar listStatusSymbol(int status)
{
    static constexpr char16_t kSymbols[] = {u'.', u'+', u'!', u' '};
    // The mask keeps the index within the four symbols for whatever status value comes in.
    return QChar(kSymbols[status & 3]);
}

} // namespace

const std::array<QString, kEventListColumns>& eventListHeadings()
{
    // The entries stand in the order of EventListColumn, which indexes them. QT_TRANSLATE_NOOP
    // only marks a text for translation, so the untranslated text is returned.
    static const std::array<QString, kEventListColumns> headings{
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "Nr")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "Data")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "Godz.")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "Zdarzenie")),
        QString(),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "P")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "S/K")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "W/M/U")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "S1 S2")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "adres")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventListRows", "kod"))};
    return headings;
}

QString evenHex(std::uint32_t value)
{
    QString text = QString::number(value, 16).toUpper();
    // An odd number of digits gets a leading zero: 0xABC gives "0ABC".
    if (text.size() % 2 != 0) text.prepend(u'0');
    return text;
}

EventListRow eventListRow(const EventTable& table, int slot, const SystemModel& model,
                          const EventTextLibrary& library)
{
    EventListRow row;
    // The range check has to come before table[slot] is read.
    if (slot < 0 || slot >= EventTable::kSlots) return row;
    const EventRecord& r = table[slot];
    if (r.address == -1) return row;

    // The oldest slot has no older neighbour; an unread one stands in for it.
    static const EventRecord kNone;
    const EventRecord& older = slot + 1 < EventTable::kSlots ? table[slot + 1] : kNone;
    return eventListRow(r, older, slot, model, library);
}

EventListRow eventListRow(const EventRecord& r, const EventRecord& older, int number, const SystemModel& model,
                          const EventTextLibrary& library)
{
    EventListRow row;
    const FormattedEvent f = formatEvent(r, older, false, model, library);

    row[kColNumber] = QString::number(number);
    row[kColDate] = lineSection(f.line, 1, 11);
    row[kColTime] = lineSection(f.line, 12, 16);
    row[kColDescription] = lineSection(f.line, 20, 65);
    // Done before the marker return below, so that a marker's row gets the replacement too.
    if (number > 0 && row[kColDescription].contains(kStartOfMemoryText)) row[kColDescription] = kDiscontinuityText;
    if (isMarker(r)) return row;

    row[kColSource] = lineSection(f.line, 67, 146);
    // The top three bits count from 0: 0x20 >> 5 is 1, shown as "2".
    row[kColArea] = QString::number((r.entry[7] >> 5) + 1);
    const int partitionBits = r.entry[4] >> 3;
    // A "K:" anywhere in the line changes the reading of byte 4: bit 0x04 selects the prefix and
    // the upper five bits are shown without adding 1. Byte 0x1C gives "2:3" here, but "4" in a
    // line without "K:".
    if (f.line.contains(QStringLiteral("K:")))
        row[kColPartition] = ((r.entry[4] & 0x04) != 0 ? QStringLiteral("2:") : QStringLiteral("1:")) +
                             QString::number(partitionBits);
    else
        row[kColPartition] = QString::number(partitionBits + 1);
    row[kColSourceNo] = QString::number(r.entry[6]);
    row[kColStatus] = QString(u' ') + listStatusSymbol(r.status1()) + u' ' + listStatusSymbol(r.status2());
    row[kColAddress] = evenHex(static_cast<std::uint32_t>(r.address));
    QString bytes;
    for (const std::uint8_t b : r.entry)
        bytes += evenHex(b) + u' ';
    row[kColBytes] = bytes;
    return row;
}

Qt::GlobalColor eventClassColour(const EventRecord& r)
{
    switch (r.eventClass()) {
    case 0:
    case 1:
        // Only these two classes test the address; in the others an unread slot would be coloured
        // by its class like a read one.
        return r.address != -1 ? Qt::red : Qt::transparent;
    case 2:
        return Qt::green; // lime
    case 3:
        return Qt::magenta; // fuchsia
    case 4:
        switch (r.code()) {
        case 64:
        case 65:
        case 73:
        case 85:
        case 87:
        case 89:
            return Qt::blue;
        default:
            return Qt::cyan; // aqua
        }
    case 5:
        return Qt::yellow;
    case 6:
        return Qt::white;
    default:
        return Qt::lightGray; // silver
    }
}

} // namespace tolvex
