#include "ExclusiveShutdown.h"

#include <QProcess>

namespace tolvex::exclusiveShutdown {

QString question()
{
    return QStringLiteral("UWAGA") + QStringLiteral("!!!") + QLatin1Char('\n') +
           QStringLiteral("Zakończenie programu spowoduje wyłączenie komputera.") + QLatin1Char('\n') +
           QStringLiteral("Kontynuować?");
}

QString failedText(const QString& command)
{
    return QStringLiteral("Nie udało się wyłączyć komputera poleceniem: ") + command;
}

std::optional<std::pair<QString, QStringList>> splitCommand(const QString& command)
{
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return std::nullopt;
    const QString program = parts.takeFirst();
    return std::make_pair(program, parts);
}

void run(const QString& command, const ProgramServices& services)
{
    const auto split = splitCommand(command);
    const bool started = split && services.startDetached && services.startDetached(split->first, split->second);
    if (!started && services.dialogs.error) services.dialogs.error(nullptr, failedText(command));
}

} // namespace tolvex::exclusiveShutdown
