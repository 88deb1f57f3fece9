#pragma once

#include "LinkMessage.h"
#include "PanelLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex {

// The sections of the panel's trouble image in image order, then its two status bytes.
enum class TroubleSection : std::uint8_t
{
    ZoneTamper,              // zones 1.. as items 0..
    ZoneLongViolation,       // zones
    ZoneNoViolation,         // zones
    ZoneLineType,            // zones
    ModuleAbsent,            // expander bus addresses 0..
    ModuleVerification,      // addresses
    ModuleTamper,            // addresses
    ModuleMains,             // addresses
    ModuleBattery,           // addresses
    ModuleNoBattery,         // addresses
    HeadA,                   // addresses
    HeadB,                   // addresses
    ModuleSupplyOutput,      // addresses
    WirelessExpander,        // zone-expander slots 0..
    WirelessDetectorBattery, // 8 detectors per zone-expander slot
    WirelessDetectorLost,    // detectors
    WirelessOutputLost,      // 8 outputs per zone-expander slot
    MainBoard,               // group (0..2) * 8 + bit
    SynopticBoards,          // (group 3..5 - 3) * 8 + board
    Keypads,                 // KeypadTrouble * 8 + keypad (0..7)
    ModuleRestart,           // addresses
    Monitoring,              // status byte 200: bits 0..3
    InitErrors,              // status byte 201: bit j, keypad or Lanbo address j
};

// The five keypad bytes of the keypads section, in order.
enum class KeypadTrouble : std::uint8_t
{
    Tamper,
    Absence,
    Verification,
    Network,
    Restart,
};

// The panel's troubles: what is wrong now (the current image) and what has been wrong since the
// memory was last cleared (the memory image), 202 bytes each - bitmap sections one after the
// other from offset 0, whose lengths depend on the panel type, and two status bytes at 200 and
// 201 - and the jamming level each zone-expander slot measures.
//
// A trouble that begins is remembered: setting a current bit sets the memory bit too, but only
// when the trouble begins (the current bit was clear), so a trouble that goes on after the memory
// was cleared is not remembered again until it ends and comes back. A trouble that ends leaves
// its memory.
//
// The zone troubles (tamper, violation too long, no violation) are not kept here: the panel
// reports them as zone flags, and the workstation builds their current lines from those. The
// panel still remembers them (remember()), and the memory image carries them.
class PanelTroubles
{
public:
    static constexpr std::size_t kImageSize = 202;
    static constexpr std::size_t kMonitoringOffset = 200;
    static constexpr std::size_t kInitErrorOffset = 201;
    // Message 88 carries the levels of 14 slots, the most any panel type has.
    static constexpr int kJammingSlots = 14;
    using Image = std::array<std::uint8_t, kImageSize>;

    explicit PanelTroubles(PanelType type);

    std::size_t offset(TroubleSection section) const;
    // Bytes of the section for this panel type.
    std::size_t length(TroubleSection section) const;
    // The items that exist in the section: zones of the panel, expander addresses, slots in use,
    // eight detectors or outputs per slot, 24 board bits, 40 keypad bits, 4 monitoring troubles,
    // 8 initialisation errors.
    int itemCount(TroubleSection section) const;

    // A current trouble begins (on) or ends (off); false and nothing changed for an item outside
    // the section or a zone trouble (those follow the zone flags, see remember()).
    bool set(TroubleSection section, int item, bool on);
    bool current(TroubleSection section, int item) const;
    bool remembered(TroubleSection section, int item) const;
    // Puts a trouble in the memory only; the zone troubles come this way.
    bool remember(TroubleSection section, int item);

    // The jamming level (0..255) a zone-expander slot measures; false for a slot the panel lacks.
    bool setJamming(int slot, std::uint8_t level);
    std::uint8_t jamming(int slot) const;

    // Every current trouble ends and every jamming level returns to 0; the memory stays.
    void clearCurrent();
    // Told of every current trouble that begins or ends, after the change (the event memory
    // writes an entry for it). The zone troubles are not told here: they are zone flags.
    using ChangeListener = std::function<void(TroubleSection section, int item, bool on)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // The memory is emptied; the current troubles stay.
    void clearMemory();
    bool anyCurrent() const;

    const Image& currentImage() const { return current_; }
    const Image& memoryImage() const { return memory_; }

    // The answer to the workstation's trouble request: messages 84, 87, 88, 89 from the current
    // image and, for firmware later than "103", 90 to 94 from the memory image.
    std::vector<LinkMessage> messages(bool laterFirmware) const;

    // Wireless detectors and outputs are numbered as zones: item b of their sections belongs to
    // zone-expander slot b / 8 and reads as zone max(main-board zones, 8) + b + 1. The item of a
    // zone number, or -1 when no slot's zones include it.
    int wirelessItem(int zone) const;
    int firstWirelessZone() const;
    int lastWirelessZone() const;

private:
    struct Span
    {
        std::size_t offset;
        std::size_t length;
    };
    Span span(TroubleSection section) const;
    // The bytes of one section of an image.
    std::span<const std::uint8_t> bytesOf(const Image& image, TroubleSection section) const;
    bool valid(TroubleSection section, int item) const;
    static bool bit(const Image& image, std::size_t offset, int item);
    static void setBit(Image& image, std::size_t offset, int item, bool on);

    // The four messages either image is sent in. `status` selects the second form of 84/90,
    // which carries the monitoring status byte before the check.
    LinkMessage zoneAndPowerMessage(std::uint8_t code, const Image& image, bool status) const;
    LinkMessage headsMessage(std::uint8_t code, const Image& image) const;
    // `levels`: the jamming levels, which only the current image's message carries.
    LinkMessage wirelessMessage(std::uint8_t code, const Image& image, bool levels) const;
    LinkMessage modulesMessage(std::uint8_t code, const Image& image, bool laterFirmware) const;
    LinkMessage zoneMemoryMessage() const;

    const PanelLayout* layout_;
    std::size_t zoneBytes_;
    std::size_t moduleBytes_;
    std::size_t slotBytes_;
    std::array<Span, 23> sections_{};
    Image current_{};
    Image memory_{};
    std::array<std::uint8_t, kJammingSlots> jamming_{};
    ChangeListener listener_;
};

// Messages 89 and 93 end with the initialisation-error status byte, which the workstation reads
// when it follows the check. Only the extended framing can carry it: its frames give their own
// length, while the basic framing's scanner takes these messages at a fixed length. The size a
// message keeps in the basic framing - these two lose their last byte, every other message keeps
// all of its bytes.
std::size_t basicFramingSize(const LinkMessage& message);

} // namespace tolvex
