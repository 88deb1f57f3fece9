#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvex {

// The live flags of one zone, in the bit order the panel's state messages and online records
// use; the values are the flag numbers the other windows refer to.
enum class ZoneFlag : std::uint8_t
{
    Violated = 0,
    Bypassed = 1,
    TamperViolated = 2,
    Alarm = 3,
    TamperAlarm = 4,
    AlarmMemory = 5,
    TamperAlarmMemory = 6,
    TroubleNoViolation = 7,
    TroubleLongViolation = 8,
    LongViolationTroublesLockedOut = 9,
    TampersLockedOut = 10,
    AlarmsLockedOut = 11,
    ViolationsLockedOut = 12,
};

// The live flags of one partition.
enum class PartitionFlag : std::uint8_t
{
    Armed = 0,
    EntryTime = 1,
    ExitTime = 2,
    Arming = 3,
    BurglaryAlarm = 4,
    FireAlarm = 5,
    BurglaryAlarmMemory = 6,
    FireAlarmMemory = 7,
    BlockedForTime = 8,
    GuardRound = 9,
    ArmedSecondMode = 10,
    ArmedThirdMode = 11,
    VerifiedAlarmMemory = 12,
};

inline constexpr int kStateFlagCount = 13;

// Thirteen boolean flags for each of Count items, addressed by the item's 1-based number (zone 1
// is entry 0), the way the panel and the operator count them. Numbers and flags outside the table
// read as clear and are not written, so a number computed from a panel message cannot reach
// past it.
template <typename Flag, std::size_t Count> class StateTable
{
public:
    static constexpr int kCount = static_cast<int>(Count);

    bool test(int number, Flag flag) const
    {
        const auto bit = bitOf(flag);
        return valid(number) && bit != 0 && (entries_[static_cast<std::size_t>(number - 1)] & bit) != 0;
    }

    // Sets or clears one flag; true when its value changed.
    bool set(int number, Flag flag, bool value)
    {
        const auto bit = bitOf(flag);
        if (!valid(number) || bit == 0) return false;
        auto& entry = entries_[static_cast<std::size_t>(number - 1)];
        const bool was = (entry & bit) != 0;
        if (value)
            entry = static_cast<std::uint16_t>(entry | bit);
        else
            entry = static_cast<std::uint16_t>(entry & ~bit);
        return was != value;
    }

    // All thirteen flags of an item, flag k in bit k; 0 outside the table.
    std::uint16_t flags(int number) const
    {
        return valid(number) ? entries_[static_cast<std::size_t>(number - 1)] : std::uint16_t{0};
    }

    void clear() { entries_.fill(0); }

    friend bool operator==(const StateTable&, const StateTable&) = default;

private:
    static bool valid(int number) { return number >= 1 && number <= kCount; }
    static std::uint16_t bitOf(Flag flag)
    {
        const auto k = static_cast<unsigned>(flag);
        return k < kStateFlagCount ? static_cast<std::uint16_t>(1U << k) : std::uint16_t{0};
    }

    std::array<std::uint16_t, Count> entries_{};
};

using ZoneState = StateTable<ZoneFlag, 128>;
using PartitionState = StateTable<PartitionFlag, 32>;

} // namespace tolvex
