/*
 * Keeps a panel's troubles as bits in two images of one layout and packs them into the messages
 * that answer a trouble request. The constructor works out, from the panel type, where each
 * section starts and how long it is, and the bit access and the message builders look sections up
 * there. set() and remember() check the item before they write, and a listener hears of changes
 * made by set() and clearCurrent(). messages() leaves the images unchanged: sections are copied to
 * fixed places of a zeroed buffer, then the check is added.
 */
#include "PanelTroubles.h"

#include "PanelAnswer.h"

#include <algorithm>
#include <span>

namespace tolvex {

namespace {

constexpr std::uint8_t kZoneAndPower = 84;
constexpr std::uint8_t kHeads = 87;
constexpr std::uint8_t kWireless = 88;
constexpr std::uint8_t kModules = 89;
// 90..93 are 84, 87, 88 and 89 of the memory image.
constexpr std::uint8_t kMemoryZoneAndPower = 90;
constexpr std::uint8_t kMemoryHeads = 91;
constexpr std::uint8_t kMemoryWireless = 92;
constexpr std::uint8_t kMemoryModules = 93;
constexpr std::uint8_t kZoneMemory = 94;

constexpr std::size_t kBoardBytes = 3;
constexpr std::size_t kKeypadBytes = 5;
constexpr int kMonitoringTroubles = 4;

// An enumerator's value is its index into sections_, whose 23 entries match the enumerators one
// for one. A new enumerator needs a larger array, and clearCurrent() takes InitErrors to be the
// last.
constexpr std::size_t sectionIndex(TroubleSection s)
{
    return static_cast<std::size_t>(s);
}

// ZoneLineType does not belong here: though indexed by zone, it goes through set() and its current
// bits are kept in this class.
bool isZoneTrouble(TroubleSection s)
{
    return s == TroubleSection::ZoneTamper || s == TroubleSection::ZoneLongViolation ||
           s == TroubleSection::ZoneNoViolation;
}

} // namespace

PanelTroubles::PanelTroubles(PanelType type) : layout_(&panelLayout(type))
{
    const PanelLayout& l = *layout_;
    // The 24 has fewer zones than 32 but keeps the 4 bytes of the 32.
    zoneBytes_ = std::max<std::size_t>(4, std::size_t(l.zoneCount) / 8);
    // The division drops a remainder, so a count that is not a multiple of eight leaves its last
    // items without a bit; valid() refuses those by the section's length.
    moduleBytes_ = std::size_t(l.expanderCount) / 8;
    slotBytes_ = l.zoneExpanderSlots;
    // One bit per zone-expander slot: the 14 slots of the 128 need a second byte.
    const std::size_t slotGroupBytes = l.zoneExpanderSlots > 8 ? 2 : 1;

    using S = TroubleSection;
    // The table's order is the image layout, as each section starts where the one before it ends.
    // With 128 zones, 64 expander addresses and 14 slots the sections take 64 + 80 + 2 + 42 + 11 =
    // 199 bytes, which still fits below the status bytes at 200.
    const std::pair<S, std::size_t> lengths[] = {
        {S::ZoneTamper, zoneBytes_},
        {S::ZoneLongViolation, zoneBytes_},
        {S::ZoneNoViolation, zoneBytes_},
        {S::ZoneLineType, zoneBytes_},
        {S::ModuleAbsent, moduleBytes_},
        {S::ModuleVerification, moduleBytes_},
        {S::ModuleTamper, moduleBytes_},
        {S::ModuleMains, moduleBytes_},
        {S::ModuleBattery, moduleBytes_},
        {S::ModuleNoBattery, moduleBytes_},
        {S::HeadA, moduleBytes_},
        {S::HeadB, moduleBytes_},
        {S::ModuleSupplyOutput, moduleBytes_},
        {S::WirelessExpander, slotGroupBytes},
        {S::WirelessDetectorBattery, slotBytes_},
        {S::WirelessDetectorLost, slotBytes_},
        {S::WirelessOutputLost, slotBytes_},
        {S::MainBoard, kBoardBytes},
        {S::SynopticBoards, kBoardBytes},
        {S::Keypads, kKeypadBytes},
        {S::ModuleRestart, moduleBytes_},
    };
    std::size_t at = 0;
    for (const auto& [section, length] : lengths) {
        sections_.at(sectionIndex(section)) = {at, length};
        at += length;
    }
    sections_.at(sectionIndex(S::Monitoring)) = {kMonitoringOffset, 1};
    sections_.at(sectionIndex(S::InitErrors)) = {kInitErrorOffset, 1};
}

PanelTroubles::Span PanelTroubles::span(TroubleSection section) const
{
    return sectionIndex(section) < sections_.size() ? sections_.at(sectionIndex(section)) : Span{0, 0};
}

std::size_t PanelTroubles::offset(TroubleSection section) const
{
    return span(section).offset;
}

std::size_t PanelTroubles::length(TroubleSection section) const
{
    return span(section).length;
}

int PanelTroubles::itemCount(TroubleSection section) const
{
    using S = TroubleSection;
    const PanelLayout& l = *layout_;
    switch (section) {
    case S::ZoneTamper:
    case S::ZoneLongViolation:
    case S::ZoneNoViolation:
    case S::ZoneLineType:
        return l.zoneCount;
    case S::WirelessExpander:
        return l.zoneExpanderSlots;
    case S::WirelessDetectorBattery:
    case S::WirelessDetectorLost:
    case S::WirelessOutputLost:
        return 8 * l.zoneExpanderSlots;
    case S::MainBoard:
    case S::SynopticBoards:
        return int(8 * kBoardBytes);
    case S::Keypads:
        return int(8 * kKeypadBytes);
    case S::Monitoring:
        return kMonitoringTroubles;
    case S::InitErrors:
        return 8;
    // The module and head sections, one bit per bus address. A value outside the enumeration lands
    // here too, so valid() checks the index itself.
    default:
        return l.expanderCount;
    }
}

// Both limits matter: the item count is what the panel has, the length what the image stores. A
// panel of 24 zones stores 4 bytes, yet item 24 is refused; Monitoring has a whole byte, but only
// items 0 to 3 pass.
bool PanelTroubles::valid(TroubleSection section, int item) const
{
    return sectionIndex(section) < sections_.size() && item >= 0 && item < itemCount(section) &&
           std::size_t(item) < 8 * length(section);
}

// Item 11 is bit 3 of the section's second byte. Callers check valid() first, because an item too
// large would read a neighbouring section.
bool PanelTroubles::bit(const Image& image, std::size_t offset, int item)
{
    return (image.at(offset + std::size_t(item) / 8) >> (item % 8)) & 1u;
}

void PanelTroubles::setBit(Image& image, std::size_t offset, int item, bool on)
{
    std::uint8_t& b = image.at(offset + std::size_t(item) / 8);
    const auto mask = static_cast<std::uint8_t>(1u << (item % 8));
    b = on ? std::uint8_t(b | mask) : std::uint8_t(b & ~mask);
}

bool PanelTroubles::set(TroubleSection section, int item, bool on)
{
    if (isZoneTrouble(section) || !valid(section, item)) return false;
    const std::size_t at = offset(section);
    const bool was = bit(current_, at, item);
    if (on && !was) setBit(memory_, at, item, true);
    setBit(current_, at, item, on);
    // Setting a trouble to the state it already has returns true but tells the listener nothing,
    // so a repeated call makes no second event.
    if (was != on && listener_) listener_(section, item, on);
    return true;
}

bool PanelTroubles::current(TroubleSection section, int item) const
{
    return valid(section, item) && bit(current_, offset(section), item);
}

bool PanelTroubles::remembered(TroubleSection section, int item) const
{
    return valid(section, item) && bit(memory_, offset(section), item);
}

// Accepts the zone troubles that set() refuses, and does not call the listener.
bool PanelTroubles::remember(TroubleSection section, int item)
{
    if (!valid(section, item)) return false;
    setBit(memory_, offset(section), item, true);
    return true;
}

bool PanelTroubles::setJamming(int slot, std::uint8_t level)
{
    if (slot < 0 || slot >= layout_->zoneExpanderSlots || slot >= kJammingSlots) return false;
    jamming_.at(std::size_t(slot)) = level;
    return true;
}

// Only the array's size is checked: a slot the panel lacks still holds 0, because setJamming()
// refuses it.
std::uint8_t PanelTroubles::jamming(int slot) const
{
    return slot >= 0 && slot < kJammingSlots ? jamming_.at(std::size_t(slot)) : 0;
}

void PanelTroubles::clearCurrent()
{
    // The ended troubles are listed before the image is wiped, since afterwards nothing tells
    // which were on. The listener runs last and over this local list, so it sees a cleared image
    // and may call set() without disturbing the loop.
    std::vector<std::pair<TroubleSection, int>> ended;
    if (listener_)
        for (int s = 0; s <= int(TroubleSection::InitErrors); ++s) {
            const auto section = TroubleSection(s);
            if (isZoneTrouble(section)) continue;
            for (int item = 0; item < itemCount(section); ++item)
                if (current(section, item)) ended.emplace_back(section, item);
        }
    current_.fill(0);
    jamming_.fill(0);
    for (const auto& [section, item] : ended)
        listener_(section, item, false);
}

void PanelTroubles::clearMemory()
{
    memory_.fill(0);
}

bool PanelTroubles::anyCurrent() const
{
    return std::ranges::any_of(current_, [](std::uint8_t b) { return b != 0; });
}

// With 16 zones on the main board slot 0 starts at zone 17; with 4 it starts at zone 9.
int PanelTroubles::firstWirelessZone() const
{
    return std::max<int>(layout_->mainboardZoneCount, 8) + 1;
}

// From first zone 17, 14 slots reach zone 17 + 112 - 1 = 128. Without slots the last zone is below
// the first, so wirelessItem() gives -1 for every zone.
int PanelTroubles::lastWirelessZone() const
{
    return firstWirelessZone() + 8 * layout_->zoneExpanderSlots - 1;
}

int PanelTroubles::wirelessItem(int zone) const
{
    if (zone < firstWirelessZone() || zone > lastWirelessZone()) return -1;
    return zone - firstWirelessZone();
}

// ----- messages -----

namespace {

// A message under construction: fixed data bytes, zero where nothing is placed.
template <std::size_t N> struct MessageBytes
{
    std::array<std::uint8_t, N> bytes{};

    // Copies at most `width` bytes of a section to message byte `at`: the width is the room the
    // message gives the section, which a longer section never overruns.
    void put(std::size_t at, std::size_t width, std::span<const std::uint8_t> section)
    {
        // The test N > at keeps the unsigned subtraction from wrapping to a huge room. A shorter
        // section leaves the rest of its field 0: 4 zone bytes in a field of 16 are followed by 12
        // zeros.
        const std::size_t n = std::min({width, section.size(), N > at ? N - at : 0});
        std::copy_n(section.begin(), n, bytes.begin() + std::ptrdiff_t(at));
    }
};

} // namespace

std::span<const std::uint8_t> PanelTroubles::bytesOf(const Image& image, TroubleSection section) const
{
    return std::span<const std::uint8_t>(image).subspan(offset(section), length(section));
}

LinkMessage PanelTroubles::zoneAndPowerMessage(std::uint8_t code, const Image& image, bool status) const
{
    using S = TroubleSection;
    const auto section = [&image, this](S s) { return bytesOf(image, s); };
    MessageBytes<47> m; // code and data bytes 1..46
    m.bytes[0] = code;
    m.put(1, 16, section(S::ZoneLineType));
    m.put(17, 8, section(S::ModuleMains));
    m.put(25, 8, section(S::ModuleBattery));
    m.put(33, 8, section(S::ModuleNoBattery));
    m.put(41, 3, section(S::MainBoard));
    m.put(44, 3, section(S::SynopticBoards));
    LinkMessage message = LinkMessage::fromBytes(m.bytes);
    // The second form: the monitoring status byte, counted in the check.
    if (status) message.append(image.at(kMonitoringOffset));
    appendSum(message);
    return message;
}

LinkMessage PanelTroubles::headsMessage(std::uint8_t code, const Image& image) const
{
    using S = TroubleSection;
    const auto section = [&image, this](S s) { return bytesOf(image, s); };
    MessageBytes<27> m;
    m.bytes[0] = code;
    m.put(1, 8, section(S::HeadA));
    m.put(9, 8, section(S::HeadB));
    m.put(17, 8, section(S::ModuleSupplyOutput));
    m.put(25, 2, section(S::WirelessExpander));
    LinkMessage message = LinkMessage::fromBytes(m.bytes);
    appendSum(message);
    return message;
}

LinkMessage PanelTroubles::wirelessMessage(std::uint8_t code, const Image& image, bool levels) const
{
    using S = TroubleSection;
    const auto section = [&image, this](S s) { return bytesOf(image, s); };
    MessageBytes<57> m;
    m.bytes[0] = code;
    // The slots' jamming levels, where the workstation reads them. A level is a measurement, not
    // a trouble the panel remembers: the memory's message leaves these bytes 0.
    if (levels) m.put(1, 14, jamming_);
    m.put(15, 14, section(S::WirelessDetectorBattery));
    m.put(29, 14, section(S::WirelessDetectorLost));
    m.put(43, 14, section(S::WirelessOutputLost));
    LinkMessage message = LinkMessage::fromBytes(m.bytes);
    appendSum(message);
    return message;
}

LinkMessage PanelTroubles::modulesMessage(std::uint8_t code, const Image& image, bool laterFirmware) const
{
    using S = TroubleSection;
    const auto section = [&image, this](S s) { return bytesOf(image, s); };
    // A KeypadTrouble value is the byte's place within the keypads section. The message uses
    // another order than the image: absence, verification and network come at bytes 17 to 19,
    // tamper at byte 28, and the restart byte is not sent.
    const auto keypadByte = [&image, this](KeypadTrouble k) {
        return image.at(offset(S::Keypads) + std::size_t(k));
    };
    MessageBytes<29> m; // the later form's code and data bytes 1..28
    m.bytes[0] = code;
    m.put(1, 8, section(S::ModuleAbsent));
    m.put(9, 8, section(S::ModuleVerification));
    m.bytes[17] = keypadByte(KeypadTrouble::Absence);
    m.bytes[18] = keypadByte(KeypadTrouble::Verification);
    m.bytes[19] = keypadByte(KeypadTrouble::Network);
    m.put(20, 8, section(S::ModuleTamper));
    m.bytes[28] = keypadByte(KeypadTrouble::Tamper);
    // Older firmware ends the data at byte 19: no module or keypad tampers.
    LinkMessage message = LinkMessage::fromBytes(std::span(m.bytes).first(laterFirmware ? 29 : 20));
    appendSum(message);
    // Appended after the check, so the check does not count it and basicFramingSize() can drop it
    // without making the check wrong.
    message.append(image.at(kInitErrorOffset));
    return message;
}

// The fields follow the message's order, not the image's: too long, no violation, then tamper.
LinkMessage PanelTroubles::zoneMemoryMessage() const
{
    using S = TroubleSection;
    const auto section = [this](S s) { return bytesOf(memory_, s); };
    MessageBytes<49> m;
    m.bytes[0] = kZoneMemory;
    m.put(1, 16, section(S::ZoneLongViolation));
    m.put(17, 16, section(S::ZoneNoViolation));
    m.put(33, 16, section(S::ZoneTamper));
    LinkMessage message = LinkMessage::fromBytes(m.bytes);
    appendSum(message);
    return message;
}

std::vector<LinkMessage> PanelTroubles::messages(bool laterFirmware) const
{
    std::vector<LinkMessage> out{
        zoneAndPowerMessage(kZoneAndPower, current_, laterFirmware),
        headsMessage(kHeads, current_),
        wirelessMessage(kWireless, current_, true),
        modulesMessage(kModules, current_, laterFirmware),
    };
    // Older firmware keeps no trouble memory the workstation can read.
    if (!laterFirmware) return out;
    out.push_back(zoneAndPowerMessage(kMemoryZoneAndPower, memory_, true));
    out.push_back(headsMessage(kMemoryHeads, memory_));
    out.push_back(wirelessMessage(kMemoryWireless, memory_, false));
    out.push_back(modulesMessage(kMemoryModules, memory_, true));
    out.push_back(zoneMemoryMessage());
    return out;
}

// The later form of 89 has 29 bytes, the check and the status byte, 31 in all, and keeps 30. The
// empty() test keeps the size from wrapping below 0.
std::size_t basicFramingSize(const LinkMessage& message)
{
    const std::uint8_t c = message.command();
    if ((c == kModules || c == kMemoryModules) && !message.empty()) return message.size() - 1;
    return message.size();
}

} // namespace tolvex
