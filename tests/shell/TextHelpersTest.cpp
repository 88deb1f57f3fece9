/*
 * Pins down small text conversions by tables of input and expected result: bit tables to item
 * lists, fixed-position dates, leading numbers, list lookup and file titles. The functions share
 * no state, and the tests can run in any order. Much of the weight is on input that yields no
 * value, where the answer is "-", an invalid date or 0 and not an error.
 */
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace tolvex;

namespace {

// Builds a table with the lowest bit of the first byte standing for the item numbered first. Item
// 10 counted from 1 gives k = 9, so byte 1, bit 1. An item below first wraps to a huge index, and
// at() then throws instead of writing outside the table.
std::vector<std::uint8_t> bitsOf(std::initializer_list<int> items, std::size_t bytes, int first)
{
    std::vector<std::uint8_t> table(bytes, 0);
    for (const int item : items) {
        const auto k = static_cast<std::size_t>(item - first);
        table.at(k / 8) |= static_cast<std::uint8_t>(1u << (k % 8));
    }
    return table;
}

} // namespace

TEST(BitListText, NamesSetItemsWithRunsAndATrailingBlank)
{
    struct Case
    {
        std::initializer_list<int> items;
        std::size_t bytes;
        int first;
        const char16_t* expected;
    };
    // Two neighbours already form a run, as 6 and 7 show. The trailing blank follows a list of
    // items but not the "-" for none.
    const Case cases[] = {
        {{1, 2, 3, 5}, 4, 1, u"1÷3,5 "},
        {{}, 4, 1, u"-"},
        {{4}, 1, 1, u"4 "},
        {{6, 7}, 1, 1, u"6÷7 "},
        {{8, 9, 10, 32}, 4, 1, u"8÷10,32 "},      // a run across a byte boundary, the very last item
        {{0, 2, 3, 4, 5, 6, 7}, 1, 0, u"0,2÷7 "}, // numbering from 0
        {{1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, u"1÷8 "},
    };
    for (const Case& c : cases) {
        const auto bits = bitsOf(c.items, c.bytes, c.first);
        EXPECT_EQ(bitListText(bits, c.first), QString::fromUtf16(c.expected));
    }
    // An empty table reads the same as one with no bit set.
    EXPECT_EQ(bitListText({}, 1), QStringLiteral("-"));
}

TEST(TextToDate, ReadsFixedPositionsAndRefusesImpossibleDates)
{
    struct Case
    {
        const char16_t* text;
        QDate expected;
    };
    // Day, month and year are taken from offsets 0, 3 and 6. In "5.03.2024" offset 3 therefore
    // holds "3." and offset 6 only "024". A default QDate is invalid and stands for refusal.
    const Case cases[] = {
        {u"05.03.2024", QDate(2024, 3, 5)},
        {u" 5.03.2024", QDate(2024, 3, 5)},
        {u" 5.03.2024 12:30:45 Alarm wejście 3", QDate(2024, 3, 5)}, // an event line
        {u"31.12.1999", QDate(1999, 12, 31)},
        {u" 7-11-2025", QDate(2025, 11, 7)}, // the masked date field; separators are not checked
        {u"29.02.2024", QDate(2024, 2, 29)},
        {u"29.02.2023", QDate()},
        {u"31.04.2024", QDate()},
        {u"00.01.2024", QDate()},
        {u"12.13.2024", QDate()},
        {u"12.00.2024", QDate()},
        {u"12.01.0000", QDate()},
        {u"??.??.???? ", QDate()},
        {u"5.03.2024", QDate()}, // a bare one-digit day shifts every field
        {u"", QDate()},
        {u"1", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToDate(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(TextToNumber, TakesTheNumberAtTheStart)
{
    EXPECT_EQ(textToNumber(u"123abc"), 123);
    EXPECT_EQ(textToNumber(u"  -7 s"), -7);
    EXPECT_EQ(textToNumber(u"+15"), 15);
    EXPECT_EQ(textToNumber(u"abc12"), 0);
    EXPECT_EQ(textToNumber(u""), 0);
    EXPECT_EQ(textToNumber(u"-"), 0);
    // A number too large for int stops at the limit and does not wrap round.
    EXPECT_EQ(textToNumber(u"99999999999999999999"), INT_MAX);
    // The magnitude is one more than INT_MAX, so it fits only when the sign is taken into account.
    EXPECT_EQ(textToNumber(u"-2147483648"), INT_MIN);
}

TEST(FindTextInList, GivesTheLastEntryEqualIgnoringCaseOrZero)
{
    const QStringList list{QStringLiteral("Parter"), QStringLiteral("Piętro"), QStringLiteral("Garaż"),
                           QStringLiteral("PIĘTRO")};
    // Entries 1 and 3 both match when case is ignored; the later one wins.
    EXPECT_EQ(findTextInList(list, u"piętro"), 3);
    EXPECT_EQ(findTextInList(list, u"garaż"), 2);
    EXPECT_EQ(findTextInList(list, u"Piwnica"), 0);
    // "Not found" and "found first" give the same answer.
    EXPECT_EQ(findTextInList(list, u"parter"), 0);
    // An empty list gives 0 as well, so the result is not always a valid index.
    EXPECT_EQ(findTextInList({}, u"parter"), 0);
}

TEST(FileTitle, DropsFolderAndExtension)
{
    // The cut is at the last dot, so "v2" stays in the second title.
    EXPECT_EQ(fileTitle(QStringLiteral("/srv/Tolvex/System A/Std12.BMP")), QStringLiteral("Std12"));
    EXPECT_EQ(fileTitle(QStringLiteral("konfiguracja.v2.kfg")), QStringLiteral("konfiguracja.v2"));
    EXPECT_EQ(fileTitle(QStringLiteral("Biuro")), QStringLiteral("Biuro"));
}
