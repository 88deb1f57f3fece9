// Block reading on the modem link: "RD" requests, "rd" answers with their checks, and blocks
// the panel refuses with "na".
#include "LinkSessionTestAccess.h"
#include "BlockPanelFixture.h"

#include "ModemFrame.h"
#include "ModemReadFrame.h"

namespace tolvex::test {
namespace {

// Runs the reader without the fake keypad panel: a test builds an answer frame, puts it into the
// modem buffer and calls the reader's handler itself, then decodes the requests found among the
// port's writes. The link must be opened with openModem() before a stage is planned, and that
// leaves the identifier already verified, so the first stage planned is the user data.
class BlockReaderModemTest : public BlockReaderTest
{
protected:
    // The port is opened by hand because connectKeypad() is not used here. The identifier is
    // marked verified after connectionStarted(), since that call clears the mark.
    void openModem(PanelType type)
    {
        model.selectPanelType(type);
        session.useModemLink();
        session.modem().setExternalPanelModem(true);
        session.assumePanelIdentified();
        session.markPanelIdentified(QStringLiteral("103"));
        session.modem().setComputerIdentifier(QStringLiteral("00000A0B0C"));
        session.setLinkState(LinkState::Success);
        port.open();
        reader.connectionStarted();
        reader.markIdentifierVerified();
    }

    // An "rd" answer of one block whose bytes count up from `fill`.
    Bytes readFrame(std::uint16_t word, std::uint8_t fill, std::uint8_t seed = 0x5A, int sumError = 0) const
    {
        // A nonzero sumError spoils the frame's sum while its header stays right. The data bytes
        // wrap at 256 if fill is above 224.
        std::array<std::uint8_t, 32> data{};
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(fill + i);
        return modemReadFrame(word, data, session.modem().scrambler(), seed, 0, sumError);
    }

    // The block words of the "RD" requests written so far.
    std::vector<std::uint16_t> requestedWords()
    {
        // Lets the work due within the next step run before the writes are decoded. The list
        // covers every request since the port's first write, so later checks in a test see the
        // earlier words too.
        timers.advanceBy(1);
        return modemRequestWords(port, session.modem().scrambler());
    }

