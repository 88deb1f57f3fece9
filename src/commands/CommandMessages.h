#pragma once

#include "LinkMessage.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace tolvex {

// Command codes of the operator's panel commands.
inline constexpr std::uint8_t kArmCommand = 0x70;        // "p" "Załącz czuwanie"
inline constexpr std::uint8_t kDisarmCommand = 0x71;     // "q" "Wyłącz czuwanie"
inline constexpr std::uint8_t kClearAlarmCommand = 0x72; // "r" "Skasuj alarm"
inline constexpr std::uint8_t kBypassCommand = 0x73;     // "s" "Zablokuj czujkę"
inline constexpr std::uint8_t kUnbypassCommand = 0x74;   // "t" "Odblokuj czujkę"

inline constexpr int kCommandPartitions = 32;
inline constexpr int kCommandZones = 128;

using CommandCode = std::array<std::uint8_t, 8>;
using ItemMask = std::array<std::uint8_t, 4>;

// The code the operator typed for a command as the panel checks it: padded with "A" to 16
// characters, the first 16 taken as 8 bytes of two hexadecimal digits each, the first digit in
// the high nibble ("1234" gives 12 34 AA AA AA AA AA AA). A character that is no hexadecimal
// digit counts as 0; the password window lets only digits through.
CommandCode commandCodeBytes(QStringView code);

// Item n (1-based) as a 32-bit mask, least significant byte first: bit (n - 1) mod 32.
ItemMask itemMask(int item);

// The command messages, each ending with the XOR of all bytes before it. Partitions 1..32 only,
// zones 1..zoneCount only (zoneCount at most 128); any other number gives no message.
std::optional<LinkMessage> armMessage(int partition, std::uint8_t mode, QStringView code);
std::optional<LinkMessage> disarmMessage(int partition, QStringView code);
std::optional<LinkMessage> clearAlarmMessage(int partition, QStringView code);
std::optional<LinkMessage> bypassMessage(int zone, int zoneCount, QStringView code);
std::optional<LinkMessage> unbypassMessage(int zone, int zoneCount, QStringView code);

} // namespace tolvex
