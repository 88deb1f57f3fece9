/*
 * Checks the conversions between QString and the single-byte code pages 1250 and 1251 in both
 * directions. Characters a page lacks become question marks.
 */
#include "Cp1250.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(Cp1250, PolishLettersBothWays)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    const QByteArray bytes = cp1250::encode(polish);
    // One byte per character is what allows the fixed indices below.
    ASSERT_EQ(bytes.size(), polish.size());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2]), 0xBF); // ż
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[3]), 0xF3); // ó
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[18]), 0xA5); // Ą
    EXPECT_EQ(cp1250::decode(bytes), polish);
}

TEST(Cp1250, EveryByteSurvivesARoundTrip)
{
    // Goes through all 256 values, so no two bytes may decode to the same character, or one of
    // them would come back as the other.
    for (int b = 0; b < 256; ++b) {
        const QChar ch = cp1250::toUnicode(static_cast<std::uint8_t>(b));
        EXPECT_EQ(cp1250::fromUnicode(ch), b) << "byte " << b;
    }
    // The bytes the code page leaves undefined come back as the control characters of the
    // same number rather than as a replacement character.
    EXPECT_EQ(cp1250::toUnicode(0x81).unicode(), 0x81);
    EXPECT_EQ(cp1250::toUnicode(0x80).unicode(), 0x20AC); // euro sign
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The euro sign sits at 0x80 in this page and survives, while its neighbours on both sides are
    // replaced.
    EXPECT_EQ(cp1250::encode(QStringLiteral("ж€✓")), QByteArray("?\x80?"));
}

TEST(Cp1251, RussianAndUkrainianLettersBothWays)
{
    const QString cyrillic = QStringLiteral("Постановка на охрану ЁёЇїІіЄєҐґ №");
    const QByteArray bytes = cp1251::encode(cyrillic);
    ASSERT_EQ(bytes.size(), cyrillic.size());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xCF);  // П
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[21]), 0xA8); // Ё
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[32]), 0xB9); // №
    EXPECT_EQ(cp1251::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()))),
              cyrillic);
    // The Polish letter is missing from page 1251 and becomes a question mark; the Cyrillic one
    // beside it keeps its own byte, 0xE6.
    EXPECT_EQ(cp1251::encode(QStringLiteral("ąж")), QByteArray("?\xE6"));
}
