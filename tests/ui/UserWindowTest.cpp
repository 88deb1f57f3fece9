// The user window on the offscreen platform over the user protocol and a recording link: the
// tree, what may be edited, and what "Zapisz", "Nowy", "Usuń" and "Odśwież" send.
#include "UserWindow.h"

#include "DiagnosticsLog.h"
#include "FakeCommandLink.h"
#include "GridChecks.h"
#include "SystemModel.h"
#include "UserCode.h"
#include "UserProtocol.h"
#include "UserTable.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using test::bytesOf;

constexpr std::uint32_t bit(int n)
{
    // The shift is made on an unsigned 32-bit value, so n must lie between 0 and 31. Bits count
    // from 0: bit(0) is 1 and bit(1) is 2.
    return std::uint32_t{1} << n;
}

// Whether the operator can change the control: edit and spin fields stay enabled but read-only
// when closed.
bool open(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->isEnabled() && !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->isEnabled() && !spin->isReadOnly();
    // Buttons, boxes and combos have no read-only state, so being enabled is all that counts for
    // them.
    return w->isEnabled();
}

// An Altrina 128; operator 7 (code "1234", every right but the code right, partitions 1..4,
// keypad 0) created users 12 "Jan" and 30 "Ala"; the keypad at bus 1 address 0 is a zone keypad.
class UserWindowFixture : public ::testing::Test
{
protected:
    UserWindowFixture()
    {
        // Comes first because the helpers below take their addresses from model.layout(), which
        // has to be the one of this panel.
        model.selectPanelType(kAltrina128);
        creator(7, 241);
        // Users 12 and 30 name the operator as their creator, which is what places them under him
        // in the tree.
        creator(12, 7);
        creator(30, 7);
        userName(7, u"Operator");
        userName(12, u"Jan");
        userName(30, u"Ala");
        model.image()[model.layout().expanderTypes] = 8;
        // Covers the 24 rights bits except one. With the code right missing, the tests can tell
        // what the edited user has from what the operator may give.
        logIn(7, 0xFFFFFF & ~bit(kRightChangeCode));
        UserRecord& op = *users.record(7);
        op.partitions = 0x0F;
        op.keypadsLocks[0] = 0x01;
        // Jan gets more rights than the operator and a single partition, bit 1, so that both
        // limits become visible in the window.
        UserRecord& jan = readUser(12, QStringLiteral("Jan"));
        jan.rights = 0xFFFFFF;
        jan.partitions = bit(1);
        readUser(30, QStringLiteral("Ala"));

        DialogServices dialogs;
        dialogs.error = [this](QWidget*, const QString& text) { errors << text; };
        // Notices go into the same list as errors, so an empty list means that no message appeared
        // at all.
        dialogs.information = [this](QWidget*, const QString& text) { errors << text; };
        dialogs.question = [this](QWidget*, const QString& text) {
            questions << text;
            return answerYes;
        };
        window.setDialogs(dialogs);
        UserWindow::Hooks hooks;
        // Counts the prompts and answers with typedPassword. An empty optional plays the part of a
        // cancelled prompt.
        hooks.askOperatorPassword = [this] {
            ++passwordAsked;
            return typedPassword;
        };
        hooks.rememberTicked = [this] { return remember; };
        // Resets the flag and also counts the calls, because the flag alone could not show a call
        // made while it was already off.
        hooks.clearRemember = [this] {
            remember = false;
            ++rememberCleared;
        };
        hooks.markConfigurationUnread = [this] { ++configurationUnread; };
        hooks.language = [this] { return language; };
        window.setHooks(hooks);
    }

