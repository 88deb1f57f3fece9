/*
 * Runs the virtual keypad: panel messages, operator keys and timer ticks change the same LCD, LED
 * and entry state, and displayChanged announces that a redraw is due. Outgoing messages pass
 * through queue() to the host's single slot, so a later one replaces one still unsent. hold_
 * counts the LCD ticks for which a panel text stays before the idle screen may return, and
 * idleKeepsLine2_ confines that screen to the first line. windowShown() resets the state and
 * starts the periodic timers; windowClosed() stops them.
 */
#include "VirtualKeypad.h"

#include "ByteText.h"

#include "Cp1250.h"
#include "DiagnosticsLog.h"
#include "KeypadCharacters.h"
#include "KeypadHost.h"
#include "LinkMessage.h"
#include "LiveState.h"
#include "PanelIdentification.h"
#include "PanelTexts.h"
#include "SystemModel.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace tolvex {

namespace {

// Panel message codes the keypad takes.
enum : std::uint8_t
{
    msgStatus = 26,
    msgSettings = 32,
    msgIdentification = 34,
    msgLine2WithCell15 = 35,
    msgSettingsQuery = 38,
    msgOlderPanel = 44,
    msgText = 65,
    msgOptionP = 112,
    msgBeep = 113,
    msgClear = 114,
    msgClearAndHoldText = 115,
    msgHoldText = 116,
    msgText2 = 117,
    msgLeds = 118,
    msgTerminalOn = 119,
    msgTerminalOff = 120,
    msgLine = 121,
    msgLine2Blank15 = 122,
    msgLine2Choice15 = 123,
    msgLine1 = 124,
    msgLine2 = 125,
    msgBothLines = 126,
    msgIdleLine2 = 127,
};

// Messages the keypad sends on its own.
constexpr std::uint8_t kKeepAlive = 6;
constexpr std::uint8_t kAfterIdentification = 4;
constexpr std::uint8_t kShownGreeting = 'B';
constexpr std::uint8_t kSettingsAnswer = 5;
constexpr std::uint8_t kTerminalClearCode = 153;
constexpr std::size_t kSettingsLength = 28;
// drawIdleScreen() blinks this cell only when it holds a colon, so clock texts without one there
// stay whole.
constexpr int kIdleColonPosition = 13;


} // namespace

// Both texts are exactly 32 characters, padded so that the first 16 fill line one and the rest
// line two.
const QString VirtualKeypad::kWaitingText = QStringLiteral("Czekam na dane   z centrali...  ");
const QString VirtualKeypad::kStartupText = QStringLiteral("Start Programu.      Tolvex     ");

VirtualKeypad::VirtualKeypad(TimerService& timers, SystemModel& model, LiveState& live, DiagnosticsLog& log,
                             KeypadHost& host, QObject* parent)
    : QObject(parent), model_(model), live_(live), log_(log), host_(host),
      lcdTimer_(timers, kLcdTickMs, [this] { lcdTick(); }), ledTimer_(timers, kLedTickMs, [this] { ledTick(); }),
      holdTimer_(timers, kLongPressMs, [this] { longPress(); })
{
    // Single shot, so a key held down sends its long-press message once.
    holdTimer_.setSingleShot(true);
    const QByteArray startup = cp1250::encode(kStartupText);
    lcd_.write(std::span(reinterpret_cast<const std::uint8_t*>(startup.constData()),
                         static_cast<std::size_t>(startup.size())));
    lcd_.setCursor(0);
    hold_ = 2; // one second
    // The timers wait for the window: a keypad nobody looks at must not send its keep-alive (6),
    // which would clear the link's quiet count before the troubles refresh is due.
}

VirtualKeypad::~VirtualKeypad() = default;

// ---- Timers ----

void VirtualKeypad::lcdTick()
{
    // The panel drops a keypad that stays silent, so the keypad speaks up regularly.
    if (++keepAliveCount_ >= kKeepAliveTicks) {
        keepAliveCount_ = 0;
        queue(KeypadMessage{kKeepAlive});
    }
    // This is the last tick of a hold: the message takes the place of a keep-alive queued just
    // above, and the decrement below then lets the idle screen return in the same tick.
    if (hold_ == 1) {
        queue(KeypadMessage{msgText, 0});
        lcd_.setCursor(0);
    }
    if (hold_ > 0 && hold_ != kEndlessHold) --hold_;
    colonHidden_ = !colonHidden_;
    // With idleKeepsLine2_ set, the clock on line one goes on running while line two is held.
    if (!terminal_ && (hold_ == 0 || idleKeepsLine2_)) drawIdleScreen();
    entry_.tick();
    Q_EMIT displayChanged();
}

