#pragma once

#include "LinkMessage.h"
#include "UserMessages.h"

#include <cstdint>

namespace tolvex {

class UserTable;

// Which users own a proximity card or a Dallas key: mode "0" of the card request and its answer.
// The panel keeps the card and key numbers; the workstation learns only who owns one.
inline constexpr std::uint8_t kCardRequest = 0x81;
inline constexpr std::uint8_t kCardAnswer = 'd';
inline constexpr std::uint8_t kCardModeOwnership = '0';
// "d", "0", 30 card bytes of users 1..240, the administrators' card byte, 30 key bytes, the
// administrators' key byte, sum.
inline constexpr std::size_t kOwnershipAnswerSize = 65;

// 0x81, the operator's code, "0", sum: 7 bytes.
LinkMessage cardOwnershipRequest(const UserCodeBytes& operatorCode);

// Whether the message is the ownership answer: mode "0", 65 bytes or more, the sum right.
bool isOwnershipAnswer(const LinkMessage& message);

// Whether the message is the panel's "?" answer refusing the ownership request (a result that is
// not 0).
bool isOwnershipRefusal(const LinkMessage& message);

// Sets hasCard and hasDallas of users 1..240 and of the administrators 241..248 from the
// answer (user u is bit (u - 1) mod 8 of byte 2 + (u - 1) div 8, administrator k bit k - 1 of
// byte 32; the keys likewise from byte 33). False, with nothing changed, for anything but a
// well-formed ownership answer.
bool applyOwnershipAnswer(const LinkMessage& message, UserTable& users);

} // namespace tolvex
