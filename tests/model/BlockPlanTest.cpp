// Which blocks each reading stage fetches, where a block lies in the panel's banks and how the
// request for it is written.
#include "BlockRequest.h"
#include "ReadStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tolvex {
namespace {

using Blocks = std::vector<std::size_t>;

// Inclusive ranges of block numbers, written the way the panel's memory map is read.
Blocks ranges(std::initializer_list<std::pair<std::size_t, std::size_t>> spans)
{
    // Both ends of a span are included, so {650, 650} yields the single block 650. The results are
    // compared element by element with blocks(), so the spans in a case have to be listed in
    // ascending order.
    Blocks out;
    for (const auto& [from, to] : spans)
        for (std::size_t b = from; b <= to; ++b)
            out.push_back(b);
    return out;
}

// One row serves both parameterized suites below. The name becomes the suffix of the test name
// through the lambda passed to INSTANTIATE_TEST_SUITE_P, so it has to be unique within a suite and
// made of letters, digits and underscores.
struct StageCase
{
    const char* name;
    PanelType type;
    // Read only by ConfigurationBlocks; the NameBlocks rows pass false because nameBlocks() takes
    // no firmware argument.
    bool after103;
    Blocks expected;
};

class ConfigurationBlocks : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(ConfigurationBlocks, FlagExactlyTheTablesOfThePanel)
{
    const StageCase& c = GetParam();
    EXPECT_EQ(configurationBlocks(panelLayout(c.type), c.type, c.after103).blocks(), c.expected);
}

// The "Later" rows differ from their plain rows by exactly one block: 322 on Altrina24 and 104 on
// Altrina128.
INSTANTIATE_TEST_SUITE_P(
    Panels, ConfigurationBlocks,
    ::testing::Values(
        StageCase{"Altrina24", kAltrina24, false, ranges({{312, 313}, {326, 329}, {650, 650}, {652, 653}})},
        StageCase{"Altrina24Later", kAltrina24, true,
                  ranges({{312, 313}, {322, 322}, {326, 329}, {650, 650}, {652, 653}})},
        StageCase{"Altrina32", kAltrina32, false, ranges({{312, 313}, {326, 341}, {650, 650}, {652, 653}})},
        StageCase{"Altrina64", kAltrina64, false, ranges({{32, 35}, {58, 89}, {728, 729}, {732, 733}})},
        StageCase{"Altrina128", kAltrina128, false, ranges({{64, 71}, {112, 143}, {948, 949}, {952, 955}})},
        StageCase{"Altrina128Later", kAltrina128, true,
                  ranges({{64, 71}, {104, 104}, {112, 143}, {948, 949}, {952, 955}})}),
    [](const auto& info) { return std::string(info.param.name); });

class NameBlocks : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(NameBlocks, FlagZoneTablesAndEveryNameTable)
{
    const StageCase& c = GetParam();
    EXPECT_EQ(nameBlocks(panelLayout(c.type), c.type).blocks(), c.expected);
}

// These sets overlap the configuration sets: 312-313 on the two small panels, 32-35 on Altrina64
// and 64-71 on Altrina128 occur in both. A reader that fetches both stages has to leave out the
// blocks it already holds.
INSTANTIATE_TEST_SUITE_P(
    Panels, NameBlocks,
    ::testing::Values(
        StageCase{"Altrina24", kAltrina24, false,
                  ranges({{296, 307}, {312, 313}, {342, 342}, {344, 355}, {470, 485}, {628, 629}})},
        StageCase{"Altrina32", kAltrina32, false, ranges({{296, 313}, {342, 359}, {470, 485}, {628, 629}})},
        StageCase{"Altrina64", kAltrina64, false, ranges({{0, 35}, {90, 125}, {362, 393}, {683, 687}})},
        StageCase{"Altrina128", kAltrina128, false, ranges({{0, 71}, {144, 211}, {524, 555}, {898, 902}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag adds exactly one block ahead of the slot tables, 1028 on Altrina128. On Altrina24 the
// tables are not adjacent, so block 700 between 699 and 701 must stay unflagged.
TEST(UserDataBlocks, CoverBothSlotTablesAndTheAdministratorTableOnlyWhenAsked)
{
    const PanelLayout& big = panelLayout(kAltrina128);
    EXPECT_EQ(userDataBlocks(big, false).blocks(), ranges({{1150, 1164}}));
    EXPECT_EQ(userDataBlocks(big, true).blocks(), ranges({{1028, 1028}, {1150, 1164}}));
    EXPECT_EQ(userDataBlocks(panelLayout(kAltrina24), true).blocks(), ranges({{666, 666}, {699, 699}, {701, 701}}));
}

// Blocks{652} is a list with the one element 652, not 652 zeros; parentheses instead of braces
// would change the meaning.
TEST(IdentifierBlocks, AreTheBlockHoldingTheIdentifier)
{
    EXPECT_EQ(identifierBlocks(panelLayout(kAltrina24)).blocks(), Blocks{652});
    EXPECT_EQ(identifierBlocks(panelLayout(kAltrina64)).blocks(), Blocks{732});
    EXPECT_EQ(identifierBlocks(panelLayout(kAltrina128)).blocks(), Blocks{952});
}

TEST(AdminNameBlocks, FollowTheAreaMaskWithZeroMeaningEveryArea)
{
    const PanelLayout& big = panelLayout(kAltrina128);
    // Eight names of 16 bytes fill four blocks of 32, so area n lies in block 1024 + n / 2: area 2
    // gives 1025 and area 5 gives 1026. The last case shows that a nonzero mask selecting no
    // existing area gives an empty set and does not fall back to every area.
    EXPECT_EQ(adminNameBlocks(big, 0).blocks(), ranges({{1024, 1027}}));
    // Areas 2 and 5 (0-based): two administrator names share a block.
    EXPECT_EQ(adminNameBlocks(big, 0b0010'0100).blocks(), ranges({{1025, 1026}}));
    // Bits beyond the panel's areas name nothing.
    EXPECT_EQ(adminNameBlocks(panelLayout(kAltrina24), 0b1111'1110).blocks(), Blocks{});
}

// Slot s has its name in block 667 + s / 2, and a zero table byte means the slot is free. Slots 4
// and 5 share block 669, so one changed slot is enough to fetch both names.
TEST(UserNameBlocks, ChangedSlotsAreThoseInUseThatDifferFromTheSnapshot)
{
    const PanelLayout& small = panelLayout(kAltrina24); // userNames at block 667
    //                                 slot: 0  1  2  3  4  5  6  7
    const std::vector<std::uint8_t> now{0, 241, 241, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    // Only six entries long, so slots 6 to 15 have nothing to be compared with; of these only slot
    // 15 is in use, which gives 667 + 15 / 2 = 674.
    const std::vector<std::uint8_t> before{0, 241, 0, 241, 3, 2};
    // Slot 2 is new, slot 3 was deleted (not read), slot 5 got another creator, slot 15 lies
    // beyond the shorter snapshot and counts as new.
    EXPECT_EQ(changedUserNameBlocks(small, now, before).blocks(), (Blocks{668, 669, 674}));
    // The full list also has block 667, for slot 1, which is in use but unchanged and therefore
    // absent from the list above.
    EXPECT_EQ(userNameBlocks(small, now).blocks(), (Blocks{667, 668, 669, 674}));
    EXPECT_EQ(changedUserNameBlocks(small, now, now).blocks(), Blocks{});
}

// On a large panel bank 1 holds image blocks 0-1023 and bank 2 the rest, counted from 0 again:
// 1100 becomes block 76. A small panel uses bank 0 with the image block unchanged, even above
// 1023.
TEST(BlockAddress, LargePanelsSplitTheImageIntoTwoBanks)
{
    struct Case
    {
        std::size_t block;
        bool large;
        BlockAddress expected;
    };
    for (const Case& c : {Case{100, false, {0, 100}}, Case{2047, false, {0, 2047}}, Case{0, true, {1, 0}},
                          Case{1023, true, {1, 1023}}, Case{1024, true, {2, 0}}, Case{1100, true, {2, 76}}}) {
        EXPECT_EQ(blockAddressOf(c.block, c.large), c.expected) << c.block;
        // The way back needs no panel size, since the bank alone tells whether 1024 has to be
        // added.
        EXPECT_EQ(blockAddressOf(c.block, c.large).imageBlock(), c.block) << c.block;
    }
}

// The message is 0x55, four code bytes, the address low byte first, the bank, and the low byte of
// the sum of all before it. For block 1100 the sum is 0x274, so 0x74 is sent. The log line shows
// the address without bit 15 and drops a zero high byte.
TEST(BlockRequest, CarriesCodeBankedAddressBankAndSum)
{
    const UserCodeBytes code{0x12, 0x34, 0x56, 0x78};
    struct Case
    {
        BlockAddress where;
        std::vector<std::uint8_t> bytes;
        const char* logLine;
    };
    for (const Case& c : {
             // Altrina 128, image block 1100: bank 2, block 76, address 0x0980 with bit 15.
             Case{{2, 76}, {0x55, 0x12, 0x34, 0x56, 0x78, 0x80, 0x89, 0x02, 0x74}, "RD:     0980   NS=2 ?"},
             // Altrina 24, block 100: address 0x0C80, bank 0, bit 15 clear.
             Case{{0, 100}, {0x55, 0x12, 0x34, 0x56, 0x78, 0x80, 0x0C, 0x00, 0xF5}, "RD:     0C80   NS=0 ?"},
             Case{{1, 0}, {0x55, 0x12, 0x34, 0x56, 0x78, 0x00, 0x80, 0x01, 0xEA}, "RD:     00   NS=1 ?"},
         }) {
        const LinkMessage m = buildBlockRequest(code, c.where);
        EXPECT_EQ(std::vector<std::uint8_t>(m.bytes().begin(), m.bytes().end()), c.bytes);
        EXPECT_EQ(blockRequestLogLine(c.where), QString::fromLatin1(c.logLine));
    }
}

// The block takes the low ten bits, the bank starts at bit 10 and the count code is the top two
// bits. Bank 2, block 76 gives 0x0800 + 0x4C = 0x084C; 0x47FF splits into count code 1, bank 1 and
// block 1023. Decoding takes the high byte first.
TEST(ModemBlockWord, PutsBankAndBlockIntoOneWordAndReadsCountCodeBack)
{
    EXPECT_EQ(modemBlockWord({2, 76}), 0x084C);
    EXPECT_EQ(modemBlockWord({1, 1023}), 0x07FF);
    EXPECT_EQ(modemBlockWord({0, 650}), 0x028A);
    EXPECT_EQ(decodeModemBlockWord(0x08, 0x4C), (ModemBlockWord{0, 2, 76}));
    EXPECT_EQ(decodeModemBlockWord(0x47, 0xFF), (ModemBlockWord{1, 1, 1023}));
    EXPECT_EQ(decodeModemBlockWord(0xC2, 0x8A), (ModemBlockWord{3, 0, 650}));
}

// Only the first three characters count, which is why "1039" is not later than "103". An empty
// text counts as not later.
TEST(ReadStage, FirmwareIsComparedAsThreeCharacterText)
{
    EXPECT_TRUE(firmwareLaterThan103(u"104"));
    EXPECT_TRUE(firmwareLaterThan103(u"110"));
    EXPECT_FALSE(firmwareLaterThan103(u"103"));
    EXPECT_FALSE(firmwareLaterThan103(u"1039"));
    EXPECT_FALSE(firmwareLaterThan103(u"100"));
    EXPECT_FALSE(firmwareLaterThan103(u""));
}

// Six stages share four texts, so a hint alone cannot tell Identifier from Configuration, or
// ChangedUserNames from AllUserNames.
TEST(ReadStage, HintsNameWhatIsRead)
{
    EXPECT_EQ(stageHint(ReadStage::Identifier), QStringLiteral("Trwa odczyt informacji o konfiguracji"));
    EXPECT_EQ(stageHint(ReadStage::Configuration), QStringLiteral("Trwa odczyt informacji o konfiguracji"));
    EXPECT_EQ(stageHint(ReadStage::UserData), QStringLiteral("Trwa odczyt danych użytkowników"));
    EXPECT_EQ(stageHint(ReadStage::ChangedUserNames), QStringLiteral("Trwa odczyt nazw użytkowników"));
    EXPECT_EQ(stageHint(ReadStage::AllUserNames), QStringLiteral("Trwa odczyt nazw użytkowników"));
    EXPECT_EQ(stageHint(ReadStage::Names), QStringLiteral("Trwa odczyt nazw stref, wejść, modułów"));
}

} // namespace
} // namespace tolvex
