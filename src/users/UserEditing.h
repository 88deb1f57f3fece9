#pragma once

#include "LinkState.h"
#include "UserMessages.h"
#include "UserRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex {

class SystemModel;
class UserTable;

// The rules of the user window that need no widgets: the tree of who created whom, what may be
// edited and how, what a save sends, the new-user and new-administrator templates, refreshing
// and searching. The window only binds widgets to these.

inline constexpr int kRightCount = 24;
inline constexpr int kRightChangeCode = 6;
inline constexpr int kRightManageUsersBit = 7;
// A tree never holds more entries than this (numbers 1..255 cannot make more, this also bounds a
// damaged table).
inline constexpr int kMaxTreeEntries = 250;
inline constexpr int kPartitionCells = 32;
inline constexpr int kKeypadLockCells = 64;
inline constexpr int kUserTypeCount = 11;
inline constexpr int kCodeMinDigits = 4;
inline constexpr int kCodeMaxDigits = 8;
inline constexpr int kTelCodeDigits = 4;
inline constexpr std::size_t kUserNameWidth = 16;
// The rights of a new user or administrator on a Dutch installation.
inline constexpr std::uint32_t kDutchRights = 0x53819D0F;
inline constexpr std::uint32_t kAllRights = 0xFFFFFFFF;

// User type codes with time fields of their own.
inline constexpr int kTypeTemporary1 = 2;
inline constexpr int kTypeTemporary2 = 3;
inline constexpr int kTypeNoChangeCode = 1;
inline constexpr int kTypeTimeLock = 7;
inline constexpr int kTypeSchedule = 10;

// The text of right `bit` (0..23); empty outside.
QString userRightText(int bit);

// ---- Texts of the window ----
// Shown through translated() with the context "tolvex::UserEditing"; the two default names are
// data written into the panel and stay as they are.
inline const QString kUserWindowCaption =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "Użytkownicy"));
inline const QString kHeaderUserData =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "Dane użytkownika"));
inline const QString kHeaderNewUser =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "NOWY UŻYTKOWNIK"));
inline const QString kHeaderNewAdministrator =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "NOWY ADMINISTRATOR"));
inline const QString kNotReadableHint =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "Nie można odczytać\ndanych tego użytkownika"));
inline const QString kBadCodeLength =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "Niepoprawna długość nowego hasła."));
inline const QString kBadTelCode =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::UserEditing", "Niepoprawne nowe hasło tel."));
inline const QString kWrongOperatorCode = QStringLiteral(QT_TRANSLATE_NOOP(
    "tolvex::UserEditing",
    "Złe hasło dostępu do centrali.\nZapisu może dokonać tylko użytkownik, który uruchomił program."));
inline const QString kAllAdministratorsExist = QStringLiteral(
    QT_TRANSLATE_NOOP("tolvex::UserEditing", "Utworzono juz wszystkich ośmiu administratorów."));
inline const QString kNewUserName = QStringLiteral("NOWY UŻYTKOWNIK");
inline const QString kNewAdministratorName = QStringLiteral("Administrator");

// The header over the controls for the user on display.
QString userHeaderText(const UserTable& users, int displayed);

// The question before a delete: the name in double quotes.
QString deleteQuestion(const QString& name);

// ---- The tree ----

// Tree pictures.
enum UserTreeImage : int
{
    kImageRefused = 0,
    kImageService = 1,
    kImageAdministrator = 2,
    kImageUser = 3,
    kImageUserCard = 4,
    kImageUserDallas = 5,
    kImageUserCardDallas = 6,
};

// An entry's text: number + ": " + name for users, "A" + area + ": " + name for administrators,
// the name alone for any other number.
QString userEntryText(int number, const QString& name);

// The picture of a user's entry below the root: refused, administrator, or a user with the card
// and key he owns.
int userEntryImage(const UserRecord& record, int number);

struct UserTreeEntry
{
    int user = 0;
    int parent = -1; // index of the parent entry, -1 for the root
    QString text;
    int image = kImageUser;
};

struct UserTree
{
    // Parents come before their children; siblings in the order they were found.
    std::vector<UserTreeEntry> entries;
    // The entry to select, -1 when the tree is empty.
    int selected = -1;

    int indexOf(int user) const;
};

// Builds the tree for the logged-in operator: recomputes the children sets from the panel's user
// table, clears every record's tree entry, takes the names of unread users and administrators
// from the panel image, and lists the operator, for a service operator the administrators, and
// recursively everyone created by a listed user. `previous` is selected when it has an entry,
// otherwise the operator. Nobody logged in gives an empty tree.
UserTree buildUserTree(UserTable& users, const SystemModel& model, int previous);

// The entry "Szukaj:" selects: the first whose name part (after ": ") starts with the text, else
// the first containing it; compared in upper case. -1 when none or the text is empty.
int findUserEntry(const QStringList& entryTexts, QStringView text);

// ---- Editing ----

// A write (lock mask, create, change) is in progress.
bool userWriteRunning(LinkState state);

// Whether the controls may change the record of `user`.
bool userEditable(const UserTable& users, const SystemModel& model, int user, bool writeRunning);

struct RightBoxState
{
    bool enabled = false;
    bool ticked = false;
};

// A rights box: enabled only on an editable record and when the operator holds the right (not the
// code and user rights of type 1); ticked when both the user and the operator hold it.
RightBoxState rightBoxState(int bit, std::uint32_t userRights, std::uint32_t operatorRights, bool editable,
                            int userType);

