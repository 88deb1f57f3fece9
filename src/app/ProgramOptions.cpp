#include "ProgramOptions.h"

namespace tolvex {

ProgramOptions ProgramOptions::take(const QStringList& arguments)
{
    ProgramOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        QString* target = a == QStringLiteral("--log")          ? &o.logFile
                          : a == QStringLiteral("--screenshot") ? &o.screenshotFolder
                                                                : nullptr;
        if (target == nullptr) {
            o.arguments << a;
            continue;
        }
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            o.error = QStringLiteral("Brak wartości opcji ") + a;
            ++i;
            continue;
        }
        *target = arguments.at(++i);
    }
    return o;
}

} // namespace tolvex
