/*
 * Keeps the panel's event memory as a ring of fixed-size entries and serves it as single entries,
 * blocks and notifications. record() writes at the head, moves it on and mirrors it into the
 * memory image. The ring lies in that image on a small panel and in a buffer of its own on a large
 * one; slot() hides the difference. Entries may start with a pending status, which settle() makes
 * final once due, so the reading functions call it first.
 */
#include "PanelEvents.h"

#include "PanelMemory.h"
#include "TimerService.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::uint16_t kBankedForm = 0x8000;
// Notifications waiting for the stream: the workstation needs only the newest, so a burst of
// generated history does not hold the line for minutes.
constexpr std::size_t kMaxQueuedNotifications = 8;

// Packs two decimal digits into a byte, so 26 becomes 0x26. Values outside 0..99 are clamped.
std::uint8_t toBcd(int value)
{
    const int v = std::clamp(value, 0, 99);
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

// Used without a timer service: time then stands still except for what setClock and advanceClock
// add.
QDateTime fallbackClock()
{
    return QDateTime(QDate(2026, 1, 5), QTime(9, 5, 0));
}

} // namespace

PanelEvents::PanelEvents(PanelMemory& memory, const TimerService* timers)
    : memory_(memory), timers_(timers), large_(memory.largePanel()), start_(memory.layout().eventStart),
      end_(memory.layout().eventEnd), top_(memory.layout().eventTop), clockAt_(memory.layout().eventClock),
      head_(start_)
{
    // Ring and serials must have their size before clear(), which already records the restart
    // entry.
    if (large_) ring_.assign(end_ - start_, 0);
    serials_.assign(std::size_t(slotCount()), 0);
    clear();
    // Nobody listens at power-on.
    discardNotifications();
}

// ----- geometry -----

PanelEvents::BlockPlace PanelEvents::placeOf(std::uint32_t linear) const
{
    // Example for a small panel: linear address 2 * kBlockBytes + 8 gives bank 0, block 2 and the
    // address of that block's start. On a large panel the block number starts again at 0 in each
    // segment.
    const std::uint32_t nb = linear / kBlockBytes;
    if (!large_) return {0, static_cast<std::uint16_t>(nb), static_cast<std::uint16_t>(nb * kBlockBytes)};
    constexpr std::uint32_t kBlocksPerSegment = kSegmentSize / kBlockBytes;
    const auto block = static_cast<std::uint16_t>(nb % kBlocksPerSegment);
    return {static_cast<std::uint8_t>(kFirstSegment + nb / kBlocksPerSegment), block,
            static_cast<std::uint16_t>(block * kBlockBytes | kBankedForm)};
}

// The way back from placeOf. Only the start of a block is accepted, and on a large panel the
// address may come with or without bit 15, as the mask removes it.
std::optional<std::uint32_t> PanelEvents::ringBlock(std::uint8_t bank, std::uint16_t address) const
{
    if (address % kBlockBytes != 0) return std::nullopt;
    std::uint32_t linear = 0;
    if (!large_) {
        if (bank != 0 || address >= kBankedForm) return std::nullopt;
        linear = address;
    } else {
        if (bank < kFirstSegment) return std::nullopt;
        linear = std::uint32_t(bank - kFirstSegment) * kSegmentSize + (address & ~kBankedForm);
    }
    if (linear < start_ || linear >= end_) return std::nullopt;
    return linear;
}

std::uint32_t PanelEvents::headBlockAddress() const
{
    return top_ / kBlockBytes * kBlockBytes;
}

bool PanelEvents::inRing(std::uint32_t linear) const
{
    return linear >= start_ && linear < end_ && linear % kEntrySize == 0;
}

std::uint8_t PanelEvents::segmentOf(std::uint32_t linear) const
{
    return large_ ? static_cast<std::uint8_t>(kFirstSegment + linear / kSegmentSize) : 0;
}

std::uint16_t PanelEvents::segmentAddress(std::uint32_t linear) const
{
    // Without the banked form's bit 15: the workstation reduces both forms alike, and the plain
    // one also survives its reading of notifications, which leaves exactly 0x8000 unreduced.
    return static_cast<std::uint16_t>(large_ ? linear % kSegmentSize : linear);
}

// ----- contents -----

