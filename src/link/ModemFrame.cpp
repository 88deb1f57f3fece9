/*
 * Builds, scrambles and checks the frames of the modem link, and works out how long an incoming
 * answer will be. A builder lays out the envelope with a zero seed, puts in the data, computes the
 * check over the clear bytes and only then scrambles. Reception goes the other way: a peek at the
 * first bytes gives tag, count and code, from which the total length of an answer can be derived;
 * the XOR test holds only on a frame already unscrambled. All functions work on their arguments
 * alone, so both directions need the same table.
 */
#include "ModemFrame.h"

#include "ByteText.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::size_t kSeedOffset = 4;
constexpr std::size_t kScrambledFrom = 5;
constexpr std::size_t kShortestScrambled = 9;
// Every offset whose key falls on these values in the 64-step cycle gets an extra twist.
constexpr unsigned kNibbleSwapKey = 54;
constexpr unsigned kRotateKey = 45;

std::uint8_t swapNibbles(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 4) | (b >> 4));
}

std::uint8_t rotateRight2(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b >> 2) | (b << 6));
}

std::uint8_t rotateLeft2(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 2) | (b >> 6));
}

std::uint8_t xorOf(std::span<const std::uint8_t> bytes)
{
    std::uint8_t x = 0;
    for (const std::uint8_t b : bytes)
        x ^= b;
    return x;
}

// Pairs start at offsets 4, 6 and 8, so "0123456789" supplies "45", "67" and "89"; the first four
// digits do not travel. Text that ends before the pair gives 0.
std::uint8_t identifierByte(QStringView text, qsizetype from)
{
    if (from >= text.size()) return 0;
    return static_cast<std::uint8_t>(hexValue(text.mid(from, 2)));
}

// The unscrambled envelope; the check byte and the end are added by finish().
ModemFrame startFrame(std::string_view tag, QStringView identifierText)
{
    ModemFrame frame;
    frame.buffer[0] = 0x01;
    frame.buffer[1] = 0x01;
    frame.buffer[2] = static_cast<std::uint8_t>(tag[0]);
    frame.buffer[3] = static_cast<std::uint8_t>(tag[1]);
    // The check is computed while this byte is 0; scramble() later writes the real seed and
    // corrects the check for it.
    frame.buffer[kSeedOffset] = 0;
    // Characters 5-6, 7-8 and 9-10 of the identifier text: its last three bytes.
    frame.buffer[7] = identifierByte(identifierText, 4);
    frame.buffer[8] = identifierByte(identifierText, 6);
    frame.buffer[9] = identifierByte(identifierText, 8);
    return frame;
}

void finish(ModemFrame& frame, std::size_t dataSize, std::uint8_t seed, const ScramblerTable& table)
{
    // With 3 data bytes the check lands at 13, the 0xFF at 14, and the size is 15. The check must
    // precede scrambling because it covers the clear bytes.
    const std::size_t checkAt = 10 + dataSize;
    frame.buffer[checkAt] = xorOf(std::span(frame.buffer.data(), checkAt));
    frame.buffer[checkAt + 1] = 0xFF;
    frame.size = checkAt + 2;
    scramble(frame.bytes(), seed, table);
}

} // namespace

ModemFrame buildModemFrame(std::string_view tag, std::uint8_t code, std::span<const std::uint8_t> data,
                           QStringView identifierText, std::uint8_t seed, const ScramblerTable& table)
{
    // At the limit of 243 data bytes the check falls on index 253 and the end byte on 254, the
    // last of the buffer.
    if (tag.size() != 2 || data.size() > ModemFrame::kMaxData) return {};
    ModemFrame frame = startFrame(tag, identifierText);
    frame.buffer[5] = static_cast<std::uint8_t>(data.size());
    frame.buffer[6] = code;
    std::ranges::copy(data, frame.buffer.begin() + 10);
    finish(frame, data.size(), seed, table);
    return frame;
}

ModemFrame buildModemBlockRequest(std::uint16_t word, QStringView identifierText, std::uint8_t seed,
                                  const ScramblerTable& table)
{
    ModemFrame frame = startFrame("RD", identifierText);
    frame.buffer[5] = static_cast<std::uint8_t>(word >> 8);
    frame.buffer[6] = static_cast<std::uint8_t>(word & 0xFF);
    finish(frame, 0, seed, table);
    return frame;
}

