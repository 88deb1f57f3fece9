/*
 * Checks which handler of the session gets the bytes that arrive on the modem port. The fixture
 * opens the port and puts recorders in place of the modem hooks; each table row then sets the
 * state, phase and keypad flag, injects bytes, and compares the calls, the remaining buffer and
 * the log. The recorders only note a name and take nothing from the buffer, so what is left shows
 * the dispatcher's own trimming. Two further tests cover the silence count and a receive buffer
 * that runs full.
 */
#include "LinkSessionTestAccess.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// The length is taken up to the first NUL and leaves the terminator out, so a case cannot carry an
// embedded zero byte this way.
Bytes text(const char* s)
{
    return Bytes(s, s + std::char_traits<char>::length(s));
}

// 0x01 0x01, a two-letter tag and filler: as much of a ModemFrame as the dispatcher looks at.
Bytes frameStart(const char* tag, std::size_t filler)
{
    // The total is 4 + filler. A filler of 8 gives 12 bytes, which the cases expect to be
    // dispatched, while 6 gives 10 bytes, which must wait.
    return Bytes{0x01, 0x01, std::uint8_t(tag[0]), std::uint8_t(tag[1])} + Bytes(filler, 0x20);
}

struct DispatchCase
{
    const char* name;
    LinkState state;
    // Decides the owner while the state is Modem: Init goes to initStep, Ready to modemReceive,
    // and None leaves the bytes in the buffer untouched.
    ModemPhase phase;
    bool keypadOpenFlag;
    Bytes received;
    // Recorder names in the order they must run; an empty list asserts that no recorder ran at
    // all.
    std::vector<std::string> calls;
    std::optional<Bytes> left; // the buffer afterwards, when the case is about it
    const char* line;          // a line the log must hold, or nullptr
};

class ModemDispatchTest : public SessionTest, public testing::WithParamInterface<DispatchCase>
{
protected:
    void SetUp() override
    {
        session.useModemLink();
        PortSettingsRecord modemPort = session.modemPort();
        modemPort.setPortName(QStringLiteral("COM4"));
        session.setModemPort(modemPort);
        // A fatal failure in SetUp keeps the test body from running, so no row is judged on a port
        // that did not open.
        ASSERT_TRUE(session.openModemPort(false));
        // The inner lambda keeps the bare pointer, which works because the names passed in are
        // string literals and live as long as the program.
        const auto record = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        // The hooks are matched by position, so this order has to follow the order of the members
        // being initialised. A swapped pair would record the wrong name.
        session.setModemHooks({record("initStep"), record("modemReceive"), record("carrierLost"),
                               record("shortAnswer"), record("readFrame"), record("eventFrame"),
                               record("onlineFrame"), record("hangUp")});
        // Registered for Online, yet the UnexpectedFrame row runs in Success and expects "poll": a
        // repeat asked for in Success has to reach this handler.
        session.setRepeatHandler(LinkState::Online, record("poll"));
    }
    std::vector<std::string> calls;
};

// State and tag together pick the reader. An "rd" frame goes to readFrame in BlockRead but to
// eventFrame in EventRead, and an "ol" frame goes to onlineFrame in UsersRead and Online. In
// Success there is no reader, so the same "ol" frame counts as unexpected.
TEST_P(ModemDispatchTest, HandsTheBufferToItsOwner)
{
    const DispatchCase& c = GetParam();
    session.setLinkState(c.state);
    session.setModemPhase(c.phase);
    LinkSessionTestAccess::setKeypadPortOpenFlag(session, c.keypadOpenFlag);
    LinkSessionTestAccess::setModemSilence(session, 9);
    // Cleared after the setup, so that only a line written while the bytes are handled can satisfy
    // the log check below.
    log.clear();

    // The expectations follow directly, so the dispatch must be done by the time inject returns.
    port.inject(c.received);
    EXPECT_EQ(calls, c.calls);
    // An engaged but empty value is not the same as nullopt: it asserts that the buffer was
    // emptied, as in SuspendWhileKeypadPortFlagged.
    if (c.left) {
        EXPECT_EQ(bytesOf(session.modemBuffer().bytes()), *c.left);
    }
    if (c.line) {
        EXPECT_TRUE(logHas(QString::fromUtf8(c.line))) << log.lines().join('|').toStdString();
    }
}

