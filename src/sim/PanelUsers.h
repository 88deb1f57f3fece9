#pragma once

#include "LinkMessage.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tolvex {

class PanelMemory;

// Rights of a panel user, by bit number.
namespace userRight {
inline constexpr int kArm = 0;
inline constexpr int kDisarm = 1;
inline constexpr int kClearPartitionAlarm = 2;
inline constexpr int kChangeOwnCode = 6;
inline constexpr int kManageUsers = 7;
inline constexpr int kBypassZones = 8;
inline constexpr int kReadEvents = 11;
inline constexpr int kViewInTolvex = 18;
} // namespace userRight

struct PanelUser
{
    int number = 0; // 1..userCount, 241..240 + areaCount, or 255
    QString name;   // at most 16 characters
    QString code;   // 4..8 digits; lives only in memory
    std::uint32_t partitions = 0;
    std::uint8_t type = 0;
    std::uint8_t time = 0;
    std::uint8_t scheduleDays = 255;
    std::uint32_t rights = 0; // 24 bits
    std::uint8_t area = 0;    // area number - 1
    std::uint16_t telCode = 0xFFFF;
    std::uint8_t creator = 0;
    std::array<std::uint8_t, 8> locks{};
    // The proximity card and the Dallas key; all zero: none.
    std::array<std::uint8_t, 5> card{};
    std::array<std::uint8_t, 6> dallas{};

    bool has(int right) const { return (rights >> right) & 1u; }
};

// The panel's users and the answers to the workstation's user requests. Every request carries
// the operator's code; the panel finds the user who owns it and checks his rights. A refused
// request is answered with result 111 (command, result) when no user can be named - a wrong
// code, a damaged request - and with result 110 (command, result, user) otherwise.
//
// The demo users (the same on every panel type):
//   255  "Serwis"            code 12345  service user: every right, every partition
//   241  "Jan Kowalski"      code 1111   administrator of area 1: every right, partitions in use
//     1  "Anna Żak"          code 2222   arm, disarm, clear alarms, bypass, events; partitions 1-2
//     2  "Piotr Wiśniewski"  code 3333   arm only; partition 1
// Every demo user may be viewed in Tolvex (right 18); a user without it is refused with 131.
class PanelUsers
{
public:
    // `laterFirmware`: the firmware version compares above "103"; the user read answer and the
    // create/change request then carry the schedule days byte.
    PanelUsers(PanelMemory& memory, bool laterFirmware);

    const PanelUser* user(int number) const;
    const PanelUser* findByCode(QStringView digits) const;
    std::size_t size() const { return users_.size(); }

    // With the service access blocked the service user's code is refused with 131.
    void setServiceBlocked(bool blocked) { serviceBlocked_ = blocked; }
    bool serviceBlocked() const { return serviceBlocked_; }

    // The operator who owns the digits, or the result that refuses him: wrong code (1), or no
    // read right (131: the service access blocked, or a user who may not use Tolvex).
    struct Operator
    {
        const PanelUser* user = nullptr;
        std::uint8_t result = 0;
    };
    Operator identify(QStringView digits) const;

    static bool isUserRequest(std::uint8_t command);
    // The answer to a user request (commands 0x60 and "a" to "g").
    LinkMessage handle(const LinkMessage& request);

    // The card request 0x81: 0x81, the operator's code, the mode, then by mode the user or
    // reader number, the card or key number, the sum. Every operator may ask who owns one (mode
    // "0"); the other modes need the right to manage users, modes "1" to "4" also the right over
    // the user named (his own, or one the operator manages). Answers:
    //   "0"  who owns a card or a key ("d", "0", 31 card bytes, 31 key bytes, sum)
    //   "1"  the user's card number ("d", "1", user, 5 bytes, sum); "3" his key (6 bytes)
    //   "2"  writes the user's card, all zero deletes it; "4" likewise his key: "?" with result 0,
    //        4 when another user already owns that number
    //   "5"  the number the reader holds ("d", "5", 0, 6 bytes, sum; a card fills the first 5,
    //        all zero when it holds none)
    //   "6"  prepares the reader for a reading: "?" with result 0
    // Refusals are "?" (the mode, the user or reader number, the result): 129 a wrong sum, 130 a
    // wrong length or mode or a reader the panel does not have, 1 a wrong code, 131 no read
    // right, 2 no right, 3 no such user.
    static constexpr std::uint8_t kCardRequest = 0x81;
    LinkMessage handleCard(const LinkMessage& request);

    // The panel's readers by device number: the reader module at bus address a (module type 10,
    // Dallas keys, or 11, proximity cards) is 129 + a, the card reader of installed keypad k is
    // 193 + k.
    using ReaderNumber = std::array<std::uint8_t, 6>;
    std::vector<int> readerDevices() const;
    bool readerPresent(int device) const;
    // 6 bytes for a Dallas key reader, 5 for a card reader.
    std::size_t readerWidth(int device) const;
    // A card or key held to the reader (kept until it is taken away: nothing, or all zero).
    // False for a device that is no reader; bytes beyond the reader's width are dropped.
    bool setReaderNumber(int device, std::optional<ReaderNumber> number);
    ReaderNumber readerNumber(int device) const;

private:
    void add(PanelUser user);
    void place(const PanelUser& user);
    void unplace(int number);
    void refreshServiceAreas();
    int areaCount() const;
    int userCount() const;
    bool isAdmin(int number) const { return number >= 241 && number <= 240 + areaCount(); }
    bool isSlot(int number) const { return number >= 1 && number <= userCount(); }

    LinkMessage selfAnswer(const PanelUser& u) const;
    LinkMessage listAnswer(const PanelUser& u) const;
    LinkMessage readAnswer(const PanelUser& u) const;
    LinkMessage locksAnswer(const PanelUser& u) const;
    LinkMessage ownershipAnswer() const;
    LinkMessage cardNumberAnswer(std::uint8_t mode, const PanelUser& u) const;
    std::uint8_t writeCard(const LinkMessage& request, PanelUser& u);
    LinkMessage write(const LinkMessage& request, const PanelUser& op);
    LinkMessage remove(const LinkMessage& request, const PanelUser& op);

    PanelMemory& memory_;
    bool laterFirmware_;
    bool serviceBlocked_ = false;
    std::map<int, PanelUser> users_;
    std::map<int, ReaderNumber> readers_;
};

} // namespace tolvex
