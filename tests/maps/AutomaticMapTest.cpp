/*
 * Sets up a panel by writing straight into the SystemModel's memory image, hands it to
 * buildAutomaticMap with a screen size and checks the exact pixels, tags and texts that come back.
 * The helpers turn partition and zone numbers, which count from 1, into table offsets that count
 * from 0. They take the table positions from model.layout(), so a test has to call selectPanelType
 * before using them. The cases cover which partitions and zones appear, how wide the partitions
 * become and when the table folds into two columns.
 */
#include "AutomaticMap.h"

#include "SystemModel.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Distance in bytes from one partition's record to the next. The name fills bytes 16 to 31, so
// partition 5 starts at 4 * 32 = 128 and its name at 144.
constexpr std::uint32_t kPartitionRecord = 32;

class AutomaticMapTest : public ::testing::Test
{
protected:
    // Sets bit 0x08 in the first byte of the record of each partition left out of the list. It
    // never clears the bit, so a second call cannot bring back a partition that an earlier one
    // hid.
    void hidePartitionsExcept(std::initializer_list<int> shown)
    {
        const PanelLayout& l = model.layout();
        for (int p = 1; p <= l.partitionCount; ++p) {
            const bool keep = std::find(shown.begin(), shown.end(), p) != shown.end();
            if (!keep) model.image()[l.partitionTable + std::uint32_t(p - 1) * kPartitionRecord] |= 0x08;
        }
    }

    void namePartition(int p, const QString& name)
    {
        model.writeText(model.layout().partitionTable + std::uint32_t(p - 1) * kPartitionRecord + 16, 16, name);
    }

    // Fills three parallel tables at index z - 1. The partition is stored counting from 0, so
    // zone(1, 2, true) writes 1.
    void zone(int z, int partition, bool inUse, const QString& name = {})
    {
        const PanelLayout& l = model.layout();
        model.image()[l.zonePartition + std::uint32_t(z - 1)] = static_cast<std::uint8_t>(partition - 1);
        model.image()[l.zoneUse + std::uint32_t(z - 1)] = inUse ? 1 : 0;
        model.writeText(l.zoneNames + std::uint32_t(z - 1) * 16, 16, name);
    }

    SystemModel model;
};

TEST_F(AutomaticMapTest, ListedPartitionsWithTheirZonesInTwoRows)
{
    model.selectPanelType(kAltrina32); // 16 partitions, zones 1..8 on the main board
    hidePartitionsExcept({2, 5});
    namePartition(2, QStringLiteral("Biuro"));
    zone(1, 2, true, QStringLiteral("Drzwi"));
    zone(2, 2, true);
    zone(3, 2, true);
    zone(4, 5, true);
    zone(5, 3, true);  // partition not listed
    zone(6, 2, false); // not in use
    zone(20, 2, true); // no expander supplies it: does not exist

    const auto layout = buildAutomaticMap(model, QSize(1920, 1080));

    ASSERT_EQ(layout.partitions.size(), 2u);
    const PartitionShape& first = layout.partitions[0];
    EXPECT_EQ(first.partition(), 2);
    EXPECT_EQ(first.tag, (2u << 16) | 1u);
    EXPECT_EQ(first.left, 5);
    EXPECT_EQ(first.top, 5);
    EXPECT_EQ(first.description, QStringLiteral("2: Biuro"));
    EXPECT_FALSE(first.textCentred);
    EXPECT_EQ(first.textOffsetX, 5);
    EXPECT_EQ(first.textOffsetY, 5);
    EXPECT_EQ(first.font.face, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(first.font.size, 12);
    EXPECT_EQ(first.font.style, FontRecord::Bold);
    EXPECT_EQ(first.font.color, 0x00FF0000u);
    // Widest zone row ends at 222 + 21: every partition reaches 20 beyond it.
    const std::vector<QPoint> widened = {{0, 0}, {263, 0}, {263, 36}, {0, 36}};
    EXPECT_EQ(first.vertices, widened);
    EXPECT_EQ(layout.partitions[1].partition(), 5);
    // 46 = 5 + 36 + 5: rows are 36 high with a gap of 5, which gives the step of 41. Partition 5
    // takes the second row because hidden partitions leave no gap.
    EXPECT_EQ(layout.partitions[1].top, 46);
    EXPECT_EQ(layout.partitions[1].vertices, widened);

    struct Expected
    {
        int zone, top, left;
    };
    // Zones fill a column of two and then move right: 24 = 6 + 16 + 2 and 222 = 200 + 21 + 1. Zone
    // 4 starts afresh, one pixel below its own partition's top of 46.
    const Expected expected[] = {{1, 6, 200}, {2, 24, 200}, {3, 6, 222}, {4, 47, 200}};
    ASSERT_EQ(layout.zones.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].zone);
        const ZoneShape& z = layout.zones[i];
        EXPECT_EQ(z.zone, expected[i].zone);
        EXPECT_EQ(z.top, expected[i].top);
        EXPECT_EQ(z.left, expected[i].left);
        EXPECT_EQ(z.width, 21);
        EXPECT_EQ(z.height, 16);
        EXPECT_EQ(z.tag, (std::uint32_t(expected[i].zone) << 16) | 0x13Cu);
    }
    EXPECT_EQ(layout.zones[0].text, QStringLiteral("Drzwi"));
}

