/*
 * Keeps the LCD's cells and cursor. The span write() and writeLine() both end in the single-byte
 * write(), so a byte below 32 inside a text moves the cursor instead of showing.
 */
#include "KeypadLcd.h"

#include "Cp1250.h"

namespace tolvex {

void KeypadLcd::clear()
{
    cells_.fill(kBlank);
    cursor_ = 0;
}

void KeypadLcd::write(std::uint8_t byte)
{
    if (byte < 32) {
        cursor_ = byte;
        return;
    }
    cells_[static_cast<std::size_t>(cursor_)] = byte;
    cursor_ = (cursor_ + 1) % kCells;
}

void KeypadLcd::write(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        write(b);
}

void KeypadLcd::writeLine(int line, std::span<const std::uint8_t> bytes)
{
    cursor_ = line == 0 ? 0 : kLineWidth;
    write(bytes);
}

void KeypadLcd::setCell(int position, std::uint8_t byte)
{
    if (position >= 0 && position < kCells) cells_[static_cast<std::size_t>(position)] = byte;
}

void KeypadLcd::setCursorControl(std::uint8_t control)
{
    // Control 0x25 means position 5 and mode 1; the mask keeps cursor_ a valid cell index.
    cursor_ = control & 0x1F;
    mode_ = (control >> 5) & 0x03;
}

std::uint8_t KeypadLcd::cell(int position) const
{
    return position >= 0 && position < kCells ? cells_[static_cast<std::size_t>(position)] : kBlank;
}

QString KeypadLcd::lineText(int line) const
{
    const std::size_t start = line == 0 ? 0 : kLineWidth;
    return cp1250::decode(std::span(cells_).subspan(start, kLineWidth));
}

} // namespace tolvex
