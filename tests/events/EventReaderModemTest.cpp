// Event blocks over the modem: the RD request of a block and the rd answer, checked header and
// sub-block, before the modem link itself is wired to the reader.
#include "DiagnosticsLog.h"
#include "EventReader.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "ModemFrame.h"
#include "ModemReadFrame.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

class EventReaderModem : public ::testing::Test
{
protected:
    // Brings the session to the point where a pass can begin: modem link chosen, panel identified,
    // link state Success and port open, and only then startPass.
    EventReaderModem()
    {
        model.selectPanelType(kAltrina24);
        session.useModemLink();
        session.modem().setExternalPanelModem(true);
        session.modem().setComputerIdentifier(QStringLiteral("00000A0B0C"));
        session.markPanelIdentified(QStringLiteral("104"));
        session.setLinkState(LinkState::Success);
        port.open();
        reader.startPass();
    }

    // Built with the session's own scrambler, so the reader can decode it; an xorError other than
    // 0 spoils the sub-block's XOR.
    Bytes readFrame(std::uint16_t word, const std::array<std::uint8_t, 32>& data, int xorError = 0) const
    {
        return test::modemReadFrame(word, data, session.modem().scrambler(), 0x33, xorError);
    }

    // The head block of a 24 whose next event goes to `head`, in year `century` `year`.
    static std::array<std::uint8_t, 32> headBlock(std::uint16_t head, std::uint8_t century, std::uint8_t year)
    {
        std::array<std::uint8_t, 32> b{};
        // Low byte first: head 0x6120 gives b[14] = 0x20 and b[15] = 0x61.
        b[14] = static_cast<std::uint8_t>(head & 0xFF);
        b[15] = static_cast<std::uint8_t>(head >> 8);
        b[19] = 0x80;
        b[21] = century;
        b[22] = year;
        return b;
    }

    // Gives the words of all requests sent so far, not just the new ones, so a test looks at
    // back() or compares the whole list.
    std::vector<std::uint16_t> requestedWords()
    {
        timers.advanceBy(1);
        return test::modemRequestWords(port, session.modem().scrambler());
    }

    // Adds to what the buffer already holds, so a frame can come in pieces; a test that wants a
    // fresh start clears the buffer first.
    void receive(const Bytes& bytes)
    {
        session.modemBuffer().append(bytes);
        reader.onModemReadFrame();
    }

    // The order of declaration matters: port takes timers, session takes port, and reader takes
    // model and session, so each has to exist before the next.
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    EventReader reader{model, session, timers, log};
};

TEST_F(EventReaderModem, TheHeadBlockIsAskedForAndTaken)
{
    reader.readEvent();
    EXPECT_EQ(requestedWords(), std::vector<std::uint16_t>{1023}) << "segment 0, block 0x7FED / 32";
    EXPECT_EQ(session.linkState(), LinkState::EventRead);

    receive(readFrame(1023, headBlock(0x6120, 0x20, 0x26)));
    EXPECT_EQ(reader.table().head(), 0x6120);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("EV: HEADER OK")));
    // Century and year are logged as hex digits, so the bytes 0x20 and 0x26 read 20 and 26.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("EvYear: 2  20  26")));
    // No archive: the next request is the block holding the head.
    EXPECT_EQ(requestedWords().back(), 0x6120 / 32);
    EXPECT_EQ(reader.state(), EventReader::State::Start);
}

TEST_F(EventReaderModem, AHeadWithoutYearIsAskedForAgain)
{
    reader.readEvent();
    requestedWords();
    // The head address is good here, but century and year are both 0, so word 1023 goes out a
    // second time.
    receive(readFrame(1023, headBlock(0x6120, 0, 0)));
    EXPECT_EQ(reader.state(), EventReader::State::LastEvent);
    EXPECT_EQ(requestedWords(), (std::vector<std::uint16_t>{1023, 1023}));
}

TEST_F(EventReaderModem, AnotherBlockOrABadCheckIsNotTaken)
{
    reader.readEvent();
    // A well-formed frame for word 1000 while 1023 was asked for: the head stays at -1.
    receive(readFrame(1000, headBlock(0x6120, 0x20, 0x26)));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("EV: HEADER NG")));
    EXPECT_EQ(reader.table().head(), -1);

    session.modemBuffer().clear();
    receive(readFrame(1023, headBlock(0x6120, 0x20, 0x26), 1));
    EXPECT_EQ(reader.state(), EventReader::State::LastEvent) << "the sub-block failed its XOR";
    EXPECT_EQ(reader.table().head(), -1);

    // Half a frame waits for the rest.
    session.modemBuffer().clear();
    const Bytes frame = readFrame(1023, headBlock(0x6120, 0x20, 0x26));
    // The buffer is not cleared between the two parts, so the second receive completes the 30
    // bytes already there.
    receive(Bytes(frame.begin(), frame.begin() + 30));
    EXPECT_EQ(reader.table().head(), -1);
    receive(Bytes(frame.begin() + 30, frame.end()));
    EXPECT_EQ(reader.table().head(), 0x6120);
}

} // namespace
} // namespace tolvex
