/*
 * Plays the panel's side of a modem call. A carrier starts the greeted state, in which "hi" is
 * repeated until an accepted "ST" opens the session; "OL" and "RD" are answered only when it is
 * open. Incoming bytes pass through the reader to take, which compares identifiers and picks the
 * reply, and replies leave through send. The greeting, hang-up and idle timers end with the call,
 * while the call-back timer outlives it.
 */
#include "PanelModemSession.h"

#include "HayesModem.h"
#include "PanelOnlineRecords.h"
#include "SimulatedPanel.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::size_t kBlockBytes = 32;
// 1024 blocks of 32 bytes span 0x8000 addresses, which leaves bit 15 free for the banked mark in
// answerRead.
constexpr int kBlocksPerBank = 1024;
constexpr std::size_t kDataAt = 4; // in the block answer message: code, address (2), bank

} // namespace

PanelModemSession::PanelModemSession(TimerService& timers, SimulatedPanel& panel, HayesModem& modem,
                                     bool callBack, const ScramblerTable& table, QObject* parent)
    : QObject(parent), timers_(timers), panel_(panel), modem_(modem), callBack_(callBack), table_(table),
      reader_(table)
{
    connect(&modem_, &HayesModem::carrierUp, this, &PanelModemSession::onCarrier);
    connect(&modem_, &HayesModem::carrierDown, this, &PanelModemSession::onCarrierLost);
    connect(&modem_, &HayesModem::farEndBytes, this, &PanelModemSession::receive);
}

PanelModemSession::~PanelModemSession()
{
    // The scheduled callbacks hold this object, so none may remain. stopTimers leaves the
    // call-back timer out, hence the separate cancel.
    stopTimers();
    timers_.cancel(callBackTimer_);
}

// Frames that failed their check are counted under "bad". Asking for an unseen tag adds no entry.
std::size_t PanelModemSession::requestCount(const std::string& tag) const
{
    const auto it = counts_.find(tag);
    return it == counts_.end() ? 0 : it->second;
}

// An id of 0 means no running timer. cancel is called on such ids too, so the timer service has to
// accept them.
void PanelModemSession::stopTimers()
{
    for (TimerId* t : {&greetingTimer_, &hangUpTimer_, &idleTimer_}) {
        timers_.cancel(*t);
        *t = 0;
    }
}

void PanelModemSession::onCarrier(bool answered)
{
    stopTimers();
    reader_.clear();
    outbox_.clear();
    // A call the workstation answered is one the panel placed: it is not called back again.
    panelCalled_ = answered;
    state_ = State::greeted;
    greetings_ = 0;
    greetingTimer_ = timers_.schedule(kGreetingDelayMs, [this] { greet(); });
    restartIdleTimer();
}

void PanelModemSession::onCarrierLost()
{
    stopTimers();
    reader_.clear();
    outbox_.clear();
    state_ = State::idle;
}

void PanelModemSession::greet()
{
    greetingTimer_ = 0;
    if (state_ != State::greeted) return;
    // The limit is tested one interval after the last greeting, so the workstation has that long
    // to answer it before the hang-up.
    if (greetings_ >= kGreetings) {
        hangUp();
        return;
    }
    ++greetings_;
    send("hi", panel_.requests().memory().commIdentifier());
    greetingTimer_ = timers_.schedule(kGreetingRepeatMs, [this] { greet(); });
}

void PanelModemSession::restartIdleTimer()
{
    timers_.cancel(idleTimer_);
    idleTimer_ = timers_.schedule(kIdleHangUpMs, [this] {
        idleTimer_ = 0;
        hangUp();
    });
}

// The state does not change during the delay, so requests arriving before the hang-up are still
// taken, and one that ends the call again restarts the delay.
void PanelModemSession::hangUpSoon()
{
    timers_.cancel(greetingTimer_);
    greetingTimer_ = 0;
    timers_.cancel(hangUpTimer_);
    hangUpTimer_ = timers_.schedule(kHangUpDelayMs, [this] {
        hangUpTimer_ = 0;
        hangUp();
    });
}

void PanelModemSession::hangUp()
{
    // The session goes idle before the modem is told, so a carrierDown signal that follows finds
    // nothing left to clear.
    onCarrierLost();
    modem_.farEndHangsUp();
}

void PanelModemSession::send(std::string_view tag, const ModemFrameHead& head,
                             std::span<const std::uint8_t> body)
{
    modem_.fromFarEnd(panelModemFrame(tag, head, body, seed(), table_));
}

ModemFrameHead PanelModemSession::identifierHead() const
{
    const auto id = panel_.requests().memory().computerIdentifier();
    // The first two bytes are left 0 for the caller to fill with a count, a code or the block
    // word.
    return {0, 0, id[2], id[3], id[4]};
}