    // The creators are stored one byte per user, starting with user 1, so the entry of user 12 is
    // at offset 11. A user number of 0 would point in front of the table.
    void creator(int user, int by)
    {
        model.image()[model.layout().userTableA + static_cast<std::uint32_t>(user - 1)] =
            static_cast<std::uint8_t>(by);
    }
    // Each name takes 16 characters and user 1 comes first, so the name of user 12 starts at
    // offset 176.
    void userName(int user, QStringView name)
    {
        model.writeText(model.layout().userNames + static_cast<std::uint32_t>(user - 1) * 16, 16, name);
    }
    // Makes the operator's record look as if it had been read from the panel. The code matches the
    // default typedPassword, so a save passes unless the test changes one of them. A second call
    // replaces the operator or his rights.
    void logIn(int user, std::uint32_t rights)
    {
        users.setLoggedInUser(user);
        UserRecord& op = *users.record(user);
        op.number = static_cast<std::uint8_t>(user);
        op.dataRead = op.locksRead = true;
        op.code = encodeUserCode(u"1234");
        op.rights = rights;
        // The service user's name does not come from the panel's table of user names.
        op.name =
            user == kServiceUser ? QStringLiteral("Serwis") : model.nameOf(model.layout().userNames, user);
    }
    // Marks the record as read, both data and locks, so that the window treats it as editable
    // without asking the panel. The reference lets the caller fill in further fields.
    UserRecord& readUser(int user, const QString& name)
    {
        UserRecord& rec = *users.record(user);
        rec.number = static_cast<std::uint8_t>(user);
        rec.dataRead = rec.locksRead = true;
        rec.name = name;
        return rec;
    }
    void showOn(int user)
    {
        window.show();
        // show() puts the operator on display, so another user has to be selected after it.
        window.selectUser(user);
        ASSERT_EQ(window.displayedUser(), user);
    }

    SystemModel model;
    UserTable users;
    test::FakeCommandLink link;
    DiagnosticsLog log;
    UserProtocol protocol{users, model, link, log};
    // The protocol refers to the four members above it and the window to the protocol, so this
    // order of declaration also fixes the order of construction and destruction.
    UserWindow window{protocol, model, link};

    QStringList errors;
    QStringList questions;
    bool answerYes = true;
    std::optional<QString> typedPassword = QStringLiteral("1234");
    int passwordAsked = 0;
    bool remember = false;
    int rememberCleared = 0;
    int configurationUnread = 0;
    QString language = QStringLiteral("PL");
};

// On a screen narrower than its 1100 pixels the window came up wider than the screen: the
// second column of rights and the "Zamknij" button were out of reach.
TEST_F(UserWindowFixture, FirstSizeStaysWithinTheScreen)
{
    window.show();
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // The test means something only on a screen narrower than the window's own size, so a wider
    // one stops it here.
    ASSERT_LT(screenWidth, 1100) << "the offscreen screen is narrower than the window's own size";
    // A window cannot be made smaller than its minimum hint, so the larger of the two widths is
    // the limit.
    EXPECT_LE(window.width(), std::max(screenWidth, window.minimumSizeHint().width()));
    EXPECT_LT(window.minimumSizeHint().width(), 1100) << "the rights scroll instead of widening the window";
}

TEST_F(UserWindowFixture, NamesAndCaptionAreTheProgramsOwn)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("TFormUser"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Użytkownicy"));
    const std::pair<QWidget*, const char*> named[] = {
        {window.tree(), "Tree1"},
        {window.nameEdit(), "EditName"},
        {window.typeCombo(), "ComboBoxTyp"},
        {window.scheduleSpin(), "SE_NR"},
        {window.areaCombo(), "ComboBoxPart"},
        {window.daysSpin(), "SEditDni"},
        {window.partitionGrid(), "StringGridStr"},
        {window.keypadGrid(), "StringGridDrw"},
        {window.codeEdit(), "EditHaslo"},
        {window.telEdit(), "EditHasTel"},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(name));
    // The product is compared, not the rows and columns, so the arrangement of the 32 partitions
    // may change.
    EXPECT_EQ(window.partitionGrid()->rowCount() * window.partitionGrid()->columnCount(), 32);
    EXPECT_EQ(window.keypadGrid()->columnCount(), 16);
    EXPECT_EQ(window.saveButton()->text(), QStringLiteral("Zapisz"));
    EXPECT_EQ(window.passwordsButton()->text(), QStringLiteral("Nowe hasła"));
    // The position in the list is the number of the user type, so the order of the entries
    // matters.
    EXPECT_EQ(window.typeCombo()->itemText(10), QStringLiteral("schematowy"));
}

