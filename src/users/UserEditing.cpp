/*
 * Holds the rules of a user editor without its widgets: it builds the tree of users the operator
 * sees, decides which fields and grid cells may be changed, and turns typed input into record
 * values. The functions keep no state of their own; they work on the UserTable records and read
 * names, partitions and modules from the SystemModel. Edits go into a record and raise its
 * dataChanged or locksChanged flag, planSave checks the typed fields, applySavePlan stores them,
 * and saveRequestFor picks the request from the flags. New users and administrators are prepared
 * in one template record that takes the same path.
 */
#include "UserEditing.h"

#include "FirmwareVersion.h"
#include "SystemModel.h"
#include "Translation.h"
#include "UserCode.h"
#include "UserTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace tolvex {

namespace {

// The index is the number of the right's bit, so the order must not change. Each text is also its
// translation key, trailing blanks included; an altered text no longer finds its translation.
constexpr std::array<const char*, kRightCount> kRightTexts = {
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Załączanie czuwania"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Wyłączanie czuwania"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Kasowanie alarmu strefy"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Kasowanie alarmu partycji"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Kasowanie alarmu innych partycji"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Odraczanie auto-uzbrojenia"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Zmiana hasła              "),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Dodawanie/kasowanie użytkowników"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Blokowanie wejść"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Programowanie czasu"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Sprawdzanie aktualnej awarii"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Przeglądanie zdarzeń"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Resetowanie czujników"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Zmiana opcji"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Dostęp do testów"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Uruchanianie downloadingu"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Wyłącza, gdy kto inny załączył"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Kasowanie powiadamiania tel."),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Podgląd stanu systemu w programie Tolvex"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Dostęp do stref zablok. czasowo"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Hasło pierwsze dla str. na 2 hasła"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Hasło drugie dla str. na 2 hasła"),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Ster. wyjsciami BI, MONO, TEL."),
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Wyłączanie zatrzaśniętych wyjść"),
};

constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr int kBusAddresses = 32;
constexpr std::uint8_t kFirstKeypadLockModule = 8;
constexpr std::uint8_t kLastKeypadLockModule = 11;

bool isAdministrator(int number)
{
    return number >= kFirstAdministrator && number <= kLastAdministrator;
}

bool isUser(int number)
{
    return number >= 1 && number <= kMaxUsers;
}

// The cap keeps a larger count in the layout from leading loops past the last user number.
int userCountOf(const SystemModel& model)
{
    return std::min<int>(model.layout().userCount, kMaxUsers);
}

int areaCountOf(const SystemModel& model)
{
    return std::min<int>(model.layout().areaCount, kLastAdministrator - 240);
}

// Eight cells to a byte, lowest bit first: cell 13 is bit 5 of byte 1. setMaskBit uses the same
// order.
bool maskBit(const std::array<std::uint8_t, 8>& mask, int cell)
{
    return (mask[static_cast<std::size_t>(cell / 8)] >> (cell % 8) & 1) != 0;
}

void setMaskBit(std::array<std::uint8_t, 8>& mask, int cell, bool on)
{
    auto& byte = mask[static_cast<std::size_t>(cell / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << (cell % 8));
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

// True for an empty text as well, so callers check the length first.
bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString userRightText(int bit)
{
    if (bit < 0 || bit >= kRightCount) return {};
    return QCoreApplication::translate("tolvex::UserEditing", kRightTexts[static_cast<std::size_t>(bit)]);
}

QString userHeaderText(const UserTable& users, int displayed)
{
    // The template's own number field tells what is being created: fillNewUserTemplate puts
    // kServiceUser there, fillNewAdministratorTemplate an administrator's number.
    if (displayed != kNewUserTemplate) return translated("tolvex::UserEditing", kHeaderUserData);
    return translated("tolvex::UserEditing", users.record(kNewUserTemplate)->number == kServiceUser
                                                 ? kHeaderNewUser
                                                 : kHeaderNewAdministrator);
}

QString deleteQuestion(const QString& name)
{
    return QCoreApplication::translate("tolvex::UserEditing",
                                       "Czy na pewno usunąć użytkownika:    \n\"%1\" ?")
        .arg(name);
}

// ---------------------------------------------------------------------------------------------
// The tree

QString userEntryText(int number, const QString& name)
{
    // findUserEntry cuts the number off at the first ": ", so the separator has to stay the same
    // in both. Administrator 243 is shown as "A3: " and the name.
    if (isUser(number)) return QString::number(number) + QStringLiteral(": ") + name;
    if (isAdministrator(number))
        return QStringLiteral("A") + QString::number(number - 240) + QStringLiteral(": ") + name;
    return name;
}

int userEntryImage(const UserRecord& record, int number)
{
    // The first match wins: a refused record shows that image whatever its number or cards, and
    // the card images are reached by ordinary users only.
    if (record.notAccessible) return kImageRefused;
    if (number == kServiceUser) return kImageService;
    if (isAdministrator(number)) return kImageAdministrator;
    if (record.hasCard && record.hasDallas) return kImageUserCardDallas;
    if (record.hasCard) return kImageUserCard;
    if (record.hasDallas) return kImageUserDallas;
    return kImageUser;
}

int UserTree::indexOf(int user) const
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].user == user) return static_cast<int>(i);
    return -1;
}

