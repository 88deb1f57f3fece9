/*
 * Exercises the byte image behind the model: text and hex fields, option bits, expander types and
 * user slots. The tests write bytes directly through `put` or `image()`, or with the model's own
 * writers, and read them back through its queries, with addresses mostly taken from `layout()`.
 * Since the layout depends on the panel type, a type has to be selected before its addresses are
 * read. Fields that run past the last byte, 0xFFFF, are cut there, and numbers out of range give
 * an empty or zero answer.
 */
#include "SystemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace tolvex;

namespace {

// The aliases further down reuse this fixture under other suite names, so results are grouped by
// topic. GoogleTest builds a new instance for each test, which means changes to the image never
// carry over.
class ModelFixture : public testing::Test
{
protected:
    // Copies without a bounds check: the address plus the number of bytes must stay within the
    // image.
    void put(std::uint32_t address, std::initializer_list<std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), model.image().begin() + address);
    }
    std::vector<std::uint8_t> bytesAt(std::uint32_t address, std::size_t count) const
    {
        const auto begin = model.image().begin() + address;
        return {begin, begin + static_cast<std::ptrdiff_t>(count)};
    }

    SystemModel model;
};

using TextFields = ModelFixture;

TEST_F(TextFields, NameSkipsNonTextBytesWhileReadTextStopsAtThem)
{
    const std::uint32_t zoneNames = model.layout().zoneNames;
    // Names are numbered from 1 in fields of 16 bytes, so number 2 starts at offset 16. The zero
    // in the middle ends `readText`, while `nameOf` steps over it and goes on to the end of the
    // field.
    put(zoneNames + 16, {'A', 'B', 0x00, 'C', 'D'});
    EXPECT_EQ(model.nameOf(zoneNames, 2), QStringLiteral("ABCD"));
    EXPECT_EQ(model.readText(zoneNames + 16, 16), QStringLiteral("AB"));
    EXPECT_EQ(model.namePrefix(zoneNames, 2), QStringLiteral("ABCD - "));
}

TEST_F(TextFields, BlankAndEmptyNamesGiveNoPrefix)
{
    const std::uint32_t names = model.layout().partitionTable + 16; // name of partition 1
    std::fill_n(model.image().begin() + names, 16, std::uint8_t{' '});
    // A name of 16 blanks is returned as it is; only `namePrefix` treats it as having no name.
    EXPECT_EQ(model.nameOf(names, 1), QString(16, u' '));
    EXPECT_TRUE(SystemModel::isBlankName(model.nameOf(names, 1)));
    EXPECT_EQ(model.namePrefix(names, 1), QString());

    // `nameOf` steps by 16 bytes but a partition entry takes 32, with the name in its second half.
    // Number 3 therefore lands on the name of partition 2, which is still zero bytes.
    EXPECT_EQ(model.nameOf(names, 3), QString());
    EXPECT_TRUE(SystemModel::isBlankName(model.nameOf(names, 3)));
    EXPECT_EQ(model.namePrefix(names, 3), QString());

    EXPECT_FALSE(SystemModel::isBlankName(u" x "));
}

TEST_F(TextFields, NameKeepsItsBlanksAndCodePage1250Letters)
{
    // " Hol ŁÓDŹ " in code page 1250, nothing trimmed.
    put(0x2000, {' ', 'H', 'o', 'l', ' ', 0xA3, 0xD3, 'D', 0x8F, ' '});
    EXPECT_EQ(model.nameOf(0x2000, 1), QStringLiteral(" Hol ŁÓDŹ "));
    // The trailing blank of the name stays in front of " - ", hence the two blanks.
    EXPECT_EQ(model.namePrefix(0x2000, 1), QStringLiteral(" Hol ŁÓDŹ  - "));
}

TEST_F(TextFields, NameNumbersBelowOneAreEmpty)
{
    // 0x1FF0 is where number 0 would land (0x2000 minus 16), so the letters there would show up if
    // the number were not checked.
    put(0x1FF0, {'X', 'Y'});
    put(0x2000, {'Z'});
    EXPECT_EQ(model.nameOf(0x2000, 0), QString());
    EXPECT_EQ(model.nameOf(0x2000, -5), QString());
}

