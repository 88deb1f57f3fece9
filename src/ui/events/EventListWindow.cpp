#include "EventListWindow.h"

#include "EventCsv.h"
#include "EventFilterWindow.h"
#include "EventFormat.h"
#include "EventReader.h"
#include "EventTable.h"
#include "PanelLayout.h"
#include "SettingsStore.h"
#include "SystemModel.h"
#include "Translation.h"
#include "WindowPositions.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tolvex {

namespace {

// Enough rows kept for several screens of scrolling back and forth.
constexpr int kKeptRows = 2048;
// A cell's text keeps this far from its left and right edges.
constexpr int kCellPadding = 3;

// The widest text the cells of each column hold: the column is never narrower, whatever the
// font. Empty for the description and the source, whose initial widths grow with the font.
const std::array<QString, kEventListColumns>& widestCellTexts()
{
    static const std::array<QString, kEventListColumns> texts{QStringLiteral("49999"),
                                                              QStringLiteral("00.00.0000 "),
                                                              QStringLiteral("00:00"),
                                                              QString(),
                                                              QString(),
                                                              QStringLiteral("8"),
                                                              QStringLiteral("2:31"),
                                                              QStringLiteral("255"),
                                                              QStringLiteral(" + !"),
                                                              QStringLiteral("02FFF8"),
                                                              QStringLiteral("FF FF FF FF FF FF FF FF")};
    return texts;
}

QString listTextWithoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

bool holdsCyrillic(const QFont& font)
{
    return QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::Cyrillic);
}

// The named font when the desktop has it, otherwise its fixed-pitch font: the columns of the
// event texts only line up in a fixed pitch. When the program's texts are Russian or Ukrainian
// (the event descriptions then are too) the font uses the Cyrillic character set: a font without
// it gives way to a fixed-pitch one that has it.
QFont listFont(const QString& family)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        font = QFont(family);
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    if (!cyrillicLanguage() || holdsCyrillic(font)) return font;
    for (const QString& cyrillic : QFontDatabase::families(QFontDatabase::Cyrillic)) {
        if (!QFontDatabase::isFixedPitch(cyrillic)) continue;
        QFont fixed(cyrillic, font.pointSize());
        fixed.setStyleHint(QFont::TypeWriter);
        fixed.setFixedPitch(true);
        return fixed;
    }
    return font;
}

// Draws a cell the way a grid of fixed-pitch text needs it: its background, its text clipped to
// the cell (as the program's grids always cut a long text), and the thin line under the rows of a
// memory reset. Kept to plain fills and one drawText per cell: the standard delegate's style
// drawing and text layout for elision cost more than twice as much per screen of 36 rows.
class EventCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        } else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid()) {
            painter->fillRect(option.rect, background.value<QColor>());
        }
        const QVariant foreground = index.data(Qt::ForegroundRole);
        painter->setPen(selected               ? option.palette.color(QPalette::HighlightedText)
                        : foreground.isValid() ? foreground.value<QColor>()
                                               : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(kCellPadding, 0, -kCellPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        if (!index.data(EventListModel::kResetLineRole).toBool()) return;
        painter->setPen(option.palette.color(QPalette::Button));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
};

// The captions of the filter's class boxes.
std::array<QString, 8> classNames()
{
    std::array<QString, 8> names;
    for (int c = 0; c < 8; ++c)
        names[static_cast<std::size_t>(c)] = eventClassName(c);
    return names;
}

} // namespace

// ---- EventListModel ----

EventListModel::EventListModel(const EventTable& table, const SystemModel& model, const EventTextLibrary& library,
                               QObject* parent)
    : QAbstractTableModel(parent), table_(table), model_(model), library_(library), cache_(kKeptRows)
{
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int EventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kEventListColumns;
}

