#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tolvex {

// User numbers with a meaning of their own.
inline constexpr int kFirstAdministrator = 241; // administrator of area 1; area a is 240 + a
inline constexpr int kLastAdministrator = 248;
inline constexpr int kNewUserTemplate = 252; // filled by the user window before a create
inline constexpr int kOfflineUser = 253;     // working without a connection
inline constexpr int kServiceUser = 255;
inline constexpr int kMaxUsers = 240; // users of the largest panel

// Rights the workstation itself acts on.
inline constexpr std::uint32_t kRightManageUsers = 1u << 7;
inline constexpr std::uint32_t kRightReadEvents = 1u << 11;

// The workstation's copy of one panel user. Codes are kept here, in memory only: they are never
// logged, shown or written to a file.
struct UserRecord
{
    std::uint8_t number = 0;
    // The user's entry in the user window's tree; owned by the window, only compared here.
    const void* treeNode = nullptr;
    bool notAccessible = false;
    bool dataRead = false;
    bool locksRead = false;
    bool childrenKnown = false;
    bool dataChanged = false;
    bool slotEmpty = false;
    bool locksChanged = false;
    bool hasCard = false;
    bool hasDallas = false;
    std::uint8_t creator = 0;
    std::uint8_t lastResult = 0;
    // Bit i (bit i mod 8 of byte i div 8): user i + 1 was created by this user.
    std::array<std::uint8_t, 30> children{};
    std::array<std::uint8_t, 5> cardCode{};
    std::array<std::uint8_t, 6> dallasCode{};
    // Encoded as encodeUserCode gives it; all zero: not known, or keep the old one.
    std::array<std::uint8_t, 4> code{};
    QString name;
    // Area ("partycja") number - 1, 0..7.
    std::uint8_t area = 0;
    // Four decimal digits as nibbles, 0xFFFF: none or keep. In the service user's record the low
    // 8 bits are the areas whose administrators exist (bit a - 1 = area a).
    std::uint16_t telCode = 0xFFFF;
    std::uint32_t partitions = 0;
    std::uint8_t type = 0;
    std::uint8_t time = 0;
    std::uint8_t scheduleDays = 0;
    // 24 bits.
    std::uint32_t rights = 0;
    // Bit k: zone keypad or lock at bus k div 32 + 1, address k mod 32.
    std::array<std::uint8_t, 8> keypadsLocks{};

    bool hasChild(int user) const;
    void setChild(int user, bool on);
};

} // namespace tolvex
