#pragma once

#include "LinkMessage.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tolvex::test {

// Requests as the workstation builds them, with the demo users' codes written out by hand.
using Code4 = std::array<std::uint8_t, 4>;
inline constexpr Code4 kServiceCode{0xED, 0xCB, 0xA0, 0x00}; // 12345
inline constexpr Code4 kAdminCode{0xEE, 0xEE, 0x00, 0x00};   // 1111
inline constexpr Code4 kAnnaCode{0xDD, 0xDD, 0x00, 0x00};    // 2222
inline constexpr Code4 kPiotrCode{0xCC, 0xCC, 0x00, 0x00};   // 3333
inline constexpr Code4 kUnknownCode{0x98, 0x76, 0x00, 0x00}; // 6789

// Command, the operator's code, further bytes, then the 8-bit sum.
inline LinkMessage summed(std::uint8_t command, const Code4& code, std::initializer_list<std::uint8_t> rest)
{
    LinkMessage m(command);
    m.append(code);
    for (const std::uint8_t b : rest)
        m.append(b);
    std::uint8_t sum = 0;
    for (const std::uint8_t b : m.bytes())
        sum = static_cast<std::uint8_t>(sum + b);
    m.append(sum);
    return m;
}

inline LinkMessage blockRequest(const Code4& code, std::uint8_t bank, std::uint16_t address)
{
    return summed('U', code, {std::uint8_t(address & 0xFF), std::uint8_t(address >> 8), bank});
}

// A control command: code, 8 code bytes (digits padded with 0xA nibbles), masks, the XOR.
inline LinkMessage controlCommand(std::uint8_t command, std::initializer_list<std::uint8_t> codeBytes,
                                  const std::vector<std::uint8_t>& rest)
{
    LinkMessage m(command);
    for (const std::uint8_t b : codeBytes)
        m.append(b);
    while (m.size() < 9)
        m.append(0xAA);
    for (const std::uint8_t b : rest)
        m.append(b);
    std::uint8_t x = 0;
    for (const std::uint8_t b : m.bytes())
        x ^= b;
    m.append(x);
    return m;
}

} // namespace tolvex::test
