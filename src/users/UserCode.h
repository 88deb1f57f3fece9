#pragma once

#include <QStringView>

#include <array>
#include <cstdint>

namespace tolvex {

// A typed user code as the panel stores it: the digits packed two per byte, first digit in the
// high nibble, an odd last digit paired with 0xF, each packed byte complemented, the bytes after
// the packed ones 0. Only the first 8 digits fit the four bytes. A character that is no decimal
// digit counts as 0.
std::array<std::uint8_t, 4> encodeUserCode(QStringView text);

} // namespace tolvex
