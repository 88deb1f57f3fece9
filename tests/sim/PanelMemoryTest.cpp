/*
 * Sends block-read requests to a simulated panel's request handler and checks the answers, the
 * refusals and the memory image behind them. A Panel joins a live state to a handler; a request
 * goes in through ask, and the answer is held against hand-worked bytes and the handler's own
 * image. The handler also counts reads per 32-byte block, which shows whether a request was
 * served. The last suite rebuilds the image in a separate SystemModel from answers alone and looks
 * up names and settings through its layout.
 */
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "PanelRequests.h"
#include "SystemModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr std::array<std::uint8_t, 5> kIdentifier{0x12, 0x34, 0x56, 0x78, 0x9A};

struct Panel
{
    explicit Panel(PanelType type, const char* firmware = "104")
        : state(type), handler(state, type, QString::fromLatin1(firmware), kIdentifier, 0)
    {
    }
    LinkMessage ask(const LinkMessage& request)
    {
        // Exactly one answer counts. None or several give a default LinkMessage, so a test cannot
        // take the first of several for a lone answer.
        const auto answers = handler.handle(request);
        return answers.size() == 1 ? answers.front() : LinkMessage();
    }
    // Must stay declared before handler: members are built in declaration order, and handler's
    // initialiser uses state.
    PanelLiveState state;
    PanelRequestHandler handler;
};

// Copies a span into a vector because std::span has no operator==, while EXPECT_EQ can compare and
// print vectors.
std::vector<std::uint8_t> bytes(std::span<const std::uint8_t> s)
{
    return {s.begin(), s.end()};
}

} // namespace

// ----- block answers -----

struct BlockCase
{
    std::string name;
    PanelType type;
    std::uint8_t bank;
    std::uint16_t address;
    // Block number in the whole image: on a large panel (address & 0x7FFF) / 32, plus 1024 for
    // bank 2; on a small one address / 32. Bank 2 at 0x80C0 is 0xC0 / 32 = 6, plus 1024, so 1030.
    int block;
    std::vector<std::uint8_t> dataStart; // the first data bytes, worked out by hand
};

