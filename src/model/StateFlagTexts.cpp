/*
 * Gives the display text for one state flag of a zone or a partition. Both public functions hand
 * their own table to textOf(), which uses the flag's number as the index and translates the entry
 * on each call. Joining the texts of several flags is left to the caller.
 */
#include "StateFlagTexts.h"

#include <QCoreApplication>

#include <array>

namespace tolvex {

namespace {

// Indexed by the flag number. The texts are the panel software's own, misspellings included,
// because operators know them in that form; translated when asked for.
constexpr std::array<const char*, kStateFlagCount> kZoneTexts = {
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "naruszone, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "ZABLOKOWANE, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "Naruszony sabotaż"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "ALARM, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "ALARM SABOTAŻOWY, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "BYŁ ALARM, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "BYŁ ALARM sabotażowy, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "AWARIA: brak naruszeń, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "AWARIA: za długie naruszenie, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "awarie dł. naruszenie"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "sabotaże"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "ALARMY"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "naruszenia"),
};

// The order must match PartitionFlag. A new flag needs a higher kStateFlagCount and an entry in
// both tables, since a missing last entry would compile as a null pointer. Entry 11 is one text
// written as two adjacent literals.
constexpr std::array<const char*, kStateFlagCount> kPartitionTexts = {
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "czuwa. "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "czas ne wejście, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "czas na wyjście, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "załączanie czuwania, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "ALARM, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "POŻAR, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "BYŁ ALARM, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "BYŁ ALARM POŻAROWY, "),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "zablokowana ca czas"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "odchód wartownika"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts",
                      "Czuwanie: bez linii wewnętrznych, linie zewnętrzne - cichy alarm"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "Czuwanie: bez linii wewnętrznych, linie opóźnione alarmują "
                                                "natychmiast, linie zewnętrzne - cichy alarm"),
    QT_TRANSLATE_NOOP("tolvex::StateFlagTexts", "BYŁ ALARM ZWERYFIKOWANY"),
};

// Accepts either enum and turns it into an index.
template <typename Flag> QString textOf(const std::array<const char*, kStateFlagCount>& texts, Flag flag)
{
    const auto k = static_cast<std::size_t>(flag);
    // An enum can hold a number without a named flag; from 13 up the result is an empty string,
    // which adds nothing to a joined text.
    return k < texts.size() ? QCoreApplication::translate("tolvex::StateFlagTexts", texts[k]) : QString();
}

} // namespace

// The enum type selects the table: number 5 is "BYŁ ALARM, " here but "POŻAR, " in
// partitionFlagText().
QString zoneFlagText(ZoneFlag flag)
{
    return textOf(kZoneTexts, flag);
}

QString partitionFlagText(PartitionFlag flag)
{
    return textOf(kPartitionTexts, flag);
}

} // namespace tolvex
