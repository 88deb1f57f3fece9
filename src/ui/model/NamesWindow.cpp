/*
 * Lists the names held in the system model on three tabs and lets a permitted operator edit the
 * system name. refresh rebuilds the lists from the model; it runs when the window is shown, when
 * the tab changes and when the reader reports new names while the window is visible. An edit of
 * the system name goes the other way, into the model and then to the save callback. The model and
 * the reader are kept as references and must outlive the window, while the callbacks and the
 * settings store may be left unset.
 */
#include "NamesWindow.h"

#include "BlockReader.h"
#include "ControlHelpers.h"
#include "Cp1250.h"
#include "PanelLayout.h"
#include "SettingsStore.h"
#include "SystemModel.h"
#include "WindowPositions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace tolvex {

namespace {

const QString kPositionKey = QStringLiteral("pos");
constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr std::uint32_t kPartitionNameOffset = 16;

// Refuses a typed or pasted text with any character the system name field does not take.
class SystemNameValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit drop the whole change, so one refused character discards an
        // entire paste. An empty text passes, so the name can be cleared.
        for (const QChar ch : input)
            if (!NamesWindow::systemNameCharAccepted(ch)) return Invalid;
        return Acceptable;
    }
};

} // namespace

NamesWindow::NamesWindow(SystemModel& model, BlockReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), reader_(reader)
{
    setWindowTitle(tr("Nazwy"));
    auto* layout = new QVBoxLayout(this);

    systemName_ = new QLineEdit(this);
    systemName_->setMaxLength(static_cast<int>(workstation::kSystemNameWidth));
    systemName_->setValidator(new SystemNameValidator(systemName_));
    layout->addWidget(systemName_);
    // textEdited reports the operator's edits but not setText, so refresh can load the field
    // without writing the name back and saving it.
    connect(systemName_, &QLineEdit::textEdited, this, &NamesWindow::systemNameEdited);

    pages_ = new QTabWidget(this);
    auto* zonesPage = new QWidget(pages_);
    partitions_ = addList(zonesPage, tr("Strefy:"));
    zones_ = addList(zonesPage, tr("Wejścia:"));
    // Zone numbers run down a column before the next one starts, once layoutZoneColumns has turned
    // wrapping on.
    zones_->setFlow(QListView::TopToBottom);
    zones_->setResizeMode(QListView::Adjust);
    pages_->addTab(zonesPage, tr("Sytrefy i wejścia"));
    auto* modulesPage = new QWidget(pages_);
    keypads_ = addList(modulesPage, tr("Manipulatory LCD:"));
    expanders_ = addList(modulesPage, tr("Ekspandery:"));
    pages_->addTab(modulesPage, tr("Klawiatury i ekspandery"));
    auto* usersPage = new QWidget(pages_);
    admins_ = addList(usersPage, tr("Administratorzy:"));
    users_ = addList(usersPage, tr("Użytkownicy systemu:"));
    pages_->addTab(usersPage, tr("Użytkownicy"));
    layout->addWidget(pages_, 1);
    // Connected after the pages are added: the first addTab already changes the current page, and
    // refresh would then run on lists that do not exist yet.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { refresh(); });

    auto* buttons = new QHBoxLayout;
    readAgain_ = new QPushButton(tr("&Odczytaj konfigurację"), this);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    buttons->addWidget(readAgain_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(readAgain_, &QPushButton::clicked, this, [this] { reader_.readNamesAgain(); });
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);

    // A block that arrives while the window is open shows at once.
    connect(&reader_, &BlockReader::namesChanged, this, [this] {
        // A hidden window can skip this, since showEvent refreshes it before it appears.
        if (isVisible()) refresh();
    });
}

QListWidget* NamesWindow::addList(QWidget* page, const QString& caption)
{
    // The first call for a page makes its layout and later calls add to it, so the order of calls
    // is the order on the page.
    auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!pageLayout) pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(caption, page));
    auto* list = new QListWidget(page);
    pageLayout->addWidget(list, 1);
    return list;
}

int NamesWindow::zoneListColumns(int width)
{
    // A width of 300 gives one column, 301 gives 301 / 150 = 2 and 450 gives 3.
    return width <= kOneColumnWidth ? 1 : width / kColumnWidth;
}