std::uint8_t* PanelEvents::slot(std::uint32_t linear)
{
    if (large_) return ring_.data() + (linear - start_);
    return memory_.model().image().data() + linear;
}

std::uint32_t PanelEvents::newest() const
{
    // The head is the next slot to write, so the newest entry lies just before it; at the start of
    // the ring that is the last slot.
    return head_ == start_ ? end_ - kEntrySize : head_ - kEntrySize;
}

EventEntry PanelEvents::entry(std::uint32_t linear)
{
    EventEntry e{};
    // An address outside the ring or between two entries gives an entry of zeros.
    if (!inRing(linear)) return e;
    settle();
    std::copy_n(slot(linear), kEntrySize, e.begin());
    return e;
}

// The year is kept only modulo 4 in the top two bits of byte 0, so 2026 is stored as 2; readers
// need the full year from elsewhere. Fields are masked to their width, so values too large are cut
// and do not spill into their neighbours.
EventEntry PanelEvents::encode(const PanelEvent& event, const QDateTime& when, std::uint8_t status)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Minutes since midnight need more than one byte: 09:05 is 545, or 0x221, stored as 2 beside
    // the month and 0x21 in the next byte.
    const int minutes = t.hour() * 60 + t.minute();
    return {
        static_cast<std::uint8_t>(((d.year() % 4) << 6) | (status & 0x0F)),
        static_cast<std::uint8_t>(((event.eventClass & 0x07) << 5) | (d.day() & 0x1F)),
        static_cast<std::uint8_t>(((d.month() & 0x0F) << 4) | ((minutes >> 8) & 0x0F)),
        static_cast<std::uint8_t>(minutes & 0xFF),
        static_cast<std::uint8_t>(((event.position & 0x1F) << 3) | (event.restore ? 0x04 : 0) |
                                  ((event.code >> 8) & 0x03)),
        static_cast<std::uint8_t>(event.code & 0xFF),
        event.source,
        static_cast<std::uint8_t>(((event.area & 0x07) << 5) | (event.check & 0x1F)),
    };
}

std::uint32_t PanelEvents::record(const PanelEvent& event)
{
    const std::uint32_t at = head_;
    const EventEntry bytes = encode(event, clock(), pendingSeconds_ > 0 ? kPendingStatus : kFinalStatus);
    std::ranges::copy(bytes, slot(at));
    const std::size_t index = (at - start_) / kEntrySize;
    // Counts how often the slot has been written. A pending record keeps the number, so settle()
    // can tell whether its entry has since been overwritten.
    ++serials_.at(index);
    if (pendingSeconds_ > 0)
        pending_.emplace(panelMs() + std::int64_t{pendingSeconds_} * 1000, Pending{at, serials_.at(index)});

    head_ += kEntrySize;
    if (head_ >= end_) {
        head_ = start_;
        wrapped_ = true;
    }
    writeHead();
    // The message takes the bytes as just written, so a pending status stays in it even if the
    // entry is settled before the message is taken. Beyond eight the oldest goes first.
    if (notify_) {
        queued_.push_back(notificationOf(at, bytes));
        while (queued_.size() > kMaxQueuedNotifications)
            queued_.pop_front();
    }
    return at;
}

void PanelEvents::clear()
{
    if (large_)
        std::ranges::fill(ring_, 0);
    else
        std::fill_n(slot(start_), end_ - start_, 0);
    // Dropped before the restart entry is recorded, so that only this entry can be pending or
    // queued afterwards. Serials keep counting.
    pending_.clear();
    queued_.clear();
    head_ = start_;
    wrapped_ = false;
    record({.eventClass = kRestartClass, .code = kRestartCode});
}

// Three bytes: the segment, then the address with its low byte first.
void PanelEvents::writeHead()
{
    PanelImage& image = memory_.model().image();
    const std::uint16_t word = segmentAddress(head_);
    image.at(top_) = segmentOf(head_);
    image.at(top_ + 1) = static_cast<std::uint8_t>(word & 0xFF);
    image.at(top_ + 2) = static_cast<std::uint8_t>(word >> 8);
}

