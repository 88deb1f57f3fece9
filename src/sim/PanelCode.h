#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

// The panel's users type their codes as 4 to 8 decimal digits; the workstation carries them in
// two byte forms, and the panel compares the digits, not the bytes.
//
// Packed form (user requests, the keypad's code entry): two digits per byte, the first in the
// high nibble, an odd last digit paired with 0xF, every packed byte complemented; the user
// requests fill the rest of their four bytes with 0.
// Command form (arm, disarm, clear alarm, bypass): the digits padded with "A" to 16 characters,
// read as 8 bytes of two hexadecimal digits.
//
// The panel only ever decodes: the workstation's encoder (encodeUserCode) is the one that
// writes codes. These decoders are the panel's own on purpose, written from the byte forms
// above rather than by inverting the encoder, so that a misreading of the form shared by both
// sides cannot hide; a test checks that they read back what the encoder writes.
// The digits of a packed code, up to its first filler (0xF nibble or 0 byte).
QString digitsOfPackedCode(std::span<const std::uint8_t> bytes);
// The digits of a command-form code, up to its first nibble that is not a decimal digit.
QString digitsOfCommandCode(std::span<const std::uint8_t> bytes);

} // namespace tolvex
