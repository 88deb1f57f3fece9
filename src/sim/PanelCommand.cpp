/*
 * Carries out one text line as a command on the simulated panel. applyPanelCommand lower-cases the
 * line, splits it into words and tries the verbs in turn; simple ones act on the live state at
 * once, while trouble, scenario, jam, events and card go to helpers that get the whole word list,
 * verb included. Numbers and switches are parsed first, and a value the state then refuses comes
 * back as an error text that names the permitted range. The event recorder and the users are
 * optional, and a null pointer makes just their own commands fail.
 */
#include "PanelCommand.h"

#include "PanelEventRecorder.h"
#include "PanelLiveState.h"
#include "PanelTroubles.h"
#include "PanelUsers.h"

#include <QList>

#include <algorithm>
#include <array>
#include <functional>

namespace tolvex {

namespace {

using Outcome = PanelCommandResult::Outcome;

PanelCommandResult error(const QString& text)
{
    return {Outcome::error, text};
}

// Writes value only on success, so a caller's default survives a bad word. The base is fixed by
// the prefix: "0x1f" is 31, "010" is plain 10, and "0x" alone fails. Negative numbers pass, so
// ranges are the caller's business.
bool toInt(QStringView word, int& value)
{
    bool ok = false;
    const int v =
        word.startsWith(u"0x", Qt::CaseInsensitive) ? word.mid(2).toInt(&ok, 16) : word.toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}

// Compares with lower-case words only and so depends on applyPanelCommand having lower-cased the
// line. On any other word it returns false and leaves the switch as it was.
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

// The limit is read from the live state, so the message fits the size of the panel being
// simulated.
QString zoneRange(const PanelLiveState& s)
{
    return QStringLiteral("zone must be 1..%1").arg(s.zoneCount());
}

QString partitionRange(const PanelLiveState& s)
{
    return QStringLiteral("partition must be 1..%1").arg(s.partitionCount());
}

PanelCommandResult applied()
{
    return {Outcome::applied, {}};
}

// What the numbers after a trouble kind's name stand for.
enum class TroubleArgument
{
    zoneFlag,     // a zone whose flag carries the trouble
    zone,         // a zone
    module,       // an expander's bus address
    slot,         // a zone-expander slot
    wirelessZone, // a zone of a zone-expander slot: its wireless detector or output
    board,        // a group and a bit
    keypad,       // a keypad 0..
    bit,          // a bit of a status byte
};

// One row of the trouble table: the word typed, how its numbers are read and where the trouble is
// kept. Zone-flag rows are set through the zone's flag; the others go to PanelTroubles under their
// section.
struct TroubleKind
{
    const char16_t* name;
    TroubleArgument argument;
    TroubleSection section;
    ZoneFlag flag = ZoneFlag::Violated; // zoneFlag: the flag
    int base = 0;                       // board: the first group number; keypad: the keypad byte
};

// Names must be lower case, since they are compared with a lower-cased line. A new kind whose
// numbers follow an existing form needs just a row here to work and to appear in the unknown-kind
// error; the help text is separate and must be extended by hand.
constexpr TroubleKind kTroubleKinds[] = {
    {u"zone-tamper", TroubleArgument::zoneFlag, TroubleSection::ZoneTamper, ZoneFlag::TamperViolated},
    {u"zone-long", TroubleArgument::zoneFlag, TroubleSection::ZoneLongViolation,
     ZoneFlag::TroubleLongViolation},
    {u"zone-idle", TroubleArgument::zoneFlag, TroubleSection::ZoneNoViolation, ZoneFlag::TroubleNoViolation},
    {u"line", TroubleArgument::zone, TroubleSection::ZoneLineType},
    {u"absent", TroubleArgument::module, TroubleSection::ModuleAbsent},
    {u"verify", TroubleArgument::module, TroubleSection::ModuleVerification},
    {u"module-tamper", TroubleArgument::module, TroubleSection::ModuleTamper},
    {u"mains", TroubleArgument::module, TroubleSection::ModuleMains},
    {u"battery", TroubleArgument::module, TroubleSection::ModuleBattery},
    {u"no-battery", TroubleArgument::module, TroubleSection::ModuleNoBattery},
    {u"head-a", TroubleArgument::module, TroubleSection::HeadA},
    {u"head-b", TroubleArgument::module, TroubleSection::HeadB},
    {u"supply", TroubleArgument::module, TroubleSection::ModuleSupplyOutput},
    {u"wireless", TroubleArgument::slot, TroubleSection::WirelessExpander},
    {u"wl-battery", TroubleArgument::wirelessZone, TroubleSection::WirelessDetectorBattery},
    {u"wl-lost", TroubleArgument::wirelessZone, TroubleSection::WirelessDetectorLost},
    {u"wl-output", TroubleArgument::wirelessZone, TroubleSection::WirelessOutputLost},
    {u"mainboard", TroubleArgument::board, TroubleSection::MainBoard, ZoneFlag::Violated, 0},
    {u"synoptic", TroubleArgument::board, TroubleSection::SynopticBoards, ZoneFlag::Violated, 3},
    {u"keypad-tamper", TroubleArgument::keypad, TroubleSection::Keypads, ZoneFlag::Violated,
     int(KeypadTrouble::Tamper)},
    {u"keypad-absent", TroubleArgument::keypad, TroubleSection::Keypads, ZoneFlag::Violated,
     int(KeypadTrouble::Absence)},
    {u"keypad-verify", TroubleArgument::keypad, TroubleSection::Keypads, ZoneFlag::Violated,
     int(KeypadTrouble::Verification)},
    {u"keypad-network", TroubleArgument::keypad, TroubleSection::Keypads, ZoneFlag::Violated,
     int(KeypadTrouble::Network)},
    {u"monitoring", TroubleArgument::bit, TroubleSection::Monitoring},
    {u"init", TroubleArgument::bit, TroubleSection::InitErrors},
};

QString troubleKindNames()
{
    QStringList names;
    for (const TroubleKind& k : kTroubleKinds)
        names << QString::fromUtf16(k.name);
    return names.join(QStringLiteral(", "));
}

// The range a trouble kind's numbers must lie in, on this panel.
QString troubleRange(const PanelLiveState& s, const TroubleKind& kind)
{
    // The switch follows the one in troubleCommand: a change to the numbers accepted there has to
    // be matched by the text here.
    const PanelTroubles& t = s.troubles();
    switch (kind.argument) {
    case TroubleArgument::zoneFlag:
    case TroubleArgument::zone:
        return zoneRange(s);
    case TroubleArgument::module:
        return QStringLiteral("module address must be 0..%1").arg(t.itemCount(kind.section) - 1);
    case TroubleArgument::slot:
        return QStringLiteral("zone-expander slot must be 0..%1").arg(t.itemCount(kind.section) - 1);
    case TroubleArgument::wirelessZone:
        return QStringLiteral("zone must be %1..%2 (the zones of the zone-expander slots)")
            .arg(t.firstWirelessZone())
            .arg(t.lastWirelessZone());
    // Base 0 marks the main board row; the other board row, the synoptic one, starts at group 3.
    case TroubleArgument::board:
        return kind.base == 0 ? QStringLiteral("group must be 0..2 and bit 0..7")
                              : QStringLiteral("group must be 3..5 and board 0..7");
    // The limit comes from the panel layout and not from the section's item count, because that
    // section holds a separate byte of keypad bits for each kind of keypad trouble.
    case TroubleArgument::keypad:
        return QStringLiteral("keypad must be 0..%1").arg(panelLayout(s.type()).keypadCount - 1);
    case TroubleArgument::bit:
        return kind.section == TroubleSection::Monitoring
                   ? QStringLiteral("monitoring trouble must be 0..%1").arg(t.itemCount(kind.section) - 1)
                   : QStringLiteral("initialisation error address must be 0..%1")
                         .arg(t.itemCount(kind.section) - 1);
    }
    // Every enumerator returns above, so only a value outside the enumeration gets here.
    return {};
}

// trouble KIND N.. on|off
PanelCommandResult troubleCommand(PanelLiveState& state, const QStringList& words)
{
    const QString usage = QStringLiteral("trouble needs a kind, its number(s) and on or off (try help)");
    if (words.size() < 2) return error(usage);
    const auto* kind = std::ranges::find_if(
        kTroubleKinds, [&](const TroubleKind& k) { return words[1] == QStringView(k.name); });
    if (kind == std::end(kTroubleKinds))
        return error(
            QStringLiteral("unknown trouble kind \"%1\"; kinds: %2").arg(words[1], troubleKindNames()));
    // A board trouble is named by group and bit, every other kind by a single number.
    const qsizetype numbers = kind->argument == TroubleArgument::board ? 2 : 1;
    std::array<int, 2> n{};
    bool on = false;
    // Two words for the verb and the kind, then the numbers, then the switch: "trouble mainboard 1
    // 3 on" has 2 + 2 + 1 = 5 words. The count is tested first, so the loop below cannot index
    // past the list, and a failed test keeps the loop from running at all.
    bool ok = words.size() == 2 + numbers + 1 && toSwitch(words.back(), on);
    for (qsizetype i = 0; ok && i < numbers; ++i)
        ok = toInt(words[2 + i], n.at(std::size_t(i)));
    if (!ok)
        return error(
            QStringLiteral("trouble %1 needs %2 and on or off")
                .arg(words[1], numbers == 2 ? QStringLiteral("two numbers") : QStringLiteral("a number")));

    PanelTroubles& t = state.troubles();
    // Stays -1 when a case below finds the numbers out of range. Nothing is reported there: the
    // refusal by set at the end is what turns it into the range error.
    int item = -1;
    switch (kind->argument) {
    case TroubleArgument::zoneFlag:
        // The panel reports a zone trouble as the zone's flag; the live state remembers it.
        if (!state.setZoneFlag(n[0], kind->flag, on)) return error(troubleRange(state, *kind));
        return applied();
    case TroubleArgument::zone:
        // Zones are typed from 1 but items count from 0, so zone 5 is item 4.
        item = n[0] >= 1 && n[0] <= state.zoneCount() ? n[0] - 1 : -1;
        break;
    case TroubleArgument::module:
    case TroubleArgument::slot:
    case TroubleArgument::bit:
        // Passed on unchecked; the range is left to set, whose refusal gives the message.
        item = n[0];
        break;
    case TroubleArgument::wirelessZone:
        item = t.wirelessItem(n[0]);
        break;
    case TroubleArgument::board:
        // Three groups of eight bits laid end to end, counted from the row's first group:
        // "synoptic 4 2" is (4 - 3) * 8 + 2 = item 10.
        if (n[0] >= kind->base && n[0] <= kind->base + 2 && n[1] >= 0 && n[1] <= 7)
            item = (n[0] - kind->base) * 8 + n[1];
        break;
    case TroubleArgument::keypad:
        // The base selects the byte and the keypad the bit in it. Without the check against the
        // keypad count, keypad 8 would land on bit 0 of the next byte, which belongs to another
        // kind of trouble.
        if (n[0] >= 0 && n[0] < panelLayout(state.type()).keypadCount) item = kind->base * 8 + n[0];
        break;
    }
    if (!t.set(kind->section, item, on)) return error(troubleRange(state, *kind));
    return applied();
}

// scenario NAME N: a whole course of events applied at once.
PanelCommandResult scenarioCommand(PanelLiveState& state, const QStringList& words)
{
    const QString usage = QStringLiteral("scenario needs burglary Z, tamper Z, memory Z or fire P");
    int number = 0;
    // All four scenarios take exactly one number, so it is parsed before the name is looked at;
    // whether it means a zone or a partition depends on the name.
    if (words.size() != 3 || !toInt(words[2], number)) return error(usage);
    const QString& name = words[1];
    // Fire is handled first because its number is a partition and must not meet the zone check
    // below.
    if (name == u"fire") {
        if (!state.fireAlarm(number)) return error(partitionRange(state));
        return applied();
    }
    if (name != u"burglary" && name != u"tamper" && name != u"memory") return error(usage);
    const int zone = number;
    // Checked once here because the calls that follow do not have their results looked at; a bad
    // zone is thus refused before anything has changed.
    if (zone < 1 || zone > state.zoneCount()) return error(zoneRange(state));
    if (name == u"tamper") {
        state.tamper(zone);
        return applied();
    }
    // A burglary: the zone's partition is armed (in the mode it is in when it already is), the
    // zone is violated and alarms.
    const int partition = state.zonePartition(zone);
    if (!state.partitionFlag(partition, PartitionFlag::Armed)) state.arm(partition);
    state.violate(zone);
    state.alarm(zone);
    if (name == u"memory") {
        // The intruder leaves and the owner disarms: the alarms end, their memories stay.
        state.restore(zone);
        // The partition was armed by this time, either beforehand or just above, so a memory
        // scenario also disarms a partition that was armed before the command.
        state.disarm(partition);
    }
    return applied();
}

// jam S L
PanelCommandResult jamCommand(PanelLiveState& state, const QStringList& words)
{
    PanelTroubles& t = state.troubles();
    int slot = 0;
    int level = 0;
    // The level has to be in range before it is narrowed to a byte below: 256 would otherwise turn
    // into 0 and read as no jamming.
    if (words.size() != 3 || !toInt(words[1], slot) || !toInt(words[2], level) || level < 0 || level > 255)
        return error(QStringLiteral("jam needs a zone-expander slot and a level 0..255"));
    const int slots = t.itemCount(TroubleSection::WirelessExpander);
    // Tested before the level is stored, so that a wrong slot changes neither the level nor the
    // trouble.
    if (slot < 0 || slot >= slots)
        return error(QStringLiteral("zone-expander slot must be 0..%1").arg(slots - 1));
    t.setJamming(slot, static_cast<std::uint8_t>(level));
    // The workstation shows a level with the slot's wireless trouble only: a measured jamming
    // is that trouble.
    t.set(TroubleSection::WirelessExpander, slot, level > 0);
    return applied();
}

// events add N | wrap | clear | date YYYY-MM-DD [HH:MM] | notify on|off | pending S
PanelCommandResult eventsCommand(PanelEventRecorder* recorder, const QStringList& words)
{
    const QString usage = QStringLiteral(
        "events needs add N, wrap, clear, date YYYY-MM-DD [HH:MM], notify on|off or pending SECONDS");
    // Comes before any look at the arguments, since everything below works through the recorder.
    if (recorder == nullptr) return error(QStringLiteral("this panel has no event memory"));
    if (words.size() < 2) return error(usage);
    PanelEvents& events = recorder->events();
    const QString& what = words[1];
    const qsizetype args = words.size() - 2;
    if (what == u"add") {
        int count = 0;
        // The order of the tests matters: addHistory runs only once the count has been parsed, and
        // its refusal of the count leads to the same message as a missing or malformed one.
        if (args != 1 || !toInt(words[2], count) || !recorder->addHistory(count))
            return error(
                QStringLiteral("events add needs a count 1..%1").arg(PanelEventRecorder::kMaxHistory));
        return applied();
    }
    if (what == u"wrap" || what == u"clear") {
        if (args != 0) return error(QStringLiteral("events %1 takes no arguments").arg(what));
        if (what == u"wrap")
            recorder->fillRound();
        else
            events.clear();
        return applied();
    }
    if (what == u"date") {
        const QString dateUsage = QStringLiteral(
            "events date needs a date YYYY-MM-DD (years 2000..2099) and optionally a time HH:MM");
        if (args != 1 && args != 2) return error(dateUsage);
        const QDate date = QDate::fromString(words[2], QStringLiteral("yyyy-MM-dd"));
        // A day that does not exist, such as 2023-02-30, parses to an invalid date and is refused
        // here together with years outside the range.
        if (!date.isValid() || date.year() < 2000 || date.year() > 2099) return error(dateUsage);
        // Starts from the panel's present time of day, which is what remains when only a date is
        // given.
        QTime time = events.clock().time();
        if (args == 2) {
            // The single H lets the hour be typed with one digit or two, so 7:05 and 07:05 are the
            // same time; 24:00 is invalid.
            time = QTime::fromString(words[3], QStringLiteral("H:mm"));
            if (!time.isValid()) return error(dateUsage);
        }
        // Reached only when both parts are valid, so a bad time never leaves a half-changed clock.
        recorder->setClock(QDateTime(date, time));
        return applied();
    }
    if (what == u"notify") {
        bool on = false;
        if (args != 1 || !toSwitch(words[2], on))
            return error(QStringLiteral("events notify needs on or off"));
        events.setNotifications(on);
        return applied();
    }
    if (what == u"pending") {
        int seconds = 0;
        // As with adding events, the setter is called last in the condition, and its refusal
        // becomes the range message.
        if (args != 1 || !toInt(words[2], seconds) || !events.setPendingDelay(seconds))
            return error(
                QStringLiteral("events pending needs seconds 0..%1").arg(PanelEvents::kMaxPendingSeconds));
        return applied();
    }
    return error(usage);
}

// Puts a number on a reader or takes it away. The reader is looked up before the number is read,
// because the permitted length depends on that reader's width.
PanelCommandResult cardCommand(PanelUsers* users, const QStringList& words)
{
    const QString usage = QStringLiteral(
        "card needs a reader device number (129 + a reader module's bus address, 193 + a keypad) and a "
        "hexadecimal number or none");
    if (users == nullptr) return error(QStringLiteral("this panel has no readers"));
    int device = 0;
    if (words.size() != 3 || !toInt(words[1], device)) return error(usage);
    if (!users->readerPresent(device)) {
        // The error lists the device numbers that would have worked, as they depend on which
        // readers this panel has.
        QStringList devices;
        for (const int d : users->readerDevices())
            devices << QString::number(d);
        return error(
            QStringLiteral("no reader at device %1 (readers: %2)").arg(device).arg(devices.join(u", ")));
    }
    const QString& what = words[2];
    if (what == u"none") {
        // An empty optional stands for nothing held to the reader, which is different from a
        // number made up of zeros.
        users->setReaderNumber(device, std::nullopt);
        return applied();
    }
    // The width is in bytes and a byte takes two hexadecimal digits: a reader five bytes wide
    // accepts up to ten.
    const auto digits = qsizetype(2 * users->readerWidth(device));
    bool hex = !what.isEmpty() && what.size() <= digits;
    // Capital letters need no case of their own, since the whole line was lower-cased before it
    // was split.
    for (const QChar c : what)
        hex = hex && (c.isDigit() || (c >= u'a' && c <= u'f'));
    if (!hex) return error(QStringLiteral("the number must be 1..%1 hexadecimal digits").arg(digits));
    // Short numbers are filled with zeros on the left, so their value is kept and the digits pair
    // up evenly: on a five-byte reader "1a2" becomes "00000001a2", that is the bytes 00 00 00 01
    // a2.
    const QString padded = QString(digits - what.size(), QLatin1Char('0')) + what;
    // Starts as all zeros because the loop fills just the reader's own width; bytes beyond it, if
    // there are any, stay 0.
    PanelUsers::ReaderNumber number{};
    for (qsizetype i = 0; i < digits / 2; ++i)
        number[std::size_t(i)] = std::uint8_t(padded.mid(2 * i, 2).toUInt(nullptr, 16));
    users->setReaderNumber(device, number);
    return applied();
}

} // namespace

// Fixed text: its verbs, trouble kinds and ranges are not derived from the tables and checks in
// the code, so a change to those has to be repeated here.
QString panelCommandHelp()
{
    return QStringLiteral(
        "Commands (one per line):\n"
        "  violate Z | restore Z     zone Z violated / back to normal\n"
        "  alarm Z | tamper Z        alarm or tamper alarm of zone Z, with memory, in its partition\n"
        "  fire P                    fire alarm of partition P, with memory\n"
        "  bypass Z | unbypass Z     zone Z bypassed or not\n"
        "  arm P [M] | disarm P      partition P armed (mode M 1..3, default 1) / disarmed\n"
        "  clear P                   ends the active alarms of partition P; with none active,\n"
        "                            erases its alarm memories\n"
        "  assign Z P                zone Z belongs to partition P (all start in partition 1)\n"
        "  lockout Z B               lock-out byte B (0..255, decimal or 0x hex) of zone Z\n"
        "  zoneflag Z F 0|1          zone flag F (0..8) of zone Z\n"
        "  partflag P F 0|1          partition flag F (0..12) of partition P\n"
        "  scenario burglary Z       zone Z's partition armed, Z violated: alarm with memory\n"
        "  scenario tamper Z         tamper of zone Z: tamper alarm with memory\n"
        "  scenario fire P           fire alarm of partition P, with memory\n"
        "  scenario memory Z         burglary of zone Z, then Z restored and the partition\n"
        "                            disarmed: only the alarm memories remain\n"
        "  trouble KIND N.. on|off   a panel trouble begins or ends; the panel remembers every\n"
        "                            trouble that begins until its memory is cleared. KIND N..:\n"
        "    zone-tamper Z           tamper of zone Z (reported as its tamper flag)\n"
        "    zone-long Z             zone Z violated too long (zone flag 8)\n"
        "    zone-idle Z             zone Z without violation (zone flag 7)\n"
        "    line Z                  wrong line type of zone Z\n"
        "    absent A | verify A | module-tamper A | mains A | battery A | no-battery A |\n"
        "    head-a A | head-b A | supply A\n"
        "                            module at bus address A (0..31 on a 24/32, 0..63 on a 64/128):\n"
        "                            absent, verification error, tamper, mains loss, battery\n"
        "                            trouble, no battery, head A or B, supply output\n"
        "    wireless S              wireless expander of zone-expander slot S (0..1 on a 24,\n"
        "                            0..2 on a 32, 0..5 on a 64, 0..13 on a 128)\n"
        "    wl-battery Z | wl-lost Z | wl-output Z\n"
        "                            battery of the wireless detector of zone Z, detector lost,\n"
        "                            output Z lost; Z is a zone of a zone-expander slot (9..24 on\n"
        "                            a 24, 9..32 on a 32, 17..64 on a 64, 17..128 on a 128)\n"
        "    mainboard G B           main board trouble group G (0..2), bit B (0..7)\n"
        "    synoptic G B            synoptic board B (0..7) of group G (3..5)\n"
        "    keypad-tamper K | keypad-absent K | keypad-verify K | keypad-network K\n"
        "                            keypad K (0..3 on a 24/32, 0..7 on a 64/128)\n"
        "    monitoring B            monitoring trouble B: 0/1 Lanbo to station 1/2,\n"
        "                            2/3 GSM/modem to station 1/2\n"
        "    init J                  keypad or Lanbo initialisation error at address J (0..7)\n"
        "  jam S L                   jamming level L (0..255) measured by zone-expander slot S;\n"
        "                            above 0 it also reports the slot's wireless trouble, 0 ends it\n"
        "  troubles clear            every current trouble ends (zone troubles included)\n"
        "  troubles on|off           forces the troubles-present bit of the keypad status on /\n"
        "                            lets it follow the troubles (on while any is current)\n"
        "  memory clear              empties the trouble memory, as the workstation's clearing does\n"
        "  service on|off            the service-mode bit of the keypad status\n"
        "  events add N              N (1..100000) events of an ordinary office day, a minute\n"
        "                            apart; the panel clock moves on with them\n"
        "  events wrap               a full round of such events: the event ring has wrapped\n"
        "  events clear              a cleared event memory: only the restart entry (code 621)\n"
        "  events date YYYY-MM-DD [HH:MM]\n"
        "                            sets the panel clock (years 2000..2099; without a time the\n"
        "                            time of day stays) and writes the clock-set event\n"
        "  events notify on|off      the new-event notification (message 26) after each event\n"
        "  events pending S          seconds (0..3600) a new event's monitoring status stays\n"
        "                            pending before it becomes final (default 30)\n"
        "  card R NUMBER | card R none\n"
        "                            a card or key held to reader R, or taken away; NUMBER is\n"
        "                            hexadecimal, up to 10 digits (card reader) or 12 (Dallas key\n"
        "                            reader); R is the reader's device number: 129 + the bus address\n"
        "                            of a reader module, 193 + a keypad from 0 (the demo panel: 131\n"
        "                            cards, 132 Dallas keys, 193 and 194 the keypads' card readers).\n"
        "                            The reader keeps the number until \"card R none\"\n"
        "  help                      this list\n"
        "  quit                      ends the program\n");
}

PanelCommandResult applyPanelCommand(PanelLiveState& state, QStringView line, PanelEventRecorder* events,
                                     PanelUsers* users)
{
    // Lower-casing once here lets the comparisons below and in the helpers use plain lower-case
    // words. It also means that error messages quote the user's words in lower case.
    const QString text = line.trimmed().toString().toLower();
    // Blank lines and lines starting with # give a default result and leave the panel alone. This
    // also guarantees at least one word for front() below.
    if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) return {};
    // Only spaces separate words; a run of them counts as one, but a tab inside the line stays
    // part of its word.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString& verb = words.front();
    const qsizetype args = words.size() - 1;

