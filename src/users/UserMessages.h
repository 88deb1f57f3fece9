#pragma once

#include "LinkMessage.h"
#include "UserRecord.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace tolvex {

// Command letters of the user requests and of their answers.
inline constexpr std::uint8_t kUserGetSelf = 0x60; // "`"
inline constexpr std::uint8_t kUserGetList = 'a';
inline constexpr std::uint8_t kUserRead = 'b';
inline constexpr std::uint8_t kUserGetLocks = 'c';
inline constexpr std::uint8_t kUserPutLocks = 'd';
inline constexpr std::uint8_t kUserDelete = 'e';
inline constexpr std::uint8_t kUserCreate = 'f';
inline constexpr std::uint8_t kUserChange = 'g';

using UserCodeBytes = std::array<std::uint8_t, 4>;


// The low 8 bits of the sum of the bytes: the last byte of every user request and answer.
std::uint8_t userSum(std::span<const std::uint8_t> bytes);

// The requests, each ending with its sum.
LinkMessage getSelfRequest(const UserCodeBytes& code);
// "a", "b", "c" and "e": command, code, user number.
LinkMessage userNumberRequest(std::uint8_t command, const UserCodeBytes& code, std::uint8_t user);
LinkMessage putLocksRequest(const UserCodeBytes& code, std::uint8_t user,
                            const std::array<std::uint8_t, 8>& keypadsLocks);
// "f" (create) or "g" (change) with the record's number and fields; 38 bytes, 39 with the
// schedule days byte.
LinkMessage changeCreateRequest(bool create, const UserCodeBytes& code, const UserRecord& record,
                                bool withScheduleDays);

} // namespace tolvex
