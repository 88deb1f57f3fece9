#pragma once

#include "ModemDialogueRig.h"
#include "RecordingCallView.h"

#include <gtest/gtest.h>

namespace tolvex::test {

// A modem dialogue over a fake modem port in virtual time, with a recording window.
class ModemDialogueTest : public ::testing::Test, public ModemDialogueRig
{
protected:
    ModemDialogueTest()
    {
        view.dialogue = &dialogue;
        dialogue.setView(&view);
    }

    void initialise()
    {
        ModemDialogueRig::initialise();
        ASSERT_EQ(dialogue.callState(), CallState::Idle);
    }

    // Dialled, CONNECT and the panel's greeting with the identifier it is to have.
    void greeted()
    {
        call.externalModem = true;
        dialogue.dial();
        timers.advanceBy(1);
        says("\r\nCONNECT 2400\r\n");
        says(dialogueFrame("hi", kPanelId));
        timers.advanceBy(1);
        ASSERT_EQ(dialogue.callState(), CallState::Greeted);
    }

    static constexpr std::array<std::uint8_t, 5> kPanelId{0x0A, 0x0B, 0x0C, 0x0D, 0x0E};

    RecordingCallView view;
};

} // namespace tolvex::test
