#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace tolvex::cp1250 {

// The panel, its memory image and every data file keep texts in code page 1250. This is the
// program's one conversion between those bytes and its Unicode strings. The byte table is
// built once by the C library's iconv; the five byte values that code page 1250 leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the control characters of the same number,
// as Windows does, so every byte survives a round trip.

QChar toUnicode(std::uint8_t byte);
QString decode(std::span<const std::uint8_t> bytes);
QString decode(const QByteArray& bytes);

// A character that code page 1250 cannot hold becomes '?'.
std::uint8_t fromUnicode(QChar ch);
QByteArray encode(QStringView text);

} // namespace tolvex::cp1250

namespace tolvex::cp1251 {

// Code page 1251, the Cyrillic one: the texts of the event-text library's Russian and Ukrainian
// editions. Built alike; a character it cannot hold becomes '?'.
QString decode(std::span<const std::uint8_t> bytes);
QByteArray encode(QStringView text);

} // namespace tolvex::cp1251
