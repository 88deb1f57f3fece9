#pragma once

#include "LinkMessage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace tolvex {

// The keypad's one outgoing message: up to 11 bytes (the command byte first) waiting for the next
// keypad poll, or for the next online request on the modem link. A new message replaces one that
// was not sent yet, so the keypad never sends a stale key after a newer one.
class KeypadMessage
{
public:
    static constexpr std::size_t kMaxLength = 11;

    KeypadMessage() = default;
    KeypadMessage(std::initializer_list<std::uint8_t> bytes);
    // The first kMaxLength bytes; an empty span gives an empty message.
    static KeypadMessage fromBytes(std::span<const std::uint8_t> bytes);

    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), length_}; }
    // The message as the link session sends it.
    LinkMessage toLinkMessage() const;

    friend bool operator==(const KeypadMessage& a, const KeypadMessage& b)
    {
        return a.length_ == b.length_ && std::equal(a.bytes_.begin(), a.bytes_.begin() + a.length_,
                                                    b.bytes_.begin());
    }

private:
    std::array<std::uint8_t, kMaxLength> bytes_{};
    std::size_t length_ = 0;
};

} // namespace tolvex
