#pragma once

#include "LinkMessage.h"
#include "LinkState.h"
#include "UserMessages.h"
#include "UserTable.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

namespace tolvex {

class CommandLink;
class ControlCommands;
class DiagnosticsLog;
class SystemModel;
class LinkSession;

// The user requests to the panel, the reception of their answers (RxUser) and the user records'
// part of the result answers 110 and 111. Every request carries the logged-in operator's code;
// it sets the session's LinkState so that a time-out repeats the same request.
//
// The card and key ownership answer (mode "0" of answer "d") is taken here too, since it fills
// the user records; every other "d" answer goes on to the cards.
class UserProtocol : public QObject
{
    Q_OBJECT

public:
    UserProtocol(UserTable& users, SystemModel& model, CommandLink& link, DiagnosticsLog& log,
                 QObject* parent = nullptr);

    // The user on display in the user window (0: none): answer 111 concerns that user, and the
    // answers for that user load it into the window again.
    void setDisplayedUser(int user) { displayedUser_ = user; }
    int displayedUser() const { return displayedUser_; }
    UserTable& users() { return users_; }
    const UserTable& users() const { return users_; }

    // ---- Requests; false when nothing was sent ----
    // With a typed code (the login) that code, otherwise the operator's; nothing is sent without
    // either.
    bool User_GetSelf(std::optional<QStringView> typedCode = std::nullopt);
    bool UserGetList(int user);
    bool UsersGetLocks(int user);
    bool UserPutLocks(int user);
    // The operator's own number sends nothing: the record counts as read.
    bool User_Read(int user);
    // create: from the template record 252 with its number; change: record `user`.
    bool UsersChangeCreate(bool create, int user = kNewUserTemplate);
    bool User_Delete(int user);
    // Sends the last request again (the repeat after a time-out or a bad sum).
    void repeatRequest();

    // ---- Answers ----
    // Messages 0x60, "a", "b", "c" (and "d", handed to the cards); short, unknown and bad-sum
    // answers are dropped, a bad sum is handled as a time-out.
    void RxUser(const LinkMessage& message, int bodyLength);
    void onResult111(std::uint8_t command, std::uint8_t result);
    void onResult110(std::uint8_t command, std::uint8_t result, std::uint8_t user);

    // The connection driver's tick: reads the user on display when it is due (User_Read or
    // UsersGetLocks) and ends a write once the displayed user has nothing left to write.
    // systemPresent: the panel has identified itself, or the system is open without a link.
    void tickDisplayedUser(bool systemPresent);
    // Whether a user's record or its locks are still to be read: not refused, not read yet.
    bool recordNeedsRead(int user) const;
    bool locksNeedRead(int user) const;
    // The end of a write: once the displayed user has nothing left to write, the link is free.
    void finishWriteIfDone();

    // Takes the user answers and the repeats of LinkState 6..13 from the session.
    void attach(LinkSession& session);
    // Takes the user records' part of the result answers from the commands.
    void bindResults(ControlCommands& commands);

    // The card and key ownership has arrived since the user data were last marked unread.
    bool ownershipRead() const { return ownershipRead_; }
    void markOwnershipUnread() { ownershipRead_ = false; }

Q_SIGNALS:
    // The panel answered the own-record request: with loginCompleted the user has just become
    // the logged-in operator (the password window completes the login), otherwise it is an
    // identification of an operator already logged in.
    void selfAnswered(int user, bool loginCompleted);
    // What the user window is to do: refresh, load a user into its controls, redraw the tree,
    // select the operator in it, remove an entry, show an entry as refused with its new text.
    void windowRefreshDue();
    void userLoadDue(int user);
    void treeRedrawDue();
    void operatorSelectionDue();
    void treeEntryRemoved(int user);
    void treeEntryRefused(int user, const QString& text);
    // Readings to be repeated: the names of changed users, the user data, the card ownership.
    void changedNamesUnread();
    void userDataUnread();
    void cardOwnershipUnread();
    // A message the connection driver shows in an error box on its next tick.
    void messageForOperator(const QString& text);
    // An answer "d" other than the ownership: the cards and keys take it.
    void cardAnswerArrived(const tolvex::LinkMessage& message, int bodyLength);
    // An answer was taken into the records: command 0x60, "a", "b" or "c" for user `user`, or
    // "d" (user 0) for the card and key ownership.
    void answerTaken(int command, int user);
    // The panel refused a user request with a result code (110 names the user, 111 does not:
    // `user` is then 0).
    void requestRefused(int command, int user);

private:
    bool send(const LinkMessage& message, LinkState state);
    bool validUser(int user) const { return user >= 1 && user <= 255; }
    int displayed() const;
    bool scheduleDays() const;
    void nameToImage(int user, std::span<const std::uint8_t> name);
    void nameToImage(int user, const QString& name);
    void setAreaBit(int administrator, bool on);
    void markRefused(int user);
    void answerSelf(const LinkMessage& m);
    void answerList(const LinkMessage& m);
    void answerRead(const LinkMessage& m, bool withDays);
    void answerLocks(const LinkMessage& m);
    void resultOk110(std::uint8_t command, int user);

    UserTable& users_;
    SystemModel& model_;
    CommandLink& link_;
    DiagnosticsLog& log_;
    int displayedUser_ = 0;
    std::optional<LinkMessage> lastRequest_;
    // The attached session: over the modem each new operation starts its retry count afresh.
    LinkSession* session_ = nullptr;
    // The encoded code of a login request, kept for the operator's record until the answer.
    std::optional<UserCodeBytes> loginCode_;
    bool ownershipRead_ = false;
};

} // namespace tolvex
