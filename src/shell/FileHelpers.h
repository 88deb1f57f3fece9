#pragma once

#include <QString>

namespace tolvex {

// Appends text as one line to fileName in folder (normally the program folder, e.g. the
// diagnostic log "tvex.log"), creating the file when it does not exist. The line is written in
// code page 1250, like every other text file of the program. False when the file cannot be
// written; the line is then lost, which a log can bear.
bool appendLine(const QString& folder, const QString& fileName, const QString& text);

// Deletes every file directly in the folder, then the folder itself. Returns whether the folder
// is gone (also true when it did not exist); a folder holding subfolders stays.
bool deleteFolder(const QString& path);

} // namespace tolvex
