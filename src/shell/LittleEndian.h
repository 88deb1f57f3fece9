#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex::le {

// Little-endian fields of the program's fixed records (font record, window positions), read
// and written at offsets that the record layouts fix, so the spans are always large enough.

inline std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    const auto b = bytes.subspan(offset, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    const auto b = bytes.subspan(offset, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline void write32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    const auto b = bytes.subspan(offset, 4);
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void write16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    const auto b = bytes.subspan(offset, 2);
    b[0] = static_cast<std::uint8_t>(value);
    b[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace tolvex::le
