#include "StateFlagTexts.h"

#include <array>

namespace tolvex {

namespace {

// Indexed by the flag number. The texts are the panel software's own, misspellings included,
// because operators know them in that form.
constexpr std::array<const char16_t*, kStateFlagCount> kZoneTexts = {
    u"naruszone, ",
    u"ZABLOKOWANE, ",
    u"Naruszony sabotaż",
    u"ALARM, ",
    u"ALARM SABOTAŻOWY, ",
    u"BYŁ ALARM, ",
    u"BYŁ ALARM sabotażowy, ",
    u"AWARIA: brak naruszeń, ",
    u"AWARIA: za długie naruszenie, ",
    u"awarie dł. naruszenie",
    u"sabotaże",
    u"ALARMY",
    u"naruszenia",
};

constexpr std::array<const char16_t*, kStateFlagCount> kPartitionTexts = {
    u"czuwa. ",
    u"czas ne wejście, ",
    u"czas na wyjście, ",
    u"załączanie czuwania, ",
    u"ALARM, ",
    u"POŻAR, ",
    u"BYŁ ALARM, ",
    u"BYŁ ALARM POŻAROWY, ",
    u"zablokowana ca czas",
    u"odchód wartownika",
    u"Czuwanie: bez linii wewnętrznych, linie zewnętrzne - cichy alarm",
    u"Czuwanie: bez linii wewnętrznych, linie opóźnione alarmują natychmiast, linie zewnętrzne - cichy "
    u"alarm",
    u"BYŁ ALARM ZWERYFIKOWANY",
};

template <typename Flag> QString textOf(const std::array<const char16_t*, kStateFlagCount>& texts, Flag flag)
{
    const auto k = static_cast<std::size_t>(flag);
    return k < texts.size() ? QString::fromUtf16(texts[k]) : QString();
}

} // namespace

QString zoneFlagText(ZoneFlag flag)
{
    return textOf(kZoneTexts, flag);
}

QString partitionFlagText(PartitionFlag flag)
{
    return textOf(kPartitionTexts, flag);
}

} // namespace tolvex
