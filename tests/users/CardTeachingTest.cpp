// Teaching and deleting cards and keys: the step machine in virtual time against a recording
// link, the reader list, the typed numbers and the stepping between users.
#include "CardTeaching.h"

#include "UserFixture.h"

#include <string>
#include <vector>

namespace tolvex {
namespace {

using test::Bytes;
using test::withSum;

constexpr int kUser = 5;
// Device numbers of modules are the bus address plus 129, so 33 gives 162.
constexpr int kReader = 162; // the module at bus address 33
constexpr ReaderNumber kCard{0x00, 0x12, 0x34, 0x56, 0x78, 0x00};
// Differs from kCard by one bit in the fifth byte, the last one that a card number keeps, so a
// comparison that stops early would miss it.
constexpr ReaderNumber kOtherCard{0x00, 0x12, 0x34, 0x56, 0x79, 0x00};
// Six zeros are what a reader answers when nothing is held to it.
constexpr ReaderNumber kNone{};

// Holds the step machine, the real protocol below it and a link that only records. The hooks take
// the place of the window: what the machine shows goes into the members, and what it asks for is
// read from them. A test plays the operator by calling `teaching`, the panel by readerSays() and
// resultSays(), and time by ticks().
class CardTeachingFixture : public ::testing::Test
{
protected:
    CardTeachingFixture()
    {
        // The operator's code goes into every request, so a logged-in user with a code is needed.
        // "1234" appears in the messages as 0xED, 0xCB.
        users.setLoggedInUser(7);
        users.record(7)->code = encodeUserCode(u"1234");
        CardTeaching::Hooks h;
        h.displayedUser = [this] { return displayed; };
        h.readerDevice = [] { return kReader; };
        h.message = [this](const QString& t) { message = t; };
        h.codeText = [this](const QString& t) { code = t; };
        h.codeColour = [this](CardTeaching::CodeColour c) { colour = c; };
        h.controls = [this](bool idle, bool removable) {
            controlsIdle = idle;
            removeEnabled = removable;
        };
        h.beep = [this] { ++beeps; };
        h.warning = [this](const QString& t) { boxes << "warning " + t; };
        h.error = [this](const QString& t) { boxes << "error " + t; };
        h.redrawTree = [this] { ++redraws; };
        // While this is ticked add() does not ask for the password. It starts as true, so only the
        // password tests, which clear it, meet the question.
        h.rememberTicked = [this] { return remember; };
        h.clearRemember = [this] { remember = false; };
        h.askPassword = [this] { return typedPassword; };
        teaching.setHooks(h);
        QObject::connect(&protocol, &CardProtocol::informationBox,
                         [this](const QString& t) { boxes << "info " + t; });
    }

    // What the panel says: fed through the protocol as the link would deliver it.
    void readerSays(const ReaderNumber& n)
    {
        // The number read follows the third byte; all six bytes are sent for a card too.
        Bytes m{'d', '5', 0};
        m.insert(m.end(), n.begin(), n.end());
        protocol.RxUsersProxDev(withSum(m));
    }
    void resultSays(std::uint8_t mode, std::uint8_t result)
    {
        // The number is kUser in mode '6' as well, although that request names a reader. The
        // machine moves on all the same, so the steps do not depend on this number.
        protocol.RxUsersProxDev(withSum({'d', '?', mode, std::uint8_t(kUser), result}));
    }
    // Ends a reader pause without letting a tick run that is not passed over.
    void settle()
    {
        // Outside a pause nothing is advanced, so calling it after any input cannot use up a
        // step's wait.
        if (teaching.pausing()) timers.advanceBy(CardTeaching::kReaderPauseMs);
    }
    void ticks(int n) { timers.advanceBy(n * CardTeaching::kTickMs); }

