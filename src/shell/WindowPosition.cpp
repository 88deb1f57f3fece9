/*
 * Converts window placements to and from fixed-size byte arrays, field by field at fixed offsets,
 * so struct layout never matters. Page and grid records begin with the plain 16-byte record,
 * produced and read by WindowPosition's own encode and decode.
 */
#include "WindowPosition.h"

#include "LittleEndian.h"

#include <algorithm>

namespace tolvex {

namespace {

void put(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value)
{
    // The cast keeps the two's complement bits: -8 becomes 0xFFFFFFF8, which get() turns back into
    // -8.
    le::write32(bytes, offset, static_cast<std::uint32_t>(value));
}

std::int32_t get(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(le::read32(bytes, offset));
}

} // namespace

WindowPosition WindowPosition::fromRect(const QRect& rect)
{
    // Width and height, not right() and bottom(): QRect's right() is left + width - 1.
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

std::array<std::uint8_t, WindowPosition::kSize> WindowPosition::encode() const
{
    std::array<std::uint8_t, kSize> bytes{};
    put(bytes, 0, left);
    put(bytes, 4, top);
    put(bytes, 8, width);
    put(bytes, 12, height);
    return bytes;
}

WindowPosition WindowPosition::decode(std::span<const std::uint8_t, kSize> bytes)
{
    // Sixteen zero bytes give a record whose isEmpty() is true.
    return {get(bytes, 0), get(bytes, 4), get(bytes, 8), get(bytes, 12)};
}

std::array<std::uint8_t, PagePosition::kSize> PagePosition::encode() const
{
    std::array<std::uint8_t, kSize> bytes{};
    const auto plain = window.encode();
    std::copy(plain.begin(), plain.end(), bytes.begin());
    put(bytes, WindowPosition::kSize, page);
    return bytes;
}

PagePosition PagePosition::decode(std::span<const std::uint8_t, kSize> bytes)
{
    // first<16>() yields the fixed-extent span that decode demands at compile time.
    return {WindowPosition::decode(bytes.first<WindowPosition::kSize>()), get(bytes, WindowPosition::kSize)};
}

std::array<std::uint8_t, GridPosition::kSize> GridPosition::encode() const
{
    std::array<std::uint8_t, kSize> bytes{};
    const auto plain = window.encode();
    std::copy(plain.begin(), plain.end(), bytes.begin());
    // Column 0 lands at byte 16, column 31 at 78, ending exactly at kSize; change kColumnCount and
    // kSize together.
    for (std::size_t i = 0; i < kColumnCount; ++i)
        le::write16(bytes, WindowPosition::kSize + 2 * i, columns[i]);
    return bytes;
}

GridPosition GridPosition::decode(std::span<const std::uint8_t, kSize> bytes)
{
    GridPosition position;
    position.window = WindowPosition::decode(bytes.first<WindowPosition::kSize>());
    for (std::size_t i = 0; i < kColumnCount; ++i)
        position.columns[i] = le::read16(bytes, WindowPosition::kSize + 2 * i);
    return position;
}

} // namespace tolvex
