/*
 * Shows the panel's users as a tree, loads one of them into the controls and hands his changes,
 * creation or deletion to the user protocol. displayed_ is the shared state: displayUser sets it,
 * tells the protocol, selects the tree entry and calls loadUser, which fills the controls from the
 * record. Toggles in the grids go straight into the UserRecord and enable Save; save then checks
 * the typed codes, has the operator confirm and issues the request. Signals of the protocol come
 * back as a rebuilt tree, a reloaded user or a removed entry.
 */
#include "UserWindow.h"

#include "CommandLink.h"
#include "ControlHelpers.h"
#include "PanelTexts.h"
#include "SystemModel.h"
#include "Translation.h"
#include "UserProtocol.h"
#include "UserTable.h"
#include "WindowPositions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tolvex {

namespace {

const QString kLockText = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserWindow", "Czas blokady strefy:"));

// The tree pictures: a coloured mark with a letter, one per UserTreeImage.
QIcon treeIcon(int image)
{
    struct Look
    {
        QColor colour;
        QChar letter;
    };
    static const Look looks[] = {
        {Qt::red, u'X'},      {Qt::darkMagenta, u'S'}, {Qt::darkBlue, u'A'}, {Qt::darkGreen, u'U'},
        {Qt::darkCyan, u'K'}, {Qt::darkYellow, u'D'},  {Qt::darkGray, u'2'},
    };
    const Look& look = looks[std::clamp(image, 0, 6)];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(look.colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(look.letter));
    return QIcon(pixmap);
}

void paintCell(QTableWidgetItem* item, const CellState& state, const QPalette& palette)
{
    item->setBackground(state.highlighted ? QBrush(UserWindow::kPartitionHighlight) : QBrush());
    item->setForeground(state.available ? palette.color(QPalette::Text)
                                        : palette.color(QPalette::Disabled, QPalette::Text));
}

} // namespace

UserWindow::UserWindow(UserProtocol& protocol, const SystemModel& model, const CommandLink& link,
                       QWidget* parent)
    : QWidget(parent), protocol_(protocol), users_(protocol.users()), model_(model), link_(link)
{
    setObjectName(QStringLiteral("TFormUser"));
    setWindowTitle(translated("tolvex::UserEditing", kUserWindowCaption));
    buildControls();

    // A hidden window ignores refreshes, since showEvent builds the whole tree anew.
    connect(&protocol_, &UserProtocol::windowRefreshDue, this, [this] {
        if (isVisible()) rebuildTree(displayed_);
    });
    connect(&protocol_, &UserProtocol::treeRedrawDue, this, [this] {
        if (isVisible()) rebuildTree(displayed_);
    });
    connect(&protocol_, &UserProtocol::userLoadDue, this, [this](int user) {
        if (!isVisible()) return;
        // A reload of the user already on display skips displayUser, so the selection stays and
        // displayedUserChanged is not emitted.
        if (user == displayed_)
            loadUser();
        else
            displayUser(user);
    });
    connect(&protocol_, &UserProtocol::operatorSelectionDue, this, [this] {
        if (operatorNumber() > 0) displayUser(operatorNumber());
    });
    connect(&protocol_, &UserProtocol::treeEntryRemoved, this, &UserWindow::removeEntry);
    connect(&protocol_, &UserProtocol::treeEntryRefused, this, &UserWindow::showRefused);
    loadUser();
}

UserWindow::~UserWindow()
{
    // The records outlive the window: none may keep a reference to its entries.
    for (int n = 1; n <= 255; ++n)
        users_.record(n)->treeNode = nullptr;
}

// ---------------------------------------------------------------------------------------------
// State

int UserWindow::operatorNumber() const
{
    return users_.loggedInUser();
}

UserRecord* UserWindow::displayedRecord()
{
    return users_.record(displayed_);
}

bool UserWindow::editable() const
{
    return userEditable(users_, model_, displayed_, userWriteRunning(link_.linkState()));
}

