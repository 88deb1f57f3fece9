/*
 * Turns the panel's numeric codes into display texts and expands clock patterns into a time line.
 * The fixed texts lie in constant tables; a code is range-checked, used as an index, and texts
 * marked for translation then pass through panelText(). Zone types first go through
 * zoneTypeName(), which splits the code range into five blocks, two of them built from a common
 * text plus a number. A clock format becomes a pattern in clockPattern(), formatClock() expands
 * it, and clockText() pads the result. Nothing is remembered between calls.
 */
#include "PanelTexts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <array>
#include <cstddef>

namespace tolvex {
namespace {

constexpr QStringView kModelName = u"Altrina";
// Indexed by the panel type, so the order must follow kAltrina24 to kAltrina128. Only the digits
// stand here, because panelModelName() puts kModelName in front.
constexpr std::array<QStringView, 4> kModelSizes = {u"24", u"32", u"64", u"128"};
constexpr QStringView kUnknownModel = u"????";

// Zone types 0..15; 16..31 are the counter zones "Licznikowa L1".."L16".
constexpr std::array<const char*, 16> kZoneTypesLow = {
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wejścia/Wyjścia"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wejściowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Opóźniona z syg."),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Opóźniona wewn."),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Obwodowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Zwykła"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wyjściowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Cicha/Głośna"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Zewnętrzna"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h sabotażowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h wibracyjna"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h bankomatowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Napadowa głośna"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Napadowa cicha"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Med. - przycisk"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Med. - pilot"),
};
// The first codes of the blocks also serve as the ends of the blocks before them: zoneTypeName()
// tests them in rising order, so moving one changes two blocks.
constexpr int kFirstCounterZone = 16;
constexpr const char* kCounterZone = QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Licznikowa L");

// Zone types 32..63; 64..79 are the blocking zones of groups 1..16.
constexpr int kFirstMiddleZone = 32;
// The index is the code minus 32, so code 47 is entry 15, "rezerwa (206)". Reserved codes keep an
// entry, because removing one would shift every name after it to the wrong code.
constexpr std::array<const char*, 32> kZoneTypesMiddle = {
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pożarowa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-cz.dymu"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-COMBUST."),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-cz.wody"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-cz.temp."),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-przycisk"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-DUCT"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h poż.-cz.płom."),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h zabezp.ob.PPOż"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h cz.ciśn.wody"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h cz.ciśn. CO2"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h cz. zaworu"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h cz.poz.wody"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h zał. pomp"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h awaria pomp"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "rezerwa (206)"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-ogólna"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-czujnik gazu"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-zamarzanie"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-utrata ogrzewania"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-wyciek wody"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-zabezpieczenie (nie włamaniowe)"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-niskie ciśnienie gazu w butli"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-zbyt wysoka temperatura"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "24h pom.-zbyt niska temperatura"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Techn.-kontrola drzwi"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Techn.-przycisk drzwi"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Techn.-awaria AC"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Techn.-awaria AKU"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Techn.-awaria GSM"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "rezerwa"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "rezerwa"),
};
constexpr int kFirstBlockingZone = 64;
// The group number is appended directly, without a space: code 70 becomes "Blokująca-gr.:7".
constexpr const char* kBlockingZone = QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Blokująca-gr.:");

// Zone types 80..84; every higher code is invalid.
constexpr int kFirstHighZone = 80;
// The upper limit of valid zone types comes from this array's size, which entry() checks. A sixth
// name would make code 85 valid with no change in zoneTypeName().
constexpr std::array<const char*, 5> kZoneTypesHigh = {
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Zał. czuwanie"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wył.czuwanie"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Zał/wył czuwanie"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Kasująca alarm"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wartownicza"),
};
constexpr const char* kInvalidZoneType = QT_TRANSLATE_NOOP("tolvex::PanelTexts", "błędna wartość");

// Indexed by the user type code, 0 to 10. The size is written out, so an entry left out by mistake
// would still compile and leave a null pointer at the end of the table; change the size and the
// entries together.
constexpr std::array<const char*, 11> kUserTypes = {
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "normalny"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "jednorazowy"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "na czas, odnawialny"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "na czas, nieodnawialny"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "duress"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "ster. wyjściami \"mono\" stref"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "ster. wyjściami \"bi\" stref"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "włącza blokadę czasową stref"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "odblokowuje dostęp do bankomatu"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "wartownik"),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "schematowy"),
};
constexpr const char* kUnknownUserType = "????";