// Works in two stages: entries are first collected in the order they are met, with parents as
// indexes into found, then copied depth first into the tree. Users with no path from the logged-in
// operator get no entry.
UserTree buildUserTree(UserTable& users, const SystemModel& model, int previous)
{
    users.buildChildren(model);
    const auto& layout = model.layout();
    const int userCount = userCountOf(model);
    // The node pointers are dropped even when nobody is logged in and the tree returned is empty.
    for (int n = 1; n <= 255; ++n)
        users.record(n)->treeNode = nullptr;
    for (int u = 1; u <= userCount; ++u) {
        UserRecord& rec = *users.record(u);
        // Until a record has been read, its name comes from the model's name table; afterwards the
        // record's own name, possibly edited, is kept.
        if (!rec.dataRead) rec.name = model.nameOf(layout.userNames, u);
    }
    for (int a = 1; a <= areaCountOf(model); ++a) {
        UserRecord& rec = *users.record(240 + a);
        if (!rec.dataRead) rec.name = model.nameOf(layout.adminNames, a);
    }

    UserTree tree;
    const int op = users.loggedInUser();
    if (op < 1) return tree;

    // Entries in the order found; an entry moved to another parent keeps its index, so the
    // display order is made by a walk at the end.
    std::vector<UserTreeEntry> found;
    // Maps a user number to its index in found, -1 for none; 256 places cover every number up to
    // 255.
    std::array<int, 256> entryOf{};
    entryOf.fill(-1);
    // Does not check kMaxTreeEntries; the loops below do so before they call it.
    const auto add = [&](int user, int parent, int image) {
        found.push_back({user, parent, userEntryText(user, users.record(user)->name), image});
        entryOf[static_cast<std::size_t>(user)] = static_cast<int>(found.size()) - 1;
        return static_cast<int>(found.size()) - 1;
    };
    // Follows the parents up to the root, whose parent is -1. An entry counts as lying within
    // itself.
    const auto within = [&](int index, int ancestor) {
        for (int i = index; i >= 0; i = found[static_cast<std::size_t>(i)].parent)
            if (i == ancestor) return true;
        return false;
    };

    const int rootImage = op == kServiceUser    ? kImageService
                          : isAdministrator(op) ? kImageAdministrator
                                                : kImageUser;
    add(op, -1, rootImage);

    // Entries are addressed by index and not by reference, because add can reallocate found while
    // outer calls of the recursion are still running. The recursion ends even if two users list
    // each other, since a user who already has an entry is not entered a second time.
    std::function<void(int)> addChildren = [&](int index) {
        const int parentUser = found[static_cast<std::size_t>(index)].user;
        const UserRecord& parent = *users.record(parentUser);
        if (!parent.childrenKnown) return;
        for (int k = 1; k <= userCount; ++k) {
            if (static_cast<int>(found.size()) >= kMaxTreeEntries) return;
            if (k == parentUser || !parent.hasChild(k)) continue;
            // Example: operator 1 lists 2 and 3, and 3 lists 2. User 2 is first placed under 1;
            // when the children of 3 are visited, 2 moves under 3. Had 2 also listed 3, then 3
            // would already lie in the branch of 2 and nothing would move.
            const int existing = entryOf[static_cast<std::size_t>(k)];
            if (existing >= 0) {
                // An entry directly under the operator moves under the user who created it
                // (never into its own branch).
                if (found[static_cast<std::size_t>(existing)].parent == 0 && !within(index, existing))
                    found[static_cast<std::size_t>(existing)].parent = index;
                continue;
            }
            addChildren(add(k, index, userEntryImage(*users.record(k), k)));
        }
    };

    if (op == kServiceUser) {
        // In the service user's record the low byte of telCode is a set of areas that have an
        // administrator, bit 0 for area 1. The value 0x05 gives entries for 241 and 243.
        const int areas = users.record(kServiceUser)->telCode & 0xFF;
        for (int a = 1; a <= kLastAdministrator - 240; ++a) {
            const int admin = 240 + a;
            if ((areas >> (a - 1) & 1) == 0 || entryOf[static_cast<std::size_t>(admin)] >= 0) continue;
            if (static_cast<int>(found.size()) >= kMaxTreeEntries) break;
            const UserRecord& rec = *users.record(admin);
            addChildren(add(admin, 0, rec.notAccessible ? kImageRefused : kImageAdministrator));
        }
    }
    // Runs after the administrators, so that users already placed in an administrator's branch
    // stay there instead of landing directly under the service user.
    if (static_cast<int>(found.size()) < kMaxTreeEntries) addChildren(0);

    // Parents before children, siblings in the order found.
    std::vector<int> newIndex(found.size(), -1);
    // A moved entry can have a parent with a higher index in found, so the parent is rewritten to
    // its place in the finished tree. In the example above, found holds 1, 2, 3 and the tree
    // becomes 1, 3, 2 with the parents -1, 0, 1.
    std::function<void(int, int)> walk = [&](int index, int parent) {
        UserTreeEntry entry = found[static_cast<std::size_t>(index)];
        entry.parent = parent;
        tree.entries.push_back(entry);
        const int self = static_cast<int>(tree.entries.size()) - 1;
        newIndex[static_cast<std::size_t>(index)] = self;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (found[i].parent == index) walk(static_cast<int>(i), self);
    };
    walk(0, -1);

    // If the user selected before has no entry now, the selection falls back to the operator's own
    // entry at the root.
    const int wanted = tree.indexOf(previous);
    tree.selected = wanted >= 0 ? wanted : 0;
    return tree;
}