const EventListRow& EventListModel::row(int slot) const
{
    if (EventListRow* kept = cache_.object(slot)) return *kept;
    auto* made = new EventListRow(eventListRow(table_, slot, model_, library_));
    if (slot >= 0 && slot < EventTable::kSlots && table_[slot].address != -1) ++formatCount_;
    cache_.insert(slot, made);
    // The cache may refuse or drop the row at once only with a cost above its size; it holds
    // kKeptRows rows of cost 1, so the object is there.
    return *cache_.object(slot);
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kEventListColumns) return {};
    const int slot = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return row(slot)[static_cast<std::size_t>(column)];
    case Qt::ForegroundRole:
        if (column == kColNumber) return QColor(Qt::black);
        if (!coloured_) return {};
        if (slot > 0 && slot < EventTable::kSlots && (column == kColDescription || column == kColSource)) {
            const Qt::GlobalColor colour = eventClassColour(table_[slot]);
            if (colour != Qt::transparent) return QColor(colour);
        }
        return QColor(Qt::lightGray);
    case Qt::BackgroundRole:
        if (column == kColNumber) return QApplication::palette().color(QPalette::Button);
        return coloured_ ? QVariant(QColor(Qt::black)) : QVariant();
    case kResetLineRole:
        return column != kColNumber && row(slot)[kColDescription].contains(kMemoryResetText);
    default:
        return {};
    }
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kEventListColumns) return {};
    if (role == Qt::DisplayRole)
        return translated("tolvex::EventListRows", eventListHeadings()[static_cast<std::size_t>(section)]);
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    return {};
}

void EventListModel::setColoured(bool on)
{
    if (coloured_ == on) return;
    coloured_ = on;
    if (rows_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, kEventListColumns - 1));
}

void EventListModel::ensureRows(int minimum)
{
    const int wanted = std::clamp(minimum, kMinimumRows, EventTable::kSlots);
    if (wanted <= rows_) return;
    beginInsertRows({}, rows_, wanted - 1);
    rows_ = wanted;
    endInsertRows();
}

void EventListModel::tableChanged(int visibleRows)
{
    cache_.clear();
    int last = EventTable::kSlots - 1;
    while (last >= 0 && table_[last].address == -1)
        --last;
    const int wanted = std::clamp(std::max(last + 1, visibleRows + 1), kMinimumRows, EventTable::kSlots);
    if (wanted > rows_) {
        beginInsertRows({}, rows_, wanted - 1);
        rows_ = wanted;
        endInsertRows();
    } else if (wanted < rows_) {
        beginRemoveRows({}, wanted, rows_ - 1);
        rows_ = wanted;
        endRemoveRows();
    }
    // Only the rows on screen are asked for again.
    Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, kEventListColumns - 1));
}

// ---- EventListWindow ----

