#include "ImportFeature.h"

#include "KonfigoImport.h"
#include "MainBar.h"
#include "MapWindows.h"
#include "NamesWindow.h"
#include "OperatorPrompts.h"
#include "ProgramServices.h"
#include "SystemsDialog.h"
#include "Translation.h"
#include "Workstation.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tolvex {

ImportFeature::ImportFeature(const ProgramContext& context, QObject* parent) : QObject(parent), c_(context) {}

QString ImportFeature::startFolder() const
{
    if (!lastFolder_.isEmpty()) return lastFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool ImportFeature::importKonfigoData()
{
    ProgramHost& host = c_.host;
    // The windows that show or edit the data about to be replaced close first.
    for (const WindowId id : {WindowId::Users, WindowId::Keypad, WindowId::Events})
        if (QWidget* w = host.window(id)) w->hide();
    host.maps().hideAll();

    const bool imported = importChosenFile();
    refreshAfterImport();
    return imported;
}

bool ImportFeature::importChosenFile()
{
    if (!c_.services.pickFileToOpen) return false;
    FileDialogRequest request;
    request.caption = translated("tolvex::ImportFeature", kDialogTitle);
    request.folder = startFolder();
    request.nameFilter = translated("tolvex::ImportFeature", kNameFilter);
    const std::optional<QString> path = c_.services.pickFileToOpen(&c_.host.bar(), request);
    if (!path) return false;
    lastFolder_ = QFileInfo(*path).absolutePath();

    KonfigoImport file;
    QString error;
    if (!file.open(*path, &error)) {
        showError(error);
        return false;
    }
    if (!c_.prompts.askKonfigoPassword(translated("tolvex::ImportFeature", kPasswordTitle))) return false;
    const KonfigoImport::ReadResult read = file.read();
    if (!read.contents) {
        showError(read.error);
        return false;
    }

    const QString name = KonfigoImport::systemNameOf(*path);
    KonfigoImport::applyTo(*read.contents, name, c_.ws.model);
    // storeSystem() writes only while the panel counts as identified, so data of a system never
    // identified does not replace its stored file. A store that failed has said why; the
    // import is then not reported as done.
    if (!c_.host.storeSystem()) return false;
    if (c_.services.dialogs.information)
        c_.services.dialogs.information(&c_.host.bar(), KonfigoImport::openedText(name));
    return true;
}

void ImportFeature::showError(const QString& text)
{
    if (c_.services.dialogs.error) c_.services.dialogs.error(&c_.host.bar(), text);
}

void ImportFeature::refreshAfterImport()
{
    if (auto* names = qobject_cast<NamesWindow*>(c_.host.window(WindowId::Names));
        names && names->isVisible())
        names->refresh();
    if (auto* systems = qobject_cast<SystemsDialog*>(c_.host.window(WindowId::Systems))) {
        // The dialog gives the model the panel type its system's file stores; the open system is
        // what the model holds, whether or not it could be stored, and keeps its type.
        const std::uint8_t type = c_.ws.model.panelType();
        systems->reloadSettings();
        c_.ws.model.selectPanelType(type);
    }
}

} // namespace tolvex
