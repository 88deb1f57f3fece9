/*
 * Computes a check value over a record's body and either compares it with the record's first bytes
 * or writes it there. Both paths skip those bytes, so the stored value never enters its own
 * calculation.
 */
#include "RecordCheck.h"

#include <algorithm>

namespace tolvex {

RecordCheckValue recordCheckValue(std::span<const std::uint8_t> body)
{
    // Four 8-bit registers; every sum and difference wraps modulo 256, as the files written by
    // earlier installations expect.
    std::uint8_t b = 56;
    std::uint8_t a = 76;
    std::uint8_t d = 5;
    std::uint8_t c = 230;
    // Each line uses registers already updated in this round, so changing the order would change
    // the result and reject existing files.
    for (const std::uint8_t p : body) {
        b = static_cast<std::uint8_t>(b + d + p);
        a = static_cast<std::uint8_t>((a + (b & 0x1F)) ^ 0x27);
        d = static_cast<std::uint8_t>((static_cast<std::uint8_t>(d - a) ^ b ^ c) + (b ^ 0xAF));
        c = static_cast<std::uint8_t>(c - (d & 0x0F) - (a & 7) - (b | 5) - (p & 0x3F));
    }
    return {b, a, d, c};
}

bool recordCheckPasses(std::span<const std::uint8_t> record)
{
    // A record of exactly 4 bytes has an empty body and passes only if it holds the starting
    // values 56, 76, 5, 230.
    if (record.size() < kRecordCheckSize) return false;
    const RecordCheckValue computed = recordCheckValue(record.subspan(kRecordCheckSize));
    return std::equal(computed.begin(), computed.end(), record.begin());
}

void sealRecord(std::span<std::uint8_t> record)
{
    if (record.size() < kRecordCheckSize) return;
    const RecordCheckValue value = recordCheckValue(record.subspan(kRecordCheckSize));
    std::copy(value.begin(), value.end(), record.begin());
}

} // namespace tolvex
