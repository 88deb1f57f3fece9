// What a pass leaves in "Std.nev": the archive laid into the table, new events appended oldest
// first, pending records written again once final, a marker before a run that does not join, and
// an archive that cannot be read left as it is.
#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventReader.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace tolvex {
namespace {

constexpr std::uint8_t kFinal = 0x05;
constexpr std::uint8_t kPending = 0x01;

// An event of the 24's ring at `address` whose bytes tell it apart by `tag`.
EventRecord event(std::int32_t address, std::uint8_t tag, std::uint8_t status = kFinal)
{
    EventRecord r;
    r.address = address;
    r.entry = {status, 0x41, 0x20, tag, 0x00, 0x10, tag, 0x00};
    r.year = {2, 20, 26};
    return r;
}

struct ArchiveHost : EventReaderHost
{
    QString path;
    QString archivePath() const override { return path; }
};

class ArchiveSave : public ::testing::Test
{
protected:
    ArchiveSave()
    {
        model.selectPanelType(kAltrina24);
        host.path = dir.filePath(QStringLiteral("Std.nev"));
        reader.setHost(&host);
        reader.startPass();
        reader.table().clearAll();
    }

    // The table as a pass leaves it: the head and the events newest first from slot 1.
    void readFromPanel(std::int32_t head, const std::vector<EventRecord>& newestFirst)
    {
        reader.table().clearAll();
        reader.table().setHead(head);
        int k = 1;
        for (const EventRecord& r : newestFirst)
            reader.table()[k++] = r;
    }

    std::vector<EventRecord> archive() const { return EventArchive::read(host.path).records; }
    QByteArray archiveBytes() const
    {
        QFile f(host.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The archive laid into the table as a pass starts; the panel then reports every event's
    // monitoring status final.
    void loadWithStatusesFinal()
    {
        reader.table().setHead(-1);
        reader.loadArchive();
        for (int k = 1; k < EventTable::kSlots && reader.table()[k].address != -1; ++k)
            if (!isMarker(reader.table()[k])) reader.table()[k].entry[0] = kFinal;
    }
    static std::vector<int> tags(const std::vector<EventRecord>& records)
    {
        std::vector<int> t;
        for (const EventRecord& r : records)
            t.push_back(isMarker(r) ? -1 : r.entry[3] + (isStatusFinal(r) ? 0 : 1000));
        return t;
    }

    QTemporaryDir dir;
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    ArchiveHost host;
    EventReader reader{model, session, timers, log};
};

TEST_F(ArchiveSave, AFirstPassStartsWithAMarkerAndAppendsOldestFirst)
{
    readFromPanel(0x6120, {event(0x6118, 3), event(0x6110, 2), event(0x6108, 1)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 3}));

    // Two new events; the old ones are read again up to the archive's newest.
    readFromPanel(0x6130, {event(0x6128, 5), event(0x6120, 4), event(0x6118, 3), event(0x6110, 2)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 3, 4, 5}));

    // Nothing new: nothing is written twice.
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 3, 4, 5}));
}

TEST_F(ArchiveSave, PendingRecordsAreWrittenAgainOnceFinal)
{
    readFromPanel(0x6120, {event(0x6118, 3, kPending), event(0x6110, 2, kPending), event(0x6108, 1)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 1002, 1003}));

    // The panel's monitoring has answered for 2 (3 still pending), and a new event came.
    readFromPanel(0x6128, {event(0x6120, 4), event(0x6118, 3, kPending), event(0x6110, 2), event(0x6108, 1)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 1003, 4}));
}

TEST_F(ArchiveSave, APendingEventDeeperInTheFileIsWrittenAgainOnceFinal)
{
    struct Case
    {
        const char* what;
        std::vector<EventRecord> file;
        std::vector<int> saved;
    };
    const Case cases[] = {
        {"a final event after the pending one",
         {notContinuousMarker(), event(0x6100, 1), event(0x6108, 2, kPending), event(0x6110, 3)},
         {-1, 1, 2, 3}},
        {"two pending runs",
         {notContinuousMarker(), event(0x6100, 1), event(0x6108, 2, kPending), event(0x6110, 3),
          event(0x6118, 4, kPending), event(0x6120, 5, kPending), event(0x6128, 6)},
         {-1, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(EventArchive::write(host.path, c.file));
        loadWithStatusesFinal();
        reader.saveArchive();
        EXPECT_EQ(tags(archive()), c.saved);
    }
}

TEST_F(ArchiveSave, ARunThatDoesNotJoinGetsAMarker)
{
    readFromPanel(0x6118, {event(0x6110, 2), event(0x6108, 1)});
    reader.saveArchive();
    // The panel's memory was cleared: a new history from the ring's start.
    readFromPanel(0x6110, {event(0x6108, 9), event(0x6100, 8)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, -1, 8, 9}));
}

TEST_F(ArchiveSave, LoadingLaysTheNewestArchivedEventAtItsSlot)
{
    ASSERT_TRUE(EventArchive::write(host.path, {notContinuousMarker(), event(0x6100, 1), event(0x6108, 2),
                                                 event(0x6110, 3), notContinuousMarker()}));
    reader.table().setHead(-1);
    reader.loadArchive();
    EXPECT_EQ(reader.prevAddress(), 0x6110);
    EXPECT_EQ(reader.table().head(), 0x6118) << "the head is taken as the slot after it";
    EXPECT_EQ(reader.table()[1].entry[3], 3);
    EXPECT_EQ(reader.table()[3].entry[3], 1);
    EXPECT_TRUE(isMarker(reader.table()[4])) << "older records, markers too, follow";

    // A file of one record, or of markers only, loads as empty.
    for (const std::vector<EventRecord>& file :
         {std::vector<EventRecord>{event(0x6100, 1)},
          std::vector<EventRecord>{notContinuousMarker(), notContinuousMarker()}}) {
        ASSERT_TRUE(EventArchive::write(host.path, file));
        reader.table().setHead(-1);
        reader.loadArchive();
        EXPECT_EQ(reader.prevAddress(), -1);
        EXPECT_EQ(reader.table()[1].address, -1);
    }
}

TEST_F(ArchiveSave, ATornArchiveLoadsUpToTheDamageAndIsRepairedBySaving)
{
    ASSERT_TRUE(EventArchive::write(host.path, {notContinuousMarker(), event(0x6100, 1), event(0x6108, 2)}));
    {
        QFile f(host.path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\x05\x41\x20", 3);
    }
    reader.table().setHead(-1);
    reader.loadArchive();
    EXPECT_EQ(reader.prevAddress(), 0x6108);
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("torn record")));

    readFromPanel(0x6118, {event(0x6110, 3), event(0x6108, 2), event(0x6100, 1)});
    reader.saveArchive();
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 3}));
    EXPECT_EQ(QFileInfo(host.path).size(), 4 * 16) << "the torn bytes go, nothing else";
}

