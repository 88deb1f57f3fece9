#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvex {

// The receive ring of the keypad and TCP/IP links: 512 bytes with a write and a read position,
// both kept within the ring. Pending = (write - read) modulo 512, so at most 511 bytes can wait
// (equal positions mean empty). The scanners read it in place at the read position.
class KeypadRing
{
public:
    static constexpr std::size_t kSize = 512;
    static constexpr std::size_t kMaxPending = kSize - 1;

    std::size_t pending() const { return (writePos_ - readPos_) % kSize; }
    std::size_t room() const { return kMaxPending - pending(); }
    std::uint16_t readPos() const { return readPos_; }
    std::uint16_t writePos() const { return writePos_; }

    // Stores up to room() bytes at the write position; returns how many were stored. Never
    // overwrites an unread byte: what does not fit is the caller's to handle.
    std::size_t append(std::span<const std::uint8_t> bytes);
    // Drops up to n unread bytes at the read position (all that are pending at most).
    void consume(std::size_t n);
    // Empties the ring: contents zeroed, both positions 0.
    void clear();

    // The whole ring, for the scanners (the command-34 rule rewrites one byte in place).
    std::span<std::uint8_t> bytes() { return data_; }
    std::span<const std::uint8_t> bytes() const { return data_; }
    // The unread bytes, oldest first.
    std::vector<std::uint8_t> unread() const;

private:
    std::array<std::uint8_t, kSize> data_{};
    std::uint16_t readPos_ = 0;
    std::uint16_t writePos_ = 0;
};

} // namespace tolvex