void scramble(std::span<std::uint8_t> frame, std::uint8_t seed, const ScramblerTable& table)
{
    const std::size_t total = frame.size();
    // Also keeps the unsigned total - 3 below from wrapping on a tiny span.
    if (total < kShortestScrambled) return;
    frame[kSeedOffset] = seed;
    for (std::size_t n = 0; kScrambledFrom + n <= total - 3; ++n) {
        // The key position runs on from the seed and wraps at 256: seed 250 at n = 10 uses table
        // entry 4. With seed 50, the byte at offset 9 (n = 4) has k = 54 and gets its nibbles
        // swapped.
        const unsigned k = (seed + n) % 256;
        const unsigned j = k % 64;
        std::uint8_t b = frame[kScrambledFrom + n];
        if (j == kNibbleSwapKey) b = swapNibbles(b);
        if (j == kRotateKey) b = rotateRight2(b);
        frame[kScrambledFrom + n] = static_cast<std::uint8_t>(b ^ table[k]);
    }
    // The seed now sits in byte 4, which the check covers; folding it into the check keeps the
    // XOR over the unscrambled frame at 0.
    frame[total - 2] ^= seed;
}

void unscramble(std::span<std::uint8_t> frame, const ScramblerTable& table)
{
    const std::size_t total = frame.size();
    if (total < kShortestScrambled) return;
    const std::uint8_t seed = frame[kSeedOffset];
    for (std::size_t n = 0; kScrambledFrom + n <= total - 3; ++n) {
        const unsigned k = (seed + n) % 256;
        const unsigned j = k % 64;
        // The XOR comes off first because scramble() applied it last; the twist is then reversed.
        // Swapping nibbles is its own inverse, while the right rotation needs a left one.
        auto b = static_cast<std::uint8_t>(frame[kScrambledFrom + n] ^ table[k]);
        if (j == kNibbleSwapKey) b = swapNibbles(b);
        if (j == kRotateKey) b = rotateLeft2(b);
        frame[kScrambledFrom + n] = b;
    }
}

bool modemXorOk(std::span<const std::uint8_t> frame)
{
    if (frame.size() < ModemFrame::kEnvelope) return false;
    // The closing 0xFF is left out; the seed in byte 4 counts, matched by the seed folded into the
    // check.
    return xorOf(frame.first(frame.size() - 1)) == 0;
}

std::optional<ModemHeader> peekModemHeader(std::span<const std::uint8_t> frameStart,
                                           const ScramblerTable& table)
{
    if (frameStart.size() < ModemFrame::kEnvelope) return std::nullopt;
    // Unscrambling twice would not restore the bytes, so the copy leaves the received ones ready
    // for the full pass.
    std::array<std::uint8_t, 11> head{};
    std::copy_n(frameStart.begin(), head.size(), head.begin());
    unscramble(head, table);
    ModemHeader header;
    header.tag = {static_cast<char>(head[2]), static_cast<char>(head[3])};
    header.count = head[5];
    header.code = head[6];
    return header;
}

std::optional<std::size_t> olAnswerLength(std::uint8_t count, std::uint8_t code, QStringView firmwareVersion,
                                          int panelTypeCode, int zoneCount)
{
    // Tested before the sum, which would otherwise give 267. An ordinary count of 5 gives 17.
    if (count == 255) return std::nullopt;
    if (count != 0) return std::size_t{count} + ModemFrame::kEnvelope;
    switch (code) {
    case 26:
        return 19;
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x83:
    case 0x8C:
        return 48;
    case 0x84:
    case 0x85:
        return 44;
    case 0x86:
        // Compared as text: "102" gives 48, "101" itself 47.
        return firmwareVersion.compare(u"101") > 0 ? 48 : 47;
    case 0x87:
        return 58;
    case 0x88:
        return 39;
    case 0x89:
        return 68;
    case 0x8A:
        return 76;
    case 0x8E:
        return panelTypeCode == 3 ? 212 : (panelTypeCode == 2 ? 155 : 90);
    case 0x8F:
        return 20;
    case 0x90:
        // One data byte per zone, so 64 zones give 76; a negative number would turn into a huge
        // size in the cast.
        return ModemFrame::kEnvelope + static_cast<std::size_t>(std::max(zoneCount, 0));
    default:
        return ModemFrame::kEnvelope;
    }
}

} // namespace tolvex
