/*
 * Hands panel results straight to the user protocol and checks what they do to the user records,
 * the panel image, the requests sent and the recorded events. A result of message 110 names its
 * user, while one of 111 falls on the user set by setDisplayedUser. The later tests feed whole
 * answers through RxUser, so that a reading moves from list to locks to ownership, the next
 * request waiting for the answer before it.
 */
#include "UserFixture.h"

#include "CardOwnership.h"
#include "ControlCommands.h"
#include "ResultCodes.h"
#include "TimerService.h"
#include "UserReading.h"

namespace tolvex {
namespace {

class UserResultTest : public test::UserFixture
{
protected:
    // User numbers start at 1, so user 20 lies 19 bytes past userTableA. The byte there holds the
    // number of the user's creator, and 0 stands for an empty slot.
    std::uint32_t slotOf(int user) const
    {
        return model.layout().userTableA + static_cast<std::uint32_t>(user - 1);
    }
    int treeEntry = 0; // any address marks a record as having a tree entry
};

TEST_F(UserResultTest, CreateAcceptedTakesTheTemplateAndWritesItsLocks)
{
    // The result carries only a user number, so the new name and locks have to come from this
    // template, which must be filled before the result is delivered.
    UserRecord& templ = *users.record(kNewUserTemplate);
    templ.name = QStringLiteral("NOWY UŻYTKOWNIK ");
    templ.locksChanged = true;
    templ.keypadsLocks = {0x01, 0, 0, 0, 0, 0, 0, 0x80};
    users.record(20)->notAccessible = true;
    link.state = LinkState::Success;

    protocol.onResult110(kUserCreate, 0, 20);

    const UserRecord& rec = *users.record(20);
    EXPECT_EQ(rec.creator, 7);
    EXPECT_EQ(imageAt(slotOf(20)), 7);
    EXPECT_EQ(rec.name, templ.name);
    EXPECT_EQ(model.nameOf(model.layout().userNames, 20), QStringLiteral("NOWY UŻYTKOWNIK "));
    EXPECT_FALSE(rec.dataRead);
    EXPECT_FALSE(rec.notAccessible);
    EXPECT_EQ(rec.telCode, 0xFFFF);
    EXPECT_EQ(rec.keypadsLocks, templ.keypadsLocks);
    // The locks travel in a request of their own: with locksChanged set in the template, a
    // put-locks request for user 20 follows and the link state moves from Success to
    // UsersPutLocks.
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].command(), kUserPutLocks);
    EXPECT_EQ(link.sent[0].byte(5), 20);
    EXPECT_EQ(link.state, LinkState::UsersPutLocks);
    EXPECT_EQ(events, (QStringList{QStringLiteral("load 7"), QStringLiteral("user data unread"),
                                   QStringLiteral("cards unread"), QStringLiteral("redraw")}));
}

TEST_F(UserResultTest, ChangeAndDeleteOfAnAdministratorKeepTheAreaSet)
{
    // The telCode of record 255 works as a bit set here. Administrator 243 has the bit 1 << (243 -
    // 241) = 0x0004, so the accepted change gives 0x0001 | 0x0004 = 0x0005, and the delete takes
    // only that bit away again.
    users.record(255)->telCode = 0x0001;
    UserRecord& admin = *users.record(243);
    admin.name = QStringLiteral("Szef");
    protocol.onResult110(kUserChange, 0, 243);
    EXPECT_EQ(users.record(255)->telCode, 0x0005);
    EXPECT_TRUE(admin.dataRead);
    EXPECT_EQ(model.nameOf(model.layout().adminNames, 3), QStringLiteral("Szef"));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(events.front(), QStringLiteral("load 243"));

    protocol.onResult110(kUserDelete, 0, 243);
    EXPECT_EQ(users.record(255)->telCode, 0x0001);
    EXPECT_EQ(admin.creator, 0);
    EXPECT_FALSE(admin.dataRead);
}

