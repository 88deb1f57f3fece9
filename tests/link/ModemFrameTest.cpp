/*
 * Exercises the modem frame from both ends: scrambling and its inverse, building requests, the XOR
 * check, and reading a header and answer length from the first bytes received. The build tests
 * choose a seed and a table, undo the scrambling in a copy and compare plain bytes. The seed
 * travels in the clear at offset 4, which is why unscramble needs only the frame and the table.
 * Offsets 5 to total - 3 are scrambled, the check at total - 2 is only XORed with the seed, and
 * the closing 0xFF stays as it is.
 */
#include "ModemFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

using namespace tolvex;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Entry k holds k, so the value XORed into a byte is the key itself and expected bytes can be
// worked out by hand.
ScramblerTable identityTable()
{
    ScramblerTable t{};
    std::iota(t.begin(), t.end(), 0);
    return t;
}

// The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same table on every
// platform. Entries may repeat: they are XORed into the data, so the table itself never has to be
// inverted.
ScramblerTable randomTable(unsigned seed)
{
    std::mt19937 rng(seed);
    ScramblerTable t{};
    for (auto& b : t)
        b = static_cast<std::uint8_t>(rng());
    return t;
}

Bytes bytesOf(const ModemFrame& f)
{
    return Bytes(f.bytes().begin(), f.bytes().end());
}

// Takes the frame by value because unscramble works in place; the caller's bytes stay scrambled.
Bytes unscrambled(Bytes frame, const ScramblerTable& table)
{
    unscramble(frame, table);
    return frame;
}

// A frame as built before scrambling: seed 0, XOR of bytes 0 to T - 2 equal to 0, end 0xFF.
Bytes plainFrame(std::size_t total, std::mt19937& rng)
{
    Bytes f(total);
    for (auto& b : f)
        b = static_cast<std::uint8_t>(rng());
    f[0] = f[1] = 0x01;
    // With 0 here, storing a seed later changes the XOR of the frame by exactly that seed. XORing
    // the check with the seed as well keeps the sum at 0.
    f[4] = 0;
    // Still random from the fill above, so it must be cleared before the loop gathers the XOR in
    // it.
    f[total - 2] = 0;
    for (std::size_t i = 0; i + 2 < total; ++i)
        f[total - 2] ^= f[i];
    f[total - 1] = 0xFF;
    return f;
}

TEST(ModemScrambler, LiteralFrame)
{
    Bytes frame{0x01, 0x01, 0x4F, 0x4C, 0x00, 0x00, 0x1A, 0xA1, 0xB2, 0xC3, 0xC9, 0xFF};
    // Offset 5 + n is XORed with table[3 + n]: at offset 6 that is 0x1A ^ 0x04 = 0x1E. The check
    // becomes 0xC9 ^ 0x03 = 0xCA.
    scramble(frame, 3, identityTable());
    EXPECT_EQ(frame, (Bytes{0x01, 0x01, 0x4F, 0x4C, 0x03, 0x03, 0x1E, 0xA4, 0xB4, 0xC4, 0xCA, 0xFF}));
}

TEST(ModemScrambler, KeyIsSeedPlusOffsetModulo256)
{
    for (const std::uint8_t seed : {0, 7, 200}) {
        // Five bytes before the scrambled part, n from 0 to 300, then check and end. The length
        // passes 256 so that the key wraps: seed 200 reaches key 0 at n = 56.
        Bytes frame(5 + 300 + 3, 0x00);
        scramble(frame, seed, identityTable());
        for (std::size_t n = 0; n <= 300; ++n)
            ASSERT_EQ(frame[5 + n], (seed + n) % 256) << "seed " << int(seed) << " n " << n;
    }
}

TEST(ModemScrambler, TwistsAtKeys45And54)
{
    // A zero table makes the XOR step do nothing, so a byte that differs from 0x12 was changed by
    // a twist alone.
    const ScramblerTable zeros{};
    Bytes frame(5 + 120 + 3, 0x12);
    scramble(frame, 0, zeros);
    for (std::size_t n = 0; n <= 120; ++n) {
        // The twists repeat every 64 keys. With seed 0 the key equals n, so they fall on n = 45
        // and 109, and on n = 54 and 118.
        const std::size_t j = n % 64;
        const std::uint8_t expected = j == 45 ? 0x84 : (j == 54 ? 0x21 : 0x12);
        ASSERT_EQ(frame[5 + n], expected) << "n " << n;
    }
    unscramble(frame, zeros);
    EXPECT_EQ(frame[5 + 45], 0x12);
    EXPECT_EQ(frame[5 + 54], 0x12);
}

TEST(ModemScrambler, FramesUpTo8BytesAreLeftAlone)
{
    for (std::size_t total = 0; total <= 8; ++total) {
        const Bytes original(total, 0x5C);
        Bytes frame = original;
        scramble(frame, 0x77, ProtocolConfig::defaults().scrambler);
        EXPECT_EQ(frame, original) << total;
        unscramble(frame, ProtocolConfig::defaults().scrambler);
        EXPECT_EQ(frame, original) << total;
    }
}

