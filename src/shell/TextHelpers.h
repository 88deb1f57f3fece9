#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace tolvex {

// Small text helpers that many windows share.

// The number at the start of the text (leading blanks and a sign allowed, as the C library
// reads it); 0 when the text does not begin with one. Values beyond int are clamped.
int textToNumber(QStringView text);

// A date written dd.mm.yyyy, the day possibly one digit after a leading blank (" 5.03.2024", as
// event lines carry it) or typed "d-mm-yyyy" in a masked field. The positions are fixed: when
// the first character is not a digit 0 to 3 the day is the single character at position 2,
// otherwise positions 1 and 2; the month is positions 4 and 5, the year 7 to 10; separators
// are not checked. An impossible date, or a part that is not a number, gives an invalid date
// (the "0" that callers compare against).
QDate textToDate(QStringView text);

// The numbers of the set items of a bit table (item k in bit k mod 8 of byte k div 8, numbered
// from firstNumber): separated by ",", runs of consecutive numbers as first + "÷" + last, the
// trailing "," turned into a blank; "-" when no item is set. Items 1, 2, 3, 5 give "1÷3,5 ".
QString bitListText(std::span<const std::uint8_t> bits, int firstNumber);

// The index of the LAST entry equal to the text regardless of case; 0 when there is none.
// Note that 0 is also the answer for a match at index 0 only: callers that must tell "not
// found" from "first entry" check the first entry themselves. The windows that use it rely on
// exactly this answer, so it is kept.
int findTextInList(const QStringList& list, QStringView text);

// A path's file name without its extension ("C:/x/Plan.bmp" -> "Plan", "a.b.txt" -> "a.b").
QString fileTitle(const QString& path);

} // namespace tolvex
