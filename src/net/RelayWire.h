#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvex {

// The wire format of the TCP/IP relay link, after the greeting, in both directions: a 32-bit
// signed length L, most significant byte first, then L bytes of ciphertext (as long as the
// plaintext it carries).

// The largest plaintext a client request may form.
inline constexpr std::size_t kMaxRequestPlaintext = 255;
// Padding makes every request at least one whole AES block.
inline constexpr std::size_t kMinRequestPlaintext = 16;

// Length prefix + payload, ready to write.
std::vector<std::uint8_t> frameRelayMessage(std::span<const std::uint8_t> payload);

// The request plaintext: token, the three-character request marker, the queued keypad bytes
// (cut so that the whole stays within 255 bytes) and 0xFF bytes up to 16 bytes.
std::vector<std::uint8_t> buildRequestPlaintext(std::uint8_t token, std::span<const std::uint8_t> requestMarker,
                                                std::span<const std::uint8_t> queued);

// Splits a byte stream into length-prefixed messages as the bytes arrive, in any chunks. A
// length that is negative or above the reader's limit is a hostile or broken peer: the reader
// reports it at once, before anything of that size is allocated, and stays failed.
class RelayMessageReader
{
public:
    enum class Result { NeedMore, Message, BadLength };

    explicit RelayMessageReader(std::int32_t maxLength);

    void append(std::span<const std::uint8_t> bytes);
    // Takes the next complete message into `message` (Result::Message), or tells why not.
    Result next(std::vector<std::uint8_t>& message);

    std::size_t pendingBytes() const { return buffer_.size() - start_; }
    void clear();

private:
    std::int32_t maxLength_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
};

} // namespace tolvex
