#pragma once

#include "LinkMessage.h"

#include <QDateTime>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace tolvex {

class PanelMemory;
class TimerService;

// What one event says before the panel stamps it with its clock and monitoring status.
struct PanelEvent
{
    int eventClass = 0;      // 0..7
    int code = 0;            // 0..1023
    bool restore = false;    // the event ends a state
    int position = 0;        // E4 bits 7-3: the partition - 1, or a keypad or module position
    std::uint8_t source = 0; // E6: zone, user, module, output... by the code's source kind
    int area = 0;            // E7 bits 7-5: the area - 1
    std::uint8_t check = 0;  // E7 bits 4-0: the low five bits of the user's byte of userTableB/adminTable

    friend bool operator==(const PanelEvent&, const PanelEvent&) = default;
};

// One 8-byte entry as the panel stores it: E0 the year count modulo 4 (bits 7-6) and the two
// monitoring statuses (S2 bits 3-2, S1 bits 1-0); E1 class and day; E2 month and time bits
// 11-8; E3 time bits 7-0 (minutes since midnight); E4 position, restore flag, code bits 9-8;
// E5 code bits 7-0; E6 source; E7 area and check bits.
using EventEntry = std::array<std::uint8_t, 8>;

// The panel's event memory: a ring of 8-byte entries between the type's eventStart and eventEnd
// (900 slots on the 24 and 32, 6144 on the 64, 22528 on the 128), its write pointer (the head:
// where the next entry goes) and its clock.
//
// The 24 and 32 keep the ring in their configuration memory (0x6100-0x7D1F), so it is part of
// the PanelMemory image and any block read of bank 0 sees it. The 64 and 128 keep it in 32 KiB
// segments 2..7 of their own: segment s holds linear addresses (s - 2) * 0x8000 onwards, read
// with the bank-relative address (bit 15 set) and the segment as bank; the lower half of
// segment 2 is the configuration's bank 2, so their ring starts at 0x4000.
//
// The head block (bank 0, the block holding eventTop) carries, from eventTop on: the head's
// segment (0 on the small panels), its segment-relative address low and high byte, then the
// clock from eventClock: seconds, minutes, hours, the day with the year count modulo 4 in bits
// 7-6, the month, the century and the year within it, all in BCD.
//
// Monitoring status: a new entry is pending - S1 = 0, waiting for the monitoring station - and
// becomes final (S1 = 1, "+") once the panel clock has gone `pendingDelay` seconds past the
// moment it was written. S2 = 3 (no second station) from the start: an entry whose E0 were all
// zero would read as never written in the years whose count modulo 4 is 0.
//
// The panel clock is the timer service's wall clock plus an offset that setting the clock and
// generated history move; without a timer service it starts at 2026-01-05 09:05 and moves only
// with them.
class PanelEvents
{
public:
    static constexpr std::uint32_t kEntrySize = 8;
    static constexpr std::uint32_t kBlockBytes = 32;
    static constexpr std::uint32_t kSegmentSize = 0x8000;
    static constexpr std::uint8_t kFirstSegment = 2;
    static constexpr int kRestartCode = 621;
    static constexpr int kRestartClass = 5;
    static constexpr std::uint8_t kPendingStatus = 0x0C;
    static constexpr std::uint8_t kFinalStatus = 0x0D;
    static constexpr int kDefaultPendingSeconds = 30;
    static constexpr int kMaxPendingSeconds = 3600;
    static constexpr std::uint8_t kNotificationCode = 26;
    // Offsets within the head block.
    static constexpr std::size_t kHeadSegmentAt = 13;
    static constexpr std::size_t kYearCountAt = 19;
    static constexpr std::size_t kCenturyAt = 21;
    static constexpr std::size_t kYearAt = 22;

    PanelEvents(PanelMemory& memory, const TimerService* timers);

