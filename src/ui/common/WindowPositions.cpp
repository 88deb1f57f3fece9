/*
 * Moves window geometry between live windows and fixed-size binary records in the settings store,
 * alone, with a tab index or with grid column widths. A restore reads and decodes the record, asks
 * the placement rules for a rectangle on the current desktop and applies it only if they give one.
 * A save writes nothing when positionToSave gives no position, so the earlier record stays.
 */
#include "WindowPositions.h"

#include "SettingsStore.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace tolvex {

namespace {

// Gives a null rectangle when there is no screen at all.
QRect desktopOf(const QWidget& window)
{
    QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// A single-line border cannot be resized by the operator and a tool window is laid out for its
// contents: both keep the size they were built with.
bool keepsOwnSize(const QWidget& window)
{
    return window.minimumSize() == window.maximumSize() || window.windowType() == Qt::Tool;
}

QString positionName(const QWidget& window)
{
    return windowPositionName(window.windowTitle(), window.toolTip());
}

bool restorePlain(QWidget& window, const WindowPosition& stored)
{
    const auto placement =
        restoredWindowPlacement(stored, window.size(), keepsOwnSize(window), desktopOf(window));
    if (!placement) return false;
    window.setGeometry(*placement);
    return true;
}

// The grid's row header stands where the original grids had their fixed first column.
GridColumnSpan qtColumnSpan(const QTableView& grid)
{
    const int columns = grid.model() != nullptr ? grid.model()->columnCount() : 0;
    // isHidden() is true only for a header hidden explicitly, so the header of a window not yet
    // shown still counts; isVisible() would be false there.
    const bool rowHeader = !grid.verticalHeader()->isHidden();
    // The row header is counted as a column of its own and then taken off again: 5 model columns
    // with a header are passed as 6, and a span starting at 1 becomes Qt column 0.
    GridColumnSpan span = gridColumnSpan(rowHeader ? columns + 1 : columns, rowHeader);
    if (rowHeader) span.first -= 1;
    return span;
}

} // namespace

void resizeWithinScreen(QWidget& window, int width, int height)
{
    // Each side is only ever cut down: 1280 x 1024 on an available 1366 x 728 becomes 1280 x 728.
    // Without a screen the requested size is used as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        width = std::min(width, room.width());
        height = std::min(height, room.height());
    }
    window.resize(width, height);
}

void restoreWindowPosition(QWidget& window, const SettingsStore& store, const QString& subkey)
{
    // The number of bytes read is not checked here: what is not filled stays zero, and
    // restoredWindowPlacement decides whether the decoded record is usable.
    std::array<std::uint8_t, WindowPosition::kSize> bytes{};
    store.readBinary(subkey, positionName(window), bytes);
    restorePlain(window, WindowPosition::decode(bytes));
}

void saveWindowPosition(const QWidget& window, SettingsStore& store, const QString& subkey)
{
    const auto position = positionToSave(window.geometry(), window.isMaximized());
    if (position) store.writeBinary(subkey, positionName(window), position->encode());
}

void restoreWindowPositionWithPage(QWidget& window, QTabWidget& pages, const SettingsStore& store,
                                   const QString& subkey)
{
    std::array<std::uint8_t, PagePosition::kSize> bytes{};
    store.readBinary(subkey, positionName(window), bytes);
    const PagePosition stored = PagePosition::decode(bytes);
    // The page is switched only if the window was placed too, and the index is checked because the
    // window may now have fewer pages: a stored 3 with 3 pages is ignored.
    if (restorePlain(window, stored.window) && stored.page >= 0 && stored.page < pages.count())
        pages.setCurrentIndex(stored.page);
}

void saveWindowPositionWithPage(const QWidget& window, const QTabWidget& pages, SettingsStore& store,
                                const QString& subkey)
{
    const auto position = positionToSave(window.geometry(), window.isMaximized());
    if (position)
        store.writeBinary(subkey, positionName(window),
                          PagePosition{*position, pages.currentIndex()}.encode());
}

void restoreWindowPositionWithGrid(QWidget& window, QTableView& grid, const SettingsStore& store,
                                   const QString& subkey)
{
    std::array<std::uint8_t, GridPosition::kSize> bytes{};
    // A missing or short value would read as zero column widths and hide the grid's columns;
    // only a whole grid record is taken.
    if (store.readBinary(subkey, window.windowTitle(), bytes) != bytes.size()) return;
    const GridPosition stored = GridPosition::decode(bytes);
    const auto placement =
        restoredGridWindowPlacement(stored.window, window.isMaximized(), desktopOf(window));
    // Place and widths are independent: without a placement the column widths can still be
    // restored.
    if (placement) window.setGeometry(*placement);
    if (!columnWidthsRestorable(stored)) return;
    const GridColumnSpan span = qtColumnSpan(grid);
    for (int j = 0; j < span.count; ++j)
        grid.setColumnWidth(span.first + j, stored.columns.at(static_cast<std::size_t>(j)));
}

void saveWindowPositionWithGrid(const QWidget& window, const QTableView& grid, SettingsStore& store,
                                const QString& subkey)
{
    const auto position = positionToSave(window.geometry(), window.isMaximized());
    if (!position) return;
    GridPosition record;
    record.window = *position;
    // The same span serves saving and restoring, so slot j means the same grid column both ways as
    // long as the row header's visibility does not change between them.
    const GridColumnSpan span = qtColumnSpan(grid);
    for (int j = 0; j < span.count; ++j)
        record.columns.at(static_cast<std::size_t>(j)) = storedColumnWidth(grid.columnWidth(span.first + j));
    store.writeBinary(subkey, window.windowTitle(), record.encode());
}

} // namespace tolvex
