// The user and card windows over a whole connection in virtual time: the administrator of the
// simulated panel logged in, the two windows wired to each other and to the workstation as the
// program wires them, and an operator's session at them - a new user made, changed, given a card
// read at the panel's reader, the card taken away and the user deleted - with the panel's own user
// table checked after every step.
#include "SimulatedPanelPort.h"

#include "CardOwnership.h"
#include "CardWindow.h"
#include "DiagnosticsLog.h"
#include "PanelCommand.h"
#include "PanelRequestHandler.h"
#include "UserEditing.h"
#include "UserWindow.h"
#include "Workstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>

using namespace tolvex;
using namespace tolvex::test;

namespace {

constexpr int kCardReader = 131; // the demo panel's proximity card reader module
using CardBytes = std::array<std::uint8_t, 5>;

struct UsersWindowsStation
{
    UsersWindowsStation() : panel(timers, PanelOptions{})
    {
        DialogServices dialogs;
        dialogs.error = [this](QWidget*, const QString& text) { errors << text; };
        dialogs.information = [this](QWidget*, const QString& text) { errors << text; };
        dialogs.question = [this](QWidget*, const QString& text) {
            questions << text;
            return true;
        };
        dialogs.beep = [] {};
        userWindow.setDialogs(dialogs);

        // As the program wires the two windows; the password window is replaced by what the
        // operator types.
        UserWindow::Hooks h;
        h.askOperatorPassword = [this] { return typedPassword; };
        h.rememberTicked = [this] { return ws.login.remember(); };
        h.clearRemember = [this] { ws.login.setRemember(false); };
        h.markConfigurationUnread = [this] { ws.blocks.markConfigurationUnread(); };
        userWindow.setHooks(std::move(h));

        CardWindow::Hooks c;
        c.displayedUser = [this] { return userWindow.displayedUser(); };
        c.hasTreeEntry = [this](int user) { return userWindow.hasTreeEntry(user); };
        c.selectUser = [this](int user) { userWindow.selectUser(user); };
        c.redrawTree = [this] { userWindow.redrawTree(); };
        c.rememberTicked = [this] { return ws.login.remember(); };
        c.clearRemember = [this] { ws.login.setRemember(false); };
        c.askPassword = [this] { return typedPassword; };
        c.addButtonIcon = [this](int kind) {
            return (kind == UserWindow::kDallasMode ? userWindow.dallasButton() : userWindow.cardButton())
                ->icon();
        };
        c.dialogs = dialogs;
        cardWindow.setHooks(std::move(c));
        QObject::connect(&userWindow, &UserWindow::cardWindowWanted, &cardWindow,
                         [this](int mode) { cardWindow.showFor(mode); });
        QObject::connect(&userWindow, &UserWindow::displayedUserChanged, &cardWindow,
                         [this] { cardWindow.displayedUserChanged(); });
        QObject::connect(&ws.driver, &ConnectionDriver::userButtonsRefreshDue, &userWindow, [this] {
            if (userWindow.isVisible()) userWindow.tick();
        });
    }

    void console(const QString& line)
    {
        const PanelCommandResult r =
            applyPanelCommand(panel.state(), line, &panel.requests().recorder(), &panel.requests().users());
        ASSERT_EQ(r.outcome, PanelCommandResult::Outcome::applied)
            << line.toStdString() << ": " << r.text.toStdString();
    }

    template <typename Condition> bool runUntil(Condition done, int seconds = 120)
    {
        for (int ms = 0; ms < seconds * 1000; ms += 50) {
            timers.advanceBy(50);
            if (done()) return true;
        }
        return false;
    }
    void runFor(int seconds)
    {
        runUntil([] { return false; }, seconds);
    }
    bool linkIdle() const
    {
        const LinkState s = ws.session.linkState();
        return s == LinkState::Stop || s == LinkState::Success || s == LinkState::Online;
    }

    const PanelUsers& panelUsers() const { return panel.requests().users(); }
    const PanelUser* panelUser(int number) const { return panelUsers().user(number); }

