/*
 * Sends user, lock and card requests to a simulated panel and checks the answers down to single
 * byte positions, which pins down the wire layout. A request carries its command, the operator's
 * code, a body and a closing sum; it goes through the request handler, and the single answer is
 * compared with an expected message or taken apart by offset. Some tests also look behind the
 * answer, at the handler's user list and memory image, to see that a write reached both. Tests do
 * not share a panel, but within one test the requests build on each other's writes, so their order
 * matters.
 */
#include "Cp1250.h"
#include "PanelCode.h"
#include "PanelCommand.h"
#include "PanelLiveState.h"
#include "PanelRequestHandler.h"
#include "PanelRequests.h"
#include "UserCode.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex;
using namespace tolvex::test;

namespace {

// A live state with the request handler working on it, built anew wherever a test needs demo users
// that nobody has changed yet.
struct Panel
{
    explicit Panel(const char* firmware = "104", PanelType type = kAltrina128)
        : state(type), handler(state, type, QString::fromLatin1(firmware), {}, 0)
    {
    }
    LinkMessage ask(const LinkMessage& request)
    {
        // Zero answers and several answers both collapse into a default LinkMessage, so a test
        // that expects one particular answer fails in either case instead of looking at the first
        // of many.
        const auto answers = handler.handle(request);
        return answers.size() == 1 ? answers.front() : LinkMessage();
    }
    // Must stay declared before handler: members are initialised in declaration order and
    // handler's constructor receives state.
    PanelLiveState state;
    PanelRequestHandler handler;
};

// Adds up all bytes but the last in eight bits and compares the result with the last one. For
// example 0xF0 and 0x20 add up to 0x110, so the closing byte must be 0x10.
bool sumOk(const LinkMessage& m)
{
    std::uint8_t s = 0;
    for (const std::uint8_t b : m.bytes().first(m.size() - 1))
        s = static_cast<std::uint8_t>(s + b);
    return m.size() > 1 && s == m.bytes().back();
}

// Reads n bytes, lowest first, so 0x34 0x12 gives 0x1234. n may be at most 4, since a larger shift
// would leave the 32-bit result.
std::uint32_t le(const LinkMessage& m, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint32_t(m.byte(at + std::size_t(i))) << (8 * i);
    return v;
}

// A name field is 16 bytes wide. A shorter name ends at its first zero byte, while one that fills
// the field has no terminator, hence both conditions in the loop.
QString nameAt(const LinkMessage& m, std::size_t at)
{
    QByteArray b;
    for (std::size_t i = 0; i < 16 && m.byte(at + i) != 0; ++i)
        b.append(char(m.byte(at + i)));
    return cp1250::decode(b);
}

// The answer to a request about one user: the command it answers, the result and the user number.
// For a create the number can differ from the one sent, because 255 is replaced by the slot
// chosen.
LinkMessage result110(std::uint8_t cmd, std::uint8_t result, std::uint8_t user)
{
    return LinkMessage(110, std::array<std::uint8_t, 3>{cmd, result, user});
}

// The form without a user number, expected where a request fails before any user is considered: an
// unknown login code (1), a wrong sum (129) or a wrong length (130).
LinkMessage result111(std::uint8_t cmd, std::uint8_t result)
{
    return LinkMessage(111, std::array<std::uint8_t, 2>{cmd, result});
}

// A create ("f") or change ("g") request; `days` only with firmware above 103.
LinkMessage writeRequest(std::uint8_t cmd, const Code4& op, std::uint8_t user, const Code4& newCode,
                         std::uint16_t tel, std::uint32_t partitions, std::uint8_t type, std::uint8_t time,
                         std::uint32_t rights, const char* name, bool withDays = true)
{
    // After the command and the operator's code come user (1 byte), new code (4), telephone (2),
    // partitions (4), type, time, days where present, rights (3) and name (16). With the sum this
    // makes 39 bytes, or 38 without days; the panel checks the length, so no field may be dropped
    // or moved.
    std::vector<std::uint8_t> rest{user};
    rest.insert(rest.end(), newCode.begin(), newCode.end());
    rest.push_back(std::uint8_t(tel));
    rest.push_back(std::uint8_t(tel >> 8));
    for (int i = 0; i < 4; ++i)
        rest.push_back(std::uint8_t(partitions >> (8 * i)));
    rest.push_back(type);
    rest.push_back(time);
    if (withDays) rest.push_back(255);
    for (int i = 0; i < 3; ++i)
        rest.push_back(std::uint8_t(rights >> (8 * i)));
    // Encoding comes before padding because the field is measured in bytes: in CP1250 a Polish
    // letter takes one byte, in UTF-8 two. The last argument cuts a longer name to 16 bytes, which
    // keeps the request length fixed.
    const QByteArray n = cp1250::encode(QString::fromUtf8(name)).leftJustified(16, '\0', true);
    for (const char c : n)
        rest.push_back(std::uint8_t(c));
    LinkMessage m(cmd);
    m.append(op);
    m.append(rest);
    // The sum covers the command, the operator's code and the whole body, so it can only be
    // computed once everything else has been appended.
    std::uint8_t s = 0;
    for (const std::uint8_t b : m.bytes())
        s = static_cast<std::uint8_t>(s + b);
    m.append(s);
    return m;
}

// Each half-byte holds 15 minus the digit and a zero half-byte ends the code: 0xA is 5, 0xB is 4,
// 0xC is 3 and 0xD is 2. No demo user may have this code, or the creates below would be refused as
// duplicates.
constexpr Code4 kNewCode{0xAB, 0xCD, 0x00, 0x00}; // 5432
constexpr std::uint32_t kArmDisarm = 0x3;

} // namespace

