#include "ProgramFrameParser.h"

#include "KeypadFrame.h"

#include <algorithm>

namespace tolvex {

ProgramFrameParser::ProgramFrameParser(Handler onFrame) : onFrame_(std::move(onFrame)) {}

void ProgramFrameParser::feed(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t b : bytes)
        take(b);
}

void ProgramFrameParser::restart()
{
    inFrame_ = true;
    afterFF_ = false;
    size_ = 0;
}

void ProgramFrameParser::take(std::uint8_t b)
{
    if (!inFrame_) {
        // Hunting for the start pair 0xFF 0xFF.
        if (b == 0xFF && afterFF_)
            restart();
        else
            afterFF_ = b == 0xFF;
        return;
    }
    if (!afterFF_) {
        if (b == 0xFF) {
            afterFF_ = true;
        } else if (size_ < content_.size()) {
            content_[size_++] = b;
        } else {
            // Longer than any frame the workstation writes: its end was lost.
            inFrame_ = false;
        }
        return;
    }
    afterFF_ = false;
    switch (b) {
    case 0x00: // stuffing: the 0xFF was content
        if (size_ < content_.size()) {
            content_[size_++] = 0xFF;
        } else {
            inFrame_ = false;
        }
        return;
    case 0xAA:
        finish(false);
        return;
    case 0x99:
        finish(true);
        return;
    case 0xFF: // a new start pair: the frame before it was cut off
        restart();
        return;
    default:
        if (size_ == 0) {
            // 0xFF 0xFF 0xFF x: the start pair was the last two of a run of 0xFF bytes (line
            // noise or idle before the frame), and x begins the message.
            content_[size_++] = b;
        } else {
            inFrame_ = false; // an unstuffed 0xFF inside a frame: noise
        }
        return;
    }
}

void ProgramFrameParser::finish(bool extended)
{
    inFrame_ = false;
    const std::span<const std::uint8_t> content(content_.data(), size_);
    const std::size_t checkSize = extended ? 4 : 1;
    if (content.size() <= checkSize) {
        ++rejected_;
        return;
    }
    const auto message = content.first(content.size() - checkSize);
    const auto check = content.subspan(content.size() - checkSize);
    bool ok = false;
    if (extended) {
        ok = std::ranges::equal(extendedCheckBytes(message), check);
    } else {
        std::uint8_t sum = 0;
        for (const std::uint8_t b : message)
            sum = static_cast<std::uint8_t>(sum + b);
        ok = sum == check[0];
    }
    if (!ok) {
        ++rejected_;
        return;
    }
    ProgramFrame frame;
    frame.message = LinkMessage::fromBytes(message);
    frame.extended = extended;
    if (onFrame_) onFrame_(frame);
}

} // namespace tolvex