TEST_F(UserWindowFixture, ShowingBuildsTheTreeOnTheOperatorAndMarksTheDataUnread)
{
    // The remembered password and the old search text are set beforehand to prove that showing the
    // window clears them.
    remember = true;
    window.searchField()->setText(QStringLiteral("old"));
    // The spy has to exist before show(), since the signal is sent while the window comes up.
    QSignalSpy displayed(&window, &UserWindow::displayedUserChanged);
    window.show();

    EXPECT_FALSE(remember);
    EXPECT_EQ(configurationUnread, 1);
    EXPECT_TRUE(window.searchField()->text().isEmpty());
    EXPECT_EQ(window.displayedUser(), 7);
    ASSERT_FALSE(displayed.isEmpty());
    EXPECT_EQ(displayed.last().at(0).toInt(), 7);
    ASSERT_EQ(window.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("7: Operator"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("12: Jan"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("30: Ala"));
    EXPECT_EQ(UserWindow::entryImage(root), kImageUser);
    EXPECT_EQ(window.headerLabel()->text(), QStringLiteral("Dane użytkownika"));
    // The operator's own record is not for editing.
    EXPECT_FALSE(open(window.nameEdit()));
    EXPECT_TRUE(window.hasTreeEntry(30));
    EXPECT_FALSE(window.hasTreeEntry(50));
    // The record keeps a link to its tree entry, set while the tree is built.
    EXPECT_NE(users.record(12)->treeNode, nullptr);
}

TEST_F(UserWindowFixture, SearchSelectsByNameStartThenAnywhere)
{
    window.show();
    // Case is ignored, so "al" finds "Ala" by the beginning of her name.
    QTest::keyClicks(window.searchField(), QStringLiteral("al"));
    EXPECT_EQ(window.displayedUser(), 30);
    EXPECT_EQ(window.tree()->currentItem()->text(0), QStringLiteral("30: Ala"));
    window.searchField()->clear();
    // No name starts with these letters, so the search falls back to a match inside the name and
    // finds "Operator".
    QTest::keyClicks(window.searchField(), QStringLiteral("peR"));
    EXPECT_EQ(window.displayedUser(), 7);
}

TEST_F(UserWindowFixture, OperatorWithoutTheCodeRightCannotGiveItAndSeesItUnticked)
{
    showOn(12);
    EXPECT_TRUE(open(window.nameEdit()));
    QCheckBox* codeRight = window.rightBox(kRightChangeCode);
    EXPECT_EQ(codeRight->text(), QStringLiteral("Zmiana hasła              "));
    EXPECT_FALSE(codeRight->isEnabled());
    // Jan's record does hold this right, as all his 24 bits are set. The box is unticked because
    // the operator lacks it.
    EXPECT_FALSE(codeRight->isChecked());
    EXPECT_TRUE(window.rightBox(0)->isEnabled());
    EXPECT_TRUE(window.rightBox(0)->isChecked());
    // Nothing has been changed yet, and saving opens only after a change.
    EXPECT_FALSE(window.saveButton()->isEnabled());
    // The code fields stay closed until the passwords button is pressed.
    EXPECT_FALSE(open(window.codeEdit()));
}

TEST_F(UserWindowFixture, ChangingOnlyKeypadCellsWritesTheLockMaskOnly)
{
    showOn(12);
    // Cells count from 0 here. The fixture has a keypad at address 0 only, so toggling cell 1 must
    // change nothing.
    window.toggleKeypadLock(1); // no keypad there
    EXPECT_FALSE(window.saveButton()->isEnabled());
    window.toggleKeypadLock(0);
    EXPECT_TRUE(window.saveButton()->isEnabled());
    // Locks and data have separate change flags, and each flag leads to its own request. With only
    // the locks changed, a single message goes out.
    EXPECT_TRUE(users.record(12)->locksChanged);
    EXPECT_FALSE(users.record(12)->dataChanged);

    window.saveButton()->click();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(passwordAsked, 1);
    ASSERT_EQ(link.sent.size(), 1u);
    const auto bytes = bytesOf(link.sent[0]);
    EXPECT_EQ(bytes[0], 'd');
    EXPECT_EQ(bytes[5], 12);
    // Byte 5 is the user and the mask follows it: keypad 0 is bit 0, hence 0x01.
    EXPECT_EQ(bytes[6], 0x01);
    EXPECT_EQ(link.state, LinkState::UsersPutLocks);
    // Nothing is editable while the write runs.
    EXPECT_FALSE(window.saveButton()->isEnabled());
    EXPECT_FALSE(open(window.nameEdit()));
}

TEST_F(UserWindowFixture, ScheduleDaysFollowTheFirmwareAndSoDoesTheChangeRequest)
{
    struct Case
    {
        QString firmware;
        bool daysOpen;
        std::size_t length;
    };
    // From firmware 104 on the days can be edited and the request is one byte longer, 39 instead
    // of 38. The two versions next to each other pin down the limit.
    const Case cases[] = {{QStringLiteral("103"), false, 38}, {QStringLiteral("104"), true, 39}};
    UserRecord& jan = *users.record(12);
    jan.type = kTypeSchedule;
    jan.time = 2;
    // 255 is not displayed as a number of days; the field shows 0 for it.
    jan.scheduleDays = 255;
    window.show();
    for (const Case& c : cases) {
        link.firmware = c.firmware;
        // The save of the previous round left a write running, and the fields would stay closed
        // until the link is back in the success state.
        link.state = LinkState::Success;
        link.sent.clear();
        jan.dataChanged = false;
        // Going to another user and back makes the window fill its fields again for the new
        // firmware.
        window.selectUser(30);
        window.selectUser(12);
        EXPECT_EQ(open(window.daysSpin()), c.daysOpen) << c.firmware.toStdString();
        EXPECT_TRUE(window.scheduleSpin()->isVisibleTo(&window));
        EXPECT_EQ(window.scheduleSpin()->value(), 2);
        EXPECT_EQ(window.daysSpin()->value(), 0);
        // The cursor stands at the end of the name, so the two letters turn "Jan" into "Janek".
        // The name is set back at the end of each round.
        QTest::keyClicks(window.nameEdit(), QStringLiteral("ek"));
        EXPECT_EQ(jan.name, QStringLiteral("Janek"));
        window.saveButton()->click();
        ASSERT_EQ(link.sent.size(), 1u) << c.firmware.toStdString();
        EXPECT_EQ(link.sent[0].size(), c.length);
        EXPECT_EQ(link.sent[0].byte(0), 'g');
        EXPECT_EQ(link.sent[0].byte(5), 12);
        jan.name = QStringLiteral("Jan");
    }
    EXPECT_EQ(jan.number, 12);
}

TEST_F(UserWindowFixture, TooShortCodesAndTelephoneCodesStopTheSave)
{
    struct Case
    {
        QString code;
        QString tel;
        QString error;
    };
    // A code needs four digits, so one, two and three are refused, the last even beside a valid
    // telephone code. An empty code means no new one and passes, which lets the last row reach the
    // telephone check.
    const Case cases[] = {
        {QStringLiteral("1"), {}, kBadCodeLength},
        {QStringLiteral("12"), {}, kBadCodeLength},
        {QStringLiteral("123"), QStringLiteral("1234"), kBadCodeLength},
        {{}, QStringLiteral("12"), kBadTelCode},
    };
    showOn(12);
    for (const Case& c : cases) {
        errors.clear();
        window.selectUser(12);
        QTest::keyClicks(window.nameEdit(), QStringLiteral("x"));
        // Opens both code fields; without it the key presses below would not be accepted.
        window.passwordsButton()->click();
        EXPECT_TRUE(open(window.codeEdit()));
        EXPECT_TRUE(open(window.telEdit()));
        QTest::keyClicks(window.codeEdit(), c.code);
        QTest::keyClicks(window.telEdit(), c.tel);
        window.saveButton()->click();
        EXPECT_EQ(errors, QStringList{c.error}) << c.code.toStdString();
    }
    // The lengths are checked before the operator's password is requested, so he is not asked for
    // a save that cannot succeed.
    EXPECT_EQ(passwordAsked, 0);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(UserWindowFixture, PasswordFieldsTakeDigitsOnlyAndMarkTheChange)
{
    showOn(12);
    window.passwordsButton()->click();
    // Letters are dropped and the digits end at eight, so 12345678 remains of the eleven digits
    // typed.
    QTest::keyClicks(window.codeEdit(), QStringLiteral("12a34b5678999"));
    EXPECT_EQ(window.codeEdit()->text(), QStringLiteral("12345678"));
    EXPECT_EQ(window.codeEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(users.record(12)->dataChanged);
    QTest::keyClicks(window.telEdit(), QStringLiteral("0907"));
    window.saveButton()->click();
    ASSERT_EQ(link.sent.size(), 1u);
    const auto bytes = bytesOf(link.sent[0]);
    const auto code = encodeUserCode(u"12345678");
    EXPECT_TRUE(std::equal(code.begin(), code.end(), bytes.begin() + 6));
    // The telephone code is packed two digits to a byte with the last pair first: 0907 becomes
    // 0x07, 0x09.
    EXPECT_EQ(bytes[10], 0x07);
    EXPECT_EQ(bytes[11], 0x09);
}

TEST_F(UserWindowFixture, WrongOperatorPasswordStopsTheSaveAndClearsRemember)
{
    showOn(12);
    // Showing the window clears the remembered password as well, so the count starts again here.
    rememberCleared = 0;
    typedPassword = QStringLiteral("9999");
    QTest::keyClicks(window.nameEdit(), QStringLiteral("x"));
    window.saveButton()->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Złe hasło dostępu do centrali.\nZapisu może dokonać tylko "
                                                 "użytkownik, który uruchomił program.")});
    EXPECT_EQ(rememberCleared, 1);
    EXPECT_TRUE(link.sent.empty());

    // Cancelled: nothing sent, nothing shown.
    errors.clear();
    typedPassword.reset();
    window.saveButton()->click();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(link.sent.empty());

    // A remembered password is not asked again.
    remember = true;
    passwordAsked = 0;
    // The edit survived both failed attempts, so the save can be repeated without typing anything
    // again.
    window.saveButton()->click();
    EXPECT_EQ(passwordAsked, 0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].byte(0), 'g');
}