TEST_F(TextFields, WriteTextEncodesCutsAndZeroFills)
{
    // The 0xEE filler makes the edge of the write visible: width 8 clears the bytes after the text
    // up to the eighth and leaves the ninth alone.
    std::fill_n(model.image().begin() + 0xC200, 300, std::uint8_t{0xEE});
    model.writeText(0xC200, 8, u"Żółw");
    EXPECT_EQ(bytesAt(0xC200, 9), (std::vector<std::uint8_t>{0xAF, 0xF3, 0xB3, 'w', 0, 0, 0, 0, 0xEE}));
    EXPECT_EQ(model.readText(0xC200, 256), QStringLiteral("Żółw"));

    // A text that fills its field gets no terminator. The zero in the fifth byte is left over from
    // the previous write, so a reader has to pass the field width, as the next line does.
    model.writeText(0xC200, 4, u"abcdefgh");
    EXPECT_EQ(bytesAt(0xC200, 5), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 0}));
    EXPECT_EQ(model.readText(0xC200, 4), QStringLiteral("abcd"));
}

TEST_F(TextFields, ReadTextStopsAtTheFieldWidth)
{
    put(0xC400, {'a', 'b', 'c', 'd', 'e'});
    EXPECT_EQ(model.readText(0xC400, 3), QStringLiteral("abc"));
    EXPECT_EQ(model.readText(0xC400, 0), QString());
}

TEST_F(TextFields, FieldsAtTheEndOfTheImageStopAtItsEnd)
{
    put(0xFFFC, {'W', 'X', 'Y', 'Z'});
    EXPECT_EQ(model.readText(0xFFFC, 256), QStringLiteral("WXYZ"));
    // The field covers 0xFFF0 to 0xFFFF: twelve zero bytes are skipped and the four letters
    // remain.
    EXPECT_EQ(model.nameOf(0xFFF0, 1), QStringLiteral("WXYZ"));
    EXPECT_EQ(model.nameOf(0xFFF8, 2), QString());
    // The offset for this number does not fit 32 bits; the answer must still be empty.
    EXPECT_EQ(model.nameOf(0xFFFF, 0x7FFFFFFF), QString());
    EXPECT_EQ(model.readText(0x10000, 16), QString());
    // Stepping on from 0xFFFFFFFF would wrap to address 0, so reading has to stop at the first
    // byte outside the image.
    EXPECT_EQ(model.readText(0xFFFFFFFF, 16), QString());

    model.writeText(0xFFFE, 16, u"abcdef");
    EXPECT_EQ(bytesAt(0xFFFC, 4), (std::vector<std::uint8_t>{'W', 'X', 'a', 'b'}));
    model.writeText(0x10000, 16, u"abcdef"); // nothing to write, nothing to break
    // Of the five bytes a hex field normally has only two lie inside the image, and just those are
    // shown: 'a' is 0x61 and 'b' is 0x62.
    EXPECT_EQ(model.hexField(0xFFFE), QStringLiteral("6162"));
    EXPECT_EQ(model.byteAt(0x10000), 0);
    // Item 8 belongs to the next byte, 0x10000, which is past the end and reads as zero.
    EXPECT_FALSE(model.bitOf(0xFFFF, 8));
}

using HexFields = ModelFixture;

TEST_F(HexFields, IdentifierRoundTrip)
{
    const std::uint32_t id = model.layout().commIdentifier;
    // Ten characters make five bytes. Either letter case is accepted, but reading gives capitals,
    // so the text itself need not come back unchanged. The sixth byte checks that no more than
    // five are written.
    EXPECT_TRUE(model.setHexField(id, u"0A1b2C3d4E"));
    EXPECT_EQ(bytesAt(id, 6), (std::vector<std::uint8_t>{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x00}));
    EXPECT_EQ(model.hexField(id), QStringLiteral("0A1B2C3D4E"));
    EXPECT_EQ(model.hexField(id, 5), model.hexField(id));
}