    // ----- geometry -----
    std::uint32_t start() const { return start_; }
    std::uint32_t end() const { return end_; }
    int slotCount() const { return int((end_ - start_) / kEntrySize); }
    bool largePanel() const { return large_; }
    // Where the block holding a linear address is asked for: the segment (bank), the block
    // number within it and the address word of the request (bit 15 set on the large panels).
    struct BlockPlace
    {
        std::uint8_t segment = 0;
        std::uint16_t block = 0;
        std::uint16_t addressWord = 0;
        friend bool operator==(const BlockPlace&, const BlockPlace&) = default;
    };
    BlockPlace placeOf(std::uint32_t linear) const;
    // The linear address of the ring block that a bank and address name, or nothing when they
    // name no ring block (configuration memory, outside the ring, not a block start).
    std::optional<std::uint32_t> ringBlock(std::uint8_t bank, std::uint16_t address) const;
    // The image address of the head block (bank 0, the block holding eventTop).
    std::uint32_t headBlockAddress() const;

    // ----- contents -----
    std::uint32_t head() const { return head_; }
    // The newest entry's address: the slot before the head.
    std::uint32_t newest() const;
    // Whether the head has passed eventEnd since the memory was last cleared.
    bool wrapped() const { return wrapped_; }
    // The entry at a linear address as a read would answer it now; zero outside the ring.
    EventEntry entry(std::uint32_t linear);
    // Writes the event at the head with the panel clock, pending; returns its address.
    std::uint32_t record(const PanelEvent& event);
    // A cleared memory: every entry zero, then a restart entry (code 621) at eventStart.
    void clear();

    // ----- clock -----
    QDateTime clock() const;
    // Sets the panel clock; entries still pending keep the time they have left.
    void setClock(const QDateTime& clock);
    // Moves the panel clock on (negative: back) without touching anything else.
    void advanceClock(std::int64_t ms);

    // ----- monitoring status -----
    // Seconds (0..3600) an entry written from now on stays pending; 0: final at once.
    bool setPendingDelay(int seconds);
    int pendingDelay() const { return pendingSeconds_; }
    // Makes final what has waited long enough and puts the clock into the head block; done
    // before every read of the panel's memory.
    void settle();

    // ----- new-event notification -----
    // Message 26 with 13 body bytes after each new entry: the entry's segment and its
    // segment-relative address (low, high byte), the century and the year in BCD, the 8 bytes.
    void setNotifications(bool on);
    bool notifications() const { return notify_; }
    std::optional<LinkMessage> takeNotification();
    void discardNotifications() { queued_.clear(); }
    LinkMessage notification(std::uint32_t linear);

    // The answer to a block read of the large panels' ring (blockAnswerMessage); nothing for
    // any other request, the small panels' ring included (the image answers it).
    std::optional<LinkMessage> blockAnswer(std::uint8_t bank, std::uint16_t address);

    // The bytes of an event written at `when` with the status bits.
    static EventEntry encode(const PanelEvent& event, const QDateTime& when, std::uint8_t status);

private:
    std::uint8_t* slot(std::uint32_t linear);
    bool inRing(std::uint32_t linear) const;
    // Segment-relative address and segment of a linear address, as the pointer and the
    // notification carry them.
    std::uint16_t segmentAddress(std::uint32_t linear) const;
    std::uint8_t segmentOf(std::uint32_t linear) const;
    std::int64_t panelMs() const;
    LinkMessage notificationOf(std::uint32_t linear, const EventEntry& entry) const;
    void writeHead();
    void writeClock();

    PanelMemory& memory_;
    const TimerService* timers_;
    bool large_;
    std::uint32_t start_;
    std::uint32_t end_;
    std::uint32_t top_;
    std::uint32_t clockAt_;
    // The large panels' ring, from eventStart; the small panels' lies in the image.
    std::vector<std::uint8_t> ring_;
    std::uint32_t head_;
    bool wrapped_ = false;
    std::int64_t offsetMs_ = 0;
    int pendingSeconds_ = kDefaultPendingSeconds;
    // Pending entries by the panel time (ms) they become final; an entry overwritten in the
    // meantime is known by its slot's write count.
    struct Pending
    {
        std::uint32_t linear;
        std::uint32_t serial;
    };
    std::multimap<std::int64_t, Pending> pending_;
    std::vector<std::uint32_t> serials_;
    bool notify_ = true;
    std::deque<LinkMessage> queued_;
};

} // namespace tolvex