TEST_F(UserWindowFixture, PartitionCellsShowTheUsersSetAndToggleOnlyTheOperatorsOwn)
{
    showOn(12);
    QTableWidget* grid = window.partitionGrid();
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(255, 158, 15));
    EXPECT_EQ(grid->item(0, 0)->background().style(), Qt::NoBrush);
    // Partitions are numbered from 1 in this call, so 5 means bit 4, while the operator has bits 0
    // to 3 only.
    window.togglePartition(5); // not the operator's
    EXPECT_EQ(users.record(12)->partitions, bit(1));
    EXPECT_FALSE(window.saveButton()->isEnabled());
    // Partition 1 is bit 0, so Jan now has bits 0 and 1. The keypad cells, in contrast, are
    // numbered from 0.
    window.togglePartition(1);
    EXPECT_EQ(users.record(12)->partitions, bit(0) | bit(1));
    EXPECT_TRUE(users.record(12)->dataChanged);
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(255, 158, 15));
    window.applyPartitionCommand(GridCommand::ClearAll);
    EXPECT_EQ(users.record(12)->partitions, 0u);

    QTableWidget* keypads = window.keypadGrid();
    // Entry 33 is 2 * 16 + 1, with 16 modules to a bus. It belongs to the cell in row 2, column 1,
    // and is labelled "2:1".
    model.writeText(model.layout().expanderNames + 33 * 16, 16, u"Zamek");
    keypads->setCurrentCell(2, 1);
    EXPECT_EQ(window.moduleLabel()->text(), QStringLiteral("2:1: Zamek"));
}