void PanelModemSession::receive(const QByteArray& bytes)
{
    if (state_ == State::idle) return;
    const auto found = reader_.feed(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    for (const ModemRequestReader::Found& f : found) {
        // An answer may have ended the call.
        if (state_ == State::idle) return;
        // A failed frame does not restart the idle timer, so a line with nothing but damaged
        // requests is still hung up.
        if (!f.checked) {
            ++counts_["bad"];
            if (state_ == State::open) send("ng", identifierHead());
            continue;
        }
        ++counts_[std::string(f.request.tag.data(), 2)];
        restartIdleTimer();
        take(f.request);
    }
}

void PanelModemSession::take(const ModemRequest& r)
{
    const auto computer = panel_.requests().memory().computerIdentifier();
    const ModemFrameHead panelId = panel_.requests().memory().commIdentifier();
    if (r.is("ST") || r.is("SP") || r.is("ZW")) {
        // These three requests must match all five identifier bytes and are taken in either state
        // of a live call.
        if (r.head != computer) {
            send("i?", identifierHead());
            return;
        }
        if (r.is("SP")) {
            send("sp", panelId);
            hangUpSoon();
        } else if (r.is("ZW")) {
            send("zw", panelId);
            hangUpSoon();
        } else if (callBack_ && !panelCalled_) {
            send("sd", panelId);
            hangUpSoon();
            timers_.cancel(callBackTimer_);
            // Both delays run from now, so the ring comes kCallBackDelayMs after the hang-up. On
            // that call panelCalled_ is set and the same "ST" opens the session instead of asking
            // for another call.
            callBackTimer_ = timers_.schedule(kHangUpDelayMs + kCallBackDelayMs, [this] {
                callBackTimer_ = 0;
                modem_.incomingCall();
            });
        } else {
            timers_.cancel(greetingTimer_);
            greetingTimer_ = 0;
            state_ = State::open;
            send("su", panelId);
        }
        return;
    }
    if (state_ != State::open) return;
    // The first two head bytes carry the count and code or the block word, so only the last three
    // are compared.
    if (!std::equal(r.head.begin() + 2, r.head.end(), computer.begin() + 2)) {
        send("h?", identifierHead());
        return;
    }
    if (r.is("OL"))
        answerOnline(r);
    else if (r.is("RD"))
        answerRead(r);
}

// Each request gets at most one answer. Replies to a carried message are queued and the first one
// sent; the others follow on later "OL" requests, and a status record goes out only when the queue
// is empty.
void PanelModemSession::answerOnline(const ModemRequest& r)
{
    if (!r.data.empty()) {
        for (const LinkMessage& m : panel_.answerCarried(LinkMessage::fromBytes(r.data)))
            outbox_.push_back(m);
    }
    ModemFrameHead head = identifierHead();
    // A message too long for the count byte (255 marks an answer not to be taken) stays unsent.
    while (!outbox_.empty() && outbox_.front().size() >= 255)
        outbox_.pop_front();
    if (!outbox_.empty()) {
        const LinkMessage m = outbox_.front();
        outbox_.pop_front();
        head[0] = static_cast<std::uint8_t>(m.size());
        send("ol", head, m.bytes());
        return;
    }
    const std::uint8_t type = r.head[1];
    // The count byte stays 0 here, which sets a record apart from a carried message; the requested
    // type is echoed beside it.
    head[1] = type;
    const std::vector<std::uint8_t> record =
        panelOnlineRecord(type, panel_.state(), panel_.requests().memory(), panel_.options().firmware,
                          panel_.requests().events().clock());
    send("ol", head, record);
}

void PanelModemSession::answerRead(const ModemRequest& r)
{
    // The block word holds the count code in its top two bits, then four bits of bank and ten of
    // first block. 0x84 0x05 gives count code 2, bank 1 and block 5: four blocks, 5 to 8, the
    // first at 0x80A0 on a large panel.
    const std::uint8_t high = r.head[0];
    const std::uint8_t low = r.head[1];
    const int countCode = high >> 6;
    const auto bank = static_cast<std::uint8_t>((high >> 2) & 0x0F);
    const int first = ((high & 0x03) << 8) | low;
    // Codes 0 to 3 stand for 1, 2, 4 and 2 blocks.
    const int blocks = 1 << (countCode == 3 ? 1 : countCode);
    const bool banked = panel_.requests().memory().largePanel() && bank != 0;

    std::vector<std::uint8_t> body;
    for (int n = first; n < first + blocks; ++n) {
        // A read may not run into the next bank: two blocks from 1023 reach 1024, and the whole
        // request is answered "na" with no partial data.
        const std::optional<LinkMessage> answer =
            n < kBlocksPerBank
                ? panel_.requests().readBlock(
                      bank, static_cast<std::uint16_t>(n * kBlockBytes | (banked ? 0x8000 : 0)))
                : std::nullopt;
        if (!answer) {
            send("na", identifierHead());
            return;
        }
        // Cuts off the code, address and bank, and also the extra 0 that ends a message 86.
        const auto data = answer->bytes().subspan(kDataAt, kBlockBytes);
        std::uint8_t x = 0;
        std::uint8_t sum = 0;
        for (const std::uint8_t b : data) {
            x ^= b;
            sum = static_cast<std::uint8_t>(sum + b);
        }
        body.insert(body.end(), data.begin(), data.end());
        // Each block carries its own XOR and sum, so it takes 34 bytes and four blocks make a body
        // of 136.
        body.push_back(x);
        body.push_back(sum);
    }
    ModemFrameHead head = identifierHead();
    head[0] = high;
    head[1] = low;
    send("rd", head, body);
}

} // namespace tolvex
