#pragma once

#include <QString>
#include <QStringList>

namespace tolvex {

// The program's own developer options, taken out of the command line before the start-up rules
// see the arguments (those look at the first and second argument):
//   --log FILE        appends every diagnostics line and what the program did (logged in,
//                     identified, read, stored) to FILE, one line each
//   --screenshot DIR  shows the bar, its menu, the systems dialog and the connection settings,
//                     saves each as a PNG in DIR and ends
//   --export-events SYSTEM_FOLDER FILE
//                     writes the system's event archive as a CSV file and ends, without a window
//                     or a connection
struct ProgramOptions
{
    static inline const QString kExportEvents = QStringLiteral("--export-events");

    QString logFile;
    QString screenshotFolder;
    // Both set with --export-events.
    QString exportSystemFolder;
    QString exportFile;
    // What is left for the start-up rules, in order.
    QStringList arguments;
    // An option without its value (or values).
    QString error;

    bool exportRequested() const { return !exportSystemFolder.isEmpty(); }

    static ProgramOptions take(const QStringList& arguments);
};

} // namespace tolvex
