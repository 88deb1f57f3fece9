/*
 * Reads numbers and dates from text, formats bit tables as number lists and searches string lists.
 * The functions are independent and keep no state. Input that cannot be used is answered with an
 * ordinary value such as 0 or an invalid date, not with an exception.
 */
#include "TextHelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace tolvex {

int textToNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The cap is one above INT_MAX so that -2147483648 still comes out exactly; a positive
        // value is brought down to INT_MAX by the clamp below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // keeps the sum from overflowing
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

QDate textToDate(QStringView text)
{
    // A part that is missing or not numeric becomes 0, which the range test below rejects; text
    // that is too short therefore gives an invalid date.
    const auto number = [](QStringView part) {
        bool ok = false;
        const int value = part.toString().toInt(&ok);
        return ok ? value : 0;
    };
    if (text.isEmpty()) return {};
    const QChar first = text[0];
    const bool twoDigitDay = first >= QLatin1Char('0') && first <= QLatin1Char('3');
    const int day = number(twoDigitDay ? text.mid(0, 2) : text.mid(1, 1));
    const int month = number(text.mid(3, 2));
    const int year = number(text.mid(6, 4));
    if (day <= 0 || month <= 0 || year <= 0 || !QDate::isValid(year, month, day)) return {};
    return QDate(year, month, day);
}

QString bitListText(std::span<const std::uint8_t> bits, int firstNumber)
{
    QString text;
    const std::size_t items = bits.size() * 8;
    const auto isSet = [&bits](std::size_t k) { return (bits[k / 8] >> (k % 8) & 1) != 0; };
    std::size_t k = 0;
    while (k < items) {
        if (!isSet(k)) {
            ++k;
            continue;
        }
        // Extends the run to its last set bit. Byte 0x17 with firstNumber 1 has bits 0 to 2 and 4
        // set: the first run ends at 2 and gives "1÷3,", the next gives "5,".
        std::size_t last = k;
        while (last + 1 < items && isSet(last + 1))
            ++last;
        text += QString::number(firstNumber + static_cast<long long>(k));
        if (last > k)
            text += QStringLiteral("÷") + QString::number(firstNumber + static_cast<long long>(last));
        text += QLatin1Char(',');
        k = last + 1;
    }
    if (text.isEmpty()) return QStringLiteral("-");
    text.back() = QLatin1Char(' ');
    return text;
}

int findTextInList(const QStringList& list, QStringView text)
{
    // Searching from the end makes the last of several equal entries win.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (QStringView(list[i]).compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return 0;
}

QString fileTitle(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace tolvex
