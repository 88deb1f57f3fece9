#pragma once

#include "LinkMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// A frame as the program writes it to the keypad's RS socket (and, unchanged, into the TCP/IP
// relay stream): 0xFF 0xFF, the message with every 0xFF followed by an inserted 0x00, the check
// (one sum byte in the basic framing, four bytes in the extended one, stuffed as well), then the
// end marker 0xFF 0xAA (basic) or 0xFF 0x99 (extended). The session's send slot holds at most
// 255 bytes, so no frame is longer.
struct KeypadFrame
{
    static constexpr std::size_t kMaxSize = 255;

    std::array<std::uint8_t, kMaxSize> buffer{};
    std::size_t size = 0;

    std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
    bool empty() const { return size == 0; }
};

// Frames a message for the keypad link. The result is empty (size 0) - nothing to send - for an
// empty or overflowed message and for one whose stuffed frame would exceed 255 bytes: the send
// slot has no room for it, and a cut frame would only earn a check failure at the keypad.
KeypadFrame buildKeypadFrame(const LinkMessage& message, bool extended);

// The four check bytes of the extended framing over the unstuffed message: W high, W low, A, B.
std::array<std::uint8_t, 4> extendedCheckBytes(std::span<const std::uint8_t> message);

} // namespace tolvex
