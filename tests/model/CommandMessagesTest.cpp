/*
 * Pins the byte layout of the control messages and the wording of the result texts. Each builder
 * returns an optional message, which bytesOf flattens for comparison with a literal byte list. A
 * command starts with its code, followed by eight bytes of packed user code, a bit mask of
 * partitions or zones and, for arming, a mode byte; the XOR of everything before it closes the
 * message. The later tests cover the edges: long, odd and empty codes, item numbers out of range
 * and result codes with no fixed text.
 */
#include "CommandMessages.h"
#include "ResultCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An absent message becomes an empty list, so an unexpected refusal shows up as a failed
// comparison instead of a read through an empty optional.
Bytes bytesOf(const std::optional<LinkMessage>& m)
{
    return m ? Bytes(m->bytes().begin(), m->bytes().end()) : Bytes{};
}

TEST(CommandMessages, ArmPartitionOneWithFourDigitCode)
{
    // 0x70, the digits 1 2 3 4 packed, six 0xAA, mask of partition 1, mode 1, XOR of the 14 bytes.
    const Bytes expected{0x70, 0x12, 0x34, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                         0xAA, 0x01, 0x00, 0x00, 0x00, 0x01, 0x56};
    EXPECT_EQ(bytesOf(armMessage(1, 1, u"1234")), expected);
}

// Item n sets bit (n - 1) % 8 of mask byte (n - 1) / 8, lowest byte first: 9 gives 0x01 in the
// second byte and 32 gives 0x80 in the fourth. Without a mode byte the message is 14 bytes long,
// against 15 for arming.
TEST(CommandMessages, PartitionCommandsCarryTheirCodeAndMask)
{
    struct Case
    {
        const char* name;
        std::optional<LinkMessage> message;
        Bytes expected;
    };
    const Case cases[] = {
        {"disarm 9",
         disarmMessage(9, u"5678"),
         {0x71, 0x56, 0x78, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x01, 0x00, 0x00, 0x5E}},
        {"clear alarm 32",
         clearAlarmMessage(32, u"0000"),
         {0x72, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x80, 0xF2}},
        {"arm 17 mode 2",
         armMessage(17, 2, u"12345678"),
         {0x70, 0x12, 0x34, 0x56, 0x78, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x01, 0x00, 0x02, 0x7B}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(c.message), c.expected) << c.name;
}

TEST(CommandMessages, BypassZoneFortySetsBitSevenOfTheSecondMask)
{
    Bytes expected{0x73, 0x12, 0x34, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const Bytes masks{0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), masks.begin(), masks.end());
    // 0x73 ^ 0x12 ^ 0x34 is 0x55, the six 0xAA cancel in pairs, and the mask's 0x80 makes it 0xD5.
    expected.push_back(0xD5);
    EXPECT_EQ(bytesOf(bypassMessage(40, 128, u"1234")), expected);

    // Unbypass has the same layout under its own code.
    Bytes unbypass = expected;
    unbypass[0] = 0x74;
    unbypass.back() = 0xD2;
    EXPECT_EQ(bytesOf(unbypassMessage(40, 128, u"1234")), unbypass);
}

TEST(CommandMessages, ZoneMasksFollowTheZoneGroup)
{
    struct Case
    {
        int zone;
        std::size_t maskByte; // message index of the set byte
        std::uint8_t bit;
    };
    for (const Case c : {Case{1, 9, 0x01}, Case{32, 12, 0x80}, Case{65, 17, 0x01}, Case{128, 24, 0x80}}) {
        const Bytes m = bytesOf(bypassMessage(c.zone, 128, u"1234"));
        // Has to end the test on failure: a refused message would be empty, and the indexing below
        // would run past its end.
        ASSERT_EQ(m.size(), 26u) << c.zone;
        for (std::size_t i = 9; i < 25; ++i)
            EXPECT_EQ(m[i], i == c.maskByte ? c.bit : 0) << "zone " << c.zone << " byte " << i;
        std::uint8_t x = 0;
        for (std::size_t i = 0; i < 25; ++i)
            x ^= m[i];
        EXPECT_EQ(m[25], x) << c.zone;
    }
}

TEST(CommandMessages, CodeLongerThanSixteenCharactersUsesItsFirstSixteen)
{
    // Two digits share a byte, so eight bytes hold sixteen; the trailing 7890 of the longer code
    // is dropped.
    const CommandCode expected{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56};
    EXPECT_EQ(commandCodeBytes(u"12345678901234567890"), expected);
    EXPECT_EQ(commandCodeBytes(u"1234567890123456"), expected);
    // An odd digit count leaves the last digit beside one "A".
    EXPECT_EQ(commandCodeBytes(u"12345"), (CommandCode{0x12, 0x34, 0x5A, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(commandCodeBytes(u""), (CommandCode{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(CommandMessages, NumbersOutsideTheirRangeGiveNoMessage)
{
    EXPECT_FALSE(armMessage(0, 1, u"1234"));
    EXPECT_FALSE(armMessage(33, 1, u"1234"));
    EXPECT_FALSE(disarmMessage(-1, u"1234"));
    EXPECT_FALSE(clearAlarmMessage(33, u"1234"));
    EXPECT_FALSE(bypassMessage(0, 128, u"1234"));
    EXPECT_FALSE(bypassMessage(33, 32, u"1234")); // beyond the panel's zones
    EXPECT_TRUE(bypassMessage(32, 32, u"1234"));
    EXPECT_FALSE(unbypassMessage(129, 200, u"1234")); // a count above 128 does not widen the masks
}

TEST(ResultCodes, FixedTextsAndUnknownCodesInHexadecimal)
{
    struct Case
    {
        int result;
        const char16_t* text;
    };
    // Codes with no fixed text are printed as two uppercase hexadecimal digits, so 9 is padded to
    // 09.
    const Case cases[] = {
        {0, u"Operacja wykonana."},
        {1, u"Złe hasło dostępu do centrali."},
        {2, u"Brak uprawnienia do wykonania tej operacji."},
        {3, u"Wybrany użytkownik nie istnieje."},
        {4, u"Wybrany użytkownik już istnieje."},
        {5, u"Błąd danych - złe hasło edytowanego użytkownika."},
        {6, u"Błąd danych - złe hasło telefoniczne."},
        {7, u"Błąd danych - za szerokie uprawnienia."},
        {8, u"Błąd danych (np. czas istnienia użytkownika)."},
        {129, u"Błąd komunikacji: zła suma CRC"},
        {130, u"Błąd komunikacji: złe parametry."},
        {131, u"Błąd komunikacji: użytkownik nie ma prawa odczytu."},
        {0x85, u"Błąd komunikacji: kod 85"},
        {9, u"Błąd komunikacji: kod 09"},
        {0xFF, u"Błąd komunikacji: kod FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resultText(c.result), QString::fromUtf16(c.text)) << c.result;
}

} // namespace
} // namespace tolvex
