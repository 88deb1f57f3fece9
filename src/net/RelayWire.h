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

// Holding a request for the panel's answer, between our relay server and our client (the Lanbo
// module knows nothing of it and keeps the fixed poll cycle). The relay does not read the keypad
// frames, so it cannot tell when an answer is complete; what it can do is answer a request the
// moment the keypad has sent anything, instead of the client learning of it only at its next
// poll. Both sides must be of the kind that knows it, and each learns that of the other in a way
// the older kinds pass over:
// - the server names the capability in its greeting line, "Hello! +HOLD" + CR LF: an older client
//   looks for "HELLO" in the first 12 characters only and takes no more than 16 bytes of the
//   greeting, so the line stays within 16;
// - the client marks a request that may be held with the token 255: an older client draws its
//   tokens from 0 to 254 and an older server does not look at the token at all (it answers at
//   once, and a client that was not told of the capability never asks).
// A held request is answered as soon as the panel buffer holds bytes, at once when it already
// does, and at the latest after kHoldMs, so a client never waits longer than its own poll period
// for what is there. Everything else - the greeting's other forms, the length prefix, the cipher,
// the marker, the padding that goes to the keypad - is as before.
inline constexpr char kServerGreeting[] = "Hello! +HOLD\r\n";
inline constexpr char kHoldCapability[] = "+HOLD";
inline constexpr std::uint8_t kHoldToken = 0xFF;
inline constexpr int kHoldMs = 250;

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
