// The map window's rules without a window: live state to colours, the shapes' geometry and hit
// testing, the hints and which commands the menu offers.
#include "MapData.h"
#include "MapGeometry.h"
#include "MapHints.h"
#include "MapMenuRules.h"
#include "MapStateStyle.h"
#include "StateTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace tolvex {
namespace {

// Each enumerator is a bit position, not a mask: a flag with value 3 sets 1 << 3 = 8. No flags
// give 0. The cast back is needed because the shift and the OR work on wider integers.
template <typename Flag> std::uint16_t flagsOf(const std::vector<Flag>& flags)
{
    std::uint16_t bits = 0;
    for (const Flag f : flags)
        bits = static_cast<std::uint16_t>(bits | (1u << static_cast<unsigned>(f)));
    return bits;
}

// Lets a test write flagsOf({F::Armed}), since the flag type of a vector cannot be deduced from a
// bare list in braces. The vector is built explicitly so that the call reaches the overload above;
// passing the list on unchanged would call this function again without end. An empty list leaves
// nothing to deduce from, so tests pass a plain 0 for no flags.
template <typename Flag> std::uint16_t flagsOf(std::initializer_list<Flag> flags)
{
    return flagsOf(std::vector<Flag>(flags));
}

// Every colour different, so a wrong colour cannot pass by coincidence with a default.
MapColours distinctColours()
{
    MapColours colours;
    for (int i = 0; i < kMapColourCount; ++i)
        colours.values[static_cast<std::size_t>(i)] = 0x00100000u + static_cast<std::uint32_t>(i);
    return colours;
}

// --- partitions --------------------------------------------------------------------------------

TEST(PartitionLookTest, StatesGiveTheirColourAndFill)
{
    using F = PartitionFlag;
    const MapColours c = distinctColours();
    struct Case
    {
        std::vector<F> flags;
        MapColour colour;
        FillPattern pattern;
    };
    // Cases with several flags show which one wins: a fire alarm beats a burglary alarm, which
    // beats entry time, which beats being armed; alarm memory and exit time beat being armed too.
    // The fill is chosen separately. Current alarms and entry time are solid; otherwise armed or
    // arming gives the cross hatch and the rest the diagonal one. Fire memory on its own is
    // therefore diagonal, while burglary memory in an armed partition is crossed.
    const std::vector<Case> cases = {
        {{}, MapColour::PartitionOff, FillPattern::DiagonalHatch},
        {{F::FireAlarm, F::BurglaryAlarm, F::Armed}, MapColour::PartitionFire, FillPattern::Solid},
        {{F::BurglaryAlarm, F::EntryTime}, MapColour::PartitionAlarm, FillPattern::Solid},
        {{F::EntryTime, F::Armed}, MapColour::PartitionEntry, FillPattern::Solid},
        {{F::FireAlarmMemory, F::BurglaryAlarmMemory},
         MapColour::PartitionFireMemory,
         FillPattern::DiagonalHatch},
        {{F::BurglaryAlarmMemory, F::Armed}, MapColour::PartitionAlarmMemory, FillPattern::CrossHatch},
        {{F::Arming, F::ExitTime}, MapColour::PartitionExit, FillPattern::CrossHatch},
        {{F::ExitTime}, MapColour::PartitionExit, FillPattern::DiagonalHatch},
        {{F::ExitTime, F::Armed}, MapColour::PartitionExit, FillPattern::CrossHatch},
        {{F::Armed}, MapColour::PartitionArmed, FillPattern::CrossHatch},
        // Armed without the interior: still the armed colour, but the not-fully-armed hatch.
        {{F::Armed, F::ArmedSecondMode}, MapColour::PartitionArmed, FillPattern::DiagonalHatch},
        {{F::Armed, F::ArmedThirdMode}, MapColour::PartitionArmed, FillPattern::DiagonalHatch},
        // A guard round while armed shows the quiet colour, still cross-hatched.
        {{F::Armed, F::GuardRound}, MapColour::PartitionOff, FillPattern::CrossHatch},
        {{F::GuardRound, F::BlockedForTime}, MapColour::PartitionOff, FillPattern::DiagonalHatch},
    };
    for (const Case& k : cases) {
        const PartitionLook look = partitionLook(flagsOf(k.flags), c);
        // The case number comes from the address of k, which works only because k is a reference
        // into the vector; a copy would have an unrelated address.
        EXPECT_EQ(look.colour, c[k.colour]) << "case " << (&k - cases.data());
        EXPECT_EQ(look.pattern, k.pattern) << "case " << (&k - cases.data());
    }
}

// --- zones -------------------------------------------------------------------------------------

TEST(ZoneLookTest, SteadyStatesKeepTheirColourAndBlinkingOnesAlternateWithTheQuietColour)
{
    using F = ZoneFlag;
    const MapColours c = distinctColours();
    const std::uint32_t quiet = c[MapColour::ZoneQuiet];
    struct Case
    {
        std::vector<F> flags;
        MapColour colour;
        bool blinks;
        bool solid;
    };
    // Again the winner decides: a bypass beats an alarm, a current alarm beats its memory, and
    // memory, tamper and long-violation trouble beat a plain violation. In this table the states
    // that blink are also the ones that are not solid.
    const std::vector<Case> cases = {
        {{}, MapColour::ZoneQuiet, false, true},
        {{F::Violated}, MapColour::ZoneViolated, false, true},
        {{F::TamperViolated, F::Violated}, MapColour::ZoneTamperViolated, false, true},
        {{F::AlarmMemory, F::Violated}, MapColour::ZoneAlarmMemory, false, true},
        {{F::TamperAlarmMemory}, MapColour::ZoneTamperMemory, false, true},
        {{F::Alarm, F::AlarmMemory}, MapColour::ZoneAlarm, true, false},
        {{F::TamperAlarm, F::AlarmMemory}, MapColour::ZoneTamperAlarm, true, false},
        {{F::TroubleNoViolation}, MapColour::ZoneTroubleNoViolation, true, false},
        {{F::TroubleLongViolation, F::Violated}, MapColour::ZoneTroubleLongViolation, true, false},
        {{F::Bypassed, F::Alarm}, MapColour::ZoneBypassed, true, false},
    };
    for (const Case& k : cases) {
        const std::uint16_t flags = flagsOf(k.flags);
        // Plays three ticks by feeding each result back in as the current colour. That colour is
        // the only memory the blinking has: an alarm goes quiet, alarm, quiet, alarm, while a
        // steady state gives its own colour each time.
        const ZoneStateLook first = zoneStateLook(flags, quiet, 0, c);
        const ZoneStateLook second = zoneStateLook(flags, first.colour, 0, c);
        const ZoneStateLook third = zoneStateLook(flags, second.colour, 0, c);
        const auto i = &k - cases.data();
        EXPECT_EQ(first.colour, c[k.colour]) << "case " << i;
        EXPECT_EQ(second.colour, k.blinks ? quiet : c[k.colour]) << "case " << i;
        EXPECT_EQ(third.colour, c[k.colour]) << "case " << i;
        EXPECT_EQ(first.solid, k.solid) << "case " << i;
        EXPECT_FALSE(first.struckOut) << "case " << i;
    }
}

TEST(ZoneLookTest, AnAlarmStartingFromAnotherColourPassesThroughTheQuietColourFirst)
{
    const MapColours c = distinctColours();
    const auto alarm = flagsOf({ZoneFlag::Alarm});
    // An alarm takes its colour only when the current one is the quiet colour; anything else turns
    // quiet first. A zone that was violated therefore shows the alarm one tick later.
    EXPECT_EQ(zoneStateLook(alarm, c[MapColour::ZoneViolated], 0, c).colour, c[MapColour::ZoneQuiet]);
    // A bypass blinks by its own colour: anything else turns into it.
    const auto bypassed = flagsOf({ZoneFlag::Bypassed});
    EXPECT_EQ(zoneStateLook(bypassed, c[MapColour::ZoneViolated], 0, c).colour, c[MapColour::ZoneBypassed]);
    // From its own colour a bypass turns quiet, which completes the blink.
    EXPECT_EQ(zoneStateLook(bypassed, c[MapColour::ZoneBypassed], 0, c).colour, c[MapColour::ZoneQuiet]);
}

TEST(ZoneLookTest, AnyLockOutStrikesTheTextOut)
{
    using F = ZoneFlag;
    const MapColours c = distinctColours();
    for (const F f : {F::LongViolationTroublesLockedOut, F::TampersLockedOut, F::AlarmsLockedOut,
                      F::ViolationsLockedOut}) {
        // Each lock-out is tried alone, so one left out of the rule cannot hide behind another.
        const ZoneStateLook look = zoneStateLook(flagsOf({f}), c[MapColour::ZoneQuiet], 0, c);
        EXPECT_TRUE(look.struckOut);
        // A lock-out marks the text only and does not choose a colour, so the zone stays quiet.
        EXPECT_EQ(look.colour, c[MapColour::ZoneQuiet]);
    }
}

TEST(ZoneLookTest, VisibilityFollowsTheTagChoice)
{
    using F = ZoneFlag;
    const MapColours c = distinctColours();
    const std::uint32_t quiet = c[MapColour::ZoneQuiet];
    // Places the visibility choice in its bits of a zone tag and leaves the other options unset.
    const auto tagOf = [](std::uint32_t visibility) {
        return mapTag::kZone | (visibility << mapTag::kVisibilityShift);
    };
    struct Case
    {
        std::uint32_t visibility;
        std::vector<F> flags;
        std::uint32_t current;
        bool visible;
    };
    // Choice 2 goes by the flags, so a blinking alarm stays on view during its quiet tick. Choices
    // 1 and 3 go by the colour that results from the tick: an alarm is shown when quiet turns into
    // the alarm colour and hidden when it turns back, so the whole zone flashes.
    const std::vector<Case> cases = {
        {0, {}, quiet, true},
        // "Tylko alarmy": hidden while merely violated, shown when bypassed or in alarm.
        {2, {}, quiet, false},
        {2, {F::Violated}, quiet, false},
        {2, {F::TamperViolated}, quiet, false},
        {2, {F::Bypassed}, quiet, true},
        {2, {F::Alarm}, quiet, true},
        // ...even on the tick the alarm blinks into the quiet colour.
        {2, {F::Alarm}, c[MapColour::ZoneAlarm], true},
        {2, {F::AlarmMemory}, quiet, true},
        {2, {F::TamperAlarm}, quiet, true},
        {2, {F::TamperAlarmMemory}, quiet, true},
        {2, {F::TroubleNoViolation}, quiet, true},
        {2, {F::TroubleLongViolation}, quiet, true},
        // "Naruszenia i alarmy" (3, and the unused 1): shown while the colour is not the quiet one.
        {3, {}, quiet, false},
        {3, {F::Violated}, quiet, true},
        {1, {F::Violated}, quiet, true},
        {3, {F::Alarm}, quiet, true},
        {3, {F::Alarm}, c[MapColour::ZoneAlarm], false},
    };
    for (const Case& k : cases) {
        // The second argument is the colour before this tick, not the one being asked for, so for
        // blinking states it decides the outcome.
        const ZoneStateLook look = zoneStateLook(flagsOf(k.flags), k.current, tagOf(k.visibility), c);
        EXPECT_EQ(look.visible, k.visible) << "case " << (&k - cases.data());
    }
}

// --- geometry ----------------------------------------------------------------------------------

TEST(ShapeGeometryTest, DrawingBoxIsInsetByHalfThePenAndSquareFormsAreCentred)
{
    // The inset is pen / 2 in whole pixels and comes off both sides: pen 4 gives 2 and 40 - 4 =
    // 36. Odd pens round down, so pen 1 has no inset and pen 3 has 1, leaving 38.
    EXPECT_EQ(shapeDrawingBox(ShapeKind::Rectangle, QSize(40, 20), 4), QRect(2, 2, 36, 16));
    EXPECT_EQ(shapeDrawingBox(ShapeKind::Ellipse, QSize(40, 20), 1), QRect(0, 0, 40, 20));
    EXPECT_EQ(shapeDrawingBox(ShapeKind::Rectangle, QSize(40, 20), 3), QRect(1, 1, 38, 18));
    // The side is the shorter one less the insets, 20 - 2 = 18, and the spare width is split: (40
    // - 18) / 2 = 11.
    EXPECT_EQ(shapeDrawingBox(ShapeKind::Square, QSize(40, 20), 2), QRect(11, 1, 18, 18));
    // With no pen the side is 20, and the spare height is split: (50 - 20) / 2 = 15.
    EXPECT_EQ(shapeDrawingBox(ShapeKind::Circle, QSize(20, 50), 0), QRect(0, 15, 20, 20));
    EXPECT_EQ(shapeDrawingBox(ShapeKind::RoundSquare, QSize(30, 30), 2), QRect(1, 1, 28, 28));
    // 5 matches a quarter of the shorter side, 21 / 4 rounded down.
    EXPECT_EQ(shapeCornerRadius(QRect(0, 0, 40, 21)), 5);

    const auto up = trianglePoints(ShapeKind::TriA, QRect(0, 0, 20, 10));
    EXPECT_EQ(up[0], QPoint(10, 0));
    // The base lies at y + height. QRect::bottom() would give 9 here, because it names the last
    // pixel inside the rectangle.
    EXPECT_EQ(up[1].y(), 10);
    EXPECT_EQ(up[2].y(), 10);
    const auto down = trianglePoints(ShapeKind::TriV, QRect(0, 0, 20, 10));
    // For the point down, the two upper corners come first and the tip last, whereas the point up
    // starts with its tip.
    EXPECT_EQ(down[0].y(), 0);
    EXPECT_EQ(down[1].y(), 0);
    EXPECT_EQ(down[2], QPoint(10, 10));
}

TEST(ShapeGeometryTest, TextCentring)
{
    struct Case
    {
        ShapeKind kind;
        QSize control;
        QSize text;
        QPoint offset;
    };
    // Plain shapes halve the spare room and round down: (100 - 40) / 2 = 30 and (50 - 13) / 2 =
    // 18. Triangles do this across only; down, the spare 40 - 13 = 27 gives 20 for the point up
    // and 7 for the point down. Text exactly as high or as wide as the control already counts as
    // too large.
    const std::vector<Case> cases = {
        {ShapeKind::Rectangle, {100, 50}, {40, 13}, {30, 18}},
        {ShapeKind::Polygon, {101, 51}, {40, 14}, {30, 18}},
        // Triangles: two thirds down plus 2 for the point up, a third less 2 for the point down.
        {ShapeKind::TriA, {60, 40}, {20, 13}, {20, 27 / 3 * 2 + 2}},
        {ShapeKind::TriV, {60, 40}, {20, 13}, {20, 27 / 3 - 2}},
        // Too high or too wide: both offsets 1.
        {ShapeKind::Rectangle, {100, 13}, {40, 13}, {1, 1}},
        {ShapeKind::TriA, {40, 60}, {40, 13}, {1, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(centredTextOffset(k.kind, k.control, k.text), k.offset) << "case " << (&k - cases.data());
}

TEST(ShapeGeometryTest, ZoneLookFromTheTag)
{
    struct Case
    {
        std::uint32_t tag;
        QSize size;
        ShapeKind kind;
        QSize shown;
        bool number;
    };
    // Form codes 0 to 3 are shifted here into Circle, Ellipse, Square and Rectangle. Shifts bind
    // tighter than |, so the mixed expressions below need no brackets.
    const std::uint32_t form = mapTag::kFormShift;
    // Circle, square and round square shrink to the shorter side, as 30 x 20 becomes 20 x 20 and
    // 12 x 30 becomes 12 x 12. The other forms fill the control.
    const std::vector<Case> cases = {
        {mapTag::kNewZoneLow, {30, 20}, ShapeKind::RoundSquare, {20, 20}, true},
        {mapTag::kAutomaticZoneLow, {21, 16}, ShapeKind::RoundRect, {21, 16}, true},
        {0u << form, {12, 30}, ShapeKind::Circle, {12, 12}, false},
        {1u << form | mapTag::kShowNumber, {12, 30}, ShapeKind::Ellipse, {12, 30}, true},
        {2u << form, {25, 40}, ShapeKind::Square, {25, 25}, false},
        {3u << form, {25, 40}, ShapeKind::Rectangle, {25, 40}, false},
        // Triangle bits win over the form bits and keep the size.
        {mapTag::kTriangleUp | 2u << form, {25, 40}, ShapeKind::TriA, {25, 40}, false},
        {mapTag::kTriangleDown | mapTag::kShowNumber, {25, 40}, ShapeKind::TriV, {25, 40}, true},
        // "never any text" overrides the number.
        {mapTag::kNewZoneLow | mapTag::kNoText, {20, 20}, ShapeKind::RoundSquare, {20, 20}, false},
    };
    for (const Case& k : cases) {
        const ZoneLook look = zoneLook(k.tag, k.size);
        const auto i = &k - cases.data();
        EXPECT_EQ(look.kind, k.kind) << "case " << i;
        EXPECT_EQ(look.size, k.shown) << "case " << i;
        EXPECT_EQ(look.showNumber, k.number) << "case " << i;
    }
}

TEST(PolygonTest, RenormalisingMovesTheControlToTheVerticesWithinThePlan)
{
    // Vertices far from the corner: the control follows them, the smallest become 2.
    PolygonFrame frame{QPoint(100, 50), QSize(), {QPoint(30, 40), QPoint(80, 40), QPoint(80, 90)}};
    // The control moves by the smallest coordinates less 2, here (28, 38), and the vertices move
    // back by as much, so nothing shifts on the plan: 100 + 30 = 128 + 2. The size is the largest
    // coordinate plus 2.
    renormalisePolygon(frame);
    EXPECT_EQ(frame.position, QPoint(128, 88));
    EXPECT_EQ(frame.vertices, (std::vector<QPoint>{QPoint(2, 2), QPoint(52, 2), QPoint(52, 52)}));
    EXPECT_EQ(frame.size, QSize(54, 54));

    // A vertex left of and above the margin pulls the control, but never past 0.
    frame = {QPoint(3, 1), QSize(), {QPoint(-10, 5), QPoint(20, -4), QPoint(20, 20)}};
    // The full move would be (-12, -6), which takes the position below zero. It is cut to (-3,
    // -1), and the vertices must use the cut move too or the polygon would jump; some therefore
    // stay negative.
    renormalisePolygon(frame);
    EXPECT_EQ(frame.position, QPoint(0, 0));
    EXPECT_EQ(frame.vertices, (std::vector<QPoint>{QPoint(-7, 6), QPoint(23, -3), QPoint(23, 21)}));
    EXPECT_EQ(frame.size, QSize(25, 23));

    // Fewer than three vertices: at least 100 × 100.
    frame = {QPoint(10, 10), QSize(), {QPoint(2, 2), QPoint(150, 20)}};
    // The smallest coordinates are 2 already, so nothing moves. The width 150 + 2 exceeds the
    // minimum, while the height 20 + 2 = 22 is raised to 100.
    renormalisePolygon(frame);
    EXPECT_EQ(frame.position, QPoint(10, 10));
    EXPECT_EQ(frame.size, QSize(152, 100));
    // A small triangle: at least 10 × 10.
    frame = {QPoint(0, 0), QSize(), {QPoint(2, 2), QPoint(5, 2), QPoint(5, 4)}};
    // 5 + 2 = 7 and 4 + 2 = 6 are both below the minimum for a complete polygon.
    renormalisePolygon(frame);
    EXPECT_EQ(frame.size, QSize(10, 10));
}

TEST(PolygonTest, APolygonKeepsAtMost512Vertices)
{
    std::vector<QPoint> vertices;
    for (int i = 0; i < kMaxPolygonVertices; ++i)
        ASSERT_TRUE(appendPolygonVertex(vertices, QPoint(i, i)));
    // A refused vertex returns false and leaves the list as it was, which the size below confirms.
    EXPECT_FALSE(appendPolygonVertex(vertices, QPoint(1, 1)));
    EXPECT_EQ(vertices.size(), 512u);
}

TEST(HitTest, InsideAPolygon)
{
    // An L-shaped room: the notch is outside.
    const std::vector<QPoint> room = {QPoint(0, 0),   QPoint(40, 0),  QPoint(40, 20),
                                      QPoint(20, 20), QPoint(20, 40), QPoint(0, 40)};
    EXPECT_TRUE(insidePolygon(room, QPoint(5, 5)));
    EXPECT_TRUE(insidePolygon(room, QPoint(35, 15)));
    EXPECT_TRUE(insidePolygon(room, QPoint(10, 35)));
    // This point is within the bounding rectangle of the room, so a test of the extremes alone
    // would accept it.
    EXPECT_FALSE(insidePolygon(room, QPoint(30, 30)));
    EXPECT_FALSE(insidePolygon(room, QPoint(-1, 5)));
    EXPECT_FALSE(insidePolygon(room, QPoint(41, 5)));
    // Two vertices enclose no area, so even a point on the line between them is outside.
    EXPECT_FALSE(insidePolygon({QPoint(0, 0), QPoint(40, 40)}, QPoint(10, 10)));
}

TEST(HitTest, NearAVertexMeansUnderFivePixelsOnBothAxesAndTheLastOneCounts)
{
    const std::vector<QPoint> v = {QPoint(10, 10), QPoint(50, 10), QPoint(13, 12)};
    // 4 pixels off on both axes still counts, while 5 on either axis does not, as the next two
    // checks show. No vertex near gives -1.
    EXPECT_EQ(vertexAt(v, QPoint(54, 14)), 1);
    EXPECT_EQ(vertexAt(v, QPoint(55, 10)), -1);
    EXPECT_EQ(vertexAt(v, QPoint(50, 5)), -1);
    // Both the first and the third are near: the last wins.
    EXPECT_EQ(vertexAt(v, QPoint(11, 11)), 2);
    // The third vertex is 13 - 7 = 6 away horizontally, which leaves only the first.
    EXPECT_EQ(vertexAt(v, QPoint(7, 7)), 0);
}

TEST(HitTest, LinkGripsAndResizing)
{
    const QSize link(120, 60);
    EXPECT_EQ(linkGripAt(link, QPoint(60, 30)), LinkGrip::None);
    // The grips are strips 5 pixels deep inside the right and bottom edges: on a width of 120 the
    // right one starts at 115. Where the strips overlap, the corner wins.
    EXPECT_EQ(linkGripAt(link, QPoint(115, 30)), LinkGrip::Right);
    EXPECT_EQ(linkGripAt(link, QPoint(114, 30)), LinkGrip::None);
    EXPECT_EQ(linkGripAt(link, QPoint(60, 55)), LinkGrip::Bottom);
    EXPECT_EQ(linkGripAt(link, QPoint(119, 59)), LinkGrip::Corner);
    // Pixels run from 0 to 119, so x = 120 is already outside the link.
    EXPECT_EQ(linkGripAt(link, QPoint(120, 59)), LinkGrip::None);

    // The point is a distance dragged, not a position: 120 + 10 = 130. Each edge grip ignores the
    // other axis.
    EXPECT_EQ(resizedLink(link, LinkGrip::Right, QPoint(10, 10)), QSize(130, 60));
    EXPECT_EQ(resizedLink(link, LinkGrip::Bottom, QPoint(10, -10)), QSize(120, 50));
    // Dragging far past the opposite corner stops at 3 x 3, so the size never becomes zero or
    // negative.
    EXPECT_EQ(resizedLink(link, LinkGrip::Corner, QPoint(-500, -500)), QSize(3, 3));
}

// --- hints -------------------------------------------------------------------------------------

TEST(MapHintTest, PartitionHints)
{
    using F = PartitionFlag;
    // With no flags set the text ends after the dash, trailing space included.
    EXPECT_EQ(partitionHint(3, QStringLiteral("Parter"), 0), QStringLiteral("3: Parter - "));
    // A name made only of spaces counts as missing and is replaced by a word with the partition
    // number.
    EXPECT_EQ(partitionHint(4, QStringLiteral("   "), flagsOf({F::Armed})),
              QStringLiteral("4: Strefa 4 - \nczuwa. "));
    // Unlike the colour, which shows a single state, the hint lists them one after another. The
    // third mode changes the wording for being armed, and the two remarks in brackets close the
    // text.
    EXPECT_EQ(partitionHint(1, QStringLiteral("Biuro"),
                            flagsOf({F::Armed, F::ArmedThirdMode, F::BurglaryAlarm, F::EntryTime,
                                     F::BurglaryAlarmMemory, F::GuardRound, F::BlockedForTime})),
              QStringLiteral(
                  "1: Biuro - \nczas ne wejście, \nALARM, \nBYŁ ALARM, \nCzuwanie: bez linii wewnętrznych, "
                  "linie opóźnione alarmują natychmiast, linie zewnętrzne - cichy alarm (zablokowana ca "
                  "czas, odchód wartownika)"));
    // A verified alarm memory replaces the plain one.
    EXPECT_EQ(partitionHint(2, QStringLiteral("Hala"),
                            flagsOf({F::BurglaryAlarmMemory, F::VerifiedAlarmMemory, F::FireAlarmMemory})),
              QStringLiteral("2: Hala - \nBYŁ ALARM ZWERYFIKOWANY\nBYŁ ALARM POŻAROWY, "));
    // The flags are passed in another order than the text shows them: they become bits, so the
    // sequence fire, exit time, arming is fixed by partitionHint.
    EXPECT_EQ(
        partitionHint(2, QStringLiteral("Hala"),
                      flagsOf({F::ExitTime, F::Arming, F::FireAlarm, F::GuardRound})),
        QStringLiteral("2: Hala - \nPOŻAR, \nczas na wyjście, \nzałączanie czuwania,  (odchód wartownika)"));
    // A caption is a single line, so the line break goes while the spaces around it stay.
    EXPECT_EQ(hintCaptionText(QStringLiteral("4: Strefa 4 - \nczuwa. ")),
              QStringLiteral("4: Strefa 4 - czuwa. "));
}

TEST(MapHintTest, ZoneHintsNameTheWeightiestStateAndTheLockOuts)
{
    using F = ZoneFlag;
    EXPECT_EQ(zoneHint(12, QStringLiteral("Salon"), 0), QStringLiteral("12: Salon - "));
    // A zone without a name gets a substitute with its number, as a partition does.
    EXPECT_EQ(zoneHint(7, QString(), flagsOf({F::Alarm})), QStringLiteral("7: Wejście 7 - ALARM, "));
    // The last state in the order wins.
    EXPECT_EQ(zoneHint(7, QStringLiteral("Okno"), flagsOf({F::Alarm, F::Violated})),
              QStringLiteral("7: Okno - naruszone, "));
    EXPECT_EQ(zoneHint(7, QStringLiteral("Okno"), flagsOf({F::Alarm, F::TamperViolated})),
              QStringLiteral("7: Okno - Naruszony sabotaż, "));
    // The bypass outranks the alarm memory here as well.
    EXPECT_EQ(zoneHint(7, QStringLiteral("Okno"), flagsOf({F::Bypassed, F::AlarmMemory})),
              QStringLiteral("7: Okno - ZABLOKOWANE, "));
    EXPECT_EQ(zoneHint(7, QStringLiteral("Okno"), flagsOf({F::TroubleLongViolation, F::TroubleNoViolation})),
              QStringLiteral("7: Okno - AWARIA: za długie naruszenie, "));
    // Lock-outs do not compete with the state: they follow it as a list. Its order is fixed as
    // alarms, violations, long violations, whatever order the flags are given in.
    EXPECT_EQ(
        zoneHint(9, QStringLiteral("Drzwi"),
                 flagsOf({F::TamperAlarmMemory, F::ViolationsLockedOut, F::AlarmsLockedOut,
                          F::LongViolationTroublesLockedOut})),
        QStringLiteral(
            "9: Drzwi - BYŁ ALARM sabotażowy, \n Zablokowane:  alarmy, naruszenia, awarie dł. naruszenie"));
    // Without a state the list follows the dash directly, on a line of its own.
    EXPECT_EQ(zoneHint(9, QStringLiteral("Drzwi"), flagsOf({F::TampersLockedOut})),
              QStringLiteral("9: Drzwi - \n Zablokowane:  sabotaże"));
}

// --- menu rules --------------------------------------------------------------------------------

MapCommandSet commandsOf(std::initializer_list<MapCommand> commands)
{
    // Commands are indexed by their enumerator value, and those not listed stay invisible.
    MapCommandSet set;
    for (const MapCommand c : commands)
        set.visible[static_cast<int>(c)] = true;
    return set;
}

TEST(MapMenuRuleTest, PartitionCommands)
{
    using F = PartitionFlag;
    using C = MapCommand;
    struct Case
    {
        std::vector<F> flags;
        MapCommandSet expected;
        std::optional<MapCommand> defaultEntry;
    };
    // A partition at rest offers arming; armed, arming, exit time and entry time offer disarming;
    // an alarm or its memory offers clearing. The last two kinds can appear together, and then
    // clearing is the default entry. A guard round or a timed block still counts as rest.
    const std::vector<Case> cases = {
        {{}, commandsOf({C::Arm}), C::Arm},
        {{F::GuardRound, F::BlockedForTime}, commandsOf({C::Arm}), C::Arm},
        {{F::Armed}, commandsOf({C::Disarm}), C::Disarm},
        {{F::ExitTime}, commandsOf({C::Disarm}), C::Disarm},
        {{F::Arming}, commandsOf({C::Disarm}), C::Disarm},
        {{F::EntryTime}, commandsOf({C::Disarm}), C::Disarm},
        {{F::BurglaryAlarm}, commandsOf({C::ClearAlarm}), C::ClearAlarm},
        {{F::FireAlarmMemory}, commandsOf({C::ClearAlarm}), C::ClearAlarm},
        {{F::Armed, F::BurglaryAlarmMemory}, commandsOf({C::ClearAlarm, C::Disarm}), C::ClearAlarm},
    };
    for (const Case& k : cases) {
        const MapCommandSet set = partitionCommands(flagsOf(k.flags));
        EXPECT_TRUE(set == k.expected) << "case " << (&k - cases.data());
        EXPECT_EQ(set.defaultEntry(), k.defaultEntry) << "case " << (&k - cases.data());
    }
}

TEST(MapMenuRuleTest, ZoneCommandsOnlyWhileTheirPartitionRests)
{
    using F = PartitionFlag;
    using C = MapCommand;
    const auto bypassed = flagsOf({ZoneFlag::Bypassed});
    // The zone's flags come first and those of its partition second; both are plain 16-bit values,
    // so swapping them would go unnoticed by the compiler.
    EXPECT_TRUE(zoneCommands(0, 0) == commandsOf({C::Bypass}));
    EXPECT_TRUE(zoneCommands(bypassed, 0) == commandsOf({C::Unbypass}));
    EXPECT_EQ(zoneCommands(bypassed, 0).defaultEntry(), C::Unbypass);
    // The zone's own alarm does not matter here. Only the partition's state can take the command
    // away.
    EXPECT_TRUE(zoneCommands(flagsOf({ZoneFlag::Alarm}), flagsOf({F::GuardRound, F::BlockedForTime})) ==
                commandsOf({C::Bypass}));
    // Each of these partition states is enough on its own to remove both zone commands.
    for (const F f : {F::EntryTime, F::BurglaryAlarm, F::FireAlarm, F::BurglaryAlarmMemory,
                      F::FireAlarmMemory, F::ExitTime, F::Arming, F::Armed}) {
        EXPECT_TRUE(zoneCommands(0, flagsOf({f})) == MapCommandSet{}) << static_cast<int>(f);
        // An empty command set has no default entry either, even for a bypassed zone.
        EXPECT_FALSE(zoneCommands(bypassed, flagsOf({f})).defaultEntry().has_value());
    }
}

TEST(MapMenuRuleTest, MenuColumns)
{
    // Turns the flags into the indexes of the entries that begin a new column, which are easier to
    // compare.
    const auto starts = [](const std::vector<bool>& breaks) {
        std::vector<int> at;
        for (std::size_t i = 0; i < breaks.size(); ++i)
            if (breaks[i]) at.push_back(static_cast<int>(i));
        return at;
    };
    EXPECT_EQ(starts(partitionMenuColumnBreaks(16)), std::vector<int>{});
    EXPECT_EQ(starts(partitionMenuColumnBreaks(32)), std::vector<int>{16});
    // An odd count puts the extra entry in the first column: 9 entries, then 8. Sixteen entries
    // still fit in one column.
    EXPECT_EQ(starts(partitionMenuColumnBreaks(17)), std::vector<int>{9});
    // 64 zones break after every 16 entries and 128 after every 32, so both end up with four
    // columns. With 24 zones the second column holds only 8.
    EXPECT_EQ(starts(zoneMenuColumnBreaks(64, 64)), (std::vector<int>{16, 32, 48}));
    EXPECT_EQ(starts(zoneMenuColumnBreaks(24, 24)), std::vector<int>{16});
    EXPECT_EQ(starts(zoneMenuColumnBreaks(128, 128)), (std::vector<int>{32, 64, 96}));
}

} // namespace
} // namespace tolvex