    // The window open for cards for a few seconds, then the machine brought to `step` by the
    // way the operator and the panel would bring it there.
    void driveTo(int step)
    {
        // The cases build on each other: step 31 first drives to 21, which first drives to 11.
        // Each level opens the window and lets three ticks pass before add() is reached at the
        // innermost one, so the reopening falls before the teaching has started and disturbs no
        // step.
        teaching.open(kProximityCards);
        ticks(3);
        switch (step) {
        case 0:
            break;
        case 11:
            ASSERT_TRUE(teaching.add(true));
            break;
        case 21:
            driveTo(11);
            resultSays('6', 0);
            break;
        case 31:
            driveTo(21);
            // The reading leads to step 30, the tick sends the preparation and begins the reader
            // pause, and settle() ends the pause with the machine waiting in 31.
            readerSays(kCard);
            ticks(1);
            settle();
            break;
        case 41:
            driveTo(31);
            resultSays('6', 0);
            settle();
            break;
        case 51:
            driveTo(41);
            readerSays(kNone);
            break;
        case 121:
            // A typed number needs no reader, so the machine goes straight to the write and its
            // wait.
            ASSERT_TRUE(teaching.add(false, u"1A2B"));
            break;
        case 151:
            // Gives the user a card first, so that there is something to delete.
            users.record(kUser)->hasCard = true;
            ASSERT_TRUE(teaching.remove());
            break;
        default:
            FAIL() << "no way to step " << step;
        }
        // Stops a drive that ended elsewhere. A fatal failure here leaves only this function, not
        // the test that called it.
        ASSERT_EQ(teaching.step(), step);
    }

    // Byte 5 is the mode, after 0x81, two code bytes and two zeros. 0 means that nothing has been
    // sent yet.
    std::uint8_t lastMode() const { return link.sent.empty() ? 0 : link.sent.back().byte(5); }