EventListWindow::EventListWindow(EventReader& reader, const SystemModel& model, const EventTextLibrary& library,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(reader), systemModel_(model), library_(library)
{
    setWindowTitle(translated("tolvex::EventFilter", kAllEventsCaption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    model_ = new EventListModel(reader_.table(), systemModel_, library_, this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setItemDelegate(new EventCellDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setHighlightSections(false);
    // The narrow status columns are narrower than the style's default minimum.
    grid_->horizontalHeader()->setMinimumSectionSize(5);
    applyColours(false);
    // The initial widths suit the grid font the program was first drawn with; a wider font (the
    // one installed here, a larger screen font) widens them alike, so that the date column holds
    // its eleven characters and the cell's margins, and the others keep their proportions.
    const double dateWidth = QFontMetricsF(grid_->font()).horizontalAdvance(QStringLiteral("00.00.0000 ")) + 8;
    const double scale = std::max(1.0, dateWidth / kColumnWidths[kColDate]);
    for (int c = 0; c < kEventListColumns; ++c)
        grid_->setColumnWidth(c, qRound(kColumnWidths[static_cast<std::size_t>(c)] * scale));
    fitColumnsToFont();
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->installEventFilter(this);
    layout->addWidget(grid_, 1);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &EventListWindow::fitColumn);

    bar_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(bar_);
    select_ = new QPushButton(tr("&Wybierz"), bar_);
    print_ = new QPushButton(tr("Drukuj"), bar_);
    export_ = new QPushButton(tr("Eksportuj do CSV"), bar_);
    refresh_ = new QPushButton(tr("Odśwież"), bar_);
    colours_ = new QCheckBox(tr("Użyj kolorów zdarzeń"), bar_);
    stopAuto_ = new QCheckBox(tr("Zatrzymaj autom. odświeżanie"), bar_);
    close_ = new QPushButton(tr("&Zamknij"), bar_);
    for (QWidget* w : std::initializer_list<QWidget*>{select_, print_, export_, refresh_, colours_, stopAuto_})
        buttons->addWidget(w);
    buttons->addStretch(1);
    // "Zamknij" stays at its distance from the right edge, outside the layout.
    buttons->addSpacing(kCloseButtonMargin);
    bar_->installEventFilter(this);
    layout->addWidget(bar_);

    connect(select_, &QPushButton::clicked, this, &EventListWindow::openFilter);
    connect(print_, &QPushButton::clicked, this, &EventListWindow::printSelection);
    connect(export_, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(refresh_, &QPushButton::clicked, this, [this] {
        if (hooks_.refresh) hooks_.refresh();
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(colours_, &QCheckBox::toggled, this, [this](bool on) {
        applyColours(on);
        if (hooks_.storeColours) hooks_.storeColours(on);
    });
    connect(stopAuto_, &QCheckBox::toggled, this, [this](bool stopped) {
        if (hooks_.autoRefreshStopped) hooks_.autoRefreshStopped(stopped);
        if (!stopped && refresh_->isEnabled() && hooks_.refresh) hooks_.refresh();
    });

    connect(&reader_, &EventReader::tableChanged, this, &EventListWindow::tableChanged);
    connect(&reader_, &EventReader::passEnded, this, &EventListWindow::passEnded);
    connect(grid_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { model_->ensureRows(visibleRows() + 1); });

    chooseCsvFile_ = [](QWidget* parent, const QString& folder, const QString& fileName) {
        FileDialogRequest request;
        request.caption = tr("Eksportuj do CSV");
        request.folder = folder;
        request.fileName = fileName;
        request.nameFilter = tr("Plik CSV (*.csv)");
        request.defaultSuffix = QStringLiteral("csv");
        return chooseFileToSave(parent, request);
    };

    // At its first size the window shows whole rows, the event bytes of "kod" included, as far
    // as the screen has room: a window wider than the screen hides its "Zamknij" button, while
    // the grid scrolls.
    grid_->ensurePolished();
    const int wholeRow = grid_->horizontalHeader()->length() +
                         grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth();
    resizeWithinScreen(*this, std::max(1100, wholeRow), 500);
}

bool EventListWindow::exportCsv()
{
    const QString archive = hooks_.archivePath ? hooks_.archivePath() : QString();
    const QString folder = !csvFolder_.isEmpty() ? csvFolder_
                           : archive.isEmpty()   ? QString()
                                                 : QFileInfo(archive).absolutePath();
    const QString path =
        chooseCsvFile_ ? chooseCsvFile_(this, folder, filterActive_ ? kFilteredCsvFileName : kCsvFileName)
                       : QString();
    if (path.isEmpty()) return false;
    QString failure;
    if (!filterActive_) {
        // The file, not the table: during a pass the table holds only part of the archive.
        failure = EventCsv::exportArchive(archive, path, systemModel_, library_);
    } else if (!reader_.passRunning()) {
        failure = EventCsv::exportList(reader_.table(), path, systemModel_, library_);
    } else {
        // The filter waits for the pass's end to be laid into the table; the file gets what the
        // list will show then of the events read so far.
        auto filtered = std::make_unique<EventTable>(reader_.table());
        failure = filterTable(lastFilter_, *filtered) < 0
                      ? translated("tolvex::EventFilter", kBadDateText)
                      : EventCsv::exportList(*filtered, path, systemModel_, library_);
    }
    if (failure.isEmpty()) {
        csvFolder_ = QFileInfo(path).absolutePath();
        return true;
    }
    dialogs_.error(this, failure);
    return false;
}

void EventListWindow::setFilterWindow(EventFilterWindow* filter)
{
    if (filter_ != nullptr) disconnect(filter_, nullptr, this, nullptr);
    filter_ = filter;
    if (filter_ == nullptr) return;
    connect(filter_, &EventFilterWindow::selectRequested, this, [this] {
        if (applyFilter(filter_->settings())) filter_->close();
    });
    connect(filter_, &EventFilterWindow::allRequested, this, &EventListWindow::showAll);
    connect(filter_, &EventFilterWindow::closed, this, [this] { grid_->setFocus(); });
}

QString EventListWindow::systemName() const
{
    return systemModel_.nameOf(workstation::kSystemName, 1);
}

int EventListWindow::visibleRows() const
{
    return grid_->viewport()->height() / grid_->verticalHeader()->defaultSectionSize() + 1;
}

void EventListWindow::fitColumnsToFont()
{
    // Only widened: a column the operator made wider stays so.
    const QFontMetrics metrics(grid_->font());
    const QHeaderView* header = grid_->horizontalHeader();
    for (int c = 0; c < kEventListColumns; ++c) {
        const QString& widest = widestCellTexts()[static_cast<std::size_t>(c)];
        const int cell = widest.isEmpty() ? 0 : metrics.horizontalAdvance(widest) + 2 * kCellPadding + 1;
        const int needed = std::max(header->sectionSizeHint(c), cell);
        if (grid_->columnWidth(c) < needed) grid_->setColumnWidth(c, needed);
    }
    grid_->verticalHeader()->setDefaultSectionSize(std::max(kRowHeight, metrics.height() + 2));
}

void EventListWindow::applyColours(bool on)
{
    model_->setColoured(on);
    QPalette palette = QApplication::palette();
    if (on) {
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, Qt::lightGray);
    }
    grid_->setPalette(palette);
    grid_->setFont(listFont(on ? QStringLiteral("FixedSys") : QStringLiteral("Courier New")));
}

void EventListWindow::tableChanged()
{
    model_->tableChanged(visibleRows());
}

void EventListWindow::passEnded()
{
    setWindowTitle(translated("tolvex::EventListWindow", kPassEndCaption));
    if (filterActive_) runFilter(lastFilter_);
}

bool EventListWindow::applyFilter(const EventFilterSettings& settings)
{
    lastFilter_ = settings;
    if (reader_.passRunning()) {
        // Laying the archive into the table now would pull the table from under the pass; the
        // pass's end applies the choice.
        filterActive_ = true;
        setWindowTitle(translated("tolvex::EventFilter", kSelectedEventsCaption) +
                       eventFilterDescription(settings, classNames()));
        return true;
    }
    return runFilter(settings);
}

int EventListWindow::filterTable(const EventFilterSettings& settings, EventTable& table) const
{
    std::vector<EventRecord> archive(static_cast<std::size_t>(EventTable::kSlots));
    for (int i = 0; i < EventTable::kSlots; ++i)
        archive[static_cast<std::size_t>(i)] = table[i];
    static const EventRecord kNone;
    return filterEvents(settings, archive, table, [&](int slot) {
        const auto i = static_cast<std::size_t>(slot);
        const EventRecord& older = i + 1 < archive.size() ? archive[i + 1] : kNone;
        return formatEvent(archive[i], older, false, systemModel_, library_).line;
    });
}

bool EventListWindow::runFilter(const EventFilterSettings& settings)
{
    reader_.loadArchive();
    const int n = filterTable(settings, reader_.table());
    if (n < 0) {
        reader_.loadArchive();
        setWindowTitle(translated("tolvex::EventFilter", kAllEventsCaption));
        filterActive_ = false;
        dialogs_.error(this, translated("tolvex::EventFilter", kBadDateText));
        return false;
    }
    tableChanged();
    setWindowTitle(translated("tolvex::EventFilter", kSelectedEventsCaption) +
                   eventFilterDescription(settings, classNames()));
    filterActive_ = true;
    return true;
}

void EventListWindow::showAll()
{
    if (!reader_.passRunning()) reader_.loadArchive();
    setWindowTitle(translated("tolvex::EventFilter", kAllEventsCaption));
    filterActive_ = false;
}

void EventListWindow::openFilter()
{
    if (filter_ == nullptr) return;
    filter_->setWindowModality(Qt::ApplicationModal);
    filter_->show();
    filter_->raise();
    filter_->activateWindow();
}

void EventListWindow::printSelection()
{
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    int first = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    int last = first;
    if (!rows.isEmpty()) {
        first = last = rows.front().row();
        for (const QModelIndex& i : rows) {
            first = std::min(first, i.row());
            last = std::max(last, i.row());
        }
    }
    Q_EMIT printRequested(first, last, systemName(), windowTitle());
}

void EventListWindow::fitColumn(int column)
{
    if (column < 0 || column >= kEventListColumns) return;
    const QFontMetrics metrics(grid_->font());
    int widest = QFontMetrics(grid_->horizontalHeader()->font())
                     .horizontalAdvance(translated("tolvex::EventListRows",
                                                   eventListHeadings()[static_cast<std::size_t>(column)]));
    // The cells that hold texts: the rows drawn since the table last changed, like the cells a
    // grid of strings would hold; formatting all 50,000 rows for one click is not worth it.
    for (const int slot : model_->keptRows())
        widest = std::max(widest, metrics.horizontalAdvance(
                                      listTextWithoutTrailingBlanks(model_->row(slot)[static_cast<std::size_t>(column)])));
    grid_->setColumnWidth(column, widest + 5);
}

void EventListWindow::placeCloseButton()
{
    close_->adjustSize();
    close_->move(bar_->width() - kCloseButtonMargin, (bar_->height() - close_->height()) / 2);
}

void EventListWindow::showEvent(QShowEvent* event)
{
    if (!placed_ && positions_ != nullptr) {
        restoreWindowPositionWithGrid(*this, *grid_, *positions_, kPositionKey);
        // Widths kept from a smaller font would cut the headings and cells.
        fitColumnsToFont();
    }
    placed_ = true;
    {
        const QSignalBlocker blockStop(stopAuto_);
        stopAuto_->setChecked(false);
        const QSignalBlocker blockColours(colours_);
        colours_->setChecked(hooks_.storedColours && hooks_.storedColours());
    }
    if (hooks_.autoRefreshStopped) hooks_.autoRefreshStopped(false);
    applyColours(colours_->isChecked());
    if (!reader_.passRunning()) {
        reader_.table().setHead(-1);
        reader_.loadArchive();
        setWindowTitle(translated("tolvex::EventFilter", kAllEventsCaption));
        if (filterActive_) runFilter(lastFilter_);
    }
    QWidget::showEvent(event);
    placeCloseButton();
}

void EventListWindow::closeEvent(QCloseEvent* event)
{
    if (positions_ != nullptr) saveWindowPositionWithGrid(*this, *grid_, *positions_, kPositionKey);
    QWidget::closeEvent(event);
}

void EventListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    model_->ensureRows(visibleRows() + 1);
    placeCloseButton();
}

bool EventListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && event->type() == QEvent::Resize) placeCloseButton();
    // The header follows the grid's font a moment later: either may be the last to change.
    if ((watched == grid_ || watched == grid_->horizontalHeader()) && event->type() == QEvent::FontChange)
        fitColumnsToFont();
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
