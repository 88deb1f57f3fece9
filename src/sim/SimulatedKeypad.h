#pragma once

#include "LinkMessage.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace tolvex {

class PanelEventRecorder;
class PanelLiveState;
class PanelMemory;
class PanelUsers;

// The panel's side of the LCD keypad: what it puts on the keypad's display, LEDs and beeper in
// answer to the keys the workstation's keypad window sends. The workstation keeps the typed
// digits itself and sends them packed with the key that ends them:
//
//   code + "#"          arms the user's partitions, or disarms them when some are armed
//   code + "*"          clears the alarms of the user's partitions
//   code + an arrow     not a function of this panel: error beep
//   digit + "#"         shows partition <digit>'s name and state for 3 s
//   "#" or "*" alone    shows how to use the keypad for 5 s
//   hold ended          the idle screen: the clock (drawn by the workstation) over the model name
//   identified / shown  the keypad settings (32), the LEDs and the idle screen
//   keep-alive (6)      the LEDs
//
// A wrong code shows "Błędne hasło!" with the error beep; a user without the right shows
// "Brak uprawnień". Screens are message 116 (hold time, both lines), the idle screen message 127.
class SimulatedKeypad
{
public:
    // The recorder learns who typed the code of an arming, disarming or clearing.
    SimulatedKeypad(PanelLiveState& state, PanelMemory& memory, const PanelUsers& users,
                    PanelEventRecorder& recorder);

    // Whether the message is one of the keypad's (keys, acknowledgements, keep-alive).
    static bool isKeypadMessage(const LinkMessage& message);
    // The keypad's answers to one message from the workstation, in the order they are sent.
    std::vector<LinkMessage> onMessage(const LinkMessage& message);

    // The messages the keypad shows (exposed for the tests and the panelsim console).
    LinkMessage idleScreen() const;
    LinkMessage leds() const;
    static LinkMessage screen(QStringView line1, QStringView line2, int holdSeconds);
    static LinkMessage beep(std::uint32_t pattern);

    static constexpr std::uint32_t kClickBeep = 0xC00000;
    static constexpr std::uint32_t kConfirmBeep = 0xFFF000;
    static constexpr std::uint32_t kErrorBeep = 0xFCFC00;

private:
    std::vector<LinkMessage> codeEntry(const LinkMessage& message);
    std::vector<LinkMessage> partitionInfo(int partition) const;
    std::vector<LinkMessage> refused(QStringView line1, QStringView line2) const;
    std::uint32_t partitionsOf(std::uint32_t userPartitions) const;

    PanelLiveState& state_;
    PanelMemory& memory_;
    const PanelUsers& users_;
    PanelEventRecorder& recorder_;
};

} // namespace tolvex
