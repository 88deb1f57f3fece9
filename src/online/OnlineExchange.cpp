#include "OnlineExchange.h"

#include "ByteText.h"
#include "LinkMessage.h"
#include "LiveState.h"
#include "OnlineLink.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QCoreApplication>

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::size_t kEnvelope = ModemFrame::kEnvelope;
constexpr std::size_t kCountAt = 5;
constexpr std::size_t kPayloadAt = 10;
constexpr std::uint8_t kNotTaken = 255;
// Longest "ol" answer: a carried message of 254 bytes in the envelope.
constexpr std::size_t kLongestAnswer = 254 + kEnvelope;

constexpr std::array<std::uint8_t, 4> kOlStart = {0x01, 0x01, 'o', 'l'};
constexpr std::array<std::uint8_t, 4> kRdStart = {0x01, 0x01, 'r', 'd'};
constexpr std::array<std::uint8_t, 3> kWStart = {0x01, 0x01, 'w'};

constexpr std::uint8_t kIdentificationRequest = 9;

constexpr std::uint16_t kTurnsPerCycle = 16;
constexpr int kFullStateTurn = 3;

constexpr int kClearEvery = 5;
constexpr int kLastClearTurn = 25;

bool occurs(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> buffer)
{
    return findPattern(pattern, buffer, buffer.size()) != 0;
}

bool atLeast(const QString& version, QStringView than)
{
    return version.compare(than) >= 0;
}

// The trouble records are of use only to the troubles window; without it the exchange polls the
// live state the faster.
bool troubleOnlyRecord(std::uint16_t type)
{
    return type == 0x86 || type == 0x87 || type == 0x88 || type == 0x89 || type == 0x8E;
}

} // namespace

OnlineExchange::OnlineExchange(SystemModel& model, LiveState& state, OnlineLink& link, TimerService& timers)
    : model_(model), state_(state), link_(link), timers_(timers),
      scrambler_(ProtocolConfig::defaults().scrambler)
{
}

QString OnlineExchange::identifierRejectedText()
{
    return QCoreApplication::translate(
        "tolvex::OnlineExchange",
        "IDENTYFIKATOR KOMUNIKACJ KOMPUTERA JEST \r   NIEZGODNY Z DANYMI W CENTRALI.\r"
        " Dalsza komunikacja jest niemożliwa.");
}

int OnlineExchange::panelTypeCode() const
{
    // Unknown types work with the largest panel's layout.
    return std::min<int>(model_.panelType(), kAltrina128);
}

// ---------------------------------------------------------------------------------------------
// Request side

std::uint16_t OnlineExchange::successor(std::uint16_t type) const
{
    const QString firmware = link_.firmwareVersion();
    switch (type) {
    case 0x80:
        return 0x81;
    case 0x81:
        return 0x82;
    case 0x82:
        return 0x83;
    case 0x83:
        return kKeypadStatusRecord;
    case 0x8F:
        return 0x84;
    case 0x84:
        // Firmware before "103" has no arming-mode record.
        return atLeast(firmware, u"103") ? 0x8C : successor(0x8C);
    case 0x8C:
        return 0x87;
    case 0x87:
        return 0x86;
    case 0x86:
        return 0x88;
    case 0x88:
        return 0x89;
    case 0x89:
        // Firmware before "104" keeps no trouble memory.
        return atLeast(firmware, u"104") ? 0x8E : successor(0x8E);
    case 0x8E:
        return 0x90;
    case 0x90:
        return 0x80;
    default:
        return kKeypadStatusRecord;
    }
}

std::uint16_t OnlineExchange::afterKeypadStatus()
{
    // The keypad status block carries the clock and the trouble flag the operator watches, so it
    // is asked for in every turn but one of each cycle; that one starts the chain that polls the
    // partitions, lock-outs and zones and ends with the status block again.
    turnCounter_ = (turnCounter_ + 1) % kTurnsPerCycle;
    if (turnCounter_ != kFullStateTurn) return kKeypadStatusRecord;
    // Firmware before "104" does not know record 0x8F; its chain starts at the partitions.
    return atLeast(link_.firmwareVersion(), u"104") ? kAdministratorRecord : 0x84;
}