TEST_F(ArchiveSave, An128ArchiveShownAfterReadingA64KeepsItsEventsAbove0x10000)
{
    // A pass on a 64, interrupted; then a 128 system is opened without a connection.
    model.selectPanelType(kAltrina64);
    reader.startPass();
    reader.interrupt(false);
    model.selectPanelType(kAltrina128);

    ASSERT_TRUE(EventArchive::write(host.path, {notContinuousMarker(), event(0x4000, 1), event(0xFFF8, 2),
                                                 event(0x10000, 3), event(0x2FFF8, 4)}));
    reader.table().setHead(-1);
    reader.loadArchive();
    EXPECT_EQ(reader.prevAddress(), 0x2FFF8);
    EXPECT_EQ(reader.table().head(), 0x4000) << "the slot after the 128's last one is its first";
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(reader.table()[k].entry[3], 5 - k) << "slot " << k;
}

// Ways an archive can exist and still not be read.
enum class Unreadable
{
    Folder,       // a folder in the file's place: nobody can read it, root neither
    NoPermission, // no read access
};

class UnreadableArchive : public ArchiveSave, public ::testing::WithParamInterface<Unreadable>
{
};

TEST_P(UnreadableArchive, IsNeverReplacedAndThePassKeepsItsEvents)
{
    ASSERT_TRUE(EventArchive::write(host.path, {notContinuousMarker(), event(0x6100, 1), event(0x6108, 2)}));
    const QByteArray kept = archiveBytes();
    const QString aside = host.path + QStringLiteral(".aside");
    if (GetParam() == Unreadable::NoPermission) {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not keep root from reading; the folder case covers it";
        ASSERT_TRUE(QFile::setPermissions(host.path, {}));
    } else {
        ASSERT_TRUE(QFile::rename(host.path, aside));
        ASSERT_TRUE(QDir().mkdir(host.path));
    }
    int saved = 0;
    QObject::connect(&reader, &EventReader::archiveSaved, [&] { ++saved; });

    // The pass read the panel's ring; the operator ends it saving what was read.
    readFromPanel(0x6118, {event(0x6110, 3), event(0x6108, 2), event(0x6100, 1)});
    reader.interrupt(true);
    EXPECT_TRUE(log.lines().contains(EventArchive::kReadErrorText));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(reader.passRunning());
    EXPECT_EQ(reader.table()[1].entry[3], 3) << "the pass's events stay in the table";
    EXPECT_EQ(reader.table()[3].entry[3], 1);

    // Nothing was written in the archive's place.
    if (GetParam() == Unreadable::NoPermission) {
        ASSERT_TRUE(QFile::setPermissions(host.path, QFile::ReadOwner | QFile::WriteOwner));
    } else {
        EXPECT_TRUE(QFileInfo(host.path).isDir());
        ASSERT_TRUE(QDir(host.path).removeRecursively());
        ASSERT_TRUE(QFile::rename(aside, host.path));
    }
    EXPECT_EQ(archiveBytes(), kept);

    // The next pass, with the archive readable again, stores them.
    reader.startPass();
    readFromPanel(0x6118, {event(0x6110, 3), event(0x6108, 2), event(0x6100, 1)});
    EXPECT_TRUE(reader.saveArchive());
    EXPECT_EQ(tags(archive()), (std::vector<int>{-1, 1, 2, 3}));
    EXPECT_EQ(saved, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnreadableArchive,
                         ::testing::Values(Unreadable::Folder, Unreadable::NoPermission),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                             return info.param == Unreadable::Folder ? "Folder" : "NoPermission";
                         });

} // namespace
} // namespace tolvex
