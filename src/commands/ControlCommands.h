#pragma once

#include "CommandMessages.h"
#include "LinkMessage.h"
#include "TimerService.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

namespace tolvex {

class CommandLink;
class DiagnosticsLog;
class SystemModel;
class LinkSession;

// The operator's panel commands (arm, disarm, clear alarm, bypass, unbypass) and the common
// reaction to the panel's result answers 110 and 111, which also answer the user writes and the
// trouble-memory clearing.
class ControlCommands : public QObject
{
    Q_OBJECT

public:
    // After a command the program waits this long before it logs it and starts the response
    // timer; no other command is taken meanwhile.
    static constexpr int kCommandPauseMs = 1000;
    // The trouble-memory clearing command, whose window ends its clearing on any result.
    static constexpr std::uint8_t kTroubleClearCommand = 'H';

    ControlCommands(CommandLink& link, TimerService& timers, DiagnosticsLog& log, const SystemModel& model,
                    QObject* parent = nullptr);
    ~ControlCommands();
    ControlCommands(const ControlCommands&) = delete;
    ControlCommands& operator=(const ControlCommands&) = delete;

    // The user on display in the user window (0: none), asked when a result concerns it.
    void setDisplayedUserQuery(std::function<int()> query) { displayedUser_ = std::move(query); }

    // Each builds its message with the operator's code and sends it; false when nothing was
    // sent: an item out of range, the pause after the previous command still running, or the
    // link refused the message.
    bool armPartition(int partition, std::uint8_t mode, QStringView code);
    bool disarmPartition(int partition, QStringView code);
    bool clearAlarm(int partition, QStringView code);
    bool bypassZone(int zone, QStringView code);
    bool unbypassZone(int zone, QStringView code);
    // The pause after a command is running.
    bool commandPending() const { return pause_ != 0; }

    // Answer 111: command code, result.
    void onResult111(std::uint8_t command, std::uint8_t result);
    // Answer 110: command code, result, the user number the command concerned.
    void onResult110(std::uint8_t command, std::uint8_t result, std::uint8_t user);
    // The received messages; too short ones are dropped with a line in the log.
    void onMessage111(const LinkMessage& message, int bodyLength);
    void onMessage110(const LinkMessage& message, int bodyLength);

    // Takes the result messages from the session.
    void attach(LinkSession& session);

Q_SIGNALS:
    void beepRequested();
    // The trouble-memory clearing got its result.
    void troubleClearingEnded();
    // The user records' part of the answers (command letter, result[, user]); 110 gets the
    // result as it counts (3 to "e" already turned into 0).
    void userResult111(std::uint8_t command, std::uint8_t result);
    void userResult110(std::uint8_t command, std::uint8_t result, std::uint8_t user);
    // The message the connection step shows on its next tick.
    void messageForOperator(const QString& text);
    // An error box shown at once (OK button).
    void errorBoxNow(const QString& text);
    // The reading display ends, as at the end of a reading stage.
    void readingDisplayEnded();
    // The main bar drops the link (MainPhase DropLink).
    void linkDropRequested();
    // A refused code: an open password window clears its code field and counts a failed
    // attempt (asks again below 4, closes at the fourth); untickRemember also clears its
    // "zapamiętaj hasło" box.
    void passwordRefused(bool untickRemember);

private:
    bool send(const std::optional<LinkMessage>& message, const QString& logLine);
    void refused(bool untickRemember);

    CommandLink& link_;
    TimerService& timers_;
    DiagnosticsLog& log_;
    const SystemModel& model_;
    std::function<int()> displayedUser_;
    TimerId pause_ = 0;
    // A result arrived during the pause: the response timer is not started afterwards, or it
    // would expire with nothing outstanding.
    bool answered_ = false;
};

} // namespace tolvex
