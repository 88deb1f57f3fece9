#pragma once

#include "ProtocolConfig.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tolvex {

// Bytes 5 to 9 of a modem frame: in the answers of the online exchange and the block reads the
// count (or the block word's high byte), the code (or its low byte) and the last three bytes of
// the workstation's identifier; in the frames of the call's dialogue a five-byte identifier.
using ModemFrameHead = std::array<std::uint8_t, 5>;

// A frame as the panel sends it: 0x01 0x01, the two-letter tag, the seed, the head, the body,
// the XOR of every byte before it, 0xFF - scrambled with the table the workstation shares, with
// the seed given (the panel's millisecond tick).
QByteArray panelModemFrame(std::string_view tag, const ModemFrameHead& head,
                           std::span<const std::uint8_t> body, std::uint8_t seed,
                           const ScramblerTable& table);

// A checked request of the workstation, unscrambled.
struct ModemRequest
{
    std::array<char, 2> tag{};
    ModemFrameHead head{};
    std::vector<std::uint8_t> data; // the message an "OL" request carries

    bool is(std::string_view t) const { return t.size() == 2 && tag[0] == t[0] && tag[1] == t[1]; }
};

// Finds the workstation's requests ("ST", "SP", "ZW", "OL", "RD") in the bytes from the line.
// Everything else - noise, the modem commands that reach the line, a frame whose tag the panel
// does not take, an "OL" longer than any the workstation builds - is passed over a byte at a
// time. A frame whose check fails is reported and skipped. At most kCapacity bytes are held: a
// frame start that never completes cannot hold the reader.
class ModemRequestReader
{
public:
    static constexpr std::size_t kCapacity = 1024;

    struct Found
    {
        bool checked = false; // false: a request whose check failed (its tag is in request.tag)
        ModemRequest request;
    };

    explicit ModemRequestReader(const ScramblerTable& table) : table_(table) {}

    std::vector<Found> feed(std::span<const std::uint8_t> bytes);
    void clear() { held_.clear(); }
    std::size_t held() const { return held_.size(); }

private:
    void drop(std::size_t n);

    ScramblerTable table_;
    std::vector<std::uint8_t> held_;
};

} // namespace tolvex
