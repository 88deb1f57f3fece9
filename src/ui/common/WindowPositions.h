#pragma once

#include <QString>

class QTabWidget;
class QTableView;
class QWidget;

namespace tolvex {

class SettingsStore;

// Gives real windows their stored place back and stores it again (records and rules in
// WindowPosition.h and WindowPlacement.h). subkey is normally "pos".
//
// The value name is the window title, or its tool tip (the window's hint) when that is not
// empty and occurs in the title regardless of case. A window of fixed size (minimum size equal
// to maximum size) or with the Qt::Tool flag keeps its own size and is only moved. The desktop
// is the available area of the window's screen, or of the primary screen.

// A window's first size, as far as the screen has room: a window wider or taller than the screen
// hides its buttons out of the operator's reach.
void resizeWithinScreen(QWidget& window, int width, int height);

void restoreWindowPosition(QWidget& window, const SettingsStore& store, const QString& subkey);
void saveWindowPosition(const QWidget& window, SettingsStore& store, const QString& subkey);

// The same, with the index of the active tab page.
void restoreWindowPositionWithPage(QWidget& window, QTabWidget& pages, const SettingsStore& store,
                                   const QString& subkey);
void saveWindowPositionWithPage(const QWidget& window, const QTabWidget& pages, SettingsStore& store,
                                const QString& subkey);

// With the column widths of the window's grid; the value name is always the title. A grid that
// shows its row headers has them in place of a fixed first column, so all its columns (at most
// 32) keep their widths; a grid without row headers keeps all but its last column.
void restoreWindowPositionWithGrid(QWidget& window, QTableView& grid, const SettingsStore& store,
                                   const QString& subkey);
void saveWindowPositionWithGrid(const QWidget& window, const QTableView& grid, SettingsStore& store,
                                const QString& subkey);

} // namespace tolvex
