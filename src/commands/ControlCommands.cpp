/*
 * Sends the operator's panel commands one at a time and turns the panel's answers into log lines,
 * link states and signals. The public commands build a message and go through send, which refuses
 * further commands until a pause has passed. Answers arrive through the handlers set in attach,
 * are checked for length and handed to onResult111 or onResult110. answered_ joins the two halves:
 * send clears it and either result sets it, so an answer within the pause keeps the response timer
 * from starting.
 */
#include "ControlCommands.h"

#include "ByteText.h"
#include "CommandLink.h"
#include "DiagnosticsLog.h"
#include "ResultCodes.h"
#include "SystemModel.h"
#include "LinkSession.h"

namespace tolvex {

namespace {

// The message as the log shows it: every byte as two hexadecimal digits and a blank, except the
// eight code bytes, which are masked so that the operator's code never reaches the log.
QString maskedDump(const LinkMessage& message)
{
    QString line;
    const auto bytes = message.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        line += (i >= 1 && i <= 8) ? QStringLiteral("** ") : hexDump(bytes.subspan(i, 1));
    return line;
}

// The codes a to g are 61 to 67 in hexadecimal, below the operator's commands, which start at 70.
bool isUserCommand(std::uint8_t command)
{
    return command >= 'a' && command <= 'g';
}

} // namespace

ControlCommands::ControlCommands(CommandLink& link, TimerService& timers, DiagnosticsLog& log,
                                 const SystemModel& model, QObject* parent)
    : QObject(parent), link_(link), timers_(timers), log_(log), model_(model)
{
}

ControlCommands::~ControlCommands()
{
    // The scheduled callback captures this, so it must not outlive the object.
    timers_.cancel(pause_);
}

bool ControlCommands::armPartition(int partition, std::uint8_t mode, QStringView code)
{
    return send(armMessage(partition, mode, code), QStringLiteral("Arm part. ") + QString::number(partition));
}

bool ControlCommands::disarmPartition(int partition, QStringView code)
{
    return send(disarmMessage(partition, code), QStringLiteral("Disarm part. ") + QString::number(partition));
}

bool ControlCommands::clearAlarm(int partition, QStringView code)
{
    return send(clearAlarmMessage(partition, code),
                QStringLiteral("Clr Alarm part. ") + QString::number(partition));
}

bool ControlCommands::bypassZone(int zone, QStringView code)
{
    // The zone count is read from the model at each call, so the range check follows the current
    // layout.
    return send(bypassMessage(zone, model_.layout().zoneCount, code),
                QStringLiteral("Bypass zone ") + QString::number(zone));
}

bool ControlCommands::unbypassZone(int zone, QStringView code)
{
    // The panel's trace has always named both zone commands alike.
    return send(unbypassMessage(zone, model_.layout().zoneCount, code),
                QStringLiteral("Bypass zone ") + QString::number(zone));
}

bool ControlCommands::send(const std::optional<LinkMessage>& message, const QString& logLine)
{
    // An empty message means a partition or zone out of range. A command during the pause is
    // refused, not queued.
    if (!message || pause_ != 0) return false;
    if (!link_.sendMessage(*message)) return false;
    answered_ = false;
    const QString dump = maskedDump(*message);
    // The panel needs a second for a command; the log lines and the response timer follow it.
    pause_ = timers_.schedule(kCommandPauseMs, [this, logLine, dump] {
        pause_ = 0;
        log_.add(logLine);
        log_.add(dump);
        if (!answered_) link_.startResponseTimer();
    });
    return true;
}

void ControlCommands::onMessage111(const LinkMessage& message, int /*bodyLength*/)
{
    // A short message does not count as an answer: answered_ and the response timer are left as
    // they are.
    if (message.size() < 3) {
        log_.add(QStringLiteral("Rx: result too short ") + hexDump(message.bytes()));
        return;
    }
    onResult111(message.byte(1), message.byte(2));
}

void ControlCommands::onMessage110(const LinkMessage& message, int /*bodyLength*/)
{
    if (message.size() < 4) {
        log_.add(QStringLiteral("Rx: result too short ") + hexDump(message.bytes()));
        return;
    }
    onResult110(message.byte(1), message.byte(2), message.byte(3));
}

void ControlCommands::onResult111(std::uint8_t command, std::uint8_t result)
{
    answered_ = true;
    link_.stopResponseTimer();
    log_.add(QStringLiteral("Rx: ") + resultText(result));
    // Emitted whatever the result, so a refused clearing ends as well.
    if (command == kTroubleClearCommand) Q_EMIT troubleClearingEnded();

    if (result == kResultOk) {
        log_.add(QStringLiteral("Rx: ") + hexText(command) + QStringLiteral(" OK"));
        // Only these three commands move the link state on success here; others leave it as it
        // was.
        if (command == 'e' || command == 'f' || command == 'a') link_.setLinkState(LinkState::Success);
        Q_EMIT userResult111(command, result);
        return;
    }

    Q_EMIT beepRequested();
    Q_EMIT userResult111(command, result);
    // Without the callback 0 is used, which cannot match the 255 tested below.
    const int displayed = displayedUser_ ? displayedUser_() : 0;
    if (result == kResultNoReadRight && displayed == 255) {
        Q_EMIT messageForOperator(serviceBlockedText());
        link_.setLinkState(LinkState::Stop);
        Q_EMIT readingDisplayEnded();
        Q_EMIT linkDropRequested();
        return;
    }
    refused(false);
}

void ControlCommands::onResult110(std::uint8_t command, std::uint8_t result, std::uint8_t user)
{
    answered_ = true;
    link_.stopResponseTimer();
    log_.add(QStringLiteral("Rx: ") + resultText(result) + QStringLiteral(" u: ") + QString::number(user));
    // Deleting a user the panel no longer has leaves the same state as deleting it.
    const std::uint8_t counted = (command == 'e' && result == kResultNoSuchUser) ? kResultOk : result;

    if (counted == kResultOk) {
        link_.setLinkState(LinkState::Success);
        Q_EMIT userResult110(command, counted, user);
        return;
    }

    // A failed operator command such as 70 skips this signal, while the success branch above emits
    // it for every command.
    if (isUserCommand(command)) Q_EMIT userResult110(command, counted, user);
    // This answer carries its own user number, so the displayed user is not asked.
    if (counted == kResultNoReadRight && user == 255) {
        Q_EMIT errorBoxNow(serviceBlockedText());
        link_.setLinkState(LinkState::Stop);
        Q_EMIT readingDisplayEnded();
        Q_EMIT linkDropRequested();
        return;
    }
    refused(true);
}

// Shared end of both result handlers for refusals that keep the link: no drop is requested here.
void ControlCommands::refused(bool untickRemember)
{
    Q_EMIT passwordRefused(untickRemember);
    link_.setLinkState(LinkState::Stop);
    Q_EMIT readingDisplayEnded();
}

void ControlCommands::attach(LinkSession& session)
{
    // Result3 answers carry a user number after command and result, Result2 answers do not. The
    // handlers capture this, so it must exist for as long as the session may call them.
    session.setRouteHandler(LinkRoute::Result3,
                            [this](const LinkMessage& m, int bodyLength) { onMessage110(m, bodyLength); });
    session.setRouteHandler(LinkRoute::Result2,
                            [this](const LinkMessage& m, int bodyLength) { onMessage111(m, bodyLength); });
}

} // namespace tolvex