TEST(ModemScrambler, RoundTripRestoresAllButSeedAndCheck)
{
    std::mt19937 rng(2024);
    for (const ScramblerTable& table : {ProtocolConfig::defaults().scrambler, randomTable(7)}) {
        for (const std::size_t total : {9u, 12u, 13u, 40u, 64u, 128u, 255u, 300u}) {
            for (const std::uint8_t seed : {0, 1, 9, 10, 18, 19, 45, 54, 200, 255}) {
                SCOPED_TRACE(testing::Message() << "length " << total << " seed " << int(seed));
                const Bytes original = plainFrame(total, rng);
                // modemXorOk turns down anything shorter than 12 bytes, so the 9-byte frame is
                // checked for the round trip only.
                if (total >= 12) {
                    EXPECT_TRUE(modemXorOk(original));
                }
                Bytes frame = original;
                scramble(frame, seed, table);
                EXPECT_EQ(frame[4], seed);
                EXPECT_EQ(frame[total - 2], original[total - 2] ^ seed);
                EXPECT_EQ(frame[total - 1], 0xFF);
                unscramble(frame, table);
                Bytes expected = original;
                // Unscrambling does not bring back the original 0: the seed stays at offset 4 and
                // the check keeps the seed XORed in, which is why the XOR still holds.
                expected[4] = seed;
                expected[total - 2] ^= seed;
                EXPECT_EQ(frame, expected);
                if (total >= 12) {
                    EXPECT_TRUE(modemXorOk(frame));
                }
            }
        }
    }
}

TEST(ModemFrameBuild, CarriedMessage)
{
    const Bytes message{0x6F, 0x01, 0x02};
    const ModemFrame frame =
        buildModemFrame("OL", 0, message, u"0102A1B2C3", 0x5A, ProtocolConfig::defaults().scrambler);
    // A frame has 12 bytes of its own around the message: 12 + 3 = 15.
    ASSERT_EQ(frame.size, 15u);
    EXPECT_EQ(frame.buffer[4], 0x5A);
    // Offset 5 is the message length, offset 6 the code, 7 to 9 the identifier bytes, and the
    // message starts at 10. The check 0xE6 is the XOR of all bytes before it, seed included.
    EXPECT_EQ(
        unscrambled(bytesOf(frame), ProtocolConfig::defaults().scrambler),
        (Bytes{0x01, 0x01, 0x4F, 0x4C, 0x5A, 0x03, 0x00, 0xA1, 0xB2, 0xC3, 0x6F, 0x01, 0x02, 0xE6, 0xFF}));
}

TEST(ModemFrameBuild, IdentifierBytesFromTheText)
{
    struct Case
    {
        const char16_t* text;
        Bytes bytes;
    };
    const ScramblerTable table = randomTable(3);
    // The first four characters are skipped and the next three pairs are read as hex in either
    // case. Missing pairs and pairs that are not hex give 0, a lone last digit counts as the low
    // nibble ("B" gives 0x0B), and further text is ignored.
    for (const Case& c :
         {Case{u"0102A1B2C3", {0xA1, 0xB2, 0xC3}}, Case{u"0102a1b2c3", {0xA1, 0xB2, 0xC3}},
          Case{u"", {0, 0, 0}}, Case{u"0102A1", {0xA1, 0, 0}}, Case{u"0102A1B", {0xA1, 0x0B, 0}},
          Case{u"xxxxZZ12QQ", {0, 0x12, 0}}, Case{u"0102A1B2C3D4E5", {0xA1, 0xB2, 0xC3}}}) {
        const Bytes frame = unscrambled(bytesOf(buildModemFrame("OL", 0x1A, {}, c.text, 0x33, table)), table);
        ASSERT_EQ(frame.size(), 12u);
        EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 10), c.bytes)
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_TRUE(modemXorOk(frame));
    }
}

TEST(ModemFrameBuild, RefusesWhatDoesNotFit)
{
    const ScramblerTable& table = ProtocolConfig::defaults().scrambler;
    // 12 + 243 = 255 is the longest frame; one more message byte yields an empty frame. A tag must
    // have exactly two letters.
    EXPECT_EQ(buildModemFrame("OL", 0, Bytes(243, 0x11), u"0102A1B2C3", 1, table).size, 255u);
    EXPECT_TRUE(buildModemFrame("OL", 0, Bytes(244, 0x11), u"0102A1B2C3", 1, table).empty());
    EXPECT_TRUE(buildModemFrame("O", 0, {}, u"0102A1B2C3", 1, table).empty());
    EXPECT_TRUE(buildModemFrame("OLX", 0, {}, u"0102A1B2C3", 1, table).empty());
}

