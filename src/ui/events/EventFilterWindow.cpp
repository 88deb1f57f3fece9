/*
 * Builds a form of check boxes, grids and text fields and hands out what they hold as one
 * EventFilterSettings value; no event is filtered here. The cells picked in the two grids live in
 * the bit masks areas_ and partitions_, not in the tables' own selection. Double clicks, Space and
 * the context menu change the masks, and repaintGrids then draws them as cell backgrounds. Names
 * and the dimming of cells are read from the system model at each use. The buttons for applying
 * and for listing everything only emit signals, so the listener must call settings() itself.
 */
#include "EventFilterWindow.h"

#include "ControlHelpers.h"
#include "EventFormat.h"
#include "PanelLayout.h"
#include "SystemModel.h"

#include <QButtonGroup>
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvex {

namespace {

constexpr int kFilterCellSize = 24;
// Partition records lie 32 addresses apart, with the name 16 into each: the name for index 2 is
// read at partitionTable + 2 * 32 + 16, an offset of 80.
constexpr std::uint32_t kFilterPartitionRecordSize = 32;
constexpr std::uint32_t kFilterPartitionNameOffset = 16;

// The class colours of the list, with grey for the system events (silver would not show on the
// window's ground).
const std::array<QColor, 8> kClassColours{QColor(Qt::red),     QColor(Qt::red),    QColor(Qt::green),
                                          QColor(Qt::magenta), QColor(Qt::cyan),   QColor(Qt::yellow),
                                          QColor(Qt::white),   QColor(0x80, 0x80, 0x80)};

// Cells are captioned from 1, row by row, while the rest of the code counts from 0: with 8
// columns, row 2, column 3 shows 20 and stands for index 19.
QTableWidget* makeGrid(int rows, int columns, QWidget* parent)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table's selection serves only as a cursor; any number of cells can be chosen, since the
    // choice is a mask drawn as background.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needed for customContextMenuRequested to be emitted, which the constructor ties to
    // contextMenu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(QString::number(r * columns + c + 1));
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(r, c, item);
        }
    fitCellGrid(*grid, QString::number(rows * columns), QSize(kFilterCellSize, kFilterCellSize));
    return grid;
}

// Bit 0 is the lowest: of 0x05, bits 0 and 2 are set.
bool bitSet(std::uint8_t byte, int bit)
{
    return ((byte >> bit) & 1) != 0;
}

} // namespace

