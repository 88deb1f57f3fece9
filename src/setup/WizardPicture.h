#pragma once

#include <QPixmap>
#include <QSize>

namespace tolvex {

// The picture along the wizard's left side: the program's shield on a blue band with its name.
QPixmap wizardPicture(QSize size);

} // namespace tolvex
