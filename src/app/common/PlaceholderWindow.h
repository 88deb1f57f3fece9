#pragma once

#include <QWidget>

namespace tolvex {

// A window of the program whose feature is not here yet: it exists from the start like every
// other window, with its name and caption, so the menus and the position records can already
// refer to it.
class PlaceholderWindow : public QWidget
{
    Q_OBJECT

public:
    PlaceholderWindow(const QString& name, const QString& caption, QWidget* parent = nullptr);
};

} // namespace tolvex
