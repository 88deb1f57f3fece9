/*
 * Checks what the user protocol puts on the link and which state it leaves there. A request is a
 * command byte, the operator's four code bytes, its own data and a sum; sending it sets the link
 * state and starts the timer. The tests cover the exact bytes, the cases where nothing may be
 * sent, repeating, and the periodic tick that reads the user on display. No answers arrive, so the
 * tests set flags and link states by hand to play the panel's part.
 */
#include "UserFixture.h"

#include <functional>

namespace tolvex {
namespace {

using test::Bytes;
using test::bytesOf;

class UserRequestTest : public test::UserFixture
{
};

TEST_F(UserRequestTest, EveryRequestCarriesTheOperatorCodeAndSetsItsLinkState)
{
    // Eight different bytes, so that a swapped or missing lock byte shows up in the put request.
    users.record(12)->keypadsLocks = {1, 2, 3, 4, 5, 6, 7, 0x80};
    struct Case
    {
        const char* name;
        std::function<bool(UserProtocol&)> request;
        Bytes bytes;
        LinkState state;
    };
    // Code "1234" goes out as ED CB 00 00. A typed code replaces it for the login: "5678" gives A9
    // 87 00 00, and 0x60 + 0xA9 + 0x87 = 0x190 leaves the sum 0x90.
    const Case cases[] = {
        {"own record",
         [](UserProtocol& p) { return p.User_GetSelf(); },
         {0x60, 0xED, 0xCB, 0x00, 0x00, 0x18},
         LinkState::UsersGetSelf},
        {"own record, typed",
         [](UserProtocol& p) { return p.User_GetSelf(u"5678"); },
         {0x60, 0xA9, 0x87, 0x00, 0x00, 0x90},
         LinkState::UsersGetSelf},
        {"list",
         [](UserProtocol& p) { return p.UserGetList(12); },
         {0x61, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x25},
         LinkState::UsersGetList},
        {"read",
         [](UserProtocol& p) { return p.User_Read(12); },
         {0x62, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x26},
         LinkState::UsersRead},
        {"locks",
         [](UserProtocol& p) { return p.UsersGetLocks(12); },
         {0x63, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x27},
         LinkState::UsersGetLocks},
        {"put locks",
         [](UserProtocol& p) { return p.UserPutLocks(12); },
         {0x64, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x80, 0xC4},
         LinkState::UsersPutLocks},
        {"delete",
         [](UserProtocol& p) { return p.User_Delete(12); },
         {0x65, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x29},
         LinkState::UsersDelete},
    };
    for (const Case& c : cases) {
        // The link is reset so that the message, the state and the running timer can come only
        // from the request of this case.
        link.sent.clear();
        link.state = LinkState::Success;
        link.timerRunning = false;
        ASSERT_TRUE(c.request(protocol)) << c.name;
        ASSERT_EQ(link.sent.size(), 1u) << c.name;
        EXPECT_EQ(bytesOf(link.sent[0]), c.bytes) << c.name;
        EXPECT_EQ(link.state, c.state) << c.name;
        EXPECT_TRUE(link.timerRunning) << c.name;
    }
}

TEST_F(UserRequestTest, ChangeRequestLengthFollowsTheFirmware)
{
    UserRecord& rec = *users.record(12);
    rec.code = {0x11, 0x22, 0x33, 0x44};
    rec.telCode = 0x1234;
    rec.partitions = 0x80000003;
    rec.type = 10;
    rec.time = 3;
    rec.scheduleDays = 30;
    rec.rights = 0x8100C3;
    rec.area = 5; // never sent
    rec.name = QStringLiteral("Jan Kowalski");
    struct Case
    {
        const char* firmware;
        Bytes bytes;
    };
    // Numbers go out low byte first: 0x1234 as 34 12, the partitions as 03 00 00 80, the rights as
    // three bytes C3 00 81. The name is filled with zeros to 16 bytes. Firmware 104 gets one more
    // byte, the schedule days 0x1E after the time, which also raises the sum from 0x6D to 0x8B.
    const Case cases[] = {
        {"103", {0x67, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x11, 0x22, 0x33, 0x44, 0x34, 0x12, 0x03,
                 0x00, 0x00, 0x80, 0x0A, 0x03, 0xC3, 0x00, 0x81, 0x4A, 0x61, 0x6E, 0x20, 0x4B,
                 0x6F, 0x77, 0x61, 0x6C, 0x73, 0x6B, 0x69, 0x00, 0x00, 0x00, 0x00, 0x6D}},
        {"104", {0x67, 0xED, 0xCB, 0x00, 0x00, 0x0C, 0x11, 0x22, 0x33, 0x44, 0x34, 0x12, 0x03,
                 0x00, 0x00, 0x80, 0x0A, 0x03, 0x1E, 0xC3, 0x00, 0x81, 0x4A, 0x61, 0x6E, 0x20,
                 0x4B, 0x6F, 0x77, 0x61, 0x6C, 0x73, 0x6B, 0x69, 0x00, 0x00, 0x00, 0x00, 0x8B}},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        link.firmware = QString::fromLatin1(c.firmware);
        ASSERT_TRUE(protocol.UsersChangeCreate(false, 12)) << c.firmware;
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(bytesOf(link.sent[0]), c.bytes) << c.firmware;
        EXPECT_EQ(link.state, LinkState::UsersChange);
    }
}

TEST_F(UserRequestTest, CreateOfAnAdministratorOfAreaThreeCarriesNumber243)
{
    UserRecord& templ = *users.record(kNewUserTemplate);
    // The number sent is the one stored in the template, 0xF3, not the template's place in the
    // table. The telephone code is not set here and goes out as FF FF.
    templ.number = 243;
    templ.partitions = 0xFF;
    templ.scheduleDays = 1;
    templ.rights = 0xFFFFFF;
    templ.name = QStringLiteral("Admin");
    ASSERT_TRUE(protocol.UsersChangeCreate(true));
    const Bytes expected{0x66, 0xED, 0xCB, 0x00, 0x00, 0xF3, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x41, 0x64, 0x6D, 0x69,
                         0x6E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF5};
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(bytesOf(link.sent[0]), expected);
    EXPECT_EQ(link.state, LinkState::UsersCreate);

    // A template that names neither a new user nor an administrator is not sent.
    templ.number = 12;
    // The refusal comes before sending: the count of messages stays at one.
    EXPECT_FALSE(protocol.UsersChangeCreate(true));
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(UserRequestTest, ReadingTheOperatorsOwnNumberSendsNothing)
{
    // Starts from another state so that the change to Success is visible. The operator's own data
    // counts as read without asking the panel, and the call still reports success.
    link.state = LinkState::UsersGetLocks;
    EXPECT_TRUE(protocol.User_Read(7));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(users.record(7)->dataRead);
    EXPECT_EQ(link.state, LinkState::Success);
}

TEST_F(UserRequestTest, NothingIsSentWithoutAnOperatorOrForABadNumber)
{
    // Users run from 1 to 255, so 0 and 256 are refused, and the template cannot be the target of
    // a change.
    EXPECT_FALSE(protocol.User_Read(0));
    EXPECT_FALSE(protocol.User_Delete(256));
    EXPECT_FALSE(protocol.UsersChangeCreate(false, kNewUserTemplate));
    users.setLoggedInUser(-1);
    EXPECT_FALSE(protocol.User_GetSelf());
    EXPECT_FALSE(protocol.UserGetList(3));
    EXPECT_FALSE(protocol.UserPutLocks(3));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.state, LinkState::Success);
    // The login itself needs only the typed code.
    EXPECT_TRUE(protocol.User_GetSelf(u"1111"));
}

TEST_F(UserRequestTest, RepeatSendsTheLastRequestAgain)
{
    ASSERT_TRUE(protocol.User_Delete(12));
    // Stopping the timer first proves that the repeat starts it again.
    link.timerRunning = false;
    protocol.repeatRequest();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], link.sent[0]);
    EXPECT_TRUE(link.timerRunning);
    EXPECT_EQ(link.state, LinkState::UsersDelete);
}

