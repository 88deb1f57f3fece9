#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace tolvex {

// One slot of the event table and one record of the event archive "Std.nev": the same 16 bytes in
// memory and in the file. The eight entry bytes are the panel's own event entry E0..E7; the three
// year bytes are the panel's year information when the entry was read, because the entry itself
// only carries the year modulo 4.
struct EventRecord
{
    // Linear event address; -1 = the slot has not been read.
    std::int32_t address = -1;
    // E0..E7 exactly as read from the panel.
    std::array<std::uint8_t, 8> entry{};
    // Y0 (the panel's two-bit year marker), Y1 (century), Y2 (year within the century), binary.
    std::array<std::uint8_t, 3> year{};
    std::uint8_t zero = 0;

    // The fields of the entry. E0 bits 7-6 year marker, 3-2 and 1-0 the two monitoring statuses;
    // E1 bits 7-5 class, 4-0 day; E2 bits 7-4 month, 3-0 and E3 the minutes since midnight; E4 bits
    // 7-3 partition - 1, bit 2 restore, bits 1-0 and E5 the code; E6 the source number; E7 bits 7-5
    // area - 1, bits 4-0 the check value of a user's name.
    int yearMarker() const { return entry[0] >> 6; }
    int status1() const { return entry[0] & 0x03; }
    int status2() const { return (entry[0] >> 2) & 0x03; }
    int eventClass() const { return entry[1] >> 5; }
    int day() const { return entry[1] & 0x1F; }
    int month() const { return entry[2] >> 4; }
    int minutes() const { return ((entry[2] & 0x0F) << 8) | entry[3]; }
    int code() const { return entry[5] | ((entry[4] & 0x03) << 8); }
    bool restore() const { return (entry[4] & 0x04) != 0; }
    int partition() const { return (entry[4] >> 3) + 1; }
    int source() const { return entry[6]; }
    int area() const { return (entry[7] >> 5) + 1; }
    int userCheck() const { return entry[7] & 0x1F; }

    // The run of events read before this one does not join it (the archive's marker).
    bool isDiscontinuity() const { return year[0] == 0xFF && year[1] == 0xFF && year[2] == 0xFF; }
    // The panel never wrote this slot: the start of its event memory.
    bool isStartOfMemory() const { return entry[0] == 0; }

    // The event's full year: the reading's year, less the years that passed between the entry's
    // marker and the reading's marker (the marker counts years modulo 4). 0 when that would go
    // below year 0.
    int fullYear() const
    {
        const int readingMarker = year[0] & 0x03;
        int yearsBack = readingMarker - yearMarker();
        if (yearsBack < 0) yearsBack = 4 - yearMarker() + readingMarker;
        const int readingYear = year[1] * 100 + year[2];
        return yearsBack > readingYear ? 0 : readingYear - yearsBack;
    }
};

static_assert(sizeof(EventRecord) == 16, "an event record is written and read as 16 bytes");
static_assert(std::is_trivially_copyable_v<EventRecord>);

} // namespace tolvex