    SystemModel model;
    UserTable users;
    test::FakeCommandLink link;
    DiagnosticsLog log;
    VirtualTimerService timers;
    CardProtocol protocol{users, link, log, timers};
    // Built from the protocol, the users and the timers, so it has to be declared after them.
    CardTeaching teaching{protocol, users, timers};
    int displayed = kUser;
    QString message;
    QString code;
    CardTeaching::CodeColour colour = CardTeaching::CodeColour::Grey;
    bool controlsIdle = false;
    bool removeEnabled = false;
    int beeps = 0;
    int redraws = 0;
    QStringList boxes;
    bool remember = true;
    // No value means that the operator cancelled the question, which is different from a wrong
    // password.
    std::optional<QString> typedPassword;
};

// ---- the steps: one answer or some ticks in a step, and where the machine goes ----

struct StepCase
{
    std::string name;
    int from;
    enum Input
    {
        Reader,
        Result0,
        Refused,
        Ticks,
    } input;
    ReaderNumber number{};
    int tickCount = 0;
    int to = 0;
    std::uint8_t lastSentMode = 0; // 0: whatever was sent before
};

class CardStepTest : public CardTeachingFixture, public ::testing::WithParamInterface<StepCase>
{
};

// Drives the machine to a step, gives it one input and checks the new step and what was sent on
// the way.
TEST_P(CardStepTest, AnswerMovesTheStep)
{
    const StepCase& c = GetParam();
    driveTo(c.from);
    // Counted after driveTo(), whose own requests must not be taken for an effect of the input.
    const std::size_t sentBefore = link.sent.size();
    switch (c.input) {
    case StepCase::Reader:
        readerSays(c.number);
        break;
    case StepCase::Result0:
        // The result names mode '6' even where a write or a delete is waiting. Those rows still
        // finish, so the machine goes by its own step and not by the mode in the result.
        resultSays('6', 0);
        break;
    case StepCase::Refused:
        resultSays('6', 2);
        break;
    case StepCase::Ticks:
        ticks(c.tickCount);
        break;
    }
    // Some inputs begin a reader pause, and the step is only final when it has ended.
    settle();
    EXPECT_EQ(teaching.step(), c.to);
    // A mode of 0 in the table means that the input must send nothing at all.
    if (c.lastSentMode != 0) {
        ASSERT_GT(link.sent.size(), sentBefore);
        EXPECT_EQ(lastMode(), c.lastSentMode);
    } else {
        EXPECT_EQ(link.sent.size(), sentBefore) << "nothing sent";
    }
}

// Steps ending in 0 are about to send and those ending in 1 wait for the answer; 0 itself is idle.
// A wait that runs out falls back to a sending step, and the next tick sends again: from 11, three
// ticks give 10 and the fourth gives 11 with a new '6'. Step 41 is the exception in where it
// lands: it goes back to 30, so the reader is prepared again before it is asked whether it is
// empty. A refusal leaves the step as it is.
INSTANTIATE_TEST_SUITE_P(
    Steps, CardStepTest,
    ::testing::Values(
        StepCase{"armedGoesToReading", 11, StepCase::Result0, {}, 0, 21, '5'},
        StepCase{"armRefusedWaits", 11, StepCase::Refused, {}, 0, 11, 0},
        StepCase{"armUnansweredFallsBack", 11, StepCase::Ticks, {}, 3, 10, 0},
        StepCase{"armUnansweredIsSentAgain", 11, StepCase::Ticks, {}, 4, 11, '6'},
        StepCase{"emptyReaderIsAskedAgain", 21, StepCase::Reader, kNone, 0, 21, '5'},
        StepCase{"firstReading", 21, StepCase::Reader, kCard, 0, 30, 0},
        StepCase{"firstReadingUnanswered", 21, StepCase::Ticks, {}, 3, 20, 0},
        StepCase{"resultMovesAnyWaitForward", 21, StepCase::Result0, {}, 0, 31, '6'},
        StepCase{"preparedForTheEmptyCheck", 31, StepCase::Result0, {}, 0, 41, '5'},
        StepCase{"preparationUnanswered", 31, StepCase::Ticks, {}, 3, 30, 0},
        StepCase{"cardStillHeld", 41, StepCase::Reader, kCard, 0, 31, '6'},
        StepCase{"readerEmptiedAsksForTheSecondReading", 41, StepCase::Reader, kNone, 0, 51, '5'},
        StepCase{"emptyCheckUnansweredStartsWithThePreparation", 41, StepCase::Ticks, {}, 3, 30, 0},
        StepCase{"secondReadingMatches", 51, StepCase::Reader, kCard, 0, 120, 0},
        StepCase{"secondReadingDiffersStartsOver", 51, StepCase::Reader, kOtherCard, 0, 11, '6'},
        StepCase{"secondReadingEmptyAsksAgain", 51, StepCase::Reader, kNone, 0, 51, '5'},
        StepCase{"secondReadingUnanswered", 51, StepCase::Ticks, {}, 3, 50, 0},
        StepCase{"writeDone", 121, StepCase::Result0, {}, 0, 0, 0},
        StepCase{"writeRefusedWaits", 121, StepCase::Refused, {}, 0, 121, 0},
        // After an idle window the wait ticks are already over: the next tick writes again.
        StepCase{"writeUnansweredFallsBackAtOnce", 121, StepCase::Ticks, {}, 1, 120, 0},
        StepCase{"writeRepeatedEverySecond", 121, StepCase::Ticks, {}, 2, 121, '2'},
        StepCase{"deleteDone", 151, StepCase::Result0, {}, 0, 0, 0},
        StepCase{"deleteUnansweredFallsBack", 151, StepCase::Ticks, {}, 1, 150, 0},
        StepCase{"idleIgnoresResults", 0, StepCase::Result0, {}, 0, 0, 0},
        StepCase{"idleIgnoresReaders", 0, StepCase::Reader, kCard, 0, 0, 0},
        StepCase{"idleTicksSendNothing", 0, StepCase::Ticks, {}, 5, 0, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// ---- whole sequences ----

TEST_F(CardTeachingFixture, TeachingFromAReaderWritesTheNumberReadTwice)
{
    // The whole way of a card: arm the reader, read it, see the reader empty, read it again,
    // write. The empty reading in between makes sure that the card was really held up twice and
    // not just left lying on the reader.
    driveTo(0);
    EXPECT_TRUE(controlsIdle);
    EXPECT_FALSE(removeEnabled);
    ASSERT_TRUE(teaching.add(true));
    EXPECT_EQ(message, QStringLiteral("Czekaj..."));
    EXPECT_EQ(test::bytesOf(link.sent.back()),
              test::bytesOf(withSum({0x81, 0xED, 0xCB, 0, 0, '6', kReader})));
    resultSays('6', 0);
    EXPECT_EQ(message, QStringLiteral("Wcztaj kartę w wybranym czytniku"));
    readerSays(kCard);
    // Only the five bytes of a card are shown, ten digits of the six bytes read.
    EXPECT_EQ(code, QStringLiteral("0012345678"));
    EXPECT_EQ(colour, CardTeaching::CodeColour::Grey);
    EXPECT_EQ(beeps, 1);
    // The tick carries out step 30: it prepares the reader for the empty check and begins the
    // pause, and by then the controls are disabled.
    ticks(1);
    EXPECT_FALSE(controlsIdle) << "everything but closing is disabled while teaching";
    EXPECT_EQ(message, QStringLiteral("Czekaj..."));
    settle();
    resultSays('6', 0);
    // Four dots here and three above: the two waiting texts differ, so this shows that the machine
    // has moved on.
    EXPECT_EQ(message, QStringLiteral("Czekaj...."));
    settle();
    // In this step an empty reader is the awaited answer, with a beep and a new message. While
    // waiting for the first reading it would only have caused another request.
    readerSays(kNone);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(message, QStringLiteral("Wcztaj jeszcze raz"));
    // The second reading equals the first, so the number is accepted. Nothing is written yet; the
    // write goes out with the next tick.
    readerSays(kCard);
    EXPECT_EQ(colour, CardTeaching::CodeColour::Blue);
    EXPECT_EQ(teaching.step(), CardTeaching::Write);
    ticks(1);
    EXPECT_EQ(message, QStringLiteral("Zapis do centrali...."));
    // The sixth byte of the reading is left out, as a card is written with five.
    EXPECT_EQ(test::bytesOf(link.sent.back()),
              test::bytesOf(withSum({0x81, 0xED, 0xCB, 0, 0, '2', kUser, 0x00, 0x12, 0x34, 0x56, 0x78})));
    resultSays('2', 0);
    EXPECT_EQ(message, QStringLiteral("Karta zapisana."));
    EXPECT_TRUE(users.record(kUser)->hasCard);
    EXPECT_EQ(redraws, 1);
    // One more tick brings the controls back. The delete control is now enabled because the user
    // owns a card.
    ticks(1);
    EXPECT_TRUE(controlsIdle);
    EXPECT_TRUE(removeEnabled);
}

TEST_F(CardTeachingFixture, TwoDifferentReadingsWarnAndStartOver)
{
    driveTo(51);
    readerSays(kOtherCard);
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "warning Kod niezgodny z wcześniej wczytanym!!!\nWczytaj jeszce raz.")});
    // The differing number stays on display, while the buffer is emptied. The next number is
    // therefore a first reading again and is not compared with either of the two.
    EXPECT_EQ(code, QStringLiteral("0012345679"));
    EXPECT_EQ(teaching.codeBuffer(), ReaderNumber{});
    EXPECT_EQ(teaching.step(), CardTeaching::WaitArmFirst);
    EXPECT_EQ(lastMode(), '6');
}

TEST_F(CardTeachingFixture, AnswerDuringTheReaderPauseIsTakenWhenItEnds)
{
    driveTo(21);
    readerSays(kCard);
    ticks(1); // step 30: prepares the reader, then gives it a second
    ASSERT_TRUE(teaching.pausing());
    // A result that arrives in the pause is held back: the step stays 31 and nothing is sent. When
    // the pause ends it is used, the machine goes to 41 and the reader is asked with mode '5'.
    // Acting at once would cut short the time the reader is given.
    const std::size_t sent = link.sent.size();
    resultSays('6', 0);
    EXPECT_EQ(teaching.step(), CardTeaching::WaitArmEmpty);
    EXPECT_EQ(link.sent.size(), sent);
    timers.advanceBy(CardTeaching::kReaderPauseMs);
    EXPECT_EQ(teaching.step(), CardTeaching::WaitEmpty);
    EXPECT_EQ(lastMode(), '5');
}

// What the operator types for a card or a key, and the number bytes that must be sent for it.
struct TypedCase
{
    std::string name;
    int kind;
    const char16_t* typed;
    Bytes sentNumber; // empty: refused
};

class TypedNumberTest : public CardTeachingFixture, public ::testing::WithParamInterface<TypedCase>
{
};

// A refused number must leave no trace but the error box: no step and no message. An accepted one
// is written at once, as nothing has to be read first.
TEST_P(TypedNumberTest, TypedNumberIsPaddedOnTheLeftAndWritten)
{
    const TypedCase& c = GetParam();
    teaching.open(c.kind);
    ticks(3);
    const bool started = teaching.add(false, c.typed);
    if (c.sentNumber.empty()) {
        EXPECT_FALSE(started);
        EXPECT_EQ(teaching.step(), 0);
        EXPECT_TRUE(link.sent.empty());
        EXPECT_EQ(boxes, QStringList{QStringLiteral("error Brak kodu karty/pastylki")});
        return;
    }
    ASSERT_EQ(link.sent.size(), 1u);
    // Cards are written with mode '2' and five bytes, keys with mode '4' and six.
    Bytes expected{0x81, 0xED, 0xCB, 0, 0, std::uint8_t(c.kind == kProximityCards ? '2' : '4'), kUser};
    expected.insert(expected.end(), c.sentNumber.begin(), c.sentNumber.end());
    EXPECT_EQ(test::bytesOf(link.sent[0]), test::bytesOf(withSum(expected)));
    resultSays('2', 0);
    EXPECT_EQ(message, c.kind == kProximityCards ? QStringLiteral("Karta zapisana.")
                                                 : QStringLiteral("Pastylka zapisana."));
    const UserRecord& r = *users.record(kUser);
    // Only the flag of the kind that was taught may change; the other one stays false.
    EXPECT_EQ(c.kind == kProximityCards ? r.hasCard : r.hasDallas, true);
    EXPECT_EQ(c.kind == kProximityCards ? r.hasDallas : r.hasCard, false);
}

// A card takes ten hex digits and a key twelve, and shorter input is filled with zeros in front.
// "abc" becomes 0000000ABC, so an odd count of digits splits into 0x0A and 0xBC. Eleven digits are
// too many for a card. Zeros alone are refused like an empty text: a write of zeros is the request
// that deletes.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TypedNumberTest,
    ::testing::Values(TypedCase{"shortCard", kProximityCards, u"1A2B", {0x00, 0x00, 0x00, 0x1A, 0x2B}},
                      TypedCase{"fullCard", kProximityCards, u"FFEEDDCCBB", {0xFF, 0xEE, 0xDD, 0xCC, 0xBB}},
                      TypedCase{"oddDigits", kProximityCards, u"abc", {0x00, 0x00, 0x00, 0x0A, 0xBC}},
                      TypedCase{"shortKey", kDallasKeys, u"1A2B", {0x00, 0x00, 0x00, 0x00, 0x1A, 0x2B}},
                      TypedCase{
                          "fullKey", kDallasKeys, u"0102030405FF", {0x01, 0x02, 0x03, 0x04, 0x05, 0xFF}},
                      TypedCase{"zeros", kProximityCards, u"0000", {}},
                      TypedCase{"empty", kDallasKeys, u"", {}},
                      TypedCase{"tooLongForACard", kProximityCards, u"0102030405F", {}},
                      TypedCase{"notHex", kProximityCards, u"12G4", {}}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST_F(CardTeachingFixture, DeletingSendsTheZeroNumberAndClearsTheOwnership)
{
    // Set before the window opens; with it the delete control becomes enabled.
    users.record(kUser)->hasDallas = true;
    teaching.open(kDallasKeys);
    ticks(3);
    EXPECT_TRUE(removeEnabled);
    ASSERT_TRUE(teaching.remove());
    EXPECT_EQ(message, QStringLiteral("Kasowanie pastylki...."));
    // The request is an ordinary key write, mode '4' for the same user, with six zeros as the
    // number.
    EXPECT_EQ(test::bytesOf(link.sent.back()),
              test::bytesOf(withSum({0x81, 0xED, 0xCB, 0, 0, '4', kUser, 0, 0, 0, 0, 0, 0})));
    resultSays('4', 0);
    EXPECT_EQ(message, QStringLiteral("Skasowane."));
    EXPECT_FALSE(users.record(kUser)->hasDallas);
    EXPECT_EQ(redraws, 1);
}

TEST_F(CardTeachingFixture, ClosingDuringTheWriteLeavesTheOwnershipAsItWas)
{
    driveTo(121);
    teaching.close();
    EXPECT_EQ(teaching.step(), 0);
    // The panel's answer comes after the window was closed. In the idle step it is ignored, so the
    // user is not marked as an owner, and the ticks after it send nothing more.
    resultSays('2', 0);
    ticks(5);
    EXPECT_FALSE(users.record(kUser)->hasCard);
    EXPECT_EQ(link.sent.size(), 1u) << "the write is not repeated";
}

TEST_F(CardTeachingFixture, AnotherUserOnDisplayAbandonsTheTeaching)
{
    driveTo(51);
    // The new user has to be on display before userChanged() is called, because the machine asks
    // for him through the hook.
    displayed = 6;
    teaching.userChanged();
    EXPECT_EQ(teaching.step(), 0);
    // A matching second reading would have led to the write. It must now count neither for the old
    // user nor for the new one.
    readerSays(kCard);
    ticks(3);
    EXPECT_EQ(teaching.step(), 0);
    EXPECT_FALSE(users.record(kUser)->hasCard || users.record(6)->hasCard);
}

TEST_F(CardTeachingFixture, RefusedResultIsShownAndTheRequestRepeated)
{
    driveTo(121);
    // The box comes from the protocol, which reports each result other than 0. The machine itself
    // keeps waiting as if no answer had come.
    resultSays('2', 2);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("info Rezultat UsersProxDev - polecenie: 2 nr u/exp: 5 kod: 02")});
    // The first tick falls back to step 120 and the second sends the write again and waits in 121.
    ticks(2);
    EXPECT_EQ(teaching.step(), CardTeaching::WaitWrite);
    EXPECT_EQ(lastMode(), '2');
    EXPECT_GE(link.sent.size(), 2u);
}

// What is typed when the password is asked for, whether the teaching then starts, and whether an
// error is shown.
struct PasswordCase
{
    std::string name;
    std::optional<QString> typed;
    bool started;
    bool errorShown;
};

class CardPasswordTest : public CardTeachingFixture, public ::testing::WithParamInterface<PasswordCase>
{
};

TEST_P(CardPasswordTest, OperatorConfirmsWithHisOwnPassword)
{
    const PasswordCase& c = GetParam();
    // Without this the question would be skipped and each row would start.
    remember = false;
    typedPassword = c.typed;
    teaching.open(kProximityCards);
    // Only the code of the logged-in user, "1234", starts the teaching. A wrong one shows the
    // error, and a cancelled question ends without any box; in both cases nothing reaches the
    // link.
    EXPECT_EQ(teaching.add(true), c.started);
    EXPECT_EQ(link.sent.empty(), !c.started);
    if (c.errorShown) {
        EXPECT_EQ(boxes,
                  QStringList{QStringLiteral("error Złe hasło dostępu do centrali.\nZapisu może dokonać "
                                             "tylko użytkownik, który uruchomił program.")});
    } else {
        EXPECT_TRUE(boxes.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, CardPasswordTest,
                         ::testing::Values(PasswordCase{"own", QStringLiteral("1234"), true, false},
                                           PasswordCase{"wrong", QStringLiteral("4321"), false, true},
                                           PasswordCase{"cancelled", std::nullopt, false, false}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) { return info.param.name; });

// ---- readers, user stepping ----

TEST(CardReadersTest, ModulesOfTheKindAndTheKeypadsOfTheAreas)
{
    SystemModel model;
    model.selectPanelType(kAltrina128);
    const PanelLayout& l = model.layout();
    // Entry 33 is shown as 2:1, because each bus has 32 addresses and 33 is 32 + 1. Its device
    // number is 33 + 129 = 162.
    model.image()[l.expanderTypes + 33] = SystemModel::kCardReaderModule;
    model.writeText(l.expanderNames + 33 * 16, 16, u"Czytnik wejście");
    // Bit 0 stands for keypad 0, which is listed as LCD 0 with device number 193. Keypads come
    // after the modules.
    model.image()[l.keypadPresent] = 0x01;
    model.writeText(l.keypadNames, 16, u"Manipulator hol");

    const std::vector<CardReaderItem> cards = cardReaders(model, kProximityCards);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].text, QStringLiteral("2:1 - Czytnik wejście"));
    EXPECT_EQ(cards[0].device(), 162);
    EXPECT_EQ(cards[1].text, QStringLiteral("LCD 0 - Manipulator hol"));
    EXPECT_EQ(cards[1].device(), 193);
    // Neither the card module nor the keypad is offered for keys, so the list is empty until a key
    // module is added below.
    EXPECT_TRUE(cardReaders(model, kDallasKeys).empty());

    // Entry 3 lies on the first bus, which gives 1:3 and the device number 3 + 129 = 132.
    model.image()[l.expanderTypes + 3] = SystemModel::kDallasReaderModule;
    model.writeText(l.expanderNames + 3 * 16, 16, u"Pastylki");
    const std::vector<CardReaderItem> keys = cardReaders(model, kDallasKeys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].text, QStringLiteral("1:3 - Pastylki"));
    EXPECT_EQ(keys[0].device(), 132);
}

