/*
 * Small helpers that forms share for switching input fields, colouring labels, choosing a folder
 * and fitting table grids to their text. Most act once on the widget they are given and keep
 * nothing. The exception is fitCellGrid(), which leaves a CellGridFitter attached to the grid so
 * that later font and style changes refit it. fitGridColumn() measures the contents as they are at
 * the call and has to be called again when they change.
 */
#include "ControlHelpers.h"

#include "DialogServices.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace tolvex {

namespace {

// The colours come from the application's standard palette and not from the field's own, which may
// already hold the disabled look. Switching back and forth therefore restores the normal colours.
void setFieldLook(QWidget& field, bool enabled)
{
    const QPalette standard = QApplication::palette(&field);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, standard.color(enabled ? QPalette::Base : QPalette::Button));
    palette.setColor(QPalette::Text, standard.color(enabled ? QPalette::Text : QPalette::Dark));
    field.setPalette(palette);
}

// Only the end is trimmed: "AB" followed by two spaces goes from 4 characters to 2, leading blanks
// stay, and a text of blanks becomes empty.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// Keeps a cell grid fitted to its font: the grid's own event filter, deleted with it.
class CellGridFitter final : public QObject
{
public:
    // The grid is the QObject parent, so the fitter cannot outlive the grid its reference points
    // to.
    CellGridFitter(QTableView& grid, const QString& widestText, QSize minimumCell)
        : QObject(&grid), grid_(grid), widest_(widestText), minimum_(minimumCell)
    {
        grid.installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &grid_ &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            fit();
        // The event is only observed; false lets the grid handle it as usual.
        return false;
    }

private:
    void fit()
    {
        // The frame's width is the style's, known once the grid is polished.
        grid_.ensurePolished();
        const QFontMetrics metrics(grid_.font());
        // The item views draw a cell's text inside this margin on either side; the grid line takes
        // one more pixel of the cell.
        const int margin = grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1;
        // With a margin of 3 and a widest text of 24 pixels the width is 24 + 6 + 1 = 31, unless
        // the minimum is larger. A font height of 14 gives 17, so a minimum of 18 would win.
        const int width = std::max(minimum_.width(), metrics.horizontalAdvance(widest_) + 2 * margin + 1);
        const int height = std::max(minimum_.height(), metrics.height() + 3);
        for (QHeaderView* header : {grid_.horizontalHeader(), grid_.verticalHeader()}) {
            const int size = header == grid_.horizontalHeader() ? width : height;
            // The style's smallest section may be wider than the cell: it cut the last column off.
            header->setMinimumSectionSize(std::min(size, header->minimumSectionSize()));
            // The default size serves sections added later; the loop sets those that already
            // exist.
            header->setDefaultSectionSize(size);
            for (int i = 0; i < header->count(); ++i)
                header->resizeSection(i, size);
        }
        // The counts are taken now, and adding rows later does not run fit(), so the model should
        // be filled before fitCellGrid() is called. Without a model only the frame's size is left.
        const QAbstractItemModel* model = grid_.model();
        const int columns = model ? model->columnCount() : 0;
        const int rows = model ? model->rowCount() : 0;
        const int frame = 2 * grid_.frameWidth();
        // Four columns of 31 and two rows of 18 with a frame of 1 give 126 by 38, just enough to
        // show every cell without scrolling.
        grid_.setFixedSize(columns * width + frame, rows * height + frame);
    }

    QTableView& grid_;
    QString widest_;
    QSize minimum_;
};

} // namespace

void fitCellGrid(QTableView& grid, const QString& widestText, QSize minimumCell)
{
    // Not a leak: the constructor makes the grid the owner.
    new CellGridFitter(grid, widestText, minimumCell);
}

// Text fields and spin boxes become read-only instead of disabled, so their text can still be
// selected and copied. As read-only alone need not look different, setFieldLook() greys them;
// other controls are simply disabled.
void setInputEnabled(QWidget& control, bool enabled)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->setReadOnly(!enabled);
        setFieldLook(*edit, enabled);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&control)) {
        spin->setReadOnly(!enabled);
        setFieldLook(*spin, enabled);
    } else {
        control.setEnabled(enabled);
    }
}

// The background shows only on a label with autoFillBackground set; otherwise just the text colour
// changes.
void setLabelColours(QLabel& label, const QColor& text, const QColor& background)
{
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, background);
    label.setPalette(p);
}

QString browseForFolder(QWidget* parent, const QString& title)
{
    return chooseFolder(parent, title);
}

void fitGridColumn(QTableView& grid, int column)
{
    const QAbstractItemModel* model = grid.model();
    if (model == nullptr || column < 0 || column >= model->columnCount()) return;
    int widest = 0;
    const QHeaderView* header = grid.horizontalHeader();
    // A hidden header takes no part, so its title cannot widen the column.
    if (!header->isHidden()) {
        const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        widest = QFontMetrics(header->font()).horizontalAdvance(withoutTrailingBlanks(title));
    }
    const QFontMetrics gridMetrics(grid.font());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        const QString text = withoutTrailingBlanks(index.data(Qt::DisplayRole).toString());
        const QVariant font = index.data(Qt::FontRole);
        // A cell that supplies its own QFont, bold for instance, is measured with that font, as
        // the grid's metrics could come out too narrow.
        const int width = font.typeId() == QMetaType::QFont
                              ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                              : gridMetrics.horizontalAdvance(text);
        widest = std::max(widest, width);
    }
    // Five pixels are added to the widest text, so 60 gives a column of 65. With no rows and a
    // hidden header the column shrinks to 5.
    grid.setColumnWidth(column, widest + 5);
}

} // namespace tolvex
