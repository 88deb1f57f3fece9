#pragma once

#include "LinkMessage.h"

#include <cstdint>

namespace tolvex {

// The panel's result answers and the check byte of its user answers.

// Result codes the panel answers with.
namespace panelResult {
inline constexpr std::uint8_t kDone = 0;
inline constexpr std::uint8_t kWrongCode = 1;
inline constexpr std::uint8_t kNoRight = 2;
inline constexpr std::uint8_t kNoSuchUser = 3;
inline constexpr std::uint8_t kUserExists = 4;
inline constexpr std::uint8_t kBadUserCode = 5;
inline constexpr std::uint8_t kBadTelephoneCode = 6;
inline constexpr std::uint8_t kRightsTooWide = 7;
inline constexpr std::uint8_t kBadData = 8;
inline constexpr std::uint8_t kBadCheck = 129;
inline constexpr std::uint8_t kBadParameters = 130;
inline constexpr std::uint8_t kNoReadRight = 131;
} // namespace panelResult

// Answer 111: the command answered and the result.
LinkMessage resultAnswer(std::uint8_t command, std::uint8_t result);
// Answer 110: the command answered, the result and the user it concerned.
LinkMessage userResultAnswer(std::uint8_t command, std::uint8_t result, std::uint8_t user);
// Appends the low 8 bits of the sum of every byte of the message, command included.
void appendSum(LinkMessage& message);
// Whether the last byte is the low 8 bits of the sum of the bytes before it.
bool sumMatches(const LinkMessage& message);
// Whether the last byte is the XOR of the bytes before it.
bool xorMatches(const LinkMessage& message);

} // namespace tolvex
