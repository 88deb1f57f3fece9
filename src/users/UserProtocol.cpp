/*
 * Sends the user requests and decides when the displayed user is read or a write is over. The
 * request methods check the login and the number, build a message with the operator's code and
 * pass it to send(), which remembers it and sets the LinkState that tells the session what is
 * outstanding. After a time-out the session calls repeatRequest(), which sends the remembered
 * message again. attach() and bindResults() must have run before repeats, answers and results
 * reach this object.
 */
#include "UserProtocol.h"

#include "CardOwnership.h"
#include "CommandLink.h"
#include "ControlCommands.h"
#include "DiagnosticsLog.h"
#include "FirmwareVersion.h"
#include "SystemModel.h"
#include "LinkSession.h"
#include "UserCode.h"

namespace tolvex {

UserProtocol::UserProtocol(UserTable& users, SystemModel& model, CommandLink& link, DiagnosticsLog& log,
                           QObject* parent)
    : QObject(parent), users_(users), model_(model), link_(link), log_(log)
{
}

int UserProtocol::displayed() const
{
    return displayedUser_;
}

bool UserProtocol::scheduleDays() const
{
    return firmwareLaterThan103(link_.firmwareVersion());
}

// Message, timer and state change together only when the link took the message. On false the state
// and the remembered request stay as they were, so callers can simply try again or move on.
bool UserProtocol::send(const LinkMessage& message, LinkState state)
{
    if (!link_.sendMessage(message)) return false;
    // A new operation, not a repeat: over the modem its time-outs are counted from here, and the
    // first ones only poll (the answer often comes with the online exchange).
    if (session_) session_->modem().clearUserRetries();
    lastRequest_ = message;
    link_.startResponseTimer();
    link_.setLinkState(state);
    return true;
}

// Goes round send() on purpose of the count: the retry count is not cleared and the LinkState
// stays, so the repeat still belongs to the same operation.
void UserProtocol::repeatRequest()
{
    if (!lastRequest_) return;
    if (link_.sendMessage(*lastRequest_)) link_.startResponseTimer();
}

bool UserProtocol::User_GetSelf(std::optional<QStringView> typedCode)
{
    UserCodeBytes code{};
    if (typedCode) {
        code = encodeUserCode(*typedCode);
        // Kept until the answer arrives, because the user number that belongs to a typed code is
        // not known before the panel names it; answerSelf() then stores the code in that user's
        // record.
        loginCode_ = code;
    } else if (users_.loggedIn()) {
        code = users_.operatorCode();
        loginCode_.reset();
    } else {
        return false;
    }
    return send(getSelfRequest(code), LinkState::UsersGetSelf);
}

bool UserProtocol::UserGetList(int user)
{
    if (!users_.loggedIn() || !validUser(user)) return false;
    return send(userNumberRequest(kUserGetList, users_.operatorCode(), static_cast<std::uint8_t>(user)),
                LinkState::UsersGetList);
}

bool UserProtocol::UsersGetLocks(int user)
{
    if (!users_.loggedIn() || !validUser(user)) return false;
    return send(userNumberRequest(kUserGetLocks, users_.operatorCode(), static_cast<std::uint8_t>(user)),
                LinkState::UsersGetLocks);
}

bool UserProtocol::UserPutLocks(int user)
{
    if (!users_.loggedIn() || !validUser(user)) return false;
    return send(putLocksRequest(users_.operatorCode(), static_cast<std::uint8_t>(user),
                                users_.record(user)->keypadsLocks),
                LinkState::UsersPutLocks);
}

bool UserProtocol::User_Read(int user)
{
    if (!users_.loggedIn() || !validUser(user)) return false;
    // Reports Success without any traffic, so no answerTaken follows. A caller that waits for an
    // answer must not ask for the operator's own number here.
    if (user == users_.loggedInUser()) {
        // The operator's own record came with the login.
        users_.record(user)->dataRead = true;
        link_.setLinkState(LinkState::Success);
        return true;
    }
    return send(userNumberRequest(kUserRead, users_.operatorCode(), static_cast<std::uint8_t>(user)),
                LinkState::UsersRead);
}

bool UserProtocol::UsersChangeCreate(bool create, int user)
{
    if (!users_.loggedIn()) return false;
    // A create takes its data from the template record and ignores the user argument. The number
    // sent is the one stored in the template, not 252.
    UserRecord* record = users_.record(create ? kNewUserTemplate : user);
    if (!record) return false;
    if (create) {
        // The template names a new user (255) or the administrator of its area (241..248).
        if (record->number != kServiceUser &&
            (record->number < kFirstAdministrator || record->number > kLastAdministrator))
            return false;
    } else {
        // Record 252 serves as the template, so it cannot be changed as a user. For other numbers
        // the record's own number is set first, since the message takes its number from the
        // record.
        if (user == kNewUserTemplate) return false;
        record->number = static_cast<std::uint8_t>(user);
    }
    return send(changeCreateRequest(create, users_.operatorCode(), *record, scheduleDays()),
                create ? LinkState::UsersCreate : LinkState::UsersChange);
}

bool UserProtocol::User_Delete(int user)
{
    if (!users_.loggedIn() || !validUser(user)) return false;
    return send(userNumberRequest(kUserDelete, users_.operatorCode(), static_cast<std::uint8_t>(user)),
                LinkState::UsersDelete);
}

// Sends at most one request per tick: the record goes first, and the locks follow on a later tick
// once the record no longer needs reading. While either read is outstanding, nothing new is asked.
void UserProtocol::tickDisplayedUser(bool systemPresent)
{
    const LinkState state = link_.linkState();
    const int u = displayed();
    const UserRecord* rec = users_.record(u);
    if (state != LinkState::UsersGetLocks && state != LinkState::UsersRead && systemPresent && rec) {
        const UserRecord* op = users_.operatorRecord();
        const bool mayManage = op && (op->rights & kRightManageUsers) != 0;
        // Reading another user's record needs the right to manage users; the locks below are asked
        // for without that right.
        if (mayManage && u != users_.loggedInUser() && recordNeedsRead(u)) {
            User_Read(u);
            return;
        }
        // Locks are read for numbers up to the last administrator of this panel type: with 4 areas
        // that is 244, so 245 to 254 and the service user 255 are left out.
        if (u <= 240 + model_.layout().areaCount && locksNeedRead(u)) {
            UsersGetLocks(u);
            return;
        }
    }
    finishWriteIfDone();
}

bool UserProtocol::recordNeedsRead(int user) const
{
    const UserRecord* r = users_.record(user);
    return r != nullptr && !r->notAccessible && !r->dataRead;
}

bool UserProtocol::locksNeedRead(int user) const
{
    const UserRecord* r = users_.record(user);
    return r != nullptr && !r->notAccessible && !r->locksRead;
}

void UserProtocol::finishWriteIfDone()
{
    // The flags are cleared by the result handlers, not here. A create with changed locks clears
    // dataChanged at the first result and locksChanged at the second, so the link stays busy until
    // both writes are confirmed.
    const LinkState state = link_.linkState();
    const UserRecord* rec = users_.record(displayed());
    const bool writing = state == LinkState::UsersPutLocks || state == LinkState::UsersCreate ||
                         state == LinkState::UsersChange;
    if (writing && rec && !rec->dataChanged && !rec->locksChanged) link_.setLinkState(LinkState::Success);
}

void UserProtocol::attach(LinkSession& session)
{
    // The session is not owned. The handlers given to it capture this object, which must therefore
    // live as long as the session can call them.
    session_ = &session;
    session.setRouteHandler(LinkRoute::Users,
                            [this](const LinkMessage& m, int bodyLength) { RxUser(m, bodyLength); });
    // Relies on the user states being consecutive enumerators from UsersGetSelf to UsersDelete.
    // One handler serves them all because lastRequest_ holds whichever request went out last.
    for (int s = static_cast<int>(LinkState::UsersGetSelf); s <= static_cast<int>(LinkState::UsersDelete);
         ++s)
        session.setRepeatHandler(static_cast<LinkState>(s), [this] { repeatRequest(); });
}

void UserProtocol::bindResults(ControlCommands& commands)
{
    connect(&commands, &ControlCommands::userResult111, this, &UserProtocol::onResult111);
    connect(&commands, &ControlCommands::userResult110, this, &UserProtocol::onResult110);
    // The query is evaluated when the commands call it, so they get the user on display at that
    // moment and not the one at binding time.
    commands.setDisplayedUserQuery([this] { return displayed(); });
}

} // namespace tolvex
