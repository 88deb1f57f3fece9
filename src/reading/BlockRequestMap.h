#pragma once

#include "PanelImage.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex {

// One flag per block of the panel image: a set flag means the block is still to be read from
// the panel. Addresses and block numbers outside the image are ignored, so a table address from
// a damaged layout or an answer cannot reach past the 2048 flags.
class BlockRequestMap
{
public:
    void set(std::size_t block)
    {
        if (block < kBlockCount) flags_.set(block);
    }
    void clear(std::size_t block)
    {
        if (block < kBlockCount) flags_.reset(block);
    }
    bool test(std::size_t block) const { return block < kBlockCount && flags_.test(block); }
    void clearAll() { flags_.reset(); }

    // The block holding `address`.
    void setAddress(std::uint32_t address) { set(address / kBlockSize); }
    // Every block that holds one of `count` bytes from `address` (none for count 0).
    void setCovering(std::uint32_t address, std::size_t count);
    // `count` consecutive blocks from the one holding `address`.
    void setBlocks(std::uint32_t address, std::size_t count);

    bool any() const { return flags_.any(); }
    std::size_t remaining() const { return flags_.count(); }
    // The lowest flagged block.
    std::optional<std::size_t> first() const;
    std::vector<std::size_t> blocks() const;

    // Drops the flags that `other` has set.
    void remove(const BlockRequestMap& other) { flags_ &= ~other.flags_; }
    void add(const BlockRequestMap& other) { flags_ |= other.flags_; }

    friend bool operator==(const BlockRequestMap&, const BlockRequestMap&) = default;

private:
    std::bitset<kBlockCount> flags_;
};

} // namespace tolvex
