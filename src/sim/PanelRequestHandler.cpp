/*
 * Answers the workstation's messages on behalf of the simulated panel: the command byte picks a
 * memory read, a control command, a trouble request or a user request, and what is left goes to
 * the keypad. The requests checked here are tested for length first, then the check byte, then
 * their contents and the operator, and the first test that fails decides the result code. The
 * handlers work on one shared memory, user table and live state, which the event recorder and the
 * keypad are given too.
 */
#include "PanelRequestHandler.h"

#include "FirmwareVersion.h"

#include "PanelAnswer.h"
#include "PanelCode.h"
#include "PanelLiveState.h"

#include <algorithm>
#include <array>
#include <bit>

namespace tolvex {

namespace {

constexpr std::uint8_t kBlockRead = 'U';
constexpr std::size_t kBlockReadSize = 9;
// handle() takes the range from this code to kUnbypass as control commands, so the five values
// must stay contiguous.
constexpr std::uint8_t kArm = 0x70;
constexpr std::uint8_t kDisarm = 0x71;
constexpr std::uint8_t kClearAlarm = 0x72;
constexpr std::uint8_t kBypass = 0x73;
constexpr std::uint8_t kUnbypass = 0x74;
constexpr std::size_t kCodeBytes = 8;
constexpr std::uint8_t kTroubleRequest = 'T';
constexpr std::uint8_t kTroubleMemoryClear = 'H';
constexpr std::uint8_t kTroubleMemoryCleared = 72;
constexpr std::uint8_t kMemoryClearedMark = 0xE2;
constexpr std::array<std::uint8_t, 6> kClearPrefix{'H', 'C', 'l', 'r', 'M', 'T'};

// A 32-bit mask, least significant byte first.
std::uint32_t maskAt(const LinkMessage& m, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t(m.byte(at + i)) << (8 * i);
    return v;
}

} // namespace

// Members are built in the order the class declares them, and the users, events, recorder and
// keypad are given the ones before them. laterFirmware_ is declared last, so the firmware test is
// made again for users_ instead of reading a member not yet set.
PanelRequestHandler::PanelRequestHandler(PanelLiveState& state, PanelType type, const QString& firmware,
                                         const std::array<std::uint8_t, 5>& commIdentifier, int language,
                                         const TimerService* clock)
    : state_(state), memory_(type, commIdentifier, language), users_(memory_, firmwareLaterThan103(firmware)),
      events_(memory_, clock), recorder_(events_, memory_, users_, state),
      keypad_(state, memory_, users_, recorder_), laterFirmware_(firmwareLaterThan103(firmware))
{
    // The live state follows the programmed zone partitions.
    const PanelLayout& l = memory_.layout();
    // Memory numbers the partitions from 0 and the live state from 1, so a stored 0 means
    // partition 1.
    for (int z = 1; z <= l.zoneCount; ++z)
        state_.setZonePartition(z, memory_.model().byteAt(l.zonePartition + std::uint32_t(z - 1)) + 1);
}

std::size_t PanelRequestHandler::blockReadCount(int block) const
{
    const auto it = blockReads_.find(block);
    return it == blockReads_.end() ? 0 : it->second;
}

std::size_t PanelRequestHandler::eventBlockReadCount(std::uint32_t linear) const
{
    // Rounding down to the start of the block lets any address inside it find the count kept under
    // that start.
    const auto it = eventBlockReads_.find(linear / PanelEvents::kBlockBytes * PanelEvents::kBlockBytes);
    return it == eventBlockReads_.end() ? 0 : it->second;
}

std::vector<LinkMessage> PanelRequestHandler::handle(const LinkMessage& r)
{
    const std::uint8_t c = r.command();
    if (c == kBlockRead) return {blockRead(r)};
    if (c >= kArm && c <= kUnbypass) return {command(r)};
    if (c == kTroubleRequest) return troubleRequest(r);
    if (c == kTroubleMemoryClear) return clearTroubleMemory(r);
    if (PanelUsers::isUserRequest(c)) {
        LinkMessage answer = users_.handle(r);
        recorder_.userRequestAnswered(c, answer);
        return {answer};
    }
    if (c == PanelUsers::kCardRequest) return {users_.handleCard(r)};
    // Anything unclaimed above, unknown commands included, falls to the keypad, which decides
    // whether there is an answer.
    return keypad_.onMessage(r);
}

LinkMessage PanelRequestHandler::blockRead(const LinkMessage& r)
{
    // The length comes first because the offsets read below fit just these nine bytes: command,
    // four of code, two of address, bank and sum.
    if (r.size() != kBlockReadSize) return resultAnswer(kBlockRead, panelResult::kBadParameters);
    if (!sumMatches(r)) return resultAnswer(kBlockRead, panelResult::kBadCheck);
    const PanelUsers::Operator op = users_.identify(digitsOfPackedCode(r.bytes().subspan(1, 4)));
    if (op.user == nullptr) return resultAnswer(kBlockRead, op.result);
    const auto address = static_cast<std::uint16_t>(r.byte(5) | (r.byte(6) << 8));
    if (auto answer = readBlock(r.byte(7), address)) return *answer;
    return resultAnswer(kBlockRead, panelResult::kBadParameters);
}

std::optional<LinkMessage> PanelRequestHandler::readBlock(std::uint8_t bank, std::uint16_t address)
{
    // Statuses that have waited long enough become final, and the clock of the head block is
    // brought up to date, before anything is read.
    events_.settle();
    if (const auto ring = events_.ringBlock(bank, address)) ++eventBlockReads_[*ring];
    // The event memory is asked before the configuration memory, so an address it answers does not
    // reach blockFor. The read counters are raised just for blocks that were found.
    if (auto answer = events_.blockAnswer(bank, address)) return *answer;
    const auto block = memory_.blockFor(bank, address);
    if (!block) return std::nullopt;
    ++blockReads_[*block];
    return memory_.blockAnswer(*block, bank, address);
}

std::vector<LinkMessage> PanelRequestHandler::troubleRequest(const LinkMessage& r)
{
    // "T", the code, then the sum - or, in every sixth request of newer workstations, "z" before
    // the sum; the panel answers both alike.
    constexpr std::size_t kPlain = 6;
    constexpr std::size_t kWithZ = 7;
    if (r.size() != kPlain && r.size() != kWithZ)
        return {resultAnswer(kTroubleRequest, panelResult::kBadParameters)};
    // The sum is tested before the "z", so a message damaged in that byte is reported as a wrong
    // check and not as a wrong form.
    if (!sumMatches(r)) return {resultAnswer(kTroubleRequest, panelResult::kBadCheck)};
    if (r.size() == kWithZ && r.byte(5) != 'z')
        return {resultAnswer(kTroubleRequest, panelResult::kBadParameters)};
    const PanelUsers::Operator op = users_.identify(digitsOfPackedCode(r.bytes().subspan(1, 4)));
    if (op.user == nullptr) return {resultAnswer(kTroubleRequest, op.result)};
    return state_.troubles().messages(laterFirmware_);
}

std::vector<LinkMessage> PanelRequestHandler::clearTroubleMemory(const LinkMessage& r)
{
    constexpr std::size_t kSize = kClearPrefix.size() + 4 + 1;
    if (r.size() != kSize) return {resultAnswer(kTroubleMemoryClear, panelResult::kBadParameters)};
    if (!sumMatches(r)) return {resultAnswer(kTroubleMemoryClear, panelResult::kBadCheck)};
    if (!std::ranges::equal(r.bytes().first(kClearPrefix.size()), kClearPrefix))
        return {resultAnswer(kTroubleMemoryClear, panelResult::kBadParameters)};
    const PanelUsers::Operator op =
        users_.identify(digitsOfPackedCode(r.bytes().subspan(kClearPrefix.size(), 4)));
    if (op.user == nullptr) return {resultAnswer(kTroubleMemoryClear, op.result)};
    state_.troubles().clearMemory();
    // The result of the command, then the panel's own report that its trouble memory is empty.
    return {resultAnswer(kTroubleMemoryClear, panelResult::kDone),
            LinkMessage(kTroubleMemoryCleared, std::array<std::uint8_t, 1>{kMemoryClearedMark})};
}

LinkMessage PanelRequestHandler::command(const LinkMessage& r)
{
    const std::uint8_t c = r.command();
    // Command, 8 code bytes, a 4-byte mask and the check byte make 14. Arming adds a mode byte for
    // 15, and the bypass pair carries four masks: 1 + 8 + 16 + 1 = 26.
    const std::size_t size = c == kArm ? 15 : (c == kBypass || c == kUnbypass) ? 26 : 14;
    if (r.size() != size) return resultAnswer(c, panelResult::kBadParameters);
    if (!xorMatches(r)) return resultAnswer(c, panelResult::kBadCheck);
    const PanelUser* user = users_.findByCode(digitsOfCommandCode(r.bytes().subspan(1, kCodeBytes)));
    if (user == nullptr) return resultAnswer(c, panelResult::kWrongCode);
    if (user->number == 255 && users_.serviceBlocked()) return resultAnswer(c, panelResult::kNoReadRight);
    // Named so that it lives until the method returns and spans the state changes below; an
    // unnamed temporary would end at this line.
    const PanelEventRecorder::Acting acting(recorder_, user->number, true);

    const auto mayOperate = [user](int partition) { return (user->partitions >> (partition - 1)) & 1u; };
    if (c == kBypass || c == kUnbypass) {
        int zone = 0;
        int bits = 0;
        for (std::size_t g = 0; g < 4; ++g) {
            const std::uint32_t m = maskAt(r, 9 + 4 * g);
            bits += std::popcount(m);
            // Bit 9 of the second mask is zone 32 + 9 + 1 = 42. With several masks set the last
            // one wins, which does not matter because a bit count other than 1 is refused.
            if (m != 0) zone = int(32 * g) + std::countr_zero(m) + 1;
        }
        const PanelLayout& l = memory_.layout();
        // The bit count is tested first: with no bit set the zone is 0, and zone - 1 would turn
        // into a huge offset.
        if (bits != 1 || zone > l.zoneCount ||
            memory_.model().byteAt(l.zoneUse + std::uint32_t(zone - 1)) == 0)
            return resultAnswer(c, panelResult::kBadParameters);
        if (!user->has(userRight::kBypassZones) || !mayOperate(state_.zonePartition(zone)))
            return resultAnswer(c, panelResult::kNoRight);
        state_.setZoneFlag(zone, ZoneFlag::Bypassed, c == kBypass);
        return resultAnswer(c, panelResult::kDone);
    }

    const std::uint32_t mask = maskAt(r, 9);
    if (std::popcount(mask) != 1) return resultAnswer(c, panelResult::kBadParameters);
    const int partition = std::countr_zero(mask) + 1;
    if (partition > state_.partitionCount()) return resultAnswer(c, panelResult::kBadParameters);
    const int right = c == kArm      ? userRight::kArm
                      : c == kDisarm ? userRight::kDisarm
                                     : userRight::kClearPartitionAlarm;
    // Only arming carries a mode in byte 13; in the 14-byte commands that byte is the check byte.
    // Testing it before the rights makes a bad mode answer as bad parameters even for a user who
    // may not arm.
    if (c == kArm && (r.byte(13) < 1 || r.byte(13) > 3)) return resultAnswer(c, panelResult::kBadParameters);
    if (!user->has(right) || !mayOperate(partition)) return resultAnswer(c, panelResult::kNoRight);
    if (c == kArm) state_.arm(partition, r.byte(13));
    if (c == kDisarm) state_.disarm(partition);
    if (c == kClearAlarm) state_.clearAlarms(partition);
    return resultAnswer(c, panelResult::kDone);
}

} // namespace tolvex
