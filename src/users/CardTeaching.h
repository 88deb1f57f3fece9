#pragma once

#include "CardProtocol.h"
#include "TimerService.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace tolvex {

class SystemModel;
class UserTable;

// The card window's two kinds, numbered like the reader module types of expanderTypes.
inline constexpr int kDallasKeys = 10;
inline constexpr int kProximityCards = 11;

// One reader the operator can choose: its list text, its reader number (the bus address a, or
// 64 + k for keypad k) and the device number the panel knows it by.
struct CardReaderItem
{
    QString text;
    int reader = 0;
    int device() const { return reader + kFirstModuleReader; }
};

// The readers of a kind: every module whose expanderTypes byte is the kind, "1:" + a (bus 1) or
// "2:" + (a - 32) (bus 2), " - " and its name; for cards also every keypad k below areaCount
// whose bit in keypadPresent is set, "LCD " + k + " - " and the keypad's name.
std::vector<CardReaderItem> cardReaders(const SystemModel& model, int kind);

// The user that "Poprzedni" (forward false) or "Następny" selects from `from`: one number at a
// time, running round from 255 to 1 (0 has no record), up to the first number with a tree entry
// and at the latest to 1 or 240; when the number reached has no entry, `from` stays.
int steppedUser(int from, bool forward, const std::function<bool(int)>& hasEntry);

// A typed number: hexadecimal digits, padded on the left with "0" to 2 * width digits, two per
// byte, first byte first (the bytes after width are 0). Nothing for other characters or more
// digits than fit.
std::optional<ReaderNumber> typedCardNumber(QStringView text, std::size_t width);

// The teaching and deleting of one user's proximity card or Dallas key, as the card window runs
// it: a small step machine moved by a one-second tick, the operator's buttons and the panel's
// answers. Each request is repeated by its wait step's time-out until it is answered or the
// window closes.
//
// Teaching from a reader: 10 -> 11 -> 20 -> 21 -> 30 -> 31 -> 40 -> 41 (30 .. 41 again while the
// reader still holds a number) -> 50 -> 51 -> 120 -> 121 -> 130 -> 0; two readings that differ
// start again at 10. A typed number: 120 -> 121 -> 130 -> 0. Deleting: 150 -> 151 -> 160 -> 0.
//
// After the requests of steps 30 and 40 the reader is given a second before the machine goes on.
// That second is not spent waiting on the main thread (the windows and the link would stand
// still): ticks falling into it are passed over and answers arriving in it are taken when it ends.
class CardTeaching : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int64_t kTickMs = 1000;
    static constexpr std::int64_t kReaderPauseMs = 1000;

    enum Step : int
    {
        Idle = 0,
        ArmFirst = 10,
        WaitArmFirst = 11,
        ReadFirst = 20,
        WaitFirst = 21,
        ArmEmpty = 30,
        WaitArmEmpty = 31,
        ReadEmpty = 40,
        WaitEmpty = 41,
        ReadSecond = 50,
        WaitSecond = 51,
        Write = 120,
        WaitWrite = 121,
        Written = 130,
        Erase = 150,
        WaitErase = 151,
        Erased = 160,
    };

    enum class CodeColour
    {
        Normal, // the window's text colour
        Grey,   // a first reading is shown
        Blue,   // the second reading matched
    };

    // What the machine needs of the window and the program.
    struct Hooks
    {
        // The user on display in the user window.
        std::function<int()> displayedUser;
        // The device number of the chosen reader.
        std::function<int()> readerDevice;
        std::function<void(const QString&)> message;
        std::function<void(const QString&)> codeText;
        std::function<void(CodeColour)> codeColour;
        // idle: the code field, reader list, "Dodaj", "Poprzedni", "Następny" and the radio buttons
        // are enabled; removable: "Usuń" is.
        std::function<void(bool idle, bool removable)> controls;
        std::function<void()> beep;
        std::function<void(const QString&)> warning;
        std::function<void(const QString&)> error;
        std::function<void()> redrawTree;
        // The operator's password: the remember box of the password window, clearing it, and
        // asking (nothing when the operator cancels).
        std::function<bool()> rememberTicked;
        std::function<void()> clearRemember;
        std::function<std::optional<QString>()> askPassword;
    };

    CardTeaching(CardProtocol& protocol, UserTable& users, TimerService& timers, QObject* parent = nullptr);
    ~CardTeaching() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The window shows for a kind: idle, the code field in its normal colour, the tick running.
    void open(int kind);
    // The window closes: whatever was under way is abandoned.
    void close();
    // The user window shows another user: a teaching or deleting under way for the previous one
    // is abandoned.
    void userChanged();

    bool isOpen() const { return open_; }
    int kind() const { return kind_; }
    bool cards() const { return kind_ != kDallasKeys; }
    std::size_t numberWidth() const { return cards() ? kCardNumberBytes : kKeyNumberBytes; }
    int step() const { return step_; }
    int waitTicks() const { return waitTicks_; }
    const ReaderNumber& codeBuffer() const { return buffer_; }
    bool pausing() const { return pauseTimer_ != 0; }
    // The displayed user owns a card (cards) or a key (keys).
    bool ownsOne() const;

    // One turn of the machine (the one-second timer; the buttons and some answers run it at once).
    void tick();
    // "Dodaj": from the chosen reader, or the typed number. False when nothing started (a wrong
    // or cancelled password, a number of zeros, a teaching under way).
    bool add(bool fromReader, QStringView typed = {});
    // "Usuń". False when nothing started.
    bool remove();

    // The panel's answers: the number a reader holds (mode "5") and a result ("?").
    void onReaderAnswer(const ReaderNumber& number);
    void onResult(int mode, int number, int result);

private:
    bool confirmPassword();
    void send(std::uint8_t mode, int value, std::span<const std::uint8_t> number = {});
    void setStepAndTick(int step);
    void pauseReader();
    void resume();
    void setMessage(const QString& text);
    void showCode(const QString& text);
    void colour(CodeColour c);
    void setOwnership(bool owns);
    int user() const { return hooks_.displayedUser ? hooks_.displayedUser() : 0; }
    // The text for cards or for keys, both marked with QT_TR_NOOP, translated.
    QString kindText(const char* card, const char* key) const;

    CardProtocol& protocol_;
    UserTable& users_;
    TimerService& timers_;
    Hooks hooks_;
    Timer ticker_;
    int kind_ = kProximityCards;
    int step_ = Idle;
    int waitTicks_ = 0;
    ReaderNumber buffer_{};
    QString shownCode_;
    bool open_ = false;
    TimerId pauseTimer_ = 0;
    std::vector<std::function<void()>> held_;
};

} // namespace tolvex
