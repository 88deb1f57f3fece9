#include "KeypadFrame.h"

namespace tolvex {

namespace {

// Appends bytes to the frame, inserting 0x00 after every 0xFF so that the keypad never takes a
// message byte for the start or end of a frame. False when the frame would run past 255 bytes.
class StuffingWriter
{
public:
    explicit StuffingWriter(KeypadFrame& frame) : frame_(frame) {}

    bool raw(std::uint8_t b)
    {
        if (frame_.size >= KeypadFrame::kMaxSize) return false;
        frame_.buffer[frame_.size++] = b;
        return true;
    }

    bool stuffed(std::uint8_t b) { return raw(b) && (b != 0xFF || raw(0x00)); }

    bool stuffed(std::span<const std::uint8_t> bytes)
    {
        for (const std::uint8_t b : bytes)
            if (!stuffed(b)) return false;
        return true;
    }

private:
    KeypadFrame& frame_;
};

} // namespace

std::array<std::uint8_t, 4> extendedCheckBytes(std::span<const std::uint8_t> message)
{
    std::uint16_t w = 0x13B7;
    for (const std::uint8_t b : message) {
        w = static_cast<std::uint16_t>(w + b);
        w = static_cast<std::uint16_t>((w << 1) | (w >> 15));
    }
    const auto wHigh = static_cast<std::uint8_t>(w >> 8);
    const auto wLow = static_cast<std::uint8_t>(w & 0xFF);

    std::uint8_t a = 0x3D;
    std::uint8_t sum = 0x4D;
    const auto addA = [&a](std::uint8_t b) {
        a = static_cast<std::uint8_t>(a + b);
        a = static_cast<std::uint8_t>((a << 4) | (a >> 4));
    };
    for (const std::uint8_t b : message) {
        addA(b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    addA(wHigh);
    addA(wLow);
    sum = static_cast<std::uint8_t>(sum + wHigh + wLow + a);
    return {wHigh, wLow, a, sum};
}

KeypadFrame buildKeypadFrame(const LinkMessage& message, bool extended)
{
    KeypadFrame frame;
    if (message.empty() || message.overflowed()) return frame;

    StuffingWriter out(frame);
    bool fits = out.raw(0xFF) && out.raw(0xFF) && out.stuffed(message.bytes());
    if (extended) {
        fits = fits && out.stuffed(extendedCheckBytes(message.bytes())) && out.raw(0xFF) && out.raw(0x99);
    } else {
        // The inserted 0x00 bytes add nothing, so the sum over the stuffed bytes is the sum over
        // the message itself.
        std::uint8_t sum = 0;
        for (const std::uint8_t b : message.bytes())
            sum = static_cast<std::uint8_t>(sum + b);
        fits = fits && out.stuffed(sum) && out.raw(0xFF) && out.raw(0xAA);
    }
    if (!fits) frame.size = 0;
    return frame;
}

} // namespace tolvex
