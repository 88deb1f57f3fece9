#pragma once

#include <QByteArray>
#include <QString>

namespace tolvex {

// The one writer of data files (the system data file, map files, the event archive). The new
// contents go to a temporary file in the same folder, are flushed and synced to disk, and then
// replace the old file by a rename, so a reader always finds either the old or the new complete
// file: a crash or a full disk during the write never leaves a half-written system behind.
// The file's folder is created when missing. On failure the old file is untouched and, when
// error is given, it receives the system's reason.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace tolvex
