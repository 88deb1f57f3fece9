#pragma once

#include "ModemCatalog.h"
#include "PortSettingsRecord.h"
#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tolvex {

class ModemCallWindow;
class ModemDialogue;
class ModemSettingsWindow;

// The modem link: the modem window ("TFormModProc") over the modem dialogue it owns, the modem
// settings window ("TFormModem") with the modem list "modem.ini" in the program's folder, and
// the systems dialog's "Modem": the modem port opens, the modem window shows and the dialogue
// initialises the modem; once the panel accepts the call the connection step logs the operator
// in as on the keypad link. Closing the modem window ends the link and closes its port.
class ModemFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    explicit ModemFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~ModemFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void stop() override;

    // The modem window is on screen or waits in the tray: a call may be under way.
    bool windowActive() const;
    // The systems dialog's "Modem" while the modem window is active: it shows again.
    void showCallWindow();
    // The systems dialog's "Modem": opens the modem port (reporting a port that does not open)
    // and begins the call. False when the port did not open.
    bool connectModem();
    // Another link was chosen: the call is hung up, the window closed, the port closed.
    void endModemLink();
    // What the modem window's close in the idle or initialising state opens.
    void setSystemsDialogOpener(std::function<void()> open) { showSystemsDialog_ = std::move(open); }
    // "Szczegóły" of the connection settings: the modem settings window, modal.
    void openSettings();

    ModemDialogue& dialogue() const { return *dialogue_; }
    ModemCallWindow& callWindow() const { return *callWindow_; }
    ModemSettingsWindow& settingsWindow() const { return *settingsWindow_; }
    ModemCatalog& catalog() { return catalog_; }
    bool testing() const { return testing_; }

private:
    void runTest(const PortSettingsRecord& record);
    void finishTest();
    void logout();

    ProgramContext c_;
    ModemCatalog catalog_;
    std::unique_ptr<ModemDialogue> dialogue_;
    ModemCallWindow* callWindow_ = nullptr;
    ModemSettingsWindow* settingsWindow_ = nullptr;
    // "Testuj" runs: the port is open with the settings window's temporary record.
    bool testing_ = false;
    bool finishingTest_ = false;
    bool endingForOtherLink_ = false;
    std::function<void()> showSystemsDialog_;
};

} // namespace tolvex
