#include "PanelCode.h"

namespace tolvex {

std::array<std::uint8_t, 4> packedUserCode(QStringView digits)
{
    std::array<std::uint8_t, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const qsizetype at = qsizetype(2 * i);
        if (at >= digits.size()) break;
        const auto nibble = [&](qsizetype k) -> std::uint8_t {
            if (k >= digits.size() || !digits[k].isDigit()) return 0xF;
            return static_cast<std::uint8_t>(digits[k].digitValue());
        };
        out[i] = static_cast<std::uint8_t>(~((nibble(at) << 4) | nibble(at + 1)));
    }
    return out;
}

QString digitsOfPackedCode(std::span<const std::uint8_t> bytes)
{
    QString digits;
    for (const std::uint8_t b : bytes) {
        if (b == 0) break;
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
