/*
 * Supplies the texts for the shutdown that ends an exclusive-mode program, and run splits the
 * configured command, starts it through the given services and reports a failure through their
 * error dialog.
 */
#include "ExclusiveShutdown.h"

#include <QCoreApplication>
#include <QProcess>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct ExclusiveShutdownTexts
{
    Q_DECLARE_TR_FUNCTIONS(ExclusiveShutdownTexts)
};
} // namespace

namespace tolvex::exclusiveShutdown {

QString question()
{
    return ExclusiveShutdownTexts::tr("UWAGA") + QStringLiteral("!!!") + QLatin1Char('\n') +
           ExclusiveShutdownTexts::tr("Zakończenie programu spowoduje wyłączenie komputera.") +
           QLatin1Char('\n') + ExclusiveShutdownTexts::tr("Kontynuować?");
}

QString failedText(const QString& command)
{
    return ExclusiveShutdownTexts::tr("Nie udało się wyłączyć komputera poleceniem: ") + command;
}

std::optional<std::pair<QString, QStringList>> splitCommand(const QString& command)
{
    // Qt splits at spaces and respects double quotes: "shutdown -h now" gives the program
    // "shutdown" with "-h" and "now". A blank text gives no parts.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return std::nullopt;
    const QString program = parts.takeFirst();
    return std::make_pair(program, parts);
}

void run(const QString& command, const ProgramServices& services)
{
    const auto split = splitCommand(command);
    // The order guards each step: an empty command or an unset startDetached ends the test early
    // and counts as a failure.
    const bool started = split && services.startDetached && services.startDetached(split->first, split->second);
    if (!started && services.dialogs.error) services.dialogs.error(nullptr, failedText(command));
}

} // namespace tolvex::exclusiveShutdown
