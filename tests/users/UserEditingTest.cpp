// The user window's rules without widgets: the tree, searching, what may be edited, the time
// fields, the grids, saving, the templates and refreshing.
#include "UserEditing.h"

#include "SystemModel.h"
#include "UserCode.h"
#include "UserTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvex {
namespace {

// Bits count from zero, so partition 1 is bit(0) and partition 5 is bit(4). The shift is done in
// unsigned 32 bits, which keeps bit(31) valid; n must stay between 0 and 31.
constexpr std::uint32_t bit(int n)
{
    return std::uint32_t{1} << n;
}

// An Altrina 128 with operator 7 (a user created by administrator 1), who created users 12 and
// 30; user 12 created user 40; user 50 belongs to administrator 1.
class UserEditingFixture : public ::testing::Test
{
protected:
    // The panel type is chosen first because the helpers take their addresses from the model's
    // layout. logIn comes last because it copies the operator's name out of the image, so the name
    // must already be written there.
    UserEditingFixture()
    {
        model.selectPanelType(kAltrina128);
        creator(7, 241);
        creator(12, 7);
        creator(30, 7);
        creator(40, 12);
        creator(50, 241);
        userName(7, u"Operator");
        userName(12, u"Jan");
        userName(30, u"Ala");
        userName(40, u"Ola");
        logIn(7);
    }

    const PanelLayout& layout() const { return model.layout(); }
    // One byte per user holds the number of his creator. Users count from 1, so user 12 is at
    // offset 11.
    void creator(int user, int by)
    {
        model.image()[layout().userTableA + static_cast<std::uint32_t>(user - 1)] =
            static_cast<std::uint8_t>(by);
    }
    // Name fields are 16 bytes wide and start with user 1: the name of user 12 begins 176 bytes
    // into the table.
    void userName(int user, QStringView name)
    {
        model.writeText(layout().userNames + static_cast<std::uint32_t>(user - 1) * 16, 16, name);
    }
    // Administrators are addressed by area, not by user number. Area 3, whose administrator is
    // user 243, begins at offset 32.
    void adminName(int area, QStringView name)
    {
        model.writeText(layout().adminNames + static_cast<std::uint32_t>(area - 1) * 16, 16, name);
    }
    // Partition records lie 32 bytes apart and the option is the first byte. In the values used
    // below the low bits hold the area minus one, so 0x02 is area 3, and 0x08 keeps the partition
    // out of the list.
    void partition(int number, std::uint8_t option)
    {
        model.image()[layout().partitionTable + static_cast<std::uint32_t>(number - 1) * 32] = option;
    }
    // Module addresses count from zero, unlike users, areas and partitions, so nothing is
    // subtracted here.
    void moduleType(int address, std::uint8_t type)
    {
        model.image()[layout().expanderTypes + static_cast<std::uint32_t>(address)] = type;
    }

    // Makes the record look fully read, with the code "1234" whoever logs in. Rights, partitions,
    // locks and telCode stay as they were, so a test can set them before or after logging in.
    void logIn(int user)
    {
        users.setLoggedInUser(user);
        UserRecord& op = *users.record(user);
        op.number = static_cast<std::uint8_t>(user);
        op.dataRead = true;
        op.locksRead = true;
        op.code = encodeUserCode(u"1234");
        op.name = model.nameOf(layout().userNames, user);
    }

    // The result refers to the record inside the table, so a test that keeps it sees what the
    // tested functions change later.
    UserRecord& readUser(int user)
    {
        UserRecord& rec = *users.record(user);
        rec.number = static_cast<std::uint8_t>(user);
        rec.dataRead = true;
        rec.locksRead = true;
        return rec;
    }

    // The comparable part of a tree entry. The parent is an index into the entries, not a user
    // number, and -1 marks the root.
    struct Shape
    {
        int user;
        int parent;
        QString text;
        int image;
        bool operator==(const Shape&) const = default;
    };
    static std::vector<Shape> shape(const UserTree& tree)
    {
        std::vector<Shape> out;
        for (const auto& e : tree.entries)
            out.push_back({e.user, e.parent, e.text, e.image});
        return out;
    }

