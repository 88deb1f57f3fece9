/*
 * Marks and lists the blocks still to be read, cutting each run off at the end of the image.
 */
#include "BlockRequestMap.h"

namespace tolvex {

// Counts in bytes: address 62 with count 4 covers bytes 62 to 65, so blocks 1 and 2 are flagged.
void BlockRequestMap::setCovering(std::uint32_t address, std::size_t count)
{
    if (count == 0) return;
    const std::size_t firstBlock = address / kBlockSize;
    const std::size_t lastBlock = (static_cast<std::size_t>(address) + count - 1) / kBlockSize;
    for (std::size_t b = firstBlock; b <= lastBlock && b < kBlockCount; ++b)
        flags_.set(b);
}

// Counts in blocks instead: address 62 with count 4 flags blocks 1 to 4.
void BlockRequestMap::setBlocks(std::uint32_t address, std::size_t count)
{
    const std::size_t firstBlock = address / kBlockSize;
    for (std::size_t b = firstBlock; b < firstBlock + count && b < kBlockCount; ++b)
        flags_.set(b);
}

std::optional<std::size_t> BlockRequestMap::first() const
{
    for (std::size_t b = 0; b < kBlockCount; ++b)
        if (flags_.test(b)) return b;
    return std::nullopt;
}

std::vector<std::size_t> BlockRequestMap::blocks() const
{
    std::vector<std::size_t> out;
    for (std::size_t b = 0; b < kBlockCount; ++b)
        if (flags_.test(b)) out.push_back(b);
    return out;
}

} // namespace tolvex