TEST_F(UserWindowFixture, NewUserFillsTheTemplateAndCreatesIt)
{
    // The operator's rights are cut down to eight bits to show that a new user starts with exactly
    // those.
    users.record(7)->rights = 0x0000FF;
    window.show();
    window.newButton()->click();
    EXPECT_EQ(window.displayedUser(), kNewUserTemplate);
    EXPECT_EQ(window.headerLabel()->text(), QStringLiteral("NOWY UŻYTKOWNIK"));
    EXPECT_EQ(window.nameEdit()->text(), QStringLiteral("NOWY UŻYTKOWNIK"));
    // The new user has no entry in the tree, so none may stay selected.
    EXPECT_EQ(window.tree()->currentItem(), nullptr);
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_EQ(users.record(kNewUserTemplate)->rights, 0x0000FFu);

    // A new user needs a code.
    window.saveButton()->click();
    EXPECT_EQ(errors, QStringList{kBadCodeLength});
    window.passwordsButton()->click();
    QTest::keyClicks(window.codeEdit(), QStringLiteral("5678"));
    window.saveButton()->click();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].byte(0), 'f');
    // The number is not known yet; the create request has 255 where the change and delete requests
    // name the user.
    EXPECT_EQ(link.sent[0].byte(5), 255);
    EXPECT_EQ(link.state, LinkState::UsersCreate);

    // An ownership answer meanwhile redraws the tree but leaves the new user on display.
    Q_EMIT protocol.windowRefreshDue();
    EXPECT_EQ(window.displayedUser(), kNewUserTemplate);

    language = QStringLiteral("NL");
    window.newButton()->click();
    // With this language the template gets a fixed set of rights instead of the operator's eight
    // bits.
    EXPECT_EQ(users.record(kNewUserTemplate)->rights, 0x53819D0Fu);
}

