/*
 * Builds an empty window that stays top-level even with a parent, through Qt::Window.
 */
#include "PlaceholderWindow.h"

namespace tolvex {

PlaceholderWindow::PlaceholderWindow(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(320, 200);
}

} // namespace tolvex
