#pragma once

#include "KeypadMessage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// The keypad's key codes: the digits are their own values.
enum KeypadKey : std::uint8_t
{
    keyHash = 10,
    keyStar = 11,
    keyUp = 12,
    keyLeft = 13,
    keyRight = 14,
    keyDown = 15,
};
inline constexpr int kKeypadKeyCount = 16;

// The local beep patterns (24 bits, played from bit 23).
inline constexpr std::uint32_t kClickPattern = 0xC00000;
inline constexpr std::uint32_t kErrorPattern = 0xFCFC00;

// What a key press outside terminal mode leads to.
struct KeyOutcome
{
    std::optional<KeypadMessage> message;
    std::uint32_t beepPattern = 0; // 0: no sound
    bool clearLcd = false;         // the LCD is cleared and its hold ended
};

// The code the operator types on the keypad before "#", "*" or an arrow. The digits stay on the
// workstation until the closing key, which sends them packed, the way the panel's own keypad
// sends a code; nothing of the code is kept after that key.
class KeypadEntry
{
public:
    static constexpr int kMaxDigits = 16;
    // LCD ticks (15 s) after the last key at which an unfinished code is forgotten.
    static constexpr int kTimeoutTicks = 30;

    // A key of code 0 to 15 pressed outside terminal mode; other codes do nothing.
    KeyOutcome press(int key);
    // One LCD tick: the unfinished code is cleared when its time is up.
    void tick();
    void clear();
    int length() const { return count_; }

    // The digits packed two per byte, first digit in the high nibble, an odd count filled with
    // 15, each byte inverted; `first` leads the message. At most 16 digits.
    static KeypadMessage packCode(std::uint8_t first, std::span<const std::uint8_t> digits);

private:
    KeyOutcome closingKey(int key);

    std::array<std::uint8_t, kMaxDigits> digits_{};
    int count_ = 0;
    int timeout_ = 0;
};

} // namespace tolvex