TEST_F(HexFields, ShortTextLeavesTheFieldUnchanged)
{
    const std::uint32_t id = model.layout().computerIdentifier;
    put(id, {0x12, 0x34, 0x56, 0x78, 0x9A});
    // Nine characters are one short of five pairs. The length is checked before anything is
    // written, so the field never ends up half replaced.
    EXPECT_FALSE(model.setHexField(id, u"FFFFFFFFF"));
    EXPECT_FALSE(model.setHexField(id, u""));
    EXPECT_EQ(model.hexField(id), QStringLiteral("123456789A"));
}

TEST_F(HexFields, NonDigitsInAPairAreDropped)
{
    const std::uint32_t id = model.layout().computerIdentifier;
    // Only the length decides the return value; characters that are no hex digits do not make the
    // call fail.
    EXPECT_TRUE(model.setHexField(id, u"x1zzF-ABCDEF99"));
    // "x1" -> 1, "zz" -> 0, "F-" -> F, "AB", "CD"; characters past the tenth are ignored.
    EXPECT_EQ(model.hexField(id), QStringLiteral("01000FABCD"));
    EXPECT_EQ(model.byteAt(id + 5), 0);
}

using ImageQueries = ModelFixture;

TEST_F(ImageQueries, PartitionListedUnlessBit3IsSet)
{
    const std::uint32_t table = model.layout().partitionTable;
    // Entries are 32 bytes long and the option byte is the first. 0x08 sets bit 3 alone; 0xF7 sets
    // the other seven, which must not hide the partition.
    model.image()[table + 2 * 32] = 0x08;
    model.image()[table + 3 * 32] = 0xF7;
    model.image()[table + 4 * 32 + 1] = 0x08; // second option byte does not count
    EXPECT_TRUE(model.partitionListed(0));
    EXPECT_FALSE(model.partitionListed(2));
    EXPECT_TRUE(model.partitionListed(3));
    EXPECT_TRUE(model.partitionListed(4));
    EXPECT_TRUE(model.partitionListed(31));
    // zonePartition bytes come from the panel; one naming no partition of the panel is not listed.
    EXPECT_FALSE(model.partitionListed(32));
    EXPECT_FALSE(model.partitionListed(-1));
    model.selectPanelType(0);
    // The small panel has partitions 0 to 3, so 4 is now out of range although the image has not
    // changed.
    EXPECT_TRUE(model.partitionListed(3));
    EXPECT_FALSE(model.partitionListed(4));
}

TEST_F(ImageQueries, ExpanderTypeOnlyForBusAddressesOfThePanel)
{
    model.selectPanelType(1);
    const std::uint32_t types = model.layout().expanderTypes;
    model.image()[types + 5] = 12;
    model.image()[types + 40] = 10; // beyond the 32 bus addresses of a small panel
    EXPECT_EQ(model.expanderType(5), 12);
    EXPECT_EQ(model.expanderType(40), 0);
    EXPECT_EQ(model.expanderType(-1), 0);
    EXPECT_TRUE(model.moduleTypePresent(SystemModel::kWirelessExpander));
    EXPECT_FALSE(model.moduleTypePresent(SystemModel::kDallasReaderModule));

    model.selectPanelType(2); // same image, but the 64 has its types elsewhere
    EXPECT_EQ(model.expanderType(5), 0);
}

