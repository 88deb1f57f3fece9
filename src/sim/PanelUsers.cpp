/*
 * Answers the workstation's requests about users, their locks, cards and keys from a map of users,
 * and mirrors names, types and creators into the panel's memory image. handle() checks length, sum
 * and the operator's code before it looks at rights; create and change then share write(), while
 * delete goes to remove(). handleCard() does the same for cards, keys and the numbers held at
 * readers. A change to a field the image also holds has to pass through place() or unplace(), or
 * the two copies drift apart, and refreshServiceAreas() must follow when an administrator comes or
 * goes.
 */
#include "PanelUsers.h"

#include "Cp1250.h"
#include "PanelAnswer.h"
#include "PanelCode.h"
#include "PanelMemory.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::uint8_t kGetSelf = 0x60;
constexpr std::uint8_t kGetList = 'a';
constexpr std::uint8_t kRead = 'b';
constexpr std::uint8_t kGetLocks = 'c';
constexpr std::uint8_t kPutLocks = 'd';
constexpr std::uint8_t kDelete = 'e';
constexpr std::uint8_t kCreate = 'f';
constexpr std::uint8_t kChange = 'g';

constexpr int kServiceUser = 255;
constexpr std::uint8_t kCardAnswer = 'd';
constexpr std::size_t kCardBytes = 5;
constexpr std::size_t kKeyBytes = 6;
// Readers share one number range: expander address a is device 129 + a and keypad k is 193 + k, so
// 64 addresses fill the gap exactly.
constexpr int kFirstModuleReader = 129;
constexpr int kFirstKeypadReader = 193;
// The same number as kServiceUser, told apart by the command: in a create request 255 asks for a
// free number, in the others it is the service user.
constexpr int kNewUserTemplate = 255; // the number a create request carries for a new user
constexpr std::uint32_t kAllRights = 0xFFFFFF;
constexpr std::size_t kChildrenAt = 32;
// The user list answer: the user number, 30 unused bytes, the 30-byte children set of users
// 1..240 from byte 32 and the sum: 63 bytes.
constexpr std::size_t kListAnswerSize = 63;
constexpr std::size_t kNameWidth = 16;

std::uint32_t rightsOf(std::initializer_list<int> bits)
{
    std::uint32_t r = 0;
    for (const int b : bits)
        r |= 1u << b;
    return r;
}

// A shift by 32 is undefined for a 32-bit value, hence the separate case. A count of 4 gives 0xF.
std::uint32_t lowMask(int count)
{
    return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
}

