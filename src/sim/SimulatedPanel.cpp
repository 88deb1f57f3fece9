/*
 * Plays the panel behind a keypad socket as a byte stream driven by a timer. Received bytes go
 * through the parser to onFrame, which queues answers; tick() later takes messages from
 * nextMessage, frames them and emits them as one burst, as far as the line's credit allows. The
 * framing and the busy mark are chosen when a message is sent, not when its answer is queued, so a
 * change of framing also affects waiting answers. Messages from another link enter through
 * answerCarried and bypass the queue.
 */
#include "SimulatedPanel.h"

#include "PanelFrame.h"
#include "PanelTroubles.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::uint8_t kIdentificationRequest = 0x09;
constexpr std::uint8_t kIdentification = 34;
constexpr std::uint8_t kKeypadVersion = 111;
constexpr std::array<std::uint8_t, 2> kKeypadVersionProbe{0x6F, 0x66};
constexpr std::size_t kShortIdentification = 5;

// Three digit characters; anything else is cut or padded with "0" so the identification keeps its
// fixed places.
QString firmwareDigits(const QString& text)
{
    QString digits = text.left(3);
    while (digits.size() < 3)
        digits.append(QLatin1Char('0'));
    return digits;
}

// Brings the options into ranges the rest can rely on: with a speed of 0 the line would never gain
// credit, and language must stay one digit for the identification to keep its length.
PanelOptions normalized(PanelOptions o)
{
    o.firmware = firmwareDigits(o.firmware);
    o.language = std::clamp(o.language, 0, 9);
    o.bytesPerSecond = std::max(1, o.bytesPerSecond);
    o.tickMs = std::max(1, o.tickMs);
    o.busyMs = std::max(0, o.busyMs);
    o.eventHistory = std::clamp(o.eventHistory, 0, PanelEventRecorder::kMaxHistory);
    o.eventPendingSeconds = std::clamp(o.eventPendingSeconds, 0, PanelEvents::kMaxPendingSeconds);
    return o;
}

} // namespace

// The members after options_ are built from the normalized copy, not from the moved-from argument,
// so options_ must stay declared before them.
SimulatedPanel::SimulatedPanel(TimerService& timers, PanelOptions options, QObject* parent)
    : QObject(parent), timers_(timers), options_(normalized(std::move(options))), state_(options_.type),
      requests_(state_, options_.type, options_.firmware, options_.commIdentifier, options_.language,
                &timers),
      parser_([this](const ProgramFrame& frame) { onFrame(frame); }),
      ticker_(timers, std::max(1, options_.tickMs), [this] { tick(); })
{
    requests_.users().setServiceBlocked(options_.serviceBlocked);
    requests_.memory().setComputerIdentifier(options_.computerIdentifier);
    PanelEvents& events = requests_.events();
    events.setPendingDelay(options_.eventPendingSeconds);
    events.setNotifications(options_.eventNotifications);
    requests_.recorder().prefill(options_.eventHistory, options_.eventRingWrapped);
    cycle_ = state_.cycle();
    // Set before the ticker starts, so the first tick is credited only with the time since
    // construction.
    lastTick_ = timers_.nowMs();
    // A keypad streams from power-on, whether anyone listens or not.
    ticker_.start();
}

SimulatedPanel::~SimulatedPanel() = default;

void SimulatedPanel::receive(std::span<const std::uint8_t> bytes)
{
    parser_.feed(bytes);
}

// With the default 200 ms, a frame taken at 1000 keeps the keypad busy through 1199 and it is
// ready again at 1200.
bool SimulatedPanel::ready() const
{
    return timers_.nowMs() >= busyUntil_;
}

std::size_t SimulatedPanel::receivedCount(std::uint8_t command) const
{
    const auto it = received_.find(command);
    return it == received_.end() ? 0 : it->second;
}

void SimulatedPanel::resetCounts()
{
    received_.clear();
    requests_.resetCounts();
}

// Each field has a fixed width, 1 + 3 + 4 + 2 + 2 + 1 + 1 = 14; the default options give the type
// digit, then "104", "2019", "03", "14", "0" and the blank.
QByteArray SimulatedPanel::identification() const
{
    const QDate d = options_.firmwareDate;
    QByteArray id;
    id.append(char('0' + std::min<int>(options_.type, 9)));
    id.append(options_.firmware.toLatin1());
    id.append(QByteArray::number(d.year()).rightJustified(4, '0', true));
    id.append(QByteArray::number(d.month()).rightJustified(2, '0', true));
    id.append(QByteArray::number(d.day()).rightJustified(2, '0', true));
    id.append(char('0' + options_.language));
    id.append(' ');
    return id;
}

