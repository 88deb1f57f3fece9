// The user window's controls as they are laid out: the tree with its search, the user's data with
// the partition and keypad grids, the rights and the buttons. What they do is in UserWindow.cpp.
#include "CommandLink.h"
#include "ControlHelpers.h"
#include "PanelTexts.h"
#include "SystemModel.h"
#include "Translation.h"
#include "UserProtocol.h"
#include "UserTable.h"
#include "UserWindow.h"
#include "WindowPositions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Creates the widgets of the window, connects their signals and puts them into nested layouts. An
// edit travels from a widget's signal into a lambda, which asks displayedRecord() for the record
// on display, writes the new value there and calls changed(). The lambdas for the data fields
// share one guard: without a record, or while loading_ is set, they do nothing. The two grids come
// from one factory and are painted by delegates, and their double clicks and menus are passed on
// as cell numbers. Widgets must exist before they are connected or placed, so creation comes first
// in each section.
constexpr int kGridRows = 4;
constexpr int kCellSize = 26;

// The cell under the cursor keeps its own colours (a granted partition stays orange) and is
// marked by a frame instead of the selection colour, which would hide what the cell says.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the base class paint from a copy of the option without the selected and focus flags, so
    // the item's own background survives. The frame is added afterwards, because the base class
    // would paint over it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        const bool selected = plain.state.testFlag(QStyle::State_Selected);
        plain.state.setFlag(QStyle::State_Selected, false);
        plain.state.setFlag(QStyle::State_HasFocus, false);
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            // Half of a 2-pixel pen falls outside the rectangle it follows, so the rectangle is
            // drawn 1 pixel inside the cell. Otherwise the frame would spill into the neighbouring
            // cells.
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
};

// Also draws a silver line between the rows of bus 1 and those of bus 2.
class BusLineDelegate : public GridCellDelegate
{
public:
    using GridCellDelegate::GridCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellDelegate::paint(painter, option, index);
        // With 4 rows this is 4 / 2 - 1 = 1, the second row, so the line runs under rows 0 and 1.
        // It is drawn after the base call so that neither the cell's fill nor its frame covers it.
        if (index.row() == kGridRows / 2 - 1) {
            painter->save();
            painter->setPen(QPen(QColor(192, 192, 192), 2));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->restore();
        }
    }
};

QTableWidget* makeGrid(QWidget* parent, const QString& name, int columns)
{
    auto* grid = new QTableWidget(kGridRows, columns, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // A double click toggles a cell in both grids; with the default triggers it would open a text
    // editor as well.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this policy the grid never sends customContextMenuRequested, the signal the menus in
    // buildControls() hang on.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widest number either grid shows ("32" of the partitions, "31" of the addresses).
    fitCellGrid(*grid, QStringLiteral("32"), QSize(kCellSize, kCellSize - 4));
    // A new table has no items and item() returns null for such a cell. Filling every cell here
    // lets callers use item(row, column)->setText() without a check. The table owns the items.
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(row, column, item);
        }
    return grid;
}

} // namespace

