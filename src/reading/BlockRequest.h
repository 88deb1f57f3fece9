#pragma once

#include "LinkMessage.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvex {

// Where an image block lies in the panel's memory. The 24 and 32 address their memory directly
// (bank 0); the 64 and 128 keep blocks 0-1023 in bank 1 and blocks 1024-2047 in bank 2, each
// bank numbered from block 0.
struct BlockAddress
{
    std::uint8_t bank = 0;
    std::uint16_t block = 0; // within the bank

    // The address the panel is asked for, within the bank.
    std::uint16_t address() const { return static_cast<std::uint16_t>(block * 32u); }
    // The image block it stands for.
    std::size_t imageBlock() const { return block + (bank == 2 ? 1024u : 0u); }
    friend bool operator==(const BlockAddress&, const BlockAddress&) = default;
};

BlockAddress blockAddressOf(std::size_t imageBlock, bool largePanel);

// The 9-byte block request of the keypad and TCP/IP links: "U", the operator's four code bytes,
// the address (low byte first, bit 15 set for banks 1 and 2), the bank and the 8-bit sum of the
// eight bytes before it.
using UserCodeBytes = std::array<std::uint8_t, 4>;
inline constexpr std::uint8_t kBlockRequestCommand = 'U';
LinkMessage buildBlockRequest(const UserCodeBytes& code, BlockAddress where);

// The block word of the modem link's "RD" request and "rd" answer: count code in bits 15-14,
// bank in bits 13-10, the block within the bank in bits 9-0. Requests always ask for one block
// (count code 0).
struct ModemBlockWord
{
    std::uint8_t countCode = 0;
    std::uint8_t bank = 0;
    std::uint16_t block = 0;
    friend bool operator==(const ModemBlockWord&, const ModemBlockWord&) = default;
};
std::uint16_t modemBlockWord(BlockAddress where);
ModemBlockWord decodeModemBlockWord(std::uint8_t high, std::uint8_t low);

// The diagnostics line of a request: "RD:     " + address + "   NS=" + bank + " ?".
QString blockRequestLogLine(BlockAddress where);

} // namespace tolvex
