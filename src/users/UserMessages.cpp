/*
 * Builds the byte messages of the user requests. Each builder starts a LinkMessage with its
 * command, appends the operator's code and then its fields in the order the panel expects, and
 * passes the result through finished(), which closes it with the sum. Nothing is sent or
 * range-checked here; the caller does both.
 */
#include "UserMessages.h"

#include "Cp1250.h"

namespace tolvex {

namespace {

// Low byte first: partitions 0x00000105 with width 4 go out as 05 01 00 00. Bits above the width
// are dropped, so rights with width 3 keep their low 24 bits.
void appendLe(LinkMessage& message, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        message.append(static_cast<std::uint8_t>(value >> (8 * i)));
}

LinkMessage finished(LinkMessage message)
{
    // The sum is taken before it is appended, so it covers the command and the fields but not
    // itself. A field added after this call would not be counted.
    message.append(userSum(message.bytes()));
    return message;
}

} // namespace


std::uint8_t userSum(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum);
}

LinkMessage getSelfRequest(const UserCodeBytes& code)
{
    LinkMessage message(kUserGetSelf);
    message.append(code);
    return finished(message);
}

LinkMessage userNumberRequest(std::uint8_t command, const UserCodeBytes& code, std::uint8_t user)
{
    LinkMessage message(command);
    message.append(code);
    message.append(user);
    return finished(message);
}

LinkMessage putLocksRequest(const UserCodeBytes& code, std::uint8_t user,
                            const std::array<std::uint8_t, 8>& keypadsLocks)
{
    LinkMessage message(kUserPutLocks);
    message.append(code);
    message.append(user);
    message.append(keypadsLocks);
    return finished(message);
}

LinkMessage changeCreateRequest(bool create, const UserCodeBytes& code, const UserRecord& record,
                                bool withScheduleDays)
{
    LinkMessage message(create ? kUserCreate : kUserChange);
    message.append(code);
    message.append(record.number);
    message.append(record.code);
    appendLe(message, record.telCode, 2);
    appendLe(message, record.partitions, 4);
    message.append(record.type);
    message.append(record.time);
    if (withScheduleDays) message.append(record.scheduleDays);
    appendLe(message, record.rights, 3);
    // The area is not sent; the panel keeps it with the user.
    std::array<std::uint8_t, 16> name{};
    // The field is zero-filled and fixed: a shorter name is padded with zeros and a longer one is
    // cut at 16 encoded bytes, so the message length does not depend on the name.
    const QByteArray encoded = cp1250::encode(record.name);
    for (qsizetype i = 0; i < encoded.size() && i < static_cast<qsizetype>(name.size()); ++i)
        name[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(encoded[i]);
    message.append(name);
    return finished(message);
}

} // namespace tolvex