void UserWindow::buildControls()
{
    resizeWithinScreen(*this, 1100, 600);

    // Left: search and tree.
    auto* searchLabel = new QLabel(tr("Szukaj:"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("EditSzukaj"));
    // textEdited comes from the user's typing only; a setText() from code starts no search.
    connect(search_, &QLineEdit::textEdited, this, &UserWindow::searchFor);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Tree1"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Room for "A1: " and a 16-character name.
    tree_->setMinimumWidth(230);
    // The current item is null when the tree is emptied, hence the check. The user's number
    // travels in the item's data under kUserRole, not in its text.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (busy_ || !current) return;
        displayUser(current->data(0, kUserRole).toInt());
    });
    // The signal comes after the item has closed, so the collapse is not prevented but undone at
    // once.
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // The operator's own entry on display keeps the whole tree open.
        if (displayed_ > 0 && displayed_ == operatorNumber()) item->setExpanded(true);
    });
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("LabelHint"));
    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    left->addLayout(searchRow);
    left->addWidget(tree_, 1);
    left->addWidget(hint_);

    // Right: the user's data.
    header_ = new QLabel(translated("tolvex::UserEditing", kHeaderUserData), this);
    header_->setObjectName(QStringLiteral("PanelHeader"));
    header_->setAlignment(Qt::AlignCenter);
    header_->setFrameShape(QFrame::Panel);
    header_->setFrameShadow(QFrame::Raised);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EditName"));
    name_->setMaxLength(static_cast<int>(kUserNameWidth));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (UserRecord* rec = displayedRecord(); rec && !loading_) {
            rec->name = text;
            changed();
        }
    });

    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("ComboBoxTyp"));
    // Types are added in ascending order from 0, so a row's index is the type number that the
    // handler below passes to setUserType().
    for (int t = 0; t < kUserTypeCount; ++t)
        type_->addItem(userTypeText(t));
    connect(type_, &QComboBox::activated, this, [this](int index) {
        UserRecord* rec = displayedRecord();
        if (!rec || loading_ || index < 0) return;
        setUserType(*rec, index);
        changed();
        // Must follow setUserType(), so that the controls that depend on the type are shown for
        // the new one.
        showTypeDependent(editable());
    });

    scheduleLabel_ = new QLabel(tr("nr"), this);
    schedule_ = new QSpinBox(this);
    schedule_->setObjectName(QStringLiteral("SE_NR"));
    // Setting a range can move the value and send valueChanged. The handler is connected only
    // afterwards, so this never reaches a record.
    schedule_->setRange(kScheduleMinimum, kScheduleMaximum);
    schedule_->setToolTip(tr("Numer schematu czasowego"));
    // Unlike textEdited and activated, valueChanged is also sent when code sets the value. The
    // loading_ check is therefore what keeps merely showing a record from marking it as changed,
    // and a read-only box writes nothing either.
    connect(schedule_, &QSpinBox::valueChanged, this, [this](int value) {
        UserRecord* rec = displayedRecord();
        if (!rec || loading_ || schedule_->isReadOnly()) return;
        rec->time = static_cast<std::uint8_t>(value);
        changed();
    });

    area_ = new QComboBox(this);
    area_->setObjectName(QStringLiteral("ComboBoxPart"));
    connect(area_, &QComboBox::activated, this, [this](int index) {
        UserRecord* rec = displayedRecord();
        if (!rec || loading_ || index < 0) return;
        const int area = area_->itemData(index).toInt();
        // The area comes from the item's data, not from its row. An item without data gives 0 and
        // is dropped here.
        if (area < 1 || area > 8) return;
        // The list counts areas from 1, the record from 0: area 3 is stored as 2. For a new
        // administrator the same choice also gives the user number 240 + 3 = 243, so areas 1 to 8
        // give 241 to 248.
        rec->area = static_cast<std::uint8_t>(area - 1);
        // The administrator being made belongs to the area chosen.
        if (displayed_ == kNewUserTemplate && rec->number != kServiceUser)
            rec->number = static_cast<std::uint8_t>(240 + area);
        changed();
        // Comes last, so that the grids are drawn from the record with its new area and number.
        drawGrids();
    });

    daysLabel_ = new QLabel(translated("tolvex::UserWindow", kDaysText), this);
    days_ = new QSpinBox(this);
    days_->setObjectName(QStringLiteral("SEditDni"));
    daysUnit_ = new QLabel(tr("dni."), this);
    connect(days_, &QSpinBox::valueChanged, this, [this](int value) {
        UserRecord* rec = displayedRecord();
        if (!rec || loading_ || days_->isReadOnly()) return;
        setDaysValue(*rec, value);
        changed();
    });

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(tr("Nazwa:"), this), 0, 0);
    form->addWidget(name_, 0, 1, 1, 3);
    form->addWidget(new QLabel(tr("Typ:"), this), 1, 0);
    form->addWidget(type_, 1, 1);
    form->addWidget(scheduleLabel_, 1, 2);
    form->addWidget(schedule_, 1, 3);
    form->addWidget(new QLabel(tr("Partycja:"), this), 2, 0);
    form->addWidget(area_, 2, 1, 1, 3);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(daysLabel_);
    daysRow->addWidget(days_);
    daysRow->addWidget(daysUnit_);
    daysRow->addStretch(1);

    partitionGrid_ = makeGrid(this, QStringLiteral("StringGridStr"), kPartitionColumns);
    // Partitions count from 1, cells from 0. Number kPartitionColumns + 1 lands in row 1, column
    // 0, and the double-click handler below turns that cell back into the same number. Both
    // formulas must change together.
    for (int n = 1; n <= kPartitionCells; ++n)
        partitionGrid_->item((n - 1) / kPartitionColumns, (n - 1) % kPartitionColumns)
            ->setText(QString::number(n));
    keypadGrid_ = makeGrid(this, QStringLiteral("StringGridDrw"), kKeypadColumns);
    // A view does not own its delegate; the grid is given as parent so that the delegate is
    // deleted with it.
    keypadGrid_->setItemDelegate(new BusLineDelegate(keypadGrid_));
    partitionGrid_->setItemDelegate(new GridCellDelegate(partitionGrid_));
    // The text starts again at 0 after 31, so cell 32 would show "0". Handlers must therefore use
    // the cell index, never the number shown, to tell the two buses apart.
    for (int cell = 0; cell < kKeypadLockCells; ++cell)
        keypadGrid_->item(cell / kKeypadColumns, cell % kKeypadColumns)->setText(QString::number(cell % 32));
    module_ = new QLabel(this);
    module_->setObjectName(QStringLiteral("LabelModule"));

    connect(partitionGrid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { togglePartition(row * kPartitionColumns + column + 1); });
    connect(keypadGrid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { toggleKeypadLock(row * kKeypadColumns + column); });
    // Row and column are -1 when no cell is current; the label then keeps its last text.
    connect(keypadGrid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column >= 0)
            module_->setText(keypadLockCellText(model_, row * kKeypadColumns + column));
    });
    // Events sent to the grids themselves, such as key presses, pass through this window's
    // eventFilter() first. Mouse events go to the grids' viewports, which are not filtered here.
    partitionGrid_->installEventFilter(this);
    keypadGrid_->installEventFilter(this);
    // The inner lambda copies grid and partitions, because it runs long after this helper and its
    // arguments are gone.
    const auto addMenu = [this](QTableWidget* grid, bool partitions) {
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, partitions](const QPoint& at) {
            if (!grid->isEnabled()) return;
            QMenu menu(this);
            const std::pair<QString, GridCommand> items[] = {{tr("Wszystko"), GridCommand::SetAll},
                                                             {tr("Żadna"), GridCommand::ClearAll},
                                                             {tr("Odwróć"), GridCommand::Invert}};
            for (const auto& [text, command] : items) {
                // A C++17 lambda cannot capture a structured binding, so the command is copied
                // into a plain variable first.
                const GridCommand c = command;
                menu.addAction(text, this, [this, partitions, c] {
                    partitions ? applyPartitionCommand(c) : applyKeypadLockCommand(c);
                });
            }
            // For a scrolling widget the position is in viewport coordinates, so it is the
            // viewport that maps it. exec() returns only once the menu has closed, which is why
            // the menu can live on the stack.
            menu.exec(grid->viewport()->mapToGlobal(at));
        });
    };
    addMenu(partitionGrid_, true);
    addMenu(keypadGrid_, false);

    auto* rightsBox = new QGroupBox(tr("Uprawnienia"), this);
    auto* rightsLayout = new QGridLayout(rightsBox);
    for (int bit = 0; bit < kRightCount; ++bit) {
        auto* box = new QCheckBox(userRightText(bit), rightsBox);
        box->setObjectName(QStringLiteral("CheckBoxRight%1").arg(bit));
        // Fills columns of 12 from top to bottom: bit 13 goes to row 13 % 12 = 1, column 13 / 12 =
        // 1.
        rightsLayout->addWidget(box, bit % 12, bit / 12);
        rights_[static_cast<std::size_t>(bit)] = box;
        connect(box, &QCheckBox::clicked, this, [this, bit](bool on) {
            UserRecord* rec = displayedRecord();
            if (!rec || loading_) return;
            // The box's number is its bit in the record: bit 3 gives the mask 8, which is set or
            // cleared while the other rights stay as they are. The unsigned 32-bit one keeps the
            // shift defined up to bit 31.
            const std::uint32_t mask = std::uint32_t{1} << bit;
            rec->rights = on ? (rec->rights | mask) : (rec->rights & ~mask);
            changed();
        });
    }

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("EditHaslo"));
    tel_ = new QLineEdit(this);
    tel_->setObjectName(QStringLiteral("EditHasTel"));
    const std::pair<QLineEdit*, int> passwordFields[] = {{code_, kCodeMaxDigits}, {tel_, kTelCodeDigits}};
    for (const auto& [field, digits] : passwordFields) {
        field->setMaxLength(digits);
        field->setEchoMode(QLineEdit::Password);
        field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        // For a limit of 6 the pattern would be [0-9]{0,6}, which also accepts an empty field. The
        // field does not own its validator, so it is given as parent.
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
        // The typed digits are not written to the record here. Both fields are judged together,
        // whichever was edited, and changed() is called only if they amount to a change; the
        // new-user template is judged by its own flag.
        connect(field, &QLineEdit::textEdited, this, [this] {
            UserRecord* rec = displayedRecord();
            if (!rec || loading_) return;
            if (passwordFieldsChangeData(code_->text(), tel_->text(), displayed_ == kNewUserTemplate))
                changed();
        });
    }

    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    passwordsButton_ = button(tr("Nowe hasła"), QStringLiteral("ButtonNewPasswords"));
    newButton_ = button(tr("Nowy"), QStringLiteral("ButtonNew"));
    deleteButton_ = button(tr("Usuń"), QStringLiteral("ButtonDelete"));
    refreshButton_ = button(tr("Odśwież"), QStringLiteral("ButtonRefresh"));
    saveButton_ = button(tr("Zapisz"), QStringLiteral("ButtonSave"));
    closeButton_ = button(tr("Zamknij"), QStringLiteral("ButtonClose"));
    cardButton_ = button(tr("Karta"), QStringLiteral("ButtonCard"));
    dallasButton_ = button(QStringLiteral("Dallas"), QStringLiteral("ButtonDallas"));
    connect(passwordsButton_, &QPushButton::clicked, this, &UserWindow::openPasswords);
    connect(newButton_, &QPushButton::clicked, this, &UserWindow::newUser);
    connect(deleteButton_, &QPushButton::clicked, this, &UserWindow::deleteUser);
    connect(refreshButton_, &QPushButton::clicked, this, &UserWindow::refreshUsers);
    connect(saveButton_, &QPushButton::clicked, this, &UserWindow::save);
    // close() sends the window a close event, just as the title bar's button does.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(cardButton_, &QPushButton::clicked, this, [this] { Q_EMIT cardWindowWanted(kCardMode); });
    connect(dallasButton_, &QPushButton::clicked, this, [this] { Q_EMIT cardWindowWanted(kDallasMode); });
    // These four start disabled and must be enabled elsewhere; the other buttons can be used from
    // the start.
    deleteButton_->setEnabled(false);
    cardButton_->setEnabled(false);
    dallasButton_->setEnabled(false);
    saveButton_->setEnabled(false);

    auto* passwords = new QGridLayout;
    passwords->addWidget(new QLabel(tr("Hasło:"), this), 0, 0);
    passwords->addWidget(code_, 0, 1);
    passwords->addWidget(new QLabel(tr("Hasło tel.:"), this), 1, 0);
    passwords->addWidget(tel_, 1, 1);
    passwords->addWidget(passwordsButton_, 0, 2, 2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(header_);
    right->addLayout(form);
    right->addLayout(daysRow);
    right->addWidget(new QLabel(tr("Dostępne strefy:"), this));
    right->addWidget(partitionGrid_);
    right->addWidget(new QLabel(tr("Dostępne klawiatury strefowe i zamki:"), this));
    right->addWidget(keypadGrid_);
    right->addWidget(module_);
    right->addLayout(passwords);
    // Takes up the spare height, so the fields stay together at the top.
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    // Spare width is shared 2 : 3 : 3 between the tree, the data and the rights, as far as their
    // minimum sizes allow.
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    // The rights need the most room; on a screen narrower than the window's first size they
    // scroll rather than leave their second column out of sight.
    auto* rightsScroll = new QScrollArea(this);
    rightsScroll->setFrameShape(QFrame::NoFrame);
    // The box follows the size of the scroll area, and scroll bars appear only when the area is
    // smaller than the box's minimum. Without this the box would keep its own size.
    rightsScroll->setWidgetResizable(true);
    rightsScroll->setWidget(rightsBox);
    columns->addWidget(rightsScroll, 3);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {newButton_, deleteButton_, refreshButton_, saveButton_, cardButton_, dallasButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);

    // Given the window as parent, this becomes its layout; the nested layouts pass to it through
    // addLayout(). The columns take the extra height and the button row keeps its own.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

} // namespace tolvex
