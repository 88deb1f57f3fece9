#pragma once

#include "FakeLinkPort.h"
#include "ModemFrame.h"
#include "ProtocolConfig.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes textBytes(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// A 12-byte frame of the modem dialogue as the panel sends it: 0x01 0x01, the tag, the seed,
// five identifier bytes, the check and the end, scrambled.
inline Bytes dialogueFrame(const char* tag, const std::array<std::uint8_t, 5>& id, std::uint8_t seed = 0x37,
                           bool damaged = false)
{
    std::array<std::uint8_t, ModemFrame::kEnvelope> f{0x01, 0x01, std::uint8_t(tag[0]), std::uint8_t(tag[1])};
    for (std::size_t i = 0; i < 5; ++i)
        f[5 + i] = id[i];
    for (std::size_t i = 0; i < 10; ++i)
        f[10] ^= f[i];
    if (damaged) f[10] ^= 0x40;
    f[11] = 0xFF;
    scramble(f, seed, ProtocolConfig::defaults().scrambler);
    return Bytes(f.begin(), f.end());
}

// The dialogue frame in a write, unscrambled; empty when the write is no 12-byte frame.
inline Bytes unscrambledFrame(const Bytes& written)
{
    if (written.size() != ModemFrame::kEnvelope || written[0] != 0x01 || written[1] != 0x01) return {};
    Bytes f = written;
    unscramble(f, ProtocolConfig::defaults().scrambler);
    return f;
}

inline std::string tagOf(const Bytes& frame)
{
    return frame.size() >= 4 ? std::string{char(frame[2]), char(frame[3])} : std::string();
}

// The writes to the modem as text, frames as their tag in brackets ("[ST]").
inline std::vector<std::string> writtenTexts(const FakeLinkPort& port, std::size_t from = 0)
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < port.writes.size(); ++i) {
        const Bytes& w = port.writes[i].bytes;
        if (w.size() >= 4 && w[0] == 0x01 && w[1] == 0x01)
            out.push_back("[" + tagOf(w) + "]");
        else
            out.emplace_back(w.begin(), w.end());
    }
    return out;
}

} // namespace tolvex::test
