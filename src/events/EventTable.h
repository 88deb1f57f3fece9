#pragma once

#include "EventRecord.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvex {

struct PanelLayout;

// Where the panel keeps its event ring and how a linear event address is asked for: the small
// panels address it directly (segment 0); the 64 and 128 keep it in 32 KiB segments 2..7, the
// block number counted within the segment.
struct EventGeometry
{
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t top = 0;
    bool large = false;

    static EventGeometry of(const PanelLayout& layout, bool largePanel);

    int slotCount() const { return (end - start) / 8; }
    std::int32_t last() const { return end - 1; }

    struct Block
    {
        std::uint8_t segment = 0;
        std::uint16_t block = 0;
        friend bool operator==(const Block&, const Block&) = default;
    };
    Block blockOf(std::int32_t address) const;
    // The linear address of entry i (0..3) of an answered block.
    std::int32_t addressOf(std::uint8_t segment, std::uint16_t block, int entry) const;
    // The head block, which holds the write pointer and the year bytes (segment 0).
    Block headBlock() const { return {0, static_cast<std::uint16_t>(top / 32)}; }
    // The address word of a request: the block's first byte, bit 15 set outside segment 0.
    static std::uint16_t addressWord(Block b)
    {
        return static_cast<std::uint16_t>(b.block * 32u + (b.segment != 0 ? 0x8000u : 0u));
    }
};

// The special kinds of record.
// A marker: the start of the panel's memory (E0 = 0) or the archive's not-continuous marker.
bool isMarker(const EventRecord& r);
// A slot the panel never wrote.
bool isEmptyEvent(const EventRecord& r);
// Both monitoring statuses are final; a pending entry is read again by later passes.
bool isStatusFinal(const EventRecord& r);
// The panel's restart entry (code 621): at the ring's start it marks where its history begins.
bool isRestartEntry(const EventRecord& r);
// The archive's not-continuous marker.
EventRecord notContinuousMarker();

// The events read from the panel, newest first: slot 0 holds the head address (where the panel
// writes next), slot k the k-th newest event. Fixed size, so an address maps to its slot by
// arithmetic only.
class EventTable
{
public:
    static constexpr int kSlots = 50000;

    EventTable();

    void setGeometry(const EventGeometry& g) { geometry_ = g; }
    const EventGeometry& geometry() const { return geometry_; }

    EventRecord& operator[](int slot) { return slots_[static_cast<std::size_t>(slot)]; }
    const EventRecord& operator[](int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // Lays a record (read from the archive or the panel) into a slot; the record's spare byte is
    // not carried over.
    void place(int slot, const EventRecord& record)
    {
        EventRecord& s = slots_[static_cast<std::size_t>(slot)];
        s = record;
        s.zero = 0;
    }
    std::int32_t head() const { return slots_[0].address; }
    void setHead(std::int32_t address) { slots_[0].address = address; }

    // Every slot unread, the head unknown.
    void clearAll();
    // Slots 1.. unread; the head stays.
    void clearEvents();

    // The slot of a linear address. An unknown head becomes the slot after the address; a head
    // past the ring's end starts it over. May therefore change the head.
    int indexOfAddress(std::int32_t address);
    // Unread slots from 0 up to the archive's newest (or the whole ring without one).
    int unreadCount(std::int32_t prevAddress);
    // The first read slot from 1 with the address and E1..E7 of the record; -1 when none.
    int findInTable(const EventRecord& r) const;

    // findInTable for many records: the read slots indexed once by address and E1..E7. Saving
    // looks up one record per pending run of the archive, and an archive of years may hold
    // thousands of them; one scan of the table each would stall the program.
    class Index
    {
    public:
        explicit Index(const EventTable& table);
        // As findInTable of the table at the time the index was made.
        int find(const EventRecord& r) const;

    private:
        struct Entry
        {
            std::uint64_t addressAndHigh = 0; // the address, E1..E4
            std::uint32_t low = 0;            // E5..E7
            int slot = 0;
            auto operator<=>(const Entry&) const = default;
        };
        static Entry keyOf(const EventRecord& r, int slot);
        std::vector<Entry> entries_;
    };

private:
    std::vector<EventRecord> slots_;
    EventGeometry geometry_;
};

} // namespace tolvex