// A new user was shown in area "2: ..." (the template's fixed area) while the panel, which is
// not told any area, gave him his creator's. The area is now the one the panel stores, and it can
// only be chosen where the choice is written: for a new administrator.
TEST_F(UserWindowFixture, AreaShownIsTheOneThePanelStores)
{
    model.writeText(model.layout().areaNames, 16, u"Partycja główna");
    model.writeText(model.layout().areaNames + 16, 16, u"Partycja biuro");
    // Areas are stored from 0 and displayed from 1, so area 0 appears as "1:" with the first name
    // in the table.
    users.record(7)->area = 0;
    window.show();
    window.newButton()->click();
    ASSERT_EQ(window.displayedUser(), kNewUserTemplate);
    EXPECT_EQ(window.areaCombo()->currentText(), QStringLiteral("1: Partycja główna"));
    EXPECT_FALSE(window.areaCombo()->isEnabled()) << "the create request carries no area";

    window.selectUser(12);
    ASSERT_TRUE(open(window.nameEdit())) << "Jan is editable";
    EXPECT_FALSE(window.areaCombo()->isEnabled()) << "the change request carries no area";
}

// The name field holds what the panel keeps: 16 characters, not more to be cut on saving.
TEST_F(UserWindowFixture, NameFieldTakesSixteenCharacters)
{
    window.show();
    window.newButton()->click();
    // The field already holds the template's name, which has to be selected so that typing
    // replaces it.
    window.nameEdit()->selectAll();
    QTest::keyClicks(window.nameEdit(), QStringLiteral("Ewelina Nowakowska-Kowalczyk"));
    EXPECT_EQ(window.nameEdit()->maxLength(), 16);
    EXPECT_EQ(window.nameEdit()->text(), QStringLiteral("Ewelina Nowakows"));
    // Each key press goes straight into the record, so the limit has to hold there as well as in
    // the field.
    EXPECT_EQ(users.record(kNewUserTemplate)->name, QStringLiteral("Ewelina Nowakows"));
}

// The partition and keypad grids are fixed in size: a font wider than the one they were drawn
// for must not cut their last column.
TEST_F(UserWindowFixture, GridsShowEveryCellWhateverTheFont)
{
    for (const QFont& font : test::layoutFonts()) {
        SCOPED_TRACE(font.pointSize());
        window.setFont(font);
        window.show();
        // The highest number is passed as the text to be shown, 32 for the partitions and 31 for
        // the keypads, which count from 0.
        test::expectEveryCellShown(*window.partitionGrid(), QStringLiteral("32"));
        test::expectEveryCellShown(*window.keypadGrid(), QStringLiteral("31"));
    }
}

