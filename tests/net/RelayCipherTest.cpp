// The relay cipher checked against computations made independently with OpenSSL's own
// AES-192 in ECB and CBC mode and against the published AES-192 test vector; the key
// derivations against a known SHA-1 digest; the request layout and the length-prefix reader.
#include "RelayCipher.h"
#include "RelayWire.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two digits make one byte; an odd last digit would be ignored.
Bytes hex(const std::string& text)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// OpenSSL's AES-192 over whole blocks, without padding; iv empty means ECB.
Bytes openssl(const RelayCipher::Key& key, const Bytes& iv, const Bytes& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const EVP_CIPHER* mode = iv.empty() ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, mode, nullptr, key.data(), iv.empty() ? nullptr : iv.data()), 1);
    // Without padding the output is as long as the input, which must then be whole blocks, or the
    // final call fails.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size() + 16);
    int len = 0;
    int tail = 0;
    EXPECT_EQ(EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), static_cast<int>(data.size())), 1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, out.data() + len, &tail), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(len + tail));
    return out;
}

// The bytes 00 to 17 hex, the key that belongs to the published AES-192 example used below.
RelayCipher::Key sequentialKey()
{
    RelayCipher::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i);
    return key;
}

Bytes ivOf(const RelayCipher& cipher)
{
    return Bytes(cipher.iv().begin(), cipher.iv().end());
}

TEST(RelayCipher, MatchesThePublishedAes192VectorFromAnIvOfTheZeroBlock)
{
    const RelayCipher::Key key = sequentialKey();
    const RelayCipher cipher(key);
    // The IV is not random: it is the zero block enciphered under the key, so both ends can derive
    // it from the key and it need not be sent.
    EXPECT_EQ(ivOf(cipher), openssl(key, {}, Bytes(16, 0)));

    // One whole block is AES(key, plaintext XOR IV): undo the XOR to meet the vector.
    Bytes plain = hex("00112233445566778899aabbccddeeff");
    for (std::size_t i = 0; i < 16; ++i)
        plain[i] ^= cipher.iv()[i];
    EXPECT_EQ(cipher.encipher(plain), hex("dda97ca4864cdfe06eaf70a0ec0d7191"));
}

TEST(RelayCipher, EmptyRequestIsOneCbcBlock)
{
    const RelayCipher::Key key = RelayCipher::relayServerKey(QStringLiteral("5150426373"));
    const RelayCipher cipher(key);
    const Bytes marker = ascii("TVQ");
    const Bytes plain = buildRequestPlaintext(0x2A, marker, {});
    // One byte of the first argument, three of the marker, then twelve 0xFF to reach 16. As the
    // block is full, the cipher adds nothing and the result is plain CBC.
    Bytes expected = {0x2A, 'T', 'V', 'Q'};
    expected.resize(16, 0xFF);
    ASSERT_EQ(plain, expected);
    EXPECT_EQ(cipher.encipher(plain), openssl(key, ivOf(cipher), plain));
}

TEST(RelayCipher, PartialLastBlockIsXoredWithTheEncipheredLastChainingValue)
{
    const RelayCipher::Key key = RelayCipher::moduleKey(QStringLiteral("Q7W2E9R4T6Y1"));
    const RelayCipher cipher(key);
    struct Case
    {
        std::size_t length;
    };
    // 4: only a tail, chained from IV; 20: one block and a 4-byte tail; 50: three and a tail.
    for (const Case c : {Case{4}, Case{20}, Case{50}}) {
        SCOPED_TRACE(c.length);
        Bytes plain(c.length);
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Bytes got = cipher.encipher(plain);
        ASSERT_EQ(got.size(), plain.size());

        const std::size_t whole = c.length / 16 * 16;
        // For 50 bytes, whole is 50 / 16 * 16 = 48: three blocks go through ordinary CBC and two
        // bytes remain. For 4 bytes whole is 0 and this is empty.
        const Bytes blocks = openssl(key, ivOf(cipher), Bytes(plain.begin(), plain.begin() + whole));
        EXPECT_EQ(Bytes(got.begin(), got.begin() + whole), blocks);
        const Bytes last = whole == 0 ? ivOf(cipher) : Bytes(blocks.end() - 16, blocks.end());
        // The last cipher block, or the IV when there is none, is enciphered once more, and its
        // leading bytes are XORed onto the tail. This keeps the message at its own length without
        // padding.
        const Bytes pad = openssl(key, {}, last);
        for (std::size_t i = whole; i < c.length; ++i)
            EXPECT_EQ(got[i], plain[i] ^ pad[i - whole]) << "byte " << i;
    }
}

TEST(RelayCipher, EveryLengthRoundTripsAndEveryMessageStartsFromIv)
{
    for (const bool server : {true, false}) {
        const RelayCipher cipher(server
                                     ? RelayCipher::relayServerKey(QStringLiteral("dłuższe hasło serwera 24"))
                                     : RelayCipher::moduleKey(QStringLiteral("ABC")));
        for (std::size_t length = 0; length <= 300; ++length) {
            Bytes plain(length);
            for (std::size_t i = 0; i < length; ++i)
                plain[i] = static_cast<std::uint8_t>((i * 31 + length) & 0xFF);
            const Bytes once = cipher.encipher(plain);
            ASSERT_EQ(once.size(), length);
            // A second call gives the same bytes, so the cipher carries no chaining value from one
            // message to the next. Otherwise a lost message would spoil those after it.
            ASSERT_EQ(cipher.encipher(plain), once) << "length " << length;
            ASSERT_EQ(cipher.decipher(once), plain) << "length " << length;
            // Very short messages are left out because a tail byte stays unchanged whenever its
            // pad byte happens to be 0, about once in 256; for one to three bytes that could be
            // mere chance.
            if (length >= 4) {
                ASSERT_NE(once, plain) << "length " << length;
            }
        }
    }
}

