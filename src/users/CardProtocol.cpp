/*
 * Builds card and key requests, sends them over the link and sorts out the panel's answers. A
 * request passes from UsersProxDev() through cardRequest() to the link, whose response timer then
 * runs until an answer with the right sum stops it. Answers reach RxUsersProxDev() through the
 * connection made by attach(); ownership and stored numbers go straight into the user table, while
 * reader numbers and results leave as signals. Nothing here remembers which request is
 * outstanding, so each answer is judged by its own mode byte.
 */
#include "CardProtocol.h"

#include "ByteText.h"
#include "CardOwnership.h"
#include "CommandLink.h"
#include "DiagnosticsLog.h"
#include "TimerService.h"
#include "UserProtocol.h"
#include "UserTable.h"

#include <algorithm>

namespace tolvex {

namespace {

// Answer lengths by mode, the sum included.
constexpr std::size_t kCardNumberAnswerSize = 9;
constexpr std::size_t kKeyNumberAnswerSize = 10;
constexpr std::size_t kReaderAnswerSize = 10;
constexpr std::size_t kResultAnswerSize = 6;
// The command, the mode and one more byte come before the number, so a card answer is 3 + 5 + 1 =
// 9 bytes and a key answer 3 + 6 + 1 = 10.
constexpr std::size_t kNumberAt = 3;

QString modeText(std::uint8_t mode)
{
    return QString(QChar(char16_t(mode))) + QStringLiteral(" (") + hexText(mode) + QStringLiteral(")");
}

} // namespace

std::optional<LinkMessage> cardRequest(std::uint8_t mode, const UserCodeBytes& operatorCode, int value,
                                       std::span<const std::uint8_t> number)
{
    // A range test is enough because the request modes are consecutive characters; "?" lies
    // outside it, as it occurs only in answers.
    if (mode < cardMode::kOwnership || mode > cardMode::kReaderArm) return std::nullopt;
    LinkMessage m(kCardRequest);
    m.append(operatorCode);
    m.append(mode);
    if (mode != cardMode::kOwnership) m.append(static_cast<std::uint8_t>(value));
    std::size_t width = 0;
    if (mode == cardMode::kWriteCard) width = kCardNumberBytes;
    if (mode == cardMode::kWriteKey) width = kKeyNumberBytes;
    // The width depends on the mode alone: a number that is too long is cut and a short one filled
    // with zeros at its end, so the message length stays fixed.
    for (std::size_t i = 0; i < width; ++i)
        m.append(i < number.size() ? number[i] : std::uint8_t{0});
    // The sum covers all the bytes before it, so it has to be appended last.
    m.append(userSum(m.bytes()));
    return m;
}

QString cardModeErrorText(std::uint8_t mode)
{
    return QStringLiteral("UsersProxDev - błędny tryb: ") + modeText(mode);
}

QString cardNumberText(std::span<const std::uint8_t> number)
{
    QString text;
    for (const std::uint8_t b : number)
        text += hexText(b);
    return text;
}

bool cardNumberEmpty(std::span<const std::uint8_t> number)
{
    // A span without bytes also counts as empty, since all_of is true when there is nothing to
    // test.
    return std::ranges::all_of(number, [](std::uint8_t b) { return b == 0; });
}

CardProtocol::CardProtocol(UserTable& users, CommandLink& link, DiagnosticsLog& log, TimerService& clock,
                           QObject* parent)
    : QObject(parent), users_(users), link_(link), log_(log), clock_(clock)
{
}

QString CardProtocol::timeText() const
{
    return clock_.currentDateTime().time().toString(QStringLiteral("HH:mm:ss"));
}

bool CardProtocol::UsersProxDev(std::uint8_t mode, int value, std::span<const std::uint8_t> number)
{
    const std::optional<LinkMessage> request = cardRequest(mode, users_.operatorCode(), value, number);
    if (!request) {
        Q_EMIT errorBox(cardModeErrorText(mode));
        return false;
    }
    log_.add(QStringLiteral("UsersProxDev ? ") + QChar(char16_t(mode)));
    log_.add(timeText() + QStringLiteral(" UsersProxDev ? mode ") + modeText(mode) +
             QStringLiteral(" step=") + QString::number(step()));
    // The response timer starts only after the message was accepted for sending; otherwise it
    // would wait for an answer to a request that never left.
    if (!link_.sendMessage(*request)) return false;
    link_.startResponseTimer();
    return true;
}

void CardProtocol::RxUsersProxDev(const LinkMessage& message)
{
    const std::uint8_t mode = message.byte(1);
    log_.add(timeText() + QStringLiteral(" RxUsersProxDev mode ") + modeText(mode) +
             QStringLiteral(" step=") + QString::number(step()));
    // The mode fixes the expected length before anything else is read. Modes without an answer
    // format of their own, such as the write modes, end in the default branch and leave the link's
    // timer running.
    std::size_t length = 0;
    switch (mode) {
    case cardMode::kOwnership:
        length = kOwnershipAnswerSize;
        break;
    case cardMode::kReadCard:
        length = kCardNumberAnswerSize;
        break;
    case cardMode::kReadKey:
        length = kKeyNumberAnswerSize;
        break;
    case cardMode::kReaderNumber:
        length = kReaderAnswerSize;
        break;
    case cardMode::kResult:
        length = kResultAnswerSize;
        break;
    default:
        return;
    }
    if (message.command() != kCardAnswer || message.size() < length) return;
    // The sum is taken over the mode's length, not the message's, so bytes after it are ignored. A
    // wrong sum is treated as a missing answer at once instead of waiting for the timer.
    if (userSum(message.bytes().first(length - 1)) != message.byte(length - 1)) {
        log_.add(timeText() + QStringLiteral(" RxUsersProxDev Bad CRC"));
        link_.timeOut();
        return;
    }
    // This has to come before the signals below: a slot may send the next request from within
    // them, as CardTeaching does, and stopping the timer afterwards would stop the one started for
    // that new request.
    link_.stopResponseTimer();
    link_.setLinkState(LinkState::Success);

    const auto numberOf = [&message](std::size_t width) { return message.bytes().subspan(kNumberAt, width); };
    switch (mode) {
    case cardMode::kOwnership:
        applyOwnershipAnswer(message, users_);
        Q_EMIT ownershipAnswered();
        Q_EMIT treeRedrawDue();
        break;
    case cardMode::kReadCard:
    case cardMode::kReadKey: {
        const int user = message.byte(2);
        // The number comes from the panel and selects a record that is dereferenced below, so 0
        // and anything above the last administrator are dropped. The link already counts the
        // answer as received.
        if (user < 1 || user > kLastAdministrator) break;
        UserRecord& record = *users_.record(user);
        if (mode == cardMode::kReadCard)
            std::ranges::copy(numberOf(kCardNumberBytes), record.cardCode.begin());
        else
            std::ranges::copy(numberOf(kKeyNumberBytes), record.dallasCode.begin());
        break;
    }
    case cardMode::kReaderNumber: {
        // Six bytes are copied whatever the reader holds; the receiver takes the first five when
        // it expects a card.
        ReaderNumber number{};
        std::ranges::copy(numberOf(kKeyNumberBytes), number.begin());
        Q_EMIT readerAnswered(number);
        break;
    }
    // Only "?" gets here, because the first switch has returned for unknown modes. A refusal
    // raises the box and is then signalled as well, so the listener sees failures too.
    default: {
        const std::uint8_t answered = message.byte(2);
        const std::uint8_t number = message.byte(3);
        const std::uint8_t result = message.byte(4);
        if (result != 0)
            Q_EMIT informationBox(tr("Rezultat UsersProxDev - polecenie: ") + QChar(char16_t(answered)) +
                                  tr(" nr u/exp: ") + QString::number(number) + tr(" kod: ") +
                                  hexText(result));
        Q_EMIT resultAnswered(answered, number, result);
        break;
    }
    }
}

void CardProtocol::attach(UserProtocol& users)
{
    connect(&users, &UserProtocol::cardAnswerArrived, this,
            [this](const LinkMessage& message, int) { RxUsersProxDev(message); });
}

} // namespace tolvex
