/*
 * Turns bytes into readable text and typed hexadecimal back into numbers, and searches and trims
 * buffers and strings. The functions keep no state between calls. Both dumps build their digits
 * through one shared helper, while parsing classifies each character on its own. The position a
 * search returns can go straight into the front removal, which then leaves the match at the start
 * of the buffer.
 */
#include "ByteText.h"

#include <algorithm>
#include <cstring>

namespace tolvex {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void appendHexByte(QString& out, std::uint8_t b)
{
    out += QLatin1Char(kDigits[b >> 4]);
    out += QLatin1Char(kDigits[b & 0x0F]);
}

} // namespace

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

QString hexText(std::uint64_t value)
{
    QString text = QString::number(value, 16).toUpper();
    if (text.size() % 2 != 0) text.prepend(QLatin1Char('0'));
    return text;
}

std::uint32_t hexValue(QStringView text)
{
    std::uint32_t value = 0;
    int digits = 0;
    for (const QChar c : text) {
        const int d = hexDigitValue(c);
        if (d < 0) continue;
        // Leading zeros count as digits too, so "00000001" gives 0. Seven digits fill at most 28
        // bits, so the multiplication below cannot overflow.
        if (++digits > 7) return 0;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

std::size_t findPattern(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> buffer,
                        std::size_t count)
{
    const auto searched = buffer.first(std::min(count, buffer.size()));
    if (pattern.empty() || pattern.size() > searched.size()) return 0;
    const auto it = std::search(searched.begin(), searched.end(), pattern.begin(), pattern.end());
    if (it == searched.end()) return 0;
    // The added 1 keeps a match at the very start (1) distinct from no match (0).
    return static_cast<std::size_t>(it - searched.begin()) + 1;
}

std::size_t dropFront(std::span<std::uint8_t> buffer, std::size_t position, std::size_t count)
{
    count = std::min(count, buffer.size());
    if (position <= 1) return count;
    const std::size_t dropped = position - 1;
    // Must precede the subtraction, which is unsigned and would wrap round. With count 5, position
    // 3 drops 2 and keeps 3; position 6 returns 0.
    if (dropped >= count) return 0;
    const std::size_t kept = count - dropped;
    // The two ranges can overlap, which memcpy does not allow.
    std::memmove(buffer.data(), buffer.data() + dropped, kept);
    return kept;
}

int bcdValue(std::uint8_t b)
{
    const int hi = b >> 4;
    const int lo = b & 0x0F;
    // 0x26 gives 2 * 10 + 6 = 26; 0x2A gives -1.
    return hi > 9 || lo > 9 ? -1 : hi * 10 + lo;
}

QString hexDump(std::span<const std::uint8_t> bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (const std::uint8_t b : bytes) {
        appendHexByte(out, b);
        out += QLatin1Char(' ');
    }
    return out;
}

QString printableDump(std::span<const std::uint8_t> bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const std::uint8_t b : bytes) {
        if (b >= 0x20 && b <= 0x7E) {
            out += QLatin1Char(static_cast<char>(b));
        } else {
            out += QLatin1Char('[');
            appendHexByte(out, b);
            out += QLatin1Char(']');
        }
    }
    return out;
}

QString padRight(QStringView text, qsizetype width)
{
    QString out = text.toString();
    if (out.size() < width) out += QString(width - out.size(), QLatin1Char(' '));
    return out;
}

QString trimRight(QStringView text)
{
    qsizetype end = text.size();
    // Only blanks are cut, so a trailing tab stays; a text of blanks alone becomes empty.
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.first(end).toString();
}

} // namespace tolvex
