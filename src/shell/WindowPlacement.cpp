#include "WindowPlacement.h"

#include <algorithm>
#include <cstdlib>

namespace tolvex {

namespace {

// Offset from the desktop's start of a window of the given extent that does not fit:
// centred when smaller than the desktop, else at the start.
int fittedStart(int desktopStart, int desktopExtent, int windowExtent)
{
    return desktopStart + (windowExtent < desktopExtent ? (desktopExtent - windowExtent) / 2 : 0);
}

// Room for a title bar: a window whose top is less than this above the bottom edge cannot be
// grabbed any more.
constexpr int kReachableMargin = 25;

} // namespace

QString windowPositionName(const QString& caption, const QString& hint)
{
    if (!hint.isEmpty() && caption.contains(hint, Qt::CaseInsensitive)) return hint;
    return caption;
}

std::optional<QRect> restoredWindowPlacement(const WindowPosition& stored, const QSize& ownSize,
                                             bool keepsOwnSize, const QRect& desktop)
{
    if (stored.isEmpty()) return std::nullopt;
    const QSize size = keepsOwnSize ? ownSize : QSize(stored.width, stored.height);
    int left = stored.left;
    int top = stored.top;
    if (desktop.isValid()) {
        // The size the window will have is the one that must fit.
        if (top - desktop.top() + kReachableMargin > desktop.height())
            top = fittedStart(desktop.top(), desktop.height(), size.height());
        if (left - desktop.left() + kReachableMargin > desktop.width())
            left = fittedStart(desktop.left(), desktop.width(), size.width());
    }
    return QRect(QPoint(left, top), size);
}

std::optional<QRect> restoredGridWindowPlacement(const WindowPosition& stored, bool maximised,
                                                 const QRect& desktop)
{
    if (maximised || stored.isEmpty()) return std::nullopt;
    QRect rect = stored.rect();
    if (desktop.isValid()) {
        if (rect.top() + rect.height() > desktop.top() + desktop.height())
            rect.moveTop(fittedStart(desktop.top(), desktop.height(), rect.height()));
        if (rect.left() + rect.width() > desktop.left() + desktop.width())
            rect.moveLeft(fittedStart(desktop.left(), desktop.width(), rect.width()));
    }
    return rect;
}

bool columnWidthsRestorable(const GridPosition& stored)
{
    return std::none_of(stored.columns.begin(), stored.columns.end(),
                        [](std::uint16_t width) { return width > kMaxRestoredColumnWidth; });
}

GridColumnSpan gridColumnSpan(int columnCount, bool hasFixedColumn)
{
    const int count = std::clamp(columnCount - 1, 0, static_cast<int>(GridPosition::kColumnCount));
    return {hasFixedColumn ? 1 : 0, count};
}

std::optional<WindowPosition> positionToSave(const QRect& geometry, bool maximised)
{
    if (maximised) return std::nullopt;
    return WindowPosition::fromRect(geometry);
}

std::uint16_t storedColumnWidth(int width)
{
    return static_cast<std::uint16_t>(std::min(std::abs(static_cast<long>(width)), 65535L));
}

} // namespace tolvex
