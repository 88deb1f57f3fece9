#pragma once

#include "FakeLinkPort.h"
#include "ModemFrame.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvex::test {

// An "rd" answer of the modem link as the panel sends it: the head with the block word, the 32
// data bytes, their XOR and sum (either made wrong by the given amount), the envelope check and
// the end byte, scrambled with the seed.
inline std::vector<std::uint8_t> modemReadFrame(std::uint16_t word, std::span<const std::uint8_t, 32> data,
                                                const ScramblerTable& scrambler, std::uint8_t seed = 0x5A,
                                                int xorError = 0, int sumError = 0)
{
    std::vector<std::uint8_t> f(46, 0);
    f[0] = 0x01;
    f[1] = 0x01;
    f[2] = 'r';
    f[3] = 'd';
    f[5] = static_cast<std::uint8_t>(word >> 8);
    f[6] = static_cast<std::uint8_t>(word & 0xFF);
    std::uint8_t x = 0;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        f[10 + i] = data[i];
        x ^= data[i];
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    f[42] = static_cast<std::uint8_t>(x + xorError);
    f[43] = static_cast<std::uint8_t>(sum + sumError);
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < 44; ++i)
        check ^= f[i];
    f[44] = check;
    f[45] = 0xFF;
    scramble(f, seed, scrambler);
    return f;
}

// The block words of the "RD" requests the port has written so far, in order.
inline std::vector<std::uint16_t> modemRequestWords(const FakeLinkPort& port, const ScramblerTable& scrambler)
{
    std::vector<std::uint16_t> words;
    for (const auto& w : port.writes) {
        std::vector<std::uint8_t> frame = w.bytes;
        if (frame.size() != 12 || frame[2] != 'R' || frame[3] != 'D') continue;
        unscramble(frame, scrambler);
        words.push_back(static_cast<std::uint16_t>((frame[5] << 8) | frame[6]));
    }
    return words;
}

} // namespace tolvex::test
