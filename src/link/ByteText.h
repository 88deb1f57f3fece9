#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// Small byte and text helpers shared by the frame code and the payload builders. Hexadecimal is
// always upper case, two digits per byte, the way the diagnostics log and the settings show it.

// Upper-case hexadecimal, most significant digit first, with one leading "0" when the digit count
// is odd: 0 gives "00", 0x1A5 gives "01A5".
QString hexText(std::uint64_t value);

// Reads what the operator typed as hexadecimal: every character other than 0-9, A-F, a-f is
// dropped first; an empty rest gives 0, and so does a rest of more than 7 digits (a value the
// fields that use it could not hold).
std::uint32_t hexValue(QStringView text);
// The value of one hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(QChar c);

// The 1-based position of the first occurrence of pattern within the first count bytes of
// buffer (count is cut to the buffer's size), 0 when it does not occur or the pattern is empty.
std::size_t findPattern(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> buffer,
                        std::size_t count);

// Removes the first position - 1 bytes of the count bytes held in buffer, shifting the rest down,
// and returns the new count. A position beyond the count empties the buffer; position 0 or 1
// removes nothing. A count larger than the buffer is taken as the buffer's size.
[[nodiscard]] std::size_t dropFront(std::span<std::uint8_t> buffer, std::size_t position, std::size_t count);

// The value of a packed BCD byte (0x26 is 26); -1 when a nibble is not a decimal digit.
int bcdValue(std::uint8_t b);

// Each byte as two hexadecimal digits followed by one blank: "FF 99 ".
QString hexDump(std::span<const std::uint8_t> bytes);

// Printable ASCII (0x20 to 0x7E) as it is, every other byte as "[" + hexText + "]", so modem
// answers and AT dialogue can be read in the log with their control bytes visible.
QString printableDump(std::span<const std::uint8_t> bytes);

// Appends blanks up to width characters; a longer text is returned unchanged.
QString padRight(QStringView text, qsizetype width);

// Removes trailing blanks (the padding of the panel's fixed-width name fields).
QString trimRight(QStringView text);

} // namespace tolvex
