// The head block of a pass on the keypad link: the panel's write pointer becomes the ring's head;
// a pointer past the ring's last slot is its start; one that is no slot of the ring is asked for
// again a few times and then gives the pass up, so the link goes on.
#include "DiagnosticsLog.h"
#include "EventReader.h"
#include "FakeLinkPort.h"
#include "LinkMessage.h"
#include "LinkSession.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace tolvex {
namespace {

struct HeadReadingHost : EventReaderHost
{
    QString path;
    QString archivePath() const override { return path; }
};

class EventReaderHead : public ::testing::Test
{
protected:
    void start(PanelType type)
    {
        model.selectPanelType(type);
        host.path = dir.filePath(QStringLiteral("Std.nev"));
        reader.setHost(&host);
        reader.attach();
        QObject::connect(&reader, &EventReader::passEnded, [this] { ++passesEnded; });
        port.open();
        reader.startPass();
        reader.readEvent();
    }

    // The panel's answer to the head block request: the write pointer's segment byte and word.
    void answerHead(std::uint8_t segment, std::uint16_t pointer)
    {
        const EventGeometry::Block head = reader.table().geometry().headBlock();
        const std::uint16_t word = EventGeometry::addressWord(head);
        LinkMessage m(80);
        m.append(static_cast<std::uint8_t>(word & 0xFF));
        m.append(static_cast<std::uint8_t>(word >> 8));
        m.append(head.segment);
        std::array<std::uint8_t, 32> data{};
        data[13] = segment;
        data[14] = static_cast<std::uint8_t>(pointer & 0xFF);
        data[15] = static_cast<std::uint8_t>(pointer >> 8);
        data[19] = 0x80;
        data[21] = 0x20;
        data[22] = 0x26;
        m.append(data);
        // The request goes out; the answer's frame reports the keypad ready for the next one.
        timers.advanceBy(1);
        session.releaseKeypadPacing();
        reader.onBlockMessage(m);
    }

    int headRequests() const
    {
        const QString request =
            QStringLiteral("EV: Ns=0,NB=%1,WB=0").arg(reader.table().geometry().headBlock().block);
        int n = 0;
        for (const QString& line : log.lines())
            n += line.startsWith(request) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    HeadReadingHost host;
    EventReader reader{model, session, timers, log};
    int passesEnded = 0;
};

struct HeadCase
{
    const char* what;
    PanelType type;
    std::uint8_t segment;
    std::uint16_t pointer;
    std::int32_t head; // -1: no slot of the ring
};

class HeadPointer : public EventReaderHead, public ::testing::WithParamInterface<HeadCase>
{
};

TEST_P(HeadPointer, IsTakenMappedToTheStartOrGivesUpThePass)
{
    const HeadCase& c = GetParam();
    start(c.type);
    if (c.head >= 0) {
        answerHead(c.segment, c.pointer);
        EXPECT_EQ(reader.table().head(), c.head);
        EXPECT_TRUE(reader.passRunning());
        EXPECT_EQ(reader.state(), EventReader::State::Start) << "the block holding the head is next";
        return;
    }
    // Each bad answer is asked again when the response time runs out; the third ends the pass.
    for (int ask = 1; ask <= EventReader::kRetryLimit; ++ask) {
        ASSERT_TRUE(reader.passRunning()) << "ask " << ask;
        EXPECT_EQ(headRequests(), ask);
        answerHead(c.segment, c.pointer);
        timers.advanceBy(1600);
    }
    EXPECT_FALSE(reader.passRunning());
    EXPECT_EQ(passesEnded, 1);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("EV: bad head address 3 times - reading given up")));
    EXPECT_FALSE(QFile::exists(host.path)) << "nothing was read, so nothing is saved";
    EXPECT_NE(session.linkState(), LinkState::EventRead);
    timers.advanceBy(60'000);
    EXPECT_EQ(headRequests(), EventReader::kRetryLimit) << "the link goes on without asking again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadPointer,
    ::testing::Values(HeadCase{"Inside24", kAltrina24, 0, 0x6120, 0x6120},
                      HeadCase{"OnePastTheLastSlot24", kAltrina24, 0, 0x7D20, 0x6100},
                      HeadCase{"PastTheRingInThePanelsMemory24", kAltrina24, 0, 0x7D40, 0x6100},
                      HeadCase{"OnePastTheLastSlot64", kAltrina64, 4, 0x0000, 0x4000},
                      HeadCase{"LastSegment128", kAltrina128, 7, 0x7FF8, 0x2FFF8},
                      HeadCase{"SegmentThe64DoesNotHave", kAltrina64, 5, 0x0100, -1},
                      HeadCase{"NotOnASlot24", kAltrina24, 0, 0x6104, -1},
                      HeadCase{"BelowTheRing128", kAltrina128, 0, 0x1000, -1}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace tolvex
