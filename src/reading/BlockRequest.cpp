/*
 * Translates image block numbers into the panel's bank and block and packs them for the two kinds
 * of request, the nine-byte message and the 16-bit modem word.
 */
#include "BlockRequest.h"

#include "ByteText.h"

namespace tolvex {

// Image block 1030 of a large panel becomes block 6 of bank 2. Numbers above 2047 wrap, so 2050
// counts as 2.
BlockAddress blockAddressOf(std::size_t imageBlock, bool largePanel)
{
    const auto block = static_cast<std::uint16_t>(imageBlock & 0x7FF);
    if (!largePanel) return {0, block};
    if (block < 1024) return {1, block};
    return {2, static_cast<std::uint16_t>(block - 1024)};
}

LinkMessage buildBlockRequest(const UserCodeBytes& code, BlockAddress where)
{
    std::uint16_t address = where.address();
    // Bit 15 is free in these banks, whose last block, 1023, starts at 0x7FE0. Block 6 of bank 2
    // goes out as C0 80 02.
    if (where.bank == 1 || where.bank == 2) address |= 0x8000;
    LinkMessage message(kBlockRequestCommand);
    message.append(code);
    message.append(static_cast<std::uint8_t>(address & 0xFF));
    message.append(static_cast<std::uint8_t>(address >> 8));
    message.append(where.bank);
    std::uint8_t sum = 0;
    for (const std::uint8_t b : message.bytes())
        sum = static_cast<std::uint8_t>(sum + b);
    message.append(sum);
    return message;
}

std::uint16_t modemBlockWord(BlockAddress where)
{
    return static_cast<std::uint16_t>(((where.bank & 0x0F) << 10) | (where.block & 0x3FF));
}

ModemBlockWord decodeModemBlockWord(std::uint8_t high, std::uint8_t low)
{
    return {static_cast<std::uint8_t>(high >> 6), static_cast<std::uint8_t>((high >> 2) & 0x0F),
            static_cast<std::uint16_t>(((high & 0x03) << 8) | low)};
}

QString blockRequestLogLine(BlockAddress where)
{
    return QStringLiteral("RD:     ") + hexText(where.address()) + QStringLiteral("   ") + QStringLiteral("NS=") +
           QString::number(where.bank) + QStringLiteral(" ?");
}

} // namespace tolvex
