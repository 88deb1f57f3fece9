#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTableView>

#include <gtest/gtest.h>

#include <vector>

namespace tolvex::test {

// The fonts a window must lay out for: the desktop's own and a large one (a screen set to large
// letters).
inline std::vector<QFont> layoutFonts()
{
    QFont large = QApplication::font();
    large.setPointSize(22);
    return {QApplication::font(), large};
}

// Every cell of a grid of numbered cells is inside the grid's visible area, and each cell is wide
// and high enough for `widest` in the grid's font.
inline void expectEveryCellShown(const QTableView& grid, const QString& widest)
{
    const int lastColumn = grid.model()->columnCount() - 1;
    const int lastRow = grid.model()->rowCount() - 1;
    EXPECT_LE(grid.columnViewportPosition(lastColumn) + grid.columnWidth(lastColumn),
              grid.viewport()->width())
        << grid.objectName().toStdString() << ": the last column is cut";
    EXPECT_LE(grid.rowViewportPosition(lastRow) + grid.rowHeight(lastRow), grid.viewport()->height())
        << grid.objectName().toStdString() << ": the last row is cut";
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c <= lastColumn; ++c)
        EXPECT_GT(grid.columnWidth(c), metrics.horizontalAdvance(widest)) << "column " << c;
    for (int r = 0; r <= lastRow; ++r)
        EXPECT_GT(grid.rowHeight(r), metrics.height()) << "row " << r;
}

} // namespace tolvex::test
