/*
 * Keeps a record's set of created users as single bits: user n is bit (n - 1) mod 8 of byte (n -
 * 1) div 8, so user 10 is bit 1 of byte 1. A number outside 1..240 reads as false and changes
 * nothing.
 */
#include "UserRecord.h"

namespace tolvex {

bool UserRecord::hasChild(int user) const
{
    if (user < 1 || user > kMaxUsers) return false;
    const int i = user - 1;
    return (children[static_cast<std::size_t>(i / 8)] >> (i % 8) & 1) != 0;
}

void UserRecord::setChild(int user, bool on)
{
    if (user < 1 || user > kMaxUsers) return;
    const int i = user - 1;
    auto& byte = children[static_cast<std::size_t>(i / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

} // namespace tolvex
