/*
 * Builds the texts that name partitions and zones and describe their live states. The hint
 * functions start with the number and the display name, then turn flag bits into words through
 * partitionFlagText and zoneFlagText. A partition hint lists its states one per line, while a zone
 * hint settles on one state and adds a line for lock-outs. hintCaptionText flattens a finished
 * hint for use on one line. Nothing is stored between calls.
 */
#include "MapHints.h"

#include "MapStateStyle.h"
#include "StateFlagTexts.h"
#include "StateTable.h"
#include "SystemModel.h"

#include <QCoreApplication>

#include <initializer_list>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
// Holds no data: the macro gives it a tr() whose translation context is the struct's name, so
// renaming it cuts the texts off from their translations.
struct MapHintsTexts
{
    Q_DECLARE_TR_FUNCTIONS(MapHintsTexts)
};
} // namespace

namespace tolvex {

QString partitionDisplayName(int partition, const QString& name)
{
    // The number is appended instead of filling a placeholder, so a translation has to keep the
    // trailing blank.
    return SystemModel::isBlankName(name) ? MapHintsTexts::tr("Strefa ") + QString::number(partition) : name;
}

QString zoneDisplayName(int zone, const QString& name)
{
    return SystemModel::isBlankName(name) ? MapHintsTexts::tr("Wejście ") + QString::number(zone) : name;
}

QString partitionEntryText(int partition, const QString& name)
{
    return SystemModel::isBlankName(name) ? MapHintsTexts::tr("[Strefa %1]").arg(partition)
                                          : QString::number(partition) + QStringLiteral(": ") + name;
}

QString zoneEntryText(int zone, const QString& name)
{
    return SystemModel::isBlankName(name) ? MapHintsTexts::tr("[Wejście %1]").arg(zone)
                                          : QString::number(zone) + QStringLiteral(": ") + name;
}

QString partitionHint(int partition, const QString& name, std::uint16_t flags)
{
    using F = PartitionFlag;
    const auto is = [flags](F f) { return flagSet(flags, f); };
    QString hint = QString::number(partition) + QStringLiteral(": ") + partitionDisplayName(partition, name) +
                   QStringLiteral(" - ");
    // The break goes before each text, so a hint never ends in an empty line and one without
    // states stays on its first line.
    const auto line = [&hint](const QString& text) { hint += QLatin1Char('\n') + text; };

    for (const F f : {F::EntryTime, F::BurglaryAlarm, F::FireAlarm})
        if (is(f)) line(partitionFlagText(f));
    // A verified alarm memory replaces the plain one, so the two are never listed together.
    if (is(F::VerifiedAlarmMemory))
        line(partitionFlagText(F::VerifiedAlarmMemory));
    else if (is(F::BurglaryAlarmMemory))
        line(partitionFlagText(F::BurglaryAlarmMemory));
    for (const F f : {F::FireAlarmMemory, F::ExitTime, F::Arming})
        if (is(f)) line(partitionFlagText(f));
    // The arming mode replaces the plain armed text, the second mode being tested before the
    // third. Mode flags without Armed add nothing.
    if (is(F::Armed)) {
        if (is(F::ArmedSecondMode))
            line(partitionFlagText(F::ArmedSecondMode));
        else if (is(F::ArmedThirdMode))
            line(partitionFlagText(F::ArmedThirdMode));
        else
            line(partitionFlagText(F::Armed));
    }
    // Added without a line break, so the remark closes whichever line came last. With both flags
    // set it reads " (", the two texts parted by ", ", then ")".
    if (is(F::BlockedForTime) || is(F::GuardRound)) {
        QStringList remarks;
        if (is(F::BlockedForTime)) remarks << partitionFlagText(F::BlockedForTime);
        if (is(F::GuardRound)) remarks << partitionFlagText(F::GuardRound);
        hint += QStringLiteral(" (") + remarks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return hint;
}

QString zoneHint(int zone, const QString& name, std::uint16_t flags)
{
    using F = ZoneFlag;
    const auto is = [flags](F f) { return flagSet(flags, f); };
    QString hint =
        QString::number(zone) + QStringLiteral(": ") + zoneDisplayName(zone, name) + QStringLiteral(" - ");

    // The states in rising weight: the last one that holds is the one named.
    QString state;
    // Each hit overwrites the one before, so the list order is the ranking: a zone with both Alarm
    // and Bypassed is named as bypassed.
    for (const F f : {F::Alarm, F::TamperAlarm, F::AlarmMemory, F::TamperAlarmMemory, F::Bypassed}) {
        if (is(f)) state = zoneFlagText(f);
    }
    if (is(F::TamperViolated)) state = zoneFlagText(F::TamperViolated) + QStringLiteral(", ");
    // These outrank the states above: with Alarm and Violated both set, Violated is named.
    for (const F f : {F::Violated, F::TroubleNoViolation, F::TroubleLongViolation}) {
        if (is(f)) state = zoneFlagText(f);
    }
    hint += state;

    // The locked-out kinds, each after a blank, the words in lower case.
    QStringList kinds;
    // Each word brings its own leading blank, which is why the join below uses a bare comma: "
    // alarmy, naruszenia".
    if (is(F::AlarmsLockedOut)) kinds << MapHintsTexts::tr(" alarmy");
    if (is(F::TampersLockedOut)) kinds << MapHintsTexts::tr(" sabotaże");
    if (is(F::ViolationsLockedOut)) kinds << MapHintsTexts::tr(" naruszenia");
    if (is(F::LongViolationTroublesLockedOut)) kinds << MapHintsTexts::tr(" awarie dł. naruszenie");
    if (!kinds.isEmpty()) hint += MapHintsTexts::tr("\n Zablokowane: ") + kinds.join(QLatin1Char(','));
    return hint;
}

QString hintCaptionText(const QString& hint)
{
    QString text = hint;
    // Nothing takes the place of a removed break. In a zone hint the blank that follows the break
    // still parts the state from the lock-out text.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace tolvex