void VirtualKeypad::ledTick()
{
    // One lit bit walks from 128 down to 1 and then starts over. A pattern of 0xF0 is thus lit for
    // four ticks and dark for four, 0xCC blinks twice as fast and 0xFF stays lit.
    ledPhase_ = ledPhase_ <= 1 ? 128 : ledPhase_ >> 1;
    if (++ledTicks_ % 8 == 0) deriveAlarmLeds();
    Q_EMIT displayChanged();
}

void VirtualKeypad::longPress()
{
    // Arrows have no long-press message. For key 5 the message is 0x25, and clearing the entry
    // also drops the digit that pressKey() stored when the key went down.
    if (heldKey_ < 0 || heldKey_ >= keyUp) return;
    queue(KeypadMessage{static_cast<std::uint8_t>(heldKey_ | 0x20)});
    entry_.clear();
    Q_EMIT displayChanged();
}

void VirtualKeypad::drawIdleScreen()
{
    // windowShown() zeroes the status block, so all zeros count as no status received yet and the
    // waiting text is shown.
    const bool noStatus = std::all_of(status_.begin(), status_.end(), [](std::uint8_t b) { return b == 0; });
    QString text = noStatus ? kWaitingText
                            : clockText(clockFormat(), statusClock(status_))
                                  .left(KeypadLcd::kLineWidth)
                                  .rightJustified(KeypadLcd::kLineWidth, u' ');
    // The clock fills line one only; these 16 blanks wipe line two unless the loop below stops
    // after the first line.
    if (!noStatus) text += QString(KeypadLcd::kLineWidth, u' ');
    const QByteArray bytes = cp1250::encode(text);
    const int cells = idleKeepsLine2_ ? KeypadLcd::kLineWidth : KeypadLcd::kCells;
    for (int i = 0; i < cells; ++i)
        lcd_.setCell(i, i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : KeypadLcd::kBlank);
    if (colonHidden_ && lcd_.cell(kIdleColonPosition) == ':') lcd_.setCell(kIdleColonPosition, KeypadLcd::kBlank);
    // At each idle redraw these two LEDs follow the status block, overriding what msgLeds set.
    leds_[ledAwaria] = (status_[6] & 0x40) != 0 ? 0xF0 : 0;
    leds_[ledSerwis] = (status_[6] & 0x80) != 0 ? 0xF0 : 0;
}

void VirtualKeypad::deriveAlarmLeds()
{
    const PanelLayout& layout = model_.layout();
    auto mask = [&](KeypadSettingIndex index) {
        const std::uint32_t at = layout.keypadSettings[index];
        return std::uint32_t{model_.byteAt(at)} | std::uint32_t{model_.byteAt(at + 1)} << 8 |
               std::uint32_t{model_.byteAt(at + 2)} << 16 | std::uint32_t{model_.byteAt(at + 3)} << 24;
    };
    const std::uint32_t armingMask = mask(keypadSettingB);
    const std::uint32_t alarmMask = mask(keypadSettingC) | mask(keypadSettingD);
    int watched = 0;
    int arming = 0;
    bool alarm = false;
    for (int p = 0; p < 32; ++p) {
        const int partition = p + 1;
        if ((armingMask & kBitMasks[static_cast<std::size_t>(p)]) != 0) {
            ++watched;
            if (live_.partition(partition, PartitionFlag::Armed) ||
                live_.partition(partition, PartitionFlag::ExitTime) ||
                live_.partition(partition, PartitionFlag::Arming))
                ++arming;
        }
        if ((alarmMask & kBitMasks[static_cast<std::size_t>(p)]) != 0 &&
            (live_.partitions().flags(partition) & 0xF0) != 0)
            alarm = true;
    }
    // With three watched partitions, one arming blinks the LED and three light it steadily. Zero
    // is tested first, since with no watched partition both counts are 0 and the LED must stay
    // dark.
    leds_[ledCzuwanie] = arming == 0 ? 0 : arming == watched ? 0xFF : 0xF0;
    leds_[ledAlarm] = alarm ? 0xCC : 0;
}

// ---- Operator ----