void PanelEvents::writeClock()
{
    const QDateTime now = clock();
    const QDate d = now.date();
    const QTime t = now.time();
    PanelImage& image = memory_.model().image();
    // Seven BCD registers. The day needs only six bits, which leaves the top two for the year
    // modulo 4: 5 January 2026 gives 0x85 in the fourth.
    const std::array<std::uint8_t, 7> registers{
        toBcd(t.second()),     toBcd(t.minute()),
        toBcd(t.hour()),       static_cast<std::uint8_t>(((d.year() % 4) << 6) | toBcd(d.day())),
        toBcd(d.month()),      toBcd(d.year() / 100),
        toBcd(d.year() % 100),
    };
    std::ranges::copy(registers, image.begin() + clockAt_);
}

// ----- clock -----

std::int64_t PanelEvents::panelMs() const
{
    // Shares its offset with clock(), so due times follow the panel clock.
    return (timers_ != nullptr ? timers_->nowMs() : 0) + offsetMs_;
}

QDateTime PanelEvents::clock() const
{
    return (timers_ != nullptr ? timers_->currentDateTime() : fallbackClock()).addMSecs(offsetMs_);
}

void PanelEvents::setClock(const QDateTime& to)
{
    const std::int64_t delta = clock().msecsTo(to);
    offsetMs_ += delta;
    std::multimap<std::int64_t, Pending> shifted;
    // Due times move with the clock, so the wait left stays the same: an entry due in 30 seconds
    // is still due in 30 after a jump of an hour.
    for (const auto& [due, p] : pending_)
        shifted.emplace(due + delta, p);
    pending_ = std::move(shifted);
    writeClock();
}

void PanelEvents::advanceClock(std::int64_t ms)
{
    // Unlike setClock, this lets time pass for pending entries, which may fall due. The clock
    // registers in the image follow at the next settle().
    offsetMs_ += ms;
}

// ----- monitoring status -----

bool PanelEvents::setPendingDelay(int seconds)
{
    // Applies to entries recorded from now on; with 0 they are final at once.
    if (seconds < 0 || seconds > kMaxPendingSeconds) return false;
    pendingSeconds_ = seconds;
    return true;
}

void PanelEvents::settle()
{
    const std::int64_t now = panelMs();
    auto it = pending_.begin();
    // The map is ordered by due time, so the loop can stop at the first entry not yet due.
    for (; it != pending_.end() && it->first <= now; ++it) {
        const Pending& p = it->second;
        if (serials_.at((p.linear - start_) / kEntrySize) != p.serial) continue;
        std::uint8_t& e0 = *slot(p.linear);
        // Only the low four bits are the status; the year bits above must survive.
        e0 = static_cast<std::uint8_t>((e0 & 0xF0) | kFinalStatus);
    }
    pending_.erase(pending_.begin(), it);
    writeClock();
}

// ----- notification -----

void PanelEvents::setNotifications(bool on)
{
    notify_ = on;
    if (!on) queued_.clear();
}

std::optional<LinkMessage> PanelEvents::takeNotification()
{
    if (queued_.empty()) return std::nullopt;
    LinkMessage m = std::move(queued_.front());
    queued_.pop_front();
    return m;
}

LinkMessage PanelEvents::notification(std::uint32_t linear)
{
    return notificationOf(linear, entry(linear));
}

LinkMessage PanelEvents::notificationOf(std::uint32_t linear, const EventEntry& e) const
{
    // The full year comes from the present clock, as the entry holds it only modulo 4.
    const QDate today = clock().date();
    const std::uint16_t word = segmentAddress(linear);
    LinkMessage m(kNotificationCode);
    m.append(segmentOf(linear));
    m.append(static_cast<std::uint8_t>(word & 0xFF));
    m.append(static_cast<std::uint8_t>(word >> 8));
    m.append(toBcd(today.year() / 100));
    m.append(toBcd(today.year() % 100));
    m.append(e);
    return m;
}

// ----- block answers -----

std::optional<LinkMessage> PanelEvents::blockAnswer(std::uint8_t bank, std::uint16_t address)
{
    if (!large_) return std::nullopt;
    const auto linear = ringBlock(bank, address);
    if (!linear) return std::nullopt;
    settle();
    // Bank and address go back as they were asked for, in whichever form they came.
    return blockAnswerMessage(bank, address, std::span<const std::uint8_t>(slot(*linear), kBlockBytes));
}

} // namespace tolvex
