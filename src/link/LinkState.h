#pragma once

#include <QString>

#include <cstdint>

namespace tolvex {

// What the link session waits for, with the name the diagnostics print for each value. One
// list gives both the enumeration and the names, so they cannot drift apart. The response
// timer's expiry asks the owner of the current state to repeat its request.
#define TOLVEX_LINK_STATES(X)                                                                     \
    X(None, "none_")              /* no connection made yet */                                    \
    X(Stop, "stop_")              /* link closed or just opened */                                \
    X(Success, "sukces_")         /* the last operation finished */                               \
    X(BlockRead, "odczyt_")       /* a block of the panel memory */                               \
    X(EventRead, " zdarzenia_")   /* a block of the event memory */                               \
    X(Online, "online_")          /* an online record (modem link) */                             \
    X(UsersGetSelf, "UsersGetSelf_") /* the logged-in user's own record */                        \
    X(UsersGetList, "UsersGetList_") /* the user list */                                          \
    X(UsersGetLocks, "UsersGetLocks_") /* user locks */                                           \
    X(UsersPutLocks, "UsersPutLocks_") /* writing user locks */                                   \
    X(UsersRead, "UsersRead_")    /* one user's record */                                         \
    X(UsersCreate, "UsersCreate_") /* creating a user */                                          \
    X(UsersChange, "UsersChange_") /* changing a user */                                          \
    X(UsersDelete, "UsersDelete_") /* deleting a user */                                          \
    X(Modem, "modem_")            /* the modem dialogue */

enum class LinkState : std::uint8_t
{
#define TOLVEX_LINK_STATE_VALUE(name, text) name,
    TOLVEX_LINK_STATES(TOLVEX_LINK_STATE_VALUE)
#undef TOLVEX_LINK_STATE_VALUE
};

#define TOLVEX_LINK_STATE_ONE(name, text) +1
inline constexpr int kLinkStateCount = 0 TOLVEX_LINK_STATES(TOLVEX_LINK_STATE_ONE);
#undef TOLVEX_LINK_STATE_ONE
static_assert(kLinkStateCount == 15 && static_cast<int>(LinkState::Modem) == 14,
              "the state numbers are the panel protocol's own and appear in the diagnostics");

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
