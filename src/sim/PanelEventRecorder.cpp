/*
 * Turns changes of the panel's live state into entries of its event memory. The recorder observes
 * the live state: a callback picks class and code, userEvent, zoneEvent or troubleEvent fills in
 * the rest, and record() hands the result to PanelEvents, which dates it by the panel clock and
 * stores it. The acting user and the remote flag are shared state set by an Acting scope, which
 * must be open before the live state is changed. The history functions use the same builders but
 * bypass the live state, moving the clock on before each entry.
 */
#include "PanelEventRecorder.h"

#include "PanelMemory.h"
#include "PanelUsers.h"

#include <algorithm>
#include <functional>

namespace tolvex {

namespace {

constexpr std::int64_t kEventMinuteMs = 60 * 1000;

// Event classes.
constexpr int kClassZoneAlarms = 0;
// The class takes three bits of a stored entry, so these numbers have to stay within 0..7.
constexpr int kClassArming = 2;
constexpr int kClassBypasses = 3;
constexpr int kClassTroubles = 5;
constexpr int kClassFunctions = 6;
constexpr int kClassSystem = 7;

// Codes.
constexpr int kCodeZoneAlarm = 1;
constexpr int kCodeZoneTamper = 2;
constexpr int kCodeFireZoneAlarm = 3;
constexpr int kCodePanicZoneAlarm = 4;
constexpr int kCodeTechnicalZoneAlarm = 7;
constexpr int kCodeLongViolation = 8;
constexpr int kCodeNoViolation = 9;
constexpr int kCodeAlarmCleared = 28;
constexpr int kCodeRemoteArming = 15;
// A code has meaning only together with its class: 1 is a zone alarm in class 0, a bypass in class
// 3 and service mode in class 6.
constexpr int kCodeBypass = 1;
constexpr int kCodeClockSet = 18;
constexpr int kCodeServiceMode = 1;
constexpr int kCodeUserAdded = 4;
constexpr int kCodeUserDeleted = 5;
constexpr int kCodeUserEdited = 7;
// Codes are stored in ten bits, so 1023 is the highest that fits; 411 is split into high bits 1
// and low byte 155.
constexpr int kCodeRemoteAccess = 411;
constexpr int kCodeMonitoringError = 2;

// Zone types with an alarm code of their own.
constexpr std::uint8_t kZoneTypeSmoke = 33;
constexpr std::uint8_t kZoneTypePanic = 12;
constexpr std::uint8_t kZoneTypeWater = 52;

// Device numbers of the source byte: 0 the main board, 129.. modules by bus address, 193..
// keypads.
constexpr std::uint8_t kSourceMainBoard = 0;
constexpr int kSourceFirstModule = 129;
constexpr int kSourceFirstKeypad = 193;

// User requests and their answers.
constexpr std::uint8_t kUserRequestGetSelf = 0x60;
constexpr std::uint8_t kUserRequestPutLocks = 'd';
constexpr std::uint8_t kUserRequestDelete = 'e';
constexpr std::uint8_t kUserRequestCreate = 'f';
constexpr std::uint8_t kUserRequestChange = 'g';
// The create, change, lock and delete requests are answered under this code; the self read is
// answered under its own.
constexpr std::uint8_t kUserRequestResult = 110;

// The part of a trouble's event that is the same for its beginning and its end; troubleEvent adds
// the restore flag.
struct Code
{
    int eventClass;
    int code;
    bool restorable = true; // false: only the beginning is an event
    std::uint8_t source = 0;
};

// Main board troubles by group * 8 + bit.
std::optional<Code> mainBoardCode(int item)
{
    // Item 13 is group 1, bit 5 (1 * 8 + 5). It shares its event with item 6, so the entry does
    // not tell the two apart. Items without a case have no event.
    switch (item) {
    case 0:
    case 1:
    case 2:
    case 3:
        return Code{kClassTroubles, 15, true, std::uint8_t(item + 1)}; // output OUT1..4
    case 4:
        return Code{kClassTroubles, 14, true, 5}; // keypads' supply output
    case 5:
        return Code{kClassTroubles, 14, true, 6}; // expanders' supply output
    case 6:
    case 13:
        return Code{kClassTroubles, 2, true, kSourceMainBoard}; // battery
    case 7:
        return Code{kClassTroubles, 1, true, kSourceMainBoard}; // mains
    case 8:
    case 9:
        return Code{kClassTroubles, 3, true, kSourceMainBoard}; // expander bus
    case 10:
        return Code{kClassTroubles, 27, true, kSourceMainBoard}; // keypad bus
    case 11:
        return Code{kClassTroubles, 19, false, kSourceMainBoard}; // clock lost
    case 16:
    case 17:
    case 18:
        return Code{kClassTroubles, 17, true, 0}; // telephone line
    case 19:
    case 20:
        return Code{kClassSystem, kCodeMonitoringError, true, std::uint8_t(item - 18)}; // station 1, 2
    default:
        return std::nullopt;
    }
}

} // namespace

// The four objects are kept by reference and must outlive the recorder; the destructor still calls
// the live state.
PanelEventRecorder::PanelEventRecorder(PanelEvents& events, const PanelMemory& memory,
                                       const PanelUsers& users, PanelLiveState& state)
    : events_(events), memory_(memory), users_(users), state_(state)
{
    state_.setObserver(this);
}

PanelEventRecorder::~PanelEventRecorder()
{
    // Without this the live state would be left with a pointer to a destroyed observer.
    state_.setObserver(nullptr);
}

// The initialisers save the current actor and remote flag before the body replaces them, so scopes
// can nest: when user 241 acts inside a scope of user 3, the end of the inner scope brings user 3
// back. Scopes must therefore end in the reverse order of their start.
PanelEventRecorder::Acting::Acting(PanelEventRecorder& recorder, int user, bool remote)
    : recorder_(recorder), user_(recorder.actor_), remote_(recorder.remote_)
{
    recorder_.actor_ = user;
    recorder_.remote_ = remote;
}

PanelEventRecorder::Acting::~Acting()
{
    recorder_.actor_ = user_;
    recorder_.remote_ = remote_;
}

// Two ranges of user numbers have a table in panel memory, one byte per user with the check bits
// in the low five. User 241 reads the first byte of the second table. A number in neither range
// gives 0.
std::uint8_t PanelEventRecorder::checkBits(int user) const
{
    const PanelLayout& l = memory_.layout();
    if (user >= 1 && user <= l.userCount)
        return memory_.model().byteAt(l.userTableB + std::uint32_t(user - 1)) & 0x1F;
    if (user >= 241 && user <= 240 + l.areaCount)
        return memory_.model().byteAt(l.adminTable + std::uint32_t(user - 241)) & 0x1F;
    return 0;
}

// The position is the partition counted from 0, so partition 3 gives 2, and anything below 1 is
// taken as the first. A user the lookup does not find still gets an event, with area 0.
PanelEvent PanelEventRecorder::userEvent(int eventClass, int code, bool restore, int partition,
                                         int user) const
{
    const PanelUser* u = users_.user(user);
    return {.eventClass = eventClass,
            .code = code,
            .restore = restore,
            .position = std::max(partition, 1) - 1,
            .source = static_cast<std::uint8_t>(user),
            .area = u != nullptr ? u->area : 0,
            .check = checkBits(user)};
}

// The partition is looked up at the time of the call, so an entry keeps the one the zone belonged
// to then, even if the zone is assigned elsewhere later.
PanelEvent PanelEventRecorder::zoneEvent(int eventClass, int code, bool restore, int zone) const
{
    return {.eventClass = eventClass,
            .code = code,
            .restore = restore,
            .position = std::max(state_.zonePartition(zone), 1) - 1,
            .source = static_cast<std::uint8_t>(zone)};
}

// An alarm and its end both take their code from here, so they match as long as the zone's type
// byte stays the same.
int PanelEventRecorder::zoneAlarmCode(int zone) const
{
    const PanelLayout& l = memory_.layout();
    // Must come before the table read, which is indexed by zone - 1.
    if (zone < 1 || zone > l.zoneCount) return kCodeZoneAlarm;
    switch (memory_.model().byteAt(l.zoneType + std::uint32_t(zone - 1))) {
    case kZoneTypeSmoke:
        return kCodeFireZoneAlarm;
    case kZoneTypePanic:
        return kCodePanicZoneAlarm;
    case kZoneTypeWater:
        return kCodeTechnicalZoneAlarm;
    default:
        return kCodeZoneAlarm;
    }
}

// Chooses class, code and source by section; the restore flag is the inverse of `on`. The meaning
// of `item` depends on the section: a module's bus address, an expander slot, an index counted
// from some first zone, or a packed group and bit. A section without a case gives nothing.
std::optional<PanelEvent> PanelEventRecorder::troubleEvent(TroubleSection section, int item, bool on) const
{
    using S = TroubleSection;
    std::optional<Code> c;
    const auto module = [item](int code, bool restorable = true) {
        return Code{kClassTroubles, code, restorable, std::uint8_t(kSourceFirstModule + item)};
    };
    switch (section) {
    case S::ZoneLineType:
        // Returns at once because the position must be the zone's partition, which Code cannot
        // carry. Items count from 0, zones from 1.
        return zoneEvent(kClassTroubles, 23, !on, item + 1);
    case S::ModuleAbsent:
        c = module(4);
        break;
    case S::ModuleVerification:
        c = module(6, false);
        break;
    case S::ModuleTamper:
        c = module(5);
        break;
    case S::ModuleMains:
        c = module(12);
        break;
    case S::ModuleBattery:
    case S::ModuleNoBattery:
        c = module(24);
        break;
    case S::ModuleSupplyOutput:
        c = module(14);
        break;
    case S::ModuleRestart:
        c = module(21, false);
        break;
    case S::WirelessExpander: {
        // The slot's expander by its bus address (the slot byte holds address + 1).
        const PanelLayout& l = memory_.layout();
        // A slot takes three bytes of the table, and the first is read. Slot byte 1 stands for
        // address 0 and gives source 129; an empty slot needs its own case, as the formula would
        // give 128, below the first module.
        const std::uint8_t slotByte = memory_.model().byteAt(l.zoneExpanderTable + 3 * std::uint32_t(item));
        c = Code{kClassTroubles, 11, true,
                 std::uint8_t(slotByte == 0 ? 0 : kSourceFirstModule + slotByte - 1)};
        break;
    }
    case S::WirelessDetectorBattery:
    case S::WirelessDetectorLost:
        // The source is a zone number here: if the first wireless zone is 9, item 2 is zone 11.
        c = Code{kClassTroubles, section == S::WirelessDetectorBattery ? 9 : 10, true,
                 std::uint8_t(state_.troubles().firstWirelessZone() + item)};
        break;
    case S::MainBoard:
        c = mainBoardCode(item);
        break;
    case S::Keypads: {
        // The item packs kind and keypad as kind * 8 + keypad: item 10 is kind 1 at keypad 2, so
        // source 195.
        const auto source = std::uint8_t(kSourceFirstKeypad + item % 8);
        switch (KeypadTrouble(item / 8)) {
        case KeypadTrouble::Tamper:
            c = Code{kClassTroubles, 8, true, source};
            break;
        case KeypadTrouble::Absence:
            c = Code{kClassTroubles, 7, true, source};
            break;
        case KeypadTrouble::Restart:
            c = Code{kClassTroubles, 22, false, source};
            break;
        default:
            break;
        }
        break;
    }
    case S::Monitoring:
        // Stations 1 and 2 over Lanbo (bits 0, 1) or GSM/modem (bits 2, 3).
        c = Code{kClassSystem, kCodeMonitoringError, true, std::uint8_t(item % 2 + 1)};
        break;
    default:
        break;
    }
    // The end of a trouble that cannot be restored is dropped here, such as main board item 11.
    if (!c || (!on && !c->restorable)) return std::nullopt;
    return PanelEvent{.eventClass = c->eventClass, .code = c->code, .restore = !on, .source = c->source};
}

void PanelEventRecorder::record(const std::optional<PanelEvent>& event)
{
    // An empty event writes nothing, so troubleEvent's result can be passed on unchecked.
    if (event) events_.record(*event);
}

// ----- what happens -----

void PanelEventRecorder::zoneFlagChanged(int zone, ZoneFlag flag, bool on)
{
    // Clearing a flag writes the restore of the event that setting it wrote. Flags not listed here
    // leave no entry.
    switch (flag) {
    case ZoneFlag::Alarm:
        record(zoneEvent(kClassZoneAlarms, zoneAlarmCode(zone), !on, zone));
        break;
    case ZoneFlag::TamperViolated:
        record(zoneEvent(kClassZoneAlarms, kCodeZoneTamper, !on, zone));
        break;
    case ZoneFlag::Bypassed:
        record(zoneEvent(kClassBypasses, kCodeBypass, !on, zone));
        break;
    case ZoneFlag::TroubleLongViolation:
        record(zoneEvent(kClassZoneAlarms, kCodeLongViolation, !on, zone));
        break;
    case ZoneFlag::TroubleNoViolation:
        record(zoneEvent(kClassZoneAlarms, kCodeNoViolation, !on, zone));
        break;
    default:
        break;
    }
}

void PanelEventRecorder::partitionArmed(int partition, int mode)
{
    // The mode serves directly as the code. A remote action replaces it with 15, so the entry no
    // longer shows the mode.
    record(userEvent(kClassArming, remote_ ? kCodeRemoteArming : mode, false, partition, actor_));
}

void PanelEventRecorder::partitionDisarmed(int partition, int mode)
{
    // The code follows the way of disarming, not of arming: armed on the spot in mode 2 and
    // disarmed remotely gives 2/2, then a restore of 2/15.
    record(userEvent(kClassArming, remote_ ? kCodeRemoteArming : mode, true, partition, actor_));
}

void PanelEventRecorder::alarmsCleared(int partition)
{
    record(userEvent(kClassZoneAlarms, kCodeAlarmCleared, false, partition, actor_));
}

void PanelEventRecorder::troubleChanged(TroubleSection section, int item, bool on)
{
    record(troubleEvent(section, item, on));
}

void PanelEventRecorder::serviceModeChanged(bool on)
{
    // Entered and left at the first keypad (position 0).
    record(userEvent(kClassFunctions, kCodeServiceMode, !on, 1, actor_));
}

// Works from the answer because only that shows whether the request succeeded. User changes are
// entered under the user named in the answer, not the acting one.
void PanelEventRecorder::userRequestAnswered(std::uint8_t command, const LinkMessage& answer)
{
    if (command == kUserRequestGetSelf && answer.command() == kUserRequestGetSelf) {
        record(PanelEvent{.eventClass = kClassFunctions, .code = kCodeRemoteAccess, .source = kTolvexSource});
        return;
    }
    // The size is checked before bytes 1 to 3 are read. Byte 1 must repeat the request; a byte 2
    // other than 0 leaves no entry.
    if (answer.command() != kUserRequestResult || answer.size() < 4 || answer.byte(1) != command ||
        answer.byte(2) != 0)
        return;
    const int user = answer.byte(3);
    switch (command) {
    case kUserRequestCreate:
        record(userEvent(kClassFunctions, kCodeUserAdded, false, 1, user));
        break;
    case kUserRequestChange:
    case kUserRequestPutLocks:
        record(userEvent(kClassFunctions, kCodeUserEdited, false, 1, user));
        break;
    case kUserRequestDelete:
        record(userEvent(kClassFunctions, kCodeUserDeleted, false, 1, user));
        break;
    default:
        break;
    }
}

void PanelEventRecorder::setClock(const QDateTime& clock)
{
    // The clock is set first, so the entry carries the new time.
    events_.setClock(clock);
    record(userEvent(kClassTroubles, kCodeClockSet, false, 1, actor_));
}

// ----- history -----

bool PanelEventRecorder::addHistory(int count)
{
    // Refused before the clock or the ring has changed.
    if (count < 1 || count > kMaxHistory) return false;
    using S = TroubleSection;
    constexpr int kAnna = 1;
    constexpr int kAdmin = 241;
    constexpr int kOfficeZone = 4;
    constexpr int kWindowZone = 2;
    constexpr int kGarageZone = 6;
    constexpr int kMains = 7;
    // Each step yields an event, so `count` steps write exactly `count` entries. The lambdas run
    // when their turn comes, so zone types, partitions and check bits are those in force at that
    // moment.
    const std::function<std::optional<PanelEvent>()> day[] = {
        [&] { return userEvent(kClassArming, 1, false, 1, kAnna); },
        [&] { return userEvent(kClassArming, kCodeRemoteArming, false, 2, kAdmin); },
        [&] { return zoneEvent(kClassZoneAlarms, zoneAlarmCode(kOfficeZone), false, kOfficeZone); },
        [&] { return zoneEvent(kClassZoneAlarms, zoneAlarmCode(kOfficeZone), true, kOfficeZone); },
        [&] { return userEvent(kClassZoneAlarms, kCodeAlarmCleared, false, 1, kAnna); },
        [&] { return userEvent(kClassArming, 1, true, 1, kAnna); },
        [&] { return zoneEvent(kClassBypasses, kCodeBypass, false, kGarageZone); },
        [&] { return troubleEvent(S::MainBoard, kMains, true); },
        [&] { return zoneEvent(kClassZoneAlarms, kCodeZoneTamper, false, kWindowZone); },
        [&] { return zoneEvent(kClassZoneAlarms, kCodeZoneTamper, true, kWindowZone); },
        [&] { return troubleEvent(S::MainBoard, kMains, false); },
        [&] { return zoneEvent(kClassBypasses, kCodeBypass, true, kGarageZone); },
        [&] {
            return std::optional<PanelEvent>(PanelEvent{
                .eventClass = kClassFunctions, .code = kCodeRemoteAccess, .source = kTolvexSource});
        },
        [&] { return userEvent(kClassArming, kCodeRemoteArming, true, 2, kAdmin); },
        [&] { return troubleEvent(S::ModuleAbsent, 0, true); },
        [&] { return troubleEvent(S::ModuleAbsent, 0, false); },
    };
    for (int i = 0; i < count; ++i) {
        // The clock moves before the entry is written; prefill relies on this to date the newest
        // entry at the present.
        events_.advanceClock(kEventMinuteMs);
        record(day[std::size_t(historyStep_)]());
        // The step is kept between calls, so histories join up: after addHistory(10) on a new
        // recorder the next call begins with step 10, the end of the mains trouble that began at
        // step 7.
        historyStep_ = (historyStep_ + 1) % int(std::size(day));
    }
    return true;
}

// Writes as many entries as there are slots, so the head ends where it started. The slot count has
// to lie within the range addHistory accepts.
int PanelEventRecorder::fillRound()
{
    const int n = events_.slotCount();
    addHistory(n);
    return n;
}

void PanelEventRecorder::prefill(int count, bool wrapped)
{
    // Count is limited exactly as in the call below, because the minutes wound back must equal the
    // entries written. With 500 entries and no wrap the clock goes back 500 minutes, and 500 steps
    // of a minute return it to where it was.
    const int total = std::clamp(count, 0, kMaxHistory) + (wrapped ? events_.slotCount() : 0);
    if (total == 0) return;
    events_.advanceClock(-std::int64_t{total} * kEventMinuteMs);
    // Comes after the winding back, so that the restart entry is dated before the history and not
    // after it.
    events_.clear();
    if (count > 0) addHistory(std::min(count, kMaxHistory));
    if (wrapped) fillRound();
    events_.discardNotifications();
}

} // namespace tolvex