TEST_F(UserWindowFixture, ServiceOperatorMakesAdministratorsOnlyInFreeAreas)
{
    logIn(kServiceUser, 0xFFFFFF);
    // In the service user's record these bits mark the areas that have an administrator. 0x00FF
    // means that all eight are taken, so the button reports this and leaves the template
    // untouched.
    users.record(kServiceUser)->telCode = 0x00FF;
    window.show();
    ASSERT_EQ(window.displayedUser(), kServiceUser);
    window.newButton()->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Utworzono juz wszystkich ośmiu administratorów.")});
    EXPECT_EQ(window.displayedUser(), kServiceUser);
    EXPECT_EQ(users.record(kNewUserTemplate)->number, 0);

    errors.clear();
    // 0x0005 has bits 0 and 2 set, so areas 1 and 3 are taken. Six remain, and the first of them
    // is 2.
    users.record(kServiceUser)->telCode = 0x0005;
    model.writeText(model.layout().areaNames + 16, 16, u"Magazyn");
    window.newButton()->click();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(window.headerLabel()->text(), QStringLiteral("NOWY ADMINISTRATOR"));
    EXPECT_EQ(window.nameEdit()->text(), QStringLiteral("Administrator"));
    QComboBox* areas = window.areaCombo();
    ASSERT_EQ(areas->count(), 6);
    EXPECT_EQ(areas->itemText(0), QStringLiteral("2: Magazyn"));
    EXPECT_EQ(areas->currentIndex(), 0);
    // An administrator's number is 241 plus the area counted from 0: area 2 gives 241 + 1 = 242.
    EXPECT_EQ(users.record(kNewUserTemplate)->number, 242);
    EXPECT_TRUE(areas->isEnabled()) << "a new administrator's area is his number";

    areas->setCurrentIndex(1);
    // Setting the index in code does not send activated(), which Qt reserves for a choice by the
    // user, so the test sends it. Entry 1 is area 4, stored as 3, which gives number 244.
    Q_EMIT areas->activated(1);
    EXPECT_EQ(users.record(kNewUserTemplate)->number, 244);
    EXPECT_EQ(users.record(kNewUserTemplate)->area, 3);

    // The service user gives no telephone code.
    window.passwordsButton()->click();
    EXPECT_TRUE(open(window.codeEdit()));
    EXPECT_FALSE(open(window.telEdit()));
}

TEST_F(UserWindowFixture, DeleteAsksNamesTheUserAndNeedsThePassword)
{
    showOn(12);
    // The delete button is brought up to date by the tick, not by the selection itself.
    window.tick();
    EXPECT_TRUE(window.deleteButton()->isEnabled());
    // Declining the question ends everything before the password prompt.
    answerYes = false;
    window.deleteButton()->click();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Czy na pewno usunąć użytkownika:    \n\"Jan\" ?")});
    EXPECT_EQ(passwordAsked, 0);
    EXPECT_TRUE(link.sent.empty());

    answerYes = true;
    window.deleteButton()->click();
    EXPECT_EQ(passwordAsked, 1);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].byte(0), 'e');
    EXPECT_EQ(link.sent[0].byte(5), 12);

    // The panel's success selects the operator again.
    protocol.onResult110('e', 0, 12);
    EXPECT_EQ(window.displayedUser(), 7);
    EXPECT_FALSE(window.hasTreeEntry(12));
    window.tick();
    EXPECT_FALSE(window.deleteButton()->isEnabled());
}

TEST_F(UserWindowFixture, RefusedUserShowsTheRefusedPictureAndHint)
{
    showOn(12);
    // A refusal is kept in the user's record, which closes his fields and changes his picture
    // until it is cleared.
    protocol.onResult111('g', 2);
    EXPECT_EQ(UserWindow::entryImage(window.entryOf(12)), kImageRefused);
    EXPECT_EQ(window.hintLabel()->text(), QStringLiteral("Nie można odczytać\ndanych tego użytkownika"));
    EXPECT_FALSE(open(window.nameEdit()));

    // "Odśwież" on that user forgets the refusal so the tick reads him again.
    window.refreshButton()->click();
    EXPECT_FALSE(users.record(12)->notAccessible);
    // Clearing dataRead is what makes the user due for reading again.
    EXPECT_FALSE(users.record(12)->dataRead);
    EXPECT_TRUE(window.hintLabel()->text().isEmpty());
    EXPECT_EQ(UserWindow::entryImage(window.entryOf(12)), kImageUser);
}

TEST_F(UserWindowFixture, RefreshingTheServiceOperatorsEntryReadsHisRecordAgain)
{
    logIn(kServiceUser, 0xFFFFFF);
    // Bit 0 stands for the first area, whose administrator is user 241, and so he appears in the
    // tree.
    users.record(kServiceUser)->telCode = 0x0001;
    readUser(241, QStringLiteral("Szef")).notAccessible = true;
    window.show();
    ASSERT_EQ(window.displayedUser(), kServiceUser);
    ASSERT_TRUE(window.hasTreeEntry(241));
    // Showing the window has already called this hook once.
    configurationUnread = 0;

    window.refreshButton()->click();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].byte(0), 0x60);
    EXPECT_EQ(configurationUnread, 1);
    // Refreshing at the service user's entry also forgets the refusal of the administrator below
    // him, while his own data stays marked as read.
    EXPECT_FALSE(users.record(241)->notAccessible);
    EXPECT_FALSE(users.record(241)->dataRead);
    EXPECT_TRUE(users.record(kServiceUser)->dataRead);
    EXPECT_EQ(window.displayedUser(), kServiceUser);
}

