#include "DemoSystem.h"

#include "ConnectionSettings.h"
#include "MainSettings.h"
#include "PanelLayout.h"
#include "SystemDataFile.h"
#include "SystemModel.h"

namespace tolvex {

bool DemoSystem::create(const QString& folder, const QString& name, QString* error)
{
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

} // namespace tolvex
