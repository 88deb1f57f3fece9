/*
 * Keeps the panel's present and remembered troubles in two images, asks the panel for them and
 * lists them as text. Data arrives in two forms: onTroubleMessage takes messages with a check
 * byte, onTroubleRecord takes the modem link's records, and both copy fields into the images and
 * emit troublesReceived. pollTroubles sends the requests on a direct link, while nextModemClearing
 * hands out the clearing messages for a modem link; both step the same clearCounter_. refresh
 * finishes the images before listing them: it rebuilds the zone sections from the live state and
 * takes present troubles out of the memory.
 */
#include "TroubleMonitor.h"

#include "ByteText.h"
#include "CommandLink.h"
#include "DiagnosticsLog.h"
#include "FirmwareVersion.h"
#include "LiveState.h"
#include "SystemModel.h"

#include <algorithm>

namespace tolvex {

namespace {

// Byte 1 of message 72 when the panel confirms that its memory was cleared.
constexpr std::uint8_t kMemoryCleared = 0xE2;
// Levels for 14 slots arrive, while JammingLevels has room for 16; the last two stay 0.
constexpr std::size_t kJammingBytes = 14;

// The sum wraps at 256, so 200 + 100 gives 44. It both closes the outgoing messages and checks the
// incoming ones.
std::uint8_t sumOf(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (const std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

// Bytes [from, from + count) of the message, cut at its end.
std::span<const std::uint8_t> slice(const LinkMessage& m, std::size_t from, std::size_t count)
{
    const std::span<const std::uint8_t> all = m.bytes();
    // A field that starts past the end becomes an empty span, which fill() copies as nothing;
    // subspan itself must not be given such an offset.
    if (from >= all.size()) return {};
    return all.subspan(from, std::min(count, all.size() - from));
}

std::span<const std::uint8_t> slice(std::span<const std::uint8_t> all, std::size_t from, std::size_t count)
{
    if (from >= all.size()) return {};
    return all.subspan(from, std::min(count, all.size() - from));
}

// Whether byte `at` is the 8-bit sum of every byte before it.
bool checkedAt(const LinkMessage& m, std::size_t at)
{
    // The size test comes first because the sum and the check byte both need the message to reach
    // that far. Bytes after the check byte are allowed and ignored here.
    return at < m.size() && sumOf(m.bytes().first(at)) == m.byte(at);
}

} // namespace

TroubleMonitor::TroubleMonitor(const SystemModel& model, const LiveState& live, CommandLink& link,
                               DiagnosticsLog& log, QObject* parent)
    : QObject(parent), model_(model), live_(live), link_(link), log_(log),
      collator_(QLocale(QLocale::Polish, QLocale::Poland))
{
    // refresh sorts with Polish rules and without regard to case, so that Ł follows L instead of
    // landing behind Z.
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

QString TroubleMonitor::firmware() const
{
    return link_.firmwareVersion();
}

bool TroubleMonitor::laterFirmware() const
{
    // Decides the layout of messages 89 and 93, the use of the monitoring status in 84 and 90, the
    // longer request and whether the memory is listed.
    return firmwareLaterThan103(firmware());
}

void TroubleMonitor::reset()
{
    current_.fill(0);
    memory_.fill(0);
    jamming_.fill(0);
    // Setting this to 0 also abandons a clearing that is still being repeated.
    clearCounter_ = 0;
    requestCounter_ = 0;
}

// Messages 84 and 90: the zone line types, mains, battery and the main-board and synoptic-board
// troubles, with the monitoring status byte in the second form.
void TroubleMonitor::fillFromSummary(TroubleImage& image, const LinkMessage& m, bool statusForm)
{
    // Field places are fixed for the largest panel: 16 bytes for zones, then 8 for each module
    // field. A smaller panel uses the start of each field, so the offsets do not depend on the
    // geometry, only the counts do.
    const TroubleGeometry g(model_.layout());
    const auto z = static_cast<std::size_t>(g.zoneBytes());
    const auto mb = static_cast<std::size_t>(g.moduleBytes());
    g.fill(image, trouble::ZoneLineType, slice(m, 1, z));
    g.fill(image, trouble::ModuleMains, slice(m, 17, mb));
    g.fill(image, trouble::ModuleBattery, slice(m, 25, mb));
    g.fill(image, trouble::ModuleNoBattery, slice(m, 33, mb));
    g.fill(image, trouble::MainBoard, slice(m, 41, 3));
    g.fill(image, trouble::SynopticBoards, slice(m, 44, 3));
    // Without a status byte the old value is overwritten with 0, so a monitoring trouble from an
    // earlier message does not linger.
    image[trouble::kMonitoringStatus] = statusForm && laterFirmware() ? m.byte(47) : 0;
}

// Handles 72, the answer to a clearing, and the trouble messages 84 and 87 to 94. The message is
// checked in full before an image is touched, so one that fails leaves both images as they were
// and emits nothing.
void TroubleMonitor::onTroubleMessage(const LinkMessage& m)
{
    if (m.empty()) return;
    const std::uint8_t code = m.command();
    if (code == 72) {
        if (m.byte(1) == kMemoryCleared && m.size() >= 2) {
            // The confirmation empties our copy at once and ends the repeats that startClearing
            // began.
            memory_.fill(0);
            clearCounter_ = 0;
            log_.add(QStringLiteral("Pamięć awarii skasowana"));
            Q_EMIT troublesReceived();
        }
        return;
    }

    // Codes 84, 87, 88 and 89 carry present troubles; 90 to 93 carry the memory in the same
    // layouts. 94 exists for the memory alone, because rebuildZoneSections makes the present zone
    // sections from the live state.
    const bool memory = code >= 90;
    TroubleImage& image = memory ? memory_ : current_;
    const TroubleGeometry g(model_.layout());
    const auto mb = static_cast<std::size_t>(g.moduleBytes());
    const bool later = laterFirmware();

    // The check byte's place by code, and the text logged when it does not match.
    std::size_t checkAt = 0;
    QString bad;
    switch (code) {
    case 84:
    case 90:
        checkAt = 47;
        bad = code == 84 ? QStringLiteral("Awarie - bad CRC") : QStringLiteral("Pam.Awr.1 - bad CRC");
        break;
    case 87:
    case 91:
        checkAt = 27;
        bad = code == 87 ? QStringLiteral("Awarie2 - bad CRC") : QStringLiteral("Pam.Awr.2 - bad CRC");
        break;
    case 88:
    case 92:
        checkAt = 57;
        bad = code == 88 ? QStringLiteral("Awarie3 - bad CRC") : QStringLiteral("Pam.Awr.3 - bad CRC");
        break;
    case 89:
    case 93:
        // Three keypad bytes end at 19, so the check is at 20; later firmware puts 8 tamper bytes
        // at 20 to 27 and a keypad byte at 28 before it, which moves the check to 29.
        checkAt = later ? 29 : 20;
        bad = code == 89 ? QStringLiteral("Awarie4 - bad CRC") : QStringLiteral("Pam.Awr.4 - bad CRC");
        break;
    case 94:
        checkAt = 49;
        bad = QStringLiteral("Pam.Awr.5 - bad CRC");
        break;
    default:
        return;
    }

    bool statusForm = false;
    if (!checkedAt(m, checkAt)) {
        // Messages 84 and 90 also come with a status byte between the data and the check.
        if ((code == 84 || code == 90) && checkedAt(m, checkAt + 1)) {
            // The check matched at 48 instead of 47, so byte 47 is the status. The shorter form is
            // tried first.
            statusForm = true;
        } else {
            log_.add(bad);
            return;
        }
    }

    switch (code) {
    case 84:
    case 90:
        fillFromSummary(image, m, statusForm);
        break;
    case 87:
    case 91:
        g.fill(image, trouble::HeadA, slice(m, 1, mb));
        g.fill(image, trouble::HeadB, slice(m, 9, mb));
        g.fill(image, trouble::ModuleSupplyOutput, slice(m, 17, mb));
        g.fill(image, trouble::WirelessExpander, slice(m, 25, static_cast<std::size_t>(g.wirelessBytes())));
        break;
    case 88:
    case 92: {
        const auto s = static_cast<std::size_t>(g.slotBytes());
        // The bytes before the detector sections are the jamming levels of the zone-expander
        // slots, as the modem link's record carries them.
        if (!memory) {
            // There is one set of levels for both listings, and only the message with the present
            // troubles may change it.
            const std::span<const std::uint8_t> levels = slice(m, 1, kJammingBytes);
            std::copy(levels.begin(), levels.end(), jamming_.begin());
        }
        g.fill(image, trouble::WirelessDetectorBattery, slice(m, 15, s));
        g.fill(image, trouble::WirelessDetectorLost, slice(m, 29, s));
        g.fill(image, trouble::WirelessOutputLost, slice(m, 43, s));
        break;
    }
    case 89:
    case 93: {
        g.fill(image, trouble::ModuleAbsent, slice(m, 1, mb));
        g.fill(image, trouble::ModuleVerification, slice(m, 9, mb));
        // The keypad bytes are set one by one because the message has them in another order than
        // the section, with the tamper byte apart from the rest and missing on earlier firmware.
        const std::span<std::uint8_t> keypads = g.section(image, trouble::Keypads);
        keypads[trouble::KeypadAbsent] = m.byte(17);
        keypads[trouble::KeypadVerification] = m.byte(18);
        keypads[trouble::KeypadNetwork] = m.byte(19);
        if (later) {
            g.fill(image, trouble::ModuleTamper, slice(m, 20, mb));
            keypads[trouble::KeypadTamper] = m.byte(28);
        }
        // This byte follows the check byte and is not part of the sum; a message that ends at the
        // check sets it to 0.
        image[trouble::kInitErrorStatus] = m.size() > checkAt + 1 ? m.byte(checkAt + 1) : 0;
        break;
    }
    case 94: {
        const auto z = static_cast<std::size_t>(g.zoneBytes());
        g.fill(image, trouble::ZoneTooLong, slice(m, 1, z));
        g.fill(image, trouble::ZoneNoViolation, slice(m, 17, z));
        g.fill(image, trouble::ZoneTamper, slice(m, 33, z));
        break;
    }
    default:
        break;
    }
    // A trouble message is the answer to the request: its time-out must not repeat anything.
    const LinkState state = link_.linkState();
    if (state == LinkState::Stop || state == LinkState::Success || state == LinkState::Online)
        link_.stopResponseTimer();
    Q_EMIT troublesReceived();
}

// The fields lie one byte earlier than in the corresponding messages, since a record here starts
// with its data: mains at 16 instead of 17. No sum is checked at this point. All types write the
// present image except 0x8E, which writes the memory, and an unknown type changes nothing and
// emits nothing.
void TroubleMonitor::onTroubleRecord(std::uint8_t type, std::span<const std::uint8_t> p)
{
    const TroubleGeometry g(model_.layout());
    const auto mb = static_cast<std::size_t>(g.moduleBytes());
    switch (type) {
    case 0x87:
        g.fill(current_, trouble::ZoneLineType, slice(p, 0, static_cast<std::size_t>(g.zoneBytes())));
        g.fill(current_, trouble::ModuleMains, slice(p, 16, mb));
        g.fill(current_, trouble::ModuleBattery, slice(p, 24, mb));
        g.fill(current_, trouble::ModuleNoBattery, slice(p, 32, mb));
        g.fill(current_, trouble::MainBoard, slice(p, 40, 3));
        g.fill(current_, trouble::SynopticBoards, slice(p, 43, 3));
        break;
    case 0x86: {
        g.fill(current_, trouble::ModuleTamper, slice(p, 8, mb));
        g.fill(current_, trouble::ModuleAbsent, slice(p, 16, mb));
        g.fill(current_, trouble::ModuleVerification, slice(p, 24, mb));
        // The four bytes are in the order of KeypadByte, so they are copied in one piece; the
        // fifth, KeypadRestart, keeps its value.
        g.fill(current_, trouble::Keypads, slice(p, 32, 4));
        // Panels before "102" leave the network byte undefined.
        if (firmware() < QStringLiteral("102")) g.section(current_, trouble::Keypads)[trouble::KeypadNetwork] = 0;
        break;
    }
    case 0x88:
        g.fill(current_, trouble::HeadA, slice(p, 0, mb));
        g.fill(current_, trouble::HeadB, slice(p, 8, mb));
        g.fill(current_, trouble::ModuleSupplyOutput, slice(p, 16, mb));
        g.fill(current_, trouble::WirelessExpander, slice(p, 24, static_cast<std::size_t>(g.wirelessBytes())));
        // The status sits behind the two bytes reserved for the wireless expanders, at 24 and 25;
        // a shorter record sets it to 0.
        current_[trouble::kMonitoringStatus] = p.size() > 26 ? p[26] : 0;
        break;
    case 0x89: {
        const std::span<const std::uint8_t> levels = slice(p, 0, kJammingBytes);
        // Zeroed first because a short record may carry fewer levels than the one before.
        jamming_.fill(0);
        std::copy(levels.begin(), levels.end(), jamming_.begin());
        g.fill(current_, trouble::WirelessDetectorBattery, slice(p, 14, static_cast<std::size_t>(g.slotBytes())));
        g.fill(current_, trouble::WirelessDetectorLost, slice(p, 28, static_cast<std::size_t>(g.slotBytes())));
        g.fill(current_, trouble::WirelessOutputLost, slice(p, 42, static_cast<std::size_t>(g.slotBytes())));
        break;
    }
    case 0x8E: {
        // The memory as the panel keeps it, byte for byte; its last byte is the monitoring status.
        const int panel = model_.panelType();
        const std::size_t size = panel == kAltrina128 ? 199 : (panel == kAltrina64 ? 142 : 77);
        const std::span<const std::uint8_t> bytes = slice(p, 0, std::min(size, trouble::kMonitoringStatus));
        // back() below needs at least one byte.
        if (bytes.empty()) return;
        std::copy(bytes.begin(), bytes.end(), memory_.begin());
        memory_[trouble::kMonitoringStatus] = bytes.back();
        break;
    }
    default:
        return;
    }
    Q_EMIT troublesReceived();
}

LinkMessage TroubleMonitor::clearingMessage() const
{
    LinkMessage m('H');
    for (const char c : {'C', 'l', 'r', 'M', 'T'})
        m.append(static_cast<std::uint8_t>(c));
    const auto code = host_.operatorCode ? host_.operatorCode() : std::array<std::uint8_t, 4>{};
    m.append(code);
    // The sum goes in last, since it covers everything appended before it.
    m.append(sumOf(m.bytes()));
    return m;
}

void TroubleMonitor::startClearing()
{
    // Turn 1 is a sending turn, so the first ClrMT goes out at the next poll. Calling this during
    // a clearing starts the series again.
    clearCounter_ = 1;
}

bool TroubleMonitor::pollTroubles()
{
    // On a modem link the poll leaves before touching the counters, so that nextModemClearing
    // alone steps them. An unset modemLink counts as no modem, an unset pollAllowed as allowed.
    if (host_.modemLink && host_.modemLink()) return false;
    if (host_.pollAllowed && !host_.pollAllowed()) return false;

    LinkMessage m;
    QString line;
    // ClrMT goes out on turns 1, kClearEvery + 1, 2 * kClearEvery + 1 and so on; the turns between
    // them ask for the troubles as usual, and so does a counter at rest on 0.
    if (clearCounter_ % kClearEvery == 1) {
        m = clearingMessage();
        line = QStringLiteral("ClrMT ?");
    } else {
        m = LinkMessage('T');
        const auto code = host_.operatorCode ? host_.operatorCode() : std::array<std::uint8_t, 4>{};
        m.append(code);
        // Every kExtendedEvery-th request carries the extra 'z', appended before the sum so that
        // the sum covers it. The counter stands still on earlier firmware and on clearing turns.
        if (laterFirmware() && ++requestCounter_ > kExtendedEvery - 1) {
            requestCounter_ = 0;
            m.append(static_cast<std::uint8_t>('z'));
        }
        m.append(sumOf(m.bytes()));
        line = QStringLiteral("Awarie ?");
    }
    // Steps on both kinds of turn and before sending, so a message that could not be sent still
    // uses up its turn. After kLastClearTurn the clearing is given up, confirmed or not.
    if (clearCounter_ != 0 && ++clearCounter_ > kLastClearTurn) clearCounter_ = 0;
    if (!link_.sendMessage(m)) return false;
    log_.add(line);
    link_.startResponseTimer();
    return true;
}

// Call it once per turn: every call steps a running clearing, whether or not a message is due, and
// the caller does the sending. An empty result means either no clearing or a turn in between.
std::optional<LinkMessage> TroubleMonitor::nextModemClearing()
{
    if (clearCounter_ == 0) return std::nullopt;
    std::optional<LinkMessage> due;
    if (clearCounter_ % kClearEvery == 1) {
        due = clearingMessage();
        log_.add(QStringLiteral("--> ClrMT ") + QString::number(clearCounter_));
    }
    if (++clearCounter_ > kLastClearTurn) clearCounter_ = 0;
    return due;
}

void TroubleMonitor::rebuildZoneSections()
{
    const TroubleGeometry g(model_.layout());
    const std::span<std::uint8_t> tamper = g.section(current_, trouble::ZoneTamper);
    const std::span<std::uint8_t> tooLong = g.section(current_, trouble::ZoneTooLong);
    const std::span<std::uint8_t> none = g.section(current_, trouble::ZoneNoViolation);
    for (std::size_t i = 0; i < tamper.size(); ++i) {
        std::uint8_t t = 0;
        std::uint8_t l = 0;
        std::uint8_t n = 0;
        for (int b = 0; b < 8; ++b) {
            // Zones are numbered from 1: bit 2 of byte 1 is zone 11, the reverse of what
            // troubleLines does with the bit.
            const int zone = static_cast<int>(i) * 8 + b + 1;
            const auto bit = static_cast<std::uint8_t>(1U << b);
            // A bypassed zone is left out of the tampers, but bypassing does not hide the other
            // two troubles.
            if (live_.zone(zone, ZoneFlag::TamperViolated) && !live_.zone(zone, ZoneFlag::Bypassed)) t |= bit;
            if (live_.zone(zone, ZoneFlag::TroubleLongViolation)) l |= bit;
            if (live_.zone(zone, ZoneFlag::TroubleNoViolation)) n |= bit;
        }
        // Whole bytes are assigned rather than bits added, so a trouble that has ended disappears
        // with the next rebuild.
        tamper[i] = t;
        tooLong[i] = l;
        none[i] = n;
    }
}

QString TroubleMonitor::memoryPrefix()
{
    return tr("PAMIĘĆ") + QStringLiteral(": ");
}

TroubleMonitor::Listing TroubleMonitor::refresh()
{
    // Must come first, as both the listing and the masking of the memory below read these
    // sections.
    rebuildZoneSections();
    const TroubleGeometry g(model_.layout());
    Listing listing;
    listing.lines = troubleLines(current_, model_, jamming_);
    for (std::size_t i = 0; i < kTroubleImageSize; ++i)
        memory_[i] = static_cast<std::uint8_t>(memory_[i] & ~current_[i]);
    if (laterFirmware()) {
        // Asked after the masking, so it tells whether the memory holds something beyond the
        // present troubles.
        listing.memoryHeld = anyTrouble(memory_, g);
        listing.lines += troubleLines(memory_, model_, jamming_, memoryPrefix());
    }
    // Sorting the joined list gives up the section order in which troubleLines returned the lines.
    std::sort(listing.lines.begin(), listing.lines.end(),
              [this](const QString& a, const QString& b) { return collator_.compare(a, b) < 0; });
    return listing;
}

} // namespace tolvex