TEST_F(AutomaticMapTest, PartitionsWithoutZonesAreAtLeast220Wide)
{
    model.selectPanelType(kAltrina24);
    const auto layout = buildAutomaticMap(model, QSize(1920, 1080));
    ASSERT_EQ(layout.partitions.size(), 4u);
    EXPECT_TRUE(layout.zones.empty());
    for (const auto& p : layout.partitions) EXPECT_EQ(p.vertices[1].x(), 220);
    EXPECT_EQ(layout.partitions[3].top, 5 + 3 * 41);
}

TEST_F(AutomaticMapTest, TallNarrowTableIsFoldedBesideItself)
{
    model.selectPanelType(kAltrina64); // 32 partitions listed: rows reach 5 + 31·41 + 36 = 1312
    // Zone 1 belongs to the first partition that moves on folding, zone 2 to one that stays. The
    // result is ordered by zone number, so zones[0] is zone 1 either way.
    zone(1, 17, true);
    zone(2, 1, true);
    struct Case
    {
        QSize screen;
        bool folded;
    };
    // The table folds when it reaches below two thirds of the screen height and its right edge, 5
    // + 241 = 246, is under half the screen width. Each unfolded case fails just one of these
    // conditions.
    const Case cases[] = {
        {QSize(1000, 2000), false}, // 1312 is not taller than two thirds (1333)
        {QSize(1000, 1800), true},  // taller than 1200, 246 narrower than 500
        {QSize(490, 1000), false},  // 246 is not narrower than 245
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        const auto layout = buildAutomaticMap(model, c.screen);
        ASSERT_EQ(layout.partitions.size(), 32u);
        const int right = layout.partitions[0].vertices[1].x();
        EXPECT_EQ(right, 221 + 20);
        const PartitionShape& seventeenth = layout.partitions[16];
        const ZoneShape& zone1 = layout.zones[0];
        ASSERT_EQ(zone1.zone, 1);
        if (c.folded) {
            EXPECT_EQ(seventeenth.top, 5);
            // Partitions and zones of the second column shift by the same right + 25 = 266:
            // partition 17 goes from 5 to 271 and zone 1 from 200 to 466.
            EXPECT_EQ(seventeenth.left, 5 + right + 25);
            EXPECT_EQ(layout.partitions[31].top, 5 + 15 * 41);
            EXPECT_EQ(layout.partitions[15].left, 5);
            EXPECT_EQ(zone1.top, 6);
            EXPECT_EQ(zone1.left, 200 + right + 25);
            EXPECT_EQ(layout.zones[1].left, 200); // zone 2 stays with partition 1
        } else {
            EXPECT_EQ(seventeenth.top, 5 + 16 * 41);
            EXPECT_EQ(seventeenth.left, 5);
            EXPECT_EQ(zone1.left, 200);
        }
    }
}

} // namespace
