#pragma once

#include "LinkMessage.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

// What one pass of a keypad scanner found at the read position of the session's ring buffer.
enum class ScanKind
{
    Message,       // a checked frame; its message is in the result
    Wait,          // the frame is not complete yet: scan again when more bytes have arrived
    Skip,          // bytes were dropped without a message (a false start); scan again
    FailedCheck,   // a frame failed its check and was partly dropped; scan again
    KeypadVersion, // the keypad's version answer (extended framing), not a message to deliver
    Rescan,        // the ring was changed in place (command-34 short form); scan again
};

// The outcome of one pass. The caller drops `consumed` bytes from its read position whatever the
// kind: garbage in front of a frame start is consumed even by a Wait, so it is not searched again.
struct ScanResult
{
    ScanKind kind = ScanKind::Wait;
    std::size_t consumed = 0;
    LinkMessage message;
    // Body bytes of the form received, for the commands that come in several lengths; else 0.
    std::uint8_t bodyLength = 0;
    // The keypad said it can take the next frame (basic start byte 0xFE, or extended status byte
    // with bit 7 clear); the session's send pacing counts on it.
    bool keypadReady = false;
    // The status byte that ends an extended-framing message (also the last message byte).
    std::uint8_t status = 0;
    QString keypadVersionText;
    // Lines for the diagnostics log, in order.
    QStringList diagnostics;
};

// Scans the basic framing sent by the keypad: start byte 0xFE/0xFF, optional prefix, command,
// body, 8-bit sum. `ring` is the session's ring buffer; positions wrap modulo its size, and a
// pending count beyond that size is taken as the size. The ring is written only for the short
// form of command 34 (see Rescan). `firmwareVersion` is the panel's three-character version text;
// it selects the lengths of messages 89, 93 and 98.
ScanResult scanBasic(std::span<std::uint8_t> ring, std::size_t readPos, std::size_t pending,
                     QStringView firmwareVersion);

// Scans the extended framing: 0xFF 0xFF, stuffed content (optional prefix, command, body, status
// byte, four check bytes), 0xFF 0x99. The message delivered ends with the status byte. The
// keypad's version answer (command 111 with 9 message bytes) comes as KeypadVersion with its text.
// A frame that checks but holds fewer than a command and a status byte is passed over as Skip.
ScanResult scanExtended(std::span<const std::uint8_t> ring, std::size_t readPos, std::size_t pending);

} // namespace tolvex
