#include "PanelCommand.h"

#include "PanelLiveState.h"

#include <QList>

#include <functional>

namespace tolvex {

namespace {

using Outcome = PanelCommandResult::Outcome;

PanelCommandResult error(const QString& text)
{
    return {Outcome::error, text};
}

bool toInt(QStringView word, int& value)
{
    bool ok = false;
    const int v =
        word.startsWith(u"0x", Qt::CaseInsensitive) ? word.mid(2).toInt(&ok, 16) : word.toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}

bool toSwitch(QStringView word, bool& on)
{
    if (word == u"on" || word == u"1") {
        on = true;
        return true;
    }
    if (word == u"off" || word == u"0") {
        on = false;
        return true;
    }
    return false;
}

QString zoneRange(const PanelLiveState& s)
{
    return QStringLiteral("zone must be 1..%1").arg(s.zoneCount());
}

QString partitionRange(const PanelLiveState& s)
{
    return QStringLiteral("partition must be 1..%1").arg(s.partitionCount());
}

} // namespace

QString panelCommandHelp()
{
    return QStringLiteral(
        "Commands (one per line):\n"
        "  violate Z | restore Z     zone Z violated / back to normal\n"
        "  alarm Z | tamper Z        alarm or tamper alarm of zone Z, with memory, in its partition\n"
        "  bypass Z | unbypass Z     zone Z bypassed or not\n"
        "  arm P [M] | disarm P      partition P armed (mode M 1..3, default 1) / disarmed\n"
        "  clear P                   ends the active alarms of partition P; with none active,\n"
        "                            erases its alarm memories\n"
        "  assign Z P                zone Z belongs to partition P (all start in partition 1)\n"
        "  lockout Z B               lock-out byte B (0..255, decimal or 0x hex) of zone Z\n"
        "  zoneflag Z F 0|1          zone flag F (0..8) of zone Z\n"
        "  partflag P F 0|1          partition flag F (0..12) of partition P\n"
        "  troubles on|off           the troubles-present bit of the keypad status\n"
        "  service on|off            the service-mode bit of the keypad status\n"
        "  help                      this list\n"
        "  quit                      ends the program\n");
}

PanelCommandResult applyPanelCommand(PanelLiveState& state, QStringView line)
{
    const QString text = line.trimmed().toString().toLower();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) return {};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString& verb = words.front();
    const qsizetype args = words.size() - 1;

    if (verb == u"quit" || verb == u"exit") return {Outcome::quit, {}};
    if (verb == u"help") return {Outcome::help, panelCommandHelp()};

    // Commands on one zone.
    using ZoneAction = std::function<bool(PanelLiveState&, int)>;
    const std::pair<const char16_t*, ZoneAction> zoneActions[] = {
        {u"violate", [](PanelLiveState& s, int z) { return s.violate(z); }},
        {u"restore", [](PanelLiveState& s, int z) { return s.restore(z); }},
        {u"alarm", [](PanelLiveState& s, int z) { return s.alarm(z); }},
        {u"tamper", [](PanelLiveState& s, int z) { return s.tamper(z); }},
        {u"bypass", [](PanelLiveState& s, int z) { return s.setZoneFlag(z, ZoneFlag::Bypassed, true); }},
        {u"unbypass", [](PanelLiveState& s, int z) { return s.setZoneFlag(z, ZoneFlag::Bypassed, false); }},
    };
    for (const auto& [name, action] : zoneActions) {
        if (verb != QStringView(name)) continue;
        int zone = 0;
        if (args != 1 || !toInt(words[1], zone)) return error(verb + QStringLiteral(" needs a zone number"));
        if (!action(state, zone)) return error(zoneRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"arm" || verb == u"disarm" || verb == u"clear") {
        int partition = 0;
        int mode = 1;
        const bool withMode = verb == u"arm" && args == 2;
        if ((args != 1 && !withMode) || !toInt(words[1], partition) || (withMode && !toInt(words[2], mode)))
            return error(verb + QStringLiteral(" needs a partition number") +
                         (verb == u"arm" ? QStringLiteral(" and optionally a mode 1..3") : QString()));
        if (partition < 1 || partition > state.partitionCount()) return error(partitionRange(state));
        if (verb == u"arm" && !state.arm(partition, mode)) return error(QStringLiteral("mode must be 1..3"));
        if (verb == u"disarm") state.disarm(partition);
        if (verb == u"clear") state.clearAlarms(partition);
        return {Outcome::applied, {}};
    }

    if (verb == u"assign") {
        int zone = 0;
        int partition = 0;
        if (args != 2 || !toInt(words[1], zone) || !toInt(words[2], partition))
            return error(QStringLiteral("assign needs a zone and a partition number"));
        if (!state.setZonePartition(zone, partition))
            return error(zoneRange(state) + QStringLiteral(", ") + partitionRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"lockout") {
        int zone = 0;
        int value = 0;
        if (args != 2 || !toInt(words[1], zone) || !toInt(words[2], value) || value < 0 || value > 255)
            return error(QStringLiteral("lockout needs a zone number and a byte 0..255"));
        if (!state.setLockout(zone, static_cast<std::uint8_t>(value))) return error(zoneRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"zoneflag" || verb == u"partflag") {
        const bool zone = verb == u"zoneflag";
        const int maxFlag =
            zone ? int(ZoneFlag::TroubleLongViolation) : int(PartitionFlag::VerifiedAlarmMemory);
        int number = 0;
        int flag = 0;
        bool on = false;
        if (args != 3 || !toInt(words[1], number) || !toInt(words[2], flag) || flag < 0 || flag > maxFlag ||
            !toSwitch(words[3], on))
            return error(verb + QStringLiteral(" needs a number, a flag 0..%1 and 0 or 1").arg(maxFlag));
        const bool ok = zone ? state.setZoneFlag(number, ZoneFlag(flag), on)
                             : state.setPartitionFlag(number, PartitionFlag(flag), on);
        if (!ok) return error(zone ? zoneRange(state) : partitionRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"troubles" || verb == u"service") {
        bool on = false;
        if (args != 1 || !toSwitch(words[1], on)) return error(verb + QStringLiteral(" needs on or off"));
        if (verb == u"troubles")
            state.setTroublesPresent(on);
        else
            state.setServiceMode(on);
        return {Outcome::applied, {}};
    }

    return error(QStringLiteral("unknown command \"%1\" (try help)").arg(verb));
}

} // namespace tolvex
