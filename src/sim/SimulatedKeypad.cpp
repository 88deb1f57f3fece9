/*
 * Turns the messages of the workstation's keypad window into display, LED and beeper messages,
 * reading and changing the panel's live state on the way. onMessage filters by command code and
 * size, then gives a fixed answer or passes the message to partitionInfo or codeEntry; nothing is
 * sent here, the answers go back to the caller in sending order. The object holds just references
 * to the state, memory, users and recorder, so these must outlive it. A code entry changes the
 * state before it builds the LED message, so the LEDs show the result.
 */
#include "SimulatedKeypad.h"

#include "Cp1250.h"
#include "PanelCode.h"
#include "PanelEventRecorder.h"
#include "PanelLiveState.h"
#include "PanelMemory.h"
#include "PanelUsers.h"

#include <array>

namespace tolvex {

namespace {

constexpr std::size_t kLine = 16;
constexpr std::uint8_t kScreen = 116;
constexpr std::uint8_t kIdleLine = 127;
constexpr std::uint8_t kBeep = 113;
constexpr std::uint8_t kLeds = 118;

// Messages from the workstation's keypad window.
constexpr std::uint8_t kCodeAndHash = 2;
constexpr std::uint8_t kCodeAndStar = 3;
constexpr std::uint8_t kIdentified = 4;
constexpr std::uint8_t kSettingsAck = 5;
constexpr std::uint8_t kKeepAlive = 6;
constexpr std::uint8_t kCodeAndFirstArrow = 10;
constexpr std::uint8_t kCodeAndLastArrow = 13;
constexpr std::uint8_t kFirstKey = 0x10; // terminal keys, arrows alone
constexpr std::uint8_t kLastLongPress = 0x2B;
constexpr std::uint8_t kDigitAndHash = 0x30;
constexpr std::uint8_t kHoldOrKey = 65;
constexpr std::uint8_t kShown = 'B';
constexpr std::uint8_t kQueryAck = 'C';

// kLedLit marks troubles, service mode and partly armed partitions; kLedSteady is kept for the
// case that all shown partitions are armed.
constexpr std::uint8_t kLedLit = 0xF0;
constexpr std::uint8_t kLedSteady = 0xFF;
constexpr std::uint8_t kLedAlarm = 0xCC;

// The cut comes after the encoding, so it counts the bytes sent and not characters. The result is
// 16 bytes for any text: "czuwa" gives 5 bytes and 11 blanks. The messages carry no line length,
// so a shorter result would shift whatever follows it.
QByteArray lineBytes(QStringView text)
{
    QByteArray b = cp1250::encode(text).left(qsizetype(kLine));
    b.append(QByteArray(qsizetype(kLine) - b.size(), ' '));
    return b;
}

void appendBytes(LinkMessage& m, const QByteArray& b)
{
    for (const char c : b)
        m.append(static_cast<std::uint8_t>(c));
}

// Adds blanks on the left only; lineBytes fills the right side. A text of 11 characters gets (16 -
// 11) / 2 = 2 blanks in front and 3 behind, and one longer than the line gets none.
QString centred(const QString& text)
{
    const qsizetype pad = std::max<qsizetype>(0, (qsizetype(kLine) - text.size()) / 2);
    return QString(pad, QLatin1Char(' ')) + text;
}

} // namespace

SimulatedKeypad::SimulatedKeypad(PanelLiveState& state, PanelMemory& memory, const PanelUsers& users,
                                 PanelEventRecorder& recorder)
    : state_(state), memory_(memory), users_(users), recorder_(recorder)
{
}

// The size counts as much as the code. Sizes 1 and 2 return early, so a code message passes only
// with at least two bytes after its command, and a digit key with a body is not taken for a keypad
// message.
bool SimulatedKeypad::isKeypadMessage(const LinkMessage& m)
{
    const std::uint8_t c = m.command();
    if (m.size() == 1)
        return c == kIdentified || c == kKeepAlive || c == kShown ||
               (c >= kFirstKey && c <= kLastLongPress) || (c >= kDigitAndHash && c <= kDigitAndHash + 9);
    if (m.size() == 2) return c == kHoldOrKey || c == kSettingsAck || c == kQueryAck;
    return c == kCodeAndHash || c == kCodeAndStar || (c >= kCodeAndFirstArrow && c <= kCodeAndLastArrow);
}

LinkMessage SimulatedKeypad::screen(QStringView line1, QStringView line2, int holdSeconds)
{
    LinkMessage m(kScreen);
    m.append(static_cast<std::uint8_t>(std::clamp(holdSeconds, 0, 127)));
    appendBytes(m, lineBytes(line1));
    appendBytes(m, lineBytes(line2));
    return m;
}

// Sends the low 24 bits of the pattern, highest byte first: kConfirmBeep 0xFFF000 goes out as FF
// F0 00.
LinkMessage SimulatedKeypad::beep(std::uint32_t pattern)
{
    return LinkMessage(kBeep, std::array<std::uint8_t, 3>{std::uint8_t(pattern >> 16),
                                                          std::uint8_t(pattern >> 8), std::uint8_t(pattern)});
}

LinkMessage SimulatedKeypad::idleScreen() const
{
    LinkMessage m(kIdleLine);
    m.append(0);
    appendBytes(m, lineBytes(centred(QStringLiteral("Altrina %1").arg(state_.zoneCount()))));
    return m;
}

// Drops the user's partitions that the panel does not have: with 4 partitions the mask is 0xF, so
// 0x13 becomes 0x03. A count of 32 needs its own branch, because shifting a 32-bit value by 32 is
// undefined.
std::uint32_t SimulatedKeypad::partitionsOf(std::uint32_t userPartitions) const
{
    const int count = state_.partitionCount();
    return count >= 32 ? userPartitions : userPartitions & ((1u << count) - 1);
}

LinkMessage SimulatedKeypad::leds() const
{
    // The first keypad signals the partitions of its settings B (arming) and C (alarms).
    const auto& ks = memory_.layout().keypadSettings;
    // Reads four bytes of panel memory, lowest first, with bit 0 for partition 1: the bytes 05 00
    // 00 80 give 0x80000005, partitions 1, 3 and 32.
    const auto mask = [this](std::uint32_t at) {
        std::uint32_t m = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
            m |= std::uint32_t(memory_.model().byteAt(at + i)) << (8 * i);
        return m;
    };
    const std::uint32_t shown = mask(ks[keypadSettingB]);
    // Settings C and D are merged, so an alarm in a partition of either one lights the alarm LED,
    // even if setting B leaves that partition out.
    const std::uint32_t alarms = mask(ks[keypadSettingC]) | mask(ks[keypadSettingD]);
    int armed = 0;
    int members = 0;
    bool alarm = false;
    for (int p = 1; p <= state_.partitionCount(); ++p) {
        const std::uint32_t bit = 1u << (p - 1);
        if (shown & bit) {
            ++members;
            if (state_.partitionFlag(p, PartitionFlag::Armed)) ++armed;
        }
        if ((alarms & bit) && (state_.partitionFlag(p, PartitionFlag::BurglaryAlarm) ||
                               state_.partitionFlag(p, PartitionFlag::FireAlarm)))
            alarm = true;
    }
    // Zero is tested first: with no shown partition both counts are 0, and the second test alone
    // would report everything as armed.
    const std::uint8_t arming = armed == 0 ? 0 : armed == members ? kLedSteady : kLedLit;
    const std::array<std::uint8_t, 6> block{alarm ? kLedAlarm : std::uint8_t{0},
                                            state_.troublesPresent() ? kLedLit : std::uint8_t{0},
                                            arming,
                                            state_.serviceMode() ? kLedLit : std::uint8_t{0},
                                            0,
                                            0};
    return LinkMessage(kLeds, block);
}

std::vector<LinkMessage> SimulatedKeypad::refused(QStringView line1, QStringView line2) const
{
    return {beep(kErrorBeep), screen(line1, line2, 3)};
}

std::vector<LinkMessage> SimulatedKeypad::onMessage(const LinkMessage& m)
{
    if (!isKeypadMessage(m)) return {};
    const std::uint8_t c = m.command();
    if (c == kIdentified || c == kShown) return {memory_.keypadSettingsMessage(), leds(), idleScreen()};
    if (c == kKeepAlive) return {leds()};
    if (c == kHoldOrKey) {
        // A zero byte after the command means the hold has ended; any other value is taken as a
        // lone key and brings up the hint.
        if (m.byte(1) == 0) return {idleScreen()};
        return {beep(kClickBeep), screen(u"Wpisz hasło i #", u"lub hasło i *", 5)};
    }
    if (c >= kDigitAndHash && c <= kDigitAndHash + 9 && m.size() == 1)
        return partitionInfo(c - kDigitAndHash);
    if (m.size() >= 2 &&
        (c == kCodeAndHash || c == kCodeAndStar || (c >= kCodeAndFirstArrow && c <= kCodeAndLastArrow)))
        return codeEntry(m);
    // Acknowledgements, terminal keys outside terminal mode and long presses change nothing.
    return {};
}

std::vector<LinkMessage> SimulatedKeypad::partitionInfo(int partition) const
{
    // The digit keys start at 0 but partitions at 1, so digit 0 is refused here before the
    // subtraction below could wrap round.
    if (partition < 1 || partition > memory_.usedPartitions()) return refused(u"Brak strefy", {});
    const PanelLayout& l = memory_.layout();
    // Table entries are 32 bytes long with the name in the second half: for partition 3 it starts
    // at 2 * 32 + 16 = 80 bytes into the table.
    const QString name =
        memory_.model().readText(l.partitionTable + std::uint32_t(partition - 1) * 32 + 16, 16);
    const bool alarm = state_.partitionFlag(partition, PartitionFlag::BurglaryAlarm) ||
                       state_.partitionFlag(partition, PartitionFlag::FireAlarm);
    const QString line2 = alarm ? QStringLiteral("ALARM!")
                          : state_.partitionFlag(partition, PartitionFlag::Armed)
                              ? QStringLiteral("czuwa")
                              : QStringLiteral("nie czuwa");
    return {beep(kClickBeep), screen(name, line2, 3)};
}

std::vector<LinkMessage> SimulatedKeypad::codeEntry(const LinkMessage& m)
{
    // The code is checked before the key, so a wrong code followed by an arrow reports the wrong
    // code and not the missing function.
    const PanelUser* user = users_.findByCode(digitsOfPackedCode(m.body()));
    if (user == nullptr) return refused(u"Błędne hasło!", {});
    const std::uint8_t c = m.command();
    if (c >= kCodeAndFirstArrow) return refused(u"Brak funkcji", {});
    const std::uint32_t partitions = partitionsOf(user->partitions);
    std::vector<int> mine;
    for (int p = 1; p <= state_.partitionCount(); ++p)
        if (partitions & (1u << (p - 1))) mine.push_back(p);
    if (mine.empty()) return refused(u"Brak uprawnień", user->name);

    // Must be a named object: it lives until the function returns and so covers the state changes
    // below, which are recorded under this user's number.
    const PanelEventRecorder::Acting acting(recorder_, user->number, false);
    QString done;
    if (c == kCodeAndStar) {
        if (!user->has(userRight::kClearPartitionAlarm)) return refused(u"Brak uprawnień", user->name);
        for (const int p : mine)
            state_.clearAlarms(p);
        done = QStringLiteral("Alarm skasowany");
    } else {
        // Decided once for all of the user's partitions, before the loop changes any. With
        // partitions 1 and 3 and only 3 armed, both are disarmed and the disarming right is the
        // one needed; testing inside the loop would arm 1.
        const bool someArmed = std::ranges::any_of(
            mine, [this](int p) { return state_.partitionFlag(p, PartitionFlag::Armed); });
        if (!user->has(someArmed ? userRight::kDisarm : userRight::kArm))
            return refused(u"Brak uprawnień", user->name);
        for (const int p : mine)
            someArmed ? state_.disarm(p) : state_.arm(p);
        done = someArmed ? QStringLiteral("Czuwanie wył.") : QStringLiteral("Czuwanie zał.");
    }
    return {beep(kConfirmBeep), screen(done, user->name, 3), leds()};
}

} // namespace tolvex