// Eight stray bytes shrink to three, the longest piece that can still begin a four-byte frame
// start; four bytes are not trimmed yet. Bytes ahead of a usable start are dropped, be it "xx" or
// a start with an unknown tag. In ShortAnswerAnywhere the "ng" start at offset 8 wins over the
// "ol" start at offset 0. A "zw" frame is swallowed when the keypad flag is set, but handed to
// onlineFrame when it is not.
INSTANTIATE_TEST_SUITE_P(
    Buffers, ModemDispatchTest,
    testing::Values(DispatchCase{"DialogueInitialising",
                                 LinkState::Modem,
                                 ModemPhase::Init,
                                 false,
                                 text("\r\nOK\r\n"),
                                 {"initStep"},
                                 std::nullopt,
                                 "modinit_"},
                    DispatchCase{"DialogueReady",
                                 LinkState::Modem,
                                 ModemPhase::Ready,
                                 false,
                                 text("RING\r"),
                                 {"modemReceive"},
                                 std::nullopt,
                                 "modready_"},
                    DispatchCase{"DialogueIdle",
                                 LinkState::Modem,
                                 ModemPhase::None,
                                 false,
                                 text("RING\r"),
                                 {},
                                 text("RING\r"),
                                 nullptr},
                    DispatchCase{"StrayBytesKeepTheirLastThree",
                                 LinkState::Success,
                                 ModemPhase::Ready,
                                 false,
                                 text("xyzabc12"),
                                 {},
                                 text("c12"),
                                 nullptr},
                    DispatchCase{"FourBytesWait",
                                 LinkState::Success,
                                 ModemPhase::Ready,
                                 false,
                                 text("xyzw"),
                                 {},
                                 text("xyzw"),
                                 nullptr},
                    DispatchCase{"CarrierLost",
                                 LinkState::Success,
                                 ModemPhase::Ready,
                                 false,
                                 text("\r\nNO CARRIER\r\n"),
                                 {"carrierLost"},
                                 std::nullopt,
                                 nullptr},
                    DispatchCase{"BlockAnswer",
                                 LinkState::BlockRead,
                                 ModemPhase::Ready,
                                 false,
                                 text("xx") + frameStart("rd", 10),
                                 {"readFrame"},
                                 frameStart("rd", 10),
                                 nullptr},
                    DispatchCase{"EventAnswer",
                                 LinkState::EventRead,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("rd", 10),
                                 {"eventFrame"},
                                 std::nullopt,
                                 nullptr},
                    DispatchCase{"OnlineAnswer",
                                 LinkState::UsersRead,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("ol", 10),
                                 {"onlineFrame"},
                                 std::nullopt,
                                 nullptr},
                    DispatchCase{"UnknownTagIsPassedOver",
                                 LinkState::Online,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("xx", 0) + frameStart("ol", 8),
                                 {"onlineFrame"},
                                 frameStart("ol", 8),
                                 nullptr},
                    DispatchCase{"IncompleteFrameWaits",
                                 LinkState::Online,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("ol", 6),
                                 {},
                                 frameStart("ol", 6),
                                 nullptr},
                    DispatchCase{"ShortAnswerAnywhere",
                                 LinkState::Online,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("ol", 4) + frameStart("ng", 8),
                                 {"shortAnswer"},
                                 std::nullopt,
                                 nullptr},
                    DispatchCase{"SuspendWhileKeypadPortFlagged",
                                 LinkState::Online,
                                 ModemPhase::Ready,
                                 true,
                                 frameStart("zw", 8),
                                 {},
                                 Bytes{},
                                 "RxZW"},
                    DispatchCase{"SuspendLeftToTheHandlers",
                                 LinkState::Online,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("zw", 8),
                                 {"onlineFrame"},
                                 frameStart("zw", 8),
                                 nullptr},
                    // Nobody waits for a frame: its first byte goes and the request of the state is repeated.
                    DispatchCase{"UnexpectedFrame",
                                 LinkState::Success,
                                 ModemPhase::Ready,
                                 false,
                                 frameStart("ol", 8),
                                 {"poll"},
                                 Bytes{0x01, 'o', 'l'} + Bytes(8, 0x20),
                                 "RS Time Out, tryb = sukces_"}),
    [](const testing::TestParamInfo<DispatchCase>& i) { return std::string(i.param.name); });

TEST_F(SessionTest, AnUnexpectedModemFrameClearsTheSilenceCount)
{
    session.useModemLink();
    ASSERT_TRUE(session.openModemPort(false));
    session.setLinkState(LinkState::Success);
    // Planted as a non-zero count, so the 0 expected below can only come from handling the frame
    // and not from a fresh session.
    LinkSessionTestAccess::setModemSilence(session, 9);
    port.inject(frameStart("ol", 8));
    EXPECT_EQ(session.modem().silence(), 0);
}

TEST(ModemReceiveBuffer, AFullBufferDropsItsOldestBytes)
{
    ModemReceiveBuffer buffer;
    // Two places stay free, so appending four bytes pushes out the two oldest. The return value of
    // append is that number of lost bytes.
    const Bytes first(ModemReceiveBuffer::kCapacity - 2, 0x41);
    EXPECT_EQ(buffer.append(first), 0u);
    EXPECT_EQ(buffer.append(Bytes{1, 2, 3, 4}), 2u);
    EXPECT_EQ(buffer.count(), ModemReceiveBuffer::kCapacity);
    EXPECT_EQ(bytesOf(buffer.bytes().last(4)), (Bytes{1, 2, 3, 4}));
    // The front still holds 0x41 because capacity - 4 of the older bytes survive ahead of the new
    // ones.
    EXPECT_EQ(buffer.bytes()[0], 0x41);
}

} // namespace
