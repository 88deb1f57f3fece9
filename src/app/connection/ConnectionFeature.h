#pragma once

#include "ConnectionSettings.h"
#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tolvex {

class ConnectionSettingsDialog;
class PasswordWindow;
class RelayStatusWindow;
class SystemsDialog;
struct ConnectChoice;

// How the workstation reaches a panel: the systems dialog and its connect action for each link
// kind, the connection settings, the start-up connection from the command line, logging in
// again, the password window that follows the login, the TCP/IP status window, and dropping the
// link when the panel refuses the workstation.
class ConnectionFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    static constexpr int kStartupNoAnswerTicks = 100;
    static inline const QString kModemMissingText = QStringLiteral(QT_TRANSLATE_NOOP(
        "tolvex::ConnectionFeature", "Połączenie przez modem nie jest dostępne w tej wersji programu."));

    explicit ConnectionFeature(const ProgramContext& context, QObject* parent = nullptr);

    // The modem link as the modem feature runs it: whether its window is active (shown again
    // by "Modem"), opening its port and beginning the call, and ending it for another link.
    struct ModemLink
    {
        std::function<bool()> active;
        std::function<void()> show;
        std::function<bool()> connect;
        std::function<void()> end;
    };
    void setModemLink(ModemLink link) { modemLink_ = std::move(link); }

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void closeSystemWindows() override;

    SystemsDialog& systemsDialog() const { return *systemsDialog_; }
    ConnectionSettingsDialog& connectionSettings() const { return *connectionSettings_; }
    PasswordWindow& passwordWindow() const { return *passwordWindow_; }

    // The connect action the systems dialog calls on "Start".
    bool connectTo(const ConnectChoice& choice);
    void logInAgain();
    void showSystemsDialog();
    // The connection settings dialog; from the bar (not the systems dialog) on the current
    // system and the tab of the link in use.
    void openConnectionSettings(int tab, bool fromSystemsDialog);
    // The bar's "Włącz": the keypad port opens again and the operator logs in.
    void switchOn();

    // The splash is gone: the start-up connection as the settings and the command line say.
    // True when the systems dialog waits for the operator's choice.
    bool startupConnection();
    void afterStartupConnection();
    // The panel refused the workstation: the link closes on the bar's side too.
    void dropLink();

private:
    void prepareForConnect();
    void syncPasswordWindow();
    void loginAbandoned();
    bool modemLinkActive() const;

    ProgramContext c_;
    ConnectionSettingsDialog* connectionSettings_ = nullptr;
    PasswordWindow* passwordWindow_ = nullptr;
    SystemsDialog* systemsDialog_ = nullptr;
    RelayStatusWindow* relayStatus_ = nullptr;
    // The settings the connection settings dialog edits when opened from the bar.
    ConnectionSettings barSettings_;
    // The code given on the command line, used by the first connection.
    std::optional<QString> pendingPassword_;
    bool startupDialog_ = false;
    // Logging in again reopens the port without reporting it busy: the operator did not ask.
    bool quietPortOpen_ = false;
    ModemLink modemLink_;
};

} // namespace tolvex
