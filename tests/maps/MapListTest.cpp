/*
 * Checks the bookkeeping around maps: numbering and ordering a list of entries, packing that list
 * into a SystemRecord, and keeping each map's colours in a settings store. The list functions work
 * on a plain vector of MapEntry, where position and map number are independent. Colours are filed
 * under a subkey built from port and map number, such as col27 for COM2 and map 7. Knowing that
 * subkey, the colour tests can look behind the read and write functions at the raw bytes, or
 * damage them.
 */
#include "MapColourSettings.h"
#include "MapList.h"

#include "SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tolvex;

namespace {

std::vector<MapEntry> mapsNumbered(std::initializer_list<int> numbers)
{
    std::vector<MapEntry> maps;
    for (const int n : numbers)
        maps.push_back({QStringLiteral("Mapa %1").arg(n), static_cast<std::uint8_t>(n), false});
    return maps;
}

std::vector<int> numbersOf(const std::vector<MapEntry>& maps)
{
    std::vector<int> numbers;
    for (const auto& m : maps) numbers.push_back(m.number);
    return numbers;
}

TEST(MapListTest, NewMapGetsTheSmallestFreeNumber)
{
    // An empty list gives 1, and order does not matter: {1, 2, 4} and {4, 2, 1} both leave 3 as
    // the lowest gap. With 1 to 127 all taken the result is empty instead of a number in use.
    EXPECT_EQ(mapList::nextFreeNumber(mapsNumbered({})), 1);
    EXPECT_EQ(mapList::nextFreeNumber(mapsNumbered({1, 2, 4})), 3);
    EXPECT_EQ(mapList::nextFreeNumber(mapsNumbered({4, 2, 1})), 3);
    EXPECT_EQ(mapList::nextFreeNumber(mapsNumbered({2})), 1);

    std::vector<MapEntry> full;
    for (int n = 1; n <= 127; ++n) full.push_back({QStringLiteral("m"), static_cast<std::uint8_t>(n), false});
    EXPECT_EQ(mapList::nextFreeNumber(full), std::nullopt);
    full.erase(full.begin() + 99); // map 100 deleted
    EXPECT_EQ(mapList::nextFreeNumber(full), 100);
}

TEST(MapListTest, RaiseAndLowerMoveOnePlaceAndStopAtTheEnds)
{
    struct Case
    {
        bool raise;
        int index;
        bool moved;
        std::vector<int> after;
    };
    // Raising swaps an entry with the one before it, lowering with the one after: raising index 2
    // of {5, 6, 7} gives {5, 7, 6}. The indexes outside the list, -1 and 3, change nothing and
    // return false.
    const Case cases[] = {
        {true, 0, false, {5, 6, 7}},  {true, 2, true, {5, 7, 6}},  {true, 1, true, {6, 5, 7}},
        {false, 2, false, {5, 6, 7}}, {false, 0, true, {6, 5, 7}}, {false, 1, true, {5, 7, 6}},
        {true, -1, false, {5, 6, 7}}, {false, 3, false, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.raise ? "raise " : "lower ") << c.index);
        auto maps = mapsNumbered({5, 6, 7});
        EXPECT_EQ(c.raise ? mapList::raise(maps, c.index) : mapList::lower(maps, c.index), c.moved);
        EXPECT_EQ(numbersOf(maps), c.after);
    }
}

TEST(MapListTest, EntriesGoIntoTheDataRecordAndBack)
{
    SystemRecord record;
    auto maps = mapsNumbered({3, 1, 127});
    maps[1].shownAtOpen = true;
    maps[2].name = QStringLiteral("Piwnica ż");
    // Entries beyond the list are cleared.
    record.setMapEntry(5, {QStringLiteral("stara"), 9, true});
    mapList::storeEntries(record, maps);
    EXPECT_EQ(mapList::entriesOf(record), maps);
    // Number bytes start at 4, one for each entry, so this is the second entry: map 1 with bit
    // 0x80 added for shownAtOpen. That bit leaves seven for the number, hence the limit of 127.
    EXPECT_EQ(record.bytes()[4 + 1], 0x81);
    EXPECT_EQ(record.mapEntry(5), MapEntry{});

    // An entry with a number but no name is no map.
    record.setMapEntry(3, {QString(), 4, false});
    EXPECT_EQ(mapList::entriesOf(record), maps);
}

