#pragma once

#include <QString>

namespace tolvex {

// A ready alarm system for the demonstration: a folder with a "Std.dat" that names the system
// and holds the default connection settings, so the program lists it at once.
struct DemoSystem
{
    // Writes folder/Std.dat (creating the folder). False with the system's error text.
    static bool create(const QString& folder, const QString& name, QString* error = nullptr);
};

} // namespace tolvex
