#pragma once

#include <QString>

namespace tolvex {

// What the modem dialogue shows, told to the modem window ("TFormModProc"). The dialogue
// (ModemDialogue, core, no widgets) decides every text and every button; the window only
// shows them and hands the operator's presses back to the dialogue's operations:
//   dial()            "Połącz"
//   answer()          "Odbierz"
//   suspend()         "Zawieś"
//   closeButton()     the one close button ("&Zamknij", "Ro&złącz", "&Przerwij", "&Zakończ")
//   doubleCallKey()   any key pressed in the window while a double call's first call rings
//   testOk()          OK in test mode
//   windowClosed()    the window was closed (by the window manager or after closeButton())
// A test drives the dialogue through a recording implementation of this interface.
class ModemCallView
{
public:
    enum class Box { Warning, Error };
    enum class Button { Connect, Answer, Suspend, Minimize, Ok };

    virtual ~ModemCallView() = default;

    virtual void setCaption(const QString& text) = 0;
    // "MODEM: " + model + " na " + port.
    virtual void setLabel(const QString& text) = 0;
    virtual void clearList() = 0;
    virtual void addLine(const QString& text) = 0;
    // Rewrites the list's last line (the double call's pause countdown).
    virtual void replaceLastLine(const QString& text) = 0;
    virtual void setCloseCaption(const QString& text) = 0;
    virtual void setButtonVisible(Button button, bool visible) = 0;
    // Shows the window (raised from the tray); hideToTray() hides it and shows the tray icon
    // with "Przywróć".
    virtual void showWindow() = 0;
    virtual void hideToTray() = 0;
    // Closes the window; the dialogue's windowClosed() follows from the window.
    virtual void closeWindow() = 0;
    // A message box the operator confirms; the dialogue goes on after it returns.
    virtual void showBox(Box kind, const QString& text) = 0;
    // A named sound of the program ("ring", "Ding").
    virtual void playSound(const QString& name) = 0;
    // The systems dialog opens after the window closed in the idle or initialising state.
    virtual void openSystemsDialog() = 0;
    // The read progress panel of the main bar is hidden after a line report or a time-out.
    virtual void hideReadProgress() = 0;
};

} // namespace tolvex
