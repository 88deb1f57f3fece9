#pragma once

#include <cstdint>
#include <vector>

namespace tolvex {

// The keypad beeper's pattern: 24 bits played from bit 23, 64 ms per bit, a 2800 Hz tone for a
// 1 bit and silence for a 0 bit, until the bits left are all zero (so trailing zeros are never
// waited out).
inline constexpr int kBeepBitMs = 64;
inline constexpr int kBeepFrequencyHz = 2800;
inline constexpr std::uint32_t kBeepPatternMask = 0xFFFFFF;

struct BeepSegment
{
    bool tone = false;
    int durationMs = 0;
    friend bool operator==(const BeepSegment&, const BeepSegment&) = default;
};

// The pattern as runs of tone and silence: each run of equal bits becomes one segment of
// 64 ms per bit. Bits above 23 are ignored; a zero pattern gives no segment.
std::vector<BeepSegment> beepSegments(std::uint32_t pattern);

} // namespace tolvex
