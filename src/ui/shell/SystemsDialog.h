#pragma once

#include "ConnectionSettings.h"
#include "DialogServices.h"
#include "SystemsCatalog.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QPushButton;

namespace tolvex {

struct MainSettings;
class SettingsStore;
class SystemModel;
class ConnectionSettingsDialog;

// What the systems dialog hands to the program when the operator starts a connection.
struct ConnectChoice
{
    enum class Kind
    {
        Serial,
        Offline,
        TcpIp,
        Modem,
    };

    Kind kind = Kind::Offline;
    QString portName;     // the serial port entry ("COM3") for Kind::Serial, else empty
    QString systemFolder; // the system's folder name beside the program
    QString systemName;   // its display name
    ConnectionSettings settings;
};

// The systems dialog "Tolvex - połącz": the connection list, the systems list (with "usuń dane"
// in its context menu), "Konfiguracja", "Start" and "Zamknij". It picks and creates systems and
// holds the ConnectionSettings of the selected one; what a connection does is the program's,
// through the connect handler.
class SystemsDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsDialog", "Tolvex - połącz"));
    static inline const QString kNameTitle =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsDialog", "Nazwa systemu"));
    static inline const QString kNamePrompt =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SystemsDialog", "Nowy system:"));
    static constexpr int kBeepGapMs = 100;

    // konf, when given, is the connection settings dialog that edits this dialog's settings.
    SystemsDialog(SettingsStore& store, MainSettings& mainSettings, const QString& programFolder,
             ConnectionSettingsDialog* konf = nullptr, QWidget* parent = nullptr);
    ~SystemsDialog() override;

    // The boxes the dialog asks and tells through (the program's; by default the desktop's under
    // the dialog's caption). Services not given keep the default.
    void setDialogs(const DialogServices& dialogs);
    // The serial ports to offer; by default those of the settings' port map and the detected
    // USB adapters (newly named ones are stored).
    void setPortsProvider(std::function<QStringList()> provider) { ports_ = std::move(provider); }
    // The model whose panel type follows the selected system, when given.
    void setModel(SystemModel* model) { model_ = model; }

    // "Start" hands the choice over; true closes the dialog (accepted), false leaves it open.
    void setConnectHandler(std::function<bool(const ConnectChoice&)> handler)
    {
        connect_ = std::move(handler);
    }
    // "Konfiguracja" asks the program to open the connection settings on a tab (ConnectionSettingsDialog's
    // tab numbers); without a handler the dialog opens them itself.
    void setSettingsHandler(std::function<void(int tabIndex)> handler) { openSettings_ = std::move(handler); }
    // Run by prepare() after the lists are filled (the program stores the open system and
    // stops the TCP/IP client there).
    void setBeforeShowHandler(std::function<void()> handler) { beforeShow_ = std::move(handler); }

    // The logged-in user (-1 none) and whether working without connection; passed on to the
    // connection settings dialog.
    void setOperator(int user, bool offline);

    // Fills both lists, restores the last choice ("pol") and, when a list had no selection,
    // loads the selected system's settings; then the before-show handler. Showing the dialog
    // does the same.
    void prepare();
    // The selected system's settings read again from its data file (its data was replaced).
    void reloadSettings() { loadSettings(); }
    // "Start". Returns whether the connection was handed over and accepted.
    bool connectChosen();
    // "Konfiguracja".
    void openSettings();
    // "usuń dane" for the selected system, after the question. Whether the folder is gone.
    bool deleteSelectedSystem();

    // Selections for the start-up rules; false (selection unchanged) when there is no such entry.
    bool selectConnection(const QString& entry);
    bool selectSystemByName(const QString& name);
    bool selectSystemByFolder(const QString& folder);

    QString currentConnection() const;
    QString currentSystemFolder() const;
    QString currentSystemName() const;
    // The selected system's folder path; empty without a selection.
    QString currentSystemPath() const;
    const ConnectionSettings& settings() const { return settings_; }
    ConnectionSettings& settings() { return settings_; }
    const SystemsCatalog& catalog() const { return catalog_; }

    QComboBox* connectionList() const { return connections_; }
    QComboBox* systemList() const { return systems_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* closeButton() const { return close_; }
    QAction* deleteAction() const { return delete_; }

public Q_SLOTS:
    void done(int result) override;

Q_SIGNALS:
    // Another system was selected (the settings dialog's viewing permissions are void).
    void systemSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildLists(int systemIndex, int connectionIndex);
    void onSystemChanged();
    void loadSettings();
    bool createNewSystem();
    void openSettingsOnTab();
    void tellSettingsDialog();
    int settingsTab() const;

    SettingsStore& store_;
    MainSettings& main_;
    SystemsCatalog catalog_;
    ConnectionSettingsDialog* connectionSettings_ = nullptr;
    SystemModel* model_ = nullptr;
    ConnectionSettings settings_;
    DialogServices dialogs_;
    std::function<QStringList()> ports_;
    std::function<bool(const ConnectChoice&)> connect_;
    std::function<void(int)> openSettings_;
    std::function<void()> beforeShow_;
    int user_ = -1;
    bool offline_ = false;
    bool rebuilding_ = false;

    QComboBox* connections_ = nullptr;
    QComboBox* systems_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* close_ = nullptr;
    QAction* delete_ = nullptr;
};

} // namespace tolvex
