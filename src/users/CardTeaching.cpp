/*
 * Runs the dialogue that teaches the panel a card or key, or erases one, as a step machine driven
 * by a ticker and by the panel's answers. add() and remove() set the first step; tick() sends that
 * step's request and moves to a wait step, and onReaderAnswer() or onResult() moves on from there.
 * A number from a reader is read twice with an empty reader in between, and is written only when
 * both readings agree. The steps share one number buffer and one pause timer, and answers arriving
 * during a pause are held and replayed in order by resume(). The window is reached only through
 * optional hooks.
 */
#include "CardTeaching.h"

#include "ByteText.h"
#include "SystemModel.h"
#include "Translation.h"
#include "UserCode.h"
#include "UserEditing.h"
#include "UserTable.h"

#include <algorithm>

namespace tolvex {

namespace {

// Added to a keypad's number to tell its list entry from a bus module's: keypad 3 is listed as 67,
// while modules keep their plain address.
constexpr int kKeypadReaderBase = 64;
constexpr int kBusSize = 32;
// A wait step falls back to its sending step once more ticks than this have passed.
constexpr int kWaitLimit = 2;
constexpr int kMaxWaitTicks = 255;


} // namespace

std::vector<CardReaderItem> cardReaders(const SystemModel& model, int kind)
{
    const PanelLayout& l = model.layout();
    std::vector<CardReaderItem> items;
    for (int a = 0; a < l.expanderCount; ++a) {
        if (model.expanderType(a) != kind) continue;
        // Addresses run on across both buses and are shown per bus: 31 is "1:31" and 32 is "2:0".
        const QString bus =
            a < kBusSize ? QStringLiteral("1:%1").arg(a) : QStringLiteral("2:%1").arg(a - kBusSize);
        items.push_back({bus + QStringLiteral(" - ") + model.nameOf(l.expanderNames, a + 1), a});
    }
    if (kind == kProximityCards) {
        // Only keypads that exist on the panel have a name slot; areaCount never exceeds them on
        // a sound image, but a damaged one must not reach into the next table.
        const int keypads = std::min<int>(l.areaCount, l.keypadCount);
        for (int k = 0; k < keypads; ++k)
            if (model.bitOf(l.keypadPresent, k))
                items.push_back({QStringLiteral("LCD %1 - ").arg(k) + model.nameOf(l.keypadNames, k + 1),
                                 kKeypadReaderBase + k});
    }
    return items;
}

// Steps through 1..255 with wrap-around until an entry exists. The search also ends at 1 or 240
// when that number has no entry, and the start is then returned: forward from 239 with nothing at
// 240 stays at 239, while forward from 240 goes on to 241.
int steppedUser(int from, bool forward, const std::function<bool(int)>& hasEntry)
{
    constexpr int kLast = 255;
    constexpr int kLastUser = 240;
    int n = from;
    for (int turns = 0; turns < kLast; ++turns) {
        n += forward ? 1 : -1;
        if (n > kLast) n = 1;
        if (n < 1) n = kLast;
        if (hasEntry(n)) return n;
        if (n == 1 || n == kLastUser) break;
    }
    return from;
}

std::optional<ReaderNumber> typedCardNumber(QStringView text, std::size_t width)
{
    const auto digits = static_cast<qsizetype>(2 * width);
    // The width is checked before the loop, which would otherwise write past the six bytes of
    // ReaderNumber.
    if (text.size() > digits || width > kKeyNumberBytes) return std::nullopt;
    // Short input is filled with zeros on the left: for width 5, "12AB" becomes "00000012AB",
    // giving the bytes 00 00 00 12 AB. Empty text thus yields a number of zeros, not a failure.
    QString padded = QString(digits - text.size(), QLatin1Char('0')) + text.toString();
    ReaderNumber number{};
    for (std::size_t i = 0; i < width; ++i) {
        const int high = hexDigitValue(padded[qsizetype(2 * i)]);
        const int low = hexDigitValue(padded[qsizetype(2 * i + 1)]);
        if (high < 0 || low < 0) return std::nullopt;
        number[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return number;
}

CardTeaching::CardTeaching(CardProtocol& protocol, UserTable& users, TimerService& timers, QObject* parent)
    : QObject(parent), protocol_(protocol), users_(users), timers_(timers),
      ticker_(timers, kTickMs, [this] { tick(); })
{
    protocol_.setStepQuery([this] { return step_; });
    connect(&protocol_, &CardProtocol::readerAnswered, this, &CardTeaching::onReaderAnswer);
    connect(&protocol_, &CardProtocol::resultAnswered, this, &CardTeaching::onResult);
}

CardTeaching::~CardTeaching()
{
    // The query and the pause timer both hold lambdas that use this object, so they must be
    // dropped before it goes.
    protocol_.setStepQuery({});
    if (pauseTimer_ != 0) timers_.cancel(pauseTimer_);
}

QString CardTeaching::kindText(const char* card, const char* key) const
{
    return translated("tolvex::CardTeaching", cards() ? card : key);
}

bool CardTeaching::ownsOne() const
{
    const UserRecord* r = users_.record(user());
    return r != nullptr && (cards() ? r->hasCard : r->hasDallas);
}

void CardTeaching::setMessage(const QString& text)
{
    if (hooks_.message) hooks_.message(text);
}

void CardTeaching::showCode(const QString& text)
{
    shownCode_ = text;
    if (hooks_.codeText) hooks_.codeText(text);
}

void CardTeaching::colour(CodeColour c)
{
    if (hooks_.codeColour) hooks_.codeColour(c);
}

void CardTeaching::open(int kind)
{
    // Any kind other than the key kind is taken as cards, so kind_ holds one of two values.
    kind_ = kind == kDallasKeys ? kDallasKeys : kProximityCards;
    step_ = Idle;
    open_ = true;
    colour(CodeColour::Normal);
    ticker_.start();
}

void CardTeaching::close()
{
    step_ = Idle;
    open_ = false;
    ticker_.stop();
    if (pauseTimer_ != 0) timers_.cancel(pauseTimer_);
    pauseTimer_ = 0;
    // Held answers belong to the run that ends here; kept, they would be replayed into the next
    // one.
    held_.clear();
}

void CardTeaching::userChanged()
{
    if (step_ == Idle) return;
    // The number read or typed belongs to the user it was started for; it is not written to
    // whoever the user window shows now.
    step_ = Idle;
    if (pauseTimer_ != 0) timers_.cancel(pauseTimer_);
    pauseTimer_ = 0;
    held_.clear();
    setMessage({});
    colour(CodeColour::Normal);
    if (hooks_.controls) hooks_.controls(true, ownsOne());
}

void CardTeaching::send(std::uint8_t mode, int value, std::span<const std::uint8_t> number)
{
    protocol_.UsersProxDev(mode, value, number);
}

// Starts the pause anew, replacing a running one so that only one timer is ever pending. While it
// runs, tick() does nothing and answers collect in held_.
void CardTeaching::pauseReader()
{
    if (pauseTimer_ != 0) timers_.cancel(pauseTimer_);
    pauseTimer_ = timers_.schedule(kReaderPauseMs, [this] { resume(); });
}

void CardTeaching::resume()
{
    pauseTimer_ = 0;
    // Answers that came in meanwhile, in their order; one may start the next pause.
    std::vector<std::function<void()>> held;
    // The swap empties held_ first, so answers put back below are not there twice. With three held
    // and the first one starting a pause, the other two go back in order and wait for the next
    // resume().
    held.swap(held_);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (pausing()) {
            held_.insert(held_.end(), held.begin() + std::ptrdiff_t(i), held.end());
            return;
        }
        held[i]();
    }
}

// Runs the new step at once instead of leaving it to the next regular tick.
void CardTeaching::setStepAndTick(int step)
{
    step_ = step;
    tick();
}

void CardTeaching::setOwnership(bool owns)
{
    // Does nothing when the user has no record.
    if (UserRecord* r = users_.record(user())) (cards() ? r->hasCard : r->hasDallas) = owns;
}

void CardTeaching::tick()
{
    if (pausing()) return;
    if (hooks_.controls) hooks_.controls(step_ == Idle, step_ == Idle && ownsOne());
    // The count is capped so that it cannot grow without end while idle. Once a sending step has
    // set it to 0, two ticks leave the wait step alone and the third, with the count at 3, is
    // late.
    waitTicks_ = std::min(waitTicks_ + 1, kMaxWaitTicks);
    const bool late = waitTicks_ > kWaitLimit;
    const int reader = hooks_.readerDevice ? hooks_.readerDevice() : kFirstModuleReader;
    const std::uint8_t writeMode = cards() ? cardMode::kWriteCard : cardMode::kWriteKey;
    // This is a view of buffer_, not a copy, so a change made to the buffer in a step below shows
    // in what that step sends.
    const auto code = std::span<const std::uint8_t>(buffer_).first(numberWidth());

    switch (step_) {
    case Idle:
        break;
    case ArmFirst:
        setMessage(tr("Czekaj..."));
        send(cardMode::kReaderArm, reader);
        waitTicks_ = 0;
        step_ = WaitArmFirst;
        break;
    case ReadFirst:
        setMessage(kindText(QT_TR_NOOP("Wcztaj kartę w wybranym czytniku"),
                            QT_TR_NOOP("Wcztaj pastylkę w wybranym czytniku")));
        send(cardMode::kReaderNumber, reader);
        waitTicks_ = 0;
        step_ = WaitFirst;
        break;
    case ArmEmpty:
        setMessage(tr("Czekaj..."));
        send(cardMode::kReaderArm, reader);
        waitTicks_ = 0;
        step_ = WaitArmEmpty;
        // The pause gives the reader time before the next request; its answer, should it come
        // sooner, is held until the pause ends.
        pauseReader();
        break;
    case ReadEmpty:
        setMessage(tr("Czekaj...."));
        send(cardMode::kReaderNumber, reader);
        waitTicks_ = 0;
        step_ = WaitEmpty;
        pauseReader();
        break;
    case ReadSecond:
        setMessage(tr("Wcztaj jeszcze raz"));
        send(cardMode::kReaderNumber, reader);
        waitTicks_ = 0;
        step_ = WaitSecond;
        break;
    case WaitArmFirst:
    case WaitFirst:
    case WaitArmEmpty:
    case WaitEmpty:
    case WaitSecond:
    case WaitWrite:
    case WaitErase:
        if (late) {
            // Every wait step falls back to the step that sent its request, except that the
            // wait for an empty reader starts over with the reader's preparation.
            step_ = step_ == WaitEmpty ? ArmEmpty : step_ - 1;
        }
        break;
    case Write:
        setMessage(tr("Zapis do centrali...."));
        step_ = WaitWrite;
        send(writeMode, user(), code);
        break;
    case Written:
        setMessage(kindText(QT_TR_NOOP("Karta zapisana."), QT_TR_NOOP("Pastylka zapisana.")));
        // The panel has confirmed the write, so the record is updated here without asking for
        // ownership again.
        setOwnership(true);
        step_ = Idle;
        if (hooks_.redrawTree) hooks_.redrawTree();
        break;
    case Erase:
        setMessage(kindText(QT_TR_NOOP("Kasowanie karty...."), QT_TR_NOOP("Kasowanie pastylki....")));
        step_ = WaitErase;
        // Clearing the buffer before sending makes the write request carry zeros, because code
        // views this buffer; the same write mode thus serves for erasing.
        buffer_ = {};
        send(writeMode, user(), code);
        break;
    case Erased:
        setMessage(tr("Skasowane."));
        setOwnership(false);
        step_ = Idle;
        if (hooks_.redrawTree) hooks_.redrawTree();
        break;
    // A step number without a case ends the run, so step arithmetic cannot leave the window stuck
    // outside Idle.
    default:
        step_ = Idle;
        break;
    }
}

// A ticked remember box skips the question. A cancelled question ends quietly, while a wrong code,
// or an operator without a record, shows the error and clears the tick, so the next attempt asks
// again.
bool CardTeaching::confirmPassword()
{
    if (hooks_.rememberTicked && hooks_.rememberTicked()) return true;
    const std::optional<QString> typed = hooks_.askPassword ? hooks_.askPassword() : std::nullopt;
    if (!typed) return false;
    const UserRecord* op = users_.operatorRecord();
    if (op != nullptr && encodeUserCode(*typed) == op->code) return true;
    if (hooks_.error) hooks_.error(translated("tolvex::UserEditing", kWrongOperatorCode));
    if (hooks_.clearRemember) hooks_.clearRemember();
    return false;
}

bool CardTeaching::add(bool fromReader, QStringView typed)
{
    // The step is tested first, so nobody is asked for a code while another run is under way.
    if (step_ != Idle || !confirmPassword()) return false;
    setMessage({});
    // The ticker rests while the first step is set up; the tick() call below runs that step at
    // once.
    ticker_.stop();
    bool started = true;
    if (fromReader) {
        showCode({});
        step_ = ArmFirst;
    } else {
        const std::optional<ReaderNumber> number = typedCardNumber(typed, numberWidth());
        // A number of zeros is refused like a malformed one, since writing zeros is how remove()
        // erases.
        const bool some = number && std::ranges::any_of(*number, [](std::uint8_t b) { return b != 0; });
        if (some) {
            buffer_ = *number;
            step_ = Write;
        } else {
            if (hooks_.error) hooks_.error(tr("Brak kodu karty/pastylki"));
            started = false;
        }
    }
    // Also runs after a refused number: the step is then still Idle, and the tick only refreshes
    // the controls.
    tick();
    ticker_.start();
    return started;
}

bool CardTeaching::remove()
{
    if (step_ != Idle || !confirmPassword()) return false;
    showCode({});
    setMessage({});
    ticker_.stop();
    // The Erase step clears the buffer itself, so a number left from an earlier run is not sent.
    step_ = Erase;
    tick();
    ticker_.start();
    return true;
}

void CardTeaching::onReaderAnswer(const ReaderNumber& number)
{
    if (!open_) return;
    if (pausing()) {
        // The number is captured by value, because the signal's reference need not outlive this
        // call.
        held_.push_back([this, number] { onReaderAnswer(number); });
        return;
    }
    const bool empty = cardNumberEmpty(number);
    const auto beep = [this] {
        if (hooks_.beep) hooks_.beep();
    };
    // Only the bytes of the current kind are shown and compared: five for a card, six for a key.
    const QString text = cardNumberText(std::span<const std::uint8_t>(number).first(numberWidth()));
    switch (step_) {
    case WaitFirst:
        colour(CodeColour::Grey);
        if (empty) {
            setStepAndTick(ReadFirst);
            return;
        }
        beep();
        buffer_ = number;
        showCode(text);
        // The next regular tick runs this step; no tick is forced here.
        step_ = ArmEmpty;
        return;
    case WaitEmpty:
        if (empty) beep();
        // The second reading starts only after the reader has reported empty, so a card left lying
        // there cannot pass as its own confirmation.
        setStepAndTick(empty ? ReadSecond : ArmEmpty);
        return;
    case WaitSecond:
        if (empty) {
            setStepAndTick(ReadSecond);
            return;
        }
        beep();
        buffer_ = number;
        // The first reading survives as the shown text, so the second is compared with that text.
        // On a mismatch the buffer is cleared and the whole sequence starts over with ArmFirst.
        if (text != shownCode_) {
            showCode(text);
            if (hooks_.warning)
                hooks_.warning(tr("Kod niezgodny z wcześniej wczytanym!!!\nWczytaj jeszce raz."));
            buffer_ = {};
            setStepAndTick(ArmFirst);
            return;
        }
        colour(CodeColour::Blue);
        step_ = Write;
        return;
    // Answers that arrive in any other step, for instance after the wait has timed out, are
    // dropped.
    default:
        return;
    }
}

void CardTeaching::onResult(int mode, int number, int result)
{
    if (pausing()) {
        held_.push_back([this, mode, number, result] { onResult(mode, number, result); });
        return;
    }
    // A refusal leaves the step as it is: the wait step's time-out asks again.
    if (result != 0 || step_ == Idle) return;
    // Integer division moves on to the next multiple of ten: 21 / 10 * 10 + 10 = 30, and 20 gives
    // 30 as well. So a confirmation still counts when the wait step has just fallen back by one to
    // its sending step. New steps must keep to this numbering.
    setStepAndTick(step_ / 10 * 10 + 10);
}

} // namespace tolvex
