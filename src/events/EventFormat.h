#pragma once

#include "EventRecord.h"

#include <QDateTime>
#include <QString>

namespace tolvex {

class EventTextLibrary;
class SystemModel;

// The two texts of one event as the event list, the printouts and the automatic outputs show it.
struct FormattedEvent
{
    // Date (characters 1..11), time (12..16, then " - "), the description from character 20,
    // blanks to character 66 (80 when printed), then the source from character 67 (81).
    QString line;
    // "P" + area, the partition, module or keypad field (4 wide), the zone, module or user field
    // (5 wide), then the two monitoring status symbols: "P1  S2  U13   + !".
    QString columns;
};

// The one producer of event texts. Stateless and makes exactly one library call per event (none
// for the discontinuity and start-of-memory records, which have no description). `older` is the
// next older slot of the table: one event (class 6, code 50) shows an IP address split over both.
// With `print` the description is padded to the printer's 80 columns instead of the list's 66.
FormattedEvent formatEvent(const EventRecord& record, const EventRecord& older, bool print,
                           const SystemModel& model, const EventTextLibrary& library);

// The texts of the source column, each for a source number as an event carries it (0..255).
// "M:Płyta główna", a zone "W:", an expander "M:" or a keypad "LCD: "; empty for other numbers.
QString deviceText(const SystemModel& model, int number);
// The user or administrator of an event. A name is shown only when its check value (the low five
// bits of the user's byte in userTableB or the administrator's in adminTable) equals the event's
// (E7), so an event of a user who was deleted and replaced is not credited to the new user.
QString userText(const SystemModel& model, int user, std::uint8_t check);
// "Wyjście: " + the output's name or number; empty outside the panel's outputs.
QString outputText(const SystemModel& model, int number);
// "T" + the timer's number + ":" + its name.
QString timerText(const SystemModel& model, int number);
// The output that the expander address table maps to the number, or "nieokreślone".
QString mappedOutputText(const SystemModel& model, int number);

// The event's local date and time; invalid when the entry has no date at all (year, month, day
// and minutes all 0) or one that is not a real date and time.
QDateTime eventDateTime(const EventRecord& record);

// The name of an event class as the filter shows it; empty outside 0..7.
QString eventClassName(int eventClass);

} // namespace tolvex
