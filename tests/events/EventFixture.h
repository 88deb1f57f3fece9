#pragma once

#include "EventFormat.h"
#include "EventRecord.h"
#include "EventTextLibrary.h"
#include "SystemModel.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tolvex::testing_events {

// An event by its fields; the defaults are an ordinary event of 15 June 2024, 10:00, partition 1,
// area 1, both monitoring statuses final.
struct EventFields
{
    int eventClass = 0;
    int code = 1;
    bool restore = false;
    int partition = 1;
    int source = 0;
    int area = 1;
    int check = 0;
    int day = 15;
    int month = 6;
    int minutes = 600;
    int status1 = 3;
    int status2 = 3;
    int yearMarker = 0;
    std::array<std::uint8_t, 3> year = {0, 20, 24};
};

inline EventRecord makeEvent(const EventFields& s)
{
    EventRecord r;
    r.address = 0x4000;
    r.entry[0] = static_cast<std::uint8_t>((s.yearMarker << 6) | (s.status2 << 2) | s.status1);
    r.entry[1] = static_cast<std::uint8_t>((s.eventClass << 5) | s.day);
    r.entry[2] = static_cast<std::uint8_t>((s.month << 4) | (s.minutes >> 8));
    r.entry[3] = static_cast<std::uint8_t>(s.minutes & 0xFF);
    r.entry[4] = static_cast<std::uint8_t>(((s.partition - 1) << 3) | (s.restore ? 4 : 0) | (s.code >> 8));
    r.entry[5] = static_cast<std::uint8_t>(s.code & 0xFF);
    r.entry[6] = static_cast<std::uint8_t>(s.source);
    r.entry[7] = static_cast<std::uint8_t>(((s.area - 1) << 5) | s.check);
    r.year = s.year;
    return r;
}

// A stand-in for the event-text library whose answers a test can predict: every code below 1000
// is "Opis" with the code itself as its source kind when that is a kind (0 otherwise), so a test
// picks the kind by the code. Codes from 1000 are unknown, and so is the end of code 411.
template <bool Restore> void predictableText(std::uint16_t code, std::int16_t* kind, unsigned char* buffer)
{
    const bool unknown = code >= 1000 || (Restore && code == 411);
    const char* text = unknown ? "????" : "Opis";
    buffer[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(buffer + 1, text, std::strlen(text));
    if (!unknown && EventTextLibrary::knownKind(code)) *kind = static_cast<std::int16_t>(code);
}

inline EventTextLibrary predictableLibrary()
{
    EventTextLibrary::Exports exports{};
    for (std::size_t i = 0; i < 7; ++i) {
        exports[i] = &predictableText<false>;
        exports[i + 7] = &predictableText<true>;
    }
    return EventTextLibrary::fromExports(exports);
}

// A model of the given panel type with the names the tests look for. Names are stored the way the
// panel keeps them, 16 bytes in code page 1250, so trailing blanks stay where a test puts them.
class EventModel
{
public:
    explicit EventModel(PanelType type) { model.selectPanelType(type); }

    void name(std::uint32_t table, int number, const QString& text)
    {
        model.writeText(table + static_cast<std::uint32_t>(number - 1) * SystemModel::kNameWidth,
                        SystemModel::kNameWidth, text);
    }
    void partitionName(int partition, const QString& text)
    {
        model.writeText(model.layout().partitionTable + static_cast<std::uint32_t>(partition - 1) * 32 + 16,
                        SystemModel::kNameWidth, text);
    }
    void byte(std::uint32_t address, std::uint8_t value) { model.image()[address] = value; }

    SystemModel model;
};

} // namespace tolvex::testing_events
