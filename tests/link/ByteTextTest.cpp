/*
 * Pins the edge cases of the small text and byte-buffer helpers: hex text both ways, pattern
 * search, removal from the front of a buffer, dumps and padding. Positions in findPattern and
 * dropFront count from 1, and counts larger than the buffer are cut to its size. The tests are
 * independent of each other.
 */
#include "ByteText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace tolvex;

TEST(ByteText, HexTextPadsToWholeBytes)
{
    EXPECT_EQ(hexText(0), u"00");
    EXPECT_EQ(hexText(0x0A), u"0A");
    EXPECT_EQ(hexText(0xFE), u"FE");
    EXPECT_EQ(hexText(0x1A5), u"01A5");
    EXPECT_EQ(hexText(0xBEEF), u"BEEF");
    EXPECT_EQ(hexText(0x12345), u"012345");
}

TEST(ByteText, HexValueKeepsOnlyHexDigits)
{
    EXPECT_EQ(hexValue(u"1A"), 26u);
    EXPECT_EQ(hexValue(u"1a"), 26u);
    // Text without hex digits gives 0, the same as a real zero, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(hexValue(u"zz"), 0u);
    EXPECT_EQ(hexValue(u""), 0u);
    EXPECT_EQ(hexValue(u" 1-a "), 26u);
    EXPECT_EQ(hexValue(u"1234567"), 0x1234567u);
    EXPECT_EQ(hexValue(u"12345678"), 0u) << "eight digits do not fit the fields that read them";
    EXPECT_EQ(hexValue(u"12 34 56 7x8"), 0u) << "digits are counted after the rest is dropped";
}

TEST(ByteText, FindPatternIsOneBasedWithinCount)
{
    const std::vector<std::uint8_t> buffer{0x00, 0x01, 0x01, 0x6F, 0x6C, 0x01, 0x01};
    const std::array<std::uint8_t, 3> ol{0x01, 0x01, 0x6F};
    EXPECT_EQ(findPattern(ol, buffer, buffer.size()), 2u);
    EXPECT_EQ(findPattern(ol, buffer, 3), 0u) << "the pattern ends past the searched count";
    EXPECT_EQ(findPattern(ol, buffer, 4), 2u);
    EXPECT_EQ(findPattern(ol, buffer, 1000), 2u) << "a count beyond the buffer is cut to it";
    const std::array<std::uint8_t, 2> tail{0x01, 0x01};
    // The result counts within the span passed in: the two bytes follow 6F 6C, hence 3, and not
    // their place in the whole buffer.
    EXPECT_EQ(findPattern(tail, std::span(buffer).subspan(3), 4), 3u);
    EXPECT_EQ(findPattern(std::span<const std::uint8_t>{}, buffer, buffer.size()), 0u);
    EXPECT_EQ(findPattern(ol, std::span<const std::uint8_t>{}, 0), 0u);
}

TEST(ByteText, DropFrontShiftsTheRestDown)
{
    std::array<std::uint8_t, 6> buffer{1, 2, 3, 4, 5, 6};
    // Position 3 becomes the new first byte, which leaves 5 - 3 + 1 = 3 bytes.
    std::size_t count = dropFront(buffer, 3, 5);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ((std::array<std::uint8_t, 3>{buffer[0], buffer[1], buffer[2]}),
              (std::array<std::uint8_t, 3>{3, 4, 5}));

    EXPECT_EQ(dropFront(buffer, 1, 3), 3u) << "position 1 removes nothing";
    EXPECT_EQ(dropFront(buffer, 0, 3), 3u);
    EXPECT_EQ(dropFront(buffer, 4, 3), 0u) << "removing every held byte";
    EXPECT_EQ(dropFront(buffer, 9, 3), 0u) << "a position past the count empties the buffer";
    EXPECT_EQ(dropFront(buffer, 2, 100), 5u) << "a count past the buffer is taken as its size";
}

TEST(ByteText, Dumps)
{
    const std::vector<std::uint8_t> bytes{0x01, 0x01, 'o', 'l', 0x20, 0x7E, 0x7F, 0xFF};
    EXPECT_EQ(hexDump(bytes), u"01 01 6F 6C 20 7E 7F FF ");
    EXPECT_EQ(hexDump({}), u"");
    // Blank to 0x7E is shown as it is, other bytes as hex in brackets.
    EXPECT_EQ(printableDump(bytes), u"[01][01]ol ~[7F][FF]");
}

TEST(ByteText, PadAndTrimRight)
{
    EXPECT_EQ(padRight(u"ab", 5), u"ab   ");
    EXPECT_EQ(padRight(u"abcdef", 3), u"abcdef");
    EXPECT_EQ(trimRight(u" a b  "), u" a b");
    EXPECT_EQ(trimRight(u"   "), u"");
    EXPECT_EQ(trimRight(u"a\t"), u"a\t") << "only blanks are padding";
}
