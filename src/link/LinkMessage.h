#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// One message exchanged with the panel: the command byte followed by its body. A message is at
// most 255 bytes; it lives in a fixed 256-byte buffer, so building or receiving one never
// allocates. Received messages of the extended framing carry the keypad's status byte after the
// body. Bytes past the message's size read as 0, so a handler that reads the whole length its
// command should have cannot pick up bytes of an earlier message.
class LinkMessage
{
public:
    static constexpr std::size_t kMaxSize = 255;

    LinkMessage() = default;
    explicit LinkMessage(std::uint8_t command);
    LinkMessage(std::uint8_t command, std::span<const std::uint8_t> body);
    static LinkMessage fromBytes(std::span<const std::uint8_t> bytes);

    // Bytes beyond the 255th are not stored and the message is marked overflowed; the frame
    // builders refuse an overflowed message, so a payload that ran over is never sent cut short.
    void append(std::uint8_t byte);
    void append(std::span<const std::uint8_t> bytes);

    std::uint8_t command() const { return data_[0]; }
    void setCommand(std::uint8_t command);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool overflowed() const { return overflow_; }

    // Command and body (and the status byte of an extended-framing message).
    std::span<const std::uint8_t> bytes() const { return {data_.data(), size_}; }
    // The bytes after the command byte.
    std::span<const std::uint8_t> body() const { return bytes().subspan(size_ > 0 ? 1 : 0); }
    // Byte i of the message, counting the command as 0; 0 past the end.
    std::uint8_t byte(std::size_t i) const { return i < size_ && i < data_.size() ? data_[i] : 0; }

    friend bool operator==(const LinkMessage& a, const LinkMessage& b);

private:
    std::array<std::uint8_t, kMaxSize + 1> data_{};
    std::uint16_t size_ = 0;
    bool overflow_ = false;
};

} // namespace tolvex
