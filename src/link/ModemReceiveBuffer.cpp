/*
 * Collects modem bytes in one linear array so that text answers and frames can be found by
 * searching from the front. Removal shifts the remaining bytes down, so an offset from an earlier
 * search is stale after a drop. Frame alignment alternates searching and dropping until a
 * plausible start is at the front or more bytes are needed.
 */
#include "ModemReceiveBuffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tolvex {

namespace {

constexpr std::array<std::uint8_t, 2> kFrameStart{0x01, 0x01};
constexpr std::string_view kAnswerTagLetters = "hinorswz";
constexpr std::size_t kKeptWithoutStart = 3;
constexpr std::size_t kShortestStart = 5;

} // namespace

std::size_t ModemReceiveBuffer::append(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > kCapacity) bytes = bytes.last(kCapacity);
    std::size_t dropped = 0;
    if (bytes.size() > room()) {
        dropped = bytes.size() - room();
        dropFront(dropped);
    }
    std::memcpy(data_.data() + count_, bytes.data(), bytes.size());
    count_ += bytes.size();
    return dropped;
}

void ModemReceiveBuffer::dropFront(std::size_t n)
{
    n = std::min(n, count_);
    if (n == 0) return;
    std::memmove(data_.data(), data_.data() + n, count_ - n);
    count_ -= n;
}

std::size_t ModemReceiveBuffer::find(std::span<const std::uint8_t> pattern) const
{
    // Without this check std::search would report an empty pattern as found at offset 0.
    if (pattern.empty() || pattern.size() > count_) return npos;
    const auto held = bytes();
    const auto it = std::search(held.begin(), held.end(), pattern.begin(), pattern.end());
    return it == held.end() ? npos : static_cast<std::size_t>(it - held.begin());
}

std::size_t ModemReceiveBuffer::find(std::string_view pattern) const
{
    return find(std::span(reinterpret_cast<const std::uint8_t*>(pattern.data()), pattern.size()));
}

bool ModemReceiveBuffer::alignOnFrameStart()
{
    for (;;) {
        const std::size_t at = find(kFrameStart);
        if (at == npos) {
            if (count_ > kKeptWithoutStart) dropFront(count_ - kKeptWithoutStart);
            return false;
        }
        dropFront(at);
        if (count_ < kShortestStart) return false;
        if (kAnswerTagLetters.find(static_cast<char>(data_[2])) != std::string_view::npos) return true;
        // Dropping one byte rather than both lets overlapping starts match: in 01 01 01 'h' the
        // third byte is no tag letter, but one step later 01 01 'h' is at the front.
        dropFront(1);
    }
}

} // namespace tolvex