TEST(MapListTest, LinkTargetTextNamesBlankMapsByNumber)
{
    EXPECT_EQ(mapList::linkTargetText({QStringLiteral("Parter"), 4, false}), QStringLiteral("Parter"));
    EXPECT_EQ(mapList::linkTargetText({QStringLiteral("   "), 4, false}), QStringLiteral("[Mapa: 4]"));
}

class MapColourSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<SettingsStore>(QDir(dir.path()).filePath(QStringLiteral("settings.ini")));
    }

    // Declared before the store so that the folder outlives it: members are destroyed in reverse
    // order.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(MapColourSettingsTest, SubkeysCarryThePortDigitAndMapNumber)
{
    // The port digit comes first and the map number follows without padding: 3 and 12 give col312.
    EXPECT_EQ(mapColoursSubkey(QStringLiteral("COM3"), 12), QStringLiteral("col312"));
    EXPECT_EQ(mapPositionSubkey(QStringLiteral("COM1"), 4), QStringLiteral("pos14"));
    // A port name without a usable digit never brings a path separator into the subkey.
    EXPECT_EQ(mapColoursSubkey(QStringLiteral("COM/"), 2), QStringLiteral("col2"));
}

TEST_F(MapColourSettingsTest, ColoursRoundTripPerPortAndMap)
{
    MapColours colours;
    // Multiples of 0x00010203 make the entries distinct, so two colours stored under each other's
    // names would show.
    for (int i = 0; i < kMapColourCount; ++i) colours.values[static_cast<std::size_t>(i)] = 0x00010203u * (i + 1);
    writeMapColours(*store, QStringLiteral("COM2"), 7, colours);

    EXPECT_EQ(readMapColours(*store, QStringLiteral("COM2"), 7), colours);
    EXPECT_EQ(readMapColours(*store, QStringLiteral("COM3"), 7), MapColours{});
    EXPECT_EQ(readMapColours(*store, QStringLiteral("COM2"), 8), MapColours{});

    std::array<std::uint8_t, 8> raw{};
    // Entry 15 holds 16 * 0x00010203 = 0x00102030. The buffer has room for 8 bytes, so a result of
    // 4 shows that the value is no longer than that.
    EXPECT_EQ(store->readBinary(QStringLiteral("col27"), QStringLiteral("cl_WeBlok"), raw), 4u);
    // 0x00102030, stored little-endian.
    EXPECT_EQ(raw[0], 0x30);
    EXPECT_EQ(raw[1], 0x20);
    EXPECT_EQ(raw[2], 0x10);
    EXPECT_EQ(raw[3], 0x00);
}

TEST_F(MapColourSettingsTest, BadlyStoredValueResetsPartitionColoursAndBackground)
{
    MapColours colours;
    colours.values.fill(0x00111111);
    const auto defaults = MapColours::defaults();
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"too short", [&] { store->writeBinary(QStringLiteral("col15"), QStringLiteral("cl_WeAl"), std::array<std::uint8_t, 3>{1, 2, 3}); }},
        {"too long", [&] { store->writeBinary(QStringLiteral("col15"), QStringLiteral("cl_WeAl"), std::array<std::uint8_t, 5>{}); }},
        {"text", [&] { store->writeText(QStringLiteral("col15"), QStringLiteral("cl_WeAl"), QStringLiteral("red")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, into the same col15 that the spoilers change, so that damage
        // does not carry over.
        writeMapColours(*store, QStringLiteral("COM1"), 5, colours);
        c.spoil();
        const MapColours read = readMapColours(*store, QStringLiteral("COM1"), 5);
        for (int i = 0; i < kMapColourCount; ++i) {
            const auto index = static_cast<std::size_t>(i);
            // One unreadable value costs more than itself: the entries up to Background return to
            // their defaults along with ZoneAlarm, while the others keep what was stored.
            if (i <= static_cast<int>(MapColour::Background) || i == static_cast<int>(MapColour::ZoneAlarm))
                EXPECT_EQ(read.values[index], defaults[index]) << i;
            else
                EXPECT_EQ(read.values[index], 0x00111111u) << i;
        }
    }
}

} // namespace
