#pragma once

#include "BlockRequestMap.h"
#include "FirmwareVersion.h"
#include "PanelLayout.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace tolvex {

// What a reading of panel memory blocks is fetching; the number is the tag the progress panel
// carries while the stage runs.
enum class ReadStage : std::uint8_t
{
    None = 0,
    UserData = 1,         // the user data tables
    AllUserNames = 2,     // the names of every user
    ChangedUserNames = 3, // the names of users whose slot changed
    Names = 4,            // names of zones, outputs, modules
    Configuration = 5,
    Identifier = 6, // the panel's communication identifier
};

// The hint the progress bar shows while the stage is read.
QString stageHint(ReadStage stage);

// The 64 and 128 (and unknown types, which use the 128's layout) keep their tables in two banks.
bool largePanelType(PanelType type);
bool altrina128Type(PanelType type);

// The blocks each stage fetches. These are pure: the reader subtracts what it already holds.

// The block holding commIdentifier.
BlockRequestMap identifierBlocks(const PanelLayout& layout);
// userTableA (userCount bytes) and userTableB + 0..userCount; with the adminTable block on the
// keypad and TCP/IP links.
BlockRequestMap userDataBlocks(const PanelLayout& layout, bool withAdminTable);
// The name block of each area k (0-based) whose bit is set in areaMask, or of every area when
// the mask is 0: two administrator names share a block.
BlockRequestMap adminNameBlocks(const PanelLayout& layout, std::uint32_t areaMask);
// The name block of each user slot that is in use and whose creator byte differs from the
// snapshot taken before the user data were read. Slots beyond either span count as empty.
BlockRequestMap changedUserNameBlocks(const PanelLayout& layout, std::span<const std::uint8_t> userTableA,
                                      std::span<const std::uint8_t> snapshot);
// The name block of every user slot in use.
BlockRequestMap userNameBlocks(const PanelLayout& layout, std::span<const std::uint8_t> userTableA);
// Partitions, module types, zone-to-expander tables, zone use and partitions, keypad zones and
// panel options; the zone mask too on firmware later than "103".
BlockRequestMap configurationBlocks(const PanelLayout& layout, PanelType type, bool firmwareAfter103);
// Zone use and partitions again (the names window lists what they say) and the names of zones,
// outputs, expanders, keypads and areas.
BlockRequestMap nameBlocks(const PanelLayout& layout, PanelType type);

} // namespace tolvex
