#pragma once

#include "KeypadMessage.h"

#include <QString>

namespace tolvex {

// What the virtual keypad needs from the parts around it: the link session, the block reader,
// the main bar and the system's data file. The program wires it to those parts; tests use a fake
// that records the calls.
class KeypadHost
{
public:
    virtual ~KeypadHost() = default;

    // ---- Sending ----
    // The keypad's one outgoing message (a newer one replaces an unsent one): sent by the next
    // keypad poll, or carried by the next online request on the modem link.
    virtual void queueKeypadMessage(const KeypadMessage& message) = 0;

    // ---- Session facts ----
    virtual bool panelIdentified() const = 0;
    virtual bool operatorLoggedIn() const = 0;
    virtual bool modemLink() const = 0;
    // The keypad's version text when the session received one, else empty.
    virtual QString keypadVersionText() const = 0;
    // The password, systems or about window is open: an identification now is not taken.
    virtual bool identificationBlockedByWindow() const = 0;
    // The session's terminal mode flag follows the keypad's.
    virtual void setTerminalMode(bool on) = 0;

    // ---- The panel identification's actions, in the order they are called ----
    // The panel counts as identified; its firmware version text is kept for the other parts.
    virtual void setPanelIdentified(const QString& firmwareVersion) = 0;
    // Modem link only: the communication identifier counts as verified.
    virtual void markCommunicationVerified() = 0;
    // After the panel type was selected in the model: the system's "Std.dat" is loaded, its
    // connection fields and the panel type written back into the image and the file saved.
    virtual void storeSystemAfterIdentification() = 0;
    // The configuration is to be read again from the panel.
    virtual void markConfigurationForRereading() = 0;
    // The main window's connection text.
    virtual void setConnectionText(const QString& text) = 0;
    // The panel cannot be worked with: beep, show the error (error box, OK button), then drop
    // the link.
    virtual void refusePanel(const QString& errorText) = 0;

    // ---- Other parts ----
    // Block reading waits this many LCD ticks, so a key press reaches the panel promptly.
    virtual void holdBackBlockReading(int lcdTicks) = 0;
    // The status block's trouble bit: the main window's troubles timer runs while it is set
    // (the host checks whether the operator may see troubles).
    virtual void setTroublesTimer(bool troublesPresent) = 0;
};

} // namespace tolvex
