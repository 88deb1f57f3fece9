// The answers of the panel to the user requests, and the user records' part of the result
// answers 110 and 111.
#include "UserProtocol.h"

#include "ByteText.h"
#include "CardOwnership.h"
#include "CommandLink.h"
#include "Cp1250.h"
#include "DiagnosticsLog.h"
#include "ResultCodes.h"
#include "SystemModel.h"

#include <algorithm>

namespace tolvex {

namespace {

// Reads low byte first by starting at the highest index: bytes 34 12 at the given position give
// 0x1234. The caller must have checked that the message reaches that far; RxUser does so with its
// length table.
std::uint32_t le(const LinkMessage& m, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | m.byte(at + static_cast<std::size_t>(i));
    return value;
}

// The 16-byte name field as text: its text characters in order, other bytes skipped.
QString nameText(std::span<const std::uint8_t> field)
{
    QString name;
    // Zero padding is below 0x20 and so disappears. A control byte inside the name is skipped too,
    // and the characters after it close the gap.
    for (std::uint8_t b : field)
        if (b >= 0x20) name += cp1250::toUnicode(b);
    return name;
}

// The range test needs the letters "a" to "g" to stay consecutive, with kUserGetList first and
// kUserChange last.
bool isUserRequest(std::uint8_t command)
{
    return command == kUserGetSelf || (command >= kUserGetList && command <= kUserChange);
}

constexpr std::size_t kNameWidth = 16;

} // namespace

// ---------------------------------------------------------------------------------------------
// Image helpers

void UserProtocol::nameToImage(int user, std::span<const std::uint8_t> name)
{
    const auto& layout = model_.layout();
    // Names lie in 16-byte slots counted from the first number of each table: user 3 starts 32
    // bytes after userNames, administrator 242 starts 16 bytes after adminNames. Other numbers
    // leave the image untouched.
    std::uint32_t address = 0;
    // Only numbers the panel type has a name slot for: a number beyond its users or areas would
    // write over the table that follows.
    if (user >= 1 && user <= std::min<int>(layout.userCount, kMaxUsers))
        address = layout.userNames + static_cast<std::uint32_t>(user - 1) * kNameWidth;
    else if (user >= kFirstAdministrator && user <= 240 + layout.areaCount)
        address = layout.adminNames + static_cast<std::uint32_t>(user - kFirstAdministrator) * kNameWidth;
    else
        return;
    auto& image = model_.image();
    // Also stops at the end of the image, so a slot that reaches past it is written only in part.
    for (std::size_t i = 0; i < name.size() && address + i < image.size(); ++i)
        image[address + i] = name[i];
}

void UserProtocol::nameToImage(int user, const QString& name)
{
    // The full 16 bytes are passed on, zeros included, so a shorter new name also overwrites the
    // tail of a longer old one.
    std::array<std::uint8_t, kNameWidth> field{};
    const QByteArray encoded = cp1250::encode(name);
    for (qsizetype i = 0; i < encoded.size() && i < static_cast<qsizetype>(field.size()); ++i)
        field[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(encoded[i]);
    nameToImage(user, field);
}

// In the service user's record telCode is a mask of the areas that have an administrator, not a
// telephone code. Administrator 243 is bit 2, so switching it on sets 0x0004. UserReading uses
// this mask to find the administrators to read.
void UserProtocol::setAreaBit(int administrator, bool on)
{
    UserRecord* service = users_.record(kServiceUser);
    const auto bit = static_cast<std::uint16_t>(1u << (administrator - kFirstAdministrator));
    service->telCode = on ? static_cast<std::uint16_t>(service->telCode | bit)
                          : static_cast<std::uint16_t>(service->telCode & ~bit);
}

// ---------------------------------------------------------------------------------------------
// RxUser

void UserProtocol::RxUser(const LinkMessage& message, int bodyLength)
{
    const std::uint8_t command = message.command();
    // Letter "d" is both the put-locks request and the card answer, so it is taken out before the
    // length table. An ownership answer stops the timer but leaves the LinkState alone, since its
    // request did not set one.
    if (command == kUserPutLocks) {
        if (applyOwnershipAnswer(message, users_)) {
            link_.stopResponseTimer();
            ownershipRead_ = true;
            log_.add(QStringLiteral("Rx PROX/DALLAS: właściciele"));
            Q_EMIT windowRefreshDue();
            Q_EMIT answerTaken(kCardAnswer, 0);
            return;
        }
        // A refusal is reported so that a waiting reader can go on, and the message still reaches
        // the cards.
        if (isOwnershipRefusal(message)) Q_EMIT requestRefused(kCardRequest, 0);
        Q_EMIT cardAnswerArrived(message, bodyLength);
        return;
    }
    const bool withDays = scheduleDays();
    std::size_t length = 0;
    // The lengths count the command and the sum. A read answer with schedule days is 1 command, 1
    // user, 4 partitions, 1 type, 1 time, 1 days, 3 rights, 16 name, 1 area and 1 sum, which makes
    // 30. A longer message is accepted and its extra bytes are ignored.
    switch (command) {
    case kUserGetSelf:
        length = 31;
        break;
    case kUserGetList:
        length = 63;
        break;
    case kUserRead:
        length = withDays ? 30 : 29;
        break;
    case kUserGetLocks:
        length = 11;
        break;
    default:
        log_.add(QStringLiteral("Rx User ? ") + hexText(command));
        return;
    }
    // The answers carry user data and telephone codes: the log gets their size, never the bytes.
    if (message.size() < length) {
        log_.add(QStringLiteral("Rx User short ") + hexText(command) + QStringLiteral(" len ") +
                 QString::number(message.size()));
        return;
    }
    // The sum is expected at the fixed length, not at the end of the message. On a mismatch no
    // record has been touched yet, and the time-out leads to a repeat.
    if (userSum(message.bytes().first(length - 1)) != message.byte(length - 1)) {
        log_.add(QStringLiteral("Rx Bad CRC"));
        link_.timeOut();
        return;
    }
    // User 0 counts as no answer: the timer keeps running and the state stays. Past this point the
    // number is 1 to 255, and the answer functions use its record without a null check.
    if (message.byte(1) == 0) {
        log_.add(QStringLiteral("Rx User ") + hexText(command) + QStringLiteral(" usr: 0"));
        return;
    }

    // Must come before the records are filled and the signals go out. A receiver of answerTaken
    // may send the next request at once, and setting Success afterwards would overwrite the state
    // of that new request.
    link_.stopResponseTimer();
    link_.setLinkState(LinkState::Success);
    switch (command) {
    case kUserGetSelf:
        answerSelf(message);
        break;
    case kUserGetList:
        answerList(message);
        break;
    case kUserRead:
        answerRead(message, withDays);
        break;
    default:
        answerLocks(message);
        break;
    }
    // Emitted last, so that receivers find the record complete.
    Q_EMIT answerTaken(command, message.byte(1));
}

void UserProtocol::answerSelf(const LinkMessage& m)
{
    const int u = m.byte(1);
    UserRecord& rec = *users_.record(u);
    rec.number = static_cast<std::uint8_t>(u);
    // Unlike the read answer, this one carries telCode. For the service user it is the mask of
    // areas with an administrator.
    rec.telCode = static_cast<std::uint16_t>(le(m, 2, 2));
    rec.partitions = le(m, 4, 4);
    rec.type = m.byte(8);
    rec.time = m.byte(9);
    rec.rights = le(m, 10, 3);
    const auto name = m.bytes().subspan(13, kNameWidth);
    rec.name = nameText(name);
    rec.area = m.byte(29) & 0x07;
    rec.dataRead = true;
    rec.dataChanged = false;
    // No locks are requested for the service user, so they are marked as read to keep
    // locksNeedRead() from reporting them as due.
    if (u == kServiceUser) rec.locksRead = true;
    if (u <= kMaxUsers) nameToImage(u, name);

    // Taken before setLoggedInUser(), which would otherwise make a login look like a mere
    // identification in selfAnswered.
    const bool login = !users_.loggedIn();
    if (login) {
        users_.setLoggedInUser(u);
        if (loginCode_) rec.code = *loginCode_;
    }
    loginCode_.reset();
    Q_EMIT selfAnswered(u, login);
    Q_EMIT windowRefreshDue();
}

void UserProtocol::answerList(const LinkMessage& m)
{
    // The set begins at byte 32; bytes 2 to 31 are not used. It holds one bit per user, the lowest
    // bit of the first byte standing for user 1.
    UserRecord& rec = *users_.record(m.byte(1));
    const auto set = m.bytes().subspan(32, rec.children.size());
    std::copy(set.begin(), set.end(), rec.children.begin());
    rec.childrenKnown = true;
    Q_EMIT windowRefreshDue();
}

void UserProtocol::answerRead(const LinkMessage& m, bool withDays)
{
    const int u = m.byte(1);
    UserRecord& rec = *users_.record(u);
    rec.number = static_cast<std::uint8_t>(u);
    if (u == kServiceUser) {
        // The service user's record is the panel's own; only its reading is acknowledged.
        rec.dataRead = true;
        rec.lastResult = 0;
        rec.dataChanged = false;
        return;
    }
    // The schedule days byte shifts what follows by one: rights start at 8 or 9, the name at 11 or
    // 12, and the area is at 27 or 28.
    const std::size_t n = withDays ? 1 : 0;
    rec.partitions = le(m, 2, 4);
    rec.type = m.byte(6);
    rec.time = m.byte(7);
    if (withDays) rec.scheduleDays = m.byte(8);
    rec.rights = le(m, 8 + n, 3);
    const auto name = m.bytes().subspan(11 + n, kNameWidth);
    rec.name = nameText(name);
    rec.area = m.byte(27 + n) & 0x07;
    // The panel never returns the telephone code; "keep" leaves it unchanged on a later write.
    rec.telCode = 0xFFFF;
    nameToImage(u, name);
    rec.dataRead = true;
    rec.lastResult = 0;
    rec.dataChanged = false;
    // The window is loaded only for the user it shows; answers for others just fill their records.
    if (displayed() == u) Q_EMIT userLoadDue(u);
}

void UserProtocol::answerLocks(const LinkMessage& m)
{
    const int u = m.byte(1);
    UserRecord& rec = *users_.record(u);
    const auto mask = m.bytes().subspan(2, rec.keypadsLocks.size());
    std::copy(mask.begin(), mask.end(), rec.keypadsLocks.begin());
    rec.locksRead = true;
    log_.add(QStringLiteral("Rx LOCK, usr: ") + QString::number(u));
    if (displayed() == u) Q_EMIT userLoadDue(u);
}

// ---------------------------------------------------------------------------------------------
// Results

void UserProtocol::markRefused(int user)
{
    // The record must exist; onResult111() has checked it. The refusal is noted even for a user
    // without a tree entry, which stops further automatic reads, and only the new entry text is
    // left out.
    UserRecord& rec = *users_.record(user);
    rec.notAccessible = true;
    if (!rec.treeNode) return;
    const auto& layout = model_.layout();
    QString text;
    // For a user the name is taken again from the image; the other entries keep the name in the
    // record. User 7 is shown as "7: name" and administrator 242 as "A2: name".
    if (user <= layout.userCount) {
        rec.name = model_.nameOf(layout.userNames, user);
        text = QString::number(user) + QStringLiteral(": ") + rec.name;
    } else if (user >= kFirstAdministrator && user <= 240 + layout.areaCount) {
        text = QStringLiteral("A") + QString::number(user - 240) + QStringLiteral(": ") + rec.name;
    } else {
        text = rec.name;
    }
    Q_EMIT treeEntryRefused(user, text);
}

void UserProtocol::onResult111(std::uint8_t command, std::uint8_t result)
{
    // Answer 111 names no user: it concerns the user on display.
    const int d = displayed();
    UserRecord* rec = users_.record(d);
    // Reported before the record is checked, so a refusal also reaches a waiting reader when no
    // user is on display. User 0 stands for a number the panel did not give.
    if (result != kResultOk && isUserRequest(command)) Q_EMIT requestRefused(command, 0);
    if (!isUserRequest(command) || !rec) return;

    if (result == kResultOk) {
        switch (command) {
        case kUserCreate:
        case kUserChange:
            rec->dataChanged = false;
            // The locks travel in a request of their own, sent only after the record was accepted.
            // The write state then passes to UsersPutLocks.
            if (rec->locksChanged) UserPutLocks(d);
            if (command == kUserCreate) {
                Q_EMIT userLoadDue(d);
                Q_EMIT changedNamesUnread();
                Q_EMIT windowRefreshDue();
            }
            break;
        case kUserPutLocks:
            rec->locksChanged = false;
            break;
        case kUserDelete:
            // The table has one byte per ordinary user, counted from 1: deleting user 5 clears the
            // byte at userTableA + 4. Administrators have no byte there.
            if (d <= model_.layout().userCount)
                model_.image()[model_.layout().userTableA + static_cast<std::uint32_t>(d - 1)] = 0;
            Q_EMIT operatorSelectionDue();
            Q_EMIT treeRedrawDue();
            Q_EMIT windowRefreshDue();
            break;
        case kUserGetList:
            Q_EMIT treeEntryRemoved(d);
            Q_EMIT operatorSelectionDue();
            Q_EMIT windowRefreshDue();
            break;
        default:
            break;
        }
        return;
    }
    // These codes mark the displayed user as not accessible, which ends its automatic reading.
    // Other codes change nothing in the record.
    switch (result) {
    case 2:
    case 3:
    case 4:
    case 8:
    case 131:
        markRefused(d);
        break;
    default:
        break;
    }
}

void UserProtocol::onResult110(std::uint8_t command, std::uint8_t result, std::uint8_t user)
{
    UserRecord* rec = users_.record(user);
    // The own-record request 0x60 is left out here, unlike in onResult111(): this handler takes
    // "a" to "g" only.
    if (command < kUserGetList || command > kUserChange || !rec) return;
    if (result == kResultOk) {
        resultOk110(command, user);
        return;
    }
    // The set of codes differs from that of answer 111: here 5, 6 and 7 also block the user, while
    // 4 does not.
    rec->lastResult = result;
    switch (result) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 131:
        rec->notAccessible = true;
        break;
    default:
        break;
    }
    if (result == kResultNoSuchUser) rec->creator = 0;
    // Only a failed write is shown to the operator; a refused read is told to the program alone
    // through requestRefused.
    if (command == kUserCreate || command == kUserChange)
        Q_EMIT messageForOperator(tr("Nie zapisano danych\n\n") + resultMessage(result));
    // Comes after the record is updated, because a waiting reader sends its next request from this
    // signal.
    Q_EMIT requestRefused(command, user);
}

void UserProtocol::resultOk110(std::uint8_t command, int u)
{
    UserRecord& rec = *users_.record(u);
    const auto& layout = model_.layout();
    const bool user = u <= layout.userCount;
    const bool administrator = u >= kFirstAdministrator && u <= kLastAdministrator;
    // Worked out for every number but used only for ordinary users; for administrators the offset
    // would lie outside their data. Their existence is the area bit set by setAreaBit().
    const std::uint32_t slot = layout.userTableA + static_cast<std::uint32_t>(u - 1);
    // Limited to 0 because the creator is stored in one byte: -1 would turn into 255, the number
    // of the service user.
    const int op = std::max(users_.loggedInUser(), 0);

    switch (command) {
    case kUserCreate:
    case kUserChange: {
        const bool create = command == kUserCreate;
        const UserRecord& templ = *users_.record(kNewUserTemplate);
        rec.creator = static_cast<std::uint8_t>(op);
        if (user) model_.image()[slot] = static_cast<std::uint8_t>(op);
        if (administrator) setAreaBit(u, true);
        // A created user is marked unread, so its record is fetched from the panel. After a change
        // the record already holds what was sent.
        rec.dataRead = !create;
        rec.dataChanged = false;
        rec.lastResult = 0;
        // Back to "keep", so a later change of other fields does not send the telephone code
        // again.
        rec.telCode = 0xFFFF;
        rec.notAccessible = false;
        // The create request was filled from the template, and only this answer tells which number
        // the user got. Name and locks are therefore copied to that number now.
        if (create) rec.name = templ.name;
        if (user) {
            nameToImage(u, rec.name);
            if (create) {
                rec.locksChanged = templ.locksChanged;
                rec.keypadsLocks = templ.keypadsLocks;
            }
        } else if (administrator) {
            nameToImage(u, rec.name);
        }
        // Must follow the copying above, since UserPutLocks() sends the locks stored in record u.
        if (rec.locksChanged) UserPutLocks(u);
        // After a create the operator is loaded into the window, not the new user, whose record is
        // still to be read.
        Q_EMIT userLoadDue(create ? op : u);
        Q_EMIT userDataUnread();
        Q_EMIT cardOwnershipUnread();
        Q_EMIT treeRedrawDue();
        break;
    }
    case kUserPutLocks:
        rec.locksChanged = false;
        Q_EMIT userLoadDue(displayed());
        break;
    case kUserDelete:
        // Removes the trace that matches the kind of number: the table byte for a user, the area
        // bit for an administrator. Cleared change flags keep a deleted user from holding up the
        // end of a write.
        if (user) model_.image()[slot] = 0;
        if (administrator) setAreaBit(u, false);
        rec.creator = 0;
        rec.dataRead = false;
        rec.dataChanged = false;
        rec.locksChanged = false;
        Q_EMIT treeRedrawDue();
        break;
    case kUserGetList:
        Q_EMIT treeEntryRemoved(u);
        Q_EMIT operatorSelectionDue();
        Q_EMIT windowRefreshDue();
        break;
    default:
        break;
    }
}

} // namespace tolvex