TEST(PanelCodeTest, CodesInBothWireFormsGiveTheirDigits)
{
    // The panel reads back every code the workstation's encoder writes.
    for (const QString& code :
         {QStringLiteral("1111"), QStringLiteral("12345"), QStringLiteral("908172"),
          QStringLiteral("1234567"), QStringLiteral("12345678"), QStringLiteral("0000")})
        EXPECT_EQ(digitsOfPackedCode(encodeUserCode(code)), code);
    // Three bytes are enough for this form: 0xED 0xCB 0xA0 gives 1, 2, 3, 4, 5 and stops at the
    // zero half-byte.
    EXPECT_EQ(digitsOfPackedCode(kServiceCode), QStringLiteral("12345"));
    EXPECT_EQ(digitsOfPackedCode(std::array<std::uint8_t, 3>{0xED, 0xCB, 0xA0}), QStringLiteral("12345"));
    // A zero half-byte in first place ends the code at once, so the digits behind it do not count
    // and the result is empty.
    EXPECT_EQ(digitsOfPackedCode(std::array<std::uint8_t, 2>{0x00, 0xED}), QString());
    // The command form stores digits as they are and fills the rest with 0xA, so reading stops at
    // the first half-byte that is no digit.
    EXPECT_EQ(
        digitsOfCommandCode(std::array<std::uint8_t, 8>{0x12, 0x34, 0x5A, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
        QStringLiteral("12345"));
    // Sixteen digits fill all eight bytes and leave no room for a filler, so the end of the array
    // must end the code as well.
    EXPECT_EQ(
        digitsOfCommandCode(std::array<std::uint8_t, 8>{0x98, 0x76, 0x54, 0x32, 0x10, 0x98, 0x76, 0x54}),
        QStringLiteral("9876543210987654"));
}

// ----- login: the user who owns the code -----

struct SelfCase
{
    std::string name;
    Code4 code;
    std::uint8_t number;
    std::uint32_t partitions;
    std::uint32_t rights;
    const char* userName;
};

class GetSelfTest : public ::testing::TestWithParam<SelfCase>
{
};

TEST_P(GetSelfTest, AnswerDescribesTheCodesOwner)
{
    const SelfCase& c = GetParam();
    Panel p;
    const LinkMessage a = p.ask(summed(0x60, c.code, {}));
    // The size is asserted, not just expected, because the checks below read fixed offsets up to
    // byte 29. The layout is number at 1, telephone at 2, partitions at 4, rights at 10, name at
    // 13, area at 29 and the sum at 30.
    ASSERT_EQ(a.size(), 31u);
    EXPECT_EQ(a.command(), 0x60);
    EXPECT_TRUE(sumOk(a));
    EXPECT_EQ(a.byte(1), c.number);
    EXPECT_EQ(le(a, 4, 4), c.partitions);
    EXPECT_EQ(le(a, 10, 3), c.rights);
    EXPECT_EQ(nameAt(a, 13), QString::fromUtf8(c.userName));
    // The area is counted from zero, so 0 is area 1.
    EXPECT_EQ(a.byte(29), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DemoUsers, GetSelfTest,
    ::testing::Values(SelfCase{"service", kServiceCode, 255, 0xFFFFFFFF, 0xFFFFFF, "Serwis"},
                      SelfCase{"admin", kAdminCode, 241, 0xFF, 0xFFFFFF, "Jan Kowalski"},
                      SelfCase{"anna", kAnnaCode, 1, 0x3, 0x040947, "Anna Żak"},
                      SelfCase{"piotr", kPiotrCode, 2, 0x1, 0x040001, "Piotr Wiśniewski"}),
    [](const ::testing::TestParamInfo<SelfCase>& info) { return info.param.name; });

// A plain TEST may share the name of the parametrised suite, since that one is registered with its
// instantiation prefix, as DemoUsers/GetSelfTest.
TEST(GetSelfTest, ServiceUsersTelephoneFieldListsTheAreasWithAdministrators)
{
    Panel p;
    // Bit 0 stands for area 1, whose administrator is user 241; the demo panel has no other
    // administrator.
    EXPECT_EQ(le(p.ask(summed(0x60, kServiceCode, {})), 2, 2), 0x0001u);
}

// ----- reads and their length by firmware -----

struct ReadCase
{
    const char* firmware;
    std::size_t length;
    std::size_t rightsAt;
};

class UserReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(UserReadTest, ReadAnswerLengthFollowsTheFirmware)
{
    const ReadCase& c = GetParam();
    Panel p(c.firmware);
    const LinkMessage a = p.ask(summed('b', kAdminCode, {1}));
    ASSERT_EQ(a.size(), c.length);
    EXPECT_TRUE(sumOk(a));
    EXPECT_EQ(a.byte(1), 1);
    EXPECT_EQ(le(a, 2, 4), 0x3u);
    EXPECT_EQ(le(a, c.rightsAt, 3), 0x040947u);
    EXPECT_EQ(nameAt(a, c.rightsAt + 3), QStringLiteral("Anna Żak"));
    // Only the longer form has the days byte; in the 29-byte form offset 8 is already the first
    // byte of the rights.
    if (c.length == 30) {
        EXPECT_EQ(a.byte(8), 255) << "days for schedule: unlimited";
    }
}

INSTANTIATE_TEST_SUITE_P(Firmware, UserReadTest,
                         ::testing::Values(ReadCase{"100", 29, 8}, ReadCase{"102", 29, 8},
                                           ReadCase{"103", 29, 8}, ReadCase{"104", 30, 9}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string("v") + info.param.firmware;
                         });

TEST(UserReadTest, ChildrenAndLocksOfTheUsers)
{
    Panel p;
    const LinkMessage list = p.ask(summed('a', kAdminCode, {241}));
    ASSERT_EQ(list.size(), 63u) << "the whole children set of users 1..240 and the sum";
    EXPECT_TRUE(sumOk(list));
    EXPECT_EQ(list.byte(1), 241);
    // The set takes 30 bytes, 32 to 61, one bit for each of 240 users. User n is bit (n - 1) % 8
    // of byte 32 + (n - 1) / 8, so users 1 and 2 give 0x03.
    EXPECT_EQ(list.byte(32), 0x03) << "users 1 and 2 created by the administrator";
    EXPECT_EQ(p.ask(summed('a', kAdminCode, {1})).byte(32), 0x00);

    const LinkMessage locks = p.ask(summed('c', kAnnaCode, {1}));
    // Command, user number, eight lock bytes and the sum. The operator reads his own locks here;
    // asking for those of user 2 with the same code is refused below.
    ASSERT_EQ(locks.size(), 11u);
    EXPECT_TRUE(sumOk(locks));
    EXPECT_EQ(locks.byte(2), 0x03);
}

struct RefusalCase
{
    std::string name;
    LinkMessage request;
    LinkMessage answer;
};

class UserRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(UserRefusalTest, RefusedWithTheResultThatNamesTheCause)
{
    const RefusalCase& c = GetParam();
    Panel p;
    EXPECT_EQ(p.ask(c.request), c.answer);
    // Nothing written: the panel's users read back as before.
    EXPECT_NE(p.handler.users().user(1), nullptr);
    // User 3 is the first free slot, so this is where a create that was refused too late would
    // leave its traces.
    EXPECT_EQ(p.handler.users().user(3), nullptr);
    EXPECT_EQ(p.handler.users().user(1)->code, QStringLiteral("2222"));
}

// The user number in a refused create shows how far the handler got. Without the right to create,
// 255 comes back as sent; for a bad code, telephone, partition set or type the answer already
// names slot 3. So the right is checked first, then the slot is chosen, then the fields are
// examined.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UserRefusalTest,
    ::testing::Values(
        RefusalCase{"loginWrongCode", summed(0x60, kUnknownCode, {}), result111(0x60, 1)},
        RefusalCase{"loginBadSum",
                    LinkMessage::fromBytes(std::array<std::uint8_t, 6>{0x60, 0xDD, 0xDD, 0, 0, 0}),
                    result111(0x60, 129)},
        RefusalCase{"readWithoutManageRight", summed('b', kPiotrCode, {1}), result110('b', 2, 1)},
        RefusalCase{"readMissingUser", summed('b', kAdminCode, {50}), result110('b', 3, 50)},
        RefusalCase{"adminReadsService", summed('b', kAdminCode, {255}), result110('b', 2, 255)},
        RefusalCase{"locksWithoutRight", summed('c', kAnnaCode, {2}), result110('c', 2, 2)},
        RefusalCase{"deleteSelf", summed('e', kAdminCode, {241}), result110('e', 2, 241)},
        RefusalCase{"deleteByUser", summed('e', kAnnaCode, {2}), result110('e', 2, 2)},
        RefusalCase{"deleteMissing", summed('e', kAdminCode, {9}), result110('e', 3, 9)},
        RefusalCase{"createWithoutRight",
                    writeRequest('f', kAnnaCode, 255, kNewCode, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('f', 2, 255)},
        RefusalCase{"createWithUsedCode",
                    writeRequest('f', kAdminCode, 255, kAnnaCode, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('f', 5, 3)},
        RefusalCase{"createWithoutCode",
                    writeRequest('f', kAdminCode, 255, Code4{}, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('f', 5, 3)},
        RefusalCase{"createBadTelephone",
                    writeRequest('f', kAdminCode, 255, kNewCode, 0x12AB, 1, 0, 0, 1, "Nowy"),
                    result110('f', 6, 3)},
        // The administrator operates the 8 partitions in use only.
        RefusalCase{"createWithWiderPartitions",
                    writeRequest('f', kAdminCode, 255, kNewCode, 0xFFFF, 0x100, 0, 0, 1, "Nowy"),
                    result110('f', 7, 3)},
        RefusalCase{"createTimedWithoutDays",
                    writeRequest('f', kAdminCode, 255, kNewCode, 0xFFFF, 1, 2, 0, 1, "Nowy"),
                    result110('f', 8, 3)},
        RefusalCase{"createUnknownType",
                    writeRequest('f', kAdminCode, 255, kNewCode, 0xFFFF, 1, 11, 0, 1, "Nowy"),
                    result110('f', 8, 3)},
        RefusalCase{"createAdminByAdmin",
                    writeRequest('f', kAdminCode, 242, kNewCode, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('f', 2, 242)},
        RefusalCase{"createExistingAdmin",
                    writeRequest('f', kServiceCode, 241, kNewCode, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('f', 4, 241)},
        RefusalCase{"changeMissing", writeRequest('g', kAdminCode, 7, Code4{}, 0xFFFF, 1, 0, 0, 1, "Nowy"),
                    result110('g', 3, 7)},
        // Firmware 104 expects the days byte: a request without it is one byte short.
        RefusalCase{"writeOfTheOlderLength",
                    writeRequest('f', kAdminCode, 255, kNewCode, 0xFFFF, 1, 0, 0, 1, "Nowy", false),
                    result111('f', 130)}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(UserWriteTest, CreatedUserIsPlacedInTheImageAndCanLogIn)
{
    for (const char* firmware : {"103", "104"}) {
        SCOPED_TRACE(firmware);
        // Comparing the versions as text works because both have three digits. The request must
        // match the firmware, since a missing or extra days byte changes its length.
        const bool days = QString::fromLatin1(firmware) > QStringLiteral("103");
        Panel p(firmware);
        EXPECT_EQ(p.ask(writeRequest('f', kAdminCode, 255, kNewCode, 0x1234, 0x6, 0, 0, kArmDisarm | 0x40000,
                                     "Ewa Łęcka", days)),
                  result110('f', 0, 3));
        const SystemModel& m = p.handler.memory().model();
        const PanelLayout& l = m.layout();
        // Table A holds each user's creator at index number - 1, so user 3 is at offset 2. The
        // name table on the next line is indexed by the number itself.
        EXPECT_EQ(m.byteAt(l.userTableA + 2), 241);
        EXPECT_EQ(m.nameOf(l.userNames, 3), QStringLiteral("Ewa Łęcka"));
        // Logging in with the new code shows that the user list is up to date too, not just the
        // memory image.
        const LinkMessage self = p.ask(summed(0x60, kNewCode, {}));
        ASSERT_EQ(self.size(), 31u);
        EXPECT_EQ(self.byte(1), 3);
        EXPECT_EQ(le(self, 2, 2), 0x1234u);
        EXPECT_EQ(le(self, 4, 4), 0x6u);
        // The administrator's children were users 1 and 2 (0x03); user 3 adds bit 2, which gives
        // 0x07.
        EXPECT_EQ(p.ask(summed('a', kAdminCode, {241})).byte(32), 0x07);
    }
}

TEST(UserWriteTest, ChangeKeepsTheCodeWhenNoneIsSentAndDeleteFreesTheSlot)
{
    Panel p;
    EXPECT_EQ(
        p.ask(writeRequest('g', kAdminCode, 2, Code4{}, 0xFFFF, 0x3, 0, 0, kArmDisarm | 0x40000, "Piotr W.")),
        result110('g', 0, 2));
    // The all-zero new code left the old one in force, so the user still logs in with it and sees
    // the changed name and partitions.
    const LinkMessage self = p.ask(summed(0x60, kPiotrCode, {}));
    EXPECT_EQ(nameAt(self, 13), QStringLiteral("Piotr W."));
    EXPECT_EQ(le(self, 4, 4), 0x3u);

    // A user may change his own code; the old one stops working.
    EXPECT_EQ(p.ask(writeRequest('g', kAnnaCode, 1, kNewCode, 0xFFFF, 0x3, 0, 0, 0x040947, "Anna Żak")),
              result110('g', 0, 1));
    EXPECT_EQ(p.ask(summed(0x60, kAnnaCode, {})), result111(0x60, 1));
    EXPECT_EQ(p.ask(summed(0x60, kNewCode, {})).byte(1), 1);

    EXPECT_EQ(p.ask(summed('e', kAdminCode, {2})), result110('e', 0, 2));
    const SystemModel& m = p.handler.memory().model();
    // A creator of 0 marks the slot as free. The checks that follow cover the name, the login and
    // the read, because a deleted user must vanish from all of them.
    EXPECT_EQ(m.byteAt(m.layout().userTableA + 1), 0);
    EXPECT_TRUE(m.nameOf(m.layout().userNames, 2).isEmpty());
    EXPECT_EQ(p.ask(summed(0x60, kPiotrCode, {})), result111(0x60, 1));
    EXPECT_EQ(p.ask(summed('b', kAdminCode, {2})), result110('b', 3, 2));
}

TEST(UserWriteTest, ServiceCreatesAnAdministratorOfAnotherArea)
{
    Panel p;
    EXPECT_EQ(
        p.ask(writeRequest('f', kServiceCode, 243, kNewCode, 0xFFFF, 0xF0, 0, 0, 0xFFFFFF, "Adam Nowak")),
        result110('f', 0, 243));
    const SystemModel& m = p.handler.memory().model();
    // Administrators have a name table of their own, indexed by number - 240, so 243 is entry 3.
    // The area bit on the next line counts from zero, which makes the same area bit 2.
    EXPECT_EQ(m.nameOf(m.layout().adminNames, 3), QStringLiteral("Adam Nowak"));
    EXPECT_TRUE(m.bitOf(m.layout().areaPresent, 2));
    // Bits 0 and 2 are set: area 1 with administrator 241 and area 3 with the new 243.
    EXPECT_EQ(le(p.ask(summed(0x60, kServiceCode, {})), 2, 2), 0x0005u);
    EXPECT_EQ(p.ask(summed(0x60, kNewCode, {})).byte(29), 2) << "area 3";
}

TEST(UserWriteTest, LocksWrittenAreReadBack)
{
    Panel p;
    // Eight different values are sent so that a swapped or shifted byte would show; equal ones
    // would hide it.
    EXPECT_EQ(p.ask(summed('d', kAdminCode, {2, 1, 2, 3, 4, 5, 6, 7, 8})), result110('d', 0, 2));
    const LinkMessage locks = p.ask(summed('c', kAdminCode, {2}));
    // Skips the command and the user number and stops before the sum at byte 10.
    EXPECT_EQ(std::vector<std::uint8_t>(locks.bytes().begin() + 2, locks.bytes().begin() + 10),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// ----- the creator tree -----

TEST(UserTreeTest, DeletedUsersCreationsPassToTheOperatorWhoDeletedHim)
{
    Panel p;
    // Anna may not manage users; the administrator gives her the right, then she creates user 3.
    ASSERT_EQ(
        p.ask(writeRequest('g', kAdminCode, 1, Code4{}, 0xFFFF, 0x3, 0, 0, 0x040947 | 0x80, "Anna Żak")),
        result110('g', 0, 1));
    ASSERT_EQ(p.ask(writeRequest('f', kAnnaCode, 255, kNewCode, 0xFFFF, 0x1, 0, 0, 0x1, "Ewa")),
              result110('f', 0, 3));
    // The same reference is read again after the delete and must then show the new creator, so it
    // has to be the live image and not a copy.
    const SystemModel& m = p.handler.memory().model();
    EXPECT_EQ(m.byteAt(m.layout().userTableA + 2), 1) << "Anna created user 3";
    // Only bit 2 is set: user 3 belongs to user 1, not to the administrator above him.
    EXPECT_EQ(p.ask(summed('a', kAdminCode, {1})).byte(32), 0x04);

    ASSERT_EQ(p.ask(summed('e', kAdminCode, {1})), result110('e', 0, 1));
    EXPECT_EQ(m.byteAt(m.layout().userTableA + 2), 241);
    EXPECT_EQ(p.handler.users().user(3)->creator, 241);
    // Bit 0 went with the deleted user 1, and bit 2 arrived with the user he had created.
    EXPECT_EQ(p.ask(summed('a', kAdminCode, {241})).byte(32), 0x06) << "users 2 and 3";
}

TEST(UserTreeTest, ServiceCreatesAdministratorsNotUsersAndKeepsAnAdministratorWithUsers)
{
    Panel p;
    EXPECT_EQ(p.ask(writeRequest('f', kServiceCode, 255, kNewCode, 0xFFFF, 1, 0, 0, 1, "Nowy")),
              result110('f', 2, 255));
    // Administrator 241's users would have nobody above them.
    EXPECT_EQ(p.ask(summed('e', kServiceCode, {241})), result110('e', 2, 241));
    // Users 1 and 2 are the administrator's only creations. Once both are gone nobody depends on
    // him, and the delete refused above succeeds.
    ASSERT_EQ(p.ask(summed('e', kServiceCode, {1})), result110('e', 0, 1));
    ASSERT_EQ(p.ask(summed('e', kServiceCode, {2})), result110('e', 0, 2));
    EXPECT_EQ(p.ask(summed('e', kServiceCode, {241})), result110('e', 0, 241));
    EXPECT_EQ(le(p.ask(summed(0x60, kServiceCode, {})), 2, 2), 0x0000u) << "no administrator left";
}

// ----- cards and keys -----

namespace {

// Result of a card request that returns no number: '?', then the mode and the number from the
// request, then the result code. This 'd' is the command of the card answers, not the request that
// writes locks.
LinkMessage cardResult(std::uint8_t mode, std::uint8_t number, std::uint8_t result)
{
    LinkMessage m('d');
    for (const std::uint8_t b : {std::uint8_t('?'), mode, number, result})
        m.append(b);
    std::uint8_t s = 0;
    for (const std::uint8_t b : m.bytes())
        s = static_cast<std::uint8_t>(s + b);
    m.append(s);
    return m;
}

// Builds an answer that carries data; the caller gives the mode and everything after it, and the
// sum is added here.
LinkMessage cardAnswer(std::initializer_list<std::uint8_t> body)
{
    LinkMessage m('d');
    for (const std::uint8_t b : body)
        m.append(b);
    std::uint8_t s = 0;
    for (const std::uint8_t b : m.bytes())
        s = static_cast<std::uint8_t>(s + b);
    m.append(s);
    return m;
}

// Returns the bytes from the given offset up to, but not including, the closing sum.
std::vector<std::uint8_t> cardBytesFrom(const LinkMessage& m, std::size_t from)
{
    return {m.bytes().begin() + std::ptrdiff_t(from), m.bytes().end() - 1};
}

// The demo panel's readers: the card reader module at bus address 2, the Dallas key reader at 3,
// the card readers of keypads 0 and 1.
constexpr std::uint8_t kCardReader = 131;
// Expander readers are numbered 129 plus the bus address, so address 3 gives 132.
constexpr std::uint8_t kKeyReader = 132;
// Keypad readers are numbered from 193, so keypad 0 is 193 and keypad 1 is 194.
constexpr std::uint8_t kKeypadReader = 193;

} // namespace

TEST(PanelCardTest, DemoPanelHasBothReaderModulesAndTheKeypadReaders)
{
    for (const PanelType type : {kAltrina24, kAltrina32, kAltrina64, kAltrina128}) {
        Panel p("104", type);
        const SystemModel& m = p.handler.memory().model();
        // expanderType takes the bus address, while the name table counts from one, so the module
        // at address 2 has name 3.
        EXPECT_EQ(m.expanderType(2), SystemModel::kCardReaderModule);
        EXPECT_EQ(m.nameOf(m.layout().expanderNames, 3), QStringLiteral("Czytnik kart"));
        EXPECT_EQ(m.expanderType(3), SystemModel::kDallasReaderModule);
        EXPECT_EQ(m.nameOf(m.layout().expanderNames, 4), QStringLiteral("Czytnik pastylek"));
        EXPECT_TRUE(m.bitOf(m.layout().keypadPresent, 0));
        // The list is compared in order: expander readers first, then keypad readers, each by
        // ascending number.
        EXPECT_EQ(p.handler.users().readerDevices(), (std::vector<int>{131, 132, 193, 194})) << int(type);
    }
}

struct CardModeCase
{
    std::string name;
    LinkMessage request;
    LinkMessage answer;
};

class PanelCardModeTest : public ::testing::TestWithParam<CardModeCase>
{
};

TEST_P(PanelCardModeTest, AnswerOfTheMode)
{
    const CardModeCase& c = GetParam();
    Panel p;
    // Put in place for all cases, so that one reader holds a key while the others stay empty; a
    // mode '5' request can then be checked both ways.
    p.handler.users().setReaderNumber(kKeyReader, PanelUsers::ReaderNumber{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(p.ask(c.request), c.answer);
}

// Cards have five bytes and keys six. A reader's answer has room for six in either case, which is
// why an empty reader returns six zeros. Refusals repeat the mode and number even when the sum or
// the code is wrong, and 130 covers an unknown mode, a wrong length and a number that is no
// installed reader.
INSTANTIATE_TEST_SUITE_P(
    Modes, PanelCardModeTest,
    ::testing::Values(
        CardModeCase{"annasCard", summed(0x81, kAdminCode, {'1', 1}),
                     cardAnswer({'1', 1, 0x00, 0x12, 0x34, 0x56, 0x78})},
        CardModeCase{"administratorsKey", summed(0x81, kServiceCode, {'3', 241}),
                     cardAnswer({'3', 241, 0x01, 0x9A, 0xBC, 0xDE, 0xF0, 0x11})},
        CardModeCase{"ownKey", summed(0x81, kAdminCode, {'3', 241}),
                     cardAnswer({'3', 241, 0x01, 0x9A, 0xBC, 0xDE, 0xF0, 0x11})},
        CardModeCase{"noCard", summed(0x81, kAdminCode, {'1', 2}), cardAnswer({'1', 2, 0, 0, 0, 0, 0})},
        CardModeCase{"emptyReader", summed(0x81, kAdminCode, {'5', kCardReader}),
                     cardAnswer({'5', 0, 0, 0, 0, 0, 0, 0})},
        CardModeCase{"keyAtTheReader", summed(0x81, kAdminCode, {'5', kKeyReader}),
                     cardAnswer({'5', 0, 1, 2, 3, 4, 5, 6})},
        CardModeCase{"prepareReader", summed(0x81, kAdminCode, {'6', kKeypadReader}),
                     cardResult('6', 193, 0)},
        CardModeCase{"writeCard", summed(0x81, kAdminCode, {'2', 2, 1, 2, 3, 4, 5}), cardResult('2', 2, 0)},
        CardModeCase{"writeKey", summed(0x81, kAdminCode, {'4', 2, 1, 2, 3, 4, 5, 7}), cardResult('4', 2, 0)},
        CardModeCase{"cardOfAnother", summed(0x81, kAdminCode, {'2', 2, 0x00, 0x12, 0x34, 0x56, 0x78}),
                     cardResult('2', 2, 4)},
        CardModeCase{"noSuchReader", summed(0x81, kAdminCode, {'5', 140}), cardResult('5', 140, 130)},
        CardModeCase{"zoneExpanderIsNoReader", summed(0x81, kAdminCode, {'6', 129}),
                     cardResult('6', 129, 130)},
        CardModeCase{"keypadNotInstalled", summed(0x81, kAdminCode, {'6', 196}), cardResult('6', 196, 130)},
        CardModeCase{"noSuchUser", summed(0x81, kAdminCode, {'1', 9}), cardResult('1', 9, 3)},
        CardModeCase{"withoutManageRight", summed(0x81, kAnnaCode, {'5', kCardReader}),
                     cardResult('5', 131, 2)},
        CardModeCase{"administratorAndService", summed(0x81, kAdminCode, {'2', 255, 1, 2, 3, 4, 5}),
                     cardResult('2', 255, 2)},
        CardModeCase{"unknownMode", summed(0x81, kAdminCode, {'7', 1}), cardResult('7', 1, 130)},
        CardModeCase{"shortWrite", summed(0x81, kAdminCode, {'2', 2, 1, 2, 3}), cardResult('2', 2, 130)},
        CardModeCase{"badSum",
                     LinkMessage::fromBytes(std::array<std::uint8_t, 8>{0x81, 0xEE, 0xEE, 0, 0, '5', 131, 0}),
                     cardResult('5', 131, 129)},
        CardModeCase{"wrongCode", summed(0x81, kUnknownCode, {'5', kCardReader}), cardResult('5', 131, 1)}),
    [](const ::testing::TestParamInfo<CardModeCase>& info) { return info.param.name; });

TEST(PanelCardTest, WrittenCardsShowInTheOwnershipAndDeletingClearsThem)
{
    Panel p;
    const auto ownership = [&p] { return p.ask(summed(0x81, kAdminCode, {'0'})); };
    LinkMessage before = ownership();
    // Mode '0' returns 30 bytes of user cards from byte 2, one byte of administrators' cards at
    // 32, 30 bytes of user keys from 33, one byte of administrators' keys at 63, and the sum at
    // 64.
    ASSERT_EQ(before.size(), 65u);
    EXPECT_TRUE(sumOk(before));
    EXPECT_EQ(before.byte(2), 0x01) << "Anna's card";
    EXPECT_EQ(before.byte(32), 0x00);
    EXPECT_EQ(before.byte(63), 0x01) << "the administrator's key";
    EXPECT_EQ(p.ask(summed(0x81, kPiotrCode, {'0'})), before) << "every operator sees the ownership";

    ASSERT_EQ(p.ask(summed(0x81, kAdminCode, {'4', 2, 0, 0, 0, 0, 0x1A, 0x2B})), cardResult('4', 2, 0));
    // User 2 is bit 1 of the first byte of the key set. The card set is separate, so writing a key
    // must not touch it.
    EXPECT_EQ(ownership().byte(33), 0x02) << "Piotr's key";
    EXPECT_EQ(cardBytesFrom(p.ask(summed(0x81, kAdminCode, {'3', 2})), 3),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0x1A, 0x2B}));

    // An all-zero number means no card, so writing zeros is how a card is removed.
    ASSERT_EQ(p.ask(summed(0x81, kAdminCode, {'2', 1, 0, 0, 0, 0, 0})), cardResult('2', 1, 0));
    EXPECT_EQ(ownership().byte(2), 0x00);
}

TEST(PanelCardTest, ConsolePresentsACardAtAReaderUntilItIsTakenAway)
{
    Panel p;
    PanelUsers& users = p.handler.users();
    using Outcome = PanelCommandResult::Outcome;
    // Passes the handler's own user list, so that a card presented on the console is seen by the
    // requests sent through p.
    const auto run = [&](const char16_t* line) { return applyPanelCommand(p.state, line, nullptr, &users); };
    const auto reader = [&p](std::uint8_t device) {
        // Offset 3 skips the command, the mode and the zero byte that stands in front of the
        // number.
        return cardBytesFrom(p.ask(summed(0x81, kAdminCode, {'5', device})), 3);
    };

    EXPECT_EQ(run(u"card 131 0012345678").outcome, Outcome::applied);
    // The ten digits make five bytes, and the sixth byte of the answer stays zero.
    EXPECT_EQ(reader(kCardReader), (std::vector<std::uint8_t>{0x00, 0x12, 0x34, 0x56, 0x78, 0x00}));
    EXPECT_EQ(reader(kCardReader), (std::vector<std::uint8_t>{0x00, 0x12, 0x34, 0x56, 0x78, 0x00}))
        << "still held";
    EXPECT_EQ(run(u"card 132 1A2B").outcome, Outcome::applied);
    // A short number is filled with zeros on the left: 1A2B becomes 00 00 00 00 1A 2B.
    EXPECT_EQ(reader(kKeyReader), (std::vector<std::uint8_t>{0, 0, 0, 0, 0x1A, 0x2B}));
    // The command word is accepted in capitals as well.
    EXPECT_EQ(run(u"CARD 194 ABCDEF0123").outcome, Outcome::applied);
    EXPECT_EQ(reader(194), (std::vector<std::uint8_t>{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x00}));
    EXPECT_EQ(run(u"card 131 none").outcome, Outcome::applied);
    EXPECT_EQ(reader(kCardReader), std::vector<std::uint8_t>(6, 0));

    // In turn: a number that is no reader, a missing card number, eleven digits where a card has
    // at most ten, a character that is not hexadecimal, a reader that is no number, and a reader
    // that is not installed, refused even for "none".
    for (const char16_t* refused : {u"card 129 12", u"card 131", u"card 131 123456789AB", u"card 132 12G4",
                                    u"card x 12", u"card 200 none"}) {
        const PanelCommandResult r = run(refused);
        EXPECT_EQ(r.outcome, Outcome::error) << QString::fromUtf16(refused).toStdString();
        EXPECT_FALSE(r.text.isEmpty());
    }
    EXPECT_EQ(reader(kKeyReader), (std::vector<std::uint8_t>{0, 0, 0, 0, 0x1A, 0x2B}))
        << "refusals change nothing";
    // Without the last argument the command has no user list to put the card in, so even a
    // well-formed line must end in an error.
    EXPECT_EQ(applyPanelCommand(p.state, u"card 131 12").outcome, Outcome::error)
        << "a console without readers";
    EXPECT_TRUE(panelCommandHelp().contains(QStringLiteral("card R NUMBER")));
}
