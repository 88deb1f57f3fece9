#pragma once

#include "LinkState.h"

#include <cstdint>

namespace tolvex {

// Where the receive dispatcher sends a message from the panel. Each destination is a slot that
// the owning feature fills with its handler; the session decides only which slot by the table
// of command codes below.
enum class LinkRoute : std::uint8_t
{
    StateMessages, // live zone and partition state
    Troubles,
    Keypad,      // display, LEDs, sounds and the panel identification
    EventReader, // event memory blocks
    BlockReader, // panel memory blocks of the configuration and names reading
    Diagnostics, // memory blocks nobody asked for: the service window shows them
    Users,       // user records
    Result3,     // result of a command with three arguments
    Result2,     // result of a command with two arguments
    Ignored,     // a known code whose form or moment has no taker: dropped without a line
    Unrouted,    // a code nobody takes: logged
};
inline constexpr int kLinkRouteSlots = 9; // the routes up to Result2 have handler slots

struct RouteContext
{
    int bodyLength = 0;
    LinkState state = LinkState::None;
    // Event summaries (message 26 with 13 body bytes) go to the event reader only while the
    // automatic event reading is off and the first configuration stage has been read.
    bool eventReaderTakesSummaries = false;
};

// The route of a received command code (bit 7 already cleared):
//   0-25, 27-29 state messages; 72, 84, 87-94 troubles; 26 by body length (4 state messages,
//   7 keypad, 13 event reader when it takes summaries); 31-34, 38, 44, 65, 74, 112-127 keypad;
//   80-83, 86 by state (event reading: event reader, block reading: block reader, otherwise
//   diagnostics); 96-100 users; 110 Result3; 111 Result2; every other code unrouted.
LinkRoute routeFor(std::uint8_t code, const RouteContext& context);

} // namespace tolvex