// Two passes without regard to case: a name that starts with the text beats one that merely
// contains it. For "an" in "1: Jan", "2: Anna" the result is 1, not 0. The second pass looks at
// the whole entry, so a typed number can match as well.
int findUserEntry(const QStringList& entryTexts, QStringView text)
{
    if (text.isEmpty()) return -1;
    const QString wanted = text.toString().toUpper();
    for (qsizetype i = 0; i < entryTexts.size(); ++i) {
        const QString upper = entryTexts[i].toUpper();
        // An entry without a separator, as userEntryText makes for numbers outside the user and
        // administrator ranges, is compared from its start.
        const qsizetype colon = upper.indexOf(QStringLiteral(": "));
        const QStringView name = colon >= 0 ? QStringView(upper).mid(colon + 2) : QStringView(upper);
        if (name.startsWith(wanted)) return static_cast<int>(i);
    }
    for (qsizetype i = 0; i < entryTexts.size(); ++i)
        if (entryTexts[i].toUpper().contains(wanted)) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool userWriteRunning(LinkState state)
{
    return state == LinkState::UsersPutLocks || state == LinkState::UsersCreate ||
           state == LinkState::UsersChange;
}

// Editing needs a logged-in operator, no write under way and a record whose data and locks have
// both been read, since a save would otherwise be based on values the panel never sent. The
// new-user template passes the read checks because markTemplateFresh sets those flags.
bool userEditable(const UserTable& users, const SystemModel& model, int user, bool writeRunning)
{
    const UserRecord* rec = users.record(user);
    const int op = users.loggedInUser();
    if (!rec || op < 1 || writeRunning) return false;
    if (!rec->dataRead || !rec->locksRead || rec->notAccessible) return false;
    if (user == kServiceUser || user == op) return false;
    // The service user manages the administrators, not their users.
    if (op == kServiceUser && user >= 1 && user <= userCountOf(model)) return false;
    return true;
}

RightBoxState rightBoxState(int bit, std::uint32_t userRights, std::uint32_t operatorRights, bool editable,
                            int userType)
{
    // The bit must lie between 0 and 31 for the shift to be defined.
    const std::uint32_t mask = std::uint32_t{1} << bit;
    const bool operatorHolds = (operatorRights & mask) != 0;
    // The type blocks changing these two rights but leaves their ticks as they are.
    const bool lockedByType =
        (userType & 0x0F) == kTypeNoChangeCode && (bit == kRightChangeCode || bit == kRightManageUsersBit);
    // A right the user has and the operator lacks appears unticked and disabled. With user rights
    // 0b110 and operator rights 0b010, bit 1 is ticked and bit 2 is not.
    return {editable && operatorHolds && !lockedByType, operatorHolds && (userRights & mask) != 0};
}

TimeFields timeFields(const UserRecord& record, bool editable, QStringView firmware)
{
    TimeFields f;
    // Only the low four bits are the type. The limits here must match those in setDaysValue and
    // setUserType, or the field would show values the record cannot take.
    switch (record.type & 0x0F) {
    case kTypeTemporary1:
    case kTypeTemporary2:
        f.daysEnabled = editable;
        f.daysMinimum = 1;
        f.daysMaximum = 255;
        f.daysValue = record.time;
        break;
    case kTypeTimeLock:
        f.unit = TimeFields::Unit::Minutes;
        f.daysEnabled = editable;
        f.daysMinimum = 1;
        f.daysMaximum = 109;
        f.daysValue = record.time;
        break;
    case kTypeSchedule:
        // Older panels keep no days for a schedule user.
        f.daysEnabled = editable && firmwareLaterThan103(firmware);
        f.daysMinimum = 0;
        f.daysMaximum = kScheduleDaysMaximum;
        // For a schedule user the days live in scheduleDays, while time holds the schedule number.
        // The unlimited mark is shown as 0, and setDaysValue turns 0 back into the mark.
        f.daysValue = record.scheduleDays == kScheduleDaysUnlimited
                          ? 0
                          : std::min<int>(record.scheduleDays, kScheduleDaysMaximum);
        f.scheduleVisible = true;
        // Clamped for display only; the record keeps its value until setUserType or an edit
        // changes it.
        f.scheduleValue = std::clamp<int>(record.time, kScheduleMinimum, kScheduleMaximum);
        break;
    default:
        f.daysMinimum = 0;
        f.daysMaximum = 255;
        f.daysValue = record.time;
        break;
    }
    return f;
}

void setDaysValue(UserRecord& record, int value)
{
    switch (record.type & 0x0F) {
    case kTypeTemporary1:
    case kTypeTemporary2:
        // Clamping before the cast stops a large value from wrapping in the byte: 300 becomes 255,
        // not 44.
        record.time = static_cast<std::uint8_t>(std::clamp(value, 1, 255));
        break;
    case kTypeTimeLock:
        record.time = static_cast<std::uint8_t>(std::clamp(value, 1, 109));
        break;
    case kTypeSchedule:
        record.scheduleDays = value <= 0 ? kScheduleDaysUnlimited
                                         : static_cast<std::uint8_t>(std::min(value, kScheduleDaysMaximum));
        break;
    // Other types have no days to set, so the value is ignored.
    default:
        break;
    }
}

void setUserType(UserRecord& record, int type)
{
    // The high four bits carry other data and survive: 0x83 with the new type 5 becomes 0x85.
    record.type = static_cast<std::uint8_t>((record.type & 0xF0) | (type & 0x0F));
    // The time is kept across a change of type as far as the new range allows, so 200 days become
    // 109 for a time-lock user.
    const auto clampTime = [&record](int low, int high) {
        record.time = static_cast<std::uint8_t>(std::clamp<int>(record.time, low, high));
    };
    switch (type & 0x0F) {
    case kTypeTemporary1:
    case kTypeTemporary2:
        clampTime(1, 255);
        break;
    case kTypeTimeLock:
        clampTime(1, 109);
        break;
    case kTypeSchedule:
        clampTime(kScheduleMinimum, kScheduleMaximum);
        // The days field shows 0 for "unlimited"; a stored 0 would be shown as that and sent as 0.
        if (record.scheduleDays == 0) record.scheduleDays = kScheduleDaysUnlimited;
        break;
    default:
        break;
    }
}

int partitionArea(const SystemModel& model, int number)
{
    // Partition numbers start at 1, so partition 3 is read 64 bytes into the table. The low three
    // bits give an area counted from 0, as in UserRecord::area.
    return model.byteAt(model.layout().partitionTable +
                        static_cast<std::uint32_t>(number - 1) * kPartitionRecordSize) &
           0x07;
}

CellState partitionCell(const UserTable& users, const SystemModel& model, int user, int number)
{
    CellState cell;
    const UserRecord* rec = users.record(user);
    if (!rec || number < 1 || number > kPartitionCells) return cell;
    const std::uint32_t bit = std::uint32_t{1} << (number - 1);
    // Set before the check for a listed partition, so a bit left in the record for an unlisted one
    // still shows, highlighted but not available.
    cell.highlighted = (rec->partitions & bit) != 0;
    if (!model.partitionListed(number - 1)) return cell;
    const int op = users.loggedInUser();
    const UserRecord* opRec = users.operatorRecord();
    // The operator's role decides, first match first: the service user is bound to the area of the
    // displayed user, an administrator to the administrator's own area, and an ordinary user to
    // the partitions that user holds. The service user's record shows every listed partition as
    // available to the latter.
    if (op == kServiceUser)
        cell.available = partitionArea(model, number) == rec->area;
    else if (isAdministrator(op))
        cell.available = partitionArea(model, number) + kFirstAdministrator == op;
    else if (user == kServiceUser)
        cell.available = true;
    else
        cell.available = opRec && (opRec->partitions & bit) != 0;
    return cell;
}

// Depends on the operator and the partition alone, not on the user being displayed, so callers
// have to ask userEditable separately.
bool partitionToggleAllowed(const UserTable& users, const SystemModel& model, int number)
{
    if (number < 1 || number > kPartitionCells || !model.partitionListed(number - 1)) return false;
    const UserRecord* op = users.operatorRecord();
    if (!op) return false;
    return users.loggedInUser() == kServiceUser || (op->partitions & (std::uint32_t{1} << (number - 1))) != 0;
}

bool keypadLockCellActive(const SystemModel& model, int cell)
{
    if (cell < 0 || cell >= kKeypadLockCells) return false;
    const std::uint8_t type = model.expanderType(cell);
    return type >= kFirstKeypadLockModule && type <= kLastKeypadLockModule;
}

bool keypadLockToggleAllowed(const UserTable& users, const SystemModel& model, int cell)
{
    if (!keypadLockCellActive(model, cell)) return false;
    const UserRecord* op = users.operatorRecord();
    if (!op) return false;
    // The operator can pass on just those lock bits the operator's own record has; the service
    // user is exempt.
    return users.loggedInUser() == kServiceUser || maskBit(op->keypadsLocks, cell);
}

CellState keypadLockCell(const UserTable& users, const SystemModel& model, int user, int cell)
{
    CellState state;
    const UserRecord* rec = users.record(user);
    if (!rec || cell < 0 || cell >= kKeypadLockCells) return state;
    // Highlighting follows the stored bit even if no suitable module sits at the cell;
    // availability does not.
    state.highlighted = maskBit(rec->keypadsLocks, cell);
    state.available = keypadLockToggleAllowed(users, model, cell);
    return state;
}

QString keypadLockCellText(const SystemModel& model, int cell)
{
    if (cell < 0 || cell >= kKeypadLockCells) return {};
    // Cells run through both buses in one row while names are numbered from 1: cell 37 reads "2:5:
    // " followed by name 38.
    return (cell < kBusAddresses ? QStringLiteral("1:") : QStringLiteral("2:")) +
           QString::number(cell % kBusAddresses) + QStringLiteral(": ") +
           model.nameOf(model.layout().expanderNames, cell + 1);
}

bool applyPartitionCommand(UserTable& users, const SystemModel& model, int user, GridCommand command)
{
    UserRecord* rec = users.record(user);
    if (!rec) return false;
    std::uint32_t set = rec->partitions;
    // Clearing empties the whole set, bits of unavailable partitions included. The other two
    // commands touch available cells only and leave the rest unchanged.
    if (command == GridCommand::ClearAll) {
        set = 0;
    } else {
        for (int n = 1; n <= kPartitionCells; ++n) {
            if (!partitionCell(users, model, user, n).available) continue;
            const std::uint32_t bit = std::uint32_t{1} << (n - 1);
            set = command == GridCommand::SetAll ? (set | bit) : (set ^ bit);
        }
    }
    // A command without effect must not raise dataChanged, because saveRequestFor would then
    // choose a Change request for an unchanged record.
    if (set == rec->partitions) return false;
    rec->partitions = set;
    rec->dataChanged = true;
    return true;
}

bool applyKeypadLockCommand(UserTable& users, const SystemModel& model, int user, GridCommand command)
{
    UserRecord* rec = users.record(user);
    if (!rec) return false;
    auto mask = rec->keypadsLocks;
    for (int cell = 0; cell < kKeypadLockCells; ++cell) {
        // Unlike the partitions, clearing also skips cells the operator may not toggle, so their
        // locks survive every command.
        if (!keypadLockToggleAllowed(users, model, cell)) continue;
        const bool on = command == GridCommand::SetAll     ? true
                        : command == GridCommand::ClearAll ? false
                                                           : !maskBit(mask, cell);
        setMaskBit(mask, cell, on);
    }
    // The work is done on a copy so that it can be compared here; locksChanged is raised only for
    // a real difference.
    if (mask == rec->keypadsLocks) return false;
    rec->keypadsLocks = mask;
    rec->locksChanged = true;
    return true;
}

// Judges by length alone; planSave checks the digits later. An existing user may change one code
// while the other field is empty, but a half-typed second field gives false. The template needs
// both codes complete.
bool passwordFieldsChangeData(QStringView code, QStringView telCode, bool isTemplate)
{
    const bool codeGiven = code.size() >= kCodeMinDigits;
    const bool telGiven = telCode.size() == kTelCodeDigits;
    if (codeGiven && telGiven) return true;
    if (isTemplate) return false;
    return (code.isEmpty() && telGiven) || (codeGiven && telCode.isEmpty());
}

std::uint16_t telCodeFromDigits(QStringView digits)
{
    std::uint16_t value = 0;
    for (qsizetype i = 0; i < kTelCodeDigits; ++i) {
        const int d =
            i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9' ? digits[i].unicode() - u'0' : 0;
        // Each digit takes four bits, so "1234" becomes 0x1234 and not the number 1234. Missing or
        // foreign characters count as 0, which makes "12" 0x1200.
        value = static_cast<std::uint16_t>(value << 4 | d);
    }
    return value;
}

// Checks everything before any record is touched. On a failed check the plan returns early with
// error set and its later parts unfilled, so the caller must look at error before applySavePlan.
SavePlan planSave(bool isTemplate, QStringView code, bool telEnabled, QStringView telCode,
                  const QString& name)
{
    SavePlan plan;
    // An existing user may leave the code empty, and the plan then keeps its default code; a new
    // user or administrator must have one.
    if (!code.isEmpty() || isTemplate) {
        if (code.size() < kCodeMinDigits || code.size() > kCodeMaxDigits || !allDigits(code)) {
            plan.error = translated("tolvex::UserEditing", kBadCodeLength);
            return plan;
        }
        plan.code = encodeUserCode(code);
    }
    if (telEnabled && !telCode.isEmpty()) {
        if (telCode.size() != kTelCodeDigits || !allDigits(telCode)) {
            plan.error = translated("tolvex::UserEditing", kBadTelCode);
            return plan;
        }
        plan.telCode = telCodeFromDigits(telCode);
    }
    // The last argument also cuts longer names, so the result has exactly kUserNameWidth
    // characters.
    plan.name = name.leftJustified(static_cast<qsizetype>(kUserNameWidth), u' ', true);
    return plan;
}

void applySavePlan(UserRecord& record, const SavePlan& plan)
{
    // Both codes are overwritten even when their fields were empty, and no flag is raised.
    // dataChanged has to be set elsewhere for saveRequestFor to choose Change.
    record.code = plan.code;
    record.telCode = plan.telCode;
    record.name = plan.name;
}

SaveRequest saveRequestFor(int user, const UserRecord& record)
{
    if (user == kNewUserTemplate) return SaveRequest::Create;
    // locksChanged is not consulted: a record without changed data gets PutLocks even if its locks
    // are unchanged too.
    return record.dataChanged ? SaveRequest::Change : SaveRequest::PutLocks;
}

bool operatorCodeMatches(const UserTable& users, QStringView typed)
{
    const UserRecord* op = users.operatorRecord();
    // The record holds the packed form, so the typed text is encoded before comparing. With no
    // operator record the answer is false.
    return op && encodeUserCode(typed) == op->code;
}

// ---------------------------------------------------------------------------------------------
// New users, administrators, refreshing

namespace {

// Makes the template look like a fully read record with unsaved changes, and removes the codes and
// children left from an earlier use. Rights, partitions, type and locks are left to the callers.
void markTemplateFresh(UserRecord& t)
{
    t.treeNode = nullptr;
    t.notAccessible = false;
    t.dataRead = true;
    t.locksRead = true;
    t.childrenKnown = true;
    t.dataChanged = true;
    t.locksChanged = true;
    t.code = {};
    t.telCode = 0xFFFF;
    t.children.fill(0);
}

} // namespace

void fillNewUserTemplate(UserTable& users, bool dutch)
{
    UserRecord& t = *users.record(kNewUserTemplate);
    const UserRecord* op = users.operatorRecord();
    t.name = kNewUserName;
    // Not the future user's number but the mark of an ordinary user, read by userHeaderText and
    // areaChoosable.
    t.number = kServiceUser;
    t.area = op ? op->area : 0;
    markTemplateFresh(t);
    // The record is not reset as a whole, so rights chosen for the previous new user carry over;
    // the operator's rights are copied only while none are set. The Dutch set comes last and
    // replaces either.
    if (t.rights == 0 && op) t.rights = op->rights;
    if (dutch) t.rights = kDutchRights;
}

std::vector<int> freeAdministratorAreas(const UserTable& users, const SystemModel& model)
{
    std::vector<int> areas;
    // The counterpart of the administrator loop in buildUserTree: with the set 0x05 and four
    // areas, 2 and 4 are free.
    const int set = users.record(kServiceUser)->telCode & 0xFF;
    for (int a = 1; a <= areaCountOf(model); ++a)
        if ((set >> (a - 1) & 1) == 0) areas.push_back(a);
    return areas;
}

void fillNewAdministratorTemplate(UserTable& users, int area, bool dutch)
{
    UserRecord& t = *users.record(kNewUserTemplate);
    // The reset must precede markTemplateFresh, which would otherwise lose its flags. Unlike a new
    // user, an administrator inherits nothing from the previous template.
    t = UserRecord{};
    markTemplateFresh(t);
    t.rights = dutch ? kDutchRights : kAllRights;
    t.keypadsLocks = {};
    // The clamp keeps the number among the administrators: area 0 is treated as 1 and gives 241.
    t.number = static_cast<std::uint8_t>(240 + std::clamp(area, 1, kLastAdministrator - 240));
    t.area = static_cast<std::uint8_t>(t.number - kFirstAdministrator);
    t.name = kNewAdministratorName;
}

QString areaItemText(const SystemModel& model, int area)
{
    return QString::number(area) + QStringLiteral(": ") + model.nameOf(model.layout().areaNames, area);
}

bool areaChoosable(int displayed, const UserRecord& record)
{
    return displayed == kNewUserTemplate && record.number != kServiceUser;
}

// Lowering dataRead and locksRead makes userEditable refuse the record until it has been read
// again, and lets buildUserTree take the name from the model. Unsaved changes lose their flags as
// well.
void clearForRefresh(UserTable& users, int displayed)
{
    const int op = users.loggedInUser();
    const auto clear = [](UserRecord& r, bool keepRead) {
        if (!keepRead) r.dataRead = false;
        r.dataChanged = false;
        r.locksChanged = false;
        r.notAccessible = false;
        r.locksRead = false;
    };
    // Refreshing from another user's page clears that record alone; from the operator's own page
    // it clears all 255.
    if (displayed != op) {
        if (UserRecord* rec = users.record(displayed)) clear(*rec, false);
        return;
    }
    for (int n = 1; n <= 255; ++n)
        clear(*users.record(n), n == op);
}

} // namespace tolvex
