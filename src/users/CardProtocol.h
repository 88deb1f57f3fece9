#pragma once

#include "LinkMessage.h"
#include "UserMessages.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tolvex {

class CommandLink;
class DiagnosticsLog;
class TimerService;
class UserProtocol;
class UserTable;

// Modes of the card and key request 0x81 (one character each).
namespace cardMode {
inline constexpr std::uint8_t kOwnership = '0';
inline constexpr std::uint8_t kReadCard = '1';
inline constexpr std::uint8_t kWriteCard = '2';
inline constexpr std::uint8_t kReadKey = '3';
inline constexpr std::uint8_t kWriteKey = '4';
inline constexpr std::uint8_t kReaderNumber = '5';
inline constexpr std::uint8_t kReaderArm = '6';
inline constexpr std::uint8_t kResult = '?'; // only in answers
} // namespace cardMode

inline constexpr std::size_t kCardNumberBytes = 5;
inline constexpr std::size_t kKeyNumberBytes = 6;
// The panel addresses a reader by device number: the reader module at bus address a is 129 + a,
// the reader of keypad k (from 0) is 193 + k.
inline constexpr int kFirstModuleReader = 129;
inline constexpr int kFirstKeypadReader = 193;

using ReaderNumber = std::array<std::uint8_t, kKeyNumberBytes>;

// The request of a mode: 0x81, the operator's code, the mode, the user or reader number (not for
// mode "0"), the 5- or 6-byte number of modes "2" and "4" (missing bytes sent as 0), the sum.
// Nothing for a mode other than "0".."6".
std::optional<LinkMessage> cardRequest(std::uint8_t mode, const UserCodeBytes& operatorCode, int value,
                                       std::span<const std::uint8_t> number = {});

// The error box text for a mode the request does not know.
QString cardModeErrorText(std::uint8_t mode);

// A card or key number as the operator sees it: each byte as two upper-case hexadecimal digits.
QString cardNumberText(std::span<const std::uint8_t> number);

// A number is "none" when all its bytes are zero.
bool cardNumberEmpty(std::span<const std::uint8_t> number);

// The card and key request (UsersProxDev) and the reception of its answers (RxUsersProxDev).
// The request has no activity code of the connection driver: a missing answer is dealt with by
// the card window's own time-out, which asks again. What the answers mean for the card window
// (reader numbers, results) is passed on by signals.
class CardProtocol : public QObject
{
    Q_OBJECT

public:
    CardProtocol(UserTable& users, CommandLink& link, DiagnosticsLog& log, TimerService& clock,
                 QObject* parent = nullptr);

    // The card window's step, printed in the diagnostics lines (0 while nobody asks).
    void setStepQuery(std::function<int()> step) { step_ = std::move(step); }

    // Builds and sends the request of the mode; value is the user or reader number, number the
    // card or key number of modes "2" and "4". False when nothing was sent (an unknown mode, which
    // also raises errorBox, or no link).
    bool UsersProxDev(std::uint8_t mode, int value, std::span<const std::uint8_t> number = {});

    // An answer "d" (its bodyLength is not needed: the mode fixes the length).
    void RxUsersProxDev(const LinkMessage& message);

    // Takes the "d" answers that the user protocol passes on.
    void attach(UserProtocol& users);

Q_SIGNALS:
    // The error box for an unknown mode.
    void errorBox(const QString& text);
    // The information box for a refused request ("?" with a result other than 0).
    void informationBox(const QString& text);
    // A well-formed ownership answer was applied to the user records.
    void ownershipAnswered();
    // The user window's tree is to be redrawn (ownership changed its images).
    void treeRedrawDue();
    // Mode "5": the number the reader holds (all zero: none; a card fills the first 5 bytes).
    void readerAnswered(const tolvex::ReaderNumber& number);
    // Mode "?": the mode answered, the user or reader number, the result (0: done).
    void resultAnswered(int mode, int number, int result);

private:
    QString timeText() const;
    int step() const { return step_ ? step_() : 0; }

    UserTable& users_;
    CommandLink& link_;
    DiagnosticsLog& log_;
    TimerService& clock_;
    std::function<int()> step_;
};

} // namespace tolvex