TEST(ModemFrameBuild, BlockRequestCarriesTheWordHighByteFirst)
{
    const ScramblerTable& table = ProtocolConfig::defaults().scrambler;
    const ModemFrame frame = buildModemBlockRequest(0x4123, u"0102A1B2C3", 0x9C, table);
    ASSERT_EQ(frame.size, 12u);
    const Bytes plain = unscrambled(bytesOf(frame), table);
    // The word sits at offsets 5 and 6, where other frames carry length and code. The check is
    // left out of this comparison and covered by modemXorOk below.
    EXPECT_EQ(Bytes(plain.begin(), plain.end() - 2),
              (Bytes{0x01, 0x01, 'R', 'D', 0x9C, 0x41, 0x23, 0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(plain.back(), 0xFF);
    EXPECT_TRUE(modemXorOk(plain));
}

TEST(ModemXor, DetectsAnyChangedByte)
{
    const ScramblerTable& table = ProtocolConfig::defaults().scrambler;
    const Bytes plain =
        unscrambled(bytesOf(buildModemFrame("OL", 0x86, Bytes{1, 2, 3, 4}, u"0102A1B2C3", 77, table)), table);
    ASSERT_TRUE(modemXorOk(plain));
    // Stops before the closing byte, which the XOR does not cover. Flipping one bit elsewhere
    // always leaves a remainder of 0x10.
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
        Bytes bad = plain;
        bad[i] ^= 0x10;
        EXPECT_FALSE(modemXorOk(bad)) << i;
    }
    // Eleven zero bytes XOR to 0, so only the length can be the reason for the refusal.
    EXPECT_FALSE(modemXorOk(Bytes(11, 0x00))) << "shorter than any frame";
}

TEST(ModemHeader, PeekLearnsCountAndCodeFromTwelveBytes)
{
    const ScramblerTable table = randomTable(11);
    // Count and code use the keys seed and seed + 1, so running through all seeds puts every key,
    // the twisted ones included, under both bytes.
    for (unsigned seed = 0; seed < 256; ++seed) {
        const ModemFrame frame = buildModemFrame("ol", 0x87, Bytes(46, 0x5D), u"0102A1B2C3",
                                                 static_cast<std::uint8_t>(seed), table);
        const auto header = peekModemHeader(frame.bytes().first(12), table);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->tag, (std::array<char, 2>{'o', 'l'}));
        EXPECT_EQ(header->count, 46) << seed;
        EXPECT_EQ(header->code, 0x87) << seed;
    }
    const ModemFrame frame = buildModemFrame("ol", 0x87, {}, u"0102A1B2C3", 5, table);
    EXPECT_FALSE(peekModemHeader(frame.bytes().first(11), table).has_value());
}

struct LengthCase
{
    std::uint8_t count;
    std::uint8_t code;
    const char16_t* firmware;
    int panelType;
    int zoneCount;
    std::optional<std::size_t> length;
};

// A count of 1 to 254 gives 12 + count whatever the code: count 9 with code 0x87 is 21, not 58. A
// count of 255 gives no length. With count 0 the code decides: 0x86 also looks at the firmware (47
// for "101" or empty text, 48 for "102"), 0x8E at the panel type, and 0x90 gives 12 + zone count,
// so 128 zones make 140. Codes without a length of their own, such as 0x8B, give the bare 12.
TEST(ModemHeader, OnlineAnswerLengths)
{
    for (const LengthCase& c : {LengthCase{0, 26, u"104", 0, 24, 19},
                                LengthCase{0, 0x80, u"104", 0, 24, 48},
                                LengthCase{0, 0x83, u"104", 0, 24, 48},
                                LengthCase{0, 0x8C, u"104", 0, 24, 48},
                                LengthCase{0, 0x84, u"104", 0, 24, 44},
                                LengthCase{0, 0x85, u"104", 0, 24, 44},
                                LengthCase{0, 0x86, u"102", 0, 24, 48},
                                LengthCase{0, 0x86, u"101", 0, 24, 47},
                                LengthCase{0, 0x86, u"", 0, 24, 47},
                                LengthCase{0, 0x87, u"104", 0, 24, 58},
                                LengthCase{0, 0x88, u"104", 0, 24, 39},
                                LengthCase{0, 0x89, u"104", 0, 24, 68},
                                LengthCase{0, 0x8A, u"104", 0, 24, 76},
                                LengthCase{0, 0x8E, u"104", 0, 24, 90},
                                LengthCase{0, 0x8E, u"104", 1, 32, 90},
                                LengthCase{0, 0x8E, u"104", 2, 64, 155},
                                LengthCase{0, 0x8E, u"104", 3, 128, 212},
                                LengthCase{0, 0x8F, u"104", 3, 128, 20},
                                LengthCase{0, 0x90, u"104", 0, 24, 36},
                                LengthCase{0, 0x90, u"104", 3, 128, 140},
                                LengthCase{0, 0x8B, u"104", 0, 24, 12},
                                LengthCase{0, 0xFF, u"104", 0, 24, 12},
                                LengthCase{0, 0x00, u"104", 0, 24, 12},
                                LengthCase{5, 0x00, u"104", 0, 24, 17},
                                LengthCase{9, 0x87, u"104", 0, 24, 21},
                                LengthCase{254, 0x00, u"104", 0, 24, 266},
                                LengthCase{255, 0x87, u"104", 0, 24, std::nullopt}}) {
        EXPECT_EQ(olAnswerLength(c.count, c.code, c.firmware, c.panelType, c.zoneCount), c.length)
            << "count " << int(c.count) << " code " << int(c.code);
    }
}

} // namespace
