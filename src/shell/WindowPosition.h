#pragma once

#include <QRect>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// A window's place as the settings keep it, under subkey "pos" with the window's name as value
// name. All numbers 32-bit little-endian signed; three record kinds:
//   plain      16 bytes  left, top, width, height
//   with page  20 bytes  ... then the index of the active tab page
//   with grid  80 bytes  ... then 32 unsigned 16-bit column widths of the window's grid
struct WindowPosition
{
    static constexpr std::size_t kSize = 16;

    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const WindowPosition&) const = default;

    // A record of four zeros stands for "nothing stored" (a missing value reads as zeros).
    bool isEmpty() const { return left == 0 && top == 0 && width == 0 && height == 0; }
    QRect rect() const { return QRect(left, top, width, height); }
    static WindowPosition fromRect(const QRect& rect);

    std::array<std::uint8_t, kSize> encode() const;
    static WindowPosition decode(std::span<const std::uint8_t, kSize> bytes);
};

struct PagePosition
{
    static constexpr std::size_t kSize = 20;

    WindowPosition window;
    std::int32_t page = 0;

    bool operator==(const PagePosition&) const = default;

    std::array<std::uint8_t, kSize> encode() const;
    static PagePosition decode(std::span<const std::uint8_t, kSize> bytes);
};

struct GridPosition
{
    static constexpr std::size_t kSize = 80;
    static constexpr std::size_t kColumnCount = 32;

    WindowPosition window;
    std::array<std::uint16_t, kColumnCount> columns{};

    bool operator==(const GridPosition&) const = default;

    std::array<std::uint8_t, kSize> encode() const;
    static GridPosition decode(std::span<const std::uint8_t, kSize> bytes);
};

} // namespace tolvex