bool NamesWindow::systemNameCharAccepted(QChar ch)
{
    const char16_t u = ch.unicode();
    // Let through before the conversion, because the last test refuses every byte below 0x20.
    if (u >= 1 && u <= 19) return true;
    const std::uint8_t byte = cp1250::fromUnicode(ch);
    // fromUnicode gives '?' for a character the code page cannot hold.
    if (byte == '?' && ch != u'?') return false;
    return byte >= 0x20;
}

void NamesWindow::refresh()
{
    const PanelLayout& l = model_.layout();
    // Refilling starts from an empty list, so the selection is lost. Numbers start at 1, both in
    // the shown text and in the lookup, and a count of 0 leaves the list empty.
    const auto fill = [](QListWidget* list, int count, const std::function<QString(int)>& text) {
        list->clear();
        for (int n = 1; n <= count; ++n)
            list->addItem(text(n));
    };
    const auto numbered = [this](std::uint32_t table) {
        // The table is captured by value because the returned function runs after numbered has
        // ended.
        return [this, table](int n) { return QString::number(n) + QStringLiteral(": ") + model_.nameOf(table, n); };
    };

    // A field being typed in is left alone, so names arriving from the reader do not overwrite an
    // unfinished edit.
    if (!systemName_->hasFocus())
        systemName_->setText(model_.readText(workstation::kSystemName, workstation::kSystemNameWidth));
    // Without a callback the number is -1 and the field stays locked. User 191 is still refused
    // and 192 is admitted.
    const int op = operatorNumber_ ? operatorNumber_() : -1;
    setInputEnabled(*systemName_, op > kLastOrdinaryUser);

    fill(partitions_, l.partitionCount, [this, &l](int p) {
        // Partition names lie inside larger records, so the address is worked out here and nameOf
        // is asked for entry 1. Partition 3 is at the table's start + 2 * 32 + 16 = 80.
        const std::uint32_t name =
            l.partitionTable + static_cast<std::uint32_t>(p - 1) * kPartitionRecordSize + kPartitionNameOffset;
        return QString::number(p) + QStringLiteral(": ") + model_.nameOf(name, 1);
    });
    fill(zones_, l.zoneCount, numbered(l.zoneNames));
    fill(keypads_, l.keypadCount, numbered(l.keypadNames));
    fill(expanders_, l.expanderCount, numbered(l.expanderNames));
    // There is one line per area, numbered with a leading A such as "A1: ".
    fill(admins_, l.areaCount, [this, &l](int k) {
        return QStringLiteral("A") + QString::number(k) + QStringLiteral(": ") + model_.nameOf(l.adminNames, k);
    });
    fill(users_, l.userCount, numbered(l.userNames));
    layoutZoneColumns();
}

void NamesWindow::layoutZoneColumns()
{
    const int width = zones_->viewport()->width();
    const int columns = zoneListColumns(width);
    zones_->setWrapping(columns > 1);
    // Integer division keeps the columns within the view: 500 wide gives 3 columns of 166,
    // together 498. The empty size in the other branch turns the grid off.
    if (columns > 1)
        zones_->setGridSize(QSize(width / columns, zones_->fontMetrics().height() + 2));
    else
        zones_->setGridSize(QSize());
}

void NamesWindow::systemNameEdited(const QString& text)
{
    // The model is written first, so the save callback finds the new name there. Both run on each
    // edit, not once at the end.
    model_.writeText(workstation::kSystemName, workstation::kSystemNameWidth, text);
    if (saveSystem_) saveSystem_();
}

void NamesWindow::showEvent(QShowEvent* event)
{
    if (settings_) restoreWindowPosition(*this, *settings_, kPositionKey);
    refresh();
    QWidget::showEvent(event);
}

void NamesWindow::closeEvent(QCloseEvent* event)
{
    if (settings_) saveWindowPosition(*this, *settings_, kPositionKey);
    QWidget::closeEvent(event);
}

void NamesWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column count follows the width: a list growing from 290 to 310 goes from one column to
    // two.
    layoutZoneColumns();
}

} // namespace tolvex
