#pragma once

#include <QString>

#include <cstdint>

namespace tolvex {

// What the link session waits for. The response timer's expiry asks the owner of the current
// state to repeat its request; the names are what the diagnostics print.
enum class LinkState : std::uint8_t
{
    None = 0,          // "none_": no connection made yet
    Stop = 1,          // "stop_": link closed or just opened
    Success = 2,       // "sukces_": the last operation finished
    BlockRead = 3,     // "odczyt_": a block of the panel memory
    EventRead = 4,     // " zdarzenia_": a block of the event memory
    Online = 5,        // "online_": an online record (modem link)
    UsersGetSelf = 6,  // the logged-in user's own record
    UsersGetList = 7,  // the user list
    UsersGetLocks = 8, // user locks
    UsersPutLocks = 9, // writing user locks
    UsersRead = 10,    // one user's record
    UsersCreate = 11,  // creating a user
    UsersChange = 12,  // changing a user
    UsersDelete = 13,  // deleting a user
    Modem = 14,        // "modem_": the modem dialogue
};
inline constexpr int kLinkStateCount = 15;

// Sub-state of the modem link.
enum class ModemPhase : std::uint8_t
{
    None = 0,   // "non_"
    Init = 1,   // "modinit_": initialising the modem
    Ready = 2,  // "modready_": the modem answers
    Hangup = 3, // "dscn_": disconnecting, the stop request is repeated
};

// The diagnostics name of a state value; "???" for a value outside 0 to 14.
QString stateName(int value);
inline QString stateName(LinkState s)
{
    return stateName(static_cast<int>(s));
}

// The diagnostics name of a modem phase value; "???" for a value outside 0 to 3.
QString modemPhaseName(int value);
inline QString modemPhaseName(ModemPhase p)
{
    return modemPhaseName(static_cast<int>(p));
}

} // namespace tolvex
