/*
 * Picks a route by testing the code against fixed ranges, keeping no state; LinkSession::deliver
 * clears bit 7 beforehand and calls the handler, if one is set, in the chosen slot.
 */
#include "LinkRoute.h"

namespace tolvex {

LinkRoute routeFor(std::uint8_t code, const RouteContext& context)
{
    const auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(0, 25) || in(27, 29)) return LinkRoute::StateMessages;
    if (code == 26) {
        switch (context.bodyLength) {
        case 4:
            return LinkRoute::StateMessages;
        case 7:
            return LinkRoute::Keypad;
        case 13:
            return context.eventReaderTakesSummaries ? LinkRoute::EventReader : LinkRoute::Ignored;
        // Other lengths, such as 5, are dropped without the log line an unrouted code gets.
        default:
            return LinkRoute::Ignored;
        }
    }
    if (code == 72 || code == 84 || in(87, 94)) return LinkRoute::Troubles;
    if (in(31, 34) || code == 38 || code == 44 || code == 65 || code == 74 || in(112, 127))
        return LinkRoute::Keypad;
    if (in(80, 83) || code == 86) {
        // The code alone does not tell which reading asked, so the state at arrival decides.
        if (context.state == LinkState::EventRead) return LinkRoute::EventReader;
        if (context.state == LinkState::BlockRead) return LinkRoute::BlockReader;
        return LinkRoute::Diagnostics;
    }
    if (in(96, 100)) return LinkRoute::Users;
    if (code == 110) return LinkRoute::Result3;
    if (code == 111) return LinkRoute::Result2;
    // Gaps such as 30 or 101 end here, on a value past the handler slots.
    return LinkRoute::Unrouted;
}

} // namespace tolvex
