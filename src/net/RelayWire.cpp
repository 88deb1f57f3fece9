/*
 * Turns payloads into length-prefixed messages and cuts an incoming byte stream back into them.
 * The two free functions keep no state: one lays out a request's plaintext, the other puts the
 * length in front of a finished payload. The reader keeps a buffer and a start offset; append()
 * adds at the end and next() takes at most one message per call from the front, so a caller
 * repeats next() for as long as it returns Message.
 */
#include "RelayWire.h"

#include <algorithm>

namespace tolvex {

std::vector<std::uint8_t> frameRelayMessage(std::span<const std::uint8_t> payload)
{
    // Shifting gives the same byte order on every host: 300 payload bytes get the prefix 00 00 01
    // 2C.
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() + 4);
    out.push_back(static_cast<std::uint8_t>(length >> 24));
    out.push_back(static_cast<std::uint8_t>(length >> 16));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> buildRequestPlaintext(std::uint8_t token, std::span<const std::uint8_t> requestMarker,
                                                std::span<const std::uint8_t> queued)
{
    std::vector<std::uint8_t> out;
    out.reserve(kMaxRequestPlaintext);
    out.push_back(token);
    out.insert(out.end(), requestMarker.begin(), requestMarker.end());
    // With a three-byte marker, 4 bytes are used and 251 are left. The comparison keeps the
    // unsigned subtraction from wrapping when the marker is very long.
    const std::size_t room = kMaxRequestPlaintext > out.size() ? kMaxRequestPlaintext - out.size() : 0;
    const std::size_t taken = std::min(room, queued.size());
    out.insert(out.end(), queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(taken));
    while (out.size() < kMinRequestPlaintext)
        out.push_back(0xFF);
    return out;
}

RelayMessageReader::RelayMessageReader(std::int32_t maxLength)
    : maxLength_(maxLength)
{
}

void RelayMessageReader::append(std::span<const std::uint8_t> bytes)
{
    if (failed_)
        return;
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

RelayMessageReader::Result RelayMessageReader::next(std::vector<std::uint8_t>& message)
{
    if (failed_)
        return Result::BadLength;
    const std::size_t pending = buffer_.size() - start_;
    if (pending < 4)
        return Result::NeedMore;
    const std::uint8_t* p = buffer_.data() + start_;
    const auto raw = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    // A prefix with its top bit set turns negative here (FF FF FF FF is -1) and is refused before
    // the cast to size_t below.
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0 || length > maxLength_) {
        failed_ = true;
        buffer_.clear();
        start_ = 0;
        return Result::BadLength;
    }
    if (pending < 4 + static_cast<std::size_t>(length))
        return Result::NeedMore;
    message.assign(p + 4, p + 4 + length);
    // Moving the offset avoids shifting the buffer for each message; the consumed front is erased
    // once it passes 4096 bytes.
    start_ += 4 + static_cast<std::size_t>(length);
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return Result::Message;
}

void RelayMessageReader::clear()
{
    buffer_.clear();
    start_ = 0;
    failed_ = false;
}

} // namespace tolvex