void VirtualKeypad::pressKey(int key)
{
    // Until releaseKey() or windowClosed() resets heldKey_, further presses are ignored, so one
    // key at a time is handled.
    if (optionP_ || heldKey_ >= 0 || key < 0 || key >= kKeypadKeyCount) return;
    heldKey_ = key;
    host_.holdBackBlockReading(kBlockReadingHoldTicks);
    holdTimer_.start();
    if (terminal_) {
        // In terminal mode keys bypass entry_ and go out at once, key 5 as 0x15.
        queue(KeypadMessage{static_cast<std::uint8_t>(key | 0x10)});
        return;
    }
    const KeyOutcome outcome = entry_.press(key);
    if (outcome.message) queue(*outcome.message);
    if (outcome.beepPattern != 0) play(outcome.beepPattern);
    if (outcome.clearLcd) {
        lcd_.clear();
        endHold();
    }
    Q_EMIT displayChanged();
}

void VirtualKeypad::releaseKey()
{
    holdTimer_.stop();
    heldKey_ = -1;
}

void VirtualKeypad::typeCharacter(QChar ch)
{
    if (!terminal_ || optionP_) return;
    // Digits, "#" and "*" have key codes of their own, so they are not sent as characters; control
    // characters are dropped.
    if (ch.isDigit() || ch == u'#' || ch == u'*' || ch.unicode() < 32) return;
    queue(KeypadMessage{14, cp1250::fromUnicode(ch)});
}

// ---- Window life ----

void VirtualKeypad::windowShown()
{
    play(0);
    terminal_ = false;
    host_.setTerminalMode(false);
    optionP_ = false;
    queue(KeypadMessage{kShownGreeting});
    status_ = {};
    lcd_.clear();
    hold_ = 0;
    idleKeepsLine2_ = false;
    keepAliveCount_ = kKeepAliveTicks - kFirstKeepAliveTicks;
    lcdTimer_.start();
    ledTimer_.start();
    Q_EMIT displayChanged();
}

void VirtualKeypad::windowClosed()
{
    lcdTimer_.stop();
    ledTimer_.stop();
    holdTimer_.stop();
    // A key still down when the window closes would otherwise leave heldKey_ set and block the
    // first press after reopening.
    heldKey_ = -1;
}

void VirtualKeypad::connectionStarted()
{
    // Drops what an earlier connection left. The timers are not touched, so a keypad already open
    // goes on ticking and draws the idle screen at its next tick.
    lcd_.clear();
    leds_ = {};
    terminal_ = false;
    optionP_ = false;
    hold_ = 0;
    idleKeepsLine2_ = false;
    entry_.clear();
    Q_EMIT displayChanged();
}

// ---- State ----

bool VirtualKeypad::ledLit(int led) const
{
    return (ledPattern(led) & ledPhase_) != 0;
}

std::uint8_t VirtualKeypad::ledPattern(int led) const
{
    return led >= 0 && led < kLedCount ? leds_[static_cast<std::size_t>(led)] : 0;
}

int VirtualKeypad::clockFormat() const
{
    return model_.byteAt(model_.layout().keypadSettings[keypadClockFormat]) & 0x07;
}

