/*
 * Reads the decimal digits back out of the two byte forms of a user code, high nibble first,
 * stopping at the first filler.
 */
#include "PanelCode.h"

namespace tolvex {

QString digitsOfPackedCode(std::span<const std::uint8_t> bytes)
{
    QString digits;
    for (const std::uint8_t b : bytes) {
        if (b == 0) break;
        // Bytes 0xED 0xC0 complement to 0x12 0x3F: digits 1, 2, 3, then F ends the code.
        const auto plain = static_cast<std::uint8_t>(~b);
        for (const int nibble : {plain >> 4, plain & 0xF}) {
            if (nibble > 9) return digits;
            digits.append(QChar(u'0' + nibble));
        }
    }
    return digits;
}

QString digitsOfCommandCode(std::span<const std::uint8_t> bytes)
{
    QString digits;
    for (const std::uint8_t b : bytes)
        for (const int nibble : {b >> 4, b & 0xF}) {
            if (nibble > 9) return digits;
            digits.append(QChar(u'0' + nibble));
        }
    return digits;
}

} // namespace tolvex
