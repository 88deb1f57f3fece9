#pragma once

#include "KeypadScanner.h"

#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace tolvex::test {

// The session's 512-byte ring buffer with its read position and pending count, driven the way
// the session drives it: bytes are appended at the write position, and each scan result's
// `consumed` bytes are dropped from the read position. Kept on the heap so that the address
// sanitizer sees any read past its end.
class TestRing
{
public:
    explicit TestRing(std::size_t readPos = 0, std::size_t size = 512) : ring_(size, 0xEE), readPos_(readPos)
    {
    }

    void append(std::span<const std::uint8_t> bytes)
    {
        for (const std::uint8_t b : bytes) {
            ring_.at((readPos_ + pending_) % ring_.size()) = b;
            ++pending_;
        }
    }
    void append(std::initializer_list<std::uint8_t> bytes) { append(std::span(bytes.begin(), bytes.size())); }

    std::size_t pending() const { return pending_; }
    std::size_t readPos() const { return readPos_; }
    std::size_t room() const { return ring_.size() - pending_; }
    std::uint8_t at(std::size_t offset) const { return ring_.at((readPos_ + offset) % ring_.size()); }

    // One pass; the result's bytes are dropped.
    ScanResult basic(QStringView firmware = u"104")
    {
        return take(scanBasic(ring_, readPos_, pending_, firmware));
    }
    ScanResult extended() { return take(scanExtended(ring_, readPos_, pending_)); }

    // Passes until one asks to wait, as the session runs them after each receive.
    std::vector<ScanResult> drainBasic(QStringView firmware = u"104")
    {
        std::vector<ScanResult> results;
        do
            results.push_back(basic(firmware));
        while (results.back().kind != ScanKind::Wait);
        return results;
    }
    std::vector<ScanResult> drainExtended()
    {
        std::vector<ScanResult> results;
        do
            results.push_back(extended());
        while (results.back().kind != ScanKind::Wait);
        return results;
    }

private:
    ScanResult take(ScanResult r)
    {
        readPos_ = (readPos_ + r.consumed) % ring_.size();
        pending_ -= r.consumed;
        return r;
    }

    std::vector<std::uint8_t> ring_;
    std::size_t readPos_ = 0;
    std::size_t pending_ = 0;
};

// Messages among scan results, in order.
inline std::vector<ScanResult> messagesOf(const std::vector<ScanResult>& results)
{
    std::vector<ScanResult> out;
    for (const auto& r : results)
        if (r.kind == ScanKind::Message) out.push_back(r);
    return out;
}

// A frame as the keypad sends it in the basic framing: start byte, the given bytes (prefix,
// command, body) and their 8-bit sum including the start byte.
inline std::vector<std::uint8_t> keypadSent(std::uint8_t start, std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(bytes.size() + 2);
    frame.push_back(start);
    std::uint8_t sum = start;
    for (const std::uint8_t b : bytes) {
        frame.push_back(b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    frame.push_back(sum);
    return frame;
}

inline std::vector<std::uint8_t> keypadSent(std::uint8_t start, std::initializer_list<std::uint8_t> bytes)
{
    return keypadSent(start, std::span(bytes.begin(), bytes.size()));
}

} // namespace tolvex::test
