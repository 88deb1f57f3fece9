/*
 * Packs a font into a fixed 272-byte record and unpacks it again; encode() and decode() share one
 * set of offsets, so a change to the layout has to reach both.
 */
#include "FontRecord.h"

#include "Cp1250.h"
#include "LittleEndian.h"

#include <algorithm>

namespace tolvex {

namespace {
constexpr std::size_t kCharsetOffset = 0;
constexpr std::size_t kColorOffset = 4;
constexpr std::size_t kSizeOffset = 8;
constexpr std::size_t kFaceOffset = 12;
constexpr std::size_t kFaceFieldSize = 256;
constexpr std::size_t kStyleOffset = 268;
} // namespace

std::array<std::uint8_t, FontRecord::kSize> FontRecord::encode() const
{
    // Zero-filling gives the gaps between the fields and the unused tail of the name a fixed
    // value.
    std::array<std::uint8_t, kSize> bytes{};
    bytes[kCharsetOffset] = charset;
    le::write32(bytes, kColorOffset, color);
    le::write32(bytes, kSizeOffset, static_cast<std::uint32_t>(size));
    // Cut after the conversion, since the limit counts bytes: a 300-byte name stores length 255
    // and ends at offset 267, just before the style byte.
    const QByteArray text = cp1250::encode(face).left(static_cast<qsizetype>(kMaxFaceBytes));
    bytes[kFaceOffset] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + kFaceOffset + 1);
    bytes[kStyleOffset] = style;
    return bytes;
}

FontRecord FontRecord::decode(std::span<const std::uint8_t, kSize> bytes)
{
    FontRecord font;
    font.charset = bytes[kCharsetOffset];
    font.color = le::read32(bytes, kColorOffset);
    font.size = static_cast<std::int32_t>(le::read32(bytes, kSizeOffset));
    // The length byte says at most 255, so the name never leaves its 256-byte field.
    const auto field = bytes.subspan(kFaceOffset, kFaceFieldSize);
    font.face = cp1250::decode(field.subspan(1, field[0]));
    font.style = bytes[kStyleOffset];
    return font;
}

} // namespace tolvex