    // The tree's entries, "number: name" with the names' padding trimmed, in the tree's order.
    QStringList treeTexts() const
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(userWindow.tree()); *it; ++it)
            texts << (*it)->text(0).trimmed();
        return texts;
    }
    int treeImage(int user) const { return UserWindow::entryImage(userWindow.entryOf(user)); }

    // A partition cell the operator selects and toggles with the space bar.
    void togglePartitionCell(int partition)
    {
        QTableWidget* grid = userWindow.partitionGrid();
        grid->setCurrentCell((partition - 1) / 8, (partition - 1) % 8);
        QTest::keyClick(grid, Qt::Key_Space);
    }

    QString log() const { return ws.log.lines().join('\n'); }

    VirtualTimerService timers;
    DiagnosticsLog logBook;
    SimulatedPanel panel;
    SimulatedPanelPort port{timers, panel};
    Workstation ws{timers, logBook, port};
    UserWindow userWindow{ws.userProtocol, ws.model, ws.commandLink};
    CardWindow cardWindow{ws.cards, ws.model, ws.users, timers};

    std::optional<QString> typedPassword = QStringLiteral("1111");
    QStringList errors;
    QStringList questions;
};

TEST(UsersWindowsEndToEnd, AnAdministratorMakesAUserGivesHimACardAndDeletesHimAtTheWindows)
{
    UsersWindowsStation s;
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("1111")));
    ASSERT_TRUE(
        s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));
    ASSERT_EQ(s.ws.users.loggedInUser(), 241);
    std::printf("read after %lld s of line time\n", static_cast<long long>(s.timers.nowMs() / 1000));

    // 1. The window lists the administrator and the users he made. Opening it has the card
    // ownership asked again, once, with the configuration; the user with a card shows it.
    const std::size_t ownershipAsked = s.panel.receivedCount(kCardRequest);
    s.userWindow.show();
    ASSERT_TRUE(s.runUntil([&] { return s.ws.userProtocol.ownershipRead(); })) << s.log().toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.ws.blocks.everythingRead() && s.linkIdle(); }));
    EXPECT_EQ(s.panel.receivedCount(kCardRequest), ownershipAsked + 1);
    EXPECT_EQ(s.treeTexts(), (QStringList{QStringLiteral("A1: Jan Kowalski"), QStringLiteral("1: Anna Żak"),
                                          QStringLiteral("2: Piotr Wiśniewski")}));
    EXPECT_EQ(s.treeImage(1), kImageUserCard);
    EXPECT_EQ(s.treeImage(2), kImageUser);
    EXPECT_EQ(s.userWindow.displayedUser(), 241);

    // 2. "Nowy": a name, a code and partition 1, then "Zapisz".
    s.userWindow.newButton()->click();
    ASSERT_EQ(s.userWindow.displayedUser(), kNewUserTemplate);
    s.userWindow.nameEdit()->selectAll();
    QTest::keyClicks(s.userWindow.nameEdit(), QStringLiteral("Ewa Nowak"));
    s.userWindow.passwordsButton()->click();
    QTest::keyClicks(s.userWindow.codeEdit(), QStringLiteral("4567"));
    s.togglePartitionCell(1);
    ASSERT_TRUE(s.userWindow.saveButton()->isEnabled());
    s.userWindow.saveButton()->click();
    ASSERT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.panelUsers().findByCode(u"4567") != nullptr && s.linkIdle(); }))
        << s.log().toStdString();
    const PanelUser created = *s.panelUsers().findByCode(u"4567");
    const int number = created.number;
    EXPECT_EQ(created.name.trimmed(), QStringLiteral("Ewa Nowak"));
    EXPECT_EQ(created.partitions, 0x1U);
    EXPECT_EQ(created.creator, 241);
    const QString entry = QString::number(number) + QStringLiteral(": Ewa Nowak");
    ASSERT_TRUE(s.runUntil([&] { return s.treeTexts().contains(entry); }))
        << s.treeTexts().join('|').toStdString();
    EXPECT_EQ(s.treeImage(number), kImageUser);

    // 3. The new user chosen in the tree: his record is read by the connection step, then he is
    // given partition 2 as well.
    s.userWindow.tree()->setCurrentItem(s.userWindow.entryOf(number));
    ASSERT_EQ(s.userWindow.displayedUser(), number);
    ASSERT_TRUE(s.runUntil([&] {
        const UserRecord& r = *s.ws.users.record(number);
        return r.dataRead && r.locksRead && s.linkIdle() && s.userWindow.partitionGrid()->isEnabled();
    })) << s.log().toStdString();
    EXPECT_EQ(s.ws.users.record(number)->partitions, 0x1U);
    s.togglePartitionCell(2);
    ASSERT_TRUE(s.userWindow.saveButton()->isEnabled());

    // A wrong operator password: the error, nothing sent, the panel as it was.
    const std::size_t changesBefore = s.panel.receivedCount('g');
    s.typedPassword = QStringLiteral("9999");
    s.userWindow.saveButton()->click();
    EXPECT_EQ(s.errors, QStringList{kWrongOperatorCode});
    s.runFor(5);
    EXPECT_EQ(s.panel.receivedCount('g'), changesBefore);
    EXPECT_EQ(s.panelUser(number)->partitions, 0x1U);
    EXPECT_EQ(s.panelUser(number)->code, QStringLiteral("4567"));
    EXPECT_TRUE(s.userWindow.saveButton()->isEnabled()) << "the change waits for the right password";
    s.errors.clear();

    s.typedPassword = QStringLiteral("1111");
    s.userWindow.saveButton()->click();
    ASSERT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.panelUser(number)->partitions == 0x3U && s.linkIdle(); }))
        << s.log().toStdString();
    EXPECT_EQ(s.panelUser(number)->code, QStringLiteral("4567")) << "no new code keeps the old one";
    EXPECT_EQ(s.panelUser(number)->name.trimmed(), QStringLiteral("Ewa Nowak"));

    // 4. "Karta": the card window for him; the card is read at reader 131, taken away when the
    // window has it, and shown again for the second reading.
    ASSERT_TRUE(s.runUntil([&] { return s.userWindow.cardButton()->isEnabled(); }));
    s.userWindow.cardButton()->click();
    ASSERT_TRUE(s.cardWindow.isVisible());
    EXPECT_TRUE(
        s.cardWindow.windowTitle().startsWith(QString::number(number) + QStringLiteral(": Ewa Nowak")))
        << s.cardWindow.windowTitle().toStdString();
    QComboBox* readers = s.cardWindow.readerList();
    const int readerIndex = readers->findData(kCardReader - kFirstModuleReader);
    ASSERT_GE(readerIndex, 0);
    readers->setCurrentIndex(readerIndex);
    s.cardWindow.fromReaderButton()->setChecked(true);
    s.cardWindow.addButton()->click();
    ASSERT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    ASSERT_TRUE(s.runUntil([&] {
        return s.cardWindow.messageLabel()->text().startsWith(QStringLiteral("Wcztaj kartę"));
    })) << s.cardWindow.messageLabel()->text().toStdString();
    s.runFor(3); // the reader is asked again while it holds nothing
    s.console(QStringLiteral("card 131 00000A1B2C"));
    ASSERT_TRUE(s.runUntil([&] { return s.cardWindow.codeField()->text() == QStringLiteral("00000A1B2C"); }))
        << s.cardWindow.messageLabel()->text().toStdString();
    s.runFor(2);
    s.console(QStringLiteral("card 131 none"));
    ASSERT_TRUE(s.runUntil([&] {
        return s.cardWindow.messageLabel()->text() == QStringLiteral("Wcztaj jeszcze raz");
    })) << s.cardWindow.messageLabel()->text().toStdString();
    s.console(QStringLiteral("card 131 00000A1B2C"));
    ASSERT_TRUE(s.runUntil([&] {
        return s.cardWindow.messageLabel()->text() == QStringLiteral("Karta zapisana.");
    })) << s.cardWindow.messageLabel()->text().toStdString()
        << '\n'
        << s.errors.join('|').toStdString();
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    EXPECT_EQ(s.panelUser(number)->card, (CardBytes{0x00, 0x00, 0x0A, 0x1B, 0x2C}));
    EXPECT_EQ(s.treeImage(number), kImageUserCard);
    EXPECT_EQ(s.userWindow.displayedUser(), number);
    // The buttons come back with the window's next tick.
    ASSERT_TRUE(s.runUntil([&] { return s.cardWindow.removeButton()->isEnabled(); }));
    EXPECT_TRUE(s.cardWindow.addButton()->isEnabled());
    s.console(QStringLiteral("card 131 none"));

    // 5. "Usuń" in the card window: the panel's user has no card.
    s.cardWindow.removeButton()->click();
    ASSERT_TRUE(s.runUntil([&] {
        return s.cardWindow.messageLabel()->text() == QStringLiteral("Skasowane.");
    })) << s.cardWindow.messageLabel()->text().toStdString();
    EXPECT_EQ(s.panelUser(number)->card, CardBytes{});
    EXPECT_EQ(s.treeImage(number), kImageUser);
    EXPECT_FALSE(s.cardWindow.removeButton()->isEnabled());
    s.cardWindow.closeButton()->click();
    EXPECT_FALSE(s.cardWindow.isVisible());

    // 6. "Usuń" in the user window, answered Yes: the user is gone from the panel and the tree.
    ASSERT_TRUE(s.runUntil([&] { return s.userWindow.deleteButton()->isEnabled(); }));
    s.userWindow.deleteButton()->click();
    ASSERT_EQ(s.questions.size(), 1);
    const QString namedInQuotes = QChar(u'"') + QStringLiteral("Ewa Nowak");
    EXPECT_TRUE(s.questions.front().contains(namedInQuotes)) << s.questions.front().toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.panelUser(number) == nullptr && s.linkIdle(); }))
        << s.log().toStdString();
    ASSERT_TRUE(s.runUntil([&] { return !s.userWindow.hasTreeEntry(number); }))
        << s.treeTexts().join('|').toStdString();
    EXPECT_EQ(s.treeTexts(), (QStringList{QStringLiteral("A1: Jan Kowalski"), QStringLiteral("1: Anna Żak"),
                                          QStringLiteral("2: Piotr Wiśniewski")}));
    EXPECT_NE(s.panelUser(1), nullptr);
    EXPECT_EQ(s.panelUser(1)->card, (CardBytes{0x00, 0x12, 0x34, 0x56, 0x78}))
        << "the others keep their cards";
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    std::printf("done after %lld s of line time\n", static_cast<long long>(s.timers.nowMs() / 1000));
}

