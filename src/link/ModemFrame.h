#pragma once

#include "ProtocolConfig.h"

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tolvex {

// A frame of the dial-up modem link:
//   0x01 0x01, two-letter tag, seed, count N, code, three identifier bytes, N data bytes,
//   XOR check, 0xFF.
// Bytes 5 up to the last data byte travel scrambled with the table the panel shares. The program
// builds frames of at most 255 bytes (the session's send slot); received frames stay in the
// modem receive buffer and are worked on through spans.
struct ModemFrame
{
    static constexpr std::size_t kMaxSize = 255;
    static constexpr std::size_t kEnvelope = 12; // every byte but the data
    static constexpr std::size_t kMaxData = kMaxSize - kEnvelope;

    std::array<std::uint8_t, kMaxSize> buffer{};
    std::size_t size = 0;

    std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
    std::span<std::uint8_t> bytes() { return {buffer.data(), size}; }
    bool empty() const { return size == 0; }
};

// Builds a request with seed 0, sets its XOR check and scrambles it with `seed` (the caller gives
// the low 8 bits of the millisecond clock, TimerService::nowMs()). `identifierText` is the
// workstation's identifier as 10 hexadecimal digits; characters 5-6, 7-8 and 9-10 give the three
// identifier bytes (a pair that is missing or not hexadecimal gives what hexValue makes of it,
// 0 when nothing). The result is empty for a tag that is not two characters and for more than
// 243 data bytes: the frame would not fit the send slot, and a carried message cut short would be
// taken by the panel as another message.
ModemFrame buildModemFrame(std::string_view tag, std::uint8_t code, std::span<const std::uint8_t> data,
                           QStringView identifierText, std::uint8_t seed, const ScramblerTable& table);

// The 12-byte "RD" block request: bytes 5 (high) and 6 (low) carry the block word.
ModemFrame buildModemBlockRequest(std::uint16_t word, QStringView identifierText, std::uint8_t seed,
                                  const ScramblerTable& table);

// Scrambles a built frame (seed 0, check set) in place: writes the seed into byte 4, scrambles
// bytes 5 to T - 3 and XORs the check byte with the seed, so the unscrambled frame still checks.
// Frames shorter than 9 bytes are left as they are.
void scramble(std::span<std::uint8_t> frame, std::uint8_t seed, const ScramblerTable& table);

// Undoes scramble on bytes 5 to T - 3 with the seed found in byte 4; the seed and check bytes
// stay as they are. Frames shorter than 9 bytes are left as they are.
void unscramble(std::span<std::uint8_t> frame, const ScramblerTable& table);

// True when the XOR of bytes 0 to T - 2 of an unscrambled frame is 0. A span shorter than the
// 12-byte envelope holds no frame and fails.
bool modemXorOk(std::span<const std::uint8_t> frame);

// What the first 12 bytes of a received frame tell before the rest has arrived.
struct ModemHeader
{
    std::array<char, 2> tag{};
    std::uint8_t count = 0;
    std::uint8_t code = 0;
};

// Unscrambles a copy of the first 12 bytes as a frame of 11 bytes, which clears bytes 5 to 8 (the
// keystream depends only on the seed and the offset). Empty when fewer than 12 bytes are given.
std::optional<ModemHeader> peekModemHeader(std::span<const std::uint8_t> frameStart,
                                           const ScramblerTable& table);

// Total length of an "ol" answer: count + 12; for count 0 the length implied by the code;
// empty for count 255, an answer the program does not take. `panelTypeCode` is 0 to 3 (Altrina
// 24, 32, 64, 128), `zoneCount` the panel's number of zones.
std::optional<std::size_t> olAnswerLength(std::uint8_t count, std::uint8_t code, QStringView firmwareVersion,
                                          int panelTypeCode, int zoneCount);

} // namespace tolvex
