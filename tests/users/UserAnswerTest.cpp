/*
 * Feeds hand-built panel answers to RxUser and checks what they leave in the user records, the
 * names in the model, the link state and the list of events. In the user answers the first byte
 * selects the kind, the second names the user and the last is the sum. The builders produce
 * well-formed messages, which the tests then shorten, corrupt or extend. An answer must fit in
 * length, user number and sum before it may change a record or end the wait on the link.
 */
#include "UserFixture.h"

#include "Cp1250.h"

namespace tolvex {
namespace {

using test::Bytes;
using test::withSum;

// Gives exactly 16 bytes, padded with spaces and without a terminator; longer text is cut. The
// expected names below therefore keep their trailing spaces.
Bytes name16(const char* text)
{
    Bytes b(16, 0x20);
    for (std::size_t i = 0; text[i] && i < 16; ++i)
        b[i] = static_cast<std::uint8_t>(text[i]);
    return b;
}

// The left side is taken by value, so a named operand stays unchanged while pieces are chained.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 0x60: user, telephone code, partitions, type, time, rights, name, area.
LinkMessage selfAnswer(std::uint8_t user)
{
    // Multi-byte fields go low byte first: 0x34, 0x12 is telephone code 0x1234, and 0x80, 0x08,
    // 0x00 is rights 0x000880. The last byte, 0xFA, is read as area 2, so its upper bits must not
    // reach the record. With the sum the message is 31 bytes long.
    return withSum(Bytes{0x60, user, 0x34, 0x12, 0x0F, 0x00, 0x00, 0x80, 0x02, 0x05, 0x80, 0x08, 0x00} +
                   name16("Kierownik") + Bytes{0xFA});
}

// "b" with or without the schedule days byte.
LinkMessage readAnswer(std::uint8_t user, bool withDays)
{
    // The days byte sits between time and rights, so its presence shifts everything after it by
    // one and makes the message 30 bytes instead of 29.
    Bytes b{0x62, user, 0x03, 0x00, 0x00, 0x01, 10, 4};
    if (withDays) b.push_back(200);
    return withSum(b + Bytes{0x81, 0x00, 0x40} + name16("Magazyn") + Bytes{0x02});
}

class UserAnswerTest : public test::UserFixture
{
protected:
    QString imageName(std::uint32_t table, int number) const { return model.nameOf(table, number); }
};

TEST_F(UserAnswerTest, OwnRecordAnswerCompletesTheLoginWithTheTypedCode)
{
    // The fixture starts with user 7 logged in. Clearing that makes the answer complete a login
    // instead of an identification.
    users.clear();
    ASSERT_TRUE(protocol.User_GetSelf(u"5678"));
    link.timerRunning = true;
    protocol.RxUser(selfAnswer(12), 0);

    EXPECT_EQ(users.loggedInUser(), 12);
    const UserRecord& rec = *users.record(12);
    // The answer carries no code; this one was kept from the User_GetSelf call above.
    EXPECT_EQ(rec.code, encodeUserCode(u"5678"));
    EXPECT_EQ(rec.telCode, 0x1234);
    EXPECT_EQ(rec.partitions, 0x8000000Fu);
    EXPECT_EQ(rec.type, 2);
    EXPECT_EQ(rec.time, 5);
    EXPECT_EQ(rec.rights, 0x000880u);
    EXPECT_EQ(rec.name, QStringLiteral("Kierownik       "));
    EXPECT_EQ(rec.area, 2);
    EXPECT_TRUE(rec.dataRead);
    // Locks come in a separate 0x63 answer.
    EXPECT_FALSE(rec.locksRead);
    EXPECT_EQ(imageName(model.layout().userNames, 12), QStringLiteral("Kierownik       "));
    EXPECT_EQ(events, (QStringList{QStringLiteral("self 12 1"), QStringLiteral("refresh")}));
    EXPECT_EQ(link.state, LinkState::Success);
    EXPECT_FALSE(link.timerRunning);
}

TEST_F(UserAnswerTest, OwnRecordAnswerWhileLoggedInIdentifiesWithoutChangingTheOperator)
{
    protocol.RxUser(selfAnswer(255), 0);
    EXPECT_EQ(users.loggedInUser(), 7);
    EXPECT_TRUE(users.record(255)->locksRead); // the service user has no locks to read
    // No code was typed before this answer, so there is none to store.
    EXPECT_EQ(users.record(255)->code, (std::array<std::uint8_t, 4>{}));
    // The final digit tells the cases apart: 1 for a login, 0 for an identification.
    EXPECT_EQ(events.front(), QStringLiteral("self 255 0"));
}

TEST_F(UserAnswerTest, UserReadAnswerLengthAndRightsFollowTheFirmware)
{
    struct Case
    {
        const char* firmware;
        bool withDays;
        std::uint8_t scheduleDays;
    };
    for (const Case c : {Case{"103", false, 0}, Case{"104", true, 200}}) {
        link.firmware = QString::fromLatin1(c.firmware);
        *users.record(20) = UserRecord{};
        // A value the answer must replace: the read answer has no telephone code, and the record
        // ends up with 0xFFFF. The record is reset above so the second case cannot pass on
        // leftovers from the first.
        users.record(20)->telCode = 0x4321;
        // Only the user on display triggers a load event.
        protocol.setDisplayedUser(20);
        events.clear();
        const LinkMessage answer = readAnswer(20, c.withDays);
        ASSERT_EQ(answer.size(), c.withDays ? 30u : 29u);
        protocol.RxUser(answer, 0);
        const UserRecord& rec = *users.record(20);
        EXPECT_TRUE(rec.dataRead) << c.firmware;
        EXPECT_EQ(rec.partitions, 0x01000003u) << c.firmware;
        EXPECT_EQ(rec.type, 10) << c.firmware;
        EXPECT_EQ(rec.time, 4) << c.firmware;
        EXPECT_EQ(rec.scheduleDays, c.scheduleDays) << c.firmware;
        EXPECT_EQ(rec.rights, 0x400081u) << c.firmware;
        EXPECT_EQ(rec.area, 2) << c.firmware;
        EXPECT_EQ(rec.telCode, 0xFFFF) << c.firmware;
        EXPECT_EQ(imageName(model.layout().userNames, 20), QStringLiteral("Magazyn         ")) << c.firmware;
        EXPECT_EQ(events, QStringList{QStringLiteral("load 20")}) << c.firmware;
    }
}

TEST_F(UserAnswerTest, UserReadAnswerOfAnAdministratorNamesItsArea)
{
    protocol.RxUser(readAnswer(243, true), 0);
    // Administrators have their own name table, counted from 240: user 243 is entry 3.
    EXPECT_EQ(imageName(model.layout().adminNames, 3), QStringLiteral("Magazyn         "));
    EXPECT_TRUE(events.isEmpty()); // not on display
}

TEST_F(UserAnswerTest, UserReadAnswerOfTheServiceUserOnlyAcknowledges)
{
    // Start from a failed result with an unsaved change, so the test can see the answer clear
    // both.
    users.record(255)->lastResult = 2;
    users.record(255)->dataChanged = true;
    protocol.RxUser(readAnswer(255, true), 0);
    const UserRecord& rec = *users.record(255);
    EXPECT_TRUE(rec.dataRead);
    EXPECT_EQ(rec.lastResult, 0);
    EXPECT_FALSE(rec.dataChanged);
    // The message does carry partitions 0x01000003, but they are not taken over for this user.
    EXPECT_EQ(rec.partitions, 0u);
    EXPECT_EQ(link.state, LinkState::Success);
}

TEST_F(UserAnswerTest, ListAndLocksAnswersFillTheirParts)
{
    // One bit per user, 30 bytes for 240 users: bit k of byte n stands for user 8n + k + 1, so the
    // top bit of byte 29 is 232 + 7 + 1 = 240.
    Bytes children(30, 0);
    children[0] = 0x05;  // users 1 and 3
    children[29] = 0x80; // user 240
    // The 0xEE block ahead of the children has bit 1 set and bit 0 clear. Reading it by mistake
    // would report user 2 and miss user 1.
    protocol.RxUser(withSum(Bytes{0x61, 9} + Bytes(30, 0xEE) + children), 0);
    const UserRecord& nine = *users.record(9);
    EXPECT_TRUE(nine.childrenKnown);
    EXPECT_TRUE(nine.hasChild(1));
    EXPECT_FALSE(nine.hasChild(2));
    EXPECT_TRUE(nine.hasChild(3));
    EXPECT_TRUE(nine.hasChild(240));

    protocol.setDisplayedUser(9);
    events.clear();
    protocol.RxUser(withSum(Bytes{0x63, 9, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
    EXPECT_EQ(nine.keypadsLocks, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(nine.locksRead);
    EXPECT_EQ(log.lastLine(), QStringLiteral("Rx LOCK, usr: 9"));
    EXPECT_EQ(events, QStringList{QStringLiteral("load 9")});
}

TEST_F(UserAnswerTest, ShortUnknownAndBadAnswersChangeNothing)
{
    const LinkMessage self = selfAnswer(12);
    const LinkMessage read104 = readAnswer(12, true);
    Bytes badSum(self.bytes().begin(), self.bytes().end());
    // Flips one bit of the sum and leaves the length right, so only the sum check can reject it.
    badSum.back() ^= 0x01;
    struct Case
    {
        const char* name;
        LinkMessage message;
        const char* firmware;
        int timeOuts;
    };
    // The two cut messages have lost their sum byte yet expect no time-out: a wrong length is
    // ignored, and only a full-length message with a wrong sum counts as one.
    const Case cases[] = {
        {"own record one byte short", LinkMessage::fromBytes(self.bytes().first(30)), "104", 0},
        {"list one byte short", withSum(Bytes{0x61, 12} + Bytes(59, 0)), "104", 0},
        {"read of an old panel on a new one", readAnswer(12, false), "104", 0},
        {"read one byte short", LinkMessage::fromBytes(read104.bytes().first(29)), "104", 0},
        {"locks one byte short", withSum(Bytes{0x63, 12, 1, 2, 3, 4, 5, 6, 7}), "104", 0},
        {"user 0", withSum(Bytes{0x63, 0, 1, 2, 3, 4, 5, 6, 7, 8}), "104", 0},
        {"unknown code", withSum(Bytes{0x62 + 10, 12, 1, 2, 3, 4, 5, 6, 7, 8}), "104", 0},
        {"bad sum", LinkMessage::fromBytes(badSum), "104", 1},
    };
    for (const Case& c : cases) {
        users.record(12)->dataRead = false;
        users.record(12)->locksRead = false;
        link.firmware = QString::fromLatin1(c.firmware);
        // State and timer are set as if an answer were awaited; a rejected message must leave both
        // alone so the wait goes on.
        link.state = LinkState::UsersRead;
        link.timerRunning = true;
        link.timeOuts = 0;
        events.clear();
        protocol.RxUser(c.message, 0);
        EXPECT_FALSE(users.record(12)->dataRead) << c.name;
        EXPECT_FALSE(users.record(12)->locksRead) << c.name;
        EXPECT_EQ(link.state, LinkState::UsersRead) << c.name;
        EXPECT_TRUE(link.timerRunning) << c.name;
        EXPECT_EQ(link.timeOuts, c.timeOuts) << c.name;
        EXPECT_TRUE(events.isEmpty()) << c.name;
    }
    // Holds because the bad sum is the last case; keep it there when adding others.
    EXPECT_EQ(log.lastLine(), QStringLiteral("Rx Bad CRC"));
}

TEST_F(UserAnswerTest, ExtendedFramingStatusByteAfterTheAnswerIsIgnored)
{
    const LinkMessage answer = withSum(Bytes{0x63, 9, 1, 2, 3, 4, 5, 6, 7, 8});
    Bytes withStatus(answer.bytes().begin(), answer.bytes().end());
    // The extra byte follows the sum, so the sum must be looked for at the position the answer's
    // length gives, not at the end of the message.
    withStatus.push_back(0x00);
    protocol.RxUser(LinkMessage::fromBytes(withStatus), 0);
    EXPECT_TRUE(users.record(9)->locksRead);
}

TEST_F(UserAnswerTest, CardAnswersGoToTheCards)
{
    // Code 0x64 arrives through the same entry point but is passed on, leaving a single card
    // event.
    protocol.RxUser(withSum(Bytes{0x64, 0x31, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("card")});
}

} // namespace
} // namespace tolvex