bool UserWindow::dutch() const
{
    return dutchLanguage(hooks_.language ? hooks_.language() : programLanguage());
}

QTreeWidgetItem* UserWindow::entryOf(int user) const
{
    return user >= 1 && user <= 255 ? items_[static_cast<std::size_t>(user)] : nullptr;
}

int UserWindow::entryImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

bool UserWindow::hasTreeEntry(int user) const
{
    return entryOf(user) != nullptr;
}

// Marks an edit already made in the displayed record. Keypad locks have a flag apart from the
// other data; loadUser enables Save for an editable user while either flag is set.
void UserWindow::changed(bool locks)
{
    UserRecord* rec = displayedRecord();
    if (!rec) return;
    if (locks)
        rec->locksChanged = true;
    else
        rec->dataChanged = true;
    saveButton_->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// The tree

void UserWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (hooks_.clearRemember) hooks_.clearRemember();
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    search_->clear();
    // No user is carried over from the last showing, and with 0 as the previous user an unfinished
    // new user does not stay on display either.
    rebuildTree(0);
    if (hooks_.markConfigurationUnread) hooks_.markConfigurationUnread();
    protocol_.markOwnershipUnread();
}

// Builds the tree from the user table and displays the user buildUserTree selects, or nobody when
// it selects none. The items are deleted first, so items_ is emptied before anything can look one
// up.
void UserWindow::rebuildTree(int previous)
{
    busy_ = true;
    tree_->clear();
    items_.fill(nullptr);
    const UserTree built = buildUserTree(users_, model_, previous);
    std::vector<QTreeWidgetItem*> made;
    made.reserve(built.entries.size());
    // parent is an index into the entries, so a parent must stand before its children: an entry
    // with parent 0 hangs below the first item made, one with a negative parent stands at the top
    // level.
    for (const UserTreeEntry& entry : built.entries) {
        auto* item = entry.parent < 0 ? new QTreeWidgetItem(tree_)
                                      : new QTreeWidgetItem(made[static_cast<std::size_t>(entry.parent)]);
        item->setText(0, entry.text);
        item->setData(0, kUserRole, entry.user);
        item->setData(0, kImageRole, entry.image);
        item->setIcon(0, treeIcon(entry.image));
        made.push_back(item);
        items_[static_cast<std::size_t>(entry.user)] = item;
        users_.record(entry.user)->treeNode = item;
    }
    if (!made.empty()) made.front()->setExpanded(true);
    busy_ = false;

    // A new user or administrator being made stays on display.
    if (displayed_ == kNewUserTemplate && previous == kNewUserTemplate) {
        loadUser();
        return;
    }
    displayUser(built.selected >= 0 ? built.entries[static_cast<std::size_t>(built.selected)].user : 0);
}

void UserWindow::redrawTree()
{
    if (isVisible()) rebuildTree(displayed_);
}

void UserWindow::selectUser(int user)
{
    if (hasTreeEntry(user)) displayUser(user);
}

// Makes a user the one on display; a number without a tree entry, such as 0, leaves the tree
// without a current item. busy_ is set so that the selection made here is not taken for a click.
// The signal goes out last, when displayed_, the protocol and the controls already agree.
void UserWindow::displayUser(int user)
{
    displayed_ = user;
    protocol_.setDisplayedUser(user);
    busy_ = true;
    tree_->setCurrentItem(entryOf(user));
    busy_ = false;
    const UserRecord* rec = users_.record(user);
    const QString hint =
        rec && rec->notAccessible ? translated("tolvex::UserEditing", kNotReadableHint) : QString();
    hint_->setText(hint);
    tree_->setToolTip(hint);
    loadUser();
    Q_EMIT displayedUserChanged(user);
}

