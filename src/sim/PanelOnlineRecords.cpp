/*
 * Packs the panel's live state, and for one type a few bytes of its programmed memory, into the
 * byte records that the modem link's online requests ask for. The function at the end picks a
 * builder by the type byte, and the helpers before it fill in bitmaps, mode bytes or copied
 * sections of a trouble image. Nothing is kept between calls and the state is only read, so a
 * record is a snapshot of the moment of the call.
 */
#include "PanelOnlineRecords.h"

#include "PanelLiveState.h"
#include "PanelMemory.h"

#include <algorithm>

namespace tolvex {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Section = TroubleSection;

constexpr std::uint8_t kStatusCode = 26;

// Items count from 0 and bit 0 is the lowest bit: item 10 with `at` 4 sets mask 0x04 in byte 5.
// The checked access throws when a record is too short instead of writing past it.
void setBit(Bytes& out, std::size_t at, int item)
{
    out.at(at + std::size_t(item / 8)) |= std::uint8_t(1u << (item % 8));
}

// Copies a section of a trouble image to `at`, as far as the record reaches.
void putSection(Bytes& out, std::size_t at, const PanelTroubles& troubles, const PanelTroubles::Image& image,
                Section section)
{
    const std::size_t from = troubles.offset(section);
    // The copy is cut at the end of the record and comes to nothing when `at` lies at or past it.
    // Only the destination is limited here, so the section itself must lie inside the image.
    const std::size_t n = std::min(troubles.length(section), out.size() > at ? out.size() - at : 0);
    std::copy_n(image.begin() + std::ptrdiff_t(from), n, out.begin() + std::ptrdiff_t(at));
}

Bytes zoneRecord(const PanelLiveState& state, int group)
{
    static constexpr std::array<ZoneFlag, 9> kOrder{
        ZoneFlag::Violated,    ZoneFlag::TamperViolated,     ZoneFlag::Alarm,
        ZoneFlag::TamperAlarm, ZoneFlag::AlarmMemory,        ZoneFlag::TamperAlarmMemory,
        ZoneFlag::Bypassed,    ZoneFlag::TroubleNoViolation, ZoneFlag::TroubleLongViolation,
    };
    Bytes out(36, 0);
    // Zone 42 bypassed, asked for with group 1, is i = 9 under k = 6, which sets bit 1 of byte 25.
    for (std::size_t k = 0; k < kOrder.size(); ++k)
        for (int i = 0; i < 32; ++i)
            if (state.zoneFlag(group * 32 + i + 1, kOrder[k])) setBit(out, 4 * k, i);
    return out;
}

Bytes partitionRecord(const PanelLiveState& state)
{
    Bytes out(32, 0);
    // The flag is cast straight from the loop index, so the record's order follows the numeric
    // values of PartitionFlag.
    for (int k = 0; k < 8; ++k)
        for (int p = 1; p <= 32; ++p)
            if (state.partitionFlag(p, PartitionFlag(k))) setBit(out, std::size_t(4 * k), p - 1);
    return out;
}

Bytes armingModes(const PanelLiveState& state)
{
    Bytes out(36, 0);
    for (int p = 1; p <= 32; ++p) {
        // The later tests override the earlier ones: a partition flagged for both the second and
        // the third mode is sent as 3, and either flag counts even without Armed.
        std::uint8_t mode = state.partitionFlag(p, PartitionFlag::Armed) ? 1 : 0;
        if (state.partitionFlag(p, PartitionFlag::ArmedSecondMode)) mode = 2;
        if (state.partitionFlag(p, PartitionFlag::ArmedThirdMode)) mode = 3;
        out.at(std::size_t(p - 1)) = mode;
        if (state.partitionFlag(p, PartitionFlag::VerifiedAlarmMemory)) setBit(out, 32, p - 1);
    }
    return out;
}

Bytes troubleRecord(std::uint8_t type, const PanelLiveState& state, const QString& firmware)
{
    const PanelTroubles& t = state.troubles();
    const PanelTroubles::Image& now = t.currentImage();
    switch (type) {
    case 0x86: {
        // Text comparison gives the numeric order as long as versions have three digits: 101 gets
        // 35 bytes, 102 gets 36.
        Bytes out(firmware.compare(u"101") > 0 ? 36 : 35, 0);
        putSection(out, 8, t, now, Section::ModuleTamper);
        putSection(out, 16, t, now, Section::ModuleAbsent);
        putSection(out, 24, t, now, Section::ModuleVerification);
        const std::size_t keypads = t.offset(Section::Keypads);
        // With 35 bytes the loop stops after three, so the fourth keypad byte is left out.
        for (std::size_t i = 0; i < 4 && 32 + i < out.size(); ++i)
            out[32 + i] = now.at(keypads + i);
        return out;
    }
    case 0x87: {
        Bytes out(46, 0);
        putSection(out, 0, t, now, Section::ZoneLineType);
        putSection(out, 16, t, now, Section::ModuleMains);
        putSection(out, 24, t, now, Section::ModuleBattery);
        putSection(out, 32, t, now, Section::ModuleNoBattery);
        putSection(out, 40, t, now, Section::MainBoard);
        putSection(out, 43, t, now, Section::SynopticBoards);
        return out;
    }
    case 0x88: {
        Bytes out(27, 0);
        putSection(out, 0, t, now, Section::HeadA);
        putSection(out, 8, t, now, Section::HeadB);
        putSection(out, 16, t, now, Section::ModuleSupplyOutput);
        putSection(out, 24, t, now, Section::WirelessExpander);
        // Written after the expander section, whose copy is bounded just by the record's end, so
        // that the monitoring status is what stays in this byte.
        out[26] = now[PanelTroubles::kMonitoringOffset];
        return out;
    }
    case 0x89: {
        Bytes out(56, 0);
        for (int slot = 0; slot < PanelTroubles::kJammingSlots; ++slot)
            out[std::size_t(slot)] = t.jamming(slot);
        putSection(out, 14, t, now, Section::WirelessDetectorBattery);
        putSection(out, 28, t, now, Section::WirelessDetectorLost);
        putSection(out, 42, t, now, Section::WirelessOutputLost);
        return out;
    }
    default: {
        // 0x8E: the memory byte for byte, then its monitoring status.
        const PanelType panel = state.type();
        const std::size_t size = panel == kAltrina128 ? 199 : (panel == kAltrina64 ? 142 : 77);
        const PanelTroubles::Image& memory = t.memoryImage();
        Bytes out(memory.begin(), memory.begin() + std::ptrdiff_t(size));
        out.push_back(memory[PanelTroubles::kMonitoringOffset]);
        return out;
    }
    }
}

} // namespace

