/*
 * Runs the user protocol on a real session with a fake port and virtual time. A locks request
 * stays unanswered past the response time and is found written twice with the same bytes; the
 * answer then enters through the session, which passes it to the attached protocol.
 */
#include "LinkSessionTestAccess.h"
#include "UserFixture.h"

#include "FakeLinkPort.h"
#include "KeypadFrame.h"
#include "SessionCommandLink.h"
#include "LinkSession.h"
#include "TimerService.h"

namespace tolvex {
namespace {

// The user protocol on the real session: an unanswered request is repeated by the session's
// response timer, and the answers come back through its dispatcher.
TEST(UserSession, UnansweredRequestIsRepeatedAndAnswersArriveThroughTheSession)
{
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    UserTable users;
    SessionCommandLink link{session};
    UserProtocol protocol{users, model, link, log};
    protocol.attach(session);
    users.setLoggedInUser(7);
    users.record(7)->code = encodeUserCode(u"1234");

    ASSERT_TRUE(session.connectKeypad(QStringLiteral("COM3")));
    session.useBasicFraming();
    timers.advanceBy(2000);
    session.setLinkState(LinkState::Success);
    session.releaseKeypadPacing();
    // Drops anything written while connecting, so that writes[0] is the locks request.
    port.writes.clear();

    ASSERT_TRUE(protocol.UsersGetLocks(12));
    EXPECT_EQ(session.linkState(), LinkState::UsersGetLocks);
    const auto frame = buildKeypadFrame(userNumberRequest(kUserGetLocks, users.operatorCode(), 12), false);
    const std::vector<std::uint8_t> expected(frame.bytes().begin(), frame.bytes().end());
    // Time passes only here, one second beyond the response limit, so the repeat is due without
    // real waiting.
    timers.advanceBy(LinkSession::kResponseMs + 1000);
    ASSERT_GE(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[0].bytes, expected);
    EXPECT_EQ(port.writes[1].bytes, expected);

    session.deliver(test::withSum({0x63, 12, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
    EXPECT_TRUE(users.record(12)->locksRead);
    EXPECT_EQ(session.linkState(), LinkState::Success);
    // A timer still running would repeat a request that already has its answer.
    EXPECT_FALSE(session.responseTimerActive());
}

} // namespace
} // namespace tolvex
