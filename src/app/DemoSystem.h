#pragma once

#include <QString>

namespace tolvex {

class SettingsStore;

// A ready alarm system for the demonstration: a folder with a "Std.dat" that names the system
// and holds the default connection settings, so the program lists it at once.
struct DemoSystem
{
    // Writes folder/Std.dat (creating the folder). False with the system's error text.
    static bool create(const QString& folder, const QString& name, QString* error = nullptr);

    // The demonstration over the modem: the modem's port `port` (COMn) is the device `device`,
    // the modem port record names it with the maker's modem model ("Korda TM1" and its strings),
    // the system in `systemFolder` (a folder of programFolder) gets the telephone number, and
    // the program connects at start ("Auto") with that system and "Modem" chosen in the systems
    // dialog. False with the error text.
    static bool useModem(SettingsStore& store, const QString& programFolder, const QString& systemFolder,
                         const QString& port, const QString& device, const QString& telephoneNumber,
                         QString* error = nullptr);
};

} // namespace tolvex