// Trouble groups 0..2, eight bits each, in bit order. The texts are the panel maker's, spelling
// included.
constexpr std::array<std::array<const char*, 8>, 3> kTroubleBits = {{
    {
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wyjście OUT1 - przeciążenie lub brak obciążenia."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wyjście OUT2 - przeciążenie lub brak obciążenia."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wyjście OUT3 - przeciążenie lub brak obciążenia."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Wyjście OUT4 - przeciążenie lub brak obciążenia."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Awaria zasilania manipulatorów LCD."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Awaria zasilania ekspanderów."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Nienaładowany akumulator płyty głównej."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak zasilania sieciowego płyty głównej."),
    },
    {
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Awaria magistrali ekspanderów 1."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Awaria magistrali ekspanderów 2."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Awaria magistrali manipulatorów LCD."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Utrata zegara."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak sygnału gotowości na RS-232."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak akumulatora płyty głównej"),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak łączności z modemem zewnętrznym."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Błąd inicjowania modemu zawnętrznego."),
    },
    {
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Tel. - brak napięcia na linii."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Tel. - sygnał przerywany po podniesieniu słuchawki."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Tel. - brak sygnał po podniesieniu słuchawki."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Stacja monitorująca 1 - błąd komunikacji."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Stacja monitorująca 2 - błąd komunikacji."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Błąd pamięci EEPROM systemu."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Błąd pamięci RAM systemu."),
        QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Restart płyty głównej"),
    },
}};
// Groups 3..5: troubles of a synoptic board, followed by the board's number.
constexpr std::array<const char*, 3> kSynopticTroubles = {
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak zasilania AC tabl. synoptycznej "),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Nienaładowany akumulator tabl. synoptycznej "),
    QT_TRANSLATE_NOOP("tolvex::PanelTexts", "Brak akumulatora tabl. synoptycznej "),
};
constexpr const char* kUnknownTrouble = "???";

// Indexed by the clock format. With a four-digit year the patterns fill at most the 16 characters
// of kClockWidth: "d.mm.yyyy,h:nn" gives "31.12.2024,23:59", exactly 16, which leaves no room for
// a space after the comma. The last, empty entry is format 7.
constexpr std::array<QStringView, 8> kClockPatterns = {
    u"h:nn",          u"h:nn:ss",        u"d mmm yy, h:nn",  u"d mmm, h:nn:ss",
    u"d.mm.yy, h:nn", u"d.mm.yyyy,h:nn", u"ddd d mmm, h:nn", u"",
};
constexpr QStringView kClockUnknown = u"??:??";
constexpr qsizetype kClockWidth = 16;

// Indexed by month minus 1. These names and the day names are not marked for translation and stay
// Polish under any installed translator. Longer names would push some clock patterns past 16
// characters.
constexpr std::array<QStringView, 12> kMonthNames = {
    u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze", u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru",
};
// Sunday first.
constexpr std::array<QStringView, 7> kDayNames = {u"N", u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So"};

// The names are marked for the translator and translated each time one is asked for.
QString panelText(const char* text)
{
    return QCoreApplication::translate("tolvex::PanelTexts", text);
}

// The table's length is deduced as N, so the range check follows each table by itself. The
// fallback is used for a negative index as well as for one past the end.
template <std::size_t N>
QString entry(const std::array<const char*, N>& table, int index, const char* fallback)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N) return panelText(fallback);
    return panelText(table[static_cast<std::size_t>(index)]);
}

// Appends a number or size to a text without a separator; a text that needs a space before the
// number carries it at its own end, as those in kSynopticTroubles do.
QString joined(QStringView head, const QString& tail)
{
    QString text = head.toString();
    text += tail;
    return text;
}

QString twoDigits(int value)
{
    // Pads 7 to "07". A value that already has two or more digits is not cut.
    return QString::number(value).rightJustified(2, u'0');
}

QString zoneTypeName(int code)
{
    // Negative codes also take this branch, and entry() turns them into the invalid-type text.
    if (code < kFirstCounterZone) return entry(kZoneTypesLow, code, kInvalidZoneType);
    // Counter zones are numbered from 1, hence the subtraction of 15: code 16 gives "Licznikowa
    // L1" and code 31 "Licznikowa L16".
    if (code < kFirstMiddleZone)
        return joined(panelText(kCounterZone), QString::number(code - (kFirstCounterZone - 1)));
    if (code < kFirstBlockingZone) return entry(kZoneTypesMiddle, code - kFirstMiddleZone, kInvalidZoneType);
    if (code < kFirstHighZone)
        return joined(panelText(kBlockingZone), QString::number(code - (kFirstBlockingZone - 1)));
    // Codes from 85 up reach this line too; their index is 5 or more, so entry() answers with the
    // invalid-type text.
    return entry(kZoneTypesHigh, code - kFirstHighZone, kInvalidZoneType);
}

} // namespace