// How the time fields of a user type look.
struct TimeFields
{
    enum class Unit
    {
        Days,
        Minutes
    };
    Unit unit = Unit::Days;
    bool daysEnabled = false;
    int daysMinimum = 0;
    int daysMaximum = 0;
    int daysValue = 0;
    bool scheduleVisible = false;
    int scheduleValue = 1;
};

inline constexpr int kScheduleMinimum = 1;
inline constexpr int kScheduleMaximum = 8;
inline constexpr int kScheduleDaysMaximum = 254;
inline constexpr std::uint8_t kScheduleDaysUnlimited = 255;

// The days field by the record's type: days of validity (2, 3: 1..255), partition time lock
// (7: 1..109 minutes), schedule days (10: 0..254, 0 for the stored 255; only on a panel whose
// firmware is later than "103"). Disabled when the record is not editable.
TimeFields timeFields(const UserRecord& record, bool editable, QStringView firmware);
// The days field's value written back into the record for its type.
void setDaysValue(UserRecord& record, int value);
// The type changed by the operator: the low 4 bits of type, the other bits kept; the time is
// brought into the new type's range, so what the fields show is what a save sends.
void setUserType(UserRecord& record, int type);

// The area of partition `number` (1..32): the low 3 bits of its first option byte.
int partitionArea(const SystemModel& model, int number);

struct CellState
{
    bool highlighted = false; // the user has it
    bool available = false;   // it may be given
};

// A partition cell (1..32) of user `user` (the number on display). It may be given: by a service
// operator in the user's area, by an administrator in his own area, always on the service user's
// record, otherwise when the operator holds it; a partition that is not listed never.
CellState partitionCell(const UserTable& users, const SystemModel& model, int user, int number);
// Whether the operator may toggle partition `number`: he holds it or is the service user, and
// the partition is listed.
bool partitionToggleAllowed(const UserTable& users, const SystemModel& model, int number);

// Whether the module at bus address `cell` (0..63) is a zone keypad or lock (types 8 to 11).
bool keypadLockCellActive(const SystemModel& model, int cell);
CellState keypadLockCell(const UserTable& users, const SystemModel& model, int user, int cell);
// Active, and the operator holds the bit or is the service user.
bool keypadLockToggleAllowed(const UserTable& users, const SystemModel& model, int cell);
// The label under the grids for a selected keypad/lock cell: "1:" or "2:", address, ": ", name.
QString keypadLockCellText(const SystemModel& model, int cell);

enum class GridCommand
{
    SetAll,   // "Wszystko"
    ClearAll, // "Żadna"
    Invert,   // "Odwróć"
};

// The grid's context menu on the partitions: set and invert only the available cells, clear
// every partition. True when the set changed (the record is then dataChanged).
bool applyPartitionCommand(UserTable& users, const SystemModel& model, int user, GridCommand command);
// The same on the keypads and locks, every command on the cells the operator may toggle only.
// True when the mask changed (the record is then locksChanged).
bool applyKeypadLockCommand(UserTable& users, const SystemModel& model, int user, GridCommand command);

// The password fields change the record's data: a code of 4 or more digits with a telephone code
// of 4, or (not for the template) only one of them.
bool passwordFieldsChangeData(QStringView code, QStringView telCode, bool isTemplate);

// Four decimal digits as four nibbles, the first in the high nibble.
std::uint16_t telCodeFromDigits(QStringView digits);

// What "Zapisz" writes into the record once the operator confirmed his password.
struct SavePlan
{
    QString error; // not empty: the save stops with this message
    UserCodeBytes code{};
    std::uint16_t telCode = 0xFFFF;
    QString name;
};

// Checks the password fields and pads the name with blanks to 16 characters.
SavePlan planSave(bool isTemplate, QStringView code, bool telEnabled, QStringView telCode,
                  const QString& name);
void applySavePlan(UserRecord& record, const SavePlan& plan);

enum class SaveRequest
{
    Create,   // "f" from the template
    Change,   // "g"
    PutLocks, // the lock mask only
};
SaveRequest saveRequestFor(int user, const UserRecord& record);

// The operator's typed password is his own.
bool operatorCodeMatches(const UserTable& users, QStringView typed);

// ---- New users, administrators, refreshing ----

// "PL" of the language module reads "NL".
inline bool dutchLanguage(QStringView language)
{
    return language == u"NL";
}

// The template 252 for a new user. Its area is the operator's: the create request carries no
// area and the panel gives a new user the area of the user who made him.
void fillNewUserTemplate(UserTable& users, bool dutch);

// The areas of the panel (1..areaCount) without an administrator, by the service user's area set.
std::vector<int> freeAdministratorAreas(const UserTable& users, const SystemModel& model);
// The template 252 for the new administrator of `area` (1..8): a fresh record with all rights.
void fillNewAdministratorTemplate(UserTable& users, int area, bool dutch);
// The area list item: number + ": " + the area's name.
QString areaItemText(const SystemModel& model, int area);
// Whether the operator may choose the area of the user on display. Only a new administrator's
// area is written, as his number (240 + area); the user requests carry no area, so any other
// choice would show one area and leave the panel with another.
bool areaChoosable(int displayed, const UserRecord& record);

// "Odśwież": for another user its read and change flags are cleared; for the operator's own entry
// those of every record, the operator's own dataRead kept.
void clearForRefresh(UserTable& users, int displayed);

} // namespace tolvex
