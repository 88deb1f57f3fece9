/*
 * Builds messages in a fixed buffer; the constructors and fromBytes go through append, which alone
 * enforces the size limit and sets the overflow mark.
 */
#include "LinkMessage.h"

#include <algorithm>
#include <cstring>

namespace tolvex {

LinkMessage::LinkMessage(std::uint8_t command)
{
    append(command);
}

LinkMessage::LinkMessage(std::uint8_t command, std::span<const std::uint8_t> body)
{
    append(command);
    append(body);
}

LinkMessage LinkMessage::fromBytes(std::span<const std::uint8_t> bytes)
{
    LinkMessage m;
    m.append(bytes);
    return m;
}

void LinkMessage::append(std::uint8_t byte)
{
    if (size_ >= kMaxSize) {
        overflow_ = true;
        return;
    }
    data_[size_++] = byte;
}

void LinkMessage::append(std::span<const std::uint8_t> bytes)
{
    // At size 250, ten more bytes store five and mark the overflow.
    const std::size_t room = kMaxSize - size_;
    if (bytes.size() > room) overflow_ = true;
    const std::size_t taken = std::min(room, bytes.size());
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (taken > 0) std::memcpy(data_.data() + size_, bytes.data(), taken);
    size_ = static_cast<std::uint16_t>(size_ + taken);
}

void LinkMessage::setCommand(std::uint8_t command)
{
    // An empty message grows to one byte so that the command counts.
    if (size_ == 0) size_ = 1;
    data_[0] = command;
}

bool operator==(const LinkMessage& a, const LinkMessage& b)
{
    // A cut message differs from a complete one with the same 255 bytes.
    return a.overflow_ == b.overflow_ && std::ranges::equal(a.bytes(), b.bytes());
}

} // namespace tolvex