QString panelModelName(int type)
{
    // The index must be checked here because kModelSizes holds string views and cannot go through
    // entry().
    if (type < 0 || static_cast<std::size_t>(type) >= kModelSizes.size()) return kUnknownModel.toString();
    return joined(kModelName, kModelSizes[static_cast<std::size_t>(type)].toString());
}

QString zoneTypeText(int code, bool withNumber)
{
    // The number is put in front even when the code is invalid, so code 200 still shows which
    // value was read: "200: błędna wartość".
    const QString name = zoneTypeName(code);
    return withNumber ? QString::number(code) + QStringLiteral(": ") + name : name;
}

QString userTypeText(int code)
{
    return entry(kUserTypes, code, kUnknownUserType);
}

QString troubleText(int group, int number)
{
    // In groups 0 to 2 the number is a bit position, and entry() rejects anything outside 0 to 7.
    if (group >= 0 && static_cast<std::size_t>(group) < kTroubleBits.size())
        return entry(kTroubleBits[static_cast<std::size_t>(group)], number, kUnknownTrouble);
    // Groups after the bit tables count from 0 again: group 4 becomes index 1, so with number 2
    // the text is "Nienaładowany akumulator tabl. synoptycznej 2". Here the number is the board's
    // and is shown as given, without a range check. Adding a fourth bit table would move the
    // synoptic groups up by one.
    const int board = group - static_cast<int>(kTroubleBits.size());
    if (board >= 0 && static_cast<std::size_t>(board) < kSynopticTroubles.size())
        return joined(panelText(kSynopticTroubles[static_cast<std::size_t>(board)]), QString::number(number));
    return QString::fromLatin1(kUnknownTrouble);
}

// The returned view points into a string literal, so it stays valid for the whole run of the
// program and may be stored.
QStringView clockPattern(int format)
{
    if (format < 0 || static_cast<std::size_t>(format) >= kClockPatterns.size()) return {};
    return kClockPatterns[static_cast<std::size_t>(format)];
}

QString formatClock(QStringView pattern, const QDateTime& dateTime)
{
    // Checked before anything else, because an invalid date has no month or weekday that could
    // index the name tables below.
    if (!dateTime.isValid()) return kClockUnknown.toString();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        // Letters are compared in lower case, so "HH:NN" works like "hh:nn".
        const QChar letter = pattern[i].toLower();
        qsizetype run = 1;
        // Measures how many times the same letter follows itself; the cases below decide how much
        // of that run they consume.
        while (i + run < pattern.size() && pattern[i + run].toLower() == letter)
            ++run;
        // A letter takes at most as many repeats as its longest form; the rest starts a new field.
        qsizetype used = run;
        switch (letter.unicode()) {
        case u'h':
            // A run longer than two is split: "hhh" at nine o'clock gives "09" from the first two
            // letters and "9" from the third.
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
            // QDate counts Monday as 1 and Sunday as 7; the remainder by 7 turns Sunday into 0,
            // the first entry of kDayNames, and leaves the other days as they are.
            if (used == 3)
                out += kDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
            else
                out += used == 1 ? QString::number(date.day()) : twoDigits(date.day());
            break;
        case u'm':
            used = qMin<qsizetype>(run, 3);
            // QDate months run from 1 to 12, the table from 0 to 11.
            if (used == 3)
                out += kMonthNames[static_cast<std::size_t>(date.month() - 1)];
            else
                out += used == 1 ? QString::number(date.month()) : twoDigits(date.month());
            break;
        case u'y':
            used = qMin<qsizetype>(run, 4);
            // One or two letters give the last two digits, three or four the full year. Adding 100
            // before the second remainder keeps the result in 0 to 99 for years before 1 as well:
            // -5 gives 95, not a negative number.
            if (used <= 2)
                out += twoDigits((date.year() % 100 + 100) % 100);
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
            break;
        default:
            used = 1;
            // Copies the character from the pattern itself rather than the lower-cased letter, so
            // its case survives. Only one is consumed; a run of equal characters is copied over
            // several passes.
            out += pattern[i];
            break;
        }
        // Each case sets used to at least 1, which guarantees that the loop moves forward and
        // ends.
        i += used;
    }
    return out;
}

QString clockText(int format, const QDateTime& dateTime)
{
    // An empty pattern with a valid date-time yields 16 spaces, which overwrite an earlier clock
    // of that width. Padding never shortens a longer text.
    return formatClock(clockPattern(format), dateTime).rightJustified(kClockWidth, u' ');
}

} // namespace tolvex