void UserWindow::searchFor(const QString& text)
{
    QStringList texts;
    std::vector<QTreeWidgetItem*> order;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        // texts and order grow in step, collapsed branches included, so the index findUserEntry
        // returns leads to the item. Without a match the current entry stays. busy_ is not set
        // here, so the new selection is not ignored.
        texts << (*it)->text(0);
        order.push_back(*it);
    }
    const int found = findUserEntry(texts, text);
    if (found >= 0) tree_->setCurrentItem(order[static_cast<std::size_t>(found)]);
}

void UserWindow::removeEntry(int user)
{
    QTreeWidgetItem* item = entryOf(user);
    if (!item) return;
    // The entry goes with its branch.
    std::vector<QTreeWidgetItem*> gone{item};
    // gone grows while the loop runs: each entry found adds its own children, until the whole
    // branch is listed. An index stays valid when the vector reallocates; an iterator would not.
    for (std::size_t i = 0; i < gone.size(); ++i)
        for (int c = 0; c < gone[i]->childCount(); ++c)
            gone.push_back(gone[i]->child(c));
    for (QTreeWidgetItem* g : gone) {
        const int number = g->data(0, kUserRole).toInt();
        if (number >= 1 && number <= 255 && items_[static_cast<std::size_t>(number)] == g) {
            items_[static_cast<std::size_t>(number)] = nullptr;
            users_.record(number)->treeNode = nullptr;
        }
    }
    // Deleting the item takes its children along, which is why the pointers to them were cleared
    // first. busy_ covers the move of the selection when the current entry disappears.
    busy_ = true;
    delete item;
    busy_ = false;
}

void UserWindow::showRefused(int user, const QString& text)
{
    QTreeWidgetItem* item = entryOf(user);
    if (!item) return;
    item->setText(0, text);
    item->setData(0, kImageRole, static_cast<int>(kImageRefused));
    item->setIcon(0, treeIcon(kImageRefused));
    // For another user the hint waits until displayUser reads notAccessible from his record.
    if (user == displayed_) {
        hint_->setText(translated("tolvex::UserEditing", kNotReadableHint));
        tree_->setToolTip(translated("tolvex::UserEditing", kNotReadableHint));
        loadUser();
    }
}

// ---------------------------------------------------------------------------------------------
// Loading a user into the controls

void UserWindow::fillAreas(const UserRecord& record)
{
    area_->clear();
    std::vector<int> areas;
    if (displayed_ == kNewUserTemplate && record.number != kServiceUser) {
        // A new administrator: only the areas that have none.
        areas = freeAdministratorAreas(users_, model_);
        // record.area counts from 0, the list from 1: a stored 2 is area 3. The record's own area
        // is put in front when it is not among the free ones, so that the box can show it.
        const int own = record.area + 1;
        if (std::find(areas.begin(), areas.end(), own) == areas.end()) areas.insert(areas.begin(), own);
    } else {
        for (int a = 1; a <= std::min<int>(model_.layout().areaCount, 8); ++a)
            areas.push_back(a);
    }
    for (int a : areas)
        area_->addItem(areaItemText(model_, a), a);
    area_->setCurrentIndex(area_->findData(record.area + 1));
}

