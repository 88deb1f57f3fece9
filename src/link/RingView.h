#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tolvex::detail {

// The bytes of the session's ring buffer from one position on, addressed by offset from that
// position; the offset wraps past the end of the ring. Offsets stay below `count`, which the
// scanners keep at or below the ring's size, so every index lands inside the ring.
template <typename Byte> class RingView
{
public:
    RingView(std::span<Byte> ring, std::size_t start, std::size_t count)
        : ring_(ring), start_(start), count_(count)
    {
    }

    std::size_t count() const { return count_; }

    Byte& operator[](std::size_t offset) const
    {
        std::size_t i = start_ + offset;
        if (i >= ring_.size()) i -= ring_.size();
        return ring_[i];
    }

    // Calls fn with the one or two contiguous pieces of the ring that hold offsets [from, to),
    // in order, and with the offset of each piece's first byte.
    template <typename Fn> void forPieces(std::size_t from, std::size_t to, Fn&& fn) const
    {
        if (from >= to) return;
        std::size_t at = start_ + from;
        if (at >= ring_.size()) at -= ring_.size();
        const std::size_t length = to - from;
        const std::size_t first = std::min(length, ring_.size() - at);
        fn(ring_.subspan(at, first), from);
        if (first < length) fn(ring_.first(length - first), from + first);
    }

    // 8-bit sum of the bytes at offsets [from, to).
    std::uint8_t sum(std::size_t from, std::size_t to) const
    {
        unsigned s = 0;
        forPieces(from, to, [&s](std::span<Byte> piece, std::size_t) {
            for (const std::uint8_t b : piece)
                s += b;
        });
        return static_cast<std::uint8_t>(s);
    }

    // Copies the bytes at offsets [from, to) to out, which must have room for them.
    void copy(std::size_t from, std::size_t to, std::uint8_t* out) const
    {
        forPieces(from, to, [&out](std::span<Byte> piece, std::size_t) {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        });
    }

private:
    std::span<Byte> ring_;
    std::size_t start_;
    std::size_t count_;
};

} // namespace tolvex::detail
