#pragma once

#include <QObject>

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>

namespace tolvex {

class CommandLink;
class DiagnosticsLog;
class SystemModel;
class UserProtocol;
class UserTable;

// Reads the panel's users through the user protocol, for panels whose firmware is later than
// "103": there the block planner leaves the users to this reading before it reads the user
// tables, the configuration and the names as blocks.
//
// One request at a time, in this order: the operator's own record (unless the login already
// brought it), the list of the users the operator created and, for the service user, the lists
// of the administrators whose areas his record names; then each user found in those lists and
// each administrator, with his record and his locks; last the card and key ownership of every
// user (mode "0" of the card request). A request the panel refuses is passed over; the user
// requests repeat on the session's response time-out, the ownership request after a few idle
// turns of the planner. Each answer sends the next request at once, so a reading takes as long
// as the panel needs to answer, not a connection tick per user.
class UserReading : public QObject
{
    Q_OBJECT

public:
    // Planner turns without an answer after which the card ownership request is sent again.
    static constexpr int kOwnershipRepeatTurns = 3;
    // Sends of the ownership request before the reading ends without it (a panel that never
    // answers it must not hold back the configuration and names).
    static constexpr int kOwnershipAttempts = 3;

    UserReading(UserProtocol& protocol, UserTable& users, const SystemModel& model, CommandLink& link,
                DiagnosticsLog& log, QObject* parent = nullptr);

    // The planner's turn: starts the reading when none has run since the last restart, or moves
    // it on. True while the reading runs; false once it has finished.
    bool step();
    bool running() const { return state_ == State::Running; }
    bool done() const { return state_ == State::Done; }
    // Everything is read again at the next step (a new connection, "Odczytaj konfigurację").
    void restart();
    // Only the card and key ownership is asked again, with the repeats and the end of a whole
    // reading (the configuration is read again with the ownership marked unread).
    void readOwnershipAgain();
    bool ownershipOnly() const { return ownershipOnly_; }

Q_SIGNALS:
    void finished();

private:
    enum class State { Idle, Running, Done };
    enum class Kind { OwnRecord, Lists, List, Record, Locks, Ownership };
    struct Request
    {
        Kind kind;
        int user = 0;
    };

    void begin();
    void sendNext();
    bool send(const Request& request);
    void expandLists();
    void queueUser(int user);
    void onAnswer(int command, int user);
    void onRefused(int command);
    bool matches(int command) const;
    void finish();

    UserProtocol& protocol_;
    UserTable& users_;
    const SystemModel& model_;
    CommandLink& link_;
    DiagnosticsLog& log_;
    State state_ = State::Idle;
    std::deque<Request> queue_;
    std::optional<Request> current_;
    std::bitset<256> queued_;
    bool ownershipQueued_ = false;
    bool ownershipOnly_ = false;
    int idleTurns_ = 0;
    int ownershipSends_ = 0;
    int requests_ = 0;
};

} // namespace tolvex
