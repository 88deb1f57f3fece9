#pragma once

#include "WindowPosition.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace tolvex {

// The rules by which a window gets its stored place back and by which its place is stored, free
// of any real window: "desktop" is the available area of the screen the window is on.

// The value name of a window's position: its caption, or its hint when the hint is not empty
// and occurs in the caption regardless of case, so that a window whose caption carries a
// changing suffix (a system name, a count) keeps one stored place.
QString windowPositionName(const QString& caption, const QString& hint);

// Where a window with a plain (or page) record goes; nothing (the window stays as it is) when
// the record is all zero. The stored size is applied unless the window keeps its own size (a
// single-line or tool-window border). A window whose top comes within 25 pixels of the desktop's
// bottom edge, or lies below it, would be unreachable: it is centred vertically, or put at the
// top when it is taller than the desktop; likewise horizontally against the right edge.
std::optional<QRect> restoredWindowPlacement(const WindowPosition& stored, const QSize& ownSize,
                                             bool keepsOwnSize, const QRect& desktop);

// Where a window with a grid record goes; nothing for an all-zero record or a maximised window.
// The stored rectangle is applied and then moved back onto the desktop: a window reaching
// beyond the bottom is centred vertically (put at the top when taller than the desktop),
// likewise horizontally.
std::optional<QRect> restoredGridWindowPlacement(const WindowPosition& stored, bool maximised,
                                                 const QRect& desktop);

// Column widths are restored only when none of them exceeds 750 pixels: a wider one comes from
// a damaged record and would push the other columns out of sight.
inline constexpr int kMaxRestoredColumnWidth = 750;
bool columnWidthsRestorable(const GridPosition& stored);

// The grid columns that take the stored widths: the grid's column count - 1, at most 32,
// starting at column 1 behind a fixed column, else at column 0. Stored width j belongs to
// column first + j, on saving and on restoring alike.
struct GridColumnSpan
{
    int first = 0;
    int count = 0;
    bool operator==(const GridColumnSpan&) const = default;
};
GridColumnSpan gridColumnSpan(int columnCount, bool hasFixedColumn);

// The place to store; nothing for a maximised window, whose stored normal place is kept.
std::optional<WindowPosition> positionToSave(const QRect& geometry, bool maximised);

// A column width as stored: its absolute value, at most 65535.
std::uint16_t storedColumnWidth(int width);

} // namespace tolvex
