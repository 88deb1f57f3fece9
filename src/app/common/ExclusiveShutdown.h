#pragma once

#include "ProgramServices.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tolvex::exclusiveShutdown {

// Closing a program in exclusive mode shuts the computer down: the question asked first, and
// the shutdown command of the settings, run as a program with its arguments (no shell).
QString question();
QString failedText(const QString& command);
// The command as a program and its arguments; nothing for an empty text.
std::optional<std::pair<QString, QStringList>> splitCommand(const QString& command);
// Starts the command; when it cannot be started the operator is told which command failed.
void run(const QString& command, const ProgramServices& services);

} // namespace tolvex::exclusiveShutdown