EventFilterWindow::EventFilterWindow(const SystemModel& model, QWidget* parent)
    : QWidget(parent, Qt::Dialog), model_(model)
{
    setWindowTitle(tr("Wybierz"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* types = new QGroupBox(tr("Typy zdarzeń"), this);
    auto* typesLayout = new QVBoxLayout(types);
    for (int c = 0; c < 8; ++c) {
        auto* box = new QCheckBox(eventClassName(c), types);
        // All eight classes start chosen, whereas both grids start with nothing chosen.
        box->setChecked(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, kClassColours[static_cast<std::size_t>(c)]);
        palette.setColor(QPalette::Window, Qt::black);
        box->setPalette(palette);
        // Without this the box would not fill its own ground, and the black set in its palette
        // would not show behind the class colour.
        box->setAutoFillBackground(true);
        typesLayout->addWidget(box);
        classes_[static_cast<std::size_t>(c)] = box;
    }
    top->addWidget(types);

    auto* scope = new QGroupBox(tr("Zakres"), this);
    auto* scopeLayout = new QGridLayout(scope);
    areasButton_ = new QRadioButton(tr("Partycje:"), scope);
    partitionsButton_ = new QRadioButton(tr("STREFY:"), scope);
    // Set before toggled is connected, because scopeChanged uses the grids and they do not exist
    // yet.
    areasButton_->setChecked(true);
    auto* scopeGroup = new QButtonGroup(scope);
    scopeGroup->addButton(areasButton_);
    scopeGroup->addButton(partitionsButton_);
    areaGrid_ = makeGrid(1, kAreaCells, scope);
    partitionGrid_ = makeGrid(kPartitionRows, kPartitionColumns, scope);
    nameText_ = new QPlainTextEdit(scope);
    nameText_->setReadOnly(true);
    nameText_->setMaximumHeight(3 * kFilterCellSize);
    scopeLayout->addWidget(areasButton_, 0, 0);
    scopeLayout->addWidget(areaGrid_, 1, 0);
    scopeLayout->addWidget(partitionsButton_, 2, 0);
    scopeLayout->addWidget(partitionGrid_, 3, 0);
    scopeLayout->addWidget(nameText_, 4, 0);
    top->addWidget(scope);
    // One button is enough: the two exclude each other, so every switch toggles this one too and
    // scopeChanged runs once.
    connect(areasButton_, &QRadioButton::toggled, this, &EventFilterWindow::scopeChanged);

    for (QTableWidget* grid : {areaGrid_, partitionGrid_}) {
        const bool partitions = grid == partitionGrid_;
        // Space reaches eventFilter before the table can handle the key itself.
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, partitions](int row, int column) {
            // The area grid has a single row, so its column alone is the index.
            if (partitions)
                togglePartition(row * kPartitionColumns + column);
            else
                toggleArea(column);
        });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, partitions](int row, int column) {
            // Qt reports -1 for row and column when no cell is current; the name shown last then
            // stays.
            if (row >= 0 && column >= 0) showName(partitions, partitions ? row * kPartitionColumns + column : column);
        });
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& at) { contextMenu(grid, at); });
    }

    auto* dates = new QHBoxLayout;
    dateBox_ = new QCheckBox(tr("Od dnia:"), this);
    from_ = new QLineEdit(this);
    to_ = new QLineEdit(this);
    for (QLineEdit* field : {from_, to_}) {
        field->setMaxLength(10);
        // The sample is one digit longer than the ten characters allowed, and 12 pixels more leave
        // room for the field's frame.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 12);
    }
    dates->addWidget(dateBox_);
    dates->addWidget(from_);
    dates->addWidget(new QLabel(tr("do dnia:"), this));
    dates->addWidget(to_);
    dates->addStretch(1);
    layout->addLayout(dates);
    connect(dateBox_, &QCheckBox::toggled, this, &EventFilterWindow::enableControls);

    auto* texts = new QHBoxLayout;
    textBox_ = new QCheckBox(this);
    textMode_ = new QComboBox(this);
    textMode_->addItems({tr("Tylko"), tr("Oraz"), tr("Oprócz")});
    textLabel_ = new QLabel(tr(" zawierające tekst: "), this);
    text_ = new QLineEdit(this);
    text_->setMaxLength(kTextLength);
    texts->addWidget(textBox_);
    texts->addWidget(textMode_);
    texts->addWidget(textLabel_);
    texts->addWidget(text_, 1);
    layout->addLayout(texts);
    connect(textBox_, &QCheckBox::toggled, this, &EventFilterWindow::enableControls);
    connect(textMode_, &QComboBox::currentIndexChanged, this, [this](int mode) {
        // Only the third choice, "Oprócz", needs the other grammatical form of the caption.
        textLabel_->setText(mode == 2 ? tr("zawierających tekst:") : tr(" zawierające tekst: "));
    });

    auto* buttons = new QHBoxLayout;
    all_ = new QPushButton(tr("&Wszystkie"), this);
    select_ = new QPushButton(tr("W&ybierz"), this);
    cancel_ = new QPushButton(tr("&Anuluj"), this);
    buttons->addWidget(all_);
    buttons->addStretch(1);
    buttons->addWidget(select_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(all_, &QPushButton::clicked, this, &EventFilterWindow::allRequested);
    connect(select_, &QPushButton::clicked, this, &EventFilterWindow::selectRequested);
    // Cancelling just closes the window: changes made to the masks, boxes and text since it opened
    // are kept.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);

    // The connected signals fire only on a change, so the starting states of the grids and fields
    // have to be applied by hand.
    scopeChanged();
    enableControls();
}

// Both masks are copied whichever scope is on, and the dates and text even when their boxes are
// off; the scope and the flags tell which of them count. The dates go out as typed, unchecked.
EventFilterSettings EventFilterWindow::settings() const
{
    EventFilterSettings s;
    for (std::size_t c = 0; c < 8; ++c)
        s.classes[c] = classes_[c]->isChecked();
    s.scope = partitionsButton_->isChecked() ? EventFilterSettings::Scope::Partitions
                                             : EventFilterSettings::Scope::Areas;
    s.areas = areas_;
    s.partitions = partitions_;
    s.dateRange = dateBox_->isChecked();
    s.from = from_->text();
    s.to = to_->text();
    s.textOn = textBox_->isChecked();
    // A combo box without a current entry gives -1, which becomes mode 0.
    s.textMode = static_cast<EventFilterSettings::TextMode>(std::clamp(textMode_->currentIndex(), 0, 2));
    s.text = text_->text();
    return s;
}

std::array<QString, 8> EventFilterWindow::classNames() const
{
    std::array<QString, 8> names;
    for (std::size_t c = 0; c < 8; ++c)
        names[c] = classes_[c]->text();
    return names;
}

// An index outside the grid is ignored. The exclusive or flips one bit: areas_ 0x05 with area 1
// becomes 0x07, and a second call restores 0x05.
void EventFilterWindow::toggleArea(int area)
{
    if (area < 0 || area >= kAreaCells) return;
    areas_ = static_cast<std::uint8_t>(areas_ ^ (1u << area));
    showName(false, area);
    repaintGrids();
}

void EventFilterWindow::togglePartition(int partition)
{
    if (partition < 0 || partition >= kPartitionRows * kPartitionColumns) return;
    // Eight partitions share a byte: partition 19 is bit 3 of byte 2.
    auto& byte = partitions_[static_cast<std::size_t>(partition / 8)];
    byte = static_cast<std::uint8_t>(byte ^ (1u << (partition % 8)));
    showName(true, partition);
    repaintGrids();
}