TEST(CardReadersTest, OnlyTheKeypadsOfTheAreasCarryReaders)
{
    SystemModel model;
    model.selectPanelType(kAltrina24);
    ASSERT_EQ(model.layout().areaCount, 1);
    // Four keypads are marked as present, but this panel has one area, so only keypad 0 may be
    // listed.
    model.image()[model.layout().keypadPresent] = 0x0F;
    const std::vector<CardReaderItem> items = cardReaders(model, kProximityCards);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].text.startsWith(QStringLiteral("LCD 0 - ")));
    EXPECT_EQ(items[0].device(), 193);
}

// A starting number, a direction, the numbers that have an entry, and the number where the step
// must end.
struct SteppingCase
{
    std::string name;
    int from;
    bool forward;
    std::vector<int> entries;
    int to;
};

class UserSteppingTest : public ::testing::TestWithParam<SteppingCase>
{
};

// The search asks a predicate about each number, so gaps between entries are passed over. Where it
// finds nothing the number stays as it was.
TEST_P(UserSteppingTest, StepsToTheNextEntryOrStays)
{
    const SteppingCase& c = GetParam();
    const auto has = [&c](int n) { return std::ranges::find(c.entries, n) != c.entries.end(); };
    EXPECT_EQ(steppedUser(c.from, c.forward, has), c.to);
}