    SystemModel model;
    UserTable users;
};

// ---------------------------------------------------------------------------------------------
// The tree

TEST_F(UserEditingFixture, TreeListsWhoCreatedWhomUnderTheOperatorWithOwnershipPictures)
{
    // Ownership and refusal pick the picture: 12 must show as refused, 30 as holding a card, and
    // 40, with both flags, the combined card and Dallas picture.
    users.record(12)->notAccessible = true;
    users.record(30)->hasCard = true;
    users.record(40)->hasCard = true;
    users.record(40)->hasDallas = true;
    int stale = 0;
    // User 100 gets no entry in the new tree, so a pointer left from an earlier tree must come
    // back null instead of leading to a node that is gone.
    users.record(100)->treeNode = &stale;
    users.record(30)->name = QStringLiteral("old name"); // not read: the panel image's name wins

    // The last argument is the user selected before. User 40 lands at index 2, and that index, not
    // the number 40, is what selected holds.
    const UserTree tree = buildUserTree(users, model, 40);

    // A user's own creations follow him directly, so 40 stands under 12 and before 30. Its parent
    // 1 is the index of Jan's entry. User 50 is missing because administrator 241 created him,
    // outside this operator's branch.
    const std::vector<Shape> expected = {
        {7, -1, QStringLiteral("7: Operator"), kImageUser},
        {12, 0, QStringLiteral("12: Jan"), kImageRefused},
        {40, 1, QStringLiteral("40: Ola"), kImageUserCardDallas},
        {30, 0, QStringLiteral("30: Ala"), kImageUserCard},
    };
    EXPECT_EQ(shape(tree), expected);
    EXPECT_EQ(tree.selected, 2);
    EXPECT_EQ(users.record(100)->treeNode, nullptr);
    // Building the tree also changes the records: the name taken from the image replaces the old
    // one.
    EXPECT_EQ(users.record(30)->name, QStringLiteral("Ala"));
    EXPECT_EQ(tree.indexOf(50), -1);
}

TEST_F(UserEditingFixture, TreeSelectsTheOperatorWhenThePreviousUserHasNoEntry)
{
    // User 50 exists but lies outside the operator's branch, and 0 is no user. Both fall back to
    // index 0, the operator's own entry.
    EXPECT_EQ(buildUserTree(users, model, 50).selected, 0);
    EXPECT_EQ(buildUserTree(users, model, 0).selected, 0);
}

TEST_F(UserEditingFixture, ServiceOperatorSeesTheAdministratorsOfHisAreaSetWithTheirUsers)
{
    logIn(kServiceUser);
    UserRecord& service = *users.record(kServiceUser);
    service.name = QStringLiteral("Serwis");
    // For the service record telCode is a set of areas, not a telephone code: bit 0 is area 1 and
    // bit 2 is area 3, so the tree gets administrators 241 and 243.
    service.telCode = 0x0005; // areas 1 and 3
    adminName(1, u"Szef");
    adminName(3, u"Kierownik");
    // A record marked as read keeps its own name, so "Nowy szef" must win over "Kierownik" in the
    // image. Administrator 241 is not read and takes "Szef" from the image.
    UserRecord& a3 = readUser(243);
    a3.name = QStringLiteral("Nowy szef");
    creator(60, 243);
    userName(60, u"Ewa");
    users.record(243)->hasCard = true; // administrators keep their own picture

    const UserTree tree = buildUserTree(users, model, 0);

    // Parents are indexes, which is easy to misread in the last line: the 7 beside user 60 is the
    // entry of administrator A3, not user 7. User 50 was given no name, so his text ends after the
    // colon and space.
    const std::vector<Shape> expected = {
        {255, -1, QStringLiteral("Serwis"), kImageService},
        {241, 0, QStringLiteral("A1: Szef"), kImageAdministrator},
        {7, 1, QStringLiteral("7: Operator"), kImageUser},
        {12, 2, QStringLiteral("12: Jan"), kImageUser},
        {40, 3, QStringLiteral("40: Ola"), kImageUser},
        {30, 2, QStringLiteral("30: Ala"), kImageUser},
        {50, 1, QStringLiteral("50: "), kImageUser},
        {243, 0, QStringLiteral("A3: Nowy szef"), kImageAdministrator},
        {60, 7, QStringLiteral("60: Ewa"), kImageUser},
    };
    EXPECT_EQ(shape(tree), expected);
}

TEST_F(UserEditingFixture, NobodyLoggedInGivesAnEmptyTree)
{
    // With nobody logged in there is no root to start from. The selection is then -1 rather than
    // 0, since index 0 would not exist.
    users.setLoggedInUser(-1);
    const UserTree tree = buildUserTree(users, model, 7);
    EXPECT_TRUE(tree.entries.empty());
    EXPECT_EQ(tree.selected, -1);
}

TEST_F(UserEditingFixture, ACreatorLoopThroughTheOperatorListsEveryoneOnce)
{
    // The table says the operator was created by his own grandchild.
    creator(7, 40);
    // Following creators downwards gives 7, 12, 40 and then 7 again. The walk must stop at a user
    // it has already listed, or it would not end. The operator stays the root although the table
    // names a creator for him.
    const UserTree tree = buildUserTree(users, model, 0);
    const std::vector<Shape> expected = {
        {7, -1, QStringLiteral("7: Operator"), kImageUser},
        {12, 0, QStringLiteral("12: Jan"), kImageUser},
        {40, 1, QStringLiteral("40: Ola"), kImageUser},
        {30, 0, QStringLiteral("30: Ala"), kImageUser},
    };
    EXPECT_EQ(shape(tree), expected);
}

// Numbers up to 240 are shown as they are. An administrator shows his area, the number minus 240,
// so 243 becomes A3. The service record has neither prefix, just its name.
TEST(UserEntryText, UsersAdministratorsAndOthers)
{
    EXPECT_EQ(userEntryText(7, QStringLiteral("Jan")), QStringLiteral("7: Jan"));
    EXPECT_EQ(userEntryText(240, QStringLiteral("Jan")), QStringLiteral("240: Jan"));
    EXPECT_EQ(userEntryText(243, QStringLiteral("Szef")), QStringLiteral("A3: Szef"));
    EXPECT_EQ(userEntryText(255, QStringLiteral("Serwis")), QStringLiteral("Serwis"));
}

TEST(UserSearch, NameStartFirstThenAnywhere)
{
    const QStringList texts = {QStringLiteral("Serwis"), QStringLiteral("12: Jan Kowalski"),
                               QStringLiteral("40: Ola Janik"), QStringLiteral("30: Ala")};
    struct Case
    {
        const char16_t* text;
        int index;
    };
    // Case is ignored. "anik" begins no name and is found inside entry 2. "la" stops at "Ola" in
    // entry 2, ahead of "Ala" in entry 3. "1" is found in the number of entry 1. Empty text finds
    // nothing, though it would be contained in every string.
    const Case cases[] = {
        {u"ja", 1},  {u"JAN K", 1}, {u"anik", 2}, {u"ser", 0}, {u"1", 1},
        {u"ALA", 3}, {u"la", 2},    {u"zzz", -1}, {u"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findUserEntry(texts, QStringView(c.text)), c.index)
            << QString::fromUtf16(c.text).toStdString();
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST_F(UserEditingFixture, EditableOnlyWhenReadNotRefusedNotOwnAndNoWriteRuns)
{
    // Both users start out fully read, so a refusal in the cases below comes from the one
    // condition the case changes.
    readUser(12);
    readUser(241);
    struct Case
    {
        const char* name;
        int operatorNumber;
        int user;
        std::function<void(UserRecord&)> change;
        bool writeRunning;
        bool editable;
    };
    const auto none = [](UserRecord&) {};
    // The operator's own record is marked as read by logIn, so it is refused for being his own and
    // not for missing data. The last two cases form a pair: the service operator may edit
    // administrators but not ordinary users.
    const Case cases[] = {
        {"read user", 7, 12, none, false, true},
        {"locks not read", 7, 12, [](UserRecord& r) { r.locksRead = false; }, false, false},
        {"data not read", 7, 12, [](UserRecord& r) { r.dataRead = false; }, false, false},
        {"refused", 7, 12, [](UserRecord& r) { r.notAccessible = true; }, false, false},
        {"write running", 7, 12, none, true, false},
        {"own record", 7, 7, none, false, false},
        {"service record", 7, 255, none, false, false},
        {"service edits a user", 255, 12, none, false, false},
        {"service edits an administrator", 255, 241, none, false, true},
    };
    for (const Case& c : cases) {
        // Logging in and the change both alter the table, so it is put back after the check.
        // Otherwise the cleared locksRead of one case would still refuse user 12 in the next.
        UserTable saved = users;
        logIn(c.operatorNumber);
        c.change(*users.record(c.user));
        EXPECT_EQ(userEditable(users, model, c.user, c.writeRunning), c.editable) << c.name;
        users = saved;
    }
    // Just the states that send user data or locks count as a write. A delete or a read in
    // progress does not block editing.
    EXPECT_TRUE(userWriteRunning(LinkState::UsersChange));
    EXPECT_TRUE(userWriteRunning(LinkState::UsersCreate));
    EXPECT_TRUE(userWriteRunning(LinkState::UsersPutLocks));
    EXPECT_FALSE(userWriteRunning(LinkState::UsersDelete));
    EXPECT_FALSE(userWriteRunning(LinkState::UsersRead));
}

TEST(RightBoxes, EnabledByTheOperatorsRightsTickedWhenBothHoldIt)
{
    // The 24 rights with one bit taken out, to separate a right the operator lacks from those he
    // holds.
    const std::uint32_t withoutChangeCode = 0xFFFFFF & ~bit(kRightChangeCode);
    struct Case
    {
        const char* name;
        int right;
        std::uint32_t user, op;
        bool editable;
        int type;
        RightBoxState state;
    };
    // The expected pair is enabled, then ticked. A right the user holds but the operator lacks
    // shows unticked, so the box does not tell what the user really has. Type 1 locks two
    // particular boxes without changing their ticks, and 0x31 shows that the type is read from the
    // low four bits.
    const Case cases[] = {
        {"operator lacks the right the user holds",
         kRightChangeCode,
         0xFFFFFF,
         withoutChangeCode,
         true,
         0,
         {false, false}},
        {"both hold it", 0, 0xFFFFFF, withoutChangeCode, true, 0, {true, true}},
        {"only the operator", 3, 0, 0xFFFFFF, true, 0, {true, false}},
        {"not editable", 0, 1, 1, false, 0, {false, true}},
        {"code right of type 1", kRightChangeCode, 0xFFFFFF, 0xFFFFFF, true, 1, {false, true}},
        {"user right of type 1", kRightManageUsersBit, 0xFFFFFF, 0xFFFFFF, true, 0x31, {false, true}},
        {"other right of type 1", 5, 0xFFFFFF, 0xFFFFFF, true, 1, {true, true}},
    };
    for (const Case& c : cases) {
        const RightBoxState s = rightBoxState(c.right, c.user, c.op, c.editable, c.type);
        EXPECT_EQ(s.enabled, c.state.enabled) << c.name;
        EXPECT_EQ(s.ticked, c.state.ticked) << c.name;
    }
    // Rights are numbered from 0 to 23 and a number past the end gives an empty text. The trailing
    // spaces belong to the text and take part in the comparison.
    EXPECT_EQ(userRightText(6), QStringLiteral("Zmiana hasła              "));
    EXPECT_EQ(userRightText(23), QStringLiteral("Wyłączanie zatrzaśniętych wyjść"));
    EXPECT_EQ(userRightText(24), QString());
}

TEST(TimeFieldRules, ByTypeAndFirmware)
{
    struct Case
    {
        const char* name;
        std::uint8_t type, time, days;
        bool editable;
        const char16_t* firmware;
        TimeFields::Unit unit;
        bool enabled;
        int minimum, maximum, value;
        bool schedule;
    };
    using U = TimeFields::Unit;
    // Types 2, 3 and 7 show the time byte itself; 0x13 counts as type 3. Type 10 keeps the
    // schedule number in time and its days in scheduleDays, where 255 means unlimited and is shown
    // as 0. That is why its range is 0 to 254. Firmware 103 keeps the schedule visible but
    // disables the days.
    const Case cases[] = {
        {"days of validity", 2, 30, 0, true, u"104", U::Days, true, 1, 255, 30, false},
        {"days, not renewable", 0x13, 7, 0, true, u"104", U::Days, true, 1, 255, 7, false},
        {"time lock", 7, 50, 0, true, u"104", U::Minutes, true, 1, 109, 50, false},
        {"schedule, unlimited", 10, 3, 255, true, u"104", U::Days, true, 0, 254, 0, true},
        {"schedule, 30 days", 10, 3, 30, true, u"104", U::Days, true, 0, 254, 30, true},
        {"schedule on firmware 103", 10, 3, 30, true, u"103", U::Days, false, 0, 254, 30, true},
        {"normal user", 0, 0, 0, true, u"104", U::Days, false, 0, 255, 0, false},
        {"not editable", 2, 30, 0, false, u"104", U::Days, false, 1, 255, 30, false},
    };
    for (const Case& c : cases) {
        UserRecord r;
        r.type = c.type;
        r.time = c.time;
        r.scheduleDays = c.days;
        const TimeFields f = timeFields(r, c.editable, QStringView(c.firmware));
        EXPECT_EQ(f.unit, c.unit) << c.name;
        EXPECT_EQ(f.daysEnabled, c.enabled) << c.name;
        EXPECT_EQ(f.daysMinimum, c.minimum) << c.name;
        EXPECT_EQ(f.daysMaximum, c.maximum) << c.name;
        EXPECT_EQ(f.daysValue, c.value) << c.name;
        EXPECT_EQ(f.scheduleVisible, c.schedule) << c.name;
        // The schedule value has a meaning just for a visible schedule, so other types are not
        // held to a value.
        if (c.schedule) {
            EXPECT_EQ(f.scheduleValue, c.time) << c.name;
        }
    }
}

TEST(TimeFieldRules, EditedValuesGoIntoTheFieldOfTheType)
{
    UserRecord r;
    r.type = 10;
    // The reverse of what timeFields shows: 0 days is stored as 255, while 30 is stored unchanged.
    // The time byte must stay 0, because for type 10 it is the schedule number.
    setDaysValue(r, 0);
    EXPECT_EQ(r.scheduleDays, 255);
    setDaysValue(r, 30);
    EXPECT_EQ(r.scheduleDays, 30);
    EXPECT_EQ(r.time, 0);

    // The low four bits of 0xA7 make it type 7, so the value goes to time and not to scheduleDays.
    r.type = 0xA7;
    setDaysValue(r, 45);
    EXPECT_EQ(r.time, 45);

    // A changed type keeps the high bits and brings the time into the new range.
    UserRecord t;
    // 0x30 with type 7 gives 0x37: the high four bits survive. The time of 200 is above the time
    // lock's limit and is cut to 109.
    t.type = 0x30;
    t.time = 200;
    setUserType(t, kTypeTimeLock);
    EXPECT_EQ(t.type, 0x37);
    EXPECT_EQ(t.time, 109);
    // The 109 left from the time lock is now read as a schedule number and is cut to 8, the
    // highest one. The days stand at unlimited.
    setUserType(t, kTypeSchedule);
    EXPECT_EQ(t.time, 8);
    EXPECT_EQ(t.scheduleDays, 255);
    // The range is enforced at the lower end too: a temporary user needs at least 1, so 0 is
    // raised.
    t.time = 0;
    setUserType(t, kTypeTemporary1);
    EXPECT_EQ(t.time, 1);
}

TEST_F(UserEditingFixture, PartitionCellsByOperatorArea)
{
    partition(1, 0x00);        // area 1
    partition(2, 0x02);        // area 3
    partition(3, 0x08 | 0x00); // not listed
    partition(4, 0x00);        // area 1
    // The operator holds partitions 1 and 3. Holding 3 shows that an unlisted partition stays
    // unavailable even to somebody who has it.
    users.record(7)->partitions = bit(0) | bit(2);
    UserRecord& u12 = readUser(12);
    u12.partitions = bit(1);
    // The area is stored from zero, so this is area 1, the area of partitions 1 and 4.
    u12.area = 0;

    struct Case
    {
        const char* name;
        int operatorNumber;
        int user;
        int number;
        bool highlighted, available, toggle;
    };
    // Highlighted means the user has the partition; available means this operator may change it
    // for this user. The toggle check is not told the user, so it can differ: the service operator
    // may toggle partition 2, yet it is unavailable for user 12 because it lies in area 3.
    // Partition 33 has no bit in the 32-bit mask.
    const Case cases[] = {
        {"operator holds it", 7, 12, 1, false, true, true},
        {"user has it, operator not", 7, 12, 2, true, false, false},
        {"not listed", 7, 12, 3, false, false, false},
        {"operator lacks it", 7, 12, 4, false, false, false},
        {"beyond the panel", 7, 12, 33, false, false, false},
        {"service: the user's area", 255, 12, 4, false, true, true},
        {"service: another area", 255, 12, 2, true, false, true},
        {"service: not listed", 255, 12, 3, false, false, false},
        {"administrator 3: his area", 243, 12, 2, true, true, false},
        {"administrator 3: another area", 243, 12, 1, false, false, false},
    };
    for (const Case& c : cases) {
        logIn(c.operatorNumber);
        // With no partitions of his own, administrator 243 can owe an available cell to nothing
        // but his area, 3. The same empty set makes the toggle check refuse him.
        users.record(243)->partitions = 0;
        const CellState s = partitionCell(users, model, c.user, c.number);
        EXPECT_EQ(s.highlighted, c.highlighted) << c.name;
        EXPECT_EQ(s.available, c.available) << c.name;
        EXPECT_EQ(partitionToggleAllowed(users, model, c.number), c.toggle) << c.name;
    }
}

TEST_F(UserEditingFixture, PartitionMenuSetsAndInvertsAvailableCellsAndClearsAll)
{
    // With all partitions listed, the operator's own set decides alone which cells are available.
    for (int n = 1; n <= 32; ++n)
        partition(n, 0x00);
    // The operator holds 1 and 5, the user 2 and 5. This covers a cell to add, one held by both
    // and one outside the operator's reach.
    users.record(7)->partitions = bit(0) | bit(4);
    UserRecord& u12 = readUser(12);
    u12.partitions = bit(1) | bit(4);

    // Setting adds partition 1 and leaves partition 2 alone. The second call finds nothing to add
    // and returns false, so the result tells whether anything changed.
    EXPECT_TRUE(applyPartitionCommand(users, model, 12, GridCommand::SetAll));
    EXPECT_EQ(u12.partitions, bit(0) | bit(1) | bit(4));
    EXPECT_TRUE(u12.dataChanged);
    EXPECT_FALSE(applyPartitionCommand(users, model, 12, GridCommand::SetAll));

    // Only the available cells 1 and 5 are inverted. Both were set, so both go off, and partition
    // 2 remains.
    EXPECT_TRUE(applyPartitionCommand(users, model, 12, GridCommand::Invert));
    EXPECT_EQ(u12.partitions, bit(1));

    // Clearing is wider than the other two commands: it also removes partition 2, which the
    // operator does not hold.
    EXPECT_TRUE(applyPartitionCommand(users, model, 12, GridCommand::ClearAll));
    EXPECT_EQ(u12.partitions, 0u);
}

TEST_F(UserEditingFixture, KeypadAndLockCellsOnlyOnKeypadAndLockModules)
{
    // A cell number is a module address. Types 8, 9 and 11 make a cell active; type 12 does not,
    // and neither does an address with no type written, such as 63.
    moduleType(0, 8);
    moduleType(2, 9);
    moduleType(5, 12);
    moduleType(33, 11);
    model.writeText(layout().expanderNames + 33 * 16, 16, u"Zamek wejście");
    // Eight bytes hold 64 cells, lowest bit first. Cell 33 is byte 33 / 8 = 4, bit 33 % 8 = 1,
    // which gives 0x02; cell 2 is 0x04 in byte 0.
    users.record(7)->keypadsLocks[0] = 0x01;
    users.record(7)->keypadsLocks[4] = 0x02; // cell 33
    UserRecord& u12 = readUser(12);
    u12.keypadsLocks[0] = 0x04; // cell 2

    struct Case
    {
        int operatorNumber;
        int cell;
        bool active, highlighted, available;
    };
    // Cell 2 is the telling one: the user has it and operator 7 does not, so it is highlighted but
    // unavailable to him. The service operator may change it, but even he gets nothing on cell 5,
    // which is no keypad or lock.
    const Case cases[] = {
        {7, 0, true, false, true},     {7, 2, true, true, false},    {7, 5, false, false, false},
        {7, 33, true, false, true},    {7, 63, false, false, false}, {255, 2, true, true, true},
        {255, 5, false, false, false},
    };
    for (const Case& c : cases) {
        logIn(c.operatorNumber);
        EXPECT_EQ(keypadLockCellActive(model, c.cell), c.active) << c.cell;
        const CellState s = keypadLockCell(users, model, 12, c.cell);
        EXPECT_EQ(s.highlighted, c.highlighted) << c.cell;
        EXPECT_EQ(s.available, c.available) << c.cell;
        EXPECT_EQ(keypadLockToggleAllowed(users, model, c.cell), c.available) << c.cell;
    }

    // The loop ended with the service operator logged in. Without this line he would be allowed to
    // clear cell 2 and the check on 0x04 below would fail.
    logIn(7);
    // Cells 0 and 33 are added to cell 2, so byte 0 becomes 0x04 | 0x01 = 0x05. Locks have their
    // own change flag, and the data flag must stay clear, since the two lead to different save
    // requests.
    EXPECT_TRUE(applyKeypadLockCommand(users, model, 12, GridCommand::SetAll));
    EXPECT_EQ(u12.keypadsLocks[0], 0x05);
    EXPECT_EQ(u12.keypadsLocks[4], 0x02);
    EXPECT_TRUE(u12.locksChanged);
    EXPECT_FALSE(u12.dataChanged);
    EXPECT_TRUE(applyKeypadLockCommand(users, model, 12, GridCommand::ClearAll));
    EXPECT_EQ(u12.keypadsLocks[0], 0x04); // cell 2 is not the operator's to clear
    EXPECT_EQ(u12.keypadsLocks[4], 0x00);

    // Address 33 is 32 + 1, shown as bus 2, module 1. Buses count from 1 and modules from 0, so
    // address 0 reads 1:0.
    EXPECT_EQ(keypadLockCellText(model, 33), QStringLiteral("2:1: Zamek wejście"));
    EXPECT_EQ(keypadLockCellText(model, 0), QStringLiteral("1:0: "));
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST(PasswordFields, ChangeDataByDigitCounts)
{
    struct Case
    {
        const char16_t* code;
        const char16_t* tel;
        bool isTemplate;
        bool changes;
    };
    // An existing user may get a new code, a new telephone code or both, and an empty field means
    // no change. A field with too few digits spoils the whole entry, even beside a good one. A
    // template needs both fields filled.
    const Case cases[] = {
        {u"1234", u"5678", false, true}, {u"1234", u"5678", true, true},  {u"", u"5678", false, true},
        {u"", u"5678", true, false},     {u"12345", u"", false, true},    {u"12345", u"", true, false},
        {u"123", u"5678", false, false}, {u"1234", u"567", false, false}, {u"", u"", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordFieldsChangeData(QStringView(c.code), QStringView(c.tel), c.isTemplate), c.changes)
            << QString::fromUtf16(c.code).toStdString() << "/" << QString::fromUtf16(c.tel).toStdString();
}

TEST(SavePlanning, ChecksLengthsAndEncodesTheFields)
{
    struct Case
    {
        const char* name;
        bool isTemplate;
        const char16_t* code;
        bool telEnabled;
        const char16_t* tel;
        QString error;
        UserCodeBytes codeBytes;
        std::uint16_t telCode;
    };
    // Zero code bytes and 0xFFFF stand for "nothing new". The telephone digits are packed as they
    // are, leading zero included: "0907" gives 0x0907. A disabled telephone field is not checked,
    // so "12" passes there.
    const Case cases[] = {
        {"nothing new", false, u"", true, u"", {}, {}, 0xFFFF},
        {"new code", false, u"1234", true, u"", {}, encodeUserCode(u"1234"), 0xFFFF},
        {"code and telephone", false, u"12345678", true, u"0907", {}, encodeUserCode(u"12345678"), 0x0907},
        {"one digit", false, u"1", true, u"", kBadCodeLength, {}, 0xFFFF},
        {"three digits", false, u"123", true, u"", kBadCodeLength, {}, 0xFFFF},
        {"template without code", true, u"", true, u"", kBadCodeLength, {}, 0xFFFF},
        {"short telephone", false, u"", true, u"12", kBadTelCode, {}, 0xFFFF},
        {"telephone field disabled", false, u"", false, u"12", {}, {}, 0xFFFF},
    };
    for (const Case& c : cases) {
        const SavePlan p = planSave(c.isTemplate, QStringView(c.code), c.telEnabled, QStringView(c.tel),
                                    QStringLiteral("Jan"));
        EXPECT_EQ(p.error, c.error) << c.name;
        // After an error the other fields of the plan carry no promise, so they are not compared.
        if (!c.error.isEmpty()) continue;
        EXPECT_EQ(p.code, c.codeBytes) << c.name;
        EXPECT_EQ(p.telCode, c.telCode) << c.name;
        // The name is filled with spaces to the 16 characters of the panel's field.
        EXPECT_EQ(p.name, QStringLiteral("Jan             ")) << c.name;
    }
}

TEST(SavePlanning, RequestByTemplateAndChangeFlag)
{
    // A fresh record has no change flag. The template still leads to Create, while an existing
    // user without changed data has just his locks written.
    UserRecord r;
    EXPECT_EQ(saveRequestFor(kNewUserTemplate, r), SaveRequest::Create);
    EXPECT_EQ(saveRequestFor(12, r), SaveRequest::PutLocks);
    r.dataChanged = true;
    EXPECT_EQ(saveRequestFor(12, r), SaveRequest::Change);
}

TEST_F(UserEditingFixture, OperatorCodeMustMatchTheLoggedInOperator)
{
    EXPECT_TRUE(operatorCodeMatches(users, u"1234"));
    EXPECT_FALSE(operatorCodeMatches(users, u"1235"));
    // Record 7 still holds the matching code. It is refused because nobody is logged in, so the
    // code alone is not enough.
    users.setLoggedInUser(-1);
    EXPECT_FALSE(operatorCodeMatches(users, u"1234"));
}

// ---------------------------------------------------------------------------------------------
// Templates and refreshing

TEST_F(UserEditingFixture, NewUserTemplateTakesTheOperatorsRightsOrTheDutchMask)
{
    users.record(7)->rights = 0x0000FF;
    users.record(7)->area = 2;
    UserRecord& t = *users.record(kNewUserTemplate);
    // Leftovers of an earlier use. The fill must clear the children and the refusal but keep the
    // partitions, so the next new user starts with the same ones.
    t.children[0] = 0xFF;
    t.notAccessible = true;
    t.partitions = bit(3); // kept for the next user

    fillNewUserTemplate(users, false);
    EXPECT_EQ(t.name, QStringLiteral("NOWY UŻYTKOWNIK"));
    // For an ordinary new user the template carries 255 as its number; a new administrator carries
    // his real one. The header text below follows from this.
    EXPECT_EQ(t.number, kServiceUser);
    EXPECT_EQ(t.area, 2) << "the panel gives a new user his creator's area";
    EXPECT_TRUE(t.dataRead && t.locksRead && t.childrenKnown && t.dataChanged && t.locksChanged);
    EXPECT_FALSE(t.notAccessible);
    EXPECT_EQ(t.code, UserCodeBytes{});
    EXPECT_EQ(t.telCode, 0xFFFF);
    EXPECT_EQ(t.children[0], 0);
    EXPECT_EQ(t.rights, 0x0000FFu);
    EXPECT_EQ(t.partitions, bit(3));
    EXPECT_EQ(userHeaderText(users, kNewUserTemplate), kHeaderNewUser);

    // Rights already chosen in the template outlive a second fill: 0x5 stays and is not replaced
    // by the operator's 0xFF. The Dutch mask replaces them regardless.
    t.rights = 0x5;
    fillNewUserTemplate(users, false);
    EXPECT_EQ(t.rights, 0x5u);
    fillNewUserTemplate(users, dutchLanguage(u"NL"));
    EXPECT_EQ(t.rights, 0x53819D0Fu);
    EXPECT_FALSE(dutchLanguage(u"PL"));
}

TEST_F(UserEditingFixture, NewAdministratorOnlyInAFreeAreaOfThePanel)
{
    logIn(kServiceUser);
    // The set bits are the areas that already have an administrator. With 1 and 3 taken, 2 and 4
    // to 8 remain.
    users.record(kServiceUser)->telCode = 0x0005;
    EXPECT_EQ(freeAdministratorAreas(users, model), (std::vector<int>{2, 4, 5, 6, 7, 8}));
    users.record(kServiceUser)->telCode = 0x00FF;
    EXPECT_TRUE(freeAdministratorAreas(users, model).empty());

    // A panel with four areas has no room for a fifth administrator.
    model.selectPanelType(kAltrina32);
    users.record(kServiceUser)->telCode = 0x000F;
    EXPECT_TRUE(freeAdministratorAreas(users, model).empty());
    // Bit 3 is clear, so area 4 is free. Areas 5 to 8 have clear bits as well but do not exist on
    // this panel.
    users.record(kServiceUser)->telCode = 0x0007;
    EXPECT_EQ(freeAdministratorAreas(users, model), std::vector<int>{4});

    UserRecord& t = *users.record(kNewUserTemplate);
    // Unlike the template for an ordinary user, this one must not keep partitions or locks from
    // the last use.
    t.partitions = 0xFF;
    t.keypadsLocks[0] = 0xFF;
    // Area 3 gives user number 240 + 3 = 243, while the area field is stored from zero and becomes
    // 2.
    fillNewAdministratorTemplate(users, 3, false);
    EXPECT_EQ(t.number, 243);
    EXPECT_EQ(t.area, 2);
    EXPECT_EQ(t.name, QStringLiteral("Administrator"));
    EXPECT_EQ(t.rights, 0xFFFFFFFFu);
    EXPECT_EQ(t.partitions, 0u);
    EXPECT_EQ(t.keypadsLocks[0], 0);
    EXPECT_TRUE(t.dataRead && t.locksRead && t.dataChanged && t.locksChanged);
    EXPECT_EQ(userHeaderText(users, kNewUserTemplate), kHeaderNewAdministrator);
    EXPECT_EQ(userHeaderText(users, 12), kHeaderUserData);
    fillNewAdministratorTemplate(users, 3, true);
    EXPECT_EQ(t.rights, 0x53819D0Fu);

    // Area names are 16 bytes each, so offset 16 is area 2.
    model.writeText(model.layout().areaNames + 16, 16, u"Magazyn");
    EXPECT_EQ(areaItemText(model, 2), QStringLiteral("2: Magazyn"));
}

TEST_F(UserEditingFixture, RefreshClearsOneUserOrEveryRecordForTheOwnEntry)
{
    const auto flag = [](UserRecord& r) {
        r.dataRead = r.dataChanged = r.locksChanged = r.notAccessible = r.locksRead = true;
    };
    // The second argument is the expected dataRead, the one flag that may survive a refresh; the
    // other four must be clear.
    const auto clean = [](const UserRecord& r, bool read) {
        return r.dataRead == read && !r.dataChanged && !r.locksChanged && !r.notAccessible && !r.locksRead;
    };
    for (int n : {7, 12, 30})
        flag(*users.record(n));

    // An ordinary user is refreshed alone, so record 30 keeps its flags.
    clearForRefresh(users, 12);
    EXPECT_TRUE(clean(*users.record(12), false));
    EXPECT_TRUE(users.record(30)->notAccessible);

    // For the operator's own entry the whole table is cleared, which reaches record 30 too. His
    // own data stays marked as read, but his locks must be read again.
    clearForRefresh(users, 7);
    EXPECT_TRUE(clean(*users.record(30), false));
    EXPECT_TRUE(clean(*users.record(7), true));
}

TEST(DeleteQuestion, NamesTheUserInQuotes)
{
    EXPECT_EQ(deleteQuestion(QStringLiteral("Jan")),
              QStringLiteral("Czy na pewno usunąć użytkownika:    \n\"Jan\" ?"));
}

} // namespace
} // namespace tolvex