    // Bytes are added to what earlier calls left in the buffer, so a frame can be delivered in
    // parts.
    void receive(const Bytes& bytes)
    {
        session.modemBuffer().append(bytes);
        reader.onReadFrame();
    }
};

TEST_F(BlockReaderModemTest, GoodAnswerIsStoredAndTheNextBlockAskedFor)
{
    openModem(kAltrina128);
    ASSERT_TRUE(reader.planNextStage()); // user data: 1150.. on the modem link, no adminTable
    // 0x087E is 0x0800 for bank 2 plus 126, and 1024 + 126 = 1150; the logged address is 126 * 32
    // = 0x0FC0.
    EXPECT_EQ(requestedWords(), std::vector<std::uint16_t>{0x087E}); // bank 2, block 126
    EXPECT_TRUE(logHas(QStringLiteral("RD:     0FC0   NS=2 ?")));
    EXPECT_EQ(session.linkState(), LinkState::BlockRead);

    // Starts from a nonzero value so that the zero expected below proves that a good answer resets
    // it.
    LinkSessionTestAccess::setModemSilence(session, 3);
    // The two stray bytes in front must be skipped to find the frame start, and they must not
    // remain in the buffer afterwards.
    receive(Bytes{0x33, 0x44} + readFrame(0x087E, 0x10));
    EXPECT_EQ(model.byteAt(1150 * 32), 0x10);
    EXPECT_EQ(model.byteAt(1150 * 32 + 31), 0x2F);
    EXPECT_EQ(session.modem().silence(), 0);
    EXPECT_EQ(session.modemBuffer().count(), 0u);
    EXPECT_EQ(reader.progress().position, 1);
    EXPECT_TRUE(logHas(QStringLiteral("RD: HEADER OK")));
    EXPECT_TRUE(log.lastLine().startsWith(QStringLiteral("RD:     0FE0   NS=2 ?")));
    EXPECT_EQ(requestedWords(), (std::vector<std::uint16_t>{0x087E, 0x087F}));
}

TEST_F(BlockReaderModemTest, AnswerWithBadSumIsDroppedAndTheSameBlockAskedAgain)
{
    openModem(kAltrina24);
    ASSERT_TRUE(reader.planNextStage()); // user data: 699 first
    ASSERT_EQ(requestedWords(), std::vector<std::uint16_t>{699});
    // The word names the requested block, so only the sum can reject this answer. The block stays
    // flagged, which is what makes the reader ask for it again.
    receive(readFrame(modemBlockWord({0, 699}), 0x20, 0x11, 1));
    EXPECT_EQ(model.byteAt(699 * 32), 0);
    EXPECT_TRUE(reader.requestMap().test(699));
    EXPECT_EQ(session.modemBuffer().count(), 0u);
    EXPECT_EQ(requestedWords(), (std::vector<std::uint16_t>{699, 699}));
}

TEST_F(BlockReaderModemTest, HeadersThatDoNotNameTheFlaggedBlockAreDropped)
{
    struct Case
    {
        const char* name;
        std::uint16_t word;
    };
    // 699 is 0x02BB: adding 0x0400 turns bank 0 into bank 1, and adding 0x4000 turns count code 0
    // into 1.
    for (const Case& c : {Case{"another block", modemBlockWord({0, 700})},
                          Case{"another bank", static_cast<std::uint16_t>(modemBlockWord({0, 699}) | 0x0400)},
                          Case{"count code 1", static_cast<std::uint16_t>(modemBlockWord({0, 699}) | 0x4000)}}) {
        openModem(kAltrina24);
        ASSERT_TRUE(reader.planNextStage()) << c.name;
        // A rejected frame leaves most of its bytes in the buffer, and they would falsify the
        // count in the next round.
        session.modemBuffer().clear();
        const Bytes frame = readFrame(c.word, 0x20);
        receive(frame);
        EXPECT_EQ(model.byteAt(699 * 32), 0) << c.name;
        // Only three bytes are taken off after a rejected header, so the search for a frame start
        // can go on in the rest. A bad sum, by contrast, empties the buffer.
        EXPECT_EQ(session.modemBuffer().count(), frame.size() - 3) << c.name;
        EXPECT_EQ(log.lastLine(), QStringLiteral("RD: HEADER NG")) << c.name;
        // Forgets the reading state so that the next round plans the user data stage from its
        // first block again.
        reader.systemClosed();
    }
}

TEST_F(BlockReaderModemTest, IncompleteOrMissingFrameWaits)
{
    openModem(kAltrina24);
    ASSERT_TRUE(reader.planNextStage());
    const Bytes frame = readFrame(modemBlockWord({0, 699}), 0x20);

    // Forty-five bytes of the frame: nothing is taken yet.
    receive(Bytes(frame.begin(), frame.begin() + 45));
    EXPECT_EQ(session.modemBuffer().count(), 45u);
    EXPECT_TRUE(reader.requestMap().test(699));
    // One more byte is enough, because the first 45 stayed in the buffer between the calls.
    receive(Bytes{frame.back()});
    EXPECT_FALSE(reader.requestMap().test(699));

    // No frame start: only the last five bytes stay, a start may be arriving split.
    receive(Bytes(20, 0x37) + Bytes{0x01, 0x01});
    EXPECT_EQ(session.modemBuffer().count(), 5u);
    // The timer must keep running while a frame is awaited, since it is what repeats the request
    // if the rest never comes.
    EXPECT_TRUE(session.responseTimerActive());
}

TEST_F(BlockReaderModemTest, RefusedBlockIsSkippedAfterTheFourthRefusal)
{
    openModem(kAltrina24);
    ASSERT_TRUE(reader.planNextStage()); // 699, 701
    // The first three refusals are only counted and leave the block flagged.
    for (int i = 0; i < 3; ++i)
        reader.onNotAvailable();
    EXPECT_TRUE(reader.requestMap().test(699));
    EXPECT_TRUE(logHas(QStringLiteral("Receive NA")));

    reader.onNotAvailable();
    EXPECT_FALSE(reader.requestMap().test(699));
    EXPECT_TRUE(reader.requestMap().test(701));
    // The count starts again at zero, so block 701 does not inherit the refusals of 699.
    EXPECT_EQ(reader.refusals(), 0);
    // The address is hexadecimal: 699 * 32 = 22368 = 0x5760.
    EXPECT_EQ(log.lastLine(), QStringLiteral("POMIJAM ADDR. 5760"));

    // The diagnostics window's option skips at the next refusal, once.
    reader.setSkipRefusedBlock(true);
    reader.onNotAvailable();
    EXPECT_FALSE(reader.requestMap().test(701));
    EXPECT_FALSE(reader.skipRefusedBlock());
}

TEST_F(BlockReaderModemTest, FinishedStageResumesTheOnlinePolling)
{
    openModem(kAltrina24);
    int polls = 0;
    session.setRepeatHandler(LinkState::Online, [&polls] { ++polls; });
    ASSERT_TRUE(reader.planNextStage());
    receive(readFrame(modemBlockWord({0, 699}), 1));
    // The stage has just the blocks 699 and 701, so this answer clears the last flag and ends it.
    receive(readFrame(modemBlockWord({0, 701}), 2));
    EXPECT_TRUE(reader.done().userDataRead);
    EXPECT_EQ(session.linkState(), LinkState::Success);
    EXPECT_GT(polls, 0);
}

} // namespace
} // namespace tolvex::test
