/*
 * Splits the command line in a single pass into the developer options and the rest, which keeps
 * its original order.
 */
#include "ProgramOptions.h"

namespace tolvex {

ProgramOptions ProgramOptions::take(const QStringList& arguments)
{
    ProgramOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == kExportEvents) {
            // Both values must be present before either is taken: with the option at index 1 the
            // list needs at least 4 entries.
            if (i + 2 >= arguments.size() || arguments.at(i + 1).isEmpty() || arguments.at(i + 2).isEmpty()) {
                o.error = QStringLiteral("Opcja %1 wymaga folderu systemu i nazwy pliku CSV").arg(a);
                // Ends the loop, so arguments after an incomplete export request are dropped.
                i = static_cast<int>(arguments.size());
                continue;
            }
            o.exportSystemFolder = arguments.at(i + 1);
            o.exportFile = arguments.at(i + 2);
            i += 2;
            continue;
        }
        QString* target = a == QStringLiteral("--log")          ? &o.logFile
                          : a == QStringLiteral("--screenshot") ? &o.screenshotFolder
                                                                : nullptr;
        if (target == nullptr) {
            o.arguments << a;
            continue;
        }
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            o.error = QStringLiteral("Brak wartości opcji ") + a;
            // Steps over an empty value, so it does not end up among the remaining arguments.
            ++i;
            continue;
        }
        *target = arguments.at(++i);
    }
    return o;
}

} // namespace tolvex
