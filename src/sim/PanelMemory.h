#pragma once

#include "LinkMessage.h"
#include "PanelLayout.h"
#include "SystemModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// The panel's memory: configuration, names and user tables at the addresses of its type's
// layout, as an installer would have programmed a small office. The image is a SystemModel, so
// the bytes sit exactly where the workstation looks for them; the workstation's own fields
// (0xC000 and above) are not panel memory and stay zero.
//
// What it holds: partitions with names (the first few listed, the rest hidden by their option
// bit), every zone named with its type, partition and use byte (main board zones, two zone
// expanders of 8 zones, the first keypad's zones), outputs, keypads (two installed, every one
// named), expanders (a wired zone expander at address 0 in zone-expander slot 0, a wireless one -
// module type 12 - at address 1 in slot 1, a proximity card reader - type 11 - at address 2 and a
// Dallas key reader - type 10 - at address 3; every address named; the two keypads carry card
// readers too), areas, timers, the keypad settings of the first keypad and the communication
// identifier. Users are placed by PanelUsers.
// The answer to a block read: code 80 + bank for banks 0 to 3 and 86 for the banks above (the
// codes the workstation takes as block answers), the address as requested (low byte first), the
// bank and the 32 bytes; message 86 is one byte longer, a reserved 0 after the data.
LinkMessage blockAnswerMessage(std::uint8_t bank, std::uint16_t address, std::span<const std::uint8_t> data);

class PanelMemory
{
public:
    PanelMemory(PanelType type, const std::array<std::uint8_t, 5>& commIdentifier, int language);

    SystemModel& model() { return model_; }
    const SystemModel& model() const { return model_; }
    const PanelLayout& layout() const { return model_.layout(); }
    PanelType type() const { return model_.panelType(); }
    bool largePanel() const { return model_.largePanel(); }

    // Partitions that are in use (listed); the others are hidden.
    int usedPartitions() const;

    // The image block that a bank and bank-relative address name, or nothing when they are not
    // the panel's memory: the 24 and 32 take bank 0 and addresses below 0x8000; the 64 and 128
    // take bank 1 (image 0x0000-0x7FFF) and bank 2 (image 0x8000-0xBFFF), bit 15 of the address
    // marking the banked form, and bank 0 below 0x8000 (the same 0x0000-0x7FFF, unbanked: where
    // the event memory's write pointer is read). The address must start a block. The large
    // panels' bank 2 from 0x4000 on and banks 3 to 7 are their event memory (PanelEvents).
    std::optional<int> blockFor(std::uint8_t bank, std::uint16_t address) const;
    // The answer to a block read of the image (blockAnswerMessage).
    LinkMessage blockAnswer(int block, std::uint8_t bank, std::uint16_t address) const;

    // The keypad settings message (32): 28 bytes from the first keypad's settings, then their
    // 8-bit sum.
    LinkMessage keypadSettingsMessage() const;
    int language() const { return language_; }

    // The panel's communication identifier, and the workstation's that it accepts over the
    // modem (the start request carries all five bytes, the other requests the last three).
    std::array<std::uint8_t, 5> commIdentifier() const { return identifierAt(layout().commIdentifier); }
    std::array<std::uint8_t, 5> computerIdentifier() const
    {
        return identifierAt(layout().computerIdentifier);
    }
    void setComputerIdentifier(const std::array<std::uint8_t, 5>& identifier);

private:
    void placeNames();
    void placeConfiguration(const std::array<std::uint8_t, 5>& commIdentifier);
    std::array<std::uint8_t, 5> identifierAt(std::uint32_t address) const;

    SystemModel model_;
    int language_ = 0;
};

} // namespace tolvex
