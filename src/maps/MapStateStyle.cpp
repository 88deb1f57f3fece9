/*
 * Turns live flags into the look of partition and zone shapes: colour, fill, and for zones also
 * strike-out and visibility. Both functions run down a chain of flags in which the first match
 * sets the colour, so the order of the tests is the priority. A partition's look follows from its
 * flags and the colours alone. A zone's also depends on the colour it shows now, so blinking works
 * only if each result's colour is passed back in on the next call.
 */
#include "MapStateStyle.h"

#include "StateTable.h"

namespace tolvex {

PartitionLook partitionLook(std::uint16_t flags, const MapColours& colours)
{
    using F = PartitionFlag;
    const auto is = [flags](F f) { return flagSet(flags, f); };
    PartitionLook look;
    // Stays solid for alarms and entry time, which the hatch step at the end leaves alone.
    look.pattern = FillPattern::Solid;
    if (is(F::FireAlarm))
        look.colour = colours[MapColour::PartitionFire];
    else if (is(F::BurglaryAlarm))
        look.colour = colours[MapColour::PartitionAlarm];
    else if (is(F::EntryTime))
        look.colour = colours[MapColour::PartitionEntry];
    else if (is(F::FireAlarmMemory))
        look.colour = colours[MapColour::PartitionFireMemory];
    else if (is(F::BurglaryAlarmMemory))
        look.colour = colours[MapColour::PartitionAlarmMemory];
    else if (is(F::Arming)) {
        // Reached only when no alarm, entry time or alarm memory holds. With an alarm memory and
        // Arming both set, the memory's colour is used and the fill stays solid.
        look.colour = colours[MapColour::PartitionExit];
        look.pattern = FillPattern::CrossHatch;
    } else if (is(F::ExitTime)) {
        look.colour = colours[MapColour::PartitionExit];
        look.pattern = FillPattern::DiagonalHatch;
    } else if (is(F::Armed))
        look.colour = colours[is(F::GuardRound) ? MapColour::PartitionOff : MapColour::PartitionArmed];
    else
        look.colour = colours[MapColour::PartitionOff];

    // Outside the urgent states the hatch tells armed (crossed) from not armed (diagonal); the
    // partial arming modes count as not fully armed.
    if (!is(F::BurglaryAlarm) && !is(F::FireAlarm) && !is(F::Arming) && !is(F::EntryTime)) {
        // This overrides the pattern chosen above: a partition in exit time that is already fully
        // armed gets the cross hatch instead of the diagonal one.
        if (is(F::Armed))
            look.pattern = is(F::ArmedSecondMode) || is(F::ArmedThirdMode) ? FillPattern::DiagonalHatch
                                                                           : FillPattern::CrossHatch;
        else
            look.pattern = FillPattern::DiagonalHatch;
    }
    return look;
}

ZoneStateLook zoneStateLook(std::uint16_t flags, std::uint32_t currentColour, std::uint32_t tag,
                            const MapColours& colours)
{
    using F = ZoneFlag;
    const auto is = [flags](F f) { return flagSet(flags, f); };
    const std::uint32_t quiet = colours[MapColour::ZoneQuiet];
    // One step of the blinking: the state colour after the quiet colour and the other way round.
    const auto alternate = [&](MapColour state) { return currentColour == quiet ? colours[state] : quiet; };

    ZoneStateLook look;
    if (is(F::Bypassed))
        look.colour =
            currentColour != colours[MapColour::ZoneBypassed] ? colours[MapColour::ZoneBypassed] : quiet;
    else if (is(F::Alarm))
        look.colour = alternate(MapColour::ZoneAlarm);
    else if (is(F::TamperAlarm))
        look.colour = alternate(MapColour::ZoneTamperAlarm);
    else if (is(F::AlarmMemory))
        look.colour = colours[MapColour::ZoneAlarmMemory];
    else if (is(F::TamperAlarmMemory))
        look.colour = colours[MapColour::ZoneTamperMemory];
    else if (is(F::TamperViolated))
        look.colour = colours[MapColour::ZoneTamperViolated];
    else if (is(F::TroubleNoViolation))
        look.colour = alternate(MapColour::ZoneTroubleNoViolation);
    else if (is(F::TroubleLongViolation))
        look.colour = alternate(MapColour::ZoneTroubleLongViolation);
    else if (is(F::Violated))
        look.colour = colours[MapColour::ZoneViolated];
    else
        look.colour = quiet;

    // Tests the flags, not the branch taken above: a zone with AlarmMemory and TroubleNoViolation
    // keeps the steady memory colour yet is not solid.
    look.solid = !(is(F::Bypassed) || is(F::Alarm) || is(F::TamperAlarm) || is(F::TroubleNoViolation) ||
                   is(F::TroubleLongViolation));
    // Lock-outs affect only the strike-out and never the colour.
    look.struckOut = is(F::LongViolationTroublesLockedOut) || is(F::TampersLockedOut) ||
                     is(F::AlarmsLockedOut) || is(F::ViolationsLockedOut);

    switch ((tag & mapTag::kVisibilityMask) >> mapTag::kVisibilityShift) {
    case 0:
        look.visible = true;
        break;
    case 2:
        // Decided by flags, so a blinking shape stays visible on its quiet step. Violated or
        // TamperViolated alone does not show the shape.
        look.visible = is(F::Bypassed) || is(F::Alarm) || is(F::AlarmMemory) || is(F::TamperAlarm) ||
                       is(F::TamperAlarmMemory) || is(F::TroubleNoViolation) || is(F::TroubleLongViolation);
        break;
    default:
        // Decided by the colour just chosen, so a blinking shape disappears on each quiet step,
        // and a state whose colour equals the quiet one stays hidden.
        look.visible = look.colour != quiet;
        break;
    }
    return look;
}

} // namespace tolvex