TEST(RelayCipher, KeyDerivations)
{
    // SHA-1("abc") from FIPS 180, then four zero bytes.
    Bytes expected = hex("a9993e364706816aba3e25717850c26c9cd0d89d");
    expected.resize(24, 0);
    const RelayCipher::Key server = RelayCipher::relayServerKey(QStringLiteral("abc"));
    EXPECT_EQ(Bytes(server.begin(), server.end()), expected);

    struct Case
    {
        const char16_t* text;
        const char* twelve;
    };
    // The text is filled with spaces or cut to twelve characters, then written twice to make the
    // 24 key bytes. "ABC" gets nine spaces, "Q7W2E9R4T6Y1XYZ" loses its XYZ and so gives the same
    // key as the text without it, and an empty text gives 24 spaces.
    for (const Case c : {Case{u"ABC", "ABC         "}, Case{u"Q7W2E9R4T6Y1", "Q7W2E9R4T6Y1"},
                         Case{u"Q7W2E9R4T6Y1XYZ", "Q7W2E9R4T6Y1"}, Case{u"", "            "}}) {
        SCOPED_TRACE(c.twelve);
        const RelayCipher::Key key = RelayCipher::moduleKey(QString::fromUtf16(c.text));
        EXPECT_EQ(Bytes(key.begin(), key.end()), ascii(std::string(c.twelve) + c.twelve));
    }
}

TEST(RelayWire, RequestKeepsToSixteenToTwoHundredFiftyFiveBytes)
{
    struct Case
    {
        std::size_t queued;
        std::size_t size;
    };
    const Bytes marker = ascii("TVQ");
    // The size is 4 header bytes plus the queued ones, held between 16 and 255. 12 queued bytes
    // just fill the minimum and 13 give 17; 251 reach the maximum, and of 252 one stays behind.
    for (const Case c :
         {Case{0, 16}, Case{12, 16}, Case{13, 17}, Case{251, 255}, Case{252, 255}, Case{400, 255}}) {
        SCOPED_TRACE(c.queued);
        Bytes queued(c.queued);
        for (std::size_t i = 0; i < queued.size(); ++i)
            queued[i] = static_cast<std::uint8_t>(i);
        const Bytes plain = buildRequestPlaintext(9, marker, queued);
        ASSERT_EQ(plain.size(), c.size);
        const std::size_t carried = std::min(c.queued, c.size - 4);
        EXPECT_TRUE(std::equal(plain.begin() + 4, plain.begin() + 4 + static_cast<std::ptrdiff_t>(carried),
                               queued.begin()));
        // With nothing queued, twelve filler bytes are checked; from 12 queued bytes up the range
        // is empty and the check holds trivially.
        EXPECT_TRUE(std::all_of(plain.begin() + 4 + static_cast<std::ptrdiff_t>(carried), plain.end(),
                                [](std::uint8_t b) { return b == 0xFF; }));
    }
}

TEST(RelayWire, ReaderTakesMessagesArrivingByteByByte)
{
    Bytes stream;
    const std::vector<Bytes> sent = {{}, {0x42}, Bytes(40, 0x17)};
    for (const Bytes& m : sent) {
        const Bytes framed = frameRelayMessage(m);
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    // The empty message comes first, so the stream opens with its bare prefix: the length counts
    // the body alone, not its own four bytes.
    ASSERT_EQ(Bytes(stream.begin(), stream.begin() + 4), (Bytes{0, 0, 0, 0}));

    RelayMessageReader reader(100);
    std::vector<Bytes> got;
    Bytes m;
    for (const std::uint8_t b : stream) {
        reader.append({&b, 1});
        // Called until it stops giving messages, since one append may complete several. The empty
        // message is ready as soon as its fourth prefix byte is in.
        while (reader.next(m) == RelayMessageReader::Result::Message)
            got.push_back(m);
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(reader.pendingBytes(), 0u);
}

TEST(RelayWire, ReaderRefusesABadLengthAtOnce)
{
    struct Case
    {
        const char* name;
        Bytes prefix;
        RelayMessageReader::Result result;
    };
    // The prefix is big-endian. 0x00010001 is 65537, one more than the reader's limit of 65536,
    // and is refused before a body arrives; 0x00010000 is allowed, so the reader waits for the
    // body. A set top bit is refused as well, whether the length is taken as negative or as huge.
    const Case cases[] = {
        {"negative", {0x80, 0x00, 0x00, 0x00}, RelayMessageReader::Result::BadLength},
        {"minus one", {0xFF, 0xFF, 0xFF, 0xFF}, RelayMessageReader::Result::BadLength},
        {"huge", {0x7F, 0xFF, 0xFF, 0xFF}, RelayMessageReader::Result::BadLength},
        {"one above the limit", {0x00, 0x01, 0x00, 0x01}, RelayMessageReader::Result::BadLength},
        {"the limit itself", {0x00, 0x01, 0x00, 0x00}, RelayMessageReader::Result::NeedMore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayMessageReader reader(65536);
        reader.append(c.prefix);
        Bytes m;
        EXPECT_EQ(reader.next(m), c.result);
        if (c.result == RelayMessageReader::Result::BadLength) {
            // Stays failed: nothing that follows is read as a message.
            reader.append(frameRelayMessage(Bytes(3, 1)));
            EXPECT_EQ(reader.next(m), RelayMessageReader::Result::BadLength);
            // After a bad length there is no telling where the next message starts. What was
            // buffered is dropped and later input is not kept, so a broken stream cannot make the
            // buffer grow.
            EXPECT_EQ(reader.pendingBytes(), 0u);
        }
    }
}

} // namespace
} // namespace tolvex
