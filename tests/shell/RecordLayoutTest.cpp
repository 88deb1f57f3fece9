/*
 * Pins the byte layout of the window position and font records. Each test encodes a record,
 * compares chosen slices with literal bytes, then decodes the bytes and expects the same values
 * back.
 */
#include "FontRecord.h"
#include "WindowPosition.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tolvex;

namespace {
// Copies n bytes beginning at from; from + n must not exceed N.
template <std::size_t N>
std::vector<std::uint8_t> slice(const std::array<std::uint8_t, N>& bytes, std::size_t from, std::size_t n)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + n)};
}
} // namespace

TEST(WindowPositionRecord, FieldsAreLittleEndianSigned32)
{
    // The values exercise sign and byte order: -8 becomes F8 FF FF FF, and 300, which is 0x12C,
    // becomes 2C 01 00 00.
    const WindowPosition position{-8, 300, 0x12345, 480};
    const auto bytes = position.encode();
    EXPECT_EQ(slice(bytes, 0, 16), (std::vector<std::uint8_t>{0xF8, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0, 0x45,
                                                              0x23, 0x01, 0, 0xE0, 0x01, 0, 0}));
    EXPECT_EQ(WindowPosition::decode(bytes), position);

    const PagePosition page{position, 2};
    const auto pageBytes = page.encode();
    EXPECT_EQ(slice(pageBytes, 16, 4), (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(PagePosition::decode(pageBytes), page);

    GridPosition grid;
    grid.window = position;
    grid.columns[0] = 64;
    grid.columns[31] = 0x2EE;
    const auto gridBytes = grid.encode();
    EXPECT_EQ(slice(gridBytes, 16, 2), (std::vector<std::uint8_t>{64, 0}));
    // Columns take two bytes each after the 16 of the window, so column 31 sits at 16 + 31 * 2 =
    // 78.
    EXPECT_EQ(slice(gridBytes, 78, 2), (std::vector<std::uint8_t>{0xEE, 0x02}));
    EXPECT_EQ(GridPosition::decode(gridBytes), grid);
}

TEST(FontRecordLayout, FieldsSitAtTheirOffsets)
{
    FontRecord font;
    font.charset = 238; // Eastern European
    font.color = 0x000080FF;
    font.size = 10;
    font.face = QStringLiteral("Tahoma Łódź");
    font.style = FontRecord::Bold | FontRecord::Underline;
    const auto bytes = font.encode();
    EXPECT_EQ(slice(bytes, 0, 12), (std::vector<std::uint8_t>{238, 0, 0, 0, 0xFF, 0x80, 0, 0, 10, 0, 0, 0}));
    // The name is a length byte and one Windows-1250 byte per character: Ł is A3, ó is F3 and ź is
    // 9F.
    EXPECT_EQ(slice(bytes, 12, 13),
              (std::vector<std::uint8_t>{11, 'T', 'a', 'h', 'o', 'm', 'a', ' ', 0xA3, 0xF3, 'd', 0x9F, 0}));
    EXPECT_EQ(slice(bytes, 268, 4), (std::vector<std::uint8_t>{5, 0, 0, 0}));
    EXPECT_EQ(FontRecord::decode(bytes), font);
}

TEST(FontRecordLayout, OverlongFaceNameIsCutTo255Bytes)
{
    FontRecord font;
    font.face = QString(300, QLatin1Char('A'));
    font.size = -12;
    const auto bytes = font.encode();
    // A one-byte length can count to 255 at most. The name then fills bytes 13 to 267, and the
    // zero at 268 shows that it did not run into the style.
    EXPECT_EQ(bytes[12], 255);
    EXPECT_EQ(bytes[268], 0);
    const FontRecord decoded = FontRecord::decode(bytes);
    EXPECT_EQ(decoded.face, QString(255, QLatin1Char('A')));
    EXPECT_EQ(decoded.size, -12);
}
