/*
 * Moves bytes through a fixed ring: append advances only the write position and consume only the
 * read position, so unread bytes stay put while they are scanned.
 */
#include "KeypadRing.h"

#include <algorithm>

namespace tolvex {

std::size_t KeypadRing::append(std::span<const std::uint8_t> bytes)
{
    // With 500 bytes pending, a 20-byte append stores 11.
    const std::size_t n = std::min(bytes.size(), room());
    std::size_t at = writePos_;
    for (std::size_t i = 0; i < n; ++i) {
        data_[at] = bytes[i];
        at = (at + 1) % kSize;
    }
    writePos_ = static_cast<std::uint16_t>(at);
    return n;
}

void KeypadRing::consume(std::size_t n)
{
    // Without this limit the read position could pass the write position and old bytes would count
    // as pending.
    n = std::min(n, pending());
    readPos_ = static_cast<std::uint16_t>((readPos_ + n) % kSize);
}

void KeypadRing::clear()
{
    data_.fill(0);
    readPos_ = 0;
    writePos_ = 0;
}

std::vector<std::uint8_t> KeypadRing::unread() const
{
    std::vector<std::uint8_t> out;
    const std::size_t n = pending();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(data_[(readPos_ + i) % kSize]);
    return out;
}

} // namespace tolvex
