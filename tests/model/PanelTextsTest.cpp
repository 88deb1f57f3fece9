/*
 * Checks the functions that turn panel codes into Polish display texts and a date and time into
 * the 16-character clock line of a keypad. The code-to-text functions take plain integers and
 * answer an unknown or negative code with a fixed placeholder, so callers need not check the range
 * first. `clockText` chooses one of seven patterns and pads on the left with blanks, and
 * `formatClock` is the pattern formatter tested on its own. Nothing is shared between the tests
 * except the constant `kMorning`.
 */
#include "PanelTexts.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The text is UTF-16, so the Polish letters compare exactly once `QString::fromUtf16` has read
// them up to the terminating zero.
struct CodeText
{
    int code;
    const char16_t* text;
};

TEST(PanelTexts, ModelNames)
{
    const CodeText cases[] = {
        {0, u"Altrina24"}, {1, u"Altrina32"}, {2, u"Altrina64"}, {3, u"Altrina128"},
        {4, u"????"},      {255, u"????"},    {-1, u"????"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panelModelName(c.code), QString::fromUtf16(c.text)) << "type " << c.code;
}

// Two ranges compute a number into the text: codes 16 to 31 give L1 to L16 (code minus 15, so 25
// gives L10), and 64 to 79 give groups 1 to 16 (code minus 63). The cases sit on the edges of the
// ranges, where an off-by-one would show. Code 256 must not wrap to 0 and return the first text.
TEST(PanelTexts, ZoneTypesAtEveryRangeBoundary)
{
    const CodeText cases[] = {
        {0, u"Wejścia/Wyjścia"},
        {1, u"Wejściowa"},
        {7, u"Cicha/Głośna"},
        {15, u"Med. - pilot"},
        {16, u"Licznikowa L1"},
        {25, u"Licznikowa L10"},
        {31, u"Licznikowa L16"},
        {32, u"24h pożarowa"},
        {40, u"24h zabezp.ob.PPOż"},
        {47, u"rezerwa (206)"},
        {53, u"24h pom.-zabezpieczenie (nie włamaniowe)"},
        {61, u"Techn.-awaria GSM"},
        {62, u"rezerwa"},
        {63, u"rezerwa"},
        {64, u"Blokująca-gr.:1"},
        {79, u"Blokująca-gr.:16"},
        {80, u"Zał. czuwanie"},
        {84, u"Wartownicza"},
        {85, u"błędna wartość"},
        {255, u"błędna wartość"},
        {-1, u"błędna wartość"},
        {256, u"błędna wartość"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoneTypeText(c.code, false), QString::fromUtf16(c.text)) << "code " << c.code;
}

TEST(PanelTexts, ZoneTypeWithNumberLeadsWithTheDecimalCode)
{
    EXPECT_EQ(zoneTypeText(12, true), QStringLiteral("12: Napadowa głośna"));
    EXPECT_EQ(zoneTypeText(0, true), QStringLiteral("0: Wejścia/Wyjścia"));
    EXPECT_EQ(zoneTypeText(16, true), QStringLiteral("16: Licznikowa L1"));
    // The number is put in front even when the code has no text, so the user can still see which
    // value was stored.
    EXPECT_EQ(zoneTypeText(200, true), QStringLiteral("200: błędna wartość"));
}

TEST(PanelTexts, UserTypes)
{
    const CodeText cases[] = {
        {0, u"normalny"},
        {3, u"na czas, nieodnawialny"},
        {5, u"ster. wyjściami \"mono\" stref"},
        {6, u"ster. wyjściami \"bi\" stref"},
        {7, u"włącza blokadę czasową stref"},
        {10, u"schematowy"},
        {11, u"????"},
        {255, u"????"},
        {-1, u"????"},
    };
    // Code 10 is the last with a name; 11 already gives the placeholder.
    for (const auto& c : cases)
        EXPECT_EQ(userTypeText(c.code), QString::fromUtf16(c.text)) << "code " << c.code;
}

TEST(PanelTexts, TroubleTexts)
{
    struct Case
    {
        int group, number;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 0, u"Wyjście OUT1 - przeciążenie lub brak obciążenia."},
        {0, 4, u"Awaria zasilania manipulatorów LCD."},
        {0, 7, u"Brak zasilania sieciowego płyty głównej."},
        {1, 0, u"Awaria magistrali ekspanderów 1."},
        // The panel maker's texts are kept as they are: no full stop, misspellings.
        {1, 5, u"Brak akumulatora płyty głównej"},
        {1, 7, u"Błąd inicjowania modemu zawnętrznego."},
        {2, 2, u"Tel. - brak sygnał po podniesieniu słuchawki."},
        {2, 7, u"Restart płyty głównej"},
        {0, 8, u"???"},
        {2, 8, u"???"},
        {1, -1, u"???"},
        {3, 1, u"Brak zasilania AC tabl. synoptycznej 1"},
        {4, 12, u"Nienaładowany akumulator tabl. synoptycznej 12"},
        {5, 0, u"Brak akumulatora tabl. synoptycznej 0"},
        {6, 0, u"???"},
        {-1, 0, u"???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(troubleText(c.group, c.number), QString::fromUtf16(c.text))
            << "group " << c.group << " number " << c.number;
}

// Wednesday 7 October 2026, 9:05:03: single-digit day and hour show whether padding is right.
const QDateTime kMorning(QDate(2026, 10, 7), QTime(9, 5, 3));

TEST(ClockText, EveryFormat)
{
    struct Case
    {
        int format;
        const char16_t* text;
    };
    // Each text is exactly 16 characters, aligned right: "9:05" has 4, so 12 blanks precede it.
    // Formats outside 0 to 6 give 16 blanks, not an empty string, so the display line is still
    // overwritten in full.
    const Case cases[] = {
        {0, u"            9:05"},  {1, u"         9:05:03"}, {2, u"  7 paź 26, 9:05"},
        {3, u"  7 paź, 9:05:03"},  {4, u"   7.10.26, 9:05"}, {5, u"  7.10.2026,9:05"},
        {6, u"  Śr 7 paź, 9:05"},  {7, u"                "}, {8, u"                "},
        {-1, u"                "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.format, kMorning), QString::fromUtf16(c.text)) << "format " << c.format;
}

TEST(ClockText, FullWidthTextsAreNotCut)
{
    // Two-digit day, month and hour fill the 16 places completely: "31.12.2026" is 10, the comma 1
    // and "23:59" 5. No padding is left, and a longer pattern would not fit.
    const QDateTime lateNight(QDate(2026, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(clockText(5, lateNight), QStringLiteral("31.12.2026,23:59"));
    EXPECT_EQ(clockText(3, lateNight), QStringLiteral("31 gru, 23:59:59"));
    EXPECT_EQ(clockText(6, lateNight), QStringLiteral("Cz 31 gru, 23:59"));
}

TEST(ClockText, DayNamesStartOnSundayAndMonthNamesOnJanuary)
{
    // 4 January 2026 is a Sunday. QDate numbers Monday as 1 and Sunday as 7, so names that start
    // on Sunday need 7 to wrap round to the first entry; the Monday and Saturday cases guard the
    // two ends of the rest.
    EXPECT_EQ(clockText(6, QDateTime(QDate(2026, 1, 4), QTime(0, 0))), QStringLiteral("   N 4 sty, 0:00"));
    EXPECT_EQ(clockText(6, QDateTime(QDate(2026, 1, 5), QTime(0, 0))), QStringLiteral("  Pn 5 sty, 0:00"));
    EXPECT_EQ(clockText(6, QDateTime(QDate(2026, 5, 2), QTime(0, 0))), QStringLiteral("  So 2 maj, 0:00"));
}

TEST(ClockText, InvalidTimeShowsQuestionMarks)
{
    EXPECT_EQ(clockText(0, QDateTime()), QStringLiteral("           ??:??"));
    // Month 13 makes the QDate invalid and with it the whole QDateTime, even though the time is
    // fine. The question marks then replace the text of format 6 as well, date part included.
    EXPECT_EQ(clockText(6, QDateTime(QDate(2026, 13, 1), QTime(9, 5))), QStringLiteral("           ??:??"));
}

TEST(FormatClock, TwoDigitFormsAndLiteralCharacters)
{
    // In these patterns `nn` is the minute and `mm` the month, unlike Qt's own format strings,
    // where `mm` means minutes. Characters that are not pattern letters, such as colons, slashes
    // and blanks, are copied through.
    EXPECT_EQ(formatClock(u"hh:nn:ss dd/mm/yyyy", QDateTime(QDate(2003, 2, 1), QTime(7, 8, 9))),
              QStringLiteral("07:08:09 01/02/2003"));
    EXPECT_EQ(formatClock(u"yy", QDateTime(QDate(2005, 1, 1), QTime(0, 0))), QStringLiteral("05"));
    // A single letter gives the number without a leading zero; doubling it pads to two digits.
    EXPECT_EQ(formatClock(u"m", QDateTime(QDate(2005, 3, 1), QTime(0, 0))), QStringLiteral("3"));
}

} // namespace