// Fills the controls from the displayed record, or empties and disables them when there is none,
// and closes the password fields. It also brings the user's tree entry up to date, so a changed
// name shows there without a rebuild.
void UserWindow::loadUser()
{
    loading_ = true;
    UserRecord* rec = displayedRecord();
    const bool canEdit = rec && editable();
    header_->setText(userHeaderText(users_, displayed_));

    if (rec) {
        if (QTreeWidgetItem* item = entryOf(displayed_)) {
            item->setText(0, userEntryText(displayed_, rec->name));
            // Only an entry below another gets a new picture; a top-level entry keeps the one it
            // has.
            if (item->parent()) {
                const int image = userEntryImage(*rec, displayed_);
                item->setData(0, kImageRole, image);
                item->setIcon(0, treeIcon(image));
            }
        }
        name_->setText(rec->name);
        // The type is in the low four bits: 0x13 gives 3. A value of kUserTypeCount or more leaves
        // the box blank.
        const int type = rec->type & 0x0F;
        type_->setCurrentIndex(type < kUserTypeCount ? type : -1);
        fillAreas(*rec);
    } else {
        name_->clear();
        type_->setCurrentIndex(-1);
        area_->clear();
    }

    for (QWidget* w : std::initializer_list<QWidget*>{name_, type_, schedule_, partitionGrid_, keypadGrid_,
                                                      passwordsButton_})
        setInputEnabled(*w, canEdit);
    // canEdit is false without a record, so the && keeps *rec from being read through a null
    // pointer.
    setInputEnabled(*area_, canEdit && areaChoosable(displayed_, *rec));

    showTypeDependent(canEdit);

    // Typed codes are dropped with each load, so a code meant for one user is not saved for the
    // next; openPasswords has to open the fields again.
    code_->clear();
    tel_->clear();
    passwordsOpen_ = false;
    telOpen_ = false;
    setInputEnabled(*code_, false);
    setInputEnabled(*tel_, false);

    drawGrids();
    saveButton_->setEnabled(canEdit && rec && (rec->dataChanged || rec->locksChanged));
    loading_ = false;
}

void UserWindow::showTypeDependent(bool canEdit)
{
    // loadUser calls this while loading_ is already set; restoring the earlier value instead of
    // false keeps its later changes from counting as edits.
    const bool wasLoading = loading_;
    loading_ = true;
    const UserRecord* rec = displayedRecord();
    const UserRecord* op = users_.operatorRecord();
    const std::uint32_t operatorRights = op ? op->rights : 0;
    const TimeFields fields = rec ? timeFields(*rec, canEdit, link_.firmwareVersion()) : TimeFields{};
    const bool minutes = fields.unit == TimeFields::Unit::Minutes;
    daysLabel_->setText(translated("tolvex::UserWindow", minutes ? kLockText : kDaysText));
    daysUnit_->setText(minutes ? tr("min.") : tr("dni."));
    // The range comes before the value because a spin box clamps what it is given: with an old
    // maximum of 10, a value of 30 would end up as 10.
    days_->setRange(fields.daysMinimum, fields.daysMaximum);
    days_->setValue(fields.daysValue);
    setInputEnabled(*days_, fields.daysEnabled);
    scheduleLabel_->setVisible(fields.scheduleVisible);
    schedule_->setVisible(fields.scheduleVisible);
    schedule_->setValue(fields.scheduleValue);

    for (int bit = 0; bit < kRightCount; ++bit) {
        const RightBoxState state =
            rightBoxState(bit, rec ? rec->rights : 0, operatorRights, canEdit, rec ? rec->type : 0);
        QCheckBox* box = rights_[static_cast<std::size_t>(bit)];
        box->setChecked(state.ticked);
        box->setEnabled(state.enabled);
    }
    loading_ = wasLoading;
}

// Partitions count from 1 and keypad cells from 0: with 8 columns partition 10 lies in row 1,
// column 1, and with 16 columns cell 17 lies there too. eventFilter does the reverse sum, 1 * 8 +
// 1 + 1 = 10.
void UserWindow::drawGrids()
{
    const QPalette& p = palette();
    for (int n = 1; n <= kPartitionCells; ++n)
        paintCell(partitionGrid_->item((n - 1) / kPartitionColumns, (n - 1) % kPartitionColumns),
                  partitionCell(users_, model_, displayed_, n), p);
    for (int cell = 0; cell < kKeypadLockCells; ++cell)
        paintCell(keypadGrid_->item(cell / kKeypadColumns, cell % kKeypadColumns),
                  keypadLockCell(users_, model_, displayed_, cell), p);
}

// ---------------------------------------------------------------------------------------------
// Editing

