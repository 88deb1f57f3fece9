#pragma once

#include "EventRecord.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex {

class EventTable;

// What the event filter ("Wybierz") narrows the list to. Kept for the whole run, so the next
// pass or the next showing of the list applies the same choice again.
struct EventFilterSettings
{
    enum class Scope
    {
        Areas,      // "Partycje:"
        Partitions, // "Strefy:"
    };
    enum class TextMode
    {
        Only,   // "Tylko": events containing the text
        Also,   // "Oraz": events containing the text whatever the other criteria say
        Except, // "Oprócz": events not containing it
    };

    std::array<bool, 8> classes{true, true, true, true, true, true, true, true};
    Scope scope = Scope::Areas;
    // Bit a - 1: area a.
    std::uint8_t areas = 0;
    // Bit (p - 1) mod 8 of byte (p - 1) div 8: partition p.
    std::array<std::uint8_t, 4> partitions{};
    bool dateRange = false;
    QString from;
    QString to;
    bool textOn = false;
    TextMode textMode = TextMode::Only;
    QString text;

    bool partitionSelected(int partition) const;
    bool anyPartition() const;
};

// Shown through translated() with the context "tolvex::EventFilter".
inline const QString kAllEventsCaption =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventFilter", "Lista zdarzeń : wszystkie zdarzenia"));
inline const QString kSelectedEventsCaption =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::EventFilter", "Zdarzenia wybrane: "));
inline const QString kBadDateText = QStringLiteral(
    QT_TRANSLATE_NOOP("tolvex::EventFilter", "Wprowadzono niepoprawną datę: \"od dnia\" lub \"do dnia\"."));

// A date at the start of a text as a comparable number (year·10000 + month·100 + day), 0 when it
// cannot be read or is no real date. The day is positions 1..2, or position 2 alone when the text
// does not start with a digit 0..3 (a blank-padded day); the month is positions 4..5, the year
// 7..10; the separators are not looked at. Reads both the filter's date fields and the date that
// starts an event line.
int readEventDate(QStringView text);

// The set bits of the bytes as 1-based numbers, "," between them, three or more consecutive ones
// as first + "÷" + last, and a blank at the end; "-" when no bit is set. Bits 1, 2, 3, 5 give
// "1÷3,5 ".
QString selectionNumberList(const std::vector<std::uint8_t>& bytes);

// What follows "Zdarzenia wybrane: " in the caption of a filtered list. `classNames` are the
// captions of the eight class boxes.
QString eventFilterDescription(const EventFilterSettings& settings, const std::array<QString, 8>& classNames);

// Fills `table` with the events of `archive` (a whole table's slots as the archive lays them, newest
// first from slot 1) that the settings keep, from slot 1 on; slot 0 keeps its head address and its
// E0 is cleared. `eventLine` gives the formatted line of a slot of `archive`. Returns the number
// of the first slot left empty (the list shows it + 1 rows), or -1 when the date range cannot be
// used (unreadable or reversed dates): the table is then left alone.
int filterEvents(const EventFilterSettings& settings, const std::vector<EventRecord>& archive, EventTable& table,
                 const std::function<QString(int slot)>& eventLine);

} // namespace tolvex
