// The event ring's geometry, the table's address arithmetic and the archive file.
#include "EventArchive.h"
#include "EventTable.h"
#include "PanelLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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
        // 32 bits, because the last slot of the 128, 0x2FFF8, does not fit in 16.
        std::int32_t address;
        std::uint8_t segment;
        std::uint16_t block;
        std::uint16_t word;
        EventGeometry::Block head;
    };
    // A block is 32 bytes, four entries of 8. On the 24 and 32, address / 32 is the block, so
    // 0x7D18 lies in the block at 0x7D00. On the 64 and 128 each 0x8000 bytes make a segment,
    // counted from 2: 0x2FFF8 / 0x8000 = 5 gives segment 7, and the rest, 0x7FF8 / 32 = 1023,
    // gives the block. Their address word is 0x8000 plus the offset within the segment, and does
    // not tell the segment.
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
        // The third argument is the entry's place in its block, 0 to 3: 0x7D18 % 32 = 24 is entry
        // 3.
        EXPECT_EQ(g.headBlock(), c.head);
        // And back: the answer's segment and block give the entries' addresses.
        EXPECT_EQ(g.addressOf(b.segment, b.block, (c.address % 32) / 8), c.address);
    }
}

// The index counts back from the head, the slot the next event goes to, which has index 0. With
// the head at 0x6110, 0x6108 is 1 and 0x6100 is 2; one more step back passes the ring's start and
// goes on at its last slot, 0x7D18.
TEST(EventTable, IndexOfAddressAcrossTheRingsEnd)
{
    EventTable t;
    t.setGeometry(geometryOf(kAltrina24)); // 0x6100 .. 0x7D20
    t.setHead(0x6110);
    EXPECT_EQ(t.indexOfAddress(0x6108), 1);
    EXPECT_EQ(t.indexOfAddress(0x6100), 2);
    EXPECT_EQ(t.indexOfAddress(0x7D18), 3) << "the newest before the wrap";
    EXPECT_EQ(t.indexOfAddress(0x6110), 0);
    // Address 0 lies outside the ring and gives 0, the same answer as the head's own address.
    EXPECT_EQ(t.indexOfAddress(0), 0);

    // An unknown head is taken as the slot after the address asked for.
    t.setHead(-1);
    EXPECT_EQ(t.indexOfAddress(0x7000), 1);
    EXPECT_EQ(t.head(), 0x7008);
    // A head past the last slot starts the ring over.
    t.setHead(0x7D20);
    // 0x6100 + 900 * 8 = 0x7D20 is one past the last slot. The look-up itself moves the stored
    // head to 0x6100, so head() has to be checked after it.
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
    // (0x6140 - 0x6120) / 8 = 4, and the loop above has filled slots 0 to 3.
    EXPECT_EQ(t.unreadCount(0x6120), 1) << "slots 0..4, of which 4 is unread";

    EventRecord probe = t[2];
    probe.entry[0] = 0x0F; // the monitoring status is not compared
    EXPECT_EQ(t.findInTable(probe), 2);
    // Byte 6 does count: this one difference is enough for no match.
    probe.entry[6] = 0x02;
    EXPECT_EQ(t.findInTable(probe), -1);

    // Indexed once for many look-ups, the same answers: the first of two equal slots, nothing
    // past the first unread slot.
    t[3] = t[2];
    EventRecord late = t[2];
    // 0x6140 - 8 * 5 = 0x6118 is the right address for slot 5. Slot 4 stays unread and the search
    // ends there, so late is not found although it is in the table.
    late.address = 0x6118;
    t[5] = late;
    const EventTable::Index index(t);
    for (const EventRecord& r : {probe, t[1], t[2], late}) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(index.find(r), t.findInTable(r));
    }
    EXPECT_EQ(index.find(t[3]), 2);
    EXPECT_EQ(index.find(late), -1);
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
    // 0x05 adds bit 0x04 to the 0x01 above, and with it the status counts as final.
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
    // Two records of 16 bytes: 4 for the address, 8 for the entry, then three year bytes and a
    // zero. The second record's address is therefore at 16 and its year at 16 + 12 = 28.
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
    // The file now has 37 bytes, two records and 5 left over, and the damage text names that rest.
    file.write("\x01\x02\x03\x04\x05", 5);
    file.close();
    loaded = EventArchive::read(path);
    EXPECT_EQ(loaded.records.size(), 2U);
    EXPECT_TRUE(loaded.damage.contains(QStringLiteral("5 bytes")));
    EXPECT_FALSE(loaded.unreadable) << "a torn tail is the one damage a save may repair";

    EXPECT_FALSE(EventArchive::read(dir.filePath(QStringLiteral("none.nev"))).exists);
}

// An archive whose reading stops after `readable` bytes: with an error (a disk or a share that
// fails) or at an end that comes before the size the file claims.
class FailingArchive : public QIODevice
{
public:
    FailingArchive(QByteArray bytes, qint64 readable, bool error)
        : bytes_(std::move(bytes)), readable_(readable), error_(error)
    {
        // Unbuffered, so that reads go to readData without QIODevice's read-ahead buffer between
        // them and the chosen point of failure.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The answer is -1 only while bytes are still owed: once all 80 are served, the last case
        // gets a plain 0 even though its error flag is set.
        if (served_ >= readable_) return error_ && served_ < bytes_.size() ? -1 : 0;
        const qint64 n = std::min(maxSize, readable_ - served_);
        std::memcpy(data, bytes_.constData() + served_, static_cast<std::size_t>(n));
        served_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 readable_;
    bool error_;
    qint64 served_ = 0;
};

TEST(EventArchiveFile, AReadThatFailsIsToldApartFromATornTail)
{
    QByteArray five;
    for (int i = 0; i < 5; ++i) {
        EventRecord r;
        r.address = 0x6100 + 8 * i;
        // Byte 3 carries the record's number, so the last record loaded tells where the reading
        // stopped.
        r.entry = {0x05, 0x41, 0x20, static_cast<std::uint8_t>(i), 0x00, 0x10, 0x01, 0x00};
        five += EventArchive::encode(r);
    }
    struct Case
    {
        const char* what;
        qint64 readable;
        bool error;
        bool unreadable;
        std::size_t records;
    };
    // Five records are 80 bytes. 40 bytes hold two and a half, and the half is dropped; 48 end
    // exactly on a record, so only the claimed size can tell that two are missing.
    const Case cases[] = {
        {"fails at once", 0, true, true, 0},
        {"fails within the third record", 40, true, true, 2},
        {"fails after three whole records", 48, true, true, 3},
        {"ends before its size", 48, false, true, 3},
        {"read whole", 80, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingArchive device(five, c.readable, c.error);
        const EventArchive::Loaded loaded = EventArchive::read(device);
        EXPECT_TRUE(loaded.exists);
        EXPECT_EQ(loaded.unreadable, c.unreadable);
        EXPECT_EQ(loaded.records.size(), c.records) << "the whole records before the failure";
        EXPECT_EQ(loaded.damage.isEmpty(), !c.unreadable);
        // The first case loads no record, and back() on an empty vector is undefined.
        if (!loaded.records.empty()) {
            EXPECT_EQ(loaded.records.back().entry[3], c.records - 1);
        }
    }

    // A folder in the archive's place exists and cannot be read at all.
    QTemporaryDir dir;
    const EventArchive::Loaded folder = EventArchive::read(dir.path());
    EXPECT_TRUE(folder.exists);
    EXPECT_TRUE(folder.unreadable);
    EXPECT_TRUE(folder.records.empty());
}

} // namespace
} // namespace tolvex