bool UserWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        if (watched == partitionGrid_ && partitionGrid_->currentRow() >= 0) {
            togglePartition(partitionGrid_->currentRow() * kPartitionColumns +
                            partitionGrid_->currentColumn() + 1);
            return true;
        }
        if (watched == keypadGrid_ && keypadGrid_->currentRow() >= 0) {
            toggleKeypadLock(keypadGrid_->currentRow() * kKeypadColumns + keypadGrid_->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UserWindow::togglePartition(int number)
{
    UserRecord* rec = displayedRecord();
    if (!rec || !partitionGrid_->isEnabled() || !partitionToggleAllowed(users_, model_, number)) return;
    // Partition 1 is bit 0, so partition 10 flips bit 9 (0x200). A second toggle restores the
    // mask, but the record stays marked as changed.
    rec->partitions ^= std::uint32_t{1} << (number - 1);
    changed();
    drawGrids();
}

void UserWindow::toggleKeypadLock(int cell)
{
    UserRecord* rec = displayedRecord();
    if (!rec || !keypadGrid_->isEnabled() || !keypadLockToggleAllowed(users_, model_, cell)) return;
    // Eight cells per byte, lowest bit first: cell 17 flips bit 1 (0x02) of byte 2.
    rec->keypadsLocks[static_cast<std::size_t>(cell / 8)] ^= static_cast<std::uint8_t>(1u << (cell % 8));
    changed(true);
    drawGrids();
}

void UserWindow::applyPartitionCommand(GridCommand command)
{
    if (!partitionGrid_->isEnabled()) return;
    // The tolvex:: is needed: without it the name would find this method, which takes one
    // argument. A false result leaves Save and the grid as they are.
    if (tolvex::applyPartitionCommand(users_, model_, displayed_, command)) {
        saveButton_->setEnabled(true);
        drawGrids();
    }
}

void UserWindow::applyKeypadLockCommand(GridCommand command)
{
    if (!keypadGrid_->isEnabled()) return;
    if (tolvex::applyKeypadLockCommand(users_, model_, displayed_, command)) {
        saveButton_->setEnabled(true);
        drawGrids();
    }
}

void UserWindow::openPasswords()
{
    if (!passwordsButton_->isEnabled() || !editable()) return;
    // save reads the two fields only while their flags are set; until then it passes empty texts
    // to planSave.
    passwordsOpen_ = true;
    // The service user gives administrators no telephone code.
    telOpen_ = operatorNumber() != kServiceUser;
    setInputEnabled(*code_, true);
    setInputEnabled(*tel_, telOpen_);
    code_->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Writing

bool UserWindow::confirmOperator()
{
    if (hooks_.rememberTicked && hooks_.rememberTicked()) return true;
    const std::optional<QString> typed =
        hooks_.askOperatorPassword ? hooks_.askOperatorPassword() : std::nullopt;
    // Without a hook to ask with, the result is the same as a cancel, and the caller sends
    // nothing.
    if (!typed) return false;
    if (operatorCodeMatches(users_, *typed)) return true;
    dialogs_.error(this, translated("tolvex::UserEditing", kWrongOperatorCode));
    // With the box cleared, the next attempt has to ask for the password again.
    if (hooks_.clearRemember) hooks_.clearRemember();
    return false;
}

// Sends the displayed user's changes to the panel. The plan is made and checked first, then the
// operator confirms, and only then does applySavePlan get the record, so an error or a cancel ends
// before the codes are applied.
void UserWindow::save()
{
    UserRecord* rec = displayedRecord();
    if (!rec || !editable()) return;
    const SavePlan plan = planSave(displayed_ == kNewUserTemplate, passwordsOpen_ ? code_->text() : QString(),
                                   telOpen_, telOpen_ ? tel_->text() : QString(), rec->name);
    if (!plan.error.isEmpty()) {
        dialogs_.error(this, plan.error);
        return;
    }
    if (!confirmOperator()) return;
    applySavePlan(*rec, plan);
    if (displayed_ != kNewUserTemplate) rec->number = static_cast<std::uint8_t>(displayed_);
    retries_ = 0;
    switch (saveRequestFor(displayed_, *rec)) {
    case SaveRequest::Create:
        protocol_.UsersChangeCreate(true);
        break;
    case SaveRequest::Change:
        protocol_.UsersChangeCreate(false, displayed_);
        break;
    case SaveRequest::PutLocks:
        protocol_.UserPutLocks(displayed_);
        break;
    }
    saveButton_->setEnabled(false);
    loadUser();
    // loadUser enables Save again while a change flag of the record is set, so the button is
    // switched off once more after it; the request has already been issued.
    saveButton_->setEnabled(false);
}

void UserWindow::newUser()
{
    if (!users_.loggedIn()) return;
    if (operatorNumber() == kServiceUser) {
        // The service user makes administrators, one per area.
        const std::vector<int> areas = freeAdministratorAreas(users_, model_);
        // A low byte of 0xFF has all eight bits set. The test of areas also guards areas.front()
        // below, which an empty list must not reach.
        if ((users_.record(kServiceUser)->telCode & 0xFF) == 0xFF || areas.empty()) {
            dialogs_.error(this, translated("tolvex::UserEditing", kAllAdministratorsExist));
            return;
        }
        fillNewAdministratorTemplate(users_, areas.front(), dutch());
    } else {
        fillNewUserTemplate(users_, dutch());
    }
    displayUser(kNewUserTemplate);
}

void UserWindow::deleteUser()
{
    UserRecord* rec = displayedRecord();
    const int user = displayed_;
    if (!rec || user == operatorNumber() || user == kNewUserTemplate || user > kLastAdministrator) return;
    // The question comes before the password, so a "no" costs the operator no typing. Neither
    // answer changes the record or the tree.
    if (!dialogs_.question(this, deleteQuestion(rec->name))) return;
    if (!confirmOperator()) return;
    retries_ = 0;
    // The user stays on display until the panel answers: a result without a user number concerns
    // the user on display, and its success selects the operator.
    protocol_.User_Delete(user);
}

// A user other than the operator is cleared and shown again alone, for the driver's tick to read
// anew. For the operator, or while a new user is being made, the configuration and the ownership
// are marked unread as well, and the tree is rebuilt with the operator as the previous user.
void UserWindow::refreshUsers()
{
    const int op = operatorNumber();
    if (op < 1) return;
    if (displayed_ != op && displayed_ != kNewUserTemplate && users_.record(displayed_)) {
        clearForRefresh(users_, displayed_);
        displayUser(displayed_);
        return;
    }
    clearForRefresh(users_, op);
    if (op == kServiceUser) protocol_.User_GetSelf();
    if (hooks_.markConfigurationUnread) hooks_.markConfigurationUnread();
    protocol_.markOwnershipUnread();
    displayed_ = op;
    rebuildTree(op);
}

// ---------------------------------------------------------------------------------------------
// The connection driver's tick

void UserWindow::setReaderButtons(bool cards, bool dallas)
{
    cardButton_->setEnabled(cards);
    dallasButton_->setEnabled(dallas);
}

void UserWindow::setDeleteEnabled(bool enabled)
{
    deleteButton_->setEnabled(enabled);
}

void UserWindow::tick()
{
    setReaderButtons(model_.moduleTypePresent(SystemModel::kCardReaderModule),
                     model_.moduleTypePresent(SystemModel::kDallasReaderModule));
    const int op = operatorNumber();
    // With nobody on display (0), the operator himself or a number above kLastAdministrator,
    // Delete stays off. deleteUser tests the last two again, as the display can change between
    // ticks.
    setDeleteEnabled(op > 0 && displayed_ >= 1 && displayed_ <= kLastAdministrator && displayed_ != op);
}

} // namespace tolvex
