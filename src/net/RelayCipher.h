#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

namespace tolvex {

// The cipher of the TCP/IP relay link, shared by the program's client, the relay server
// morvelsrv and the simulated Lanbo module: AES with a 192-bit key (FIPS 197), every message
// chained afresh from IV = AES(key, zero block), CBC over the whole 16-byte blocks, and a final
// partial block of r bytes XORed with the first r bytes of AES(last ciphertext block, or IV).
// The ciphertext is exactly as long as the plaintext, so nothing is padded.
class RelayCipher
{
public:
    using Key = std::array<std::uint8_t, 24>;

    // Our relay server: SHA-1 digest of the key text (code page 1250 bytes) + four 0x00 bytes.
    static Key relayServerKey(const QString& keyText);
    // The maker's Ethernet module: the key text blank-padded and cut to 12 characters, twice.
    static Key moduleKey(const QString& keyText);

    explicit RelayCipher(const Key& key);
    ~RelayCipher();
    RelayCipher(const RelayCipher&) = delete;
    RelayCipher& operator=(const RelayCipher&) = delete;

    std::vector<std::uint8_t> encipher(std::span<const std::uint8_t> plaintext) const;
    std::vector<std::uint8_t> decipher(std::span<const std::uint8_t> ciphertext) const;

    const std::array<std::uint8_t, 16>& iv() const { return iv_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::array<std::uint8_t, 16> iv_{};
};

} // namespace tolvex
