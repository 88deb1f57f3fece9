#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

namespace tolvex {

// Frames as the keypad sends them to the workstation over its RS-232 socket.

// Start bytes of the basic framing: the keypad tells with every frame whether it can take the
// next message from the workstation.
inline constexpr std::uint8_t kKeypadReadyStart = 0xFE;
inline constexpr std::uint8_t kKeypadBusyStart = 0xFF;
// Bit 7 of the status byte that ends every message of the extended framing: set while the
// keypad is busy with a received message, the same meaning as the start byte 0xFF.
inline constexpr std::uint8_t kStatusBusy = 0x80;

// Basic framing: the start byte, the message (command and body) unchanged - this direction has
// no stuffing - and the 8-bit sum of every byte before it, start byte included. Empty for an
// empty message.
QByteArray panelBasicFrame(bool ready, std::span<const std::uint8_t> message);

// Extended framing: 0xFF 0xFF, then the content - the message with its status byte already
// appended, followed by the four check bytes over it - with every 0xFF followed by an inserted
// 0x00, then the end marker 0xFF 0x99. Empty for an empty content.
QByteArray panelExtendedFrame(std::span<const std::uint8_t> messageWithStatus);

} // namespace tolvex