std::uint16_t OnlineExchange::nextOnlineType(std::uint16_t previous)
{
    std::uint16_t next = previous == kKeypadStatusRecord ? afterKeypadStatus() : successor(previous);
    if (!link_.troublesWindowShown()) {
        while (troubleOnlyRecord(next))
            next = successor(next);
    }
    // Small panels have no zones beyond 32 (24, 32) or 64 (64).
    const int type = panelTypeCode();
    const bool beyondPanel = (type == kAltrina24 || type == kAltrina32) ? (next >= 0x81 && next <= 0x83)
                             : type == kAltrina64                       ? (next == 0x82 || next == 0x83)
                                                                        : false;
    if (beyondPanel) next = successor(0x83);
    return next;
}

void OnlineExchange::queueTroubleClearing()
{
    int counter = link_.troubleClearCounter();
    if (counter % kClearEvery == 1) {
        link_.setPendingKeypadMessage(link_.troubleClearMessage());
        link_.log(QStringLiteral("--> ClrMT ") + QString::number(counter));
    }
    ++counter;
    if (counter > kLastClearTurn) counter = 0;
    link_.setTroubleClearCounter(counter);
}

ModemFrame OnlineExchange::buildOnlineRequest()
{
    if (!link_.panelIdentified()) link_.setPendingKeypadMessage(LinkMessage(kIdentificationRequest));

    const LinkState state = link_.linkState();
    const bool keepState = state == LinkState::UsersGetSelf ||
                           state == LinkState::UsersPutLocks || state == LinkState::UsersCreate ||
                           state == LinkState::UsersChange || state == LinkState::UsersDelete;
    if (!keepState) {
        const bool idle = state == LinkState::Stop || state == LinkState::Success ||
                          state == LinkState::Online;
        if (!idle && !link_.pendingKeypadMessage()) return {};
        link_.setLinkState(LinkState::Online);
    }

    if (!link_.pendingKeypadMessage() && link_.troubleClearCounter() != 0) queueTroubleClearing();

    const QString identifier = model_.hexField(model_.layout().computerIdentifier);
    const auto seed = static_cast<std::uint8_t>(timers_.nowMs() & 0xFF);
    const std::optional<LinkMessage> carried = link_.pendingKeypadMessage();
    ModemFrame frame;
    bool traced = false;
    if (carried) {
        link_.clearPendingKeypadMessage();
        frame = buildModemFrame("OL", 0, carried->bytes(), identifier, seed, scrambler_);
        link_.log(QStringLiteral("ONLINE: ") + hexText(carried->size()) + QLatin1Char('/') +
                  hexText(carried->byte(0)) + QLatin1Char('?'));
        traced = carried->byte(0) == 'H';
    } else {
        const std::uint16_t type = nextOnlineType(previousType_);
        previousType_ = type;
        frame = buildModemFrame("OL", static_cast<std::uint8_t>(type), {}, identifier, seed, scrambler_);
        link_.log(QStringLiteral("ONLINE: ") + hexText(0) + QLatin1Char('/') + hexText(type) +
                  QLatin1Char('?'));
        traced = type == kAdministratorRecord;
    }
    // A carried message too long for a frame is dropped rather than sent cut short.
    if (frame.empty()) return frame;
    if (traced) link_.log(QStringLiteral("ONLINE: ") + hexDump(frame.bytes()) + QStringLiteral("  ?"));
    link_.clearReceived();
    link_.sendRaw(frame);
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Answer side

void OnlineExchange::onOnlineFrame()
{
    const std::span<const std::uint8_t> held = link_.receivedBytes();
    if (held.size() < kEnvelope) {
        link_.startResponseTimer();
        return;
    }
    const std::size_t found = findPattern(kOlStart, held, held.size());
    link_.clearModemSilence();
    if (found == 0) {
        // Bytes that start no frame the link can take would otherwise stay in front forever.
        if (!occurs(kRdStart, held) && !occurs(kWStart, held)) link_.dropReceived(4);
        link_.startResponseTimer();
        return;
    }
    const std::size_t start = found - 1;
    const std::span<const std::uint8_t> tail = held.subspan(start);
    const std::optional<ModemHeader> header = peekModemHeader(tail, scrambler_);
    if (!header || header->count == kNotTaken) {
        link_.startResponseTimer();
        return;
    }
    const std::optional<std::size_t> length = olAnswerLength(
        header->count, header->code, link_.firmwareVersion(), panelTypeCode(), model_.layout().zoneCount);
    if (!length || *length > kLongestAnswer || tail.size() < *length) {
        link_.startResponseTimer();
        return;
    }

    std::array<std::uint8_t, kLongestAnswer> copy{};
    std::copy_n(tail.begin(), *length, copy.begin());
    const std::span<std::uint8_t> frame(copy.data(), *length);
    unscramble(frame, scrambler_);
    const std::uint8_t count = frame[kCountAt];
    const std::uint8_t type = header->code;
    const bool wrapped = count != 0;
    const std::span<const std::uint8_t> payload = frame.subspan(kPayloadAt, *length - kEnvelope);

    link_.log(QStringLiteral("ONLINE: są dane: ") + hexText(count) + QLatin1Char('/') + hexText(type));
    if (wrapped) {
        const std::size_t codeAt = (payload[0] & 0x80) != 0 ? 1 : 0;
        if (codeAt < payload.size())
            link_.log(QStringLiteral("ONLINE: są dane z PG: ") + hexText(payload[codeAt]));
    }
    if (!modemXorOk(frame)) {
        // Dropping into the frame's start lets the next search look past it, also when other
        // bytes stood in front of it.
        link_.dropReceived(start + 3);
        link_.log(QStringLiteral("ONLINE: bad crc"));
        link_.startResponseTimer();
        return;
    }
    link_.log(QStringLiteral("ONLINE: CRC OK!"));

    const std::size_t consumed = start + *length;
    const bool mayContinue = link_.panelIdentified() || !link_.operatorLoggedIn();
    if (!wrapped) {
        // The next request goes out before the record is worked on, so the panel is not kept
        // waiting by the decoding.
        if (mayContinue) {
            if (link_.linkState() == LinkState::Online)
                buildOnlineRequest();
            else
                link_.timeOut();
        }
        decodeRecord(type, payload);
        link_.dropReceived(consumed);
        link_.startResponseTimer();
        return;
    }

    const std::uint64_t sendsBefore = link_.sendCount();
    if (!dispatchWrapped(payload)) return;
    if (link_.sendCount() != sendsBefore) {
        // The message's owner asked the next thing itself.
        link_.dropReceived(consumed);
        link_.startResponseTimer();
        return;
    }
    if (mayContinue) {
        if (link_.linkState() != LinkState::Online) {
            // The repeat of the current state's request empties the buffer itself.
            link_.timeOut();
            return;
        }
        buildOnlineRequest();
    }
    link_.dropReceived(consumed);
    link_.startResponseTimer();
}

bool OnlineExchange::onShortAnswer()
{
    static constexpr std::array<std::array<std::uint8_t, 4>, 3> kStarts = {{
        {0x01, 0x01, 'n', 'g'},
        {0x01, 0x01, 'h', '?'},
        {0x01, 0x01, 'i', '?'},
    }};
    const std::span<const std::uint8_t> held = link_.receivedBytes();
    for (const auto& pattern : kStarts) {
        const std::size_t found = findPattern(pattern, held, held.size());
        if (found == 0 || held.size() - (found - 1) < kEnvelope) continue;
        std::array<std::uint8_t, kEnvelope> frame{};
        std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(found - 1), frame.size(), frame.begin());
        unscramble(frame, scrambler_);
        if (!modemXorOk(frame)) continue;

        link_.clearReceived();
        if (pattern[2] == 'n') {
            // The panel could not take the request: ask again at once with a fresh interval.
            link_.stopResponseTimer();
            link_.startResponseTimer();
            link_.timeOut();
        } else {
            link_.setLinkState(LinkState::Stop);
            if (handlers_.identifierRejected) handlers_.identifierRejected(identifierRejectedText());
        }
        return true;
    }
    return false;
}

} // namespace tolvex