// Going up from a user the search ends at 240: from 200 it stays there although 255 has an entry.
// From above 240 it runs on, so 241 finds 255, and 255 goes round to 1. Going down from 1 it
// continues at the top and finds 250, but it does not come down as far as 100. From 241 the way
// down to user 240 is open.
INSTANTIATE_TEST_SUITE_P(
    Selection, UserSteppingTest,
    ::testing::Values(SteppingCase{"nextEntry", 3, true, {1, 3, 9}, 9},
                      SteppingCase{"previousEntry", 9, false, {1, 3, 9}, 3},
                      SteppingCase{"previousDownToOne", 3, false, {1, 3}, 1},
                      SteppingCase{"nothingBelowStays", 3, false, {3}, 3},
                      SteppingCase{"nextStopsAt240", 200, true, {200, 255}, 200},
                      SteppingCase{"fromServiceRunsRoundToOne", 255, true, {1, 255}, 1},
                      SteppingCase{"fromAdministratorRunsRoundPastService", 241, true, {241, 255}, 255},
                      SteppingCase{"fromOneRunsRoundBackwards", 1, false, {1, 250}, 250},
                      SteppingCase{"backwardsStopsAt240", 1, false, {1, 100}, 1},
                      SteppingCase{"administratorToUser240", 241, false, {240, 241}, 240}),
    [](const ::testing::TestParamInfo<SteppingCase>& info) { return info.param.name; });

} // namespace
} // namespace tolvex
