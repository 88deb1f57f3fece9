#pragma once

#include "FontRecord.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvex {

// The 32-bit tag every map shape carries and stores. Bits 16-31 hold the partition number of a
// partition shape, the zone number of a zone shape, the 1-based position of the target map in
// the list of maps of a link shape; the low word holds the flags below.
namespace mapTag {
inline constexpr std::uint32_t kShowName = 0x1;         // partition / target map name shown
inline constexpr std::uint32_t kShowDescription = 0x2;  // the shape's own description shown
inline constexpr std::uint32_t kShowNumber = 0x4;       // zone: its number shown
inline constexpr std::uint32_t kFormMask = 0x18;        // zone: 0 circle, 1 ellipse, 2 square, 3 rectangle
inline constexpr int kFormShift = 3;
inline constexpr std::uint32_t kRounded = 0x20;         // zone: rounded corners
inline constexpr std::uint32_t kVisibilityMask = 0xC0;  // zone: 0 always, 2 alarms only, 1/3 violations and alarms
inline constexpr int kVisibilityShift = 6;
inline constexpr std::uint32_t kZone = 0x100;
inline constexpr std::uint32_t kNoText = 0x200;         // zone: never any text
inline constexpr std::uint32_t kTriangleUp = 0x400;
inline constexpr std::uint32_t kTriangleDown = 0x800;
inline constexpr std::uint32_t kFilled = 0x2000;        // link: filled
inline constexpr std::uint32_t kOutline = 0x4000;       // link: outline drawn
inline constexpr std::uint32_t kLink = 0x8000;
// Low words of new zone shapes: a rounded square with its number, always visible; the automatic
// map's rounded rectangle.
inline constexpr std::uint32_t kNewZoneLow = 0x134;
inline constexpr std::uint32_t kAutomaticZoneLow = 0x13C;

inline constexpr int numberOf(std::uint32_t tag) { return static_cast<int>(tag >> 16); }
inline constexpr std::uint32_t withNumber(std::uint32_t tag, int number)
{
    return (tag & 0xFFFFu) | (static_cast<std::uint32_t>(number) << 16);
}
} // namespace mapTag

inline constexpr int kMaxMaps = 127;
inline constexpr int kMaxPolygonVertices = 512;

// A partition drawn as a polygon; vertices are relative to its top-left corner.
struct PartitionShape
{
    int top = 0;  // 0..65535
    int left = 0; // 0..65535
    std::uint32_t tag = 0;
    int textOffsetX = 10;
    int textOffsetY = 10;
    bool textCentred = false;
    QString description;
    FontRecord font;
    std::vector<QPoint> vertices; // at most kMaxPolygonVertices

    int partition() const { return mapTag::numberOf(tag); }
    bool operator==(const PartitionShape&) const = default;
};

// A zone drawn as a small shape whose form comes from its tag.
struct ZoneShape
{
    int zone = 0; // 1..255 in the file; shown only up to the panel's zone count
    int top = 0;
    int left = 0;
    int width = 20;
    int height = 20;
    std::uint32_t tag = mapTag::kNewZoneLow;
    QString text; // the zone's name as last shown (the hint)

    bool operator==(const ZoneShape&) const = default;
};

// A button that opens another map.
struct LinkShape
{
    int top = 0;
    int left = 0;
    std::uint32_t tag = mapTag::kLink;
    QString hint; // the target map's name as last shown
    int textOffsetX = 10;
    int textOffsetY = 10;
    bool textCentred = true;
    QString description;
    FontRecord font;
    int width = 120;
    int height = 60;
    std::uint32_t colour = 0x00C0C0C0; // 0x00BBGGRR

    int targetPosition() const { return mapTag::numberOf(tag); }
    bool operator==(const LinkShape&) const = default;
};

// The 20 colours of a map, 0x00BBGGRR, in the order of the colours dialog and of their stored
// value names.
enum class MapColour
{
    PartitionOff,       // "cl_Off"
    PartitionArmed,     // "cl_Czu"
    PartitionExit,      // "cl_Wy"
    PartitionEntry,     // "cl_We"
    PartitionAlarm,     // "cl_Al"
    PartitionAlarmMemory, // "cl_PamAl"
    PartitionFire,      // "cl_Fire"
    PartitionFireMemory, // "cl_PamFire"
    Background,         // "cl_Tlo"
    Frame,              // "cl_Frame"
    ZoneQuiet,          // "cl_WeOK"
    ZoneViolated,       // "cl_WeNar"
    ZoneTamperViolated, // "cl_WeSab"
    ZoneAlarm,          // "cl_WeAl"
    ZoneTamperAlarm,    // "cl_WeAlSab"
    ZoneBypassed,       // "cl_WeBlok"
    ZoneAlarmMemory,    // "cl_WePamAl"
    ZoneTamperMemory,   // "cl_WePamSab"
    ZoneTroubleNoViolation, // "cl_WeAwBN"
    ZoneTroubleLongViolation, // "cl_WeAwDN"
};
inline constexpr int kMapColourCount = 20;

struct MapColours
{
    std::array<std::uint32_t, kMapColourCount> values = defaults();

    std::uint32_t operator[](MapColour c) const { return values[static_cast<std::size_t>(c)]; }
    std::uint32_t& operator[](MapColour c) { return values[static_cast<std::size_t>(c)]; }
    bool operator==(const MapColours&) const = default;

    // silver, lime, green, yellow, red, red, fuchsia, purple, white (the window colour),
    // fuchsia, silver, lime, fuchsia, red, fuchsia, orange 0x004080FF, red, fuchsia, yellow,
    // yellow.
    static constexpr std::array<std::uint32_t, kMapColourCount> defaults()
    {
        return {0x00C0C0C0, 0x0000FF00, 0x00008000, 0x0000FFFF, 0x000000FF, 0x000000FF,
                0x00FF00FF, 0x00800080, 0x00FFFFFF, 0x00FF00FF, 0x00C0C0C0, 0x0000FF00,
                0x00FF00FF, 0x000000FF, 0x00FF00FF, 0x004080FF, 0x000000FF, 0x00FF00FF,
                0x0000FFFF, 0x0000FFFF};
    }
};

// The edit-mode highlight colour; never stored.
inline constexpr std::uint32_t kMapHighlightColour = 0x00FF00FF;

// One map: what its files and settings hold. The list of maps (numbers, names, shown at open,
// priority order) lives in the system data file.
struct MapDocument
{
    int number = 0; // 1..127
    QString name;
    bool shownAtOpen = false;
    QImage picture; // null: no background
    bool pictureTransparent = true;
    // Set by loading: the picture files stay as they are when the map is stored, whatever became
    // of the picture in memory. A file that did not decode, or could not be read at that moment,
    // is still the operator's plan and is tried again at the next loading. Choosing another
    // picture (or none) clears it, and only then are the picture files replaced or deleted.
    bool keepPictureFiles = false;
    std::vector<PartitionShape> partitions; // drawing order, first = bottom
    std::vector<ZoneShape> zones;
    std::vector<LinkShape> links;
    MapColours colours;
};

} // namespace tolvex
