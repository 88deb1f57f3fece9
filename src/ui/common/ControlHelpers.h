#pragma once

#include <QSize>
#include <QString>

class QColor;
class QLabel;
class QTableView;
class QWidget;

namespace tolvex {

// Enables or disables an input control the way the program's windows show it: an edit field
// (QLineEdit, with or without input mask) or spin field (QAbstractSpinBox) stays enabled, so its
// text can still be selected and copied, but becomes read-only with a greyed look (button-face
// background, shadow text); enabled again it gets the window colours back. Grids, lists and
// every other control only change their enabled state.
void setInputEnabled(QWidget& control, bool enabled);

// A label's text and background colours (the blinking titles of the alarm and troubles windows;
// the label fills its background).
void setLabelColours(QLabel& label, const QColor& text, const QColor& background);

// The program's folder picker (chooseFolder) with a title; the chosen folder, or empty when
// cancelled.
QString browseForFolder(QWidget* parent, const QString& title);

// Sizes a grid of small numbered cells (the area, partition and keypad choices) from its font:
// every cell holds `widestText` with the item view's text margins and is never smaller than
// `minimumCell`, and the grid takes the fixed size that shows all its cells with its frame. It is
// done again whenever the grid's font or style changes, so no cell is cut whatever the font.
void fitCellGrid(QTableView& grid, const QString& widestText, QSize minimumCell);

// Sets a grid column to its widest cell (trailing blanks ignored; the column's header text
// counts like a cell) plus 5 pixels. A column outside the grid is left alone.
void fitGridColumn(QTableView& grid, int column);

} // namespace tolvex