class BlockAnswerTest : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockAnswerTest, AnswerCarriesTheRequestedBlockOfTheImage)
{
    const BlockCase& c = GetParam();
    Panel p(c.type);
    const LinkMessage a = p.ask(blockRequest(kServiceCode, c.bank, c.address));
    // Four header bytes and 32 data bytes; a shorter message must stop here, before the subspan
    // calls below run past its end.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a.command(), 80 + c.bank);
    EXPECT_EQ(a.byte(1), c.address & 0xFF);
    EXPECT_EQ(a.byte(2), c.address >> 8);
    EXPECT_EQ(a.byte(3), c.bank);
    const auto& image = p.handler.memory().model().image();
    EXPECT_EQ(bytes(a.bytes().subspan(4)), bytes(std::span(image).subspan(std::size_t(c.block) * 32, 32)));
    // The comparison above would still pass if the image itself were built wrong, so the start is
    // also held against the hand-worked bytes.
    EXPECT_EQ(bytes(a.bytes().subspan(4, c.dataStart.size())), c.dataStart);
    EXPECT_EQ(p.handler.blockReadCount(c.block), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockAnswerTest,
    ::testing::Values(
        // Zone 1's name at the start of bank 1: "Drzwi wejściowe" (ś is 0x9C in code page 1250).
        BlockCase{
            "zoneNames128",
            kAltrina128,
            1,
            0x8000,
            0,
            {0x44, 0x72, 0x7A, 0x77, 0x69, 0x20, 0x77, 0x65, 0x6A, 0x9C, 0x63, 0x69, 0x6F, 0x77, 0x65, 0x00}},
        // User 1's name in bank 2: image 0x80C0 is bank-relative 0x00C0 with bit 15.
        BlockCase{"userName128Bank2",
                  kAltrina128,
                  2,
                  0x80C0,
                  1030,
                  {0x41, 0x6E, 0x6E, 0x61, 0x20, 0xAF, 0x61, 0x6B, 0x00}},
        // Block 1100 of a 128 is bank 2 block 76: an unused user name slot.
        BlockCase{"block1100", kAltrina128, 2, 0x8980, 1100, {0, 0, 0, 0}},
        BlockCase{"adminName64Bank2",
                  kAltrina64,
                  2,
                  0x8000,
                  1024,
                  {0x4A, 0x61, 0x6E, 0x20, 0x4B, 0x6F, 0x77, 0x61, 0x6C, 0x73, 0x6B, 0x69, 0x00}},
        BlockCase{"zoneNames24", kAltrina24, 0, 0x2500, 0x2500 / 32, {0x44, 0x72, 0x7A, 0x77, 0x69}},
        BlockCase{"block100Of24", kAltrina24, 0, 0x0C80, 100, {0, 0}},
        BlockCase{"userName32", kAltrina32, 0, 0x5360, 0x5360 / 32, {0x41, 0x6E, 0x6E, 0x61, 0x20, 0xAF}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

struct BlockRefusal
{
    std::string name;
    PanelType type;
    LinkMessage request;
    // Third byte of the refusal. In the cases below 129 answers a wrong sum, 130 a bank, address
    // or length that does not fit, and 1 an unknown code.
    std::uint8_t result;
};

class BlockRefusalTest : public ::testing::TestWithParam<BlockRefusal>
{
};

TEST_P(BlockRefusalTest, RefusedWithResult111AndNothingCounted)
{
    const BlockRefusal& c = GetParam();
    Panel p(c.type);
    const LinkMessage a = p.ask(c.request);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a.command(), 111);
    EXPECT_EQ(a.byte(1), 'U');
    EXPECT_EQ(a.byte(2), c.result);
    // 2048 is two banks of 1024 blocks, so a count put under some other block's number shows up
    // too.
    for (int b = 0; b < 2048; ++b)
        ASSERT_EQ(p.handler.blockReadCount(b), 0u) << b;
}

// Swaps the final byte, which in a block request is the sum. The message must not be empty, as
// size() - 1 would wrap round.
LinkMessage withLastByte(LinkMessage m, std::uint8_t last)
{
    LinkMessage out = LinkMessage::fromBytes(m.bytes().first(m.size() - 1));
    out.append(last);
    return out;
}

// blockRequest adds a correct sum, so a bad bank, address or code is refused for that reason
// alone. For the service code, bank 1 and 0x8000 the sum is 0x55 + 0xED + 0xCB + 0xA0 + 0x80 +
// 0x01 = 0x32E, low byte 0x2E, which makes 0x00 wrong. A whole request has nine bytes; first(8)
// cuts off the sum, and the result expected is 130, not 129.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BlockRefusalTest,
    ::testing::Values(
        // Bank 0 of a large panel is the unbanked 0x0000-0x7FFF only.
        BlockRefusal{"bank0BankedOnALargePanel", kAltrina128, blockRequest(kServiceCode, 0, 0x8000), 130},
        BlockRefusal{"bank1OnASmallPanel", kAltrina24, blockRequest(kServiceCode, 1, 0x8000), 130},
        // Banks 2 and 3 of a 64 hold its event memory; there is no bank 4.
        BlockRefusal{"bank4On64", kAltrina64, blockRequest(kServiceCode, 4, 0x8000), 130},
        BlockRefusal{"smallPanelAbove7FFF", kAltrina32, blockRequest(kServiceCode, 0, 0x8000), 130},
        BlockRefusal{"bank8On128", kAltrina128, blockRequest(kServiceCode, 8, 0x8000), 130},
        BlockRefusal{"notABlockStart", kAltrina128, blockRequest(kServiceCode, 1, 0x8010), 130},
        BlockRefusal{"wrongSum", kAltrina128, withLastByte(blockRequest(kServiceCode, 1, 0x8000), 0x00), 129},
        BlockRefusal{"shortRequest", kAltrina128,
                     LinkMessage::fromBytes(blockRequest(kServiceCode, 1, 0x8000).bytes().first(8)), 130},
        BlockRefusal{"wrongCode", kAltrina128, blockRequest(kUnknownCode, 1, 0x8000), 1}),
    [](const ::testing::TestParamInfo<BlockRefusal>& info) { return info.param.name; });

TEST(BlockReadTest, BlockedServiceAccessIsRefusedWith131ButOtherUsersRead)
{
    Panel p(kAltrina128);
    p.handler.users().setServiceBlocked(true);
    EXPECT_EQ(p.ask(blockRequest(kServiceCode, 1, 0x8000)),
              LinkMessage(111, std::array<std::uint8_t, 2>{'U', 131}));
    // The same bank and address as above, so the refusal hangs on the code alone; 81 is 80 plus
    // bank 1.
    EXPECT_EQ(p.ask(blockRequest(kAdminCode, 1, 0x8000)).command(), 81);
}

// ----- the image as the workstation reads it -----

class ImageReadBackTest : public ::testing::TestWithParam<PanelType>
{
};

// Reads every block of panel memory through block answers into a workstation model, storing
// each where the workstation stores it, and looks up what it shows.
TEST_P(ImageReadBackTest, NamesAndConfigurationLieWhereTheLayoutSays)
{
    const PanelType type = GetParam();
    Panel p(type);
    SystemModel ws;
    ws.selectPanelType(type);
    const bool large = ws.largePanel();
    // 1536 blocks on a large panel, 1024 from bank 1 and 512 from bank 2; 1024 on a small one,
    // read as bank 0.
    const int blocks = large ? 0xC000 / 32 : 0x8000 / 32;
    for (int b = 0; b < blocks; ++b) {
        const std::uint8_t bank = large ? (b < 1024 ? 1 : 2) : 0;
        const auto address = static_cast<std::uint16_t>((b % 1024) * 32 | (large ? 0x8000 : 0));
        const LinkMessage a = p.ask(blockRequest(kAdminCode, bank, address));
        ASSERT_EQ(a.size(), 36u) << b;
        // Works the block number back from the answer's header alone: 0x8980 loses bit 15, 0x0980
        // / 32 = 76, and bank 2 adds 1024, giving 1100. A header naming another block stops the
        // test before its data is stored.
        const int block =
            ((a.byte(1) | (a.byte(2) << 8)) & (large ? 0x7FFF : 0xFFFF)) / 32 + (a.byte(3) == 2 ? 1024 : 0);
        ASSERT_EQ(block, b);
        std::ranges::copy(a.bytes().subspan(4), ws.image().begin() + b * 32);
    }
    const PanelLayout& l = ws.layout();
    EXPECT_EQ(ws.nameOf(l.zoneNames, 1), QStringLiteral("Drzwi wejściowe"));
    EXPECT_EQ(ws.nameOf(l.zoneNames, 11), QStringLiteral("Okno łazienka"));
    EXPECT_EQ(ws.nameOf(l.zoneNames, l.zoneCount), QStringLiteral("Wejście %1").arg(l.zoneCount));
    EXPECT_EQ(ws.nameOf(l.outputNames, 4), QStringLiteral("Oświetlenie hol"));
    EXPECT_EQ(ws.nameOf(l.keypadNames, 2), QStringLiteral("Manip. biuro"));
    EXPECT_EQ(ws.nameOf(l.expanderNames, 3), QStringLiteral("Czytnik kart"));
    EXPECT_FALSE(ws.nameOf(l.keypadNames, l.keypadCount).isEmpty());
    EXPECT_FALSE(ws.nameOf(l.expanderNames, l.expanderCount).isEmpty());
    EXPECT_EQ(ws.nameOf(l.areaNames, 1), QStringLiteral("Partycja główna"));
    EXPECT_EQ(ws.nameOf(l.timerNames, 2), QStringLiteral("Auto-czuwanie"));
    EXPECT_EQ(ws.nameOf(l.adminNames, 1), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(ws.nameOf(l.userNames, 1), QStringLiteral("Anna Żak"));
    EXPECT_EQ(ws.nameOf(l.userNames, 2), QStringLiteral("Piotr Wiśniewski"));
    EXPECT_TRUE(ws.nameOf(l.userNames, 3).isEmpty());
    // Partition entries take 32 bytes, count from 0 and hold the name in their last 16, so the
    // third name starts at 2 * 32 + 16 = 80.
    EXPECT_EQ(ws.readText(l.partitionTable + 2 * 32 + 16, 16), QStringLiteral("Hala produkcyjna"));
    EXPECT_EQ(ws.readText(l.partitionTable + 4 * 32 + 16, 16),
              l.partitionCount > 4 ? QStringLiteral("Garaż") : QString());

    // User table: users 1 and 2 created by administrator 241; the rest empty.
    EXPECT_EQ(ws.byteAt(l.userTableA), 241);
    EXPECT_EQ(ws.byteAt(l.userTableA + 1), 241);
    EXPECT_EQ(ws.byteAt(l.userTableA + 2), 0);
    EXPECT_TRUE(ws.bitOf(l.areaPresent, 0));

    // Configuration the workstation acts on.
    EXPECT_EQ(ws.hexField(l.commIdentifier), QStringLiteral("123456789A"));
    EXPECT_TRUE(ws.partitionListed(0));
    EXPECT_EQ(ws.partitionListed(l.partitionCount - 1), l.partitionCount <= 4);
    EXPECT_TRUE(ws.moduleTypePresent(SystemModel::kCardReaderModule));
    EXPECT_TRUE(ws.zoneExists(l.mainboardZoneCount + 16)) << "second zone expander";
    // Zone-expander slot 1 holds the wireless expander (module type 12) at bus address 1, so the
    // wireless troubles have a slot and a name on every type.
    EXPECT_EQ(ws.byteAt(l.zoneExpanderTable + 3), 1 + 1);
    EXPECT_EQ(ws.expanderType(1), 12);
    EXPECT_EQ(ws.nameOf(l.expanderNames, 2), QStringLiteral("Moduł radiowy"));
    EXPECT_EQ(ws.zoneExists(l.zoneCount), type == kAltrina24) << "second keypad's zones are off";
    // Zone numbers start at 1 and the tables at 0, hence z - 1. Partitions are stored from 0 but
    // the live state counts from 1, so a stored 0 must show as partition 1.
    for (int z = 1; z <= l.zoneCount; ++z) {
        EXPECT_EQ(ws.byteAt(l.zoneUse + std::uint32_t(z - 1)) != 0, ws.zoneExists(z)) << z;
        EXPECT_LT(ws.byteAt(l.zonePartition + std::uint32_t(z - 1)), l.partitionCount) << z;
        // The live state puts each zone in its programmed partition.
        EXPECT_EQ(p.state.zonePartition(z), ws.byteAt(l.zonePartition + std::uint32_t(z - 1)) + 1) << z;
    }
    EXPECT_EQ(ws.byteAt(l.zoneType + 6), 33) << "zone 7 is a smoke detector";
}

INSTANTIATE_TEST_SUITE_P(Types, ImageReadBackTest,
                         ::testing::Values(kAltrina24, kAltrina32, kAltrina64, kAltrina128),
                         [](const ::testing::TestParamInfo<PanelType>& info) {
                             // The enumerator's value indexes the array, so the four types must
                             // number 0 to 3 in this order; at() throws for a larger one.
                             return "Altrina" + std::to_string(std::array{24, 32, 64, 128}.at(info.param));
                         });
