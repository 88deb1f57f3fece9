/*
 * Packs typed digits in pairs into four complemented bytes, the form in which codes are stored and
 * compared.
 */
#include "UserCode.h"

#include <algorithm>

namespace tolvex {

std::array<std::uint8_t, 4> encodeUserCode(QStringView text)
{
    std::array<std::uint8_t, 4> code{};
    const qsizetype digits = std::min<qsizetype>(text.size(), 2 * static_cast<qsizetype>(code.size()));
    auto digitAt = [&](qsizetype i) {
        const char16_t c = text[i].unicode();
        return (c >= u'0' && c <= u'9') ? static_cast<int>(c - u'0') : 0;
    };
    for (qsizetype i = 0; i < digits; i += 2) {
        const int high = digitAt(i);
        const int low = i + 1 < digits ? digitAt(i + 1) : 0xF;
        // "12345" packs to 0x12, 0x34, 0x5F and is stored as 0xED, 0xCB, 0xA0, 0x00.
        code[static_cast<std::size_t>(i / 2)] = static_cast<std::uint8_t>(~(high << 4 | low));
    }
    return code;
}

} // namespace tolvex