    // Neither quit nor help looks at further words, so "help trouble" prints the whole list.
    if (verb == u"quit" || verb == u"exit") return {Outcome::quit, {}};
    if (verb == u"help") return {Outcome::help, panelCommandHelp()};

    // Commands on one zone.
    using ZoneAction = std::function<bool(PanelLiveState&, int)>;
    // Six verbs that differ only in the call they make share one parse and one error path. An
    // action returns whether the state accepted the zone, and false is reported as the zone range.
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

    if (verb == u"arm" || verb == u"disarm" || verb == u"clear" || verb == u"fire") {
        int partition = 0;
        int mode = 1;
        // Only arm may have a second number: "arm 2 3" arms partition 2 in mode 3, while "disarm 2
        // 3" is an error. Without it, mode keeps its default of 1.
        const bool withMode = verb == u"arm" && args == 2;
        if ((args != 1 && !withMode) || !toInt(words[1], partition) || (withMode && !toInt(words[2], mode)))
            return error(verb + QStringLiteral(" needs a partition number") +
                         (verb == u"arm" ? QStringLiteral(" and optionally a mode 1..3") : QString()));
        // With the partition known to be good, a refusal by arm can be put down to the mode, and
        // the results of the other three calls need no look.
        if (partition < 1 || partition > state.partitionCount()) return error(partitionRange(state));
        if (verb == u"arm" && !state.arm(partition, mode)) return error(QStringLiteral("mode must be 1..3"));
        if (verb == u"disarm") state.disarm(partition);
        if (verb == u"clear") state.clearAlarms(partition);
        if (verb == u"fire") state.fireAlarm(partition);
        return {Outcome::applied, {}};
    }

