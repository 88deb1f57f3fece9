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
struct ProgramOptions
{
    QString logFile;
    QString screenshotFolder;
    // What is left for the start-up rules, in order.
    QStringList arguments;
    // An option without its value.
    QString error;

    static ProgramOptions take(const QStringList& arguments);
};

} // namespace tolvex
