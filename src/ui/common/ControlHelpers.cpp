#include "ControlHelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>

#include <algorithm>

namespace tolvex {

namespace {

void setFieldLook(QWidget& field, bool enabled)
{
    const QPalette standard = QApplication::palette(&field);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, standard.color(enabled ? QPalette::Base : QPalette::Button));
    palette.setColor(QPalette::Text, standard.color(enabled ? QPalette::Text : QPalette::Dark));
    field.setPalette(palette);
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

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

void setLabelColours(QLabel& label, const QColor& text, const QColor& background)
{
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, background);
    label.setPalette(p);
}

QString browseForFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly);
}

void fitGridColumn(QTableView& grid, int column)
{
    const QAbstractItemModel* model = grid.model();
    if (model == nullptr || column < 0 || column >= model->columnCount()) return;
    int widest = 0;
    const QHeaderView* header = grid.horizontalHeader();
    if (!header->isHidden()) {
        const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        widest = QFontMetrics(header->font()).horizontalAdvance(withoutTrailingBlanks(title));
    }
    const QFontMetrics gridMetrics(grid.font());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        const QString text = withoutTrailingBlanks(index.data(Qt::DisplayRole).toString());
        const QVariant font = index.data(Qt::FontRole);
        const int width = font.typeId() == QMetaType::QFont
                              ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                              : gridMetrics.horizontalAdvance(text);
        widest = std::max(widest, width);
    }
    grid.setColumnWidth(column, widest + 5);
}

} // namespace tolvex
