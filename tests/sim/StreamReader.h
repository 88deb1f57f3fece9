#pragma once

#include "KeypadScanner.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvex::test {

// Reads a keypad byte stream the way the workstation's session does: bytes go into a 512-byte
// ring, and the scanner of the framing in force runs once 50 or more bytes are pending, pass after
// pass until it asks for more. Every result other than a wait is kept.
class StreamReader
{
public:
    explicit StreamReader(bool extended, QString firmware = QStringLiteral("104"))
        : extended_(extended), firmware_(std::move(firmware))
    {
    }

    void feed(std::span<const std::uint8_t> bytes)
    {
        for (const std::uint8_t b : bytes) {
            ring_.at((readPos_ + pending_) % ring_.size()) = b;
            ++pending_;
            // The session never lets the ring fill: it scans with every received burst.
            if (pending_ >= ring_.size() - 1) scan();
        }
        if (pending_ >= 50) scan();
    }
    void feed(const QByteArray& bytes)
    {
        feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    }

    const std::vector<ScanResult>& results() const { return results_; }
    std::vector<ScanResult> messages() const
    {
        std::vector<ScanResult> out;
        for (const auto& r : results_)
            if (r.kind == ScanKind::Message) out.push_back(r);
        return out;
    }
    // Results that mean lost or damaged frames.
    std::size_t failures() const
    {
        std::size_t n = 0;
        for (const auto& r : results_)
            if (r.kind == ScanKind::FailedCheck || r.kind == ScanKind::Skip) ++n;
        return n;
    }

private:
    void scan()
    {
        for (;;) {
            ScanResult r = extended_ ? scanExtended(ring_, readPos_, pending_)
                                     : scanBasic(ring_, readPos_, pending_, firmware_);
            readPos_ = (readPos_ + r.consumed) % ring_.size();
            pending_ -= r.consumed;
            if (r.kind == ScanKind::Wait) return;
            results_.push_back(std::move(r));
        }
    }

    bool extended_;
    QString firmware_;
    std::vector<std::uint8_t> ring_ = std::vector<std::uint8_t>(512, 0);
    std::size_t readPos_ = 0;
    std::size_t pending_ = 0;
    std::vector<ScanResult> results_;
};

} // namespace tolvex::test
