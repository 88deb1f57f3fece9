#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

// Every fixed-size record file of the program (the system data file "Std.dat" and the map files)
// begins with a 4-byte check value of the rest of the record. A record is accepted only when the
// stored value equals the one computed on reading; writing always recomputes it.
inline constexpr std::size_t kRecordCheckSize = 4;

using RecordCheckValue = std::array<std::uint8_t, kRecordCheckSize>;

// The check value of a record body (the record from byte 4 to its end). Each step is invertible
// for a given byte, so two bodies of equal length that differ in one byte never share a value.
RecordCheckValue recordCheckValue(std::span<const std::uint8_t> body);

// True when the record is long enough to hold a check value and its first 4 bytes are the check
// value of the remaining bytes.
bool recordCheckPasses(std::span<const std::uint8_t> record);

// Writes the check value of record[4..] into record[0..3]; a record shorter than 4 bytes is
// left as it is.
void sealRecord(std::span<std::uint8_t> record);

} // namespace tolvex