TEST_F(UserResultTest, DeleteAcceptedEmptiesTheSlot)
{
    model.image()[slotOf(20)] = 7;
    UserRecord& rec = *users.record(20);
    rec.creator = 7;
    rec.dataRead = rec.dataChanged = rec.locksChanged = true;
    protocol.onResult110(kUserDelete, 0, 20);
    EXPECT_EQ(imageAt(slotOf(20)), 0);
    EXPECT_EQ(rec.creator, 0);
    EXPECT_FALSE(rec.dataRead || rec.dataChanged || rec.locksChanged);
    EXPECT_EQ(events, QStringList{QStringLiteral("redraw")});
}

TEST_F(UserResultTest, RefusalsOf110MarkTheUser)
{
    struct Case
    {
        std::uint8_t command;
        std::uint8_t result;
        bool notAccessible;
        std::uint8_t creator;
        QStringList events;
    };
    const QString prefix = QStringLiteral("pending Nie zapisano danych\n\n");
    // Mark, creator and message vary independently: 5 on a change marks the user and shows a
    // message, 4 on a creation shows one without marking, and 3 on a read marks silently and also
    // resets the creator to 0.
    const Case cases[] = {
        {kUserChange, 5, true, 7, {prefix + resultText(5)}},
        {kUserCreate, 4, false, 7, {prefix + resultText(4)}},
        {kUserRead, 3, true, 0, {}},
        {kUserGetLocks, 1, false, 7, {}},
        {kUserPutLocks, 131, true, 7, {}},
        {kUserDelete, 0x85, false, 7, {}},
    };
    for (const Case& c : cases) {
        *users.record(20) = UserRecord{};
        // Creator starts at 7 on a fresh record, so a reset to 0 shows and nothing leaks from the
        // previous case.
        users.record(20)->creator = 7;
        events.clear();
        protocol.onResult110(c.command, c.result, 20);
        const UserRecord& rec = *users.record(20);
        EXPECT_EQ(rec.lastResult, c.result) << c.command << " " << int(c.result);
        EXPECT_EQ(rec.notAccessible, c.notAccessible) << c.command << " " << int(c.result);
        EXPECT_EQ(rec.creator, c.creator) << c.command << " " << int(c.result);
        EXPECT_EQ(events, c.events) << c.command << " " << int(c.result);
    }
}

TEST_F(UserResultTest, Answer111ActsOnTheUserOnDisplay)
{
    protocol.setDisplayedUser(20);
    UserRecord& rec = *users.record(20);

    // With both flags set, the accepted change clears dataChanged and sends the locks next;
    // locksChanged is cleared once the put-locks request has its own result.
    rec.dataChanged = rec.locksChanged = true;
    protocol.onResult111(kUserChange, 0);
    EXPECT_FALSE(rec.dataChanged);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].command(), kUserPutLocks);

    protocol.onResult111(kUserPutLocks, 0);
    EXPECT_FALSE(rec.locksChanged);

    model.image()[slotOf(20)] = 7;
    events.clear();
    protocol.onResult111(kUserDelete, 0);
    EXPECT_EQ(imageAt(slotOf(20)), 0);
    EXPECT_EQ(events, (QStringList{QStringLiteral("select operator"), QStringLiteral("redraw"),
                                   QStringLiteral("refresh")}));

    events.clear();
    protocol.onResult111(kUserGetList, 0);
    EXPECT_EQ(events, (QStringList{QStringLiteral("remove 20"), QStringLiteral("select operator"),
                                   QStringLiteral("refresh")}));
}

