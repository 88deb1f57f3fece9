/*
 * Reads the user data in one pass by working through a queue with one request outstanding at a
 * time. step() starts the pass and watches for a silent ownership request; otherwise the answers
 * drive it, as answerTaken or requestRefused from UserProtocol frees the current request and sends
 * the next. Lists received on the way add further users to the queue. The card and key ownership
 * comes last, and finished() is emitted after it.
 */
#include "UserReading.h"

#include "CardOwnership.h"
#include "CommandLink.h"
#include "DiagnosticsLog.h"
#include "SystemModel.h"
#include "UserProtocol.h"
#include "UserTable.h"

namespace tolvex {

UserReading::UserReading(UserProtocol& protocol, UserTable& users, const SystemModel& model, CommandLink& link,
                         DiagnosticsLog& log, QObject* parent)
    : QObject(parent), protocol_(protocol), users_(users), model_(model), link_(link), log_(log)
{
    connect(&protocol_, &UserProtocol::answerTaken, this, &UserReading::onAnswer);
    // The user number is dropped because answer 111 reports 0; a refusal is matched by its command
    // alone.
    connect(&protocol_, &UserProtocol::requestRefused, this, [this](int command, int) { onRefused(command); });
}

// Sends nothing and cancels nothing on the link. An answer still on its way finds the state Idle
// and is ignored.
void UserReading::restart()
{
    state_ = State::Idle;
    queue_.clear();
    current_.reset();
    queued_.reset();
    ownershipQueued_ = false;
    ownershipOnly_ = false;
    idleTurns_ = 0;
    ownershipSends_ = 0;
    requests_ = 0;
}

// Returns whether the reading is still going on. Without a login it stays Idle and returns false,
// and the next call tries again.
bool UserReading::step()
{
    switch (state_) {
    case State::Done:
        return false;
    case State::Idle:
        begin();
        return state_ == State::Running;
    case State::Running:
        break;
    }
    if (!current_) {
        sendNext();
        return state_ == State::Running;
    }
    // The user requests repeat on the response time-out through the session; only the ownership
    // request, which sets no activity, is asked again here when the link has gone quiet.
    const LinkState state = link_.linkState();
    // The turns are counted only while the link is free, because && stops before the increment
    // otherwise. Each send sets the count back to 0.
    if (current_->kind == Kind::Ownership && (state == LinkState::Success || state == LinkState::Stop) &&
        ++idleTurns_ >= kOwnershipRepeatTurns) {
        idleTurns_ = 0;
        // The first send counts as an attempt too. After giving up, the queue is empty and the
        // ownership already queued, so sendNext() ends the pass instead of hanging.
        if (ownershipSends_ >= kOwnershipAttempts) {
            log_.add(QStringLiteral("USERS: brak odpowiedzi o kartach"));
            current_.reset();
            sendNext();
            return state_ == State::Running;
        }
        send(*current_);
    }
    return true;
}

void UserReading::begin()
{
    restart();
    if (!users_.loggedIn()) return;
    state_ = State::Running;
    log_.add(QStringLiteral("USERS: odczyt"));
    const UserRecord* self = users_.operatorRecord();
    // The own record comes before the lists, because the service user's lists depend on the area
    // mask in it.
    if (!self->dataRead) queue_.push_back({Kind::OwnRecord, users_.loggedInUser()});
    queue_.push_back({Kind::Lists, users_.loggedInUser()});
    sendNext();
}

void UserReading::readOwnershipAgain()
{
    restart();
    if (!users_.loggedIn()) return;
    state_ = State::Running;
    ownershipOnly_ = true;
    log_.add(QStringLiteral("USERS: odczyt kart"));
    // With nothing queued the ownership request is the one sent.
    sendNext();
}

void UserReading::expandLists()
{
    const int self = users_.loggedInUser();
    // The operator is marked as queued at once, so a list that names this user does not ask for
    // the same locks again.
    queued_.set(std::size_t(self));
    queue_.push_front({Kind::List, self});
    if (self != kServiceUser) {
        if (self <= kFirstAdministrator - 1 + model_.layout().areaCount) queue_.push_back({Kind::Locks, self});
        return;
    }
    // The service user's record names the areas whose administrators exist.
    const std::uint16_t areas = users_.record(kServiceUser)->telCode & 0xFF;
    // Bit a stands for administrator 241 + a: a mask of 0x05 queues 241 and 243. Areas the panel
    // type does not have are skipped even if their bit is set.
    for (int a = 0; a < model_.layout().areaCount && a < 8; ++a) {
        if (((areas >> a) & 1u) == 0) continue;
        const int admin = kFirstAdministrator + a;
        queue_.push_back({Kind::List, admin});
        queueUser(admin);
    }
}

void UserReading::queueUser(int user)
{
    // A user can appear in several lists; the mark makes sure each is queued once per pass.
    if (user < 1 || user > 255 || queued_.test(std::size_t(user))) return;
    queued_.set(std::size_t(user));
    // User_Read() returns true for the operator without sending, so no answer would come and the
    // queue would stop there.
    if (user != users_.loggedInUser()) queue_.push_back({Kind::Record, user});
    queue_.push_back({Kind::Locks, user});
}

void UserReading::sendNext()
{
    while (state_ == State::Running) {
        if (queue_.empty()) {
            // An empty queue is met twice: the first time it adds the ownership request, the
            // second time it ends the pass.
            if (ownershipQueued_) {
                finish();
                return;
            }
            ownershipQueued_ = true;
            queue_.push_back({Kind::Ownership, 0});
        }
        const Request next = queue_.front();
        queue_.pop_front();
        // Lists is a placeholder, replaced by real requests only when its turn comes, after the
        // own record has been answered.
        if (next.kind == Kind::Lists) {
            expandLists();
            continue;
        }
        if (send(next)) {
            current_ = next;
            return;
        }
        // Nothing could be sent for this one (a number the protocol refuses): the next.
    }
}

bool UserReading::send(const Request& request)
{
    idleTurns_ = 0;
    ++requests_;
    switch (request.kind) {
    case Kind::OwnRecord:
        return protocol_.User_GetSelf();
    case Kind::List:
        return protocol_.UserGetList(request.user);
    case Kind::Record:
        return protocol_.User_Read(request.user);
    case Kind::Locks:
        return protocol_.UsersGetLocks(request.user);
    case Kind::Ownership:
        ++ownershipSends_;
        // Goes straight to the link, so the LinkState and the protocol's remembered request stay
        // unchanged. The attempt is counted even if the link does not take it.
        if (!link_.sendMessage(cardOwnershipRequest(users_.operatorCode()))) return false;
        link_.startResponseTimer();
        return true;
    case Kind::Lists:
        break;
    }
    return false;
}

bool UserReading::matches(int command) const
{
    if (!current_) return false;
    switch (current_->kind) {
    case Kind::OwnRecord:
        return command == kUserGetSelf;
    case Kind::List:
        return command == kUserGetList;
    case Kind::Record:
        return command == kUserRead;
    case Kind::Locks:
        return command == kUserGetLocks;
    case Kind::Ownership:
        return command == kCardAnswer || command == kCardRequest;
    case Kind::Lists:
        break;
    }
    return false;
}

void UserReading::onAnswer(int command, int user)
{
    if (state_ != State::Running || !matches(command)) return;
    // The display tick can ask for another user with the same command; its answer must not
    // complete the request waiting here.
    if (current_->kind != Kind::Ownership && user != current_->user) return;
    if (current_->kind == Kind::List) {
        const UserRecord& owner = *users_.record(user);
        // Bit i names user i + 1: with children[1] = 0x04, i is 10 and user 11 is queued. The
        // limit ignores bits beyond the users of this panel type.
        for (int i = 0; i < kMaxUsers && i < model_.layout().userCount; ++i)
            if ((owner.children[std::size_t(i) / 8] >> (i % 8)) & 1u) queueUser(i + 1);
    }
    current_.reset();
    sendNext();
}

void UserReading::onRefused(int command)
{
    if (state_ != State::Running || !matches(command)) return;
    current_.reset();
    sendNext();
}

void UserReading::finish()
{
    // Set before the signal, so a receiver that starts a new reading from finished() does not have
    // its state overwritten.
    state_ = State::Done;
    current_.reset();
    log_.add(QStringLiteral("USERS: koniec, zapytań ") + QString::number(requests_));
    Q_EMIT finished();
}

} // namespace tolvex
