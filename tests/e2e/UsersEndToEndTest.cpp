// The panel's users over a whole connection in virtual time: the workstation logged in as an
// administrator of the simulated panel reads the user on display through its connection step,
// creates a user with a code, changes it and deletes it; the panel's own table is checked after
// each step.
#include "SimulatedPanelPort.h"

#include "DiagnosticsLog.h"
#include "PanelRequestHandler.h"
#include "UserCode.h"
#include "Workstation.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::test;

namespace {

struct UserStation
{
    UserStation() : panel(timers, PanelOptions{}) {}

    template <typename Condition> bool runUntil(Condition done, int seconds = 600)
    {
        for (int ms = 0; ms < seconds * 1000; ms += 100) {
            timers.advanceBy(100);
            if (done()) return true;
        }
        return false;
    }
    bool runUntilRead()
    {
        return runUntil([this] { return ws.session.panelIdentified() && ws.blocks.everythingRead(); }, 3600);
    }
    bool linkIdle() const
    {
        const LinkState s = ws.session.linkState();
        return s == LinkState::Stop || s == LinkState::Success || s == LinkState::Online;
    }
    const PanelUser* panelUser(int number) const { return panel.requests().users().user(number); }
    UserRecord& record(int number) { return *ws.users.record(number); }

    VirtualTimerService timers;
    DiagnosticsLog log;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, log, port};
};

TEST(UsersEndToEnd, TheUserOnDisplayIsReadThenCreatedChangedAndDeletedOnThePanel)
{
    UserStation s;
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("1111")));
    ASSERT_TRUE(s.runUntilRead());
    ASSERT_EQ(s.ws.users.loggedInUser(), 241);

    // The user on display is read by the connection step: its data, then its locks (the login
    // may have read them already: they are marked unread first).
    s.record(1).dataRead = s.record(1).locksRead = false;
    s.record(1).name.clear();
    s.ws.userProtocol.setDisplayedUser(1);
    ASSERT_TRUE(s.runUntil([&] { return s.record(1).dataRead && s.record(1).locksRead; }));
    EXPECT_EQ(s.record(1).name.trimmed(), QStringLiteral("Anna Żak"));
    EXPECT_EQ(s.record(1).partitions, s.panelUser(1)->partitions);

    // A new user from the template (on display while it is written), with a code of its own and
    // partition 1.
    s.ws.userProtocol.setDisplayedUser(kNewUserTemplate);
    UserRecord& t = s.record(kNewUserTemplate);
    t = UserRecord{};
    t.number = kServiceUser;
    t.name = QStringLiteral("Ewa Nowak        ");
    t.code = encodeUserCode(u"4567");
    t.telCode = 0xFFFF;
    t.partitions = 0x1;
    t.rights = 0x3; // arm, disarm
    t.dataRead = t.locksRead = t.childrenKnown = t.dataChanged = true;
    ASSERT_TRUE(s.ws.userProtocol.UsersChangeCreate(true));
    ASSERT_TRUE(s.runUntil([&] { return s.linkIdle(); }));
    const PanelUser* created = s.panel.requests().users().findByCode(u"4567");
    ASSERT_NE(created, nullptr) << s.log.lines().join('\n').toStdString();
    const int number = created->number;
    EXPECT_EQ(created->name.trimmed(), QStringLiteral("Ewa Nowak"));
    EXPECT_EQ(created->partitions, 0x1U);
    EXPECT_EQ(created->creator, 241);

    // Its record, read again, then given a second partition.
    s.ws.userProtocol.setDisplayedUser(number);
    ASSERT_TRUE(s.runUntil([&] { return s.record(number).dataRead && s.record(number).locksRead; }));
    UserRecord& r = s.record(number);
    EXPECT_EQ(r.partitions, 0x1U);
    r.partitions = 0x3;
    r.code = {};
    r.dataChanged = true;
    ASSERT_TRUE(s.ws.userProtocol.UsersChangeCreate(false, number));
    ASSERT_TRUE(s.runUntil([&] { return s.linkIdle() && !s.record(number).dataChanged; }));
    ASSERT_NE(s.panelUser(number), nullptr);
    EXPECT_EQ(s.panelUser(number)->partitions, 0x3U);
    EXPECT_EQ(s.panelUser(number)->code, QStringLiteral("4567")) << "an empty code keeps the old one";

    // A change to a code another user owns is refused: the panel keeps the user as it was.
    r.code = encodeUserCode(u"2222");
    r.partitions = 0x1;
    r.dataChanged = true;
    ASSERT_TRUE(s.ws.userProtocol.UsersChangeCreate(false, number));
    ASSERT_TRUE(s.runUntil([&] { return s.linkIdle(); }));
    EXPECT_EQ(s.panelUser(number)->code, QStringLiteral("4567"));
    EXPECT_EQ(s.panelUser(number)->partitions, 0x3U);
    EXPECT_NE(s.record(number).lastResult, 0) << "the refusal is kept with the record";

    // Deleted: gone from the panel.
    ASSERT_TRUE(s.ws.userProtocol.User_Delete(number));
    ASSERT_TRUE(s.runUntil([&] { return s.linkIdle(); }));
    EXPECT_EQ(s.panelUser(number), nullptr);
    EXPECT_NE(s.panelUser(1), nullptr) << "the others stay";
}

} // namespace