void SimulatedPanel::onFrame(const ProgramFrame& frame)
{
    // An old keypad does not know the extended end marker: to it the frame is line noise.
    if (frame.extended && !options_.keypad.extendedFraming) return;
    // Stored before the answers are queued, so they leave in the framing of the request. The
    // return above comes first so that an ignored frame changes neither framing, busy time nor
    // counts.
    extended_ = frame.extended;
    busyUntil_ = timers_.nowMs() + options_.busyMs;
    const LinkMessage& m = frame.message;
    ++received_[m.command()];
    Q_EMIT messageReceived(m, frame.extended);

    if (frame.extended && std::ranges::equal(m.bytes(), kKeypadVersionProbe)) {
        answers_.push_back({LinkMessage(kKeypadVersion, options_.keypad.version), true});
        return;
    }
    for (const LinkMessage& answer : answersTo(m))
        answers_.push_back({answer, false});
}

// Leaves the framing and the busy time alone and returns the answers instead of queueing them, so
// they do not also appear in the keypad's stream.
std::vector<LinkMessage> SimulatedPanel::answerCarried(const LinkMessage& message)
{
    ++received_[message.command()];
    Q_EMIT messageReceived(message, false);
    return answersTo(message);
}

std::vector<LinkMessage> SimulatedPanel::answersTo(const LinkMessage& m)
{
    if (m.command() != kIdentificationRequest || m.size() != 1) return requests_.handle(m);
    LinkMessage answer(kIdentification);
    if (options_.olderPanel) {
        const QByteArray v = options_.olderPanelVersion.leftJustified(kShortIdentification, '0', true);
        answer.append(std::span(reinterpret_cast<const std::uint8_t*>(v.constData()), kShortIdentification));
    } else {
        const QByteArray id = identification();
        answer.append(
            std::span(reinterpret_cast<const std::uint8_t*>(id.constData()), std::size_t(id.size())));
    }
    return {answer};
}

LinkMessage SimulatedPanel::nextMessage()
{
    while (!answers_.empty()) {
        Answer a = std::move(answers_.front());
        answers_.pop_front();
        if (extended_) return a.message;
        if (!a.extendedOnly)
            return LinkMessage::fromBytes(a.message.bytes().first(basicFramingSize(a.message)));
    }
    // Reached only when no answer is left to send. cyclePos_ moves just when a state message is
    // taken, so answers and notifications delay the cycle without skipping a part of it.
    if (auto notification = requests_.events().takeNotification()) return *notification;
    const StateMessageKey key = cycle_.at(cyclePos_);
    cyclePos_ = (cyclePos_ + 1) % cycle_.size();
    return state_.message(key, requests_.events().clock());
}

QByteArray SimulatedPanel::frameFor(const LinkMessage& message) const
{
    if (!extended_) return panelBasicFrame(ready(), message.bytes());
    // The status byte goes into a copy and is added before framing, so the extended frame is built
    // over it as well.
    LinkMessage withStatus = message;
    withStatus.append(ready() ? std::uint8_t{0} : kStatusBusy);
    return panelExtendedFrame(withStatus.bytes());
}

void SimulatedPanel::tick()
{
    // Credit in thousandths of a byte: milliseconds times bytes per second. A late tick may send
    // at most two ticks' worth, so the line never bursts beyond its speed after a stall.
    const std::int64_t now = timers_.nowMs();
    const std::int64_t cap = std::int64_t{2} * options_.tickMs * options_.bytesPerSecond;
    credit_ = std::min(cap, credit_ + (now - lastTick_) * options_.bytesPerSecond);
    lastTick_ = now;
    QByteArray burst;
    // A frame is sent whole once any credit is left, and the overdraft is carried on. At 480 bytes
    // a second a 40 ms tick earns 19200; a 30-byte frame leaves -10800, and the next tick brings
    // that to 8400, enough to send again.
    while (credit_ > 0) {
        const QByteArray frame = frameFor(nextMessage());
        // An empty frame would use up no credit, so without this the loop might not end.
        if (frame.isEmpty()) break;
        burst.append(frame);
        credit_ -= std::int64_t{1000} * frame.size();
    }
    if (!burst.isEmpty()) Q_EMIT bytesOut(burst);
}

} // namespace tolvex
