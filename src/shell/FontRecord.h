#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// The 272-byte font record: the default font of map texts (setting "Font") and the fonts stored
// with map shapes.
//   0    1 (+3 zero)  character set code
//   4    4            colour, 0x00BBGGRR
//   8    4            size in points (signed)
//   12   256          face name, length byte + up to 255 characters in code page 1250
//   268  1 (+3 zero)  style bits
struct FontRecord
{
    static constexpr std::size_t kSize = 272;
    static constexpr std::size_t kMaxFaceBytes = 255;

    enum StyleBit : std::uint8_t
    {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        StrikeOut = 8,
    };

    std::uint8_t charset = 0;
    std::uint32_t color = 0; // 0x00BBGGRR
    std::int32_t size = 0;
    QString face;
    std::uint8_t style = 0;

    bool operator==(const FontRecord&) const = default;

    // The face name is cut to 255 bytes.
    std::array<std::uint8_t, kSize> encode() const;
    static FontRecord decode(std::span<const std::uint8_t, kSize> bytes);
};

} // namespace tolvex
