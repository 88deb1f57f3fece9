/*
 * Turns a beep pattern into alternating tone and silence runs by shifting its bits out at the top
 * until none is set, so 0xC00000 gives one tone of 128 ms.
 */
#include "BeepPattern.h"

namespace tolvex {

std::vector<BeepSegment> beepSegments(std::uint32_t pattern)
{
    std::vector<BeepSegment> segments;
    std::uint32_t left = pattern & kBeepPatternMask;
    while (left != 0) {
        const bool bit = (left & 0x800000) != 0;
        if (segments.empty() || segments.back().tone != bit)
            segments.push_back({bit, kBeepBitMs});
        else
            segments.back().durationMs += kBeepBitMs;
        left = (left << 1) & kBeepPatternMask;
    }
    return segments;
}

} // namespace tolvex
