/*
 * Collects the operator's digits and turns them into keypad messages. press() stores a digit and
 * only clicks; the other keys go to closingKey(), whose outcome depends on how many digits are
 * waiting. tick() drops an unfinished entry after a pause.
 */
#include "KeypadEntry.h"

#include <algorithm>
#include <vector>

namespace tolvex {

KeyOutcome KeypadEntry::press(int key)
{
    if (key < 0 || key >= kKeypadKeyCount) return {};
    if (key <= 9) {
        timeout_ = kTimeoutTicks;
        // A seventeenth digit drops the whole entry with the error beep.
        if (count_ == kMaxDigits) {
            clear();
            return {std::nullopt, kErrorPattern, false};
        }
        digits_[static_cast<std::size_t>(count_++)] = static_cast<std::uint8_t>(key);
        return {std::nullopt, kClickPattern, false};
    }
    // closingKey() reads digits_ and count_, so the entry may be cleared only afterwards.
    KeyOutcome outcome = closingKey(key);
    clear();
    return outcome;
}

KeyOutcome KeypadEntry::closingKey(int key)
{
    const auto k = static_cast<std::uint8_t>(key);
    if (count_ >= 4) {
        std::uint8_t first = 0;
        if (k == keyHash)
            first = 2;
        else if (k == keyStar)
            first = 3;
        else
            first = static_cast<std::uint8_t>(k - 2); // the arrows: 10 to 13
        return {packCode(first, std::span(digits_).first(static_cast<std::size_t>(count_))), 0, false};
    }
    // A single digit closed by "#" goes out as its ASCII character, so 5 becomes 0x35; other
    // entries of one to three digits are errors.
    if (count_ == 1 && k == keyHash) return {KeypadMessage{static_cast<std::uint8_t>(digits_[0] | 0x30)}, 0, false};
    if (count_ > 0) return {std::nullopt, kErrorPattern, false};
    if (k >= keyUp) return {KeypadMessage{static_cast<std::uint8_t>(k + 16)}, 0, false};
    // "#" alone asks the panel for its first menu (1), "*" alone for the other (2).
    return {KeypadMessage{65, static_cast<std::uint8_t>(k - 9)}, 0, true};
}

void KeypadEntry::tick()
{
    if (timeout_ <= 0) return;
    if (--timeout_ == 0) clear();
}

void KeypadEntry::clear()
{
    digits_.fill(0);
    count_ = 0;
    timeout_ = 0;
}

KeypadMessage KeypadEntry::packCode(std::uint8_t first, std::span<const std::uint8_t> digits)
{
    const std::size_t n = std::min<std::size_t>(digits.size(), kMaxDigits);
    std::vector<std::uint8_t> bytes{first};
    for (std::size_t i = 0; i < n; i += 2) {
        const std::uint8_t high = digits[i] & 0x0F;
        // Digits 1, 2, 3 give 0x12 and 0x3F, inverted to 0xED and 0xC0.
        const std::uint8_t low = i + 1 < n ? (digits[i + 1] & 0x0F) : 0x0F;
        bytes.push_back(static_cast<std::uint8_t>(((high << 4) | low) ^ 0xFF));
    }
    return KeypadMessage::fromBytes(bytes);
}

} // namespace tolvex