TEST_F(UserWindowFixture, ReaderButtonsOpenTheCardWindowInTheirMode)
{
    window.show();
    window.tick();
    EXPECT_FALSE(window.cardButton()->isEnabled());
    EXPECT_FALSE(window.dallasButton()->isEnabled());
    // Entry 33 is bus 2, address 1. The type set here opens the card button only, and the next
    // tick picks it up.
    model.image()[model.layout().expanderTypes + 33] = SystemModel::kCardReaderModule;
    window.tick();
    EXPECT_TRUE(window.cardButton()->isEnabled());
    EXPECT_FALSE(window.dallasButton()->isEnabled());
    // Opens both buttons directly so that both can be clicked; no tick follows, since it would set
    // them from the modules again.
    window.setReaderButtons(true, true);

    QSignalSpy wanted(&window, &UserWindow::cardWindowWanted);
    window.cardButton()->click();
    window.dallasButton()->click();
    ASSERT_EQ(wanted.size(), 2);
    // The signal carries the mode, 11 for the card button and 10 for the other one.
    EXPECT_EQ(wanted.at(0).at(0).toInt(), 11);
    EXPECT_EQ(wanted.at(1).at(0).toInt(), 10);
}

TEST_F(UserWindowFixture, TypeChoiceRelabelsTheTimeFieldAndLocksTypeOneRights)
{
    // The operator now has the code right too, so a box that closes below does so because of the
    // user type.
    logIn(7, 0xFFFFFF);
    showOn(12);
    window.typeCombo()->setCurrentIndex(kTypeTimeLock);
    Q_EMIT window.typeCombo()->activated(kTypeTimeLock);
    EXPECT_EQ(users.record(12)->type, kTypeTimeLock);
    // A time lock starts at one minute; the type also opens the field and changes its label and
    // unit.
    EXPECT_EQ(users.record(12)->time, 1);
    EXPECT_EQ(window.daysLabel()->text(), QStringLiteral("Czas blokady strefy:"));
    EXPECT_EQ(window.daysUnitLabel()->text(), QStringLiteral("min."));
    EXPECT_TRUE(open(window.daysSpin()));
    EXPECT_TRUE(window.saveButton()->isEnabled());
    window.daysSpin()->setValue(45);
    EXPECT_EQ(users.record(12)->time, 45);

    window.typeCombo()->setCurrentIndex(kTypeNoChangeCode);
    Q_EMIT window.typeCombo()->activated(kTypeNoChangeCode);
    // This type closes the code right and the right to manage users although the operator holds
    // both. The box checked next shows that other rights stay open.
    EXPECT_FALSE(window.rightBox(kRightChangeCode)->isEnabled());
    EXPECT_FALSE(window.rightBox(kRightManageUsersBit)->isEnabled());
    EXPECT_TRUE(window.rightBox(kRightManageUsersBit - 2)->isEnabled());
    EXPECT_FALSE(open(window.daysSpin()));
}

TEST_F(UserWindowFixture, TheTreeStaysOpenWhileTheOperatorIsOnDisplay)
{
    // Gives Jan a user of his own, since an entry without children could not be expanded or
    // collapsed.
    creator(40, 12);
    window.show();
    QTreeWidgetItem* jan = window.entryOf(12);
    ASSERT_NE(jan, nullptr);
    jan->setExpanded(true);
    // While the operator is on display, a collapsed entry opens again at once. With another user
    // selected, as below, it stays closed.
    window.tree()->collapseItem(jan);
    window.tree()->collapseItem(window.tree()->topLevelItem(0));
    EXPECT_TRUE(jan->isExpanded());
    EXPECT_TRUE(window.tree()->topLevelItem(0)->isExpanded());

    window.selectUser(30);
    window.tree()->collapseItem(jan);
    EXPECT_FALSE(jan->isExpanded());
}

} // namespace
} // namespace tolvex