// Works on whole bytes, so cells drawn dimmed because the panel does not list them are changed as
// well. Inverting 0x05 gives 0xFA; the cast drops the upper bits that ~ yields after promotion to
// int.
void EventFilterWindow::bulkSelect(bool partitions, Bulk how)
{
    const auto apply = [how](std::uint8_t& byte) {
        byte = how == Bulk::All ? std::uint8_t{0xFF} : how == Bulk::None ? std::uint8_t{0} : std::uint8_t(~byte);
    };
    if (partitions)
        for (std::uint8_t& b : partitions_)
            apply(b);
    else
        apply(areas_);
    repaintGrids();
}

void EventFilterWindow::contextMenu(QTableWidget* grid, const QPoint& at)
{
    QMenu menu(this);
    const bool partitions = grid == partitionGrid_;
    menu.addAction(tr("Wszystkie"), this, [this, partitions] { bulkSelect(partitions, Bulk::All); });
    menu.addAction(tr("Żadna"), this, [this, partitions] { bulkSelect(partitions, Bulk::None); });
    menu.addAction(tr("Odwróć"), this, [this, partitions] { bulkSelect(partitions, Bulk::Invert); });
    // For a scroll area such as the table, the requested position is relative to the viewport, not
    // to the outer widget.
    menu.exec(grid->viewport()->mapToGlobal(at));
}

// An index at or past the panel's count leaves the heading with no name under it. Area names share
// one table and are picked by index + 1, while each partition name has an address of its own and
// is asked for with 1.
void EventFilterWindow::showName(bool partitions, int index)
{
    const PanelLayout& l = model_.layout();
    QString text;
    if (partitions) {
        const std::uint32_t record = l.partitionTable + static_cast<std::uint32_t>(index) * kFilterPartitionRecordSize;
        text = tr("Strefa:\n") +
               (index < l.partitionCount ? model_.nameOf(record + kFilterPartitionNameOffset, 1) : QString());
    } else {
        text = tr("Partycja:\n") + (index < l.areaCount ? model_.nameOf(l.areaNames, index + 1) : QString());
    }
    nameText_->setPlainText(text);
}

// The grid switched off keeps its mask, so going back to it brings the earlier choice back. The
// repaint must follow setEnabled, as the text colour depends on the grid's state.
void EventFilterWindow::scopeChanged()
{
    const bool partitions = partitionsButton_->isChecked();
    areaGrid_->setEnabled(!partitions);
    partitionGrid_->setEnabled(partitions);
    repaintGrids();
}

void EventFilterWindow::repaintGrids()
{
    const PanelLayout& l = model_.layout();
    const QPalette palette = this->palette();
    // Background shows the choice and text colour shows availability, independently: an unlisted
    // cell can be chosen and still have dimmed text. The index is split by the column count, so
    // partition 19 lands in row 2, column 3.
    const auto paint = [&](QTableWidget* grid, int index, bool selected, bool known) {
        QTableWidgetItem* item = grid->item(index / grid->columnCount(), index % grid->columnCount());
        item->setBackground(selected ? kSelectedColour : palette.color(QPalette::Base));
        const bool normal = known && grid->isEnabled();
        item->setForeground(palette.color(normal ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    };
    for (int a = 0; a < kAreaCells; ++a)
        paint(areaGrid_, a, bitSet(areas_, a), model_.bitOf(l.areaPresent, a));
    for (int p = 0; p < kPartitionRows * kPartitionColumns; ++p)
        paint(partitionGrid_, p, bitSet(partitions_[static_cast<std::size_t>(p / 8)], p % 8),
              model_.partitionListed(p));
}

void EventFilterWindow::enableControls()
{
    from_->setEnabled(dateBox_->isChecked());
    to_->setEnabled(dateBox_->isChecked());
    textMode_->setEnabled(textBox_->isChecked());
    text_->setEnabled(textBox_->isChecked());
}

// Both dates are overwritten with the start day on showing, so typed dates do not outlast a
// closing, unlike the rest of the choice. The grids are redrawn because the model may have changed
// while the window was hidden.
void EventFilterWindow::showEvent(QShowEvent* event)
{
    // Day blank-padded to two places, so that the date reads back position by position.
    const QString start = QStringLiteral("%1-%2-%3")
                              .arg(startDate_.day(), 2)
                              .arg(startDate_.month(), 2, 10, QChar(u'0'))
                              .arg(startDate_.year(), 4, 10, QChar(u'0'));
    from_->setText(start);
    to_->setText(start);
    repaintGrids();
    QWidget::showEvent(event);
}

void EventFilterWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

// Space on a grid acts like a double click on its current cell. The key is swallowed even when no
// cell is current, so the table never applies its own selection handling to it.
bool EventFilterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == areaGrid_ || watched == partitionGrid_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        auto* grid = static_cast<QTableWidget*>(watched);
        const int row = grid->currentRow();
        const int column = grid->currentColumn();
        if (row >= 0 && column >= 0) {
            if (grid == partitionGrid_)
                togglePartition(row * kPartitionColumns + column);
            else
                toggleArea(column);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
