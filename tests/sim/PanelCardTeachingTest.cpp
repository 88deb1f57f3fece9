// The workstation's card teaching against the simulated panel, in virtual time: the requests go
// to the panel's request handler, its answers come back a moment later, and the console holds
// cards to the readers and takes them away.
#include "CardTeaching.h"
#include "CommandLink.h"
#include "DiagnosticsLog.h"
#include "PanelCommand.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "TimerService.h"
#include "UserCode.h"
#include "UserTable.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// The link between the workstation's card requests and the panel: each answer arrives 100 ms
// after its request, as it would in the keypad's stream.
class PanelCardLink final : public CommandLink
{
public:
    PanelCardLink(PanelRequestHandler& panel, TimerService& timers) : panel_(panel), timers_(timers) {}

    // Set after construction because the two need each other: CardProtocol takes the link in its
    // constructor. Checked again when an answer is due.
    CardProtocol* receiver = nullptr;
    // One entry for each request, so its size tells how many were sent.
    std::vector<std::uint8_t> modesSent;

    // The panel handles the request at once and only its answers wait. Each is captured by value,
    // since the loop variable is gone by the time the timer fires. A request without an answer
    // simply stays unanswered.
    bool sendMessage(const LinkMessage& message) override
    {
        modesSent.push_back(message.byte(5));
        for (const LinkMessage& answer : panel_.handle(message))
            timers_.schedule(100, [this, answer] {
                if (receiver != nullptr) receiver->RxUsersProxDev(answer);
            });
        return true;
    }
    // The link runs no response timer, so no timeout comes from here; any repeating seen in the
    // tests is the work of the teaching and its protocol.
    void startResponseTimer() override {}
    void stopResponseTimer() override {}
    LinkState linkState() const override { return state_; }
    void setLinkState(LinkState s) override { state_ = s; }
    void timeOut() override {}
    QString firmwareVersion() const override { return QStringLiteral("104"); }

private:
    PanelRequestHandler& panel_;
    TimerService& timers_;
    LinkState state_ = LinkState::Success;
};

class PanelCardTeachingTest : public ::testing::Test
{
protected:
    // Logs in user 241 with a code and makes user 2 the displayed one, which is why the tests look
    // at record 2. Messages, warnings and the protocol's boxes go into one list in order of
    // arrival, so back() is the latest of them all.
    PanelCardTeachingTest()
    {
        link.receiver = &protocol;
        users.setLoggedInUser(241);
        users.record(241)->code = encodeUserCode(u"1111");
        CardTeaching::Hooks h;
        h.displayedUser = [] { return 2; };
        // Read at the time of the call, so a test can choose another reader before it starts.
        h.readerDevice = [this] { return reader; };
        h.message = [this](const QString& t) { messages << t; };
        h.warning = [this](const QString& t) { messages << "warning " + t; };
        h.rememberTicked = [] { return true; };
        teaching.setHooks(h);
        QObject::connect(&protocol, &CardProtocol::informationBox,
                         [this](const QString& t) { messages << t; });
    }

    // Works on the state and the user table the request handler uses, so a card held here is what
    // the next request finds. A refused line fails the test.
    void console(const char16_t* line)
    {
        ASSERT_EQ(applyPanelCommand(state, line, nullptr, &handler.users()).outcome,
                  PanelCommandResult::Outcome::applied);
    }
    void seconds(int n) { timers.advanceBy(n * 1000); }

    // Each member is built from those above it: handler from state, link from handler, protocol
    // from users and link, teaching from protocol. Moving one up would hand out an object not yet
    // built.
    VirtualTimerService timers;
    PanelLiveState state{kAltrina128};
    PanelRequestHandler handler{state, kAltrina128, QStringLiteral("104"), {}, 0};
    PanelCardLink link{handler, timers};
    UserTable users;
    DiagnosticsLog log;
    CardProtocol protocol{users, link, log, timers};
    CardTeaching teaching{protocol, users, timers};
    int reader = 131;
    QStringList messages;
};

TEST_F(PanelCardTeachingTest, CardReadTwiceAtTheReaderIsWrittenForTheUser)
{
    teaching.open(kProximityCards);
    console(u"card 131 00A1B2C3D4");
    // True teaches through the reader; the last test passes false together with the typed digits.
    ASSERT_TRUE(teaching.add(true));
    seconds(3);
    // The card is still held: the machine waits for the reader to be empty.
    ASSERT_TRUE(teaching.step() == CardTeaching::WaitArmEmpty || teaching.step() == CardTeaching::WaitEmpty ||
                teaching.step() == CardTeaching::ArmEmpty)
        << teaching.step();
    // The card must be gone before the second reading counts; otherwise one long hold would pass
    // for two.
    console(u"card 131 none");
    seconds(3);
    EXPECT_TRUE(messages.contains(QStringLiteral("Wcztaj jeszcze raz")));
    EXPECT_EQ(teaching.step(), CardTeaching::WaitSecond);
    console(u"card 131 00A1B2C3D4");
    seconds(4);
    EXPECT_EQ(teaching.step(), 0);
    EXPECT_EQ(messages.back(), QStringLiteral("Karta zapisana."));
    EXPECT_TRUE(users.record(2)->hasCard);
    // Both sides are checked: the workstation's record says there is a card, the panel's own table
    // holds its five bytes.
    EXPECT_EQ(handler.users().user(2)->card, (std::array<std::uint8_t, 5>{0x00, 0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST_F(PanelCardTeachingTest, ReaderThePanelLacksIsRefusedAndAskedAgainUntilClosed)
{
    reader = 140;
    teaching.open(kProximityCards);
    ASSERT_TRUE(teaching.add(true));
    seconds(4);
    // Four seconds on, the machine is still at its first step, asking again after the refusal.
    EXPECT_EQ(teaching.step(), CardTeaching::WaitArmFirst);
    EXPECT_TRUE(
        messages.contains(QStringLiteral("Rezultat UsersProxDev - polecenie: 6 nr u/exp: 140 kod: 82")));
    teaching.close();
    // Counted after closing; an unchanged number five seconds later shows that the repeating has
    // stopped.
    const std::size_t sent = link.modesSent.size();
    seconds(5);
    EXPECT_EQ(link.modesSent.size(), sent);
}

TEST_F(PanelCardTeachingTest, KeyTypedForTheUserAndDeletedAgain)
{
    teaching.open(kDallasKeys);
    ASSERT_TRUE(teaching.add(false, u"C0FFEE"));
    seconds(1);
    EXPECT_TRUE(users.record(2)->hasDallas);
    // Six digits are three bytes and stand at the end of the six-byte field: C0FFEE becomes 0, 0,
    // 0, C0, FF, EE.
    EXPECT_EQ(handler.users().user(2)->dallas, (std::array<std::uint8_t, 6>{0, 0, 0, 0xC0, 0xFF, 0xEE}));
    ASSERT_TRUE(teaching.remove());
    seconds(1);
    EXPECT_FALSE(users.record(2)->hasDallas);
    EXPECT_EQ(handler.users().user(2)->dallas, (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(messages.back(), QStringLiteral("Skasowane."));
}

} // namespace
} // namespace tolvex
