#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tolvex {

// The fixed texts with which the program names the panel model, zone types, user types, trouble
// bits and the keypad clock. Every lookup takes any code and answers with the panel's fallback
// text for a code it does not know, so a byte from the panel or a file can be passed straight in.

// "Altrina" joined with the size digits ("Altrina128"); "????" for an unknown type.
QString panelModelName(int type);

// The zone type's name; with withNumber the decimal code and ": " come first ("12: Napadowa głośna").
// Codes outside 0..84 are "błędna wartość".
QString zoneTypeText(int code, bool withNumber);

// The user type's name; "????" for an unknown code.
QString userTypeText(int code);

// The text of trouble bit `number` of trouble group `group`; "???" for a bit the panel does not
// define. Groups 3 to 5 name a synoptic board, whose number is joined to the text.
QString troubleText(int group, int number);

// The keypad clock: dateTime in the clock format (0..7) of the keypad settings, right-aligned in
// the 16 characters of a keypad line. Format 7 and unknown formats show no clock; a date-time that
// cannot be formatted shows "??:??".
QString clockText(int format, const QDateTime& dateTime);

// The date-time pattern of a clock format; empty for 7 and unknown formats.
QStringView clockPattern(int format);

// Expands a date-time pattern with the keypad's letters: h/hh hour, n/nn minutes, s/ss seconds,
// d/dd day, ddd short day name, m/mm month, mmm short month name, yy/yyyy year. The names are
// Polish. Other characters are copied. Qt's own date formatting cannot be used: it reads these
// letters differently (its "mm" are minutes, its "n" nothing). An invalid date-time gives "??:??".
QString formatClock(QStringView pattern, const QDateTime& dateTime);

// Written after a non-blank name where a name is shown before another text (alarm, trouble and
// map texts).
inline constexpr QStringView kNamePrefixSeparator = u" - ";

} // namespace tolvex
