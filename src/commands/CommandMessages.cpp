/*
 * Builds the byte messages for arming, disarming, clearing alarms and bypassing zones. Each starts
 * with the command byte and the eight code bytes, followed by one item mask for a partition or
 * four for a zone. The public functions choose the command and rely on the local builders for
 * range checks; an empty optional passes straight through to the caller.
 */
#include "CommandMessages.h"

#include <algorithm>

namespace tolvex {

namespace {

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

// Must be the last append, since the byte covers everything before it. Disarming partition 1 with
// code 1234 gives 71 ^ 12 ^ 34 ^ 01 = 56 in hexadecimal; the six AA padding bytes cancel out.
void appendXor(LinkMessage& message)
{
    std::uint8_t x = 0;
    for (std::uint8_t b : message.bytes())
        x ^= b;
    message.append(x);
}

LinkMessage withCode(std::uint8_t command, QStringView code)
{
    LinkMessage message(command);
    message.append(commandCodeBytes(code));
    return message;
}

// The checksum is left to the callers because arming still has its mode byte to add after the
// mask.
std::optional<LinkMessage> partitionMessage(std::uint8_t command, int partition, QStringView code)
{
    if (partition < 1 || partition > kCommandPartitions) return std::nullopt;
    LinkMessage message = withCode(command, code);
    message.append(itemMask(partition));
    return message;
}

std::optional<LinkMessage> zoneMessage(std::uint8_t command, int zone, int zoneCount, QStringView code)
{
    if (zone < 1 || zone > std::min(zoneCount, kCommandZones)) return std::nullopt;
    LinkMessage message = withCode(command, code);
    // Four masks for zones 1-32, 33-64, 65-96 and 97-128; only the zone's own mask has a bit.
    const int group = (zone - 1) / 32;
    // itemMask wraps every 32 items, so zone 70 gets bit 5 (20 00 00 00) and group 2 puts it in
    // the third mask.
    const ItemMask mask = itemMask(zone);
    const ItemMask none{};
    for (int g = 0; g < 4; ++g)
        message.append(g == group ? mask : none);
    appendXor(message);
    return message;
}

} // namespace

CommandCode commandCodeBytes(QStringView code)
{
    CommandCode bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto at = static_cast<qsizetype>(2 * i);
        // Padding is per digit, so an odd length fills half a byte: 123 gives 12 3A and then AA.
        const int high = at < code.size() ? hexDigit(code[at]) : 0xA;
        const int low = at + 1 < code.size() ? hexDigit(code[at + 1]) : 0xA;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

ItemMask itemMask(int item)
{
    ItemMask mask{};
    if (item < 1) return mask;
    const int bit = (item - 1) % 32;
    // Item 12 is bit 11, which is 08 in the second byte.
    mask[static_cast<std::size_t>(bit / 8)] = static_cast<std::uint8_t>(1u << (bit % 8));
    return mask;
}

std::optional<LinkMessage> armMessage(int partition, std::uint8_t mode, QStringView code)
{
    auto message = partitionMessage(kArmCommand, partition, code);
    if (!message) return message;
    message->append(mode);
    appendXor(*message);
    return message;
}

std::optional<LinkMessage> disarmMessage(int partition, QStringView code)
{
    auto message = partitionMessage(kDisarmCommand, partition, code);
    if (message) appendXor(*message);
    return message;
}

std::optional<LinkMessage> clearAlarmMessage(int partition, QStringView code)
{
    auto message = partitionMessage(kClearAlarmCommand, partition, code);
    if (message) appendXor(*message);
    return message;
}

std::optional<LinkMessage> bypassMessage(int zone, int zoneCount, QStringView code)
{
    return zoneMessage(kBypassCommand, zone, zoneCount, code);
}

std::optional<LinkMessage> unbypassMessage(int zone, int zoneCount, QStringView code)
{
    return zoneMessage(kUnbypassCommand, zone, zoneCount, code);
}

} // namespace tolvex
