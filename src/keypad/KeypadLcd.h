#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

// The keypad's two-line LCD: 32 character cells in code page 1250 (0 to 15 the first line,
// 16 to 31 the second), a cursor position and a cursor mode (0 hidden, 1 to 3 blinking).
class KeypadLcd
{
public:
    static constexpr int kCells = 32;
    static constexpr int kLineWidth = 16;
    static constexpr std::uint8_t kBlank = 0x20;

    KeypadLcd() { clear(); }

    // Every cell blank, cursor at 0 (its mode is kept).
    void clear();
    // A byte of 32 or above is put at the cursor, which moves on and wraps from 31 to 0; a byte
    // below 32 moves the cursor to that position.
    void write(std::uint8_t byte);
    void write(std::span<const std::uint8_t> bytes);
    // Writes from the start of line 0 or 1.
    void writeLine(int line, std::span<const std::uint8_t> bytes);
    // A cell set directly, the cursor untouched; positions outside 0..31 are ignored.
    void setCell(int position, std::uint8_t byte);
    // The control byte of the panel's LCD messages: position in bits 0-4, mode in bits 5-6.
    void setCursorControl(std::uint8_t control);
    void setCursor(int position) { cursor_ = position & 0x1F; }

    std::uint8_t cell(int position) const;
    const std::array<std::uint8_t, kCells>& cells() const { return cells_; }
    int cursor() const { return cursor_; }
    int cursorMode() const { return mode_; }
    // A line as text (code page 1250 decoded), 16 characters.
    QString lineText(int line) const;

private:
    std::array<std::uint8_t, kCells> cells_{};
    int cursor_ = 0;
    int mode_ = 0;
};

} // namespace tolvex
