// The card and key request of every mode, byte for byte, and the reception of its answers.
#include "UserFixture.h"

#include "CardOwnership.h"
#include "CardProtocol.h"
#include "TimerService.h"

#include <string>

namespace tolvex {
namespace {

using test::Bytes;
using test::withSum;

// The operator "1234" of the fixture: its packed, complemented code.
constexpr std::uint8_t kC0 = 0xED;
// "1234" packs into 0x12 and 0x34; with their bits turned over these are 0xED and 0xCB.
constexpr std::uint8_t kC1 = 0xCB;

// Records what the card protocol reports, so that a test can feed it an answer and then look at
// the lists. Sent messages and time-outs are kept by the fixture's link.
class CardProtocolTest : public test::UserFixture
{
protected:
    CardProtocolTest()
    {
        // The user protocol hands card answers on to the attached cards; the ownership test with
        // the wrong sum depends on it.
        cards.attach(protocol);
        QObject::connect(&cards, &CardProtocol::errorBox,
                         [this](const QString& t) { boxes << "error " + t; });
        QObject::connect(&cards, &CardProtocol::informationBox,
                         [this](const QString& t) { boxes << "info " + t; });
        QObject::connect(&cards, &CardProtocol::readerAnswered,
                         [this](const ReaderNumber& n) { readings.push_back(n); });
        // Kept as text: the mode as its character, number and result in decimal. Result 0x82 for
        // number 5 in mode '2' reads "2 5 130".
        QObject::connect(&cards, &CardProtocol::resultAnswered, [this](int mode, int number, int result) {
            results << QStringLiteral("%1 %2 %3").arg(QChar(char16_t(mode))).arg(number).arg(result);
        });
    }