TEST_F(UserRequestTest, TickReadsTheUserOnDisplayWhenDue)
{
    // With this right the tick reads the user's data first and turns to his locks once the data is
    // there.
    users.record(7)->rights = kRightManageUsers;
    protocol.setDisplayedUser(20);
    protocol.tickDisplayedUser(true);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].command(), kUserRead);

    // While a user read is outstanding nothing more goes out.
    protocol.tickDisplayedUser(true);
    EXPECT_EQ(link.sent.size(), 1u);

    // Read, but its locks are not: the locks are asked for.
    users.record(20)->dataRead = true;
    // Plays the end of the read. Without it the link would still be in UsersRead and the tick
    // would hold back.
    link.state = LinkState::Success;
    protocol.tickDisplayedUser(true);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].command(), kUserGetLocks);

    // A refused record is left alone; so is everything without a system.
    link.state = LinkState::Success;
    users.record(20)->notAccessible = true;
    protocol.tickDisplayedUser(true);
    users.record(20)->notAccessible = false;
    protocol.tickDisplayedUser(false);
    EXPECT_EQ(link.sent.size(), 2u);

    // An operator without right 7 reads only locks, and only of numbers the panel has.
    users.record(7)->rights = 0;
    // User 30 has neither data nor locks read. Without the right the data step is skipped, so the
    // locks are requested straight away.
    protocol.setDisplayedUser(30);
    protocol.tickDisplayedUser(true);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[2].command(), kUserGetLocks);
    link.state = LinkState::Success;
    protocol.setDisplayedUser(250);
    protocol.tickDisplayedUser(true);
    EXPECT_EQ(link.sent.size(), 3u);
}

TEST_F(UserRequestTest, TickEndsAWriteOnceNothingIsLeftToWrite)
{
    protocol.setDisplayedUser(20);
    // With data and locks marked as read the tick has nothing to request, so a change of state can
    // only come from ending the write.
    users.record(20)->dataRead = users.record(20)->locksRead = true;
    users.record(20)->locksChanged = true;
    link.state = LinkState::UsersChange;
    // Changed locks are still waiting, so the write state must hold; it ends on the first tick
    // after the flag is cleared.
    protocol.tickDisplayedUser(true);
    EXPECT_EQ(link.state, LinkState::UsersChange);
    users.record(20)->locksChanged = false;
    protocol.tickDisplayedUser(true);
    EXPECT_EQ(link.state, LinkState::Success);
}

} // namespace
} // namespace tolvex
