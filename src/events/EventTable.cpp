/*
 * Maps the panel's event ring onto the table's slots and finds records in it again. The geometry
 * converts linear addresses to request blocks and back, while the table counts slots backwards
 * from the head address in slot 0. Searches rely on the read slots lying without gaps from slot 1,
 * since the first address of -1 ends them.
 */
#include "EventTable.h"

#include "PanelLayout.h"

#include <algorithm>

namespace tolvex {

namespace {
constexpr int kRestartCode = 621;
constexpr std::int32_t kSegmentSize = 0x8000;
constexpr int kBlocksPerSegment = 1024;
constexpr std::uint8_t kFirstSegment = 2;
} // namespace

EventGeometry EventGeometry::of(const PanelLayout& layout, bool largePanel)
{
    EventGeometry g;
    g.start = static_cast<std::int32_t>(layout.eventStart);
    g.end = static_cast<std::int32_t>(layout.eventEnd);
    g.top = static_cast<std::int32_t>(layout.eventTop);
    g.large = largePanel;
    return g;
}

EventGeometry::Block EventGeometry::blockOf(std::int32_t address) const
{
    Block b;
    int block = address / 32;
    if (large) {
        b.segment = kFirstSegment;
        // Addresses below 0x8000 stay in segment 2; address 0x8000 is block 1024, which becomes
        // segment 3, block 0.
        while (block >= kBlocksPerSegment) {
            block -= kBlocksPerSegment;
            ++b.segment;
        }
    }
    b.block = static_cast<std::uint16_t>(block);
    return b;
}

std::int32_t EventGeometry::addressOf(std::uint8_t segment, std::uint16_t block, int entry) const
{
    std::int32_t a = block * 32 + entry * 8;
    // Segments 0 and 2 both begin at linear address 0, so only later ones add an offset: segment
    // 3, block 0, entry 1 gives 0x8008.
    if (segment > kFirstSegment) a += (segment - kFirstSegment) * kSegmentSize;
    return a;
}

bool isMarker(const EventRecord& r)
{
    // An unread slot also has E0 = 0; the address test keeps it from passing as a marker.
    return r.address >= 0 && (r.entry[0] == 0 || r.isDiscontinuity());
}

bool isEmptyEvent(const EventRecord& r)
{
    return std::all_of(r.entry.begin(), r.entry.end(), [](std::uint8_t b) { return b == 0; });
}

bool isStatusFinal(const EventRecord& r)
{
    return (r.entry[0] & 0x03) != 0 && (r.entry[0] & 0x0C) != 0;
}

bool isRestartEntry(const EventRecord& r)
{
    return r.code() == kRestartCode;
}

EventRecord notContinuousMarker()
{
    EventRecord m;
    // Address 0 instead of -1 makes the marker count as a read slot.
    m.address = 0;
    m.year = {0xFF, 0xFF, 0xFF};
    return m;
}

EventTable::EventTable() : slots_(static_cast<std::size_t>(kSlots)) {}

void EventTable::clearAll()
{
    std::fill(slots_.begin(), slots_.end(), EventRecord{});
}

void EventTable::clearEvents()
{
    std::fill(slots_.begin() + 1, slots_.end(), EventRecord{});
}

int EventTable::indexOfAddress(std::int32_t a)
{
    const std::int32_t end = geometry_.end;
    std::int32_t& head = slots_[0].address;
    if (head == -1) head = a + 8;
    if (head > end - 8) head = geometry_.start;
    if (a == 0) return 0;
    if (a <= head) return (head - a) / 8;
    // The address lies before the wrap: go back from the head to the ring's start, then on from
    // its end. With start 1000, end 1800 and head 1080, address 1792 gives 10 + 1 = slot 11.
    return (head - geometry_.start) / 8 + (end - a) / 8;
}

int EventTable::unreadCount(std::int32_t prevAddress)
{
    // The lookup may set or wrap the head, so slot 0 can already count as read below.
    int n = prevAddress > 0 ? indexOfAddress(prevAddress) : geometry_.slotCount();
    n = std::min(n, kSlots - 1);
    if (n < 0) return 0;
    int count = 0;
    for (int i = 0; i <= n; ++i)
        if (slots_[static_cast<std::size_t>(i)].address == -1) ++count;
    return count;
}

int EventTable::findInTable(const EventRecord& r) const
{
    for (int i = 1; i < kSlots; ++i) {
        const EventRecord& s = slots_[static_cast<std::size_t>(i)];
        if (s.address == -1) return -1;
        // E0 is left out because it holds the monitoring statuses, which can differ when a pending
        // entry is read again.
        if (s.address == r.address && std::equal(s.entry.begin() + 1, s.entry.end(), r.entry.begin() + 1)) return i;
    }
    return -1;
}

EventTable::Index::Entry EventTable::Index::keyOf(const EventRecord& r, int slot)
{
    Entry e;
    e.addressAndHigh = static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.address)) << 32;
    for (std::size_t i = 1; i <= 4; ++i)
        e.addressAndHigh |= static_cast<std::uint64_t>(r.entry[i]) << (8 * (4 - i));
    for (std::size_t i = 5; i <= 7; ++i)
        e.low |= static_cast<std::uint32_t>(r.entry[i]) << (8 * (7 - i));
    e.slot = slot;
    return e;
}

EventTable::Index::Index(const EventTable& table)
{
    for (int i = 1; i < kSlots && table[i].address != -1; ++i)
        entries_.push_back(keyOf(table[i], i));
    std::sort(entries_.begin(), entries_.end());
}

int EventTable::Index::find(const EventRecord& r) const
{
    // The lowest slot of the key sorts first among its equals.
    const Entry key = keyOf(r, 0);
    // Slot 0 in the key sorts before every stored slot, so the search lands on the first of equal
    // records, as findInTable does.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key);
    if (it == entries_.end() || it->addressAndHigh != key.addressAndHigh || it->low != key.low) return -1;
    return it->slot;
}

} // namespace tolvex