void appendLe(LinkMessage& m, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        m.append(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t readLe(const LinkMessage& m, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint32_t(m.byte(at + std::size_t(i))) << (8 * i);
    return v;
}

// The name is cut after encoding, so the limit counts bytes. A name that fills all 16 has no
// closing zero, and a reader must stop at the width as well, as write() does.
void appendName(LinkMessage& m, const QString& name)
{
    QByteArray bytes = cp1250::encode(name).left(kNameWidth);
    bytes.append(QByteArray(qsizetype(kNameWidth) - bytes.size(), '\0'));
    for (const char c : bytes)
        m.append(static_cast<std::uint8_t>(c));
}

// The length of a card request by mode, the sum included.
std::optional<std::size_t> cardRequestSize(std::uint8_t mode)
{
    // Command, four code bytes, mode and sum make 7. A user or device number makes 8, and the
    // number to store adds 5 bytes for a card (13) or 6 for a key (14).
    switch (mode) {
    case '0':
        return 7;
    case '2':
        return 13;
    case '4':
        return 14;
    case '1':
    case '3':
    case '5':
    case '6':
        return 8;
    default:
        return std::nullopt;
    }
}

// Each half-byte has to be a decimal digit: 0x1234 passes, 0x12A4 does not. 0xFFFF passes as the
// value by which write() leaves the telephone code as it was.
bool telephoneCodeValid(std::uint16_t tel)
{
    if (tel == 0xFFFF) return true;
    for (int i = 0; i < 4; ++i)
        if (((tel >> (4 * i)) & 0xF) > 9) return false;
    return true;
}

} // namespace

PanelUsers::PanelUsers(PanelMemory& memory, bool laterFirmware)
    : memory_(memory), laterFirmware_(laterFirmware)
{
    using namespace userRight;
    const auto all = lowMask(memory_.layout().partitionCount);
    const auto used = lowMask(memory_.usedPartitions());
    add({.number = kServiceUser,
         .name = QStringLiteral("Serwis"),
         .code = QStringLiteral("12345"),
         .partitions = all,
         .rights = kAllRights});
    add({.number = 241,
         .name = QStringLiteral("Jan Kowalski"),
         .code = QStringLiteral("1111"),
         .partitions = used,
         .rights = kAllRights,
         .area = 0,
         .creator = kServiceUser,
         .dallas = {0x01, 0x9A, 0xBC, 0xDE, 0xF0, 0x11}});
    add({.number = 1,
         .name = QStringLiteral("Anna Żak"),
         .code = QStringLiteral("2222"),
         .partitions = 0x3,
         .rights = rightsOf(
             {kArm, kDisarm, kClearPartitionAlarm, kChangeOwnCode, kBypassZones, kReadEvents, kViewInTolvex}),
         .area = 0,
         .creator = 241,
         .locks = {0x03, 0, 0, 0, 0, 0, 0, 0},
         .card = {0x00, 0x12, 0x34, 0x56, 0x78}});
    add({.number = 2,
         .name = QStringLiteral("Piotr Wiśniewski"),
         .code = QStringLiteral("3333"),
         .partitions = 0x1,
         .rights = rightsOf({kArm, kViewInTolvex}),
         .area = 0,
         .creator = 241});
    // Has to follow the additions above, as it looks in the map for administrators.
    refreshServiceAreas();
}

int PanelUsers::areaCount() const
{
    return memory_.layout().areaCount;
}

int PanelUsers::userCount() const
{
    return memory_.layout().userCount;
}

const PanelUser* PanelUsers::user(int number) const
{
    const auto it = users_.find(number);
    return it == users_.end() ? nullptr : &it->second;
}

// Codes shorter than four digits match nobody. At most one user can match, because write() refuses
// a code another user holds.
const PanelUser* PanelUsers::findByCode(QStringView digits) const
{
    if (digits.size() < 4) return nullptr;
    for (const auto& [n, u] : users_)
        if (u.code == digits) return &u;
    return nullptr;
}

// An unknown code and a known user who may not enter give different results. The block on the
// service user is tested apart from his rights, which alone would let him in. The pointer refers
// to the entry in users_ itself, not to a copy.
PanelUsers::Operator PanelUsers::identify(QStringView digits) const
{
    const PanelUser* u = findByCode(digits);
    if (u == nullptr) return {nullptr, panelResult::kWrongCode};
    if ((u->number == kServiceUser && serviceBlocked_) || !u->has(userRight::kViewInTolvex))
        return {nullptr, panelResult::kNoReadRight};
    return {u, panelResult::kDone};
}

// Also replaces a user already stored under the number. place() comes first, while the user still
// has its values: the next statement moves them away.
void PanelUsers::add(PanelUser user)
{
    place(user);
    users_[user.number] = std::move(user);
}

// User 5 has slot 4, so his name starts 64 bytes into the name table. Administrator 243 has area
// 2: his table byte becomes 1 and bit 2 (value 4) of the area byte is set, and unplace() has to
// undo both. A number of neither kind leaves the image alone.
void PanelUsers::place(const PanelUser& u)
{
    SystemModel& m = memory_.model();
    const PanelLayout& l = m.layout();
    if (isSlot(u.number)) {
        const auto slot = std::uint32_t(u.number - 1);
        m.image().at(l.userTableA + slot) = u.creator;
        m.image().at(l.userTableB + slot) = u.type;
        m.writeText(l.userNames + slot * kNameWidth, kNameWidth, u.name);
    } else if (isAdmin(u.number)) {
        const auto area = std::uint32_t(u.number - 241);
        m.writeText(l.adminNames + area * kNameWidth, kNameWidth, u.name);
        m.image().at(l.adminTable + area) = 1;
        m.image().at(l.areaPresent) |= std::uint8_t(1u << area);
    }
}

void PanelUsers::unplace(int number)
{
    SystemModel& m = memory_.model();
    const PanelLayout& l = m.layout();
    if (isSlot(number)) {
        const auto slot = std::uint32_t(number - 1);
        m.image().at(l.userTableA + slot) = 0;
        m.image().at(l.userTableB + slot) = 0;
        m.writeText(l.userNames + slot * kNameWidth, kNameWidth, {});
    } else if (isAdmin(number)) {
        const auto area = std::uint32_t(number - 241);
        m.writeText(l.adminNames + area * kNameWidth, kNameWidth, {});
        m.image().at(l.adminTable + area) = 0;
        m.image().at(l.areaPresent) &= std::uint8_t(~(1u << area));
    }
}

void PanelUsers::refreshServiceAreas()
{
    // The service user's telephone code field carries the set of areas whose administrators exist.
    std::uint16_t areas = 0;
    // Administrators 241 and 243 give 1 + 4 = 5. The entry written below exists already: the
    // constructor adds the service user and remove() refuses to delete him.
    for (int a = 1; a <= areaCount(); ++a)
        if (users_.contains(240 + a)) areas |= std::uint16_t(1u << (a - 1));
    users_[kServiceUser].telCode = areas;
}

// Relies on the letters from kGetList to kChange having no gap.
bool PanelUsers::isUserRequest(std::uint8_t command)
{
    return command == kGetSelf || (command >= kGetList && command <= kChange);
}

LinkMessage PanelUsers::handle(const LinkMessage& request)
{
    const std::uint8_t cmd = request.command();
    const std::size_t n = laterFirmware_ ? 1 : 0;
    // Command, four code bytes, user number and sum. A request about oneself has no number; locks
    // add 8 bytes. Create and change add 31 bytes: code 4, telephone code 2, partitions 4, type 1,
    // time 1, rights 3 and name 16, plus the schedule days for later firmware. Once the length
    // matches, the fixed offsets used below lie inside the request.
    std::size_t length = 7;
    if (cmd == kGetSelf) length = 6;
    if (cmd == kPutLocks) length = 15;
    if (cmd == kCreate || cmd == kChange) length = 38 + n;
    if (request.size() != length) return resultAnswer(cmd, panelResult::kBadParameters);
    if (!sumMatches(request)) return resultAnswer(cmd, panelResult::kBadCheck);

    const Operator op = identify(digitsOfPackedCode(request.bytes().subspan(1, 4)));
    if (op.user == nullptr) return resultAnswer(cmd, op.result);
    if (cmd == kGetSelf) return selfAnswer(*op.user);
    // Must come before the lookup below: a create request names a user who does not exist yet,
    // which the lookup would refuse.
    if (cmd == kCreate) return write(request, *op.user);

    const std::uint8_t number = request.byte(5);
    const PanelUser* target = user(number);
    if (target == nullptr) return userResultAnswer(cmd, panelResult::kNoSuchUser, number);
    const bool self = target->number == op.user->number;
    // Administrators and users with the right manage ordinary users only; the service user manages
    // administrators too.
    const bool manages =
        op.user->has(userRight::kManageUsers) && (op.user->number == kServiceUser || isSlot(target->number));
    switch (cmd) {
    case kGetList:
        if (!self && !manages) return userResultAnswer(cmd, panelResult::kNoRight, number);
        return listAnswer(*target);
    case kRead:
        if (!self && !manages) return userResultAnswer(cmd, panelResult::kNoRight, number);
        return readAnswer(*target);
    case kGetLocks:
        if (!self && !manages) return userResultAnswer(cmd, panelResult::kNoRight, number);
        return locksAnswer(*target);
    case kPutLocks:
        // Owning the locks is enough to read them but not to change them.
        if (!manages) return userResultAnswer(cmd, panelResult::kNoRight, number);
        std::ranges::copy(request.bytes().subspan(6, 8), users_[number].locks.begin());
        return userResultAnswer(cmd, panelResult::kDone, number);
    case kDelete:
        return remove(request, *op.user);
    case kChange:
        return write(request, *op.user);
    default:
        return resultAnswer(cmd, panelResult::kBadParameters);
    }
}

LinkMessage PanelUsers::handleCard(const LinkMessage& request)
{
    const std::uint8_t mode = request.byte(5);
    const bool withValue = mode != '0';
    const std::uint8_t value = withValue ? request.byte(6) : std::uint8_t{0};
    const auto result = [&](std::uint8_t code) {
        LinkMessage m(kCardAnswer);
        m.append('?');
        m.append(mode);
        m.append(value);
        m.append(code);
        appendSum(m);
        return m;
    };
    if (request.size() < 7 || !sumMatches(request)) return result(panelResult::kBadCheck);
    const Operator op = identify(digitsOfPackedCode(request.bytes().subspan(1, 4)));
    if (op.user == nullptr) return result(op.result);
    const auto size = cardRequestSize(mode);
    if (!size || request.size() != *size) return result(panelResult::kBadParameters);
    // Every operator sees who owns a card or a key: his user window's tree shows it.
    if (mode == '0') return ownershipAnswer();
    // From here on even one's own card or key needs the right to manage users.
    if (!op.user->has(userRight::kManageUsers)) return result(panelResult::kNoRight);

    switch (mode) {
    case '5':
    case '6': {
        if (!readerPresent(value)) return result(panelResult::kBadParameters);
        if (mode == '6') return result(panelResult::kDone);
        LinkMessage m(kCardAnswer);
        m.append('5');
        // The zero fills the place the user number has in cardNumberAnswer(), so the number starts
        // at the same byte in both answers. All 6 bytes are sent even for a card reader.
        m.append(0);
        m.append(readerNumber(value));
        appendSum(m);
        return m;
    }
    default:
        break;
    }
    // Modes "1" to "4" name a user.
    const auto it = users_.find(value);
    if (it == users_.end()) return result(panelResult::kNoSuchUser);
    PanelUser& target = it->second;
    const bool self = target.number == op.user->number;
    // The rule of handle() again, except that an operator with the right may also reach his own
    // entry when he is an administrator.
    if (!self && op.user->number != kServiceUser && !isSlot(target.number))
        return result(panelResult::kNoRight);
    if (mode == '1' || mode == '3') return cardNumberAnswer(mode, target);
    // Only modes "2" and "4" get this far: the size check refused unknown modes and the others
    // have returned.
    return result(writeCard(request, target));
}

std::uint8_t PanelUsers::writeCard(const LinkMessage& request, PanelUser& u)
{
    const bool card = request.byte(5) == '2';
    // Starts as zeros, so a card's sixth byte is 0 both here and in held(), and the two compare as
    // equal when their five bytes do.
    ReaderNumber number{};
    const std::size_t width = card ? kCardBytes : kKeyBytes;
    for (std::size_t i = 0; i < width; ++i)
        number[i] = request.byte(7 + i);
    const auto held = [card](const PanelUser& p) {
        ReaderNumber n{};
        if (card)
            std::copy(p.card.begin(), p.card.end(), n.begin());
        else
            n = p.dallas;
        return n;
    };
    // All zeros takes the card or key away, so any number of users may hold it. Cards are compared
    // with cards and keys with keys, not across.
    if (number != ReaderNumber{}) {
        // A card or key opens for one user only.
        for (const auto& [n, other] : users_)
            if (n != u.number && held(other) == number) return panelResult::kUserExists;
    }
    if (card)
        std::copy(number.begin(), number.begin() + kCardBytes, u.card.begin());
    else
        u.dallas = number;
    return panelResult::kDone;
}

LinkMessage PanelUsers::cardNumberAnswer(std::uint8_t mode, const PanelUser& u) const
{
    LinkMessage m(kCardAnswer);
    m.append(mode);
    m.append(static_cast<std::uint8_t>(u.number));
    if (mode == '1')
        m.append(u.card);
    else
        m.append(u.dallas);
    appendSum(m);
    return m;
}

std::vector<int> PanelUsers::readerDevices() const
{
    std::vector<int> devices;
    // Tries every number from 129 to 200; readerPresent() sorts out what this panel type has.
    for (int d = kFirstModuleReader; d < kFirstKeypadReader + 8; ++d)
        if (readerPresent(d)) devices.push_back(d);
    return devices;
}

bool PanelUsers::readerPresent(int device) const
{
    const SystemModel& m = memory_.model();
    const PanelLayout& l = m.layout();
    // Device 131 is expander address 2, and counts only if a card or key reader module sits there.
    // Device 195 is keypad 2. Numbers below 129, or between the last address and 193, give a
    // negative keypad and are refused.
    if (device >= kFirstModuleReader && device < kFirstModuleReader + l.expanderCount) {
        const std::uint8_t type = m.expanderType(device - kFirstModuleReader);
        return type == SystemModel::kCardReaderModule || type == SystemModel::kDallasReaderModule;
    }
    const int keypad = device - kFirstKeypadReader;
    return keypad >= 0 && keypad < l.keypadCount && m.bitOf(l.keypadPresent, keypad);
}

// Keypads read cards, so their width is 5. The device must have passed readerPresent(), since a
// number below 129 would give a negative address here.
std::size_t PanelUsers::readerWidth(int device) const
{
    const bool keys =
        device < kFirstKeypadReader &&
        memory_.model().expanderType(device - kFirstModuleReader) == SystemModel::kDallasReaderModule;
    return keys ? kKeyBytes : kCardBytes;
}

bool PanelUsers::setReaderNumber(int device, std::optional<ReaderNumber> number)
{
    if (!readerPresent(device)) return false;
    if (!number) {
        readers_.erase(device);
        return true;
    }
    // A card reader reads 5 bytes; the sixth stays 0.
    std::fill(number->begin() + std::ptrdiff_t(readerWidth(device)), number->end(), std::uint8_t{0});
    readers_[device] = *number;
    return true;
}

// A reader with nothing held to it answers with zeros, not with a refusal.
PanelUsers::ReaderNumber PanelUsers::readerNumber(int device) const
{
    const auto it = readers_.find(device);
    return it == readers_.end() ? ReaderNumber{} : it->second;
}

LinkMessage PanelUsers::ownershipAnswer() const
{
    // Cards of users 1..240 (30 bytes), of the administrators (1 byte), then the keys likewise.
    std::array<std::uint8_t, 31> cards{};
    std::array<std::uint8_t, 31> keys{};
    // User 10 has bit 9, which is bit 1 of byte 1. Administrator 243 has bit 242, which is bit 2
    // of byte 30, the last.
    const auto mark = [](std::array<std::uint8_t, 31>& set, std::size_t bit) {
        set.at(bit / 8) |= std::uint8_t(1u << (bit % 8));
    };
    const auto owns = [](const auto& number) {
        return std::ranges::any_of(number, [](auto b) { return b != 0; });
    };
    for (const auto& [n, u] : users_) {
        std::optional<std::size_t> bit;
        if (isSlot(n))
            bit = std::size_t(n - 1);
        else if (isAdmin(n))
            bit = 240 + std::size_t(n - 241);
        if (!bit) continue;
        if (owns(u.card)) mark(cards, *bit);
        if (owns(u.dallas)) mark(keys, *bit);
    }
    LinkMessage m(kCardAnswer);
    m.append('0');
    m.append(cards);
    m.append(keys);
    appendSum(m);
    return m;
}

// Unlike readAnswer() this carries the telephone code, which for the service user is the set of
// areas, and no schedule days. Neither answer carries the user's code.
LinkMessage PanelUsers::selfAnswer(const PanelUser& u) const
{
    LinkMessage m(kGetSelf);
    m.append(static_cast<std::uint8_t>(u.number));
    appendLe(m, u.telCode, 2);
    appendLe(m, u.partitions, 4);
    m.append(u.type);
    m.append(u.time);
    appendLe(m, u.rights, 3);
    appendName(m, u.name);
    m.append(static_cast<std::uint8_t>(u.area & 0x07));
    appendSum(m);
    return m;
}

LinkMessage PanelUsers::listAnswer(const PanelUser& u) const
{
    std::array<std::uint8_t, 30> children{};
    // Takes direct children only: a user created by one of them appears in that user's own list.
    for (const auto& [n, other] : users_)
        if (isSlot(n) && other.creator == u.number)
            children.at(std::size_t(n - 1) / 8) |= std::uint8_t(1u << ((n - 1) % 8));
    LinkMessage m(kGetList);
    m.append(static_cast<std::uint8_t>(u.number));
    while (m.size() < kChildrenAt)
        m.append(0);
    m.append(std::span(children).first(kListAnswerSize - 1 - kChildrenAt));
    appendSum(m);
    return m;
}

LinkMessage PanelUsers::readAnswer(const PanelUser& u) const
{
    LinkMessage m(kRead);
    m.append(static_cast<std::uint8_t>(u.number));
    appendLe(m, u.partitions, 4);
    m.append(u.type);
    m.append(u.time);
    if (laterFirmware_) m.append(u.scheduleDays);
    appendLe(m, u.rights, 3);
    appendName(m, u.name);
    m.append(static_cast<std::uint8_t>(u.area & 0x07));
    appendSum(m);
    return m;
}

LinkMessage PanelUsers::locksAnswer(const PanelUser& u) const
{
    LinkMessage m(kGetLocks);
    m.append(static_cast<std::uint8_t>(u.number));
    m.append(u.locks);
    appendSum(m);
    return m;
}

LinkMessage PanelUsers::write(const LinkMessage& r, const PanelUser& op)
{
    const std::uint8_t cmd = r.command();
    const std::size_t n = laterFirmware_ ? 1 : 0;
    const int requested = r.byte(5);
    const bool service = op.number == kServiceUser;
    int number = requested;
    // A new user starts from the defaults, a changed one from his stored entry, so what the
    // request does not carry, such as locks, card, key and creator, survives a change.
    PanelUser u;
    if (cmd == kCreate) {
        if (requested == kNewUserTemplate) {
            // The service user creates administrators; their users are created by them, so that
            // every user has a creator in the user table.
            if (!op.has(userRight::kManageUsers) || service)
                return userResultAnswer(cmd, panelResult::kNoRight, r.byte(5));
            // Takes the lowest free number: with users 1 and 2 present the new one is 3. Staying
            // at 0 means the panel is full.
            number = 0;
            for (int s = 1; s <= userCount() && number == 0; ++s)
                if (!users_.contains(s)) number = s;
            if (number == 0) return userResultAnswer(cmd, panelResult::kBadParameters, r.byte(5));
            u.creator = static_cast<std::uint8_t>(op.number);
            u.area = op.area;
        } else if (isAdmin(requested)) {
            if (!service) return userResultAnswer(cmd, panelResult::kNoRight, r.byte(5));
            if (users_.contains(requested)) return userResultAnswer(cmd, panelResult::kUserExists, r.byte(5));
            u.creator = kServiceUser;
            // Administrator 242 gets area 1.
            u.area = static_cast<std::uint8_t>(requested - 241);
        } else {
            return userResultAnswer(cmd, panelResult::kBadParameters, r.byte(5));
        }
        u.number = number;
    } else {
        const auto it = users_.find(requested);
        if (it == users_.end()) return userResultAnswer(cmd, panelResult::kNoSuchUser, r.byte(5));
        u = it->second;
        const bool self = requested == op.number;
        // Changing one's own entry needs the right to change the own code, whatever fields differ;
        // the right to manage users does not replace it.
        const bool allowed = self ? op.has(userRight::kChangeOwnCode)
                                  : op.has(userRight::kManageUsers) && (service || isSlot(requested));
        if (!allowed) return userResultAnswer(cmd, panelResult::kNoRight, r.byte(5));
    }
    // Reads number, not the request, so the answer to a new user's creation tells the number he
    // was given instead of 255.
    const auto result = [&](std::uint8_t code) {
        return userResultAnswer(cmd, code, static_cast<std::uint8_t>(number));
    };

    const bool codeGiven =
        std::ranges::any_of(r.bytes().subspan(6, 4), [](std::uint8_t b) { return b != 0; });
    // In a change, four zero bytes keep the stored code; a create has to bring a code of its own.
    // Sending the code the user already has is accepted, since its owner is the user himself.
    if (codeGiven || cmd == kCreate) {
        const QString digits = digitsOfPackedCode(r.bytes().subspan(6, 4));
        const PanelUser* owner = findByCode(digits);
        if (digits.size() < 4 || (owner != nullptr && owner->number != number))
            return result(panelResult::kBadUserCode);
        u.code = digits;
    }
    const auto tel = static_cast<std::uint16_t>(readLe(r, 10, 2));
    if (!telephoneCodeValid(tel)) return result(panelResult::kBadTelephoneCode);
    const std::uint32_t partitions = readLe(r, 12, 4);
    const std::uint8_t type = r.byte(16);
    const std::uint8_t time = r.byte(17);
    // Older firmware does not send the days, so they are stored as 255. For later firmware this
    // extra byte moves rights from 18 to 19 and the name from 21 to 22, which is what n adds.
    const std::uint8_t days = n == 1 ? r.byte(18) : std::uint8_t{255};
    const std::uint32_t rights = readLe(r, 18 + n, 3);
    const auto nameBytes = r.bytes().subspan(21 + n, kNameWidth);
    const auto nameEnd = std::ranges::find(nameBytes, std::uint8_t{0});
    const QString name = cp1250::decode(nameBytes.first(std::size_t(nameEnd - nameBytes.begin())));

    // Nobody hands out more than he has: an operator with rights 0011 who asks for 0101 fails on
    // bit 2. Partitions follow the same rule, and only the service user is exempt.
    if (!service && ((rights & ~op.rights) != 0 || (partitions & ~op.partitions) != 0))
        return result(panelResult::kRightsTooWide);
    // Holds for the service user too: a partition the panel type lacks cannot be given.
    if ((partitions & ~lowMask(memory_.layout().partitionCount)) != 0)
        return result(panelResult::kRightsTooWide);
    // What the time may be depends on the type: 2 and 3 need a value above 0, 7 takes 1 to 109,
    // and 10 takes 1 to 8 with at least one day set. The other types up to 10 accept any time, and
    // types above 10 are refused.
    const bool timeOk = type > 10                  ? false
                        : (type == 2 || type == 3) ? time >= 1
                        : type == 7                ? time >= 1 && time <= 109
                        : type == 10               ? time >= 1 && time <= 8 && days >= 1
                                                   : true;
    if (!timeOk) return result(panelResult::kBadData);

    u.telCode = tel == 0xFFFF ? u.telCode : tel;
    u.partitions = partitions;
    u.type = type;
    u.time = time;
    u.scheduleDays = days;
    u.rights = rights & kAllRights;
    u.name = name;
    // An operator changing himself is the entry replaced here, so op must not be read for a check
    // after this line. Nothing is stored before it, so a refused request leaves the user as he
    // was.
    add(u);
    // Also puts the area set back when the service user changed himself and sent a telephone code.
    refreshServiceAreas();
    return result(panelResult::kDone);
}

LinkMessage PanelUsers::remove(const LinkMessage& r, const PanelUser& op)
{
    const int number = r.byte(5);
    const bool service = op.number == kServiceUser;
    // Neither the service user nor the operator can be the target, so op stays valid after the
    // erase below.
    const bool allowed = number != kServiceUser && number != op.number && op.has(userRight::kManageUsers) &&
                         (service || isSlot(number));
    if (!allowed) return userResultAnswer(kDelete, panelResult::kNoRight, r.byte(5));
    // The users the deleted one created stay in the tree under the operator who deleted him, or,
    // when the service user deletes, under the deleted user's own creator. An administrator
    // created by the service user has nobody to hand his users to: he stays while he has any.
    const auto creatorOk = [](int n) { return n >= 1 && n <= 248; };
    // Operator 241 deleting user 1 takes over his users. The service user deleting user 1 leaves
    // them to that user's creator, say 241. When he deletes 241 the heir would be 255, which is no
    // valid creator here. at() finds the user because handle() has looked him up.
    const int heir = creatorOk(op.number) ? op.number : users_.at(number).creator;
    const bool hasChildren =
        std::ranges::any_of(users_, [number](const auto& entry) { return entry.second.creator == number; });
    // Tested before the first change, so a refusal leaves every creator as it was.
    if (hasChildren && !creatorOk(heir)) return userResultAnswer(kDelete, panelResult::kNoRight, r.byte(5));
    for (auto& [n, child] : users_) {
        if (child.creator != number) continue;
        child.creator = static_cast<std::uint8_t>(heir);
        // Writes the new creator to the memory image too, which the assignment above does not
        // reach.
        place(child);
    }
    unplace(number);
    users_.erase(number);
    refreshServiceAreas();
    return userResultAnswer(kDelete, panelResult::kDone, r.byte(5));
}

} // namespace tolvex
