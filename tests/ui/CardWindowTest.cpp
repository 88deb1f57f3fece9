// The card window on the offscreen platform, in virtual time: its caption, reader list and code
// field for the user on display, what its buttons send, and closing in the middle of a write.
#include "CardWindow.h"

#include "CardProtocol.h"
#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "UserCode.h"
#include "UserTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace tolvex {
namespace {

// Appends the sum of all the bytes, cut to its low eight bits, as the last byte. For {'d', '?',
// '2', 5, 0} that is 100 + 63 + 50 + 5 + 0 = 218, so 0xDA goes on the end. The vector is taken by
// value, so the caller's bytes stay as they were. Answers given to the protocol and the expected
// outgoing message are both built here.
LinkMessage summedAnswer(std::vector<std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (const auto b : bytes)
        sum += b;
    bytes.push_back(std::uint8_t(sum));
    return LinkMessage::fromBytes(bytes);
}

class CardWindowFixture : public ::testing::Test
{
protected:
    CardWindowFixture()
    {
        // The panel type is chosen before the layout is fetched, because every offset written
        // below is taken from that layout.
        model.selectPanelType(kAltrina128);
        const PanelLayout& l = model.layout();
        // A card reader on bus 2 at address 1, a Dallas reader on bus 1 at 4, the first keypad.
        model.image()[l.expanderTypes + 33] = SystemModel::kCardReaderModule;
        // Readers are numbered with 32 places per bus: 33 is bus 2, address 1, and 4 is bus 1,
        // address 4. Names lie 16 apart, so this one starts 33 * 16 = 528 past the first.
        model.writeText(l.expanderNames + 33 * 16, 16, u"Wejście główne");
        model.image()[l.expanderTypes + 4] = SystemModel::kDallasReaderModule;
        model.writeText(l.expanderNames + 4 * 16, 16, u"Magazyn");
        // The lowest bit marks the first keypad, which the reader list later shows as "LCD 0".
        model.image()[l.keypadPresent] = 0x01;
        model.writeText(l.keypadNames, 16, u"Hol");

        users.setLoggedInUser(241);
        users.record(241)->code = encodeUserCode(u"1111");
        users.record(5)->name = QStringLiteral("Ewa Nowak");
        users.record(6)->name = QStringLiteral("Adam");

        CardWindow::Hooks h;
        h.displayedUser = [this] { return displayed; };
        h.hasTreeEntry = [this](int u) { return entries.contains(u); };
        // Plays the part of the user window: the new number is stored first and the card window
        // told afterwards, since it asks displayedUser for the number.
        h.selectUser = [this](int u) {
            displayed = u;
            window.displayedUserChanged();
        };
        h.redrawTree = [this] { ++redraws; };
        h.rememberTicked = [] { return true; };
        // Messages are collected with their kind in front instead of opening a box, which would
        // hold up the test until someone closed it.
        h.dialogs.information = [this](QWidget*, const QString& t) { boxes << "info " + t; };
        h.dialogs.error = [this](QWidget*, const QString& t) { boxes << "error " + t; };
        h.dialogs.beep = [] {};
        window.setHooks(h);
    }

    // Byte 5 of the last message sent holds the command character, and byte 6 the user or reader
    // it concerns. With nothing sent the result is 0, which keeps back() from being called on an
    // empty list.
    std::uint8_t sentMode() const { return link.sent.empty() ? 0 : link.sent.back().byte(5); }

