#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tolvex {

// The receive buffer of the modem link: the modem's text answers and the panel's ModemFrames,
// held linearly from the front (frames are found by searching, not by position). 65,536 bytes.
class ModemReceiveBuffer
{
public:
    static constexpr std::size_t kCapacity = 65536;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    ModemReceiveBuffer() : data_(kCapacity, 0) {}

    std::size_t count() const { return count_; }
    std::size_t room() const { return kCapacity - count_; }
    std::span<const std::uint8_t> bytes() const { return {data_.data(), count_}; }
    std::span<std::uint8_t> bytes() { return {data_.data(), count_}; }

    // Adds bytes behind those held. When they do not fit, the oldest held bytes are dropped
    // first: a buffer that filled up holds no frame the handlers could still take (they drop
    // what they take), and the newest bytes are the ones the next frame is in. Returns the
    // number of bytes dropped.
    std::size_t append(std::span<const std::uint8_t> bytes);
    void dropFront(std::size_t n);
    void clear() { count_ = 0; }

    // Offset of the first occurrence of pattern among the held bytes, npos when absent.
    std::size_t find(std::span<const std::uint8_t> pattern) const;
    std::size_t find(std::string_view pattern) const;
    bool contains(std::string_view pattern) const { return find(pattern) != npos; }

    // Moves the front to a frame start: 0x01 0x01 followed by a tag letter a panel answer can
    // begin with (h, i, n, o, r, s, w, z). Bytes before a start are dropped; without any
    // 0x01 0x01 only the last 3 bytes are kept (the start may be arriving split). True when
    // the buffer then begins with such a start and holds at least 5 bytes.
    bool alignOnFrameStart();

private:
    std::vector<std::uint8_t> data_;
    std::size_t count_ = 0;
};

} // namespace tolvex