// The bytes are BCD, seconds first and year last. A year byte of 0x95 means 1995 and 0x24 means
// 2024. A negative bcdValue() or an impossible date or time gives a null QDateTime.
QDateTime VirtualKeypad::statusClock(const StatusBlock& block)
{
    const int second = bcdValue(block[0]);
    const int minute = bcdValue(block[1]);
    const int hour = bcdValue(block[2]);
    const int day = bcdValue(block[3] & 0x3F);
    const int month = bcdValue(block[4]);
    const int year = bcdValue(block[5]);
    if (second < 0 || minute < 0 || hour < 0 || day < 0 || month < 0 || year < 0) return {};
    const QDate date(block[5] >= 0x90 ? 1900 + year : 2000 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

void VirtualKeypad::queue(const KeypadMessage& message)
{
    host_.queueKeypadMessage(message);
}

void VirtualKeypad::setHold(std::uint8_t holdByte)
{
    // The low seven bits are seconds and an LCD tick is half a second, so 5 gives 10 ticks. Zero
    // lets the idle screen return at the next tick.
    hold_ = (holdByte & 0x7F) * 2;
}

void VirtualKeypad::endHold()
{
    hold_ = 0;
}

void VirtualKeypad::play(std::uint32_t pattern)
{
    Q_EMIT beepPattern(pattern);
}

// ---- Panel messages ----

void VirtualKeypad::setStatusBlock(const StatusBlock& block)
{
    status_ = block;
    host_.setTroublesTimer((block[6] & 0x40) != 0);
}

void VirtualKeypad::onKeypadMessage(const LinkMessage& message)
{
    const std::span<const std::uint8_t> body = message.body();
    // The top bit of the command is ignored, so 0xC1 is handled as 65.
    const auto code = static_cast<std::uint8_t>(message.command() & 0x7F);
    const auto lcdText = [&](std::size_t from, std::size_t count) { return body.subspan(from, count); };
    // Stays true for messages that take over the LCD: at the end they clear idleKeepsLine2_, so
    // the next idle screen covers both lines again.
    bool lcdWritten = true;
    switch (code) {
    case msgStatus:
        lcdWritten = false;
        if (body.size() < status_.size()) return;
        onStatus(body);
        break;
    case msgSettings:
        lcdWritten = false;
        onSettings(body);
        break;
    case msgIdentification:
        lcdWritten = false;
        onIdentification(body);
        break;
    case msgLine2WithCell15:
        if (body.size() < 17) return;
        lcd_.setCell(15, body[0]);
        lcd_.writeLine(1, lcdText(1, 16));
        break;
    case msgSettingsQuery:
        lcdWritten = false;
        queue(KeypadMessage{'C', 'f'});
        break;
    case msgOlderPanel:
        lcdWritten = false;
        onOlderPanel(body);
        break;
    case msgText:
    case msgText2:
        if (!onText(body)) return;
        break;
    case msgOptionP:
        lcdWritten = false;
        optionP_ = true;
        break;
    case msgBeep:
        lcdWritten = false;
        if (body.size() < 3) return;
        // Three bytes, highest first: C0 00 00 plays 0xC00000.
        play(std::uint32_t{body[0]} << 16 | std::uint32_t{body[1]} << 8 | body[2]);
        break;
    case msgClear:
        lcd_.clear();
        endHold();
        break;
    case msgClearAndHoldText:
    case msgHoldText:
        if (body.size() < 33) return;
        if (code == msgClearAndHoldText) lcd_.clear();
        setHold(body[0]);
        lcd_.setCursor(0);
        lcd_.write(lcdText(1, 32));
        break;
    case msgLeds:
        lcdWritten = false;
        if (body.size() < leds_.size()) return;
        std::copy_n(body.begin(), leds_.size(), leds_.begin());
        break;
    case msgTerminalOn:
        lcdWritten = false;
        terminal_ = true;
        host_.setTerminalMode(true);
        log_.add(QStringLiteral("TERMINAL ON (77h)"));
        break;
    case msgTerminalOff:
        terminal_ = false;
        host_.setTerminalMode(false);
        log_.add(QStringLiteral("TERMINAL OFF"));
        if (!body.empty() && body[0] == kTerminalClearCode) {
            lcd_.clear();
            endHold();
        }
        break;
    case msgLine:
        if (body.size() < 17) return;
        lcd_.writeLine((body[16] & 0x80) != 0 ? 1 : 0, lcdText(0, 16));
        // Must follow the text, because writing moves the cursor. The same byte names the line in
        // bit 7 and holds the cursor control below it.
        lcd_.setCursorControl(body[16]);
        break;
    case msgLine2Blank15:
    case msgLine2Choice15:
        if (body.size() < 16) return;
        lcd_.setCell(15, code == msgLine2Blank15 ? KeypadLcd::kBlank
                                                  : static_cast<std::uint8_t>(keypadChoiceLetter(language_).unicode()));
        lcd_.writeLine(1, lcdText(0, 16));
        break;
    case msgLine1:
    case msgLine2:
        if (body.size() < 16) return;
        lcd_.writeLine(code == msgLine1 ? 0 : 1, lcdText(0, 16));
        break;
    case msgBothLines:
        if (body.size() < 33) return;
        lcd_.writeLine(0, lcdText(0, 32));
        lcd_.setCursorControl(body[32]);
        break;
    case msgIdleLine2:
        if (body.size() < 17) return;
        // This case leaves by its own return: the common end below would clear the idleKeepsLine2_
        // that onIdleLine() has just set.
        onIdleLine(body);
        Q_EMIT displayChanged();
        return;
    default:
        lcdWritten = false;
        Q_EMIT workstationBeep(800, 200);
        return;
    }
    if (lcdWritten) idleKeepsLine2_ = false;
    Q_EMIT displayChanged();
}

void VirtualKeypad::onStatus(std::span<const std::uint8_t> body)
{
    StatusBlock block{};
    std::copy_n(body.begin(), block.size(), block.begin());
    setStatusBlock(block);
}

void VirtualKeypad::onSettings(std::span<const std::uint8_t> body)
{
    if (body.size() < kSettingsLength + 1) return;
    const auto settings = body.first(kSettingsLength);
    // The sum is kept modulo 256: 28 bytes of 10 add up to 280 and need the checksum 24. On a
    // mismatch nothing is stored and no answer goes out.
    const auto sum = static_cast<std::uint8_t>(std::accumulate(settings.begin(), settings.end(), 0U));
    if (sum != body[kSettingsLength]) return;
    const PanelLayout& layout = model_.layout();
    PanelImage& image = model_.image();
    const auto store = [&](std::uint32_t address, std::size_t from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (address + i < image.size()) image[address + i] = settings[from + i];
    };
    store(layout.keypadSettings[keypadSettingA], 0, 8);
    store(layout.keypadSettings[keypadSettingB], 8, 4);
    store(layout.keypadSettings[keypadSettingC], 12, 4);
    store(layout.keypadSettings[keypadSettingD], 16, 4);
    store(layout.keypadSettings[keypadSettingE], 20, 1);
    store(layout.keypadSettings[keypadClockFormat], 21, 1);
    store(layout.keypadSettings[keypadSettingF], 22, 1);
    if (layout.keypadOptionByte < image.size()) {
        // Only the low four bits belong to the keypad; the rest of the byte is kept.
        auto& option = image[layout.keypadOptionByte];
        option = static_cast<std::uint8_t>((option & 0xF0) | (settings[27] & 0x0F));
    }
    // Integer division, so 17 gives language 2. The number later picks the letter shown by
    // msgLine2Choice15.
    language_ = settings[25] / 8;
    queue(KeypadMessage{kSettingsAnswer, 'f'});
}

void VirtualKeypad::onIdentification(std::span<const std::uint8_t> body)
{
    if (host_.panelIdentified() || !host_.operatorLoggedIn()) return;
    const std::optional<PanelIdentification> id = decodeIdentification(body);
    if (!id) return;
    if (!id->versionSupported()) {
        host_.refusePanel(id->refusalText());
        return;
    }
    // While the operator is busy with the password, systems or about window the identification
    // waits: the panel is asked again until it is taken.
    if (host_.identificationBlockedByWindow()) return;
    live_.clearPartitions();
    host_.setPanelIdentified(id->firmwareVersion);
    // The model's type must be set before storeSystemAfterIdentification(), which writes the panel
    // type into the image and saves it.
    model_.selectPanelType(static_cast<PanelType>(std::clamp(id->panelType, 0, 255)));
    if (host_.modemLink()) host_.markCommunicationVerified();
    host_.storeSystemAfterIdentification();
    queue(KeypadMessage{kAfterIdentification});
    host_.markConfigurationForRereading();
    host_.setConnectionText(id->connectionText(host_.keypadVersionText()));
}

void VirtualKeypad::onOlderPanel(std::span<const std::uint8_t> body)
{
    if (const std::optional<QString> text = olderPanelRefusalText(body)) host_.refusePanel(*text);
}

bool VirtualKeypad::onText(std::span<const std::uint8_t> body)
{
    if (body.empty()) return false;
    const std::uint8_t header = body[0];
    // Header 0x65 means 5 characters followed by a hold byte and a cursor byte, 8 bytes in all.
    // The length stops at 31, one cell short of the LCD.
    const std::size_t length = header & 0x1F;
    const bool hold = (header & 0x40) != 0;
    const bool cursor = (header & 0x20) != 0;
    if (body.size() < 1 + length + (hold ? 1 : 0) + (cursor ? 1 : 0)) return false;
    // Both branches start at cell 0, but without the clear bit the cells beyond the new text keep
    // their old characters.
    if ((header & 0x80) != 0)
        lcd_.clear();
    else
        lcd_.setCursor(0);
    lcd_.write(body.subspan(1, length));
    std::size_t at = 1 + length;
    if (hold) setHold(body[at++]);
    if (cursor) lcd_.setCursorControl(body[at]);
    return true;
}

void VirtualKeypad::onIdleLine(std::span<const std::uint8_t> body)
{
    setHold(body[0]);
    for (int i = 0; i < KeypadLcd::kLineWidth; ++i) {
        const std::uint8_t b = body[static_cast<std::size_t>(1 + i)];
        // write() would take a byte below 32 as a cursor move, so the cells are set directly and
        // such bytes become blanks.
        lcd_.setCell(KeypadLcd::kLineWidth + i, b < 32 ? KeypadLcd::kBlank : b);
    }
    idleKeepsLine2_ = true;
    if (!terminal_) drawIdleScreen();
}

} // namespace tolvex
