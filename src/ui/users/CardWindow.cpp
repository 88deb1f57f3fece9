/*
 * Lets the operator add or remove a user's card or Dallas key. The window holds the controls,
 * while CardTeaching runs the procedure and reaches them through the hooks installed by
 * setHooks(). showFor() opens the procedure for one kind and fills the fields;
 * displayedUserChanged() and stepUser() move it to another user, and closing the window ends it.
 * The user on display belongs to the program and is asked for through a hook; shownUser_ only
 * remembers whom the fields were last filled for.
 */
#include "CardWindow.h"

#include "CardProtocol.h"
#include "SystemModel.h"
#include "Translation.h"
#include "UserTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tolvex {

namespace {

const QString kHelpMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "tolvex::CardWindow", "Aby dodać wybierz czytnik i naciśnij \"Dodaj\"\nAby usunąć naciśnij \"Usuń\""));

} // namespace

CardWindow::CardWindow(CardProtocol& protocol, SystemModel& model, UserTable& users, TimerService& timers,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), users_(users), teaching_(protocol, users, timers)
{
    setObjectName(QStringLiteral("TFormPxDl"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(tr("Karta"));

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Panel1"));
    message_->setFrameShape(QFrame::StyledPanel);
    message_->setAlignment(Qt::AlignCenter);
    message_->setMinimumHeight(44);
    message_->setWordWrap(true);

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("MaskEdit1"));
    // Restricts typing to hexadecimal digits and allows an empty field. Text set by the program is
    // not held back by the validator, so showUser() can put its mark here.
    code_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), code_));
    code_->setMaxLength(kCardCodeDigits);
    // Letters are upper-cased as they are typed.
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires for the operator's edits only, so the setText() below does not call
        // this handler again.
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText() moves the cursor to the end. Typing "a" inside "12" to get "1a2" leaves the
        // cursor at 2, and restoring it lets the next digit follow the "A".
        const int cursor = code_->cursorPosition();
        code_->setText(upper);
        code_->setCursorPosition(cursor);
    });

    readers_ = new QComboBox(this);
    readers_->setObjectName(QStringLiteral("ComboBox1"));
    readers_->setMinimumContentsLength(24);

    fromReader_ = new QRadioButton(tr("z czytnika"), this);
    typed_ = new QRadioButton(tr("kod karty"), this);
    fromReader_->setChecked(true);

    add_ = new QPushButton(tr("Dodaj"), this);
    remove_ = new QPushButton(tr("Usuń"), this);
    previous_ = new QPushButton(tr("Poprzedni"), this);
    next_ = new QPushButton(tr("Następny"), this);
    close_ = new QPushButton(tr("Zamknij"), this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(fromReader_);
    choice->addWidget(typed_);
    auto* fields = new QGridLayout;
    fields->addWidget(readers_, 0, 0, 1, 2);
    fields->addLayout(choice, 1, 0);
    fields->addWidget(code_, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, remove_, previous_, next_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Both the source and the typed code are handed over; which of them counts is decided in
    // CardTeaching.
    connect(add_, &QPushButton::clicked, this,
            [this] { teaching_.add(fromReader_->isChecked(), code_->text()); });
    connect(remove_, &QPushButton::clicked, this, [this] { teaching_.remove(); });
    connect(previous_, &QPushButton::clicked, this, [this] { stepUser(false); });
    connect(next_, &QPushButton::clicked, this, [this] { stepUser(true); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    // The panel's refusals and an unknown mode are the operator's to see, whoever sent them.
    connect(&protocol, &CardProtocol::informationBox, this, [this](const QString& text) {
        if (hooks_.dialogs.information) hooks_.dialogs.information(boxParent(), text);
    });
    connect(&protocol, &CardProtocol::errorBox, this, [this](const QString& text) {
        if (hooks_.dialogs.error) hooks_.dialogs.error(boxParent(), text);
    });

    // Connects CardTeaching to the controls at once, so the window works before the program sets
    // hooks of its own.
    setHooks({});
}

CardWindow::~CardWindow() = default;

// The protocol's messages can arrive while this window is hidden; the box then gets no parent
// instead of a hidden one.
QWidget* CardWindow::boxParent()
{
    return isVisible() ? this : nullptr;
}

// Takes the program's hooks and wraps them for CardTeaching. The wrappers look into hooks_ when
// they are called and cope with a missing entry: the displayed user is then 0, remember counts as
// not ticked, the password as not given, and the remaining calls do nothing. They capture this,
// which is sound because teaching_ is a member of the window.
void CardWindow::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    CardTeaching::Hooks h;
    h.displayedUser = [this] { return displayed(); };
    h.readerDevice = [this] { return readerDevice(); };
    h.message = [this](const QString& text) { message_->setText(text); };
    h.codeText = [this](const QString& text) { code_->setText(text); };
    h.codeColour = [this](CardTeaching::CodeColour c) { setCodeColour(c); };
    h.controls = [this](bool idle, bool removable) { setControls(idle, removable); };
    h.beep = [this] {
        if (hooks_.dialogs.beep) hooks_.dialogs.beep();
    };
    h.warning = [this](const QString& text) {
        if (hooks_.dialogs.error) hooks_.dialogs.error(this, text);
    };
    // Warnings and errors share one box. The copy has to be made before h is moved away below.
    h.error = h.warning;
    h.redrawTree = [this] {
        if (hooks_.redrawTree) hooks_.redrawTree();
    };
    h.rememberTicked = [this] { return hooks_.rememberTicked && hooks_.rememberTicked(); };
    h.clearRemember = [this] {
        if (hooks_.clearRemember) hooks_.clearRemember();
    };
    h.askPassword = [this]() -> std::optional<QString> {
        return hooks_.askPassword ? hooks_.askPassword() : std::nullopt;
    };
    teaching_.setHooks(std::move(h));
}

int CardWindow::displayed() const
{
    return hooks_.displayedUser ? hooks_.displayedUser() : 0;
}

// Turns the reader number kept as item data into a device number: item 3 gives kFirstModuleReader
// + 3. With an empty list the number counts as 0, which gives kFirstModuleReader itself.
int CardWindow::readerDevice() const
{
    const QVariant reader = readers_->currentData();
    return (reader.isValid() ? reader.toInt() : 0) + kFirstModuleReader;
}

// teaching_.open() comes first, because the code length, the title, the reader list and the icon
// all depend on the kind it sets. The length is set before showUser() writes the field, since a
// line edit cuts its text to the maximum. The window may already be open behind others, hence
// raise() and activateWindow().
void CardWindow::showFor(int kind)
{
    teaching_.open(kind);
    const bool cards = teaching_.cards();
    code_->setMaxLength(cards ? kCardCodeDigits : kKeyCodeDigits);
    showUser();
    fillReaders();
    if (hooks_.addButtonIcon) add_->setIcon(hooks_.addButtonIcon(teaching_.kind()));
    show();
    raise();
    activateWindow();
}

void CardWindow::displayedUserChanged()
{
    if (!teaching_.isOpen()) return;
    // The user window rebuilds its tree around the same user whenever the panel answers; only
    // another user abandons a teaching or deleting.
    if (displayed() == shownUser_) return;
    teaching_.userChanged();
    showUser();
}

// Fills title, help text and code field for the user on display, for example "7: Biuro - Dallas".
// A user without a record gets an empty name. Whatever was typed in the code field is replaced by
// the owned mark or cleared.
void CardWindow::showUser()
{
    const int user = displayed();
    shownUser_ = user;
    const UserRecord* record = users_.record(user);
    const QString name = record != nullptr ? record->name : QString();
    setWindowTitle(QString::number(user) + QStringLiteral(": ") + name + QStringLiteral(" - ") +
                   (teaching_.cards() ? tr("Karta") : QStringLiteral("Dallas")));
    message_->setText(translated("tolvex::CardWindow", kHelpMessage));
    const bool owns = teaching_.ownsOne();
    code_->setText(owns ? kOwnedMark : QString());
    // Removing needs something to remove and no procedure under way, so a refresh in the middle of
    // a teaching does not enable the button.
    remove_->setEnabled(owns && teaching_.step() == CardTeaching::Idle);
}

void CardWindow::fillReaders()
{
    // Read before clear() resets it. A position that no longer exists falls back to the first
    // reader: index 4 with three readers left becomes 0.
    const int previous = readers_->currentIndex();
    readers_->clear();
    for (const CardReaderItem& item : cardReaders(model_, teaching_.kind()))
        readers_->addItem(item.text, item.reader);
    if (readers_->count() == 0) return;
    readers_->setCurrentIndex(previous >= 0 && previous < readers_->count() ? previous : 0);
}

// Locks the controls while a procedure runs. close_ is left out on purpose of the list, so the
// operator can still leave, which ends the procedure through closeEvent().
void CardWindow::setControls(bool idle, bool removable)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{code_, readers_, add_, previous_, next_, fromReader_, typed_})
        w->setEnabled(idle);
    remove_->setEnabled(idle && removable);
}

