/*
 * Lets the operator pick an alarm system and a connection, and keeps the settings of the chosen
 * system in settings_. A change in the systems list goes through onSystemChanged() to
 * loadSettings(), which reads the system's data file and passes a pointer to settings_ on to the
 * connection settings dialog. rebuildLists() refills both boxes with signals muted by rebuilding_,
 * so its callers load the settings themselves where that is needed. Start collects the selection
 * into a ConnectChoice for the connect handler. Closing by either button ends in done(), which
 * stores the two list positions that prepare() restores at the next showing.
 */
#include "SystemsDialog.h"

#include "ConnectionSettingsDialog.h"
#include "MainSettings.h"
#include "PortNameMap.h"
#include "SettingsStore.h"
#include "SystemDataFile.h"
#include "SystemModel.h"
#include "Translation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Builds the two-line tool tip, for example "System: Magazyn" above "Folder: mag01". The folder
// tells apart systems that carry the same display name.
QString systemHint(const SystemsCatalog::Entry& entry)
{
    return QCoreApplication::translate("tolvex::SystemsDialog", "System: ") + entry.displayName +
           QLatin1Char('\n') + QCoreApplication::translate("tolvex::SystemsDialog", "Folder: ") +
           entry.folder;
}

} // namespace

SystemsDialog::SystemsDialog(SettingsStore& store, MainSettings& mainSettings, const QString& programFolder,
                             ConnectionSettingsDialog* konf, QWidget* parent)
    : QDialog(parent, Qt::Tool), store_(store), main_(mainSettings), catalog_(programFolder),
      connectionSettings_(konf),
      dialogs_(DialogServices::desktop(translated("tolvex::SystemsDialog", kCaption)))
{
    setWindowTitle(translated("tolvex::SystemsDialog", kCaption));
    // Before any system is loaded the program assumes the initial key, and the modem options
    // of the system used last.
    settings_.serverKey = main_.initialServerKey;
    settings_.externalModem = main_.externalModem;
    settings_.doubleCall = main_.doubleCall;
    // Looking up the ports can give names to newly found devices, so the map is stored straight
    // after the lookup; otherwise those names would be lost. This runs at each rebuildLists()
    // unless setPortsProvider() has replaced it.
    ports_ = [this] {
        PortNameMap map = store_.portNameMap();
        const QStringList ports = map.availablePorts(PortNameMap::systemSerialDevices());
        store_.storePortNameMap(map);
        return ports;
    };

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    connections_ = new QComboBox(this);
    form->addRow(tr("Połączenie: "), connections_);
    systems_ = new QComboBox(this);
    // With this policy the context menu consists of the actions added to the box, so delete_ needs
    // no menu code of its own.
    systems_->setContextMenuPolicy(Qt::ActionsContextMenu);
    delete_ = new QAction(tr("usuń dane"), systems_);
    systems_->addAction(delete_);
    form->addRow(tr("System alarmowy:"), systems_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    settingsButton_ = new QPushButton(tr("Konfiguracja"), this);
    // Push buttons in a dialog are auto-default, and the focused one would take Enter. Turning
    // that off here and on close_ keeps Enter on Start.
    settingsButton_->setAutoDefault(false);
    start_ = new QPushButton(tr("Start"), this);
    start_->setDefault(true);
    close_ = new QPushButton(tr("Zamknij"), this);
    close_->setAutoDefault(false);
    buttons->addWidget(settingsButton_);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    // The index signals also fire while the program refills the boxes. The flag keeps those
    // intermediate selections from loading a data file or voiding permissions; code that sets
    // rebuilding_ must do the follow-up work itself.
    connect(systems_, &QComboBox::currentIndexChanged, this, [this] {
        if (!rebuilding_) onSystemChanged();
    });
    connect(connections_, &QComboBox::currentIndexChanged, this, [this] {
        if (!rebuilding_) loadSettings();
    });
    connect(delete_, &QAction::triggered, this, [this] { deleteSelectedSystem(); });
    connect(settingsButton_, &QPushButton::clicked, this, [this] { openSettings(); });
    connect(start_, &QPushButton::clicked, this, [this] { connectChosen(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    if (connectionSettings_ != nullptr) connect(this, &SystemsDialog::systemSelected, connectionSettings_, &ConnectionSettingsDialog::clearPermissions);
}

SystemsDialog::~SystemsDialog() = default;

void SystemsDialog::setDialogs(const DialogServices& dialogs)
{
    // The gaps are filled from a fresh desktop set, not from the current dialogs_, so services
    // given in an earlier call do not carry over to this one.
    dialogs_ = dialogs.completedWith(DialogServices::desktop(translated("tolvex::SystemsDialog", kCaption)));
}

void SystemsDialog::setOperator(int user, bool offline)
{
    user_ = user;
    offline_ = offline;
    if (connectionSettings_ != nullptr) connectionSettings_->setOperator(user, offline);
}

void SystemsDialog::showEvent(QShowEvent* event)
{
    // Coming back from a minimised state is no new showing.
    if (!event->spontaneous()) prepare();
    QDialog::showEvent(event);
}

void SystemsDialog::prepare()
{
    // Must be read before rebuildLists() clears the boxes. On a first showing both are empty
    // (index -1), so the settings are loaded below; on a later one the settings already in memory
    // are kept.
    const bool hadSelection = systems_->currentIndex() >= 0 && connections_->currentIndex() >= 0;
    const SystemsCatalog::LastChoice last = SystemsCatalog::readLastChoice(store_);
    rebuildLists(last.system, last.connection);
    if (!hadSelection) loadSettings();
    // Needed for the case where loadSettings() was skipped: the rebuilt list may show another name
    // or path.
    tellSettingsDialog();
    if (beforeShow_) beforeShow_();
}

// Refills both boxes and selects the wanted positions without loading settings or emitting
// systemSelected(). Boxes and catalog are filled in the same order, so an index in systems_ is
// also an index into catalog_.entries(), and the rest of the dialog relies on that.
void SystemsDialog::rebuildLists(int systemIndex, int connectionIndex)
{
    // clear(), the first addItem() and setCurrentIndex() can each change the current index.
    // Without the flag one rebuild could load the settings several times, some of them for a
    // system nobody chose.
    rebuilding_ = true;
    catalog_.rebuild();
    systems_->clear();
    for (int i = 0; i < catalog_.count(); ++i) {
        const QString& name = catalog_.entries()[i].displayName;
        // Only the new-system entry is program text and gets translated; a system's own name is
        // shown as it is.
        systems_->addItem(catalog_.isNewSystem(i) ? translated("tolvex::SystemsCatalog", name) : name);
    }
    // The entries are shown in the program's language and kept as the catalog names them.
    connections_->clear();
    // The untranslated entry goes along as item data. currentConnection() and selectConnection()
    // work on that data, so they do not depend on the program's language.
    for (const QString& entry : SystemsCatalog::connectionList(ports_ ? ports_() : QStringList{}))
        connections_->addItem(translated("tolvex::SystemsCatalog", entry), entry);
    systems_->setCurrentIndex(SystemsCatalog::restoredIndex(systemIndex, systems_->count()));
    connections_->setCurrentIndex(SystemsCatalog::restoredIndex(connectionIndex, connections_->count()));
    const int selected = systems_->currentIndex();
    // Repeats what onSystemChanged() does for the hint and the delete action, because that method
    // is muted during the rebuild.
    systems_->setToolTip(selected >= 0 ? systemHint(catalog_.entries()[selected]) : QString());
    delete_->setEnabled(selected >= 0 && !catalog_.isNewSystem(selected));
    rebuilding_ = false;
}

// Follows a new selection. The settings are loaded before the signal goes out, so whoever reacts
// to systemSelected() already finds those of the new system.
void SystemsDialog::onSystemChanged()
{
    const int selected = systems_->currentIndex();
    systems_->setToolTip(selected >= 0 ? systemHint(catalog_.entries()[selected]) : QString());
    delete_->setEnabled(selected >= 0 && !catalog_.isNewSystem(selected));
    loadSettings();
    Q_EMIT systemSelected();
}

// Reads the selected system's data file into settings_. For the new-system entry or an empty
// selection nothing is read, and the previous settings stay; createNewSystem() then passes them on
// as the basis of the new system.
void SystemsDialog::loadSettings()
{
    const int selected = systems_->currentIndex();
    if (selected >= 0 && !catalog_.isNewSystem(selected)) {
        const auto loaded =
            ConnectionSettings::loadFile(QDir(currentSystemPath()).filePath(SystemDataFile::kFileName));
        // A file that cannot be read leaves the settings as they were.
        if (loaded) {
            // Assigned in place: the settings dialog holds a pointer to settings_, which therefore
            // has to stay the same object.
            settings_ = *loaded;
            if (model_ != nullptr) model_->selectPanelType(settings_.panelType);
        }
    }
    tellSettingsDialog();
}

// Hands over the data file path, the name and the address of settings_. The path is empty while
// there is no system folder to write to, that is for the new-system entry or without a selection.
void SystemsDialog::tellSettingsDialog()
{
    if (connectionSettings_ == nullptr) return;
    const int selected = systems_->currentIndex();
    const bool listed = selected >= 0 && !catalog_.isNewSystem(selected);
    connectionSettings_->setSystem(listed ? QDir(currentSystemPath()).filePath(SystemDataFile::kFileName) : QString(),
                     currentSystemName(), &settings_);
}

// Expects the untranslated entry. Picking the entry that is already current emits no index signal,
// so the settings are not read again.
bool SystemsDialog::selectConnection(const QString& entry)
{
    const int index = connections_->findData(entry);
    if (index < 0) return false;
    connections_->setCurrentIndex(index);
    return true;
}

bool SystemsDialog::selectSystemByName(const QString& name)
{
    const int index = catalog_.indexOfName(name);
    if (index < 0) return false;
    systems_->setCurrentIndex(index);
    return true;
}

bool SystemsDialog::selectSystemByFolder(const QString& folder)
{
    const int index = catalog_.indexOfFolder(folder);
    if (index < 0) return false;
    systems_->setCurrentIndex(index);
    return true;
}

QString SystemsDialog::currentConnection() const
{
    return connections_->currentData().toString();
}

// The upper bound matters as well as -1: the box and the catalog are refilled one after the other
// and can differ in length for a moment.
QString SystemsDialog::currentSystemFolder() const
{
    const int selected = systems_->currentIndex();
    return selected >= 0 && selected < catalog_.count() ? catalog_.entries()[selected].folder : QString();
}

QString SystemsDialog::currentSystemName() const
{
    const int selected = systems_->currentIndex();
    return selected >= 0 && selected < catalog_.count() ? catalog_.entries()[selected].displayName
                                                        : QString();
}

QString SystemsDialog::currentSystemPath() const
{
    return catalog_.folderPath(systems_->currentIndex());
}

// Serial ports and the offline entry share the serial tab through the default branch.
int SystemsDialog::settingsTab() const
{
    switch (SystemsCatalog::connectionKind(currentConnection())) {
    case SystemsCatalog::ConnectionKind::Modem:
        return ConnectionSettingsDialog::kModemTab;
    case SystemsCatalog::ConnectionKind::TcpIp:
        return ConnectionSettingsDialog::kTcpIpTab;
    default:
        return ConnectionSettingsDialog::kSerialTab;
    }
}

// Asks for a name, creates the system and selects it. A cancelled question ends quietly, an empty
// name brings an error box, and a failure in the catalog beeps and shows its text. In those cases
// the lists and the selection stay untouched.
bool SystemsDialog::createNewSystem()
{
    const std::optional<QString> name =
        dialogs_.askText(this, translated("tolvex::SystemsDialog", kNameTitle),
                         translated("tolvex::SystemsDialog", kNamePrompt));
    if (!name) return false;
    if (name->isEmpty()) {
        dialogs_.error(this, translated("tolvex::SystemsCatalog", SystemsCatalog::kNoNameText));
        return false;
    }
    const auto created =
        catalog_.createSystem(*name, ConnectionSettings::newSystem(main_.defaultServerKey, settings_));
    if (!created.ok) {
        dialogs_.beep();
        dialogs_.error(this, created.error);
        return false;
    }
    // The new system is selected by its folder: another system may carry the same name.
    rebuildLists(-1, connections_->currentIndex());
    const int index = catalog_.indexOfFolder(created.folder);
    // The index signal is muted and onSystemChanged() called directly, so the new file is loaded
    // exactly once. Relying on the signal would fail when rebuildLists() had already selected this
    // very index, since nothing would change.
    rebuilding_ = true;
    systems_->setCurrentIndex(SystemsCatalog::restoredIndex(index, systems_->count()));
    rebuilding_ = false;
    onSystemChanged();
    return true;
}

// The settings dialog is brought up to date first, whichever way it is opened. A handler set by
// the program takes precedence over opening it here.
void SystemsDialog::openSettingsOnTab()
{
    const int tab = settingsTab();
    tellSettingsDialog();
    if (openSettings_)
        openSettings_(tab);
    else if (connectionSettings_ != nullptr)
        connectionSettings_->openOnTab(tab);
}

// The new-system entry has no data file to configure, so a system is created first; if that is
// cancelled or fails, nothing opens.
void SystemsDialog::openSettings()
{
    if (catalog_.isNewSystem(systems_->currentIndex()) && !createNewSystem()) return;
    openSettingsOnTab();
}

// On the new-system entry Start creates the system, opens its settings and then goes on to
// connect. The choice is put together only after that call, so it takes settings_ as they stand
// when the call returns.
bool SystemsDialog::connectChosen()
{
    if (catalog_.isNewSystem(systems_->currentIndex())) {
        if (!createNewSystem()) return false;
        openSettingsOnTab();
    }
    if (systems_->currentIndex() < 0 || connections_->currentIndex() < 0) return false;

    // portName is filled for a serial connection only; the other kinds leave it empty.
    ConnectChoice choice;
    switch (SystemsCatalog::connectionKind(currentConnection())) {
    case SystemsCatalog::ConnectionKind::Serial:
        choice.kind = ConnectChoice::Kind::Serial;
        choice.portName = currentConnection();
        break;
    case SystemsCatalog::ConnectionKind::Offline:
        choice.kind = ConnectChoice::Kind::Offline;
        break;
    case SystemsCatalog::ConnectionKind::TcpIp:
        choice.kind = ConnectChoice::Kind::TcpIp;
        break;
    case SystemsCatalog::ConnectionKind::Modem:
        choice.kind = ConnectChoice::Kind::Modem;
        break;
    }
    choice.systemFolder = currentSystemFolder();
    choice.systemName = currentSystemName();
    choice.settings = settings_;
    // Without a handler the choice counts as accepted. A refusal leaves the dialog open and the
    // last choice unwritten.
    const bool accepted = !connect_ || connect_(choice);
    if (accepted) accept();
    return accepted;
}

bool SystemsDialog::deleteSelectedSystem()
{
    const int selected = systems_->currentIndex();
    if (selected < 0 || catalog_.isNewSystem(selected)) return false;
    if (!dialogs_.question(this, SystemsCatalog::deleteQuestion(currentSystemName()))) return false;
    const bool gone = catalog_.deleteSystem(selected);
    if (!gone) {
        dialogs_.beep();
        // A second beep 100 ms later marks the failure. With this as context the timer call is
        // dropped if the dialog is destroyed in the meantime.
        QTimer::singleShot(kBeepGapMs, this, [this] { dialogs_.beep(); });
    }
    // Done after a failure too. The old position is asked for again: after deleting entry 2, index
    // 2 is wanted in the shortened list. The rebuild is muted, hence the explicit
    // onSystemChanged().
    rebuildLists(selected, connections_->currentIndex());
    onSystemChanged();
    return gone;
}

// accept() and reject() both end here, so the choice is remembered after Zamknij as well as after
// Start. With either box empty the stored choice is left alone, so no -1 is written.
void SystemsDialog::done(int result)
{
    if (systems_->currentIndex() >= 0 && connections_->currentIndex() >= 0)
        SystemsCatalog::writeLastChoice(store_, {systems_->currentIndex(), connections_->currentIndex()});
    QDialog::done(result);
}

} // namespace tolvex
