// The event ring's geometry, the table's address arithmetic and the archive file.
#include "EventArchive.h"
#include "EventTable.h"
#include "PanelLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

EventGeometry geometryOf(PanelType type)
{
    return EventGeometry::of(panelLayout(type), type == kAltrina64 || type == kAltrina128);
}

TEST(EventGeometry, SlotsAndRequestsPerPanelType)
{
    struct Case
    {
        PanelType type;
        int slots;
        std::int32_t address;
        std::uint8_t segment;
        std::uint16_t block;
        std::uint16_t word;
        EventGeometry::Block head;
    };
    const Case cases[] = {
        {kAltrina24, 900, 0x6100, 0, 0x6100 / 32, 0x6100, {0, 1023}},
        {kAltrina32, 900, 0x7D18, 0, 0x7D00 / 32, 0x7D00, {0, 1023}},
        {kAltrina64, 6144, 0x8000, 3, 0, 0x8000, {0, 1015}},
        {kAltrina128, 22528, 0x7FE0, 2, 1023, 0x8000 + 1023 * 32, {0, 1015}},
        {kAltrina128, 22528, 0x4000, 2, 512, 0x8000 + 512 * 32, {0, 1015}},
        {kAltrina128, 22528, 0x2FFF8, 7, 1023, 0x8000 + 1023 * 32, {0, 1015}},
    };
    for (const Case& c : cases) {
        const EventGeometry g = geometryOf(c.type);
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << std::hex << c.address);
        EXPECT_EQ(g.slotCount(), c.slots);
        const EventGeometry::Block b = g.blockOf(c.address);
        EXPECT_EQ(b.segment, c.segment);
        EXPECT_EQ(b.block, c.block);
        EXPECT_EQ(EventGeometry::addressWord(b), c.word);
        EXPECT_EQ(g.headBlock(), c.head);
        // And back: the answer's segment and block give the entries' addresses.
        EXPECT_EQ(g.addressOf(b.segment, b.block, (c.address % 32) / 8), c.address);
    }
}

TEST(EventTable, IndexOfAddressAcrossTheRingsEnd)
{
    EventTable t;
    t.setGeometry(geometryOf(kAltrina24)); // 0x6100 .. 0x7D20
    t.setHead(0x6110);
    EXPECT_EQ(t.indexOfAddress(0x6108), 1);
    EXPECT_EQ(t.indexOfAddress(0x6100), 2);
    EXPECT_EQ(t.indexOfAddress(0x7D18), 3) << "the newest before the wrap";
    EXPECT_EQ(t.indexOfAddress(0x6110), 0);
    EXPECT_EQ(t.indexOfAddress(0), 0);

    // An unknown head is taken as the slot after the address asked for.
    t.setHead(-1);
    EXPECT_EQ(t.indexOfAddress(0x7000), 1);
    EXPECT_EQ(t.head(), 0x7008);
    // A head past the last slot starts the ring over.
    t.setHead(0x7D20);
    EXPECT_EQ(t.indexOfAddress(0x6100), 0);
    EXPECT_EQ(t.head(), 0x6100);
}

TEST(EventTable, UnreadCountAndFind)
{
    EventTable t;
    t.setGeometry(geometryOf(kAltrina24));
    t.clearAll();
    t.setHead(0x6140);
    EXPECT_EQ(t.unreadCount(-1), 900) << "without an archive: slots 0..900, the head slot known";
    for (int k = 0; k <= 3; ++k)
        t[k].address = 0x6140 - 8 * k;
    t[2].entry = {0x05, 0x41, 0x20, 0x10, 0x00, 0x10, 0x01, 0x00};
    EXPECT_EQ(t.unreadCount(0x6120), 1) << "slots 0..4, of which 4 is unread";

    EventRecord probe = t[2];
    probe.entry[0] = 0x0F; // the monitoring status is not compared
    EXPECT_EQ(t.findInTable(probe), 2);
    probe.entry[6] = 0x02;
    EXPECT_EQ(t.findInTable(probe), -1);
}

TEST(EventRecordKinds, MarkersPendingAndRestart)
{
    EventRecord r;
    r.address = 0x6100;
    EXPECT_TRUE(isMarker(r)) << "E0 = 0: the start of the memory";
    EXPECT_TRUE(isEmptyEvent(r));
    r.entry = {0x01, 0xA1, 0x20, 0x00, 0x02, 0x6D, 0x00, 0x00}; // code 0x26D = 621, S1 set, S2 pending
    EXPECT_FALSE(isMarker(r));
    EXPECT_TRUE(isRestartEntry(r));
    EXPECT_FALSE(isStatusFinal(r));
    r.entry[0] = 0x05;
    EXPECT_TRUE(isStatusFinal(r));
    r.address = -1;
    EXPECT_FALSE(isMarker(r)) << "an unread slot is no marker";
    const EventRecord m = notContinuousMarker();
    EXPECT_TRUE(isMarker(m));
    EXPECT_EQ(m.address, 0);
}

TEST(EventArchiveFile, RoundTripLittleEndianAndATornTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Std.nev"));
    EventRecord a;
    a.address = 0x2FFF8;
    a.entry = {1, 2, 3, 4, 5, 6, 7, 8};
    a.year = {3, 20, 26};
    const std::vector<EventRecord> records{notContinuousMarker(), a};
    ASSERT_TRUE(EventArchive::write(path, records));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(bytes.mid(16, 4), QByteArray::fromHex("f8ff0200")) << "address little-endian";
    EXPECT_EQ(bytes.mid(28, 4), QByteArray::fromHex("03141a00"));

    EventArchive::Loaded loaded = EventArchive::read(path);
    EXPECT_TRUE(loaded.exists);
    EXPECT_TRUE(loaded.damage.isEmpty());
    ASSERT_EQ(loaded.records.size(), 2U);
    EXPECT_EQ(loaded.records[1].address, a.address);
    EXPECT_EQ(loaded.records[1].entry, a.entry);
    EXPECT_EQ(loaded.records[1].year, a.year);

    // A record torn by a crash mid-write: the whole records load, the damage is told.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\x01\x02\x03\x04\x05", 5);
    file.close();
    loaded = EventArchive::read(path);
    EXPECT_EQ(loaded.records.size(), 2U);
    EXPECT_TRUE(loaded.damage.contains(QStringLiteral("5 bytes")));

    EXPECT_FALSE(EventArchive::read(dir.filePath(QStringLiteral("none.nev"))).exists);
}

} // namespace
} // namespace tolvex
