#pragma once

#include <QString>

namespace tolvex {

// Files that hold a key, a password or an operator's code are the owner's alone. Creates the
// file (mode 0600, with its folder) when missing and takes group and other permissions away
// from an existing one. True when the file is private afterwards; `tightened` (when given) tells
// whether an existing file had been open to others.
bool makeOwnerOnly(const QString& filePath, bool* tightened = nullptr);

} // namespace tolvex
