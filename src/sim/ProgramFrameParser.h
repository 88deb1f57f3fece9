#pragma once

#include "LinkMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tolvex {

// One message as the workstation framed it: 0xFF 0xFF, the message and its check with every
// 0xFF followed by an inserted 0x00, and the end marker 0xFF 0xAA (basic) or 0xFF 0x99
// (extended).
struct ProgramFrame
{
    LinkMessage message;
    bool extended = false;
};

// Finds the workstation's frames in the bytes that reach the keypad. Bytes arrive in pieces of
// any size and may hold line noise, so the parser keeps its place between calls and throws away
// whatever does not end as a checked frame: a start pair followed by a byte that can be neither
// stuffing nor an end marker, a frame longer than the workstation ever writes, a failed check.
class ProgramFrameParser
{
public:
    using Handler = std::function<void(const ProgramFrame&)>;

    explicit ProgramFrameParser(Handler onFrame);

    void feed(std::span<const std::uint8_t> bytes);

    // Frames that ended with an end marker but failed their check or were empty.
    std::size_t rejectedFrames() const { return rejected_; }

private:
    // The workstation's send slot holds 255 bytes, so no frame carries more unstuffed content.
    static constexpr std::size_t kMaxContent = 255;

    void take(std::uint8_t b);
    void finish(bool extended);
    void restart();

    Handler onFrame_;
    bool inFrame_ = false;
    bool afterFF_ = false;
    std::array<std::uint8_t, kMaxContent> content_{};
    std::size_t size_ = 0;
    std::size_t rejected_ = 0;
};

} // namespace tolvex