TEST_F(UserResultTest, Answer111RefusalRestoresTheTreeEntryFromTheImage)
{
    // Name entries lie 16 apart, so user 20 starts at 19 * 16 = 304. His record is named Admin
    // below, so the expected Z obrazu can only come from the image.
    model.writeText(model.layout().userNames + 19 * 16, 16, u"Z obrazu");
    struct Case
    {
        int displayed;
        std::uint8_t command;
        std::uint8_t result;
        bool marked;
        QStringList events;
    };
    const Case cases[] = {
        {20, kUserRead, 2, true, {QStringLiteral("refused 20 20: Z obrazu")}},
        {243, kUserChange, 131, true, {QStringLiteral("refused 243 A3: Admin")}},
        {20, kUserChange, 5, false, {}}, // not one of the refusals that mark
        {20, 0x70, 2, false, {}},        // an arm command says nothing about users
    };
    for (const Case& c : cases) {
        protocol.setDisplayedUser(c.displayed);
        UserRecord& rec = *users.record(c.displayed);
        rec = UserRecord{};
        rec.name = QStringLiteral("Admin");
        rec.treeNode = &treeEntry;
        events.clear();
        protocol.onResult111(c.command, c.result);
        EXPECT_EQ(rec.notAccessible, c.marked) << c.displayed << " " << int(c.result);
        EXPECT_EQ(events, c.events) << c.displayed << " " << int(c.result);
    }
    // Without a tree entry only the mark is set.
    users.record(30)->treeNode = nullptr;
    protocol.setDisplayedUser(30);
    events.clear();
    protocol.onResult111(kUserRead, 3);
    EXPECT_TRUE(users.record(30)->notAccessible);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(UserResultTest, DeletingAUserThePanelNoLongerHasCountsAsDone)
{
    VirtualTimerService timers;
    ControlCommands commands{link, timers, log, model};
    // Connects the results decoded by commands to the protocol, so that the message below reaches
    // the record of user 20.
    protocol.bindResults(commands);
    model.image()[slotOf(20)] = 7;
    users.record(20)->creator = 7;
    link.state = LinkState::UsersDelete;
    // The bytes are message 110, the command, result 3 and user 20. For a delete, 3 is taken as
    // success: the slot is emptied, lastResult becomes 0 instead of 3, and the link goes from
    // UsersDelete to Success.
    commands.onMessage110(LinkMessage::fromBytes(std::array<std::uint8_t, 4>{110, kUserDelete, 3, 20}), 0);
    EXPECT_EQ(imageAt(slotOf(20)), 0);
    EXPECT_EQ(users.record(20)->creator, 0);
    EXPECT_EQ(users.record(20)->lastResult, 0);
    EXPECT_EQ(link.state, LinkState::Success);
}

TEST_F(UserResultTest, ChildrenFromThePanelImage)
{
    // The type is chosen before the table position is taken, because that position comes from the
    // model's layout.
    model.selectPanelType(kAltrina24);
    const auto table = model.layout().userTableA;
    model.image()[table + 0] = 7;   // user 1 by user 7
    model.image()[table + 1] = 241; // user 2 by administrator 1
    model.image()[table + 2] = 0;   // empty slot
    model.image()[table + 3] = 250; // no creator the panel knows
    // These child marks are stale: slot 3 is empty and slot 4 names creator 250, so the rebuild
    // has to drop old marks as well as add new ones.
    users.record(7)->setChild(3, true);
    users.record(5)->setChild(4, true);
    users.buildChildren(model);
    EXPECT_TRUE(users.record(7)->hasChild(1));
    EXPECT_FALSE(users.record(7)->hasChild(3));
    EXPECT_TRUE(users.record(241)->hasChild(2));
    EXPECT_FALSE(users.record(5)->hasChild(4));
    EXPECT_TRUE(users.record(200)->childrenKnown);
}

// The user reading of operator 7 (his own record already read), driven by the panel's answers up
// to its last request, the card and key ownership.
class OwnershipReadingTest : public UserResultTest
{
protected:
    // With the operator's own record marked as read, the first step asks for the list at once.
    OwnershipReadingTest()
    {
        users.record(7)->dataRead = true;
        QObject::connect(&reading, &UserReading::finished, [this] { ++finishedCount; });
    }

    // Answers the list and the locks of operator 7 (he created nobody): the ownership request
    // goes out.
    void runUpToTheOwnershipRequest()
    {
        ASSERT_TRUE(reading.step());
        ASSERT_FALSE(link.sent.empty());
        ASSERT_EQ(link.sent.back().command(), kUserGetList);
        // The zeros up to 62 bytes name no created users, so the reading goes on to the locks
        // without asking for another user's data.
        test::Bytes list{kUserGetList, 7};
        list.resize(62, 0);
        protocol.RxUser(test::withSum(list), 0);
        ASSERT_EQ(link.sent.back().command(), kUserGetLocks);
        protocol.RxUser(test::withSum({kUserGetLocks, 7, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
        expectOwnershipRequest();
    }
    void expectOwnershipRequest()
    {
        ASSERT_FALSE(link.sent.empty());
        // The expected bytes are built from the current operator code, so the operator must still
        // be logged in here.
        EXPECT_EQ(test::bytesOf(link.sent.back()), test::bytesOf(cardOwnershipRequest(users.operatorCode())));
    }
    void refuse(std::uint8_t result)
    {
        // A refusal has '?' where the ownership answer has its mode, the mode one byte later, and
        // the result code last before the sum.
        protocol.RxUser(test::withSum({kCardAnswer, '?', kCardModeOwnership, 0, result}), 0);
    }

    UserReading reading{protocol, users, model, link, log};
    int finishedCount = 0;
};

// The panel may refuse the ownership request to an operator: the reading still ends, the
// ownership stays unread and the records keep what they knew; nothing more is asked.
TEST_F(OwnershipReadingTest, ARefusedOwnershipRequestStillEndsTheReading)
{
    struct Case
    {
        const char* name;
        std::uint8_t result;
    };
    const Case cases[] = {{"wrong code", 1}, {"no right", 2}, {"no read right", 131}, {"bad sum", 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewinding the reading and marking the ownership unread lets each case run the whole
        // sequence again.
        reading.restart();
        protocol.markOwnershipUnread();
        finishedCount = 0;
        users.record(1)->hasCard = true;
        link.sent.clear();

        runUpToTheOwnershipRequest();
        ASSERT_TRUE(reading.running());
        // Counted just before the refusal, so an equal count afterwards shows that neither the
        // refusal nor a further step() sent anything.
        const std::size_t sent = link.sent.size();
        refuse(c.result);
        EXPECT_TRUE(reading.done());
        EXPECT_EQ(finishedCount, 1);
        EXPECT_FALSE(protocol.ownershipRead());
        EXPECT_TRUE(users.record(1)->hasCard);
        EXPECT_FALSE(reading.step());
        EXPECT_EQ(link.sent.size(), sent);
    }
}

// The ownership alone, asked again once the users were read: only its request goes out, and the
// reading ends on its answer or on its refusal.
TEST_F(OwnershipReadingTest, TheOwnershipAloneIsAskedAgain)
{
    runUpToTheOwnershipRequest();
    refuse(131);
    ASSERT_TRUE(reading.done());

    link.sent.clear();
    reading.readOwnershipAgain();
    EXPECT_TRUE(reading.running());
    EXPECT_TRUE(reading.ownershipOnly());
    ASSERT_EQ(link.sent.size(), 1u);
    expectOwnershipRequest();
    refuse(2);
    EXPECT_TRUE(reading.done());
    EXPECT_EQ(finishedCount, 2);
    EXPECT_FALSE(protocol.ownershipRead());

    reading.readOwnershipAgain();
    test::Bytes answer{kCardAnswer, kCardModeOwnership};
    // One byte short of the full size, which leaves room for the sum added by withSum.
    answer.resize(kOwnershipAnswerSize - 1, 0);
    // User 1 is bit 0, so user 3 is 1 << 2 = 0x04 in byte 2. The keys are counted the same way
    // from byte 33.
    answer[2] = 0x04;  // user 3 owns a card
    answer[33] = 0x01; // user 1 owns a key
    protocol.RxUser(test::withSum(answer), 0);
    EXPECT_TRUE(reading.done());
    EXPECT_EQ(finishedCount, 3);
    EXPECT_TRUE(protocol.ownershipRead());
    EXPECT_TRUE(users.record(3)->hasCard);
    EXPECT_TRUE(users.record(1)->hasDallas);
    EXPECT_EQ(link.sent.size(), 2u) << "nothing but the two ownership requests";

    // Without an operator nothing is asked.
    users.setLoggedInUser(0);
    reading.readOwnershipAgain();
    EXPECT_FALSE(reading.running());
    EXPECT_EQ(link.sent.size(), 2u);
}

} // namespace
} // namespace tolvex