    // Members are built from top to bottom: the protocol takes references to the users, link, log
    // and timers, and the window takes the protocol, so they must stay declared in this order.
    VirtualTimerService timers;
    SystemModel model;
    UserTable users;
    test::FakeCommandLink link;
    DiagnosticsLog log;
    CardProtocol protocol{users, link, log, timers};
    CardWindow window{protocol, model, users, timers};
    int displayed = 5;
    std::set<int> entries{241, 5, 6};
    int redraws = 0;
    QStringList boxes;
};

// The same window serves cards and Dallas keys. The kind given to showFor decides the caption,
// which readers are listed, and whether the user counts as already having one.
TEST_F(CardWindowFixture, ShowsTheUserAndTheReadersOfTheKind)
{
    // Set before the window is shown, because the asterisks and the enabled remove button depend
    // on it.
    users.record(5)->hasCard = true;
    window.showFor(kProximityCards);
    EXPECT_EQ(window.objectName(), QStringLiteral("TFormPxDl"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("5: Ewa Nowak - Karta"));
    EXPECT_EQ(window.messageLabel()->text(),
              QStringLiteral("Aby dodać wybierz czytnik i naciśnij \"Dodaj\"\nAby usunąć naciśnij \"Usuń\""));
    EXPECT_EQ(window.codeField()->text(), QStringLiteral("**********"));
    EXPECT_TRUE(window.removeButton()->isEnabled());
    ASSERT_EQ(window.readerList()->count(), 2);
    EXPECT_EQ(window.readerList()->itemText(0), QStringLiteral("2:1 - Wejście główne"));
    EXPECT_EQ(window.readerList()->itemText(1), QStringLiteral("LCD 0 - Hol"));

    // The chosen reader stays chosen while the list is long enough.
    window.readerList()->setCurrentIndex(1);
    window.close();
    window.showFor(kProximityCards);
    EXPECT_EQ(window.readerList()->currentIndex(), 1);
    window.close();
    // Index 1 no longer exists in a list of one reader, so the choice falls back to 0. User 5 has
    // a card but no Dallas key, hence the empty field and the disabled remove button.
    window.showFor(kDallasKeys);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("5: Ewa Nowak - Dallas"));
    EXPECT_TRUE(window.codeField()->text().isEmpty());
    EXPECT_FALSE(window.removeButton()->isEnabled());
    ASSERT_EQ(window.readerList()->count(), 1);
    EXPECT_EQ(window.readerList()->itemText(0), QStringLiteral("1:4 - Magazyn"));
    EXPECT_EQ(window.readerList()->currentIndex(), 0);
    EXPECT_EQ(window.codeField()->maxLength(), 12);
}

// Follows one write from the keyboard to the panel's answer: the filtered text becomes bytes, the
// controls are locked while the answer is awaited, and the user's record changes only once the
// answer arrives.
TEST_F(CardWindowFixture, TypedCodeIsUpperCasedAndWrittenForTheUser)
{
    window.showFor(kProximityCards);
    window.typedCodeButton()->setChecked(true);
    QTest::keyClicks(window.codeField(), QStringLiteral("1a2bz"));
    EXPECT_EQ(window.codeField()->text(), QStringLiteral("1A2B")) << "hexadecimal digits only, upper case";
    window.addButton()->click();
    ASSERT_EQ(link.sent.size(), 1u);
    // The code fills five bytes from the right, so 1A2B goes out as 00 00 00 1A 2B. The bytes add
    // up to 729, and 729 - 512 = 217 makes the closing byte 0xD9.
    EXPECT_EQ(test::bytesOf(link.sent[0]),
              test::bytesOf(summedAnswer({0x81, 0xEE, 0xEE, 0, 0, '2', 5, 0x00, 0x00, 0x00, 0x1A, 0x2B})));
    EXPECT_EQ(window.messageLabel()->text(), QStringLiteral("Zapis do centrali...."));
    EXPECT_FALSE(window.addButton()->isEnabled());
    EXPECT_FALSE(window.readerList()->isEnabled());

    // The answer repeats the command '2' and user 5; the 0 after them reports success.
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '2', 5, 0}));
    EXPECT_EQ(window.messageLabel()->text(), QStringLiteral("Karta zapisana."));
    EXPECT_TRUE(users.record(5)->hasCard);
    EXPECT_EQ(redraws, 1);
    // The controls are looked at after one more tick. Removing is now possible too, because the
    // user has a card.
    timers.advanceBy(CardTeaching::kTickMs);
    EXPECT_TRUE(window.addButton()->isEnabled());
    EXPECT_TRUE(window.removeButton()->isEnabled());
}

