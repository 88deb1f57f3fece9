#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvex {

// The workstation's byte-for-byte mirror of the panel's memory: 2048 blocks of 32 bytes. The
// upper quarter (0xC000 and above), which the panel does not use, holds the workstation's own
// fields of the system, so the whole system is saved and loaded as one image.
inline constexpr std::size_t kPanelImageSize = 65536;
inline constexpr std::size_t kBlockSize = 32;
inline constexpr std::size_t kBlockCount = kPanelImageSize / kBlockSize;

using PanelImage = std::array<std::uint8_t, kPanelImageSize>;

} // namespace tolvex
