/*
 * Drives the keypad window and the password window through real widget events and checks both
 * directions: what the panel's messages make visible, and what the operator's keys send. For the
 * keypad, receive() feeds in a message, clicks and key presses end up as byte frames in
 * host.queued, and the window shows the state of the keypad object behind it. For the password
 * window, OperatorLogin holds the state, the host records the codes asked about, and the answer is
 * given by calling onOwnRecord. Time is virtual, so blinking, keep-alive, lock and closing happen
 * only when a test advances the timers.
 */
#include "KeypadFixture.h"

#include "FakeLoginHost.h"
#include "KeypadEntry.h"
#include "KeypadLcdView.h"
#include "OperatorLogin.h"
#include "PasswordWindow.h"
#include "KeypadWindow.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace tolvex;
using namespace tolvex::testing_keypad;

namespace {

// The window is shown from the start, and the queue is emptied afterwards so that tests see the
// frames caused by their own actions and none from the showing.
class KeypadWindowFixture : public KeypadFixture
{
protected:
    KeypadWindowFixture()
    {
        form.show();
        host.queued.clear();
    }
    void click(int key)
    {
        QTest::mousePress(form.keyButton(key), Qt::LeftButton);
        QTest::mouseRelease(form.keyButton(key), Qt::LeftButton);
    }
    // Pixels of the LCD's ink colour inside one cell's half of the face.
    int inkPixels(bool firstLine)
    {
        KeypadLcdView* view = form.lcdView();
        // The view gets its preferred size before rendering, so the count does not depend on the
        // layout of the window around it.
        view->resize(view->sizeHint());
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        int ink = 0;
        // For an odd height the spare row of pixels belongs to the lower half: 41 rows split into
        // 20 and 21.
        const int half = image.height() / 2;
        // Only pixels of exactly the ink colour count; blended edge pixels do not. The result is
        // therefore good for telling blank from written, not for measuring text.
        for (int y = firstLine ? 0 : half; y < (firstLine ? half : image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == KeypadLcdView::kInk) ++ink;
        return ink;
    }

    // Built after the base fixture, whose keypad it takes, and destroyed before it.
    KeypadWindow form{keypad};
};

TEST_F(KeypadWindowFixture, LcdDrawsThePanelsTextInInk)
{
    receive({114});
    EXPECT_EQ(inkPixels(true), 0);
    receive(124, {}, "ALARM STREFA 1  ");
    EXPECT_GT(inkPixels(true), 0);
    EXPECT_EQ(inkPixels(false), 0) << "line 2 stays blank";
    // Eight bytes above 0x7F and eight spaces make a full line of 16. They have to leave ink too,
    // and not be dropped as unprintable.
    receive(125, {}, QByteArray("\xC1\xB4\xC3\xC2\xF9\xFA\xFE\x88        ", 16));
    EXPECT_GT(inkPixels(false), 0) << "special characters are painted as symbols";
    EXPECT_FALSE(form.lcdView()->fontFamily().isEmpty());
}

TEST_F(KeypadWindowFixture, ButtonsSendTheCodeAndShowItMasked)
{
    for (int key : {1, 2, 3})
        click(key);
    EXPECT_EQ(form.entryLabel()->text(), QStringLiteral("***"));
    click(4);
    click(keyHash);
    // Nothing is sent while digits are typed; the hash key sends the code as one frame. The last
    // two bytes are the digits packed two to a byte and inverted: 0x12 gives 0xED and 0x34 gives
    // 0xCB.
    EXPECT_EQ(host.queued, (std::vector<Bytes>{{2, 0xED, 0xCB}}));
    EXPECT_EQ(form.entryLabel()->text(), QString());
}

TEST_F(KeypadWindowFixture, KeyboardKeysActAsKeypadKeys)
{
    QTest::keyClick(&form, Qt::Key_Up);
    EXPECT_EQ(lastQueued(), (Bytes{28}));
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(lastQueued(), (Bytes{65, 1}));
    // After this message the keypad takes letters, so Q is sent as a character. Outside that state
    // a letter has no key code, as the table test below shows for A.
    receive({119});
    QTest::keyClick(&form, Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(lastQueued(), (Bytes{14, 'q'}));
}

TEST_F(KeypadWindowFixture, LedsBlinkWhileShownAndCatchUpWhenShownAgain)
{
    receive({118, 0, 0, 0, 0, 0x0F, 0xFF}); // "grupa" lit in the last four of eight phases, the sixth steady
    std::vector<int> group;
    for (int i = 0; i < 8; ++i) {
        timers.advanceBy(VirtualKeypad::kLedTickMs);
        group.push_back(form.ledShownLit(VirtualKeypad::ledGrupa));
    }
    // The first sample is taken after one tick, so the samples are phases 1 to 7 and then 0.
    // Phases 4 to 7 are lit, which puts the four ones at positions 4 to 7 and a zero at the end.
    EXPECT_EQ(group, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(form.ledShownLit(VirtualKeypad::ledSixth));

    form.hide();
    receive({118, 0, 0, 0, 0, 0xFF, 0x00});
    form.show();
    // No time passes between showing and checking, so the window has to take over the current
    // state when shown and not wait for the next tick.
    EXPECT_TRUE(form.ledShownLit(VirtualKeypad::ledGrupa));
    EXPECT_FALSE(form.ledShownLit(VirtualKeypad::ledSixth));
}

// The program hides the keypad window (another system, logging in again) without closing it:
// the keypad must fall silent then too, or its (6) starves the troubles refresh again.
TEST_F(KeypadWindowFixture, HiddenOrClosedWindowStopsTheKeepAliveAndShowingStartsItAgain)
{
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "closed" : "hidden");
        if (closeIt)
            form.close();
        else
            form.hide();
        host.queued.clear();
        timers.advanceBy(60'000);
        EXPECT_TRUE(host.queued.empty());
        form.show();
        timers.advanceBy(VirtualKeypad::kFirstKeepAliveTicks * VirtualKeypad::kLcdTickMs);
        // Exactly one keep-alive is expected; a timer surviving from before the window was hidden
        // would add another.
        EXPECT_EQ(host.queued, (std::vector<Bytes>{{'B'}, {6}}));
    }
}

TEST(KeypadKeyboardMap, WorkstationKeysAndTheirKeypadCodes)
{
    struct Case
    {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        std::optional<int> code;
    };
    // Several workstation keys share a code, such as Enter and # for the hash key. An empty result
    // means the key is not a keypad key and gets no code.
    const std::vector<Case> cases{
        {Qt::Key_0, Qt::NoModifier, "0", 0},
        {Qt::Key_7, Qt::KeypadModifier, "7", 7},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", keyHash},
        {Qt::Key_NumberSign, Qt::ShiftModifier, "#", keyHash},
        {Qt::Key_Escape, Qt::NoModifier, "", keyStar},
        {Qt::Key_Delete, Qt::NoModifier, "", keyStar},
        {Qt::Key_Asterisk, Qt::KeypadModifier, "*", keyStar},
        {Qt::Key_Left, Qt::NoModifier, "", keyLeft},
        {Qt::Key_Right, Qt::NoModifier, "", keyRight},
        {Qt::Key_Down, Qt::NoModifier, "", keyDown},
        {Qt::Key_A, Qt::NoModifier, "a", std::nullopt},
        {Qt::Key_F1, Qt::NoModifier, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeypadWindow::keyCodeFor(c.qtKey, c.modifiers, QString::fromLatin1(c.text)), c.code) << c.qtKey;
}


using tolvex::testing_login::FakeLoginHost;

class PasswordWindowFixture : public ::testing::Test
{
protected:
    VirtualTimerService timers;
    FakeLoginHost host;
    OperatorLogin login{timers, host};
    PasswordWindow form{login};
};

TEST_F(PasswordWindowFixture, FieldTakesDigitsAndAShortCodeLocksTheWindow)
{
    form.setLink(false, false, QStringLiteral("com2"));
    login.openForLogin();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tolvex na  COM2"));
    EXPECT_EQ(form.promptLabel()->text(), QStringLiteral("Wpisz hasło: "));
    EXPECT_EQ(form.codeField()->echoMode(), QLineEdit::Password);
    // Letters are dropped while typing, leaving 123, which is too short. The window then locks
    // itself without asking the host, as the empty request list at the end confirms.
    QTest::keyClicks(form.codeField(), QStringLiteral("12ab3"));
    EXPECT_EQ(form.codeField()->text(), QStringLiteral("123"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    EXPECT_FALSE(form.codeField()->isEnabled());
    EXPECT_FALSE(form.okButton()->isEnabled());
    EXPECT_EQ(form.lockBar()->value(), 0);
    EXPECT_EQ(form.codeField()->text(), QString());
    // The bar needs kLockScale steps of kLockStepMs each to go from 0 to full, and the fields come
    // back when it is full.
    timers.advanceBy(OperatorLogin::kLockStepMs * OperatorLogin::kLockScale);
    EXPECT_TRUE(form.codeField()->isEnabled());
    EXPECT_TRUE(form.okButton()->isEnabled());
    EXPECT_EQ(form.lockBar()->value(), OperatorLogin::kLockScale);
    EXPECT_TRUE(host.requests.isEmpty());
}

TEST_F(PasswordWindowFixture, AcceptedLoginShowsTheNameThenCloses)
{
    login.openForLogin();
    form.show();
    QTest::keyClicks(form.codeField(), QStringLiteral("2468"));
    QTest::keyClick(form.codeField(), Qt::Key_Return);
    EXPECT_EQ(host.requests, QStringList{QStringLiteral("2468")});
    login.onOwnRecord({5, QStringLiteral("Kowalski"), {}, false});
    EXPECT_EQ(form.promptLabel()->text(), QStringLiteral("Witam:"));
    EXPECT_EQ(form.codeField()->text(), QStringLiteral("Kowalski"));
    // The field that took the code now shows the operator's name, so masking is switched off and
    // typing is blocked.
    EXPECT_EQ(form.codeField()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(form.codeField()->isReadOnly());
    EXPECT_EQ(form.okButton()->text(), QStringLiteral("Zamknij"));
    timers.advanceBy(OperatorLogin::kLoginCloseMs);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The button gets its caption back on closing, ready for the next time the window opens.
    EXPECT_EQ(form.okButton()->text(), QStringLiteral("OK"));
}

TEST_F(PasswordWindowFixture, CommandWithRememberPanelAndEscape)
{
    // The login is completed without showing the window, so that the command prompt opens for an
    // operator who is already logged in.
    login.openForLogin();
    login.onOwnRecord({5, QStringLiteral("Kowalski"), {}, false});
    timers.advanceBy(OperatorLogin::kLoginCloseMs);
    login.openForCommand(QStringLiteral("Zapis karty"), false, true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zapis karty"));
    EXPECT_TRUE(form.rememberBox()->isVisible());
    form.rememberBox()->setChecked(true);
    // The choice reaches the login object as soon as the box is ticked, before any code is
    // confirmed.
    EXPECT_TRUE(login.remember());
    QTest::keyClick(form.codeField(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.rememberBox()->isVisible());
}

} // namespace