// The form showed "2: Partycja biuro" for a new user and the panel stored "1: Partycja główna":
// what the window shows of a new user - area and name - is what the panel then holds.
TEST(UsersWindowsEndToEnd, NewUserIsStoredWithTheAreaAndNameTheFormShowed)
{
    UsersWindowsStation s;
    ASSERT_TRUE(s.ws.connectKeypad(QStringLiteral("COM3"), QStringLiteral("1111")));
    ASSERT_TRUE(
        s.runUntil([&] { return s.ws.session.panelIdentified() && s.ws.blocks.everythingRead(); }, 3600));
    s.userWindow.show();
    ASSERT_TRUE(s.runUntil([&] { return s.ws.blocks.everythingRead() && s.linkIdle(); }));

    s.userWindow.newButton()->click();
    ASSERT_EQ(s.userWindow.displayedUser(), kNewUserTemplate);
    const QString shownArea = s.userWindow.areaCombo()->currentText();
    s.userWindow.nameEdit()->selectAll();
    QTest::keyClicks(s.userWindow.nameEdit(), QStringLiteral("Ewelina Nowakowska-Kowalczyk"));
    const QString shownName = s.userWindow.nameEdit()->text();
    s.userWindow.passwordsButton()->click();
    QTest::keyClicks(s.userWindow.codeEdit(), QStringLiteral("4567"));
    s.userWindow.saveButton()->click();
    ASSERT_TRUE(s.errors.isEmpty()) << s.errors.join('|').toStdString();
    ASSERT_TRUE(s.runUntil([&] { return s.panelUsers().findByCode(u"4567") != nullptr && s.linkIdle(); }))
        << s.log().toStdString();

    const PanelUser created = *s.panelUsers().findByCode(u"4567");
    EXPECT_EQ(shownArea, areaItemText(s.ws.model, created.area + 1));
    EXPECT_EQ(shownArea, QStringLiteral("1: Partycja główna"));
    EXPECT_EQ(created.name.trimmed(), shownName);
    EXPECT_EQ(shownName, QStringLiteral("Ewelina Nowakows"));
}

} // namespace