    VirtualTimerService timers; // starts at 09:05:00
    // Takes the timers by reference at construction, so they have to be declared above it.
    CardProtocol cards{users, link, log, timers};
    QStringList boxes;
    std::vector<ReaderNumber> readings;
    QStringList results;
};

// One call of UsersProxDev and the message it must send. `value` is a user, an administrator or a
// reader, depending on the mode, and `number` stays empty where the request carries no card or
// key.
struct RequestCase
{
    std::string name;
    std::uint8_t mode;
    int value;
    Bytes number;
    Bytes expected; // without the sum
};

class CardRequestTest : public CardProtocolTest, public ::testing::WithParamInterface<RequestCase>
{
};

// Sends one request and compares the whole message with its sum. The call also has to start the
// link's timer and write two log lines.
TEST_P(CardRequestTest, RequestCarriesTheOperatorModeNumbersAndSum)
{
    const RequestCase& c = GetParam();
    ASSERT_TRUE(cards.UsersProxDev(c.mode, c.value, c.number));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(test::bytesOf(link.sent[0]), test::bytesOf(withSum(c.expected)));
    EXPECT_TRUE(link.timerRunning);
    // No activity code: a missing answer is the card window's to repeat.
    EXPECT_EQ(link.state, LinkState::Success);
    // The log shows the mode as a character and in hex. The hex code of an ASCII digit is a 3
    // followed by that digit, so "(3%1)" gives "(35)" for mode '5'.
    const QString m = QChar(char16_t(c.mode));
    const QStringList lines = log.lines();
    // Only the last two lines are compared, so lines logged earlier do no harm.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("UsersProxDev ? ") + m);
    EXPECT_EQ(lines.back(), QStringLiteral("09:05:00 UsersProxDev ? mode %1 (3%1) step=0").arg(m));
}

// A request is 0x81, the two code bytes, two zeros and the mode, then the value and the number
// where the mode has them. Mode '0' leaves the value out: the 1 passed in does not appear in its
// message. Card numbers have five bytes and key numbers six. Deleting has no mode of its own; it
// is a write of a number of zeros.
INSTANTIATE_TEST_SUITE_P(
    Modes, CardRequestTest,
    ::testing::Values(
        RequestCase{"ownership", '0', 1, {}, {0x81, kC0, kC1, 0, 0, '0'}},
        RequestCase{"readCard", '1', 5, {}, {0x81, kC0, kC1, 0, 0, '1', 5}},
        RequestCase{"writeCard",
                    '2',
                    5,
                    {0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                    {0x81, kC0, kC1, 0, 0, '2', 5, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        RequestCase{"deleteCard", '2', 241, {0, 0, 0, 0, 0}, {0x81, kC0, kC1, 0, 0, '2', 241, 0, 0, 0, 0, 0}},
        RequestCase{"readKey", '3', 7, {}, {0x81, kC0, kC1, 0, 0, '3', 7}},
        RequestCase{"writeKey",
                    '4',
                    7,
                    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
                    {0x81, kC0, kC1, 0, 0, '4', 7, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        RequestCase{"readerNumber", '5', 162, {}, {0x81, kC0, kC1, 0, 0, '5', 162}},
        RequestCase{"readerArm", '6', 193, {}, {0x81, kC0, kC1, 0, 0, '6', 193}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// The ownership request is also built by a free function for the reading of the users. Both ways
// must give the same bytes, or the panel would be asked two different things.
TEST_F(CardProtocolTest, OwnershipRequestOfTheReadingIsModeZero)
{
    EXPECT_EQ(test::bytesOf(cardOwnershipRequest(users.operatorCode())),
              test::bytesOf(withSum({0x81, kC0, kC1, 0, 0, '0'})));
}

// The box names the refused mode as a character and in hex: '7' is 37 and 'A' is 41.
TEST_F(CardProtocolTest, UnknownModeShowsTheErrorAndSendsNothing)
{
    EXPECT_FALSE(cards.UsersProxDev('7', 1));
    EXPECT_FALSE(cards.UsersProxDev('A', 1));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("error UsersProxDev - błędny tryb: 7 (37)"),
                                  QStringLiteral("error UsersProxDev - błędny tryb: A (41)")}));
}

// When the link does not take the message the call returns false and the timer stays off, so
// nothing waits for an answer to a request that never left.
TEST_F(CardProtocolTest, NothingIsSentWithoutALink)
{
    link.acceptSends = false;
    EXPECT_FALSE(cards.UsersProxDev('5', 129));
    EXPECT_FALSE(link.timerRunning);
}

TEST_F(CardProtocolTest, NumberAnswersFillTheUsersCardAndKey)
{
    // Set to values the answer has to change; otherwise the checks for Success and the stopped
    // timer would prove nothing.
    link.state = LinkState::BlockRead;
    link.timerRunning = true;
    cards.RxUsersProxDev(withSum({'d', '1', 3, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(users.record(3)->cardCode, (std::array<std::uint8_t, 5>{0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(link.state, LinkState::Success);
    EXPECT_FALSE(link.timerRunning);
    EXPECT_EQ(log.lastLine(), QStringLiteral("09:05:00 RxUsersProxDev mode 1 (31) step=0"));

    // A key answer carries six bytes after the number, a card answer five. 248 is an
    // administrator, so his record is filled like a user's.
    cards.RxUsersProxDev(withSum({'d', '3', 248, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(users.record(248)->dallasCode, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));

    // Numbers outside users and administrators have no record to fill.
    cards.RxUsersProxDev(withSum({'d', '1', 252, 9, 9, 9, 9, 9}));
    EXPECT_EQ(users.record(252)->cardCode, (std::array<std::uint8_t, 5>{}));
}

TEST_F(CardProtocolTest, ReaderAndResultAnswersArePassedOn)
{
    // The six bytes after the third one are the number read, handed on unchanged.
    cards.RxUsersProxDev(withSum({'d', '5', 0, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00}));
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0], (ReaderNumber{0x00, 0x12, 0x34, 0x56, 0x78, 0x00}));

    // Each result is passed on through resultAnswered, but only one other than 0 opens a box. The
    // box shows the code in hex, 82, and the recorded result shows the same value in decimal, 130.
    cards.RxUsersProxDev(withSum({'d', '?', '6', 193, 0}));
    EXPECT_TRUE(boxes.isEmpty()) << "a result 0 is no news for the operator";
    cards.RxUsersProxDev(withSum({'d', '?', '2', 5, 0x82}));
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("info Rezultat UsersProxDev - polecenie: 2 nr u/exp: 5 kod: 82")});
    EXPECT_EQ(results, (QStringList{QStringLiteral("6 193 0"), QStringLiteral("2 5 130")}));
}

struct BadAnswerCase
{
    std::string name;
    Bytes message;
    bool badSum; // a wrong sum is a time-out; anything else is dropped quietly
};

// An ownership answer has 64 bytes and its sum, 65 in all. The last byte stays 0, which is not the
// right sum for this content.
Bytes ownershipWithWrongSum()
{
    Bytes m(65, 0);
    m[0] = 'd';
    m[1] = '0';
    return m;
}

class CardBadAnswerTest : public CardProtocolTest, public ::testing::WithParamInterface<BadAnswerCase>
{
};

// Neither kind of bad answer may reach a record or a signal. They differ in the link: a wrong sum
// is counted as one time-out and logged, while a short message or an unknown mode leaves no trace
// there.
TEST_P(CardBadAnswerTest, NothingIsTaken)
{
    const BadAnswerCase& c = GetParam();
    cards.RxUsersProxDev(LinkMessage::fromBytes(c.message));
    EXPECT_TRUE(readings.empty());
    EXPECT_TRUE(results.isEmpty());
    // Record 3 is looked at because the card and key rows name user 3.
    EXPECT_EQ(users.record(3)->cardCode, (std::array<std::uint8_t, 5>{}));
    EXPECT_EQ(link.timeOuts, c.badSum ? 1 : 0);
    EXPECT_EQ(log.lastLine().endsWith(QStringLiteral(" RxUsersProxDev Bad CRC")), c.badSum);
}

// A complete card answer has nine bytes with its sum and a complete result six. The short rows
// stop at five and three, before any sum could be checked.
INSTANTIATE_TEST_SUITE_P(
    Answers, CardBadAnswerTest,
    ::testing::Values(BadAnswerCase{"cardBadSum", {'d', '1', 3, 1, 2, 3, 4, 5, 0x00}, true},
                      BadAnswerCase{"keyBadSum", {'d', '3', 3, 1, 2, 3, 4, 5, 6, 0x00}, true},
                      BadAnswerCase{"readerBadSum", {'d', '5', 0, 1, 2, 3, 4, 5, 6, 0x00}, true},
                      BadAnswerCase{"resultBadSum", {'d', '?', '2', 3, 0, 0x00}, true},
                      BadAnswerCase{"ownershipBadSum", ownershipWithWrongSum(), true},
                      BadAnswerCase{"cardShort", {'d', '1', 3, 1, 2}, false},
                      BadAnswerCase{"resultShort", {'d', '?', '2'}, false},
                      BadAnswerCase{"otherMode", {'d', '7', 3, 1, 2, 3, 4, 5, 6, 0x94}, false}),
    [](const ::testing::TestParamInfo<BadAnswerCase>& info) { return info.param.name; });

TEST_F(CardProtocolTest, OwnershipAnswerThroughTheUserProtocol)
{
    // Bytes 2 and 33: users 1 and 3 own cards, user 3 a key; byte 32: administrator 242's card.
    Bytes answer(64, 0);
    // Each bit is one person, the lowest bit first. In byte 2, 0x05 has bits 0 and 2 set, which
    // are users 1 and 3. In byte 32, 0x02 is bit 1, administrator 242, as bit 0 is 241. The keys
    // begin again with user 1 in byte 33, where 0x04 is bit 2, user 3.
    answer[0] = 'd';
    answer[1] = '0';
    answer[2] = 0x05;
    answer[32] = 0x02;
    answer[33] = 0x04;
    users.record(2)->hasCard = true; // owned before, not any more
    protocol.RxUser(withSum(answer), 64);
    EXPECT_TRUE(users.record(1)->hasCard);
    EXPECT_FALSE(users.record(1)->hasDallas);
    EXPECT_FALSE(users.record(2)->hasCard);
    EXPECT_TRUE(users.record(3)->hasCard);
    EXPECT_TRUE(users.record(3)->hasDallas);
    EXPECT_TRUE(users.record(242)->hasCard);
    EXPECT_TRUE(protocol.ownershipRead());

    // The same answer with a wrong sum reaches the cards, which treat it as a time-out.
    answer.push_back(0);
    // The added zero stands in the place of the sum, so the message has its full length and fails
    // on the sum alone.
    protocol.RxUser(LinkMessage::fromBytes(answer), 64);
    EXPECT_EQ(link.timeOuts, 1);
}

// The same answer without the user protocol in front: the cards must decode it themselves and
// report it once.
TEST_F(CardProtocolTest, OwnershipAnswerGivenToTheCardsDirectly)
{
    Bytes answer(64, 0);
    answer[0] = 'd';
    answer[1] = '0';
    answer[2] = 0x05;
    answer[33] = 0x04;
    int answered = 0;
    QObject::connect(&cards, &CardProtocol::ownershipAnswered, [&answered] { ++answered; });
    cards.RxUsersProxDev(withSum(answer));
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(users.record(1)->hasCard && users.record(3)->hasCard && users.record(3)->hasDallas);
    EXPECT_FALSE(users.record(1)->hasDallas);
}

} // namespace
} // namespace tolvex
