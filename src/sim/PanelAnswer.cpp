/*
 * Builds the panel's short result answers and handles the check byte at the end of a message,
 * either a sum or an XOR over the bytes before it.
 */
#include "PanelAnswer.h"

#include <array>

namespace tolvex {

namespace {
constexpr std::uint8_t kResult3 = 110;
constexpr std::uint8_t kResult2 = 111;
} // namespace

LinkMessage resultAnswer(std::uint8_t command, std::uint8_t result)
{
    return LinkMessage(kResult2, std::array<std::uint8_t, 2>{command, result});
}

LinkMessage userResultAnswer(std::uint8_t command, std::uint8_t result, std::uint8_t user)
{
    return LinkMessage(kResult3, std::array<std::uint8_t, 3>{command, result, user});
}

void appendSum(LinkMessage& message)
{
    std::uint8_t sum = 0;
    // The cast keeps the sum modulo 256 at each step: bytes 200 and 100 give 44.
    for (const std::uint8_t b : message.bytes())
        sum = static_cast<std::uint8_t>(sum + b);
    message.append(sum);
}

bool sumMatches(const LinkMessage& message)
{
    // A check byte needs at least one byte before it; this also keeps first() and back() off an
    // empty message.
    if (message.size() < 2) return false;
    std::uint8_t sum = 0;
    for (const std::uint8_t b : message.bytes().first(message.size() - 1))
        sum = static_cast<std::uint8_t>(sum + b);
    return sum == message.bytes().back();
}

bool xorMatches(const LinkMessage& message)
{
    if (message.size() < 2) return false;
    std::uint8_t x = 0;
    for (const std::uint8_t b : message.bytes().first(message.size() - 1))
        x ^= b;
    return x == message.bytes().back();
}

} // namespace tolvex