// For the card reader two sources count: a matching type on the expander bus, or a keypad bit. The
// bits examined are as many as the panel has areas, not keypads: with one area 0x0E (bits 1 to 3)
// is ignored, with four areas 0x08 (bit 3) counts.
TEST_F(ImageQueries, CardReaderAlsoCountsThroughTheKeypadBitsOfTheAreas)
{
    model.selectPanelType(0); // 1 area, 4 keypads: only keypad bit 0 counts
    EXPECT_FALSE(model.moduleTypePresent(SystemModel::kCardReaderModule));
    model.image()[model.layout().keypadPresent] = 0x0E;
    EXPECT_FALSE(model.moduleTypePresent(SystemModel::kCardReaderModule));
    model.image()[model.layout().keypadPresent] = 0x01;
    EXPECT_TRUE(model.moduleTypePresent(SystemModel::kCardReaderModule));
    EXPECT_FALSE(model.moduleTypePresent(SystemModel::kDallasReaderModule));

    model.selectPanelType(1); // 4 areas
    model.image()[model.layout().keypadPresent] = 0x08;
    EXPECT_TRUE(model.moduleTypePresent(SystemModel::kCardReaderModule));
    // Clears the keypad bits so that only the bus entry can answer; address 31 is the last one on
    // this panel.
    model.image()[model.layout().keypadPresent] = 0;
    model.image()[model.layout().expanderTypes + 31] = SystemModel::kCardReaderModule;
    EXPECT_TRUE(model.moduleTypePresent(SystemModel::kCardReaderModule));
}

TEST_F(ImageQueries, BitTablesHoldItemIInBitIMod8OfByteIDiv8)
{
    // Item 10 is 1 * 8 + 2, so it sits in byte 1 as bit 2, value 0x04. Item 2 uses the same bit of
    // byte 0, and item 9 is the neighbouring bit.
    model.image()[0x3000 + 1] = 0x04;
    EXPECT_TRUE(model.bitOf(0x3000, 10));
    EXPECT_FALSE(model.bitOf(0x3000, 2));
    EXPECT_FALSE(model.bitOf(0x3000, 9));
    EXPECT_FALSE(model.bitOf(0x3000, -6));
}

using UserSlots = ModelFixture;

TEST_F(UserSlots, CreatorsArePassedOnAndEmptySlotsLoseTheirNames)
{
    model.selectPanelType(0); // 16 user slots
    const PanelLayout& l = model.layout();
    // Fills 64 names, more than the 16 slots in use, so that blanking too far would be seen.
    for (std::uint32_t i = 0; i < 64 * 16; ++i)
        model.image()[l.userNames + i] = 'n';
    model.image()[l.userTableA + 0] = 241;
    model.image()[l.userTableA + 2] = 0;
    model.image()[l.userTableA + 15] = 7;
    model.image()[l.userTableA + 16] = 9; // beyond the 24's slots

    std::vector<std::pair<int, std::uint8_t>> seen;
    model.refreshUserSlots([&](int slot, std::uint8_t creator) { seen.emplace_back(slot, creator); });

    // The callback runs once per slot in use by the layout, including the empty ones with creator
    // 0, so the receiver can clear them.
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(seen[0], std::make_pair(0, std::uint8_t{241}));
    EXPECT_EQ(seen[2], std::make_pair(2, std::uint8_t{0}));
    EXPECT_EQ(seen[15], std::make_pair(15, std::uint8_t{7}));
    EXPECT_EQ(model.nameOf(l.userNames, 1), QString(16, u'n'));
    // Slots count from 0 but names from 1: name 2 belongs to slot 1, whose creator byte was never
    // set and is 0, so its name becomes blanks.
    EXPECT_EQ(model.nameOf(l.userNames, 2), QString(16, u' '));
    EXPECT_EQ(model.nameOf(l.userNames, 16), QString(16, u'n'));
    // Slot 17 is not a slot of the 24: its bytes are left alone.
    EXPECT_EQ(model.nameOf(l.userNames, 17), QString(16, u'n'));
}

TEST_F(UserSlots, WorksWithoutACallback)
{
    // Creator bytes are zero in a new image, so the 240 names are blanked, and the empty callback
    // must not be called.
    model.refreshUserSlots({});
    const PanelLayout& l = model.layout();
    EXPECT_EQ(model.nameOf(l.userNames, l.userCount), QString(16, u' '));
    EXPECT_EQ(model.image()[l.userNames + l.userCount * 16u], 0); // userTableB untouched
}

} // namespace
