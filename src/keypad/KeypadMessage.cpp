/*
 * Builds the keypad's outgoing message, cutting input beyond kMaxLength bytes, and converts it for
 * the link.
 */
#include "KeypadMessage.h"

#include <algorithm>

namespace tolvex {

KeypadMessage::KeypadMessage(std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes) {
        if (length_ == kMaxLength) break;
        bytes_[length_++] = b;
    }
}

KeypadMessage KeypadMessage::fromBytes(std::span<const std::uint8_t> bytes)
{
    KeypadMessage m;
    m.length_ = std::min(bytes.size(), kMaxLength);
    std::copy_n(bytes.begin(), m.length_, m.bytes_.begin());
    return m;
}

LinkMessage KeypadMessage::toLinkMessage() const
{
    // An empty message has no command byte, and subspan(1) needs at least one byte.
    if (length_ == 0) return {};
    return LinkMessage(bytes_[0], bytes().subspan(1));
}

} // namespace tolvex
