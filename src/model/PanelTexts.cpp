#include "PanelTexts.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cstddef>

namespace tolvex {
namespace {

constexpr QStringView kModelName = u"Altrina";
constexpr std::array<QStringView, 4> kModelSizes = {u"24", u"32", u"64", u"128"};
constexpr QStringView kUnknownModel = u"????";

// Zone types 0..15; 16..31 are the counter zones "Licznikowa L1".."L16".
constexpr std::array<QStringView, 16> kZoneTypesLow = {
    u"Wejścia/Wyjścia", u"Wejściowa",      u"Opóźniona z syg.", u"Opóźniona wewn.",
    u"Obwodowa",        u"Zwykła",         u"Wyjściowa",        u"Cicha/Głośna",
    u"Zewnętrzna",      u"24h sabotażowa", u"24h wibracyjna",   u"24h bankomatowa",
    u"Napadowa głośna", u"Napadowa cicha", u"Med. - przycisk",  u"Med. - pilot",
};
constexpr int kFirstCounterZone = 16;
constexpr QStringView kCounterZone = u"Licznikowa L";

// Zone types 32..63; 64..79 are the blocking zones of groups 1..16.
constexpr int kFirstMiddleZone = 32;
constexpr std::array<QStringView, 32> kZoneTypesMiddle = {
    u"24h pożarowa",
    u"24h poż.-cz.dymu",
    u"24h poż.-COMBUST.",
    u"24h poż.-cz.wody",
    u"24h poż.-cz.temp.",
    u"24h poż.-przycisk",
    u"24h poż.-DUCT",
    u"24h poż.-cz.płom.",
    u"24h zabezp.ob.PPOż",
    u"24h cz.ciśn.wody",
    u"24h cz.ciśn. CO2",
    u"24h cz. zaworu",
    u"24h cz.poz.wody",
    u"24h zał. pomp",
    u"24h awaria pomp",
    u"rezerwa (206)",
    u"24h pom.-ogólna",
    u"24h pom.-czujnik gazu",
    u"24h pom.-zamarzanie",
    u"24h pom.-utrata ogrzewania",
    u"24h pom.-wyciek wody",
    u"24h pom.-zabezpieczenie (nie włamaniowe)",
    u"24h pom.-niskie ciśnienie gazu w butli",
    u"24h pom.-zbyt wysoka temperatura",
    u"24h pom.-zbyt niska temperatura",
    u"Techn.-kontrola drzwi",
    u"Techn.-przycisk drzwi",
    u"Techn.-awaria AC",
    u"Techn.-awaria AKU",
    u"Techn.-awaria GSM",
    u"rezerwa",
    u"rezerwa",
};
constexpr int kFirstBlockingZone = 64;
constexpr QStringView kBlockingZone = u"Blokująca-gr.:";

// Zone types 80..84; every higher code is invalid.
constexpr int kFirstHighZone = 80;
constexpr std::array<QStringView, 5> kZoneTypesHigh = {
    u"Zał. czuwanie", u"Wył.czuwanie", u"Zał/wył czuwanie", u"Kasująca alarm", u"Wartownicza",
};
constexpr QStringView kInvalidZoneType = u"błędna wartość";

constexpr std::array<QStringView, 11> kUserTypes = {
    u"normalny",
    u"jednorazowy",
    u"na czas, odnawialny",
    u"na czas, nieodnawialny",
    u"duress",
    u"ster. wyjściami \"mono\" stref",
    u"ster. wyjściami \"bi\" stref",
    u"włącza blokadę czasową stref",
    u"odblokowuje dostęp do bankomatu",
    u"wartownik",
    u"schematowy",
};
constexpr QStringView kUnknownUserType = u"????";

// Trouble groups 0..2, eight bits each, in bit order. The texts are the panel maker's, spelling
// included.
constexpr std::array<std::array<QStringView, 8>, 3> kTroubleBits = {{
    {
        u"Wyjście OUT1 - przeciążenie lub brak obciążenia.",
        u"Wyjście OUT2 - przeciążenie lub brak obciążenia.",
        u"Wyjście OUT3 - przeciążenie lub brak obciążenia.",
        u"Wyjście OUT4 - przeciążenie lub brak obciążenia.",
        u"Awaria zasilania manipulatorów LCD.",
        u"Awaria zasilania ekspanderów.",
        u"Nienaładowany akumulator płyty głównej.",
        u"Brak zasilania sieciowego płyty głównej.",
    },
    {
        u"Awaria magistrali ekspanderów 1.",
        u"Awaria magistrali ekspanderów 2.",
        u"Awaria magistrali manipulatorów LCD.",
        u"Utrata zegara.",
        u"Brak sygnału gotowości na RS-232.",
        u"Brak akumulatora płyty głównej",
        u"Brak łączności z modemem zewnętrznym.",
        u"Błąd inicjowania modemu zawnętrznego.",
    },
    {
        u"Tel. - brak napięcia na linii.",
        u"Tel. - sygnał przerywany po podniesieniu słuchawki.",
        u"Tel. - brak sygnał po podniesieniu słuchawki.",
        u"Stacja monitorująca 1 - błąd komunikacji.",
        u"Stacja monitorująca 2 - błąd komunikacji.",
        u"Błąd pamięci EEPROM systemu.",
        u"Błąd pamięci RAM systemu.",
        u"Restart płyty głównej",
    },
}};
// Groups 3..5: troubles of a synoptic board, followed by the board's number.
constexpr std::array<QStringView, 3> kSynopticTroubles = {
    u"Brak zasilania AC tabl. synoptycznej ",
    u"Nienaładowany akumulator tabl. synoptycznej ",
    u"Brak akumulatora tabl. synoptycznej ",
};
constexpr QStringView kUnknownTrouble = u"???";

constexpr std::array<QStringView, 8> kClockPatterns = {
    u"h:nn",          u"h:nn:ss",        u"d mmm yy, h:nn",  u"d mmm, h:nn:ss",
    u"d.mm.yy, h:nn", u"d.mm.yyyy,h:nn", u"ddd d mmm, h:nn", u"",
};
constexpr QStringView kClockUnknown = u"??:??";
constexpr qsizetype kClockWidth = 16;

constexpr std::array<QStringView, 12> kMonthNames = {
    u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze", u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru",
};
// Sunday first.
constexpr std::array<QStringView, 7> kDayNames = {u"N", u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So"};

template <std::size_t N>
QString entry(const std::array<QStringView, N>& table, int index, QStringView fallback)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N) return fallback.toString();
    return table[static_cast<std::size_t>(index)].toString();
}

QString joined(QStringView head, const QString& tail)
{
    QString text = head.toString();
    text += tail;
    return text;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString zoneTypeName(int code)
{
    if (code < kFirstCounterZone) return entry(kZoneTypesLow, code, kInvalidZoneType);
    if (code < kFirstMiddleZone) return joined(kCounterZone, QString::number(code - (kFirstCounterZone - 1)));
    if (code < kFirstBlockingZone) return entry(kZoneTypesMiddle, code - kFirstMiddleZone, kInvalidZoneType);
    if (code < kFirstHighZone) return joined(kBlockingZone, QString::number(code - (kFirstBlockingZone - 1)));
    return entry(kZoneTypesHigh, code - kFirstHighZone, kInvalidZoneType);
}

} // namespace

QString panelModelName(int type)
{
    if (type < 0 || static_cast<std::size_t>(type) >= kModelSizes.size()) return kUnknownModel.toString();
    return joined(kModelName, kModelSizes[static_cast<std::size_t>(type)].toString());
}

QString zoneTypeText(int code, bool withNumber)
{
    const QString name = zoneTypeName(code);
    return withNumber ? QString::number(code) + QStringLiteral(": ") + name : name;
}

QString userTypeText(int code)
{
    return entry(kUserTypes, code, kUnknownUserType);
}

QString troubleText(int group, int number)
{
    if (group >= 0 && static_cast<std::size_t>(group) < kTroubleBits.size())
        return entry(kTroubleBits[static_cast<std::size_t>(group)], number, kUnknownTrouble);
    const int board = group - static_cast<int>(kTroubleBits.size());
    if (board >= 0 && static_cast<std::size_t>(board) < kSynopticTroubles.size())
        return joined(kSynopticTroubles[static_cast<std::size_t>(board)], QString::number(number));
    return kUnknownTrouble.toString();
}

QStringView clockPattern(int format)
{
    if (format < 0 || static_cast<std::size_t>(format) >= kClockPatterns.size()) return {};
    return kClockPatterns[static_cast<std::size_t>(format)];
}

QString formatClock(QStringView pattern, const QDateTime& dateTime)
{
    if (!dateTime.isValid()) return kClockUnknown.toString();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar letter = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == letter)
            ++run;
        // A letter takes at most as many repeats as its longest form; the rest starts a new field.
        qsizetype used = run;
        switch (letter.unicode()) {
        case u'h':
            used = qMin<qsizetype>(run, 2);
            out += used == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case u'n':
            used = qMin<qsizetype>(run, 2);
            out += used == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u's':
            used = qMin<qsizetype>(run, 2);
            out += used == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u'd':
            used = qMin<qsizetype>(run, 3);
            if (used == 3)
                out += kDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
            else
                out += used == 1 ? QString::number(date.day()) : twoDigits(date.day());
            break;
        case u'm':
            used = qMin<qsizetype>(run, 3);
            if (used == 3)
                out += kMonthNames[static_cast<std::size_t>(date.month() - 1)];
            else
                out += used == 1 ? QString::number(date.month()) : twoDigits(date.month());
            break;
        case u'y':
            used = qMin<qsizetype>(run, 4);
            if (used <= 2)
                out += twoDigits((date.year() % 100 + 100) % 100);
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
            break;
        default:
            used = 1;
            out += pattern[i];
            break;
        }
        i += used;
    }
    return out;
}

QString clockText(int format, const QDateTime& dateTime)
{
    return formatClock(clockPattern(format), dateTime).rightJustified(kClockWidth, u' ');
}

} // namespace tolvex
