// The link session's side of a live modem call: what went wrong when a whole session first ran
// over a paced modem line.
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace tolvex;
using namespace tolvex::test;

namespace {

class ModemLinkSession : public SessionTest
{
protected:
    void SetUp() override
    {
        session.useModemLink();
        PortSettingsRecord record = session.modemPort();
        record.setPortName(QStringLiteral("ttyS1"));
        session.setModemPort(record);
        ASSERT_TRUE(session.openModemPort(false));
        LinkSession::ModemHooks hooks;
        hooks.carrierLost = [this] { calls.emplace_back("carrierLost"); };
        hooks.onlineFrame = [this] { calls.emplace_back("onlineFrame"); };
        hooks.readFrame = [this] { calls.emplace_back("readFrame"); };
        session.setModemHooks(hooks);
        session.setRepeatHandler(LinkState::Online, [this] { calls.emplace_back("poll"); });
    }

    void inject(std::string_view text) { port.inject(Bytes(text.begin(), text.end())); }

    std::vector<std::string> calls;
};

// At 2,400 bit/s "NO CARRIER" comes in several reads; the frame search cut its beginning off.
TEST_F(ModemLinkSession, CarrierLossReportSplitAcrossReadsIsRecognised)
{
    session.setLinkState(LinkState::BlockRead);
    for (const std::string_view piece : {"\r\nNO", " CAR", "RIER\r\n"})
        inject(piece);
    EXPECT_EQ(calls, std::vector<std::string>{"carrierLost"});
}

// A command or the card ownership request sets no state of its own; its "ol" answer arrived in
// LinkState Success and was dropped as unexpected.
TEST_F(ModemLinkSession, AnswerToARequestSentWhileIdleGoesToTheOnlineExchange)
{
    for (const LinkState idle : {LinkState::Stop, LinkState::Success}) {
        calls.clear();
        session.setLinkState(idle);
        ASSERT_TRUE(session.sendMessage(LinkMessage(0x81)));
        EXPECT_EQ(session.linkState(), LinkState::Online);
        port.inject(Bytes{0x01, 0x01, 'o', 'l', 0, 0, 0, 0, 0, 0, 0, 0xFF});
        EXPECT_EQ(calls, std::vector<std::string>{"onlineFrame"});
        session.modemBuffer().clear();
    }
}

// Each answer is followed by the next poll - which took the send slot from a request the
// answer's handler had just made, so that request waited for its time-out every time.
TEST_F(ModemLinkSession, PollFollowsAnAnswerOnlyWhenItsHandlerAskedNothing)
{
    session.setLinkState(LinkState::Online);
    bool handlerSends = true;
    session.setRouteHandler(LinkRoute::Users, [&](const LinkMessage&, int) {
        if (handlerSends) session.sendMessage(LinkMessage(0x63));
    });
    const LinkMessage userAnswer = LinkMessage::fromBytes(Bytes{100, 1, 2, 3});
    session.setLinkState(LinkState::UsersRead);
    session.deliver(userAnswer, 0);
    EXPECT_TRUE(calls.empty());
    handlerSends = false;
    session.deliver(userAnswer, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"poll"});
}

} // namespace