std::vector<std::uint8_t> panelOnlineRecord(std::uint8_t type, const PanelLiveState& state,
                                            const PanelMemory& memory, const QString& firmware,
                                            const QDateTime& clock)
{
    const PanelLayout& l = memory.layout();
    switch (type) {
    case 0x1A: {
        const LinkMessage status = state.message({StateMessageKey::Kind::status, kStatusCode, 0}, clock);
        return Bytes(status.body().begin(), status.body().end());
    }
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x83:
        return zoneRecord(state, type - 0x80);
    case 0x84:
        return partitionRecord(state);
    case 0x85:
        // These 32 zeros make the 44 byte frame, the other 12 bytes being the frame's own.
        return Bytes(32, 0);
    case 0x86:
    case 0x87:
    case 0x88:
    case 0x89:
    case 0x8E:
        return troubleRecord(type, state, firmware);
    case 0x8A:
        return Bytes(64, 0);
    case 0x8C:
        return armingModes(state);
    case 0x8F: {
        Bytes out(8, 0);
        const std::size_t n = memory.type() == kAltrina128 ? 8 : 4;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = memory.model().byteAt(l.adminTable + std::uint32_t(i));
        return out;
    }
    case 0x90: {
        Bytes out;
        for (int z = 1; z <= l.zoneCount; ++z)
            out.push_back(state.lockout(z));
        return out;
    }
    default:
        return {};
    }
}

} // namespace tolvex