// Without a typed code, adding takes two commands: '6' names the reader, and once that is accepted
// '5' asks for the number read there.
TEST_F(CardWindowFixture, ReadingAtTheChosenReaderShowsTheNumberAndTheRefusalBox)
{
    window.showFor(kProximityCards);
    window.readerList()->setCurrentIndex(1);
    window.addButton()->click();
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(sentMode(), '6');
    EXPECT_EQ(link.sent.back().byte(6), 193) << "the first keypad's reader";
    // A result other than 0 is a refusal. The box gives the reader in decimal, 193, but the result
    // in hexadecimal, 82.
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '6', 193, 0x82}));
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("info Rezultat UsersProxDev - polecenie: 6 nr u/exp: 193 kod: 82")});
    // The refusal did not end the step: the same command answered with 0, without another click,
    // still moves on to '5'.
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '6', 193, 0}));
    EXPECT_EQ(sentMode(), '5');
    EXPECT_EQ(window.messageLabel()->text(), QStringLiteral("Wcztaj kartę w wybranym czytniku"));
    // The five bytes from AB to 23 are shown as ten digits, in grey.
    protocol.RxUsersProxDev(summedAnswer({'d', '5', 0, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x00}));
    EXPECT_EQ(window.codeField()->text(), QStringLiteral("ABCDEF0123"));
    EXPECT_EQ(window.codeField()->palette().color(QPalette::Text), QColor(Qt::gray));
}

// The user window rebuilds its tree (and tells the card window) at every answer of the panel;
// around the same user that must not abandon a write, while another user does.
TEST_F(CardWindowFixture, OnlyAnotherUserAbandonsTheWrite)
{
    window.showFor(kProximityCards);
    window.typedCodeButton()->setChecked(true);
    QTest::keyClicks(window.codeField(), QStringLiteral("1A2B"));
    window.addButton()->click();
    ASSERT_EQ(link.sent.size(), 1u);

    // User 5 is still on display, so the write has to survive this call and accept the answer that
    // follows.
    window.displayedUserChanged();
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '2', 5, 0}));
    EXPECT_EQ(window.messageLabel()->text(), QStringLiteral("Karta zapisana."));
    EXPECT_TRUE(users.record(5)->hasCard);
    window.displayedUserChanged();
    EXPECT_EQ(window.messageLabel()->text(), QStringLiteral("Karta zapisana.")) << "the result stays readable";

    // The tick lets the controls come back after the first write; click() does nothing on a
    // disabled button.
    timers.advanceBy(CardTeaching::kTickMs);
    window.typedCodeButton()->setChecked(true);
    window.codeField()->setText(QStringLiteral("3C"));
    window.addButton()->click();
    ASSERT_EQ(link.sent.size(), 2u);
    // The number changes before the window is told, as the window reads it through the
    // displayedUser hook.
    displayed = 6;
    window.displayedUserChanged();
    // This late answer still names user 5, while the window already shows 6. It must not mark the
    // new user as having a card.
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '2', 5, 0}));
    EXPECT_FALSE(users.record(6)->hasCard) << "a write started for user 5 is never finished for 6";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("6: Adam - Karta"));
}

// Closing resets the teaching step to 0, so an answer that arrives later finds no write to finish.
TEST_F(CardWindowFixture, ClosingDuringTheWriteLeavesOwnershipAndStopsTheRepeats)
{
    window.showFor(kProximityCards);
    window.typedCodeButton()->setChecked(true);
    window.codeField()->setText(QStringLiteral("12345"));
    window.addButton()->click();
    ASSERT_EQ(window.teaching().step(), CardTeaching::WaitWrite);
    window.closeButton()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.teaching().step(), 0);
    protocol.RxUsersProxDev(summedAnswer({'d', '?', '2', 5, 0}));
    // Five ticks give a repeat time to go out if one were still pending; the count below stays at
    // the single original message.
    timers.advanceBy(5 * CardTeaching::kTickMs);
    EXPECT_FALSE(users.record(5)->hasCard);
    EXPECT_EQ(link.sent.size(), 1u);
}

// Stepping skips numbers without a tree entry and goes through the selectUser hook, which is why
// displayed changes along with the caption.
TEST_F(CardWindowFixture, PreviousAndNextStepThroughTheTreeEntries)
{
    users.record(6)->hasCard = true;
    window.showFor(kProximityCards);
    window.nextButton()->click();
    EXPECT_EQ(displayed, 6);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("6: Adam - Karta"));
    EXPECT_EQ(window.codeField()->text(), QStringLiteral("**********"));
    // From 6 there is no further entry up to 240. User 241 is in the tree but lies beyond that
    // limit, so the display stays where it is.
    window.nextButton()->click();
    EXPECT_EQ(displayed, 6) << "nothing up to 240";
    window.previousButton()->click();
    EXPECT_EQ(displayed, 5);
    // User 5 has no card, so the asterisks shown for user 6 have to go.
    EXPECT_TRUE(window.codeField()->text().isEmpty());
}

} // namespace
} // namespace tolvex
