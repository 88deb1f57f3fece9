/*
 * Turns relay messages into ciphertext of the same length and back, with OpenSSL doing single AES
 * blocks and the chaining done by hand. A static function first builds the key from text; the
 * constructor loads it into both contexts and derives the IV. Each call then starts its own chain
 * from that IV, so messages can be processed in any order.
 */
#include "RelayCipher.h"

#include "Cp1250.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace tolvex {

// One AES-192 block encryption and decryption context each, without padding: the chaining is
// done here, because a final partial block is handled in a way no standard mode offers.
struct RelayCipher::Impl
{
    EVP_CIPHER_CTX* enc = nullptr;
    EVP_CIPHER_CTX* dec = nullptr;

    // Also runs when the constructor throws, since impl_ is already built by then; freeing a null
    // context does nothing.
    ~Impl()
    {
        EVP_CIPHER_CTX_free(enc);
        EVP_CIPHER_CTX_free(dec);
    }

    using Block = std::array<std::uint8_t, 16>;

    // Const only on the surface: the call works through the shared context, so calls on one object
    // must not overlap between threads.
    Block encryptBlock(const std::uint8_t* in) const
    {
        Block out{};
        int len = 0;
        EVP_EncryptUpdate(enc, out.data(), &len, in, 16);
        return out;
    }

    Block decryptBlock(const std::uint8_t* in) const
    {
        Block out{};
        int len = 0;
        EVP_DecryptUpdate(dec, out.data(), &len, in, 16);
        return out;
    }
};

RelayCipher::Key RelayCipher::relayServerKey(const QString& keyText)
{
    const QByteArray bytes = cp1250::encode(keyText);
    Key key{};
    SHA1(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()), key.data());
    // Bytes 20..23 stay zero.
    return key;
}

RelayCipher::Key RelayCipher::moduleKey(const QString& keyText)
{
    // Length is counted in encoded bytes: "abc" becomes abc and nine blanks, and these 12 bytes
    // fill both halves of the key.
    QByteArray bytes = cp1250::encode(keyText).left(12);
    while (bytes.size() < 12)
        bytes.append(' ');
    Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    std::copy(bytes.begin(), bytes.end(), key.begin() + 12);
    return key;
}

RelayCipher::RelayCipher(const Key& key)
    : impl_(std::make_unique<Impl>())
{
    impl_->enc = EVP_CIPHER_CTX_new();
    impl_->dec = EVP_CIPHER_CTX_new();
    if (!impl_->enc || !impl_->dec
        || EVP_EncryptInit_ex(impl_->enc, EVP_aes_192_ecb(), nullptr, key.data(), nullptr) != 1
        || EVP_DecryptInit_ex(impl_->dec, EVP_aes_192_ecb(), nullptr, key.data(), nullptr) != 1)
        throw std::runtime_error("AES-192 is not available");
    // With padding on, OpenSSL would hold back the last deciphered block until a final call, and
    // decryptBlock, which makes none, would return zeros.
    EVP_CIPHER_CTX_set_padding(impl_->enc, 0);
    EVP_CIPHER_CTX_set_padding(impl_->dec, 0);
    const std::array<std::uint8_t, 16> zero{};
    iv_ = impl_->encryptBlock(zero.data());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RelayCipher::~RelayCipher() = default;

std::vector<std::uint8_t> RelayCipher::encipher(std::span<const std::uint8_t> plaintext) const
{
    std::vector<std::uint8_t> out(plaintext.size());
    std::array<std::uint8_t, 16> chain = iv_;
    // For 37 bytes whole is 32, which leaves a tail of 5.
    const std::size_t whole = plaintext.size() / 16 * 16;
    for (std::size_t at = 0; at < whole; at += 16) {
        std::array<std::uint8_t, 16> block{};
        for (std::size_t i = 0; i < 16; ++i)
            block[i] = plaintext[at + i] ^ chain[i];
        chain = impl_->encryptBlock(block.data());
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (whole < plaintext.size()) {
        // Under 16 bytes the loop has not run, so chain is still the IV and the pad is its
        // encryption.
        const auto pad = impl_->encryptBlock(chain.data());
        for (std::size_t i = whole; i < plaintext.size(); ++i)
            out[i] = plaintext[i] ^ pad[i - whole];
    }
    return out;
}

std::vector<std::uint8_t> RelayCipher::decipher(std::span<const std::uint8_t> ciphertext) const
{
    std::vector<std::uint8_t> out(ciphertext.size());
    std::array<std::uint8_t, 16> chain = iv_;
    const std::size_t whole = ciphertext.size() / 16 * 16;
    for (std::size_t at = 0; at < whole; at += 16) {
        const auto plain = impl_->decryptBlock(ciphertext.data() + at);
        for (std::size_t i = 0; i < 16; ++i)
            out[at + i] = plain[i] ^ chain[i];
        // The chain takes the ciphertext, not the plaintext, to match what encipher carried
        // forward.
        std::copy(ciphertext.begin() + static_cast<std::ptrdiff_t>(at),
                  ciphertext.begin() + static_cast<std::ptrdiff_t>(at + 16), chain.begin());
    }
    if (whole < ciphertext.size()) {
        // Encrypts here too: the tail was only XORed, so the same pad removes it, while
        // decryptBlock would give a different one.
        const auto pad = impl_->encryptBlock(chain.data());
        for (std::size_t i = whole; i < ciphertext.size(); ++i)
            out[i] = ciphertext[i] ^ pad[i - whole];
    }
    return out;
}

} // namespace tolvex