    if (verb == u"assign") {
        int zone = 0;
        int partition = 0;
        if (args != 2 || !toInt(words[1], zone) || !toInt(words[2], partition))
            return error(QStringLiteral("assign needs a zone and a partition number"));
        // The single false does not tell which of the two numbers was refused, so the message
        // gives both ranges.
        if (!state.setZonePartition(zone, partition))
            return error(zoneRange(state) + QStringLiteral(", ") + partitionRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"lockout") {
        int zone = 0;
        int value = 0;
        // The bounds are tested before the cast to a byte, which would quietly turn 300 into 44.
        if (args != 2 || !toInt(words[1], zone) || !toInt(words[2], value) || value < 0 || value > 255)
            return error(QStringLiteral("lockout needs a zone number and a byte 0..255"));
        if (!state.setLockout(zone, static_cast<std::uint8_t>(value))) return error(zoneRange(state));
        return {Outcome::applied, {}};
    }

    if (verb == u"zoneflag" || verb == u"partflag") {
        const bool zone = verb == u"zoneflag";
        // The highest flag accepted is the enumerator named here. A flag added after it in either
        // enumeration stays out of reach until this limit is moved.
        const int maxFlag =
            zone ? int(ZoneFlag::TroubleLongViolation) : int(PartitionFlag::VerifiedAlarmMemory);
        int number = 0;
        int flag = 0;
        bool on = false;
        // The flag is checked before it is cast to its enumeration; the zone or partition number
        // is left to the setter below. toSwitch also takes on and off in place of 1 and 0.
        if (args != 3 || !toInt(words[1], number) || !toInt(words[2], flag) || flag < 0 || flag > maxFlag ||
            !toSwitch(words[3], on))
            return error(verb + QStringLiteral(" needs a number, a flag 0..%1 and 0 or 1").arg(maxFlag));
        const bool ok = zone ? state.setZoneFlag(number, ZoneFlag(flag), on)
                             : state.setPartitionFlag(number, PartitionFlag(flag), on);
        if (!ok) return error(zone ? zoneRange(state) : partitionRange(state));
        return {Outcome::applied, {}};
    }

    // The helpers count words from the verb, so their first argument is words[1], as it is here.
    if (verb == u"trouble") return troubleCommand(state, words);
    if (verb == u"scenario") return scenarioCommand(state, words);
    if (verb == u"jam") return jamCommand(state, words);
    if (verb == u"events") return eventsCommand(events, words);
    if (verb == u"card") return cardCommand(users, words);

    // Has to come before the on|off form further down, where toSwitch would reject "clear" as a
    // bad switch.
    if (verb == u"troubles" && args == 1 && words[1] == u"clear") {
        state.clearTroubles();
        return applied();
    }
    if (verb == u"memory") {
        if (args != 1 || words[1] != u"clear") return error(QStringLiteral("memory needs clear"));
        // Empties the trouble memory alone; troubles that are current are ended by "troubles
        // clear" instead.
        state.troubles().clearMemory();
        return applied();
    }

    // The two verbs share the switch parsing and differ in the bit they set. "troubles" arrives
    // here with anything but a lone "clear", so its error text mentions that word as well.
    if (verb == u"troubles" || verb == u"service") {
        bool on = false;
        if (args != 1 || !toSwitch(words[1], on))
            return error(verb + (verb == u"troubles" ? QStringLiteral(" needs on, off or clear")
                                                     : QStringLiteral(" needs on or off")));
        if (verb == u"troubles")
            state.setTroublesPresent(on);
        else
            state.setServiceMode(on);
        return {Outcome::applied, {}};
    }

    return error(QStringLiteral("unknown command \"%1\" (try help)").arg(verb));
}

} // namespace tolvex