void CardWindow::setCodeColour(CardTeaching::CodeColour colour)
{
    // Starts from the window's own palette, so a colour other than grey or blue brings back the
    // normal text colour.
    QPalette p = palette();
    if (colour == CardTeaching::CodeColour::Grey) p.setColor(QPalette::Text, Qt::gray);
    if (colour == CardTeaching::CodeColour::Blue) p.setColor(QPalette::Text, Qt::blue);
    code_->setPalette(p);
}

// Moves to the neighbouring user that has an entry in the tree. Both hooks are needed, one to find
// the user and one to select it; without either the buttons do nothing. When the step ends at the
// same user, no selection is made.
void CardWindow::stepUser(bool forward)
{
    if (!hooks_.hasTreeEntry || !hooks_.selectUser) return;
    const int from = displayed();
    const int to = steppedUser(from, forward, hooks_.hasTreeEntry);
    if (to != from) hooks_.selectUser(to);
    // The user window calls back with the new user; a window wired without that call still shows
    // the user now on display.
    showUser();
}

void CardWindow::closeEvent(QCloseEvent* event)
{
    // Ends the procedure along with the window. From then on displayedUserChanged() returns early,
    // until showFor() opens it again.
    teaching_.close();
    QWidget::closeEvent(event);
}

} // namespace tolvex
