/*
 * Writes a demonstration system's data file and, for the modem variant, prepares the program's
 * settings to dial it at start. Both functions work on a local SystemModel that exists just for
 * the call, and SystemDataFile moves it to and from disk. useModem() expects a system file to be
 * there already, such as one written by create(): it loads that file, changes the telephone number
 * and stores it again before it touches the settings store.
 */
#include "DemoSystem.h"

#include "ConnectionSettings.h"
#include "MainSettings.h"
#include "ModemCatalog.h"
#include "ModemSettings.h"
#include "PanelLayout.h"
#include "PortNameMap.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "SystemsCatalog.h"

#include <QDir>

namespace tolvex {

bool DemoSystem::create(const QString& folder, const QString& name, QString* error)
{
    // A name of blanks alone is refused before anything is written to disk.
    if (name.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("Brak nazwy.");
        return false;
    }
    SystemModel model;
    model.selectPanelType(kAltrina128);
    model.writeText(workstation::kSystemName, workstation::kSystemNamePadding, name);
    ConnectionSettings::newSystem(MainSettings::kDefaultServerKey, ConnectionSettings{}).store(model);
    const auto written = SystemDataFile::storeSystem(folder, SystemDataFile::kFileName, model, {});
    if (!written.ok && error) *error = written.error;
    return written.ok;
}

bool DemoSystem::useModem(SettingsStore& store, const QString& programFolder, const QString& systemFolder,
                          const QString& port, const QString& device, const QString& telephoneNumber,
                          QString* error)
{
    // Callers may pass a null error pointer, so each failure goes through this check and still
    // returns false.
    const auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QString path = QDir(programFolder).filePath(systemFolder);
    SystemModel model;
    const auto loaded = SystemDataFile::loadSystem(path, SystemDataFile::kFileName, model);
    if (!loaded.ok) return fail(loaded.error);
    ConnectionSettings connection = ConnectionSettings::load(model);
    connection.telephoneNumber = telephoneNumber;
    connection.store(model);
    const auto written = SystemDataFile::storeSystem(path, SystemDataFile::kFileName, model, {});
    if (!written.ok) return fail(written.error);

    // Starting from the stored entries keeps the other ports' devices. The upper-case key makes
    // "com3" and "COM3" one entry, and inserting replaces the device it had.
    QMap<QString, QString> entries = store.portNameMap().entries();
    entries.insert(port.toUpper(), device);
    PortNameMap ports(entries);
    // The systems dialog lists the ports the same way when the program starts: "Modem" keeps
    // its place as long as no serial device comes or goes in between.
    const QStringList connections =
        SystemsCatalog::connectionList(ports.availablePorts(PortNameMap::systemSerialDevices()));
    store.storePortNameMap(ports);
    SystemsCatalog catalog(programFolder);
    catalog.rebuild();
    const int system = catalog.indexOfFolder(systemFolder);
    if (system < 0) return fail(QStringLiteral("Brak systemu %1.").arg(systemFolder));
    // The choice is stored as two positions, not names: if the modem entry is third in the list,
    // the number written is 2.
    SystemsCatalog::writeLastChoice(
        store, {system, static_cast<int>(connections.indexOf(SystemsCatalog::kModemEntry))});

    // Loading first keeps the settings not changed here, because save() follows on the same
    // object.
    MainSettings main;
    main.load(store);
    main.autoConnect = true;
    main.tcpIpLinkCurrent = false;
    main.externalModem = connection.externalModem;
    main.modemPort.setPortName(port.toUpper());
    const ModemModel maker = ModemCatalog::builtInModel();
    // The port name has to be in the record before this reads it, and applyTo() has to put the
    // strings back before main is saved.
    ModemSettings modem = ModemSettings::fromRecord(main.modemPort);
    modem.modelName = maker.name;
    modem.resetCommand = maker.reset;
    modem.init1 = maker.init1;
    modem.init2 = maker.init2;
    modem.applyTo(main.modemPort);
    main.save(store);
    store.sync();
    return true;
}

} // namespace tolvex
