/*
 * Asks the panel who owns a card or key and copies its answer into the user table. An answer is
 * checked for size, command, mode and sum before its bits are spread over the records, so a
 * damaged one leaves the table alone.
 */
#include "CardOwnership.h"

#include "CardProtocol.h"
#include "UserTable.h"

namespace tolvex {

namespace {
constexpr std::size_t kCardBits = 2;
constexpr std::size_t kKeyBits = 33;
constexpr std::size_t kSetBytes = 31; // users 1..240, then the administrators' byte

// Bits count from the lowest of each byte: user 10 has index 9, which is bit 1 of byte first + 1.
bool bitOf(const LinkMessage& m, std::size_t first, int index)
{
    return (m.byte(first + std::size_t(index) / 8) >> (index % 8)) & 1u;
}
} // namespace

LinkMessage cardOwnershipRequest(const UserCodeBytes& operatorCode)
{
    // cardRequest() returns nothing only for modes outside "0" to "6", so the optional holds a
    // value here.
    return *cardRequest(kCardModeOwnership, operatorCode, 0);
}

bool isOwnershipAnswer(const LinkMessage& message)
{
    // The size is tested first, because the later tests read up to byte 64.
    return message.size() >= kOwnershipAnswerSize && message.command() == kCardAnswer &&
           message.byte(1) == kCardModeOwnership &&
           userSum(message.bytes().first(kOwnershipAnswerSize - 1)) == message.byte(kOwnershipAnswerSize - 1);
}

bool isOwnershipRefusal(const LinkMessage& message)
{
    // "d", "?", the mode answered, the user or reader number, the result, sum.
    constexpr std::size_t kResultAnswerSize = 6;
    return message.size() >= kResultAnswerSize && message.command() == kCardAnswer &&
           message.byte(1) == '?' && message.byte(2) == kCardModeOwnership && message.byte(4) != 0;
}

bool applyOwnershipAnswer(const LinkMessage& message, UserTable& users)
{
    if (!isOwnershipAnswer(message)) return false;
    for (int u = 1; u <= kMaxUsers; ++u) {
        UserRecord& r = *users.record(u);
        r.hasCard = bitOf(message, kCardBits, u - 1);
        r.hasDallas = bitOf(message, kKeyBits, u - 1);
    }
    for (int k = 0; k < kLastAdministrator - kFirstAdministrator + 1; ++k) {
        UserRecord& r = *users.record(kFirstAdministrator + k);
        // The administrators' byte is the last of the 31: 2 + 30 = 32 for cards, 33 + 30 = 63 for
        // keys.
        r.hasCard = bitOf(message, kCardBits + kSetBytes - 1, k);
        r.hasDallas = bitOf(message, kKeyBits + kSetBytes - 1, k);
    }
    return true;
}

} // namespace tolvex
